// clsRedirectedChild.h
// A child process whose standard input, output and error are pipes to this program, run by a
// thread of its own that starts the child and collects its output; other threads write lines
// to it with PushLine and take whole output lines with PopLine. Built on POSIX calls (pipes,
// posix_spawn, waitpid) through platform.h.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>

#include "dorvbase/concurrency/clsMutex.h"
#include "dorvbase/concurrency/clsProtectedStrings.h"
#include "dorvbase/text/clsString.h"
#include "dorvbase/concurrency/clsThread.h"

namespace dorvbase {

// Starting (POSIX): no shell. The argument text is split into words at blanks and tabs; a pair
// of double quotes groups a word that holds blanks ("" is an empty word) and \" stands for a
// double quote; any other backslash is kept as it is. The program is the first word of the
// command: a name without '/' is looked up in PATH, a path is taken from the current
// directory. The child works in the program's folder (ours when the path has none), with
// standard error joined to standard output.
//
// Ending: when the child ends by itself, the output still in the pipe is collected, then
// "# process terminated!" is written through sfout, the child counts as not running and the
// thread ends. The owner owns the child: destroying the object terminates it.
class clsRedirectedChild : public clsThread {
public:
    static constexpr int kReadBuffer = 64536;  // bytes taken from the child per read
    static constexpr int kPollMs = 10;         // longest wait for output between state checks
    static constexpr int kWriteMs = 5000;      // longest wait for room in the child's input

    // An idle object with no program.
    clsRedirectedChild();
    // Terminate(1000), then stops the thread and waits for it.
    ~clsRedirectedChild() override;

    // Stores the program path and its argument text; used before RunJob.
    void SetChildProcess(const clsString& program, const clsString& arguments);

    // The thread body: starts the child, then collects its output until the child ends or the
    // thread is stopped. Returns the running flag at its end. A start that fails writes "# error
    // std::in pipe", "# error std::out pipe" or "# error starting <program>: <reason>".
    bool Execute() override;

    // Talking to the child
    // The first whole line of the output, without its LF and trailing CRs; empty when no whole
    // line waits (a partial line stays) or the lock fails.
    clsString PopLine();
    // The same into line, with the GetTicks time at which its LF was read from the child (an
    // engine's clock stops when its move arrives, not when it is taken). False, both untouched,
    // when no whole line waits.
    [[nodiscard]] bool PopLine(clsString& line, std::int64_t& arrivedTicks);
    // Writes line and "\n" to the child's input in one piece when the child runs and the write
    // lock is free; otherwise nothing. Lines pushed after RunJob while the thread is still
    // starting the child are written as soon as it runs. A child that reads nothing for
    // kWriteMs loses the line.
    void PushLine(const clsString& line);

    // Stopping
    // Kills a running child at once, reaps it and closes the pipes; nothing when not running.
    void ClosePipes();
    // Asks a running child to end (its input closed, SIGTERM), waits up to ms for it, then
    // kills it; ClosePipes. True when a running child was ended; false when none ran or the
    // write lock cannot be taken.
    bool Terminate(int ms);

private:
    // Starts the child and writes the lines that waited for it; false after writing the
    // reason of a failure.
    bool Start();
    // Makes the pipes and starts the child; writeLock_ held. The failure line, or empty.
    clsString StartLocked();
    // Appends n bytes of output to the queue (dropped when the lock or memory fails).
    void Collect(const char* bytes, int n);
    // Reads one chunk of what waits in the pipe now, without waiting; false when none waits.
    bool ReadWaiting(char* buffer);
    // Releases our read end when the thread leaves Execute; the thread alone reads and
    // closes it.
    void CloseOutput();
    // Kills and reaps the child and closes its input; writeLock_ held by the caller.
    void ClosePipesLocked();

    // One read from the child that brought line ends.
    struct Arrival {
        std::int64_t lines;  // line ends read up to and with this read
        std::int64_t ticks;  // GetTicks when it was read
    };

    clsProtectedString output_;         // the child's output not yet taken
    clsMutex arrivalsLock_;             // guards the three below
    std::deque<Arrival> arrivals_;      // reads whose lines are not all taken, oldest first
    std::int64_t linesRead_ = 0;        // line ends collected
    std::int64_t linesTaken_ = 0;       // lines taken with PopLine
    clsMutex writeLock_;                // serialises writes, start and stop; guards the fields
                                        // down to startDone_
    int pid_ = -1;                      // the child, until reaped
    int toChild_ = -1;                  // our write end of the child's standard input
    int fromChild_ = -1;                // our read end of its output; the thread's own
    clsString waiting_;                 // lines pushed before the child ran; under writeLock_
    bool startDone_ = false;            // the start was tried; under writeLock_
    std::atomic<bool> running_{false};  // written under writeLock_, read without a lock
    clsString program_;                 // path of the program
    clsString arguments_;               // its argument text
};

}  // namespace dorvbase
