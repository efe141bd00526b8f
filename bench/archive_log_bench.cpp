// archive_log_bench.cpp
// The formula log: a select of 20,000 rows whose where clause reads a formula column, which the
// formula evaluator computes on each row, with formula logging off and on (one log line per
// row, "tavrile_log.txt" in a temporary working folder); and 1,000 lines of 50 KB logged.
// Logging should cost in proportion to what it writes: the select with logging on within 5
// times the time with it off.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "bench/support/BestTime.h"
#include "bench/support/TableRows.h"
#include "tavrile/archive/clsArchivio.h"
#include "tavrile/rowsets/clsTableInfo.h"

namespace {

using tavrile::clsArchivio;

constexpr int kSelectRows = 20000;
constexpr const char* kSelect = "select * from T where Total >= 0";

// A fresh folder made the working folder while it lives, removed afterwards.
class WorkingFolder {
public:
    WorkingFolder()
        : previous_(std::filesystem::current_path()),
          dir_(std::filesystem::temp_directory_path() /
               ("velmora_log_bench_" + std::to_string(std::random_device{}()))) {
        std::filesystem::create_directories(dir_);
        std::filesystem::current_path(dir_);
    }
    ~WorkingFolder() {
        std::filesystem::current_path(previous_);
        std::filesystem::remove_all(dir_);
    }
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

private:
    std::filesystem::path previous_;
    std::filesystem::path dir_;
};

// An archive holding T with kSelectRows rows and the formula column Total.
struct SelectTable {
    clsArchivio archive;
    SelectTable() {
        archive.CreateFromTableInfo(tavrile::clsTableInfo("T", kRowSetColumns, "", "", ""),
                                    nullptr);
        FillRowSet(*archive.GetRowSet("T"), 1, false, kSelectRows);
        archive.AddField("T", "Total", '=', "Price*2", false);
    }
};

// The select with the log flags; its best time in milliseconds as "best ms".
void TimeSelect(benchmark::State& state, int flags) {
    const WorkingFolder folder;
    SelectTable table;
    clsArchivio& archive = table.archive;
    archive.SetLogFlags(flags);
    // Checked once: every row is selected, and each row's test is logged when asked.
    const int logged = archive.GetLog().Count();
    if (archive.SqlExecuteCount(kSelect) != kSelectRows ||
        (flags != 0) != (archive.GetLog().Count() > logged))
        state.SkipWithError("wrong result");
    double best = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(archive.SqlExecuteCount(kSelect));
        const double seconds = SecondsSince(start);
        state.SetIterationTime(seconds);
        if (best == 0 || seconds < best) best = seconds;
    }
    state.counters["best ms"] = best * 1e3;
    state.SetItemsProcessed(state.iterations() * kSelectRows);
}

void BM_Select_LogOff(benchmark::State& state) {
    TimeSelect(state, 0);
}

void BM_Select_LogFormulas(benchmark::State& state) {
    TimeSelect(state, clsArchivio::kLogFormulas);
}

// 1,000 lines of 50 KB each: what a line costs should not grow with the lines kept.
void BM_Log_LongLines(benchmark::State& state) {
    const WorkingFolder folder;
    clsArchivio archive;
    const std::string line(50 * 1024, 'x');
    const dorvbase::clsString text(line.c_str());
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) archive.Log(text);
    }
    state.SetBytesProcessed(state.iterations() * 1000 * static_cast<std::int64_t>(line.size()));
}

}  // namespace

BENCHMARK(BM_Select_LogOff)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Select_LogFormulas)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Log_LongLines)->Unit(benchmark::kMillisecond)->Iterations(1);
