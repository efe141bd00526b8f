// clsStdInThread.h
// The standard-input reader: a thread that reads lines from standard input into a protected
// queue, so that the front end stays responsive and takes lines without waiting.
#pragma once

#include <atomic>
#include <string>

#include "dorvbase/concurrency/clsMutex.h"
#include "dorvbase/concurrency/clsProtectedStrings.h"
#include "dorvbase/text/clsString.h"
#include "dorvbase/concurrency/clsThread.h"

namespace dorvbase {

// Lines are kept as read: without the LF, a CR before it stays; empty lines are dropped and a
// line is cut at its first NUL. The reader waits for input with a timeout, so a Cancel ends it
// within kStopCheckMs; it looks at the state between reads, after queueing every line read.
// At the end of the input (or a read error) the last unfinished line is
// queued, IsEof becomes true and the thread ends.
class clsStdInThread : public clsThread {
public:
    static constexpr int kStopCheckMs = 10;  // longest wait for input between state checks

    // A reader named "stdin" with an empty queue; not started.
    clsStdInThread();
    // Stops a running reader and waits for it before the queue goes.
    ~clsStdInThread() override;

    // The thread body: reads and queues lines until cancelled or the input ends. True.
    bool Execute() override;

    // Taking lines
    // Without bWait: the first queued line, or an empty string at once. With bWait: sleeps
    // 1 ms before every attempt until a line comes; no time limit.
    clsString Pop(bool bWait);
    int Count() const { return lines_.Count(); }
    // A copy of the queued line at i (0 the first), left in place; empty outside the queue.
    clsString Peek(int i) const { return lines_.GetString(i); }
    // True once standard input has ended or failed: no further line will be read.
    bool IsEof() const { return eof_.load(); }

    // Queues line as if it had been read (under the injection mutex; nothing when it fails).
    clsStdInThread& Push(const clsString& line);

private:
    // Queues the n bytes at text cut at their first NUL, unless that leaves them empty.
    void Queue(const char* text, int n);

    clsProtectedStrings lines_;     // read and not yet taken
    std::string partial_;           // a line whose LF has not come yet; reader thread only
    clsMutex injectionMutex_;       // serialises Push
    std::atomic<bool> eof_{false};  // set by the reader thread at the end of the input
};

}  // namespace dorvbase

namespace kzoChess {

// The chess program's reader of standard input, built at start-up after sfout and the
// thread mutex list (dorvbase/concurrency/Globals.cpp).
extern dorvbase::clsStdInThread objStdIn;

}  // namespace kzoChess
