// NoteReporter.h
// The console report of a benchmark program that also keeps every counter of each run, so
// that the program can print a summary of rates and ratios once all runs are over.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

class NoteReporter : public benchmark::ConsoleReporter {
public:
    using Counters = std::map<std::string, double>;  // counter name -> value

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred || run.run_type != Run::RT_Iteration) continue;
            Counters& counters = runs_[run.benchmark_name()];
            for (const auto& [name, counter] : run.counters)
                counters[name] = static_cast<double>(counter);
        }
    }

    // The counter of the benchmark named `benchmark`, or else of the first (in name order)
    // whose name starts with it; 0 when there is none.
    double Counter(const std::string& benchmark, const std::string& counter) const {
        auto found = runs_.find(benchmark);
        if (found == runs_.end()) {
            found = runs_.lower_bound(benchmark);
            if (found == runs_.end() || !found->first.starts_with(benchmark)) return 0;
        }
        const auto value = found->second.find(counter);
        return value == found->second.end() ? 0 : value->second;
    }

    // Every benchmark that ran, by name.
    const std::map<std::string, Counters>& Runs() const { return runs_; }

private:
    std::map<std::string, Counters> runs_;
};

// a / b, or 0 when b is not positive (a benchmark that did not run).
inline double Ratio(double a, double b) {
    return b > 0 ? a / b : 0;
}

// A line of a summary: the rows per second (items_per_second) of the benchmark ours, by
// side ("row set", "query", ...), and of SQLite's theirs, and the ratio of our time to SQLite's;
// then tail, if any, before the line's end.
inline void PrintRatioLine(const NoteReporter& report, const char* what, const char* side,
                           const char* ours, const char* theirs, const char* tail = "") {
    const double a = report.Counter(ours, "items_per_second");
    const double b = report.Counter(theirs, "items_per_second");
    std::printf("  %s: %s %12.0f rows/s, SQLite %12.0f rows/s, time ratio %.2f%s\n", what, side, a,
                b, Ratio(b, a), tail);
}

// The body of a benchmark program's main: runs the benchmarks, then prints the summary.
inline int RunWithNote(int argc, char** argv,
                       const std::function<void(const NoteReporter&)>& printNote) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    NoteReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printNote(reporter);
    benchmark::Shutdown();
    return 0;
}
