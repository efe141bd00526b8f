// NoteReporter.h
// The console report of a benchmark program that also keeps every counter of each run, so
// that the program can print a summary of rates and ratios once all runs are over, and the
// printer of the summary's comparisons with a peer.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

class NoteReporter : public benchmark::ConsoleReporter {
public:
    using Counters = std::map<std::string, double>;  // counter name -> value

    // aggregate: the statistic of repeated runs whose figures the summary takes.
    explicit NoteReporter(std::string aggregate = "median") : aggregate_(std::move(aggregate)) {}

    // Keeps each benchmark's counters under its name, with its time per iteration in seconds
    // as the counters "cpu_seconds" and "real_seconds": those of its aggregate when it ran
    // repeated (also when only the aggregates are shown), else those of its last run.
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            const bool kept = run.run_type == Run::RT_Aggregate && run.aggregate_name == aggregate_;
            if (run.run_type != Run::RT_Iteration && !kept) continue;
            const std::string name = run.run_name.str();
            if (!kept && aggregated_.count(name)) continue;
            if (kept) aggregated_.insert(name);
            Counters& counters = runs_[name];
            for (const auto& [counterName, counter] : run.counters)
                counters[counterName] = static_cast<double>(counter);
            const double unit = benchmark::GetTimeUnitMultiplier(run.time_unit);
            counters["cpu_seconds"] = run.GetAdjustedCPUTime() / unit;
            counters["real_seconds"] = run.GetAdjustedRealTime() / unit;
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
    std::string aggregate_;
    std::map<std::string, Counters> runs_;
    std::set<std::string> aggregated_;  // the names whose counters are their aggregate's
};

// a / b, or 0 when b is not positive (a benchmark that did not run).
inline double Ratio(double a, double b) {
    return b > 0 ? a / b : 0;
}

// One line of a summary: the rate of our benchmark beside the peer's, and the time ratio.
struct Comparison {
    std::string what;                          // the measure
    const char* side;                          // our label: "row set", "query", "facade", ...
    std::string ours;                          // our benchmark, a name Counter takes
    std::string theirs;                        // the peer's benchmark
    const char* peer = "SQLite";               // the peer's label
    const char* unit = "rows/s";               // of the counter
    const char* counter = "items_per_second";  // the rate, in both benchmarks
    std::string tail{};                        // printed at the line's end
};

// Prints title, then a line per comparison of which a side ran (a series' larger sizes may
// not): "  what: side N unit, peer M unit, time ratio R", the measures aligned, R our time
// over the peer's (the peer's rate over ours).
inline void PrintComparisons(const NoteReporter& report, const char* title,
                             const std::vector<Comparison>& lines) {
    std::printf("\n%s\n", title);
    int width = 0;
    for (const Comparison& line : lines)
        width = std::max(width, static_cast<int>(line.what.size()));
    for (const Comparison& line : lines) {
        const double ours = report.Counter(line.ours, line.counter);
        const double theirs = report.Counter(line.theirs, line.counter);
        if (ours == 0 && theirs == 0) continue;
        std::printf("  %-*s: %s %12.0f %s, %s %12.0f %s, time ratio %.2f%s\n", width,
                    line.what.c_str(), line.side, ours, line.unit, line.peer, theirs, line.unit,
                    Ratio(theirs, ours), line.tail.c_str());
    }
}

// The body of a benchmark program's main: runs the benchmarks, then prints the summary from
// the aggregate named (when the runs are repeated).
inline int RunWithNote(int argc, char** argv,
                       const std::function<void(const NoteReporter&)>& printNote,
                       const char* aggregate = "median") {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    NoteReporter reporter(aggregate);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printNote(reporter);
    benchmark::Shutdown();
    return 0;
}
