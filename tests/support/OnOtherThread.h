// OnOtherThread.h
// Runs a check on a second thread and waits for it: what a lock looks like to a thread that
// does not hold it.
#pragma once

#include <thread>

// Runs f on another thread and returns its result.
template <class F>
bool OnOtherThread(F f) {
    bool result = false;
    std::thread other([&] { result = f(); });
    other.join();
    return result;
}
