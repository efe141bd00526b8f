// clsMutexLock.h
// The scope guard of clsMutex: locks in the constructor, unlocks in the destructor on every way
// out of the scope, exceptions included. Lock can fail (a re-lock by the holder), so users ask.
#pragma once

#include <mutex>

#include "dorvbase/concurrency/clsMutex.h"

namespace dorvbase {

// Users keep the mutex rule: when Locked() is false, skip the guarded work. A failed lock is
// never unlocked, so a guard inside a scope that already holds the mutex leaves it held.
class clsMutexLock {
public:
    // Waits for the mutex (clsMutex::Lock).
    explicit clsMutexLock(clsMutex& mutex) : mutex_(mutex), locked_(mutex.Lock()) {}
    // Takes the mutex only when it is free now (clsMutex::TryLock).
    clsMutexLock(clsMutex& mutex, std::try_to_lock_t)
        : mutex_(mutex), locked_(mutex.TryLock()) {}
    ~clsMutexLock() {
        if (locked_) mutex_.UnLock();
    }
    clsMutexLock(const clsMutexLock&) = delete;
    clsMutexLock& operator=(const clsMutexLock&) = delete;

    // True when this guard took the mutex and holds it until the end of its scope.
    [[nodiscard]] bool Locked() const { return locked_; }

private:
    clsMutex& mutex_;    // the guarded mutex, outlives the guard
    const bool locked_;  // the constructor's lock succeeded
};

}  // namespace dorvbase
