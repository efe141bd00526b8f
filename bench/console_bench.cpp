// console_bench.cpp
// The expression console's formulas as "\console" runs them: the archive's current user with
// the console's bitboard masks defined evaluates each of the eight sample boards and "1+1"
// through RisolviStringa(formula, false, false). Reports evaluations per second.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "bench/support/NoteReporter.h"
#include "kzoChess/frontend/clsVelmora.h"
#include "tavrile/archive/clsArchivio.h"
#include "tavrile/archive/clsUser.h"

namespace {

using kzoChess::clsVelmora;

// The console's archive and user, with the masks defined as the console defines them.
struct Console {
    tavrile::clsArchivio archive;
    tavrile::clsParser& parser = *archive.GetCurrentUser();
    Console() { parser.RisolviStringa(clsVelmora::kConsoleVariables, false, false); }
};

// Checked once before timing: every sample is a board of 72 bytes; sample 5 is the e-file
// above e3; "1+1" is 2.
bool Checked(Console& console) {
    for (const char* sample : clsVelmora::kConsoleSamples)
        if (console.parser.RisolviStringa(sample, false, false).Length() != 72) return false;
    std::string five;
    for (int i = 0; i < 8; ++i) five += i < 5 ? "00001000\n" : "00000000\n";
    return std::string(console.parser.RisolviStringa(clsVelmora::kConsoleSamples[4], false, false)
                           .c_str()) == five &&
           console.parser.RisolviStringa("1+1", false, false) == "2";
}

void Run(benchmark::State& state, const char* const* formulas, int count) {
    Console console;
    if (!Checked(console)) {
        state.SkipWithError("wrong result");
        return;
    }
    for (auto _ : state)
        for (int i = 0; i < count; ++i)
            benchmark::DoNotOptimize(console.parser.RisolviStringa(formulas[i], false, false));
    state.SetItemsProcessed(state.iterations() * count);
}

void BM_Console_EightSamples(benchmark::State& state) {
    Run(state, clsVelmora::kConsoleSamples.data(),
        static_cast<int>(clsVelmora::kConsoleSamples.size()));
}

void BM_Console_Sample(benchmark::State& state) {
    Run(state, &clsVelmora::kConsoleSamples[static_cast<std::size_t>(state.range(0) - 1)], 1);
}

void BM_Console_OnePlusOne(benchmark::State& state) {
    const char* const formula[] = {"1+1"};
    Run(state, formula, 1);
}

void PrintNote(const NoteReporter& report) {
    std::printf("\nSummary (evaluations per second through the console's user)\n");
    std::printf("  the eight samples in turn: %12.0f evaluations/s\n",
                report.Counter("BM_Console_EightSamples", "items_per_second"));
    for (int i = 1; i <= 8; ++i)
        std::printf("  sample %d:                  %12.0f evaluations/s\n", i,
                    report.Counter("BM_Console_Sample/" + std::to_string(i), "items_per_second"));
    std::printf("  1+1:                       %12.0f evaluations/s\n",
                report.Counter("BM_Console_OnePlusOne", "items_per_second"));
}

}  // namespace

BENCHMARK(BM_Console_EightSamples);
BENCHMARK(BM_Console_Sample)->DenseRange(1, 8);
BENCHMARK(BM_Console_OnePlusOne);

int main(int argc, char** argv) {
    return RunWithNote(argc, argv, PrintNote);
}
