// play_bench.cpp
// "\play" as the program runs it: two engines on the front end's 64 MiB table play one game
// from the start position at 20 ms per move, up to 60 half-moves, judged by a referee. Each
// half-move sleeps its 20 ms; the rest is starting and stopping the search, waiting for a
// move, the referee's game-end test and the board output. Reported per half-move played,
// as a ratio to the 20 ms slept, and as games of 60 half-moves per minute.
#include <benchmark/benchmark.h>

#include <chrono>
#include <iostream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>

#include "dorvbase/text/clsStrings.h"
#include "kzoChess/frontend/clsVelmora.h"

namespace {

constexpr int kMsPerMove = 20;
constexpr int kHalfMoves = 60;
using Clock = std::chrono::steady_clock;

// The half-moves on the moves line of the "\play" output (words of coordinate moves).
int HalfMovesPlayed(const std::string& output) {
    static const std::regex moves("([a-h][1-8][a-h][1-8](=[nbrq])? )+");
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        if (!std::regex_search(line, m, moves, std::regex_constants::match_continuous)) continue;
        int n = 0;
        for (char c : m.str()) n += c == ' ';
        return n;
    }
    return 0;
}

void BM_PlayCommand(benchmark::State& state) {
    dorvbase::clsStrings args;
    args.AddString("memory", "64", false, false);
    std::ostringstream sink;
    std::streambuf* console = std::cout.rdbuf(sink.rdbuf());
    auto velmora = std::make_unique<kzoChess::clsVelmora>(args);
    const std::string arguments =
        std::to_string(kMsPerMove) + " " + std::to_string(kHalfMoves) + " bench.pgn";

    double totalMs = 0;
    int totalHalfMoves = 0;
    for (auto _ : state) {
        sink.str(std::string());
        const Clock::time_point start = Clock::now();
        velmora->XBoardCommand("\\play", arguments.c_str());
        totalMs += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        totalHalfMoves += HalfMovesPlayed(sink.str());
    }
    velmora.reset();
    std::cout.rdbuf(console);

    if (totalHalfMoves == 0) {
        state.SkipWithError("no half-move played");
        return;
    }
    const double perHalfMove = totalMs / totalHalfMoves;
    state.counters["half_moves"] = static_cast<double>(totalHalfMoves) / state.iterations();
    state.counters["ms_per_half_move"] = perHalfMove;
    state.counters["ratio_to_20ms"] = perHalfMove / kMsPerMove;
    state.counters["games_per_minute"] = 60000 / (perHalfMove * kHalfMoves);
}
BENCHMARK(BM_PlayCommand)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
