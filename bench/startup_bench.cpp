// startup_bench.cpp
// Start-up of the velmora program as an interface sees it: the time from starting the program
// with a table of 0 to 1024 MiB to the feature line that answers "protover 2", with the worst
// of the runs.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "bench/support/ChildTimer.h"
#include "bench/support/WorstTime.h"

namespace {

void BM_StartUp(benchmark::State& state) {
    const std::string memory = "memory=" + std::to_string(state.range(0));
    const std::string folder = std::filesystem::temp_directory_path().string();
    TimeEachWithWorst(state, [&] {
        const double seconds = TimeChild({VELMORA_PROGRAM, memory}, folder, "xboard\nprotover 2\n",
                                         "feature ", "quit\n");
        if (seconds < 0) state.SkipWithError("velmora did not answer with its feature line");
        return seconds;
    });
}

}  // namespace

// Argument: the table size in MiB.
BENCHMARK(BM_StartUp)
    ->Arg(0)
    ->Arg(1)
    ->Arg(64)
    ->Arg(256)
    ->Arg(1024)
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);
