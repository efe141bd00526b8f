// OnThreads.h
// Runs one body on several threads at once and gathers what each found wrong: the harness of
// the tests that check a shared cache never hands one block to two threads.
#pragma once

#include <cstddef>
#include <thread>
#include <vector>

// Runs count(t) on threads t = 0 .. threads - 1 at once and returns each thread's result, the
// faults it counted.
template <class F>
std::vector<int> OnThreads(int threads, F count) {
    std::vector<int> wrong(static_cast<std::size_t>(threads), 0);
    std::vector<std::thread> running;
    for (int t = 0; t < threads; ++t)
        running.emplace_back([&wrong, &count, t] { wrong[t] = count(t); });
    for (std::thread& thread : running) thread.join();
    return wrong;
}
