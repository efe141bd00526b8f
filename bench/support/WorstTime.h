// WorstTime.h
// Manual timing of a benchmark whose every iteration measures one event itself (a start-up, a
// stop), keeping the worst of the runs as the counter worst_ms.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>

// Runs timeOnce() once an iteration and takes the seconds it returns as that iteration's
// time. A negative return ends the benchmark: timeOnce has skipped it with its error.
template <class TimeOnce>
void TimeEachWithWorst(benchmark::State& state, TimeOnce timeOnce) {
    double worst = 0;
    for (auto _ : state) {
        const double seconds = timeOnce();
        if (seconds < 0) return;
        state.SetIterationTime(seconds);
        worst = std::max(worst, seconds);
    }
    state.counters["worst_ms"] = worst * 1000;
}
