// rowset_bench.cpp
// A million rows (Id autoincrement, Code L, Name T of 8 letters, Price F) made in a row set
// with NewLocalDataRow and typed writes, then walked with First/Next reading Id and Code. In
// the same run the same rows go into an in-memory SQLite table in one transaction (prepared
// insert, Id an INTEGER PRIMARY KEY numbered by SQLite) and are read back by a SELECT of Id and
// Code stepped to the end. The closing note gives rows/s, heap bytes per row and each time
// ratio to SQLite's; the make also reports its heap blocks per row, the walk its heap
// allocations per row. Our bytes and blocks are counted
// by the replaced global operator new (requested sizes, live blocks), SQLite's by
// sqlite3_memory_used.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <memory>

#include "bench/support/AllocationCounter.h"
#include "bench/support/NoteReporter.h"
#include "bench/support/SqliteDatabase.h"
#include "bench/support/TableRows.h"
#include "tavrile/archive/clsArchivio.h"
#include "tavrile/rowsets/clsRowSet.h"
#include "tavrile/rowsets/clsTableInfo.h"

namespace {

using dorvbase::clsString;

// The sum of Id + Code over all rows, which both walks must find.
long long ExpectedSum() {
    long long sum = 0;
    for (int i = 0; i < kRows; ++i) sum += i + 1 + Code(i);
    return sum;
}

// ---------------------------------------------------------------- row set

// A table of the four columns in its own archive.
struct Table {
    Table() { rowSet.SetTableInfo(tavrile::clsTableInfo("T", kRowSetColumns, "", "", "")); }

    tavrile::clsArchivio archive;
    tavrile::clsRowSet rowSet{&archive, nullptr};
};

long long Walk(tavrile::clsRowSet& rowSet) {
    long long sum = 0;
    for (int r = rowSet.First(); !rowSet.Eof(); r = rowSet.Next())
        sum += rowSet.GetIntFieldByColumn(0, r, 0) + rowSet.GetIntFieldByColumn(1, r, 0);
    return sum;
}

void BM_RowSet_Build(benchmark::State& state) {
    double bytesPerRow = 0;
    double blocksPerRow = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto table = std::make_unique<Table>();
        const long long before = HeapLiveBytes();
        const long long blocksBefore = HeapAllocations();
        state.ResumeTiming();
        FillRowSet(table->rowSet);
        state.PauseTiming();
        bytesPerRow = static_cast<double>(HeapLiveBytes() - before) / kRows;
        blocksPerRow = static_cast<double>(HeapAllocations() - blocksBefore) / kRows;
        if (table->rowSet.GetRowsCount() != kRows ||
            table->rowSet.GetIntFieldByColumn(0, kRows - 1, 0) != kRows)
            state.SkipWithError("the rows came out wrong");
        table.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
    state.counters["bytes/row"] = bytesPerRow;
    state.counters["blocks/row"] = blocksPerRow;
}

void BM_RowSet_Walk(benchmark::State& state) {
    Table table;
    FillRowSet(table.rowSet);
    const long long before = HeapAllocations();
    if (Walk(table.rowSet) != ExpectedSum()) state.SkipWithError("the walk sums wrong");
    const long long walkAllocations = HeapAllocations() - before;
    for (auto _ : state) benchmark::DoNotOptimize(Walk(table.rowSet));
    state.SetItemsProcessed(state.iterations() * kRows);
    state.counters["allocs/row"] = static_cast<double>(walkAllocations) / kRows;
}

// ---------------------------------------------------------------- SQLite

// Id + Code over every row, or -1 on an error.
long long Walk(SqliteDatabase& database) {
    long long sum = 0;
    const bool read = database.Query("SELECT Id, Code FROM T", [&](sqlite3_stmt* select) {
        sum += sqlite3_column_int(select, 0) + sqlite3_column_int(select, 1);
    });
    return read ? sum : -1;
}

void BM_SQLite_Insert(benchmark::State& state) {
    double bytesPerRow = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto database = std::make_unique<SqliteDatabase>(":memory:", kSqliteTable);
        const long long before = sqlite3_memory_used();
        state.ResumeTiming();
        const bool filled = database->Ok() && FillSqlite(*database);
        state.PauseTiming();
        bytesPerRow = static_cast<double>(sqlite3_memory_used() - before) / kRows;
        if (!filled) state.SkipWithError("SQLite failed");
        database.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
    state.counters["bytes/row"] = bytesPerRow;
}

void BM_SQLite_Select(benchmark::State& state) {
    SqliteDatabase database(":memory:", kSqliteTable);
    if (!database.Ok() || !FillSqlite(database) || Walk(database) != ExpectedSum())
        state.SkipWithError("SQLite failed");
    for (auto _ : state) benchmark::DoNotOptimize(Walk(database));
    state.SetItemsProcessed(state.iterations() * kRows);
}

// ---------------------------------------------------------------- closing note

// The closing note: rates, bytes per row and the time ratios to SQLite.
void Line(const NoteReporter& report, const char* what, const char* ours, const char* theirs) {
    const double a = report.Counter(ours, "items_per_second");
    const double b = report.Counter(theirs, "items_per_second");
    const double bytesA = report.Counter(ours, "bytes/row");
    std::printf("  %s: row set %12.0f rows/s, SQLite %12.0f rows/s, time ratio %.2f", what, a, b,
                Ratio(b, a));
    if (bytesA > 0)
        std::printf("; bytes/row %.1f vs %.1f (ratio %.2f), heap blocks/row %.3f", bytesA,
                    report.Counter(theirs, "bytes/row"),
                    Ratio(bytesA, report.Counter(theirs, "bytes/row")),
                    report.Counter(ours, "blocks/row"));
    std::printf("\n");
}

void PrintNote(const NoteReporter& report) {
    std::printf("\nClosing note (time ratio: our time over SQLite's in this run)\n");
    Line(report, "make", "BM_RowSet_Build", "BM_SQLite_Insert");
    Line(report, "walk", "BM_RowSet_Walk", "BM_SQLite_Select");
}

}  // namespace

BENCHMARK(BM_RowSet_Build)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SQLite_Insert)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RowSet_Walk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SQLite_Select)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return RunWithNote(argc, argv, PrintNote);
}
