// script_bench.cpp
// A script through FSCRIPT that loops 1,000,000 times over a one-row query: a set line and a
// seek line per iteration, until the line limit (option SCRIPT_LINES) stops the loop. Reports
// iterations per second, the heap allocations per iteration and the most heap bytes alive at
// once during the run above those alive before it, counted by the replaced operator new.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

#include "bench/support/AllocationCounter.h"
#include "tavrile/archive/clsArchivio.h"
#include "tavrile/formula/clsParser.h"
#include "tavrile/rowsets/clsRowSet.h"
#include "tavrile/rowsets/clsTableInfo.h"

using dorvbase::clsString;

namespace {

constexpr int kIterations = 1000000;
constexpr int kLinesBefore = 3;   // set, query and loop lines, run once
constexpr int kLinesPerTurn = 2;  // set and seek

// One loop of the script: the run ends at the line limit, x counting the turns.
const char* const kScript =
    "set x = 0\r"
    "query q as 'select * from T'\r"
    "loop on q\r"
    "set x = x + 1\r"
    "seek q";

void BM_ScriptLoop(benchmark::State& state) {
    tavrile::clsArchivio archive;
    auto table = std::make_unique<tavrile::clsRowSet>(&archive, &archive);
    table->SetTableInfo(tavrile::clsTableInfo("T", "Name(T)", "", "", ""));
    table->NewLocalDataRow()->SetTextFieldByColumn(0, "a", 0);
    archive.AddNamedRowSet("T", table.release(), true);
    tavrile::clsParser& parser = *archive.GetCurrentUser();
    parser.SetOption("SCRIPT_LINES", clsString(kLinesBefore + kLinesPerTurn * kIterations, 0));
    parser.AggiungiVariabile("script", tavrile::clsOperando(kScript));
    const clsString formula("FSCRIPT(script)");

    long long allocations = 0;
    long long peak = 0;
    for (auto _ : state) {
        const long long liveBefore = HeapLiveBytes();
        const long long allocationsBefore = HeapAllocations();
        ResetHeapPeak();
        clsString out;
        benchmark::DoNotOptimize(parser.Risolvi(formula, out, false, false));
        allocations += HeapAllocations() - allocationsBefore;
        peak = std::max(peak, HeapPeakBytes() - liveBefore);
        clsString x;
        parser.Risolvi("x", x, false, false);
        if (x != clsString(kIterations, 0)) state.SkipWithError("the loop did not turn 10^6 times");
    }
    const double turns = static_cast<double>(state.iterations()) * kIterations;
    state.counters["turns/s"] = benchmark::Counter(turns, benchmark::Counter::kIsRate);
    state.counters["allocs/turn"] = static_cast<double>(allocations) / turns;
    state.counters["peak MB"] = static_cast<double>(peak) / (1024.0 * 1024.0);
}

}  // namespace

BENCHMARK(BM_ScriptLoop)->Iterations(1)->Unit(benchmark::kMillisecond);
