// clsThread.cpp
// Thread start, the thread entry, cooperative stop and join, and the process-wide mutexes by
// index. The globals cllMutexes and its guard are defined in Globals.cpp, in start-up order.
#include "dorvbase/concurrency/clsThread.h"

#include <new>

#include "dorvbase/concurrency/clsMutexLock.h"

namespace dorvbase {

clsThread::clsThread(const clsString& name) : marker_(kMarker), name_(name) {}

clsThread::~clsThread() {
    CancelAndWait();
    marker_ = 0;
}

void clsThread::ExitThread() {
    platform::ExitCurrentThread();
}

bool clsThread::RunJob() {
    bool started = false;
    if (const clsMutexLock run(runMutex_); run.Locked() && GetState() == 0) {
        if (const clsMutexLock join(joinMutex_); join.Locked()) {
            // A thread that ended or was cancelled is joined first, so that threads never pile
            // up and the old one has stopped writing the state before the new one runs.
            JoinStarted();
            state_.store(1);
            if (platform::StartThread(&RunExecute, this, thread_)) {
                started_ = started = true;
            } else {
                state_.store(0);
            }
        }
    }
    // A short job may be over already: a start by this call still counts as success.
    return started || IsRunning();
}

bool clsThread::Suspend() {
    return false;
}

bool clsThread::Cancel() {
    if (GetState() != 0) state_.store(0);
    return true;
}

bool clsThread::Join() {
    if (GetState() != 1) return false;
    const clsMutexLock lock(joinMutex_);
    if (!lock.Locked()) return true;  // the wait could not take place
    const bool waited = JoinStarted();
    state_.store(0);
    return !waited;
}

bool clsThread::IsRunning() {
    return GetState() != 0;
}

int clsThread::GetState() const {
    return state_.load();
}

bool clsThread::PushMessage(const clsString& message) {
    inbox_.PushString(message);
    return true;
}

clsString clsThread::PopMessage() {
    return outbox_.PopFirstString();
}

void clsThread::AfterTerminate() {}

void* clsThread::RunExecute(void* arg) {
    auto* self = static_cast<clsThread*>(arg);
    if (!self || self->marker_ != kMarker) return nullptr;
    // The state is not set to 1 again here: RunJob already did, and a Cancel made before this
    // thread got going must not be undone.
    self->Execute();
    if (self->marker_ != kMarker) return nullptr;
    self->state_.store(0);
    self->AfterTerminate();
    self->ExitThread();
    return nullptr;
}

void clsThread::CancelAndWait() {
    Cancel();
    const clsMutexLock lock(joinMutex_);
    if (lock.Locked()) JoinStarted();
}

bool clsThread::JoinStarted() {
    if (!started_) return true;
    started_ = false;
    if (platform::JoinThread(thread_)) return true;
    // A thread joining itself (its own Execute or AfterTerminate): let it go on its own.
    platform::DetachThread(thread_);
    return false;
}

bool clsThread::LockMutex(int i) {
    if (i < 0) return true;
    clsMutex* mutex = nullptr;
    {
        const clsMutexLock guard(cllMutexesGuard_);
        if (!guard.Locked()) return false;
        mutex = cllMutexes.GetItem(i);
        if (!mutex) {
            mutex = new (std::nothrow) clsMutex;
            if (mutex && !cllMutexes.SetItem(i, mutex, true)) {
                delete mutex;
                mutex = nullptr;
            }
        }
    }
    // Waited for outside the guard; the list never frees a mutex before the program ends.
    return mutex && mutex->Lock();
}

bool clsThread::UnLockMutex(int i) {
    if (i < 0) return true;
    clsMutex* mutex = nullptr;
    {
        const clsMutexLock guard(cllMutexesGuard_);
        if (!guard.Locked()) return false;
        mutex = cllMutexes.GetItem(i);
    }
    return mutex ? mutex->UnLock() : true;
}

}  // namespace dorvbase
