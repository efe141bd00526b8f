// search_bench.cpp
// The search on one thread: 20 middlegame and endgame positions searched to a fixed depth
// with tables of 0, 1, 64 and 256 MiB, reporting nodes per second, the speed against the run
// without a table and table hit rates (each table's moves, scores and nodes are checked to be
// those found without a table before anything is timed); searches of several seconds from
// middlegame positions, as a game's thinking time gives them, with no table and tables of 64
// and 256 MiB run in turn and timed best of three, reporting the speed of each table against
// no table; and the time Stop takes to end a search that has run for 100 ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <iterator>
#include <memory>
#include <span>
#include <string>

#include "bench/support/WorstTime.h"
#include "dorvbase/text/BaseUtils.h"
#include "kzoChess/engine/clsEngine.h"
#include "tests/kzoChess/helpers/SearchPositions.h"

using dorvbase::clsStrings;
using kzoChess::clsEngine;
using kzoChess::clsEngineShare;

namespace {

constexpr int kDepth = 6;

// The searches of a list of positions: the nodes, the table hits, and per position the best move,
// score and nodes as text.
struct SearchRun {
    std::uint64_t nodes = 0;
    std::uint64_t hits = 0;
    std::string results;
};

// Searches each of positions in turn.
SearchRun SearchEach(clsEngine& engine, std::span<const char* const> positions) {
    SearchRun run;
    for (const char* fen : positions) {
        engine.SetFEN(fen);
        engine.Execute();
        int score = 0;
        const dorvbase::clsString move = engine.UserGetBestMove(false, score);
        run.nodes += engine.GetNodes();
        run.hits += engine.GetTableHits();
        run.results += std::string(move.c_str()) + " " + std::to_string(score) + " " +
                       std::to_string(engine.GetNodes()) + "\n";
    }
    return run;
}

double noTableRate = 0;  // nodes per second without a table, once that benchmark has run

void BM_Search(benchmark::State& state) {
    const int mib = static_cast<int>(state.range(0));
    clsEngineShare share;
    auto engine =
        std::make_unique<clsEngine>(mib ? &share : nullptr, clsStrings::ssEmpty, false, kDepth);

    // Checked before timing: the same moves, scores and nodes as without a table, run after
    // run.
    const std::string expected = [] {
        auto alone = std::make_unique<clsEngine>(nullptr, clsStrings::ssEmpty, false, kDepth);
        return SearchEach(*alone, kSearchPositions).results;
    }();
    for (int run = 0; run < 2; ++run) {
        share.Init(mib);
        if (SearchEach(*engine, kSearchPositions).results != expected) {
            state.SkipWithError("the search's results differ from those without a table");
            return;
        }
    }

    // The speed is that of the fastest run, the one least disturbed by other work on the
    // machine (processor time).
    std::uint64_t nodes = 0;
    std::uint64_t hits = 0;
    double rate = 0;
    for (auto _ : state) {
        state.PauseTiming();
        share.Init(mib);  // a fresh table per run: cleared in place, outside the timing
        state.ResumeTiming();
        const std::clock_t begin = std::clock();
        const SearchRun run = SearchEach(*engine, kSearchPositions);
        const double seconds = static_cast<double>(std::clock() - begin) / CLOCKS_PER_SEC;
        benchmark::DoNotOptimize(run.nodes);
        nodes += run.nodes;
        hits += run.hits;
        if (seconds > 0) rate = std::max(rate, static_cast<double>(run.nodes) / seconds);
    }
    if (mib == 0) noTableRate = rate;
    state.SetItemsProcessed(static_cast<std::int64_t>(nodes));
    state.counters["nodes/s"] = rate;
    state.counters["hit%"] = nodes ? 100.0 * static_cast<double>(hits) / nodes : 0.0;
    state.counters["entries"] = static_cast<double>(share.GetEntryCount());
    if (noTableRate > 0) state.counters["vs_no_table"] = rate / noTableRate;
}

// Long searches. The short searches above leave the table mostly empty and in the cache; a
// game's search of several seconds fills it, and every node's entry is then a miss. The
// positions are searched to a fixed depth, so every table size searches the same nodes (the
// results are checked against those without a table before timing); the table sizes take
// turns within each round, and each round starts with the next size, so that other work on
// the machine weighs on all of them alike.
constexpr const char* kLongPositions[] = {
    "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQ - 0 8",
    "r1bq1rk1/ppp2ppp/2np1n2/2b1p3/2B1P3/2NP1N2/PPP2PPP/R1BQ1RK1 w - -",
    "r2q1rk1/pp2bppp/2n1pn2/3p4/3P1B2/2PBPN2/PP1N1PPP/R2Q1RK1 b - -",
};
constexpr int kLongDepth = 8;
constexpr int kLongRounds = 3;
constexpr int kLongTables[] = {0, 64, 256};  // MiB; 0: no table

// Searches every long position; the processor seconds, and the results as text in run.
double SearchLong(clsEngine& engine, SearchRun& run) {
    const std::clock_t begin = std::clock();
    run = SearchEach(engine, kLongPositions);
    return static_cast<double>(std::clock() - begin) / CLOCKS_PER_SEC;
}

void BM_LongSearch(benchmark::State& state) {
    constexpr int kTables = std::size(kLongTables);
    clsEngineShare shares[kTables];
    std::unique_ptr<clsEngine> engines[kTables];
    for (int t = 0; t < kTables; ++t)
        engines[t] = std::make_unique<clsEngine>(kLongTables[t] ? &shares[t] : nullptr,
                                                 clsStrings::ssEmpty, false, kLongDepth);
    double rates[kTables] = {};  // the fastest nodes per second of each table size
    std::string expected;
    for (auto _ : state) {
        // Round 0 checks the results (and is timed as well); a fresh table per search run.
        for (int round = 0; round < kLongRounds; ++round) {
            for (int k = 0; k < kTables; ++k) {
                const int t = (round + k) % kTables;  // each size in turn runs first
                shares[t].Init(kLongTables[t]);
                SearchRun run;
                const double seconds = SearchLong(*engines[t], run);
                if (expected.empty()) expected = run.results;
                if (run.results != expected) {
                    state.SkipWithError("the search's results differ from those without a table");
                    return;
                }
                if (seconds > 0)
                    rates[t] = std::max(rates[t], static_cast<double>(run.nodes) / seconds);
            }
        }
    }
    state.counters["nodes/s"] = rates[0];
    for (int t = 1; t < kTables; ++t)
        state.counters["vs_no_table_" + std::to_string(kLongTables[t])] = rates[t] / rates[0];
}

// A search without depth limit runs for 100 ms on each position in turn; the time of the
// Stop call that ends it is what is measured.
void BM_StopLatency(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    auto engine = std::make_unique<clsEngine>();
    int position = 0;
    TimeEachWithWorst(state, [&] {
        engine->SetFEN(kSearchPositions[position++ % 20]);
        if (!engine->RunJob()) {
            state.SkipWithError("the search did not start");
            return -1.0;
        }
        dorvbase::Sleep_ms(100);
        const Clock::time_point asked = Clock::now();
        const bool stopped = engine->Stop();
        const double seconds = std::chrono::duration<double>(Clock::now() - asked).count();
        if (!stopped || engine->IsRunning()) {
            state.SkipWithError("the search did not stop");
            return -1.0;
        }
        return seconds;
    });
}

}  // namespace

// Argument: the table size in MiB (0: no table).
BENCHMARK(BM_Search)
    ->Arg(0)
    ->Arg(1)
    ->Arg(64)
    ->Arg(256)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(5.0);
BENCHMARK(BM_LongSearch)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_StopLatency)->UseManualTime()->Iterations(60)->Unit(benchmark::kMicrosecond);
