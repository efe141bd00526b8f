// clsThread.h
// The base of every worker thread: RunJob starts the virtual Execute on a new thread, pollers
// read the atomic state, and Cancel and Join stop it. Threads are stopped cooperatively and
// always joined. Also the process-wide mutexes taken by index (LockMutex, UnLockMutex).
#pragma once

#include <atomic>
#include <cstdint>

#include "dorvbase/concurrency/clsMutex.h"
#include "dorvbase/collections/clsPCollection.h"
#include "dorvbase/concurrency/clsProtectedStrings.h"
#include "dorvbase/text/clsString.h"
#include "dorvbase/platform/platform.h"

namespace dorvbase {

// Stopping: a thread is never cancelled by the system (it could hold a clsMutex, and a thread
// cancelled inside sfout would silence every later line). Cancel sets the state to 0 at once;
// Execute loops watch GetState() and return. The thread is joined before the next RunJob and
// when the object is destroyed. A derived class whose Execute uses its own members calls
// CancelAndWait() in its own destructor, before those members go.
class clsThread {
public:
    // The thread object; no thread is started. The name is never changed.
    explicit clsThread(const clsString& name);
    clsThread(const clsThread&) = delete;
    clsThread& operator=(const clsThread&) = delete;

    // Virtual operations, in their fixed order
    // Ends the calling thread with no result value; RunExecute calls it last.
    virtual void ExitThread();
    // The thread's job; the result is not read.
    virtual bool Execute() = 0;
    // Stops a running thread and waits for it (CancelAndWait).
    virtual ~clsThread();
    // Starts Execute on a new thread unless one runs, after joining a thread that ended.
    // True when this call started a thread or one runs after the call; false when the start
    // failed.
    virtual bool RunJob();
    // Not supported: false, nothing done.
    virtual bool Suspend();
    // When the state is not 0, sets it to 0 at once without waiting: the thread ends at its
    // next look at the state and is joined later. Always true.
    virtual bool Cancel();
    // When the state is 1, waits for the thread to end and sets the state to 0. An error flag:
    // true only when the wait failed; false after a successful wait and when nothing ran.
    virtual bool Join();
    virtual bool IsRunning();      // GetState() is not 0
    virtual int GetState() const;  // 1 running, 0 idle
    // The message channel: PushMessage appends to the inbox (true), PopMessage takes the first
    // text of the outbox (empty when none).
    virtual bool PushMessage(const clsString& message);
    virtual clsString PopMessage();
    // Runs on the thread after Execute has returned and the state is 0; empty here.
    virtual void AfterTerminate();

    // Process-wide mutexes by index
    // Locks mutex i, making it on first use (the list grows with empty slots up to i). True
    // when locked; a negative index names no mutex and gives true, holding nothing.
    static bool LockMutex(int i);
    // Unlocks mutex i; true for a negative index, one beyond the list or an empty slot.
    static bool UnLockMutex(int i);
    // The thread library's entry: runs Execute, then AfterTerminate, on the new thread.
    static void* RunExecute(void* arg);

    // Owns the mutexes of LockMutex, index i at slot i; lookups and growth go under
    // cllMutexesGuard_.
    static clsPCollection<clsMutex> cllMutexes;

protected:
    // Cancel, then wait for the thread to end. Idempotent; derived destructors call it first.
    void CancelAndWait();

private:
    // Joins the last started thread when it was not joined yet (one that cannot be joined is
    // detached); false when the wait failed. joinMutex_ is held by the caller.
    bool JoinStarted();

    static constexpr std::uint64_t kMarker = 0x6B7A6F5468726561;  // "kzoThrea"
    static clsMutex cllMutexesGuard_;  // serialises every use of cllMutexes

    std::uint64_t marker_;             // kMarker while the object is valid
    clsProtectedStrings inbox_;        // filled by PushMessage
    clsProtectedStrings outbox_;       // emptied by PopMessage
    const clsString name_;             // "stdin" for the reader; empty for children
    clsMutex runMutex_;                // serialises RunJob
    std::atomic<int> state_{0};        // 1 running, 0 idle; read without a lock
    clsMutex joinMutex_;               // guards thread_ and started_ (one joiner at a time)
    platform::ThreadHandle thread_{};  // the running or last started thread
    bool started_ = false;             // thread_ was started and not yet joined
};

}  // namespace dorvbase
