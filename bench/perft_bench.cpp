// perft_bench.cpp
// Perft nodes per second on one thread: the start position to depth 6 and the first public
// test position ("kiwipete") to depth 5, each count checked before it is timed.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "kzoChess/engine/clsEngine.h"

using kzoChess::clsEngine;

namespace {

void RunPerft(benchmark::State& state, const char* fen, int depth, std::uint64_t expected,
              bool popCount) {
    const bool saved = kzoChess::bPopCntOk;
    clsEngine::SetPopCount(popCount);
    auto engine = std::make_unique<clsEngine>();
    engine->SetFEN(fen);
    if (engine->Perft(depth, false) != expected) {
        state.SkipWithError("wrong perft count");
        kzoChess::bPopCntOk = saved;
        return;
    }
    std::uint64_t nodes = 0;
    for (auto _ : state) {
        const std::uint64_t count = engine->Perft(depth, false);
        benchmark::DoNotOptimize(count);
        nodes += count;
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(nodes));
    state.counters["nodes/s"] =
        benchmark::Counter(static_cast<double>(nodes), benchmark::Counter::kIsRate);
    kzoChess::bPopCntOk = saved;
}

constexpr const char* kStart = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
constexpr const char* kKiwipete =
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -";

void BM_PerftStart6(benchmark::State& state) {
    RunPerft(state, kStart, 6, 119060324, state.range(0) != 0);
}
void BM_PerftKiwipete5(benchmark::State& state) {
    RunPerft(state, kKiwipete, 5, 193690690, state.range(0) != 0);
}

}  // namespace

// Argument 1: the population-count instruction (where the processor has it); 0: byte table.
BENCHMARK(BM_PerftStart6)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_PerftKiwipete5)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(2.0);
