// table_record_bench.cpp
// A table of a million rows (Code L, Name T of 8 letters, Price F, When D) written with
// SaveToKzo to a temporary file and read back with LoadFromKzo, with the table scrambling code
// 0 and with a non-zero code. In the same run the same rows go into a file-backed SQLite
// database in one transaction (prepared insert, the date as its 8 packed bytes) and are read
// back with a SELECT of every column. The closing note gives MB/s of the record, the time
// ratios to SQLite's and the heap blocks a load asks for per row (counted by the replaced
// global operator new). The loads run in this process after the table was made: warm loads;
// archive_file_bench times cold ones in a fresh process.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>

#include "bench/support/AllocationCounter.h"
#include "bench/support/NoteReporter.h"
#include "bench/support/SqliteFileRows.h"
#include "tavrile/archive/clsArchivio.h"
#include "tavrile/rowsets/clsRowSet.h"
#include "tavrile/rowsets/clsTableInfo.h"

namespace {

constexpr int kVersion = 35;
constexpr std::uint64_t kCodes[] = {0, 0x5A17C3E9};

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// ---------------------------------------------------------------- table record

// A table of the four columns in its own archive.
struct Table {
    Table() {
        rowSet.SetTableInfo(
            tavrile::clsTableInfo("T", "Code(L),Name(T),Price(F),When(D)", "", "", ""));
    }
    void Fill() { FillRowSet(rowSet, 0, true); }
    long long Sum() const {
        long long sum = 0;
        for (int r = 0; r < rowSet.GetRowsCount(); ++r) sum += rowSet.GetIntFieldByColumn(0, r, 0);
        return sum;
    }

    tavrile::clsArchivio archive;
    tavrile::clsRowSet rowSet{&archive, nullptr};
};

// The filled table, made once.
Table& Filled() {
    static Table table;
    static const bool filled = (table.Fill(), true);
    (void)filled;
    return table;
}

// The record of the filled table under code, written once per code.
File& Record(std::uint64_t code) {
    static std::map<std::uint64_t, File> records;
    File& f = records[code];
    if (!f) {
        f.reset(std::tmpfile());
        if (f) Filled().rowSet.SaveToKzo(f.get(), code, false, false);
    }
    return f;
}

void BM_Record_Save(benchmark::State& state) {
    const std::uint64_t code = kCodes[state.range(0)];
    Table& table = Filled();
    File f(std::tmpfile());
    long bytes = 0;
    for (auto _ : state) {
        std::rewind(f.get());
        if (table.rowSet.SaveToKzo(f.get(), code, false, false) != 1) {
            state.SkipWithError("the save failed");
            break;
        }
        bytes = std::ftell(f.get());
    }
    state.SetItemsProcessed(state.iterations() * kRows);
    state.SetBytesProcessed(state.iterations() * bytes);
}

void BM_Record_Load(benchmark::State& state) {
    const std::uint64_t code = kCodes[state.range(0)];
    File& f = Record(code);
    if (!f) state.SkipWithError("no temporary file");
    long bytes = 0;
    double blocksPerRow = 0;
    // Warm: one load before the timed ones, so that each timed load finds the heap a load
    // leaves behind.
    {
        Table warm;
        std::rewind(f.get());
        warm.rowSet.LoadFromKzo(f.get(), code, kVersion, false);
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto table = std::make_unique<Table>();
        std::rewind(f.get());
        const long long blocksBefore = HeapAllocations();
        state.ResumeTiming();
        const int result = table->rowSet.LoadFromKzo(f.get(), code, kVersion, false);
        state.PauseTiming();
        blocksPerRow = static_cast<double>(HeapAllocations() - blocksBefore) / kRows;
        bytes = std::ftell(f.get());
        if (result != tavrile::clsRowSet::kStartMarker || table->rowSet.GetRowsCount() != kRows ||
            table->Sum() != ExpectedSum())
            state.SkipWithError("the rows came out wrong");
        table.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["blocks/row"] = blocksPerRow;
}

// ---------------------------------------------------------------- closing note

void PrintNote(const NoteReporter& report) {
    std::printf("\nClosing note (time ratio: our time over SQLite's in this run)\n");
    PrintFileNoteLine(report, "save, code 0     ", "BM_Record_Save/0", "BM_SQLite_Write");
    PrintFileNoteLine(report, "save, code       ", "BM_Record_Save/1", "BM_SQLite_Write");
    PrintFileNoteLine(report, "warm load, code 0", "BM_Record_Load/0", "BM_SQLite_Read");
    PrintFileNoteLine(report, "warm load, code  ", "BM_Record_Load/1", "BM_SQLite_Read");
    std::printf("  heap blocks per row loaded: %.3f (code 0), %.3f (code)\n",
                report.Counter("BM_Record_Load/0", "blocks/row"),
                report.Counter("BM_Record_Load/1", "blocks/row"));
}

}  // namespace

BENCHMARK(BM_Record_Save)->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Record_Load)->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SQLite_Write)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SQLite_Read)->Iterations(3)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return RunWithNote(argc, argv, PrintNote);
}
