// Globals.cpp
// The process-wide objects of the base services, defined in one file so that they are built
// in start-up order (and destroyed in the reverse): the thread-library initialiser, the safe
// output, the thread mutex list with its guard, and the standard-input reader.
#include "dorvbase/concurrency/clsInitThreads.h"
#include "dorvbase/concurrency/clsStdInThread.h"
#include "dorvbase/concurrency/clsTSafeOutput.h"
#include "dorvbase/concurrency/clsThread.h"

namespace dorvbase {

clsInitThreads objInitThreads;
clsTSafeOutput sfout(true);
clsMutex clsThread::cllMutexesGuard_;
clsPCollection<clsMutex> clsThread::cllMutexes(true);

}  // namespace dorvbase

namespace kzoChess {

dorvbase::clsStdInThread objStdIn;

}  // namespace kzoChess
