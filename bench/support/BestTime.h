// BestTime.h
// Manual timing of a benchmark whose every iteration times one piece of work on a subject made
// for it, keeping the best iteration's milliseconds as the counter "best ms".
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>

// Seconds on the steady clock since since.
inline double SecondsSince(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Each iteration makes its subject with setup() (a pointer, owning or not; null fails) and
// times work(*subject) as the iteration's time; work's false, or no subject, skips the
// benchmark with "wrong result".
template <class Setup, class Work>
void TimeBest(benchmark::State& state, Setup setup, Work work) {
    double best = 0;
    for (auto _ : state) {
        auto subject = setup();
        const auto start = std::chrono::steady_clock::now();
        const bool ok = subject && work(*subject);
        const double seconds = SecondsSince(start);
        state.SetIterationTime(seconds);
        if (!ok) state.SkipWithError("wrong result");
        if (best == 0 || seconds < best) best = seconds;
    }
    state.counters["best ms"] = best * 1e3;
}
