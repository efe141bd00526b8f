// clsMutex.h
// The one lock type of the system: an error-checking, non-recursive mutex. A second Lock by the
// thread that holds it fails at once instead of deadlocking, and only the holder can unlock it.
#pragma once

#include <atomic>
#include <mutex>
#include <thread>

namespace dorvbase {

// Users follow one rule: take the result of Lock or TryLock; when it is false, skip the guarded
// work and return the operation's empty result; call UnLock only after a successful lock.
class clsMutex {
public:
    clsMutex() = default;
    // Unlocks the mutex first when the destroying thread still holds it.
    virtual ~clsMutex();
    clsMutex(const clsMutex&) = delete;
    clsMutex& operator=(const clsMutex&) = delete;

    // Locking; each is true on success
    // Waits for the mutex; false at once when the calling thread already holds it.
    [[nodiscard]] bool Lock();
    // Takes the mutex without waiting; false when any thread (the caller included) holds it.
    [[nodiscard]] bool TryLock();
    // Releases the mutex; false when the calling thread does not hold it.
    bool UnLock();

private:
    std::mutex mutex_;
    std::atomic<std::thread::id> owner_{};  // the holder; default id while free
};

}  // namespace dorvbase
