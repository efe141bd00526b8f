// tourney_game_bench.cpp
// The tournament game as a relay: two shell-script xboard engines replay a fixed game of 100
// half-moves through one clsTourneyGame. A second game in which White resigns at once takes
// out the start-up (program starts, handshakes, quit); the difference is the manager's time
// for the 100 half-moves, reported per half-move, with the share of it spent in the pauses
// that follow each command line.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "dorvbase/text/BaseUtils.h"
#include "kzoChess/engine/clsEngine.h"
#include "kzoChess/tournament/clsExternalEngine.h"
#include "kzoChess/tournament/clsPlayer.h"
#include "kzoChess/tournament/clsTourneyGame.h"

using dorvbase::clsString;
using kzoChess::clsEngine;
using kzoChess::clsPlayer;
using kzoChess::clsTourneyGame;

namespace {

constexpr int kHalfMoves = 100;
using Clock = std::chrono::steady_clock;

// A legal game of kHalfMoves half-moves: at each turn the first legal move, in square order,
// that neither ends the game nor reaches a position met before (so no repetition either).
std::vector<std::string> FixedGame() {
    clsEngine engine;
    engine.SetFEN(clsString());
    std::set<std::uint64_t> seen = {clsTourneyGame::PositionKey(engine)};
    std::vector<std::string> moves;
    const std::string files = "abcdefgh";
    while (static_cast<int>(moves.size()) < kHalfMoves) {
        const clsString before = engine.GetFEN();
        bool found = false;
        for (int from = 0; from < 64 && !found; ++from) {
            for (int to = 0; to < 64 && !found; ++to) {
                const std::string text = {files[from % 8], char('1' + from / 8), files[to % 8],
                                          char('1' + to / 8)};
                // Promotions are left out: a pawn stops on the seventh rank.
                if (!engine.UserMove(text.c_str())) continue;
                const std::uint64_t key = clsTourneyGame::PositionKey(engine);
                if (engine.GetResult() == clsEngine::kResultOpen && seen.insert(key).second) {
                    moves.push_back(text);
                    found = true;
                } else {
                    engine.SetFEN(before);
                }
            }
        }
        if (!found) return {};
    }
    return moves;
}

// An xboard script that answers its turns with the moves, then resigns.
std::string WriteReplay(const std::filesystem::path& dir, const std::string& name,
                        const std::vector<std::string>& moves) {
    const std::filesystem::path path = dir / name;
    std::ofstream script(path);
    script << "#!/bin/sh\nset --";
    for (const std::string& move : moves) script << " " << move;
    script << R"(
while IFS= read -r line; do
    case "$line" in
        quit) exit 0 ;;
        go|[a-h][1-8][a-h][1-8]*) if [ $# -gt 0 ]; then echo "move $1"; shift; else echo resign; fi ;;
    esac
done
)";
    script.close();
    std::filesystem::permissions(path, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add);
    return path.string();
}

struct Run {
    double ms = 0;     // the whole Execute
    int commands = 0;  // command lines sent, each followed by a pause
    int halfMoves = 0;
};

Run PlayOnce(const std::string& white, const std::string& black) {
    clsPlayer w("white", "xboard", white.c_str(), "");
    clsPlayer b("black", "xboard", black.c_str(), "");
    clsTourneyGame game(1, {0, 600000, 0}, &w, &b, "");
    const Clock::time_point start = Clock::now();
    game.RunJob();
    game.Join();
    Run run;
    run.ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    run.halfMoves = game.GetHalfMoves();
    const dorvbase::clsCStrings& log = game.GetLogLines();
    for (int i = 0; i < log.Count(); ++i)
        if (log.GetItem(i) && log.GetItem(i)->Contains("--->\t")) ++run.commands;
    return run;
}

void BM_TourneyGameRelay(benchmark::State& state) {
    const std::vector<std::string> moves = FixedGame();
    if (static_cast<int>(moves.size()) != kHalfMoves) {
        state.SkipWithError("no fixed game");
        return;
    }
    std::vector<std::string> whiteMoves, blackMoves;
    for (int i = 0; i < kHalfMoves; ++i) (i % 2 == 0 ? whiteMoves : blackMoves).push_back(moves[i]);
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() /
        ("tourney_game_bench_" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(dir);
    const std::string white = WriteReplay(dir, "white.sh", whiteMoves);
    const std::string black = WriteReplay(dir, "black.sh", blackMoves);
    const std::string resigner = WriteReplay(dir, "resigner.sh", {});

    std::streambuf* console = std::cout.rdbuf(nullptr);  // the games' own console lines
    Run full, empty;
    for (auto _ : state) {
        full = PlayOnce(white, black);
        empty = PlayOnce(resigner, black);
        state.SetIterationTime((full.ms - empty.ms) / 1000);
    }
    std::cout.rdbuf(console);
    std::filesystem::remove_all(dir);

    if (full.halfMoves != kHalfMoves) state.SkipWithError("the game was cut short");
    const double loopMs = full.ms - empty.ms;
    const double pauseMs =
        (full.commands - empty.commands) * kzoChess::clsExternalEngine::kCommandPauseMs;
    state.counters["ms_per_half_move"] = loopMs / kHalfMoves;
    state.counters["pause_share_%"] = 100 * pauseMs / loopMs;
    state.counters["commands_per_half_move"] =
        static_cast<double>(full.commands - empty.commands) / kHalfMoves;
}
BENCHMARK(BM_TourneyGameRelay)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
