// clsMutex.cpp
// The error-checking mutex over std::mutex: the holder's thread id, written only by the holder,
// tells a re-lock or a foreign unlock apart before the standard mutex is touched.
#include "dorvbase/concurrency/clsMutex.h"

namespace dorvbase {

clsMutex::~clsMutex() {
    UnLock();
}

bool clsMutex::Lock() {
    const std::thread::id self = std::this_thread::get_id();
    // Only this thread can store its own id, so the check cannot race with a change to "held".
    if (owner_.load(std::memory_order_relaxed) == self) return false;
    mutex_.lock();
    owner_.store(self, std::memory_order_relaxed);
    return true;
}

bool clsMutex::TryLock() {
    const std::thread::id self = std::this_thread::get_id();
    if (owner_.load(std::memory_order_relaxed) == self) return false;
    if (!mutex_.try_lock()) return false;
    owner_.store(self, std::memory_order_relaxed);
    return true;
}

bool clsMutex::UnLock() {
    if (owner_.load(std::memory_order_relaxed) != std::this_thread::get_id()) return false;
    owner_.store(std::thread::id(), std::memory_order_relaxed);
    mutex_.unlock();
    return true;
}

}  // namespace dorvbase
