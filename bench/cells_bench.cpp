// cells_bench.cpp
// Archive cells on their hot paths: 1,000,000 GetInt and GetDouble calls on int, double and
// text cells (every getter reads the value's text form), and the value records of 1,000,000
// mixed cells written and read back through a temporary file. In the same run the same text
// round trips are done with snprintf("%.10f") and strtod, and a summary gives calls/s,
// MB/s and each ratio to its text round trip.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/support/NoteReporter.h"
#include "dorvbase/platform/StreamHold.h"
#include "tavrile/fields/clsFieldCollection.h"
#include "tavrile/fields/clsTField.h"

using dorvbase::clsString;
using tavrile::clsField;

namespace {

constexpr int kCalls = 1000000;    // getter calls per iteration
constexpr int kCells = 1000;       // distinct cells the calls go round
constexpr int kRecords = 1000000;  // cells written and read per iteration
constexpr std::uint64_t kCode = 0x5EED1234;

// Values of the getter benchmarks: doubles with up to 10 decimals, or integers.
std::vector<double> Values(bool integers) {
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> d(-1e6, 1e6);
    std::vector<double> values(kCells);
    for (double& v : values) v = integers ? static_cast<int>(d(rng)) : d(rng);
    return values;
}

// One cell per value of the kind: 'L' int, 'F' double, 'T' text.
std::vector<std::unique_ptr<clsField>> Cells(char kind) {
    std::vector<std::unique_ptr<clsField>> cells;
    for (double v : Values(kind == 'L')) {
        std::unique_ptr<clsField> cell;
        if (kind == 'L') cell = std::make_unique<tavrile::clsTField<int>>();
        if (kind == 'F') cell = std::make_unique<tavrile::clsTField<double>>();
        if (kind == 'T') cell = std::make_unique<tavrile::clsTField<clsString>>();
        cell->SetValueFromDouble(v, 0);
        cells.push_back(std::move(cell));
    }
    return cells;
}

template <class Get>
void RunGetter(benchmark::State& state, char kind, Get get) {
    const std::vector<std::unique_ptr<clsField>> cells = Cells(kind);
    if (get(*cells[1]) == get(*cells[2])) state.SkipWithError("the cells read alike");
    for (auto _ : state) {
        for (int i = 0; i < kCalls; ++i) benchmark::DoNotOptimize(get(*cells[i % kCells]));
    }
    state.SetItemsProcessed(state.iterations() * kCalls);
}

void BM_GetInt(benchmark::State& state, char kind) {
    RunGetter(state, kind, [](const clsField& cell) { return cell.GetInt(0); });
}

void BM_GetDouble(benchmark::State& state, char kind) {
    RunGetter(state, kind, [](const clsField& cell) { return cell.GetDouble(0); });
}

// The same work by hand: the value printed with 10 decimals, then read back.
void BM_TextRoundTrip_snprintf_strtod(benchmark::State& state) {
    const std::vector<double> values = Values(false);
    char text[400];
    for (auto _ : state) {
        for (int i = 0; i < kCalls; ++i) {
            std::snprintf(text, sizeof text, "%.10f", values[i % kCells]);
            benchmark::DoNotOptimize(std::strtod(text, nullptr));
        }
    }
    state.SetItemsProcessed(state.iterations() * kCalls);
}

// ---------------------------------------------------------------- records

using Maker = std::unique_ptr<clsField> (*)();

template <template <class> class Cell, class T>
std::unique_ptr<clsField> Make() {
    return std::make_unique<Cell<T>>();
}

template <class T>
void AddKinds(std::vector<Maker>& makers) {
    makers.push_back(&Make<tavrile::clsTField, T>);
    makers.push_back(&Make<tavrile::clsFieldCollection, T>);
}

// The twenty cell kinds: a scalar and an array cell of each element type.
std::vector<Maker> Kinds() {
    std::vector<Maker> makers;
    AddKinds<bool>(makers);
    AddKinds<char>(makers);
    AddKinds<short>(makers);
    AddKinds<int>(makers);
    AddKinds<float>(makers);
    AddKinds<double>(makers);
    AddKinds<std::uint64_t>(makers);
    AddKinds<dorvbase::clsCurrency>(makers);
    AddKinds<dorvbase::clsDateTime>(makers);
    AddKinds<dorvbase::clsString>(makers);
    return makers;
}

// kRecords empty cells, the kinds taking turns.
std::vector<std::unique_ptr<clsField>> EmptyCells() {
    const std::vector<Maker> kinds = Kinds();
    std::vector<std::unique_ptr<clsField>> cells;
    cells.reserve(kRecords);
    for (int i = 0; i < kRecords; ++i) cells.push_back(kinds[i % kinds.size()]());
    return cells;
}

// Mixed cells with varied values; array cells hold three elements.
std::vector<std::unique_ptr<clsField>> FilledCells() {
    std::vector<std::unique_ptr<clsField>> cells = EmptyCells();
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> day(700000, 740000);
    char text[64];
    for (auto& cell : cells) {
        std::snprintf(text, sizeof text, "%d.%02d;%d;x%d", day(rng), day(rng) % 100, day(rng),
                      day(rng));
        cell->SetValues(text, ";");
    }
    return cells;
}

// Writes every cell's record, reads them back into fresh cells; the file's bytes, or -1 when
// the cells read back differ.
long RoundTrip(const std::vector<std::unique_ptr<clsField>>& cells,
               std::vector<std::unique_ptr<clsField>>& fresh, std::uint64_t code) {
    std::FILE* file = std::tmpfile();
    if (!file) return -1;
    for (const auto& cell : cells) cell->SaveTo(code, file);
    const long bytes = std::ftell(file);
    std::rewind(file);
    {
        const dorvbase::platform::StreamHold hold(file);
        for (auto& cell : fresh) cell->LoadFrom(code, file);
    }
    std::fclose(file);
    return bytes;
}

void BM_Records(benchmark::State& state) {
    const std::uint64_t code = state.range(0) ? kCode : 0;
    const std::vector<std::unique_ptr<clsField>> cells = FilledCells();
    long bytes = 0;
    {
        std::vector<std::unique_ptr<clsField>> fresh = EmptyCells();
        bytes = RoundTrip(cells, fresh, code);
        for (int i = 0; i < kRecords; ++i) {
            if (fresh[i]->CompareChecked(cells[i].get()) != 0) {
                state.SkipWithError("a record did not read back");
                return;
            }
        }
    }
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<std::unique_ptr<clsField>> fresh = EmptyCells();
        state.ResumeTiming();
        benchmark::DoNotOptimize(RoundTrip(cells, fresh, code));
        state.PauseTiming();
        fresh.clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
    state.SetBytesProcessed(state.iterations() * bytes);
}

// The same amount of data as text lines: each value printed with "%.10f" and read back with
// strtod through a temporary file.
void BM_TextFile_snprintf_strtod(benchmark::State& state) {
    const std::vector<double> values = Values(false);
    long bytes = 0;
    char line[400];
    for (auto _ : state) {
        std::FILE* file = std::tmpfile();
        if (!file) {
            state.SkipWithError("no temporary file");
            return;
        }
        for (int i = 0; i < kRecords; ++i) std::fprintf(file, "%.10f\n", values[i % kCells]);
        bytes = std::ftell(file);
        std::rewind(file);
        while (std::fgets(line, sizeof line, file))
            benchmark::DoNotOptimize(std::strtod(line, nullptr));
        std::fclose(file);
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
    state.SetBytesProcessed(state.iterations() * bytes);
}

// ---------------------------------------------------------------- summary

// The summary: one line per benchmark with its rate and its ratio to the text round trip
// it stands beside.
void PrintNote(const NoteReporter& report) {
    std::printf("\nSummary (speed: this rate over its text round trip's in this run)\n");
    const double calls = report.Counter("BM_TextRoundTrip_snprintf_strtod", "items_per_second");
    const double file = report.Counter("BM_TextFile_snprintf_strtod", "items_per_second");
    for (const auto& [name, counters] : report.Runs()) {
        const double items = report.Counter(name, "items_per_second");
        const double bytes = report.Counter(name, "bytes_per_second");
        if (bytes > 0) {
            std::printf("  %-40s %12.0f cells/s %8.1f MB/s  speed %.2f\n", name.c_str(), items,
                        bytes / 1e6, Ratio(items, file));
        } else {
            std::printf("  %-40s %12.0f calls/s             speed %.2f\n", name.c_str(), items,
                        Ratio(items, calls));
        }
    }
}

}  // namespace

BENCHMARK_CAPTURE(BM_GetInt, int_cell, 'L')->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GetInt, double_cell, 'F')->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GetInt, text_cell, 'T')->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GetDouble, int_cell, 'L')->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GetDouble, double_cell, 'F')->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GetDouble, text_cell, 'T')->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextRoundTrip_snprintf_strtod)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Records)->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextFile_snprintf_strtod)->Iterations(3)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return RunWithNote(argc, argv, PrintNote);
}
