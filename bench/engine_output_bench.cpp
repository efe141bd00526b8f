// Reading a flooding engine: a child prints 200,000 UCI "info" lines, read once through an
// external player's PopResponse (each line logged in its game, which counts them) and once
// through popen/fgets, in the same run. Reports lines per second of both and their ratio.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "dorvbase/text/clsString.h"
#include "kzoChess/tournament/clsExternalEngine.h"
#include "kzoChess/tournament/clsTourneyGame.h"

namespace {

constexpr int kLines = 200000;
constexpr const char* kInfo =
    "info depth 20 seldepth 31 multipv 1 score cp 25 nodes 1234567 nps 2000000 hashfull 120 "
    "tbhits 0 time 617 pv e2e4 e7e5 g1f3 b8c6 f1b5 a7a6";
constexpr auto kPatience = std::chrono::seconds(120);

using Clock = std::chrono::steady_clock;

std::string ShellCommand() {
    return "yes '" + std::string(kInfo) + "' 2>/dev/null | head -n " + std::to_string(kLines);
}

// Seconds to read every line through PopResponse; -1 when they do not all come in time.
double ReadThroughPlayer() {
    kzoChess::clsTourneyGame game(1, {}, nullptr, nullptr, "");
    kzoChess::clsExternalEngine player("flood", "/bin/sh",
                                       ("-c \"" + ShellCommand() + "\"").c_str(), &game);
    player.SetProtocol(kzoChess::clsEngineInterface::kUCI);
    const auto start = Clock::now();
    if (!player.StartEngine()) return -1;
    while (game.GetLogLines().Count() < kLines) {
        benchmark::DoNotOptimize(player.PopResponse());
        if (Clock::now() - start > kPatience) return -1;
    }
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Seconds to read every line with popen and fgets; -1 when the count is wrong.
double ReadThroughPopen() {
    const auto start = Clock::now();
    FILE* pipe = popen(ShellCommand().c_str(), "r");
    if (!pipe) return -1;
    char line[512];
    int count = 0;
    while (std::fgets(line, sizeof line, pipe)) {
        benchmark::DoNotOptimize(line);
        if (std::strchr(line, '\n')) ++count;
    }
    pclose(pipe);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return count == kLines ? seconds : -1;
}

void BM_InfoLines(benchmark::State& state) {
    double player = 0;
    double popen = 0;
    for (auto _ : state) {
        const double a = ReadThroughPlayer();
        const double b = ReadThroughPopen();
        if (a < 0 || b < 0) {
            state.SkipWithError("lines missing");
            return;
        }
        player += a;
        popen += b;
        state.SetIterationTime(a);
    }
    const double runs = static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * kLines);
    state.counters["PopResponse_lines/s"] = runs * kLines / player;
    state.counters["fgets_lines/s"] = runs * kLines / popen;
    state.counters["fgets/PopResponse"] = player / popen;
}
BENCHMARK(BM_InfoLines)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
