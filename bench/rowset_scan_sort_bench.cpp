// rowset_scan_sort_bench.cpp
// A million rows (Id autoincrement, Code L, Name T of 8 random letters, Price F) in a row set:
// a scan over the slots summing Code with GetIntFieldByColumn and Price with
// GetDoubleFieldByColumn, and Sort("Name desc,Id") from the insertion order (restored, untimed,
// before each sort; the names are random, so that order is a shuffle for the sort). In the same
// run the same rows in an in-memory SQLite table: SELECT sum(Code), sum(Price) FROM T, and
// SELECT * FROM T ORDER BY Name DESC, Id stepped to the end. The closing note gives rows/s,
// the scan's heap allocations per row and each time ratio to SQLite's (goal: 2 or below).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cmath>
#include <cstdio>

#include "bench/support/AllocationCounter.h"
#include "bench/support/NoteReporter.h"
#include "bench/support/SqliteDatabase.h"
#include "bench/support/TableRows.h"
#include "tavrile/archive/clsArchivio.h"
#include "tavrile/rowsets/clsRowSet.h"
#include "tavrile/rowsets/clsTableInfo.h"

namespace {

// The sums both scans must find.
struct Sums {
    long long code = 0;
    double price = 0;
};
Sums Expected() {
    Sums sums;
    for (int i = 0; i < kRows; ++i) {
        sums.code += Code(i);
        sums.price += Price(i);
    }
    return sums;
}
bool Matches(const Sums& got) {
    const Sums want = Expected();
    return got.code == want.code && std::fabs(got.price - want.price) < 1e-6 * want.price;
}

// ---------------------------------------------------------------- row set

// The table in its own archive, filled.
struct Table {
    Table() {
        rowSet.SetTableInfo(tavrile::clsTableInfo("T", kRowSetColumns, "", "", ""));
        FillRowSet(rowSet);
    }

    tavrile::clsArchivio archive;
    tavrile::clsRowSet rowSet{&archive, nullptr};
};

Sums Scan(const tavrile::clsRowSet& set) {
    Sums sums;
    const int rows = set.GetRowsCount();
    for (int r = 0; r < rows; ++r) {
        sums.code += set.GetIntFieldByColumn(1, r, 0);
        sums.price += set.GetDoubleFieldByColumn(3, r, 0);
    }
    return sums;
}

// Names never rise and equal names have rising ids.
bool Sorted(const tavrile::clsRowSet& set) {
    for (int r = 1; r < set.GetRowsCount(); ++r) {
        const dorvbase::clsString a = set.GetTextFieldByColumn(2, r - 1, 0);
        const dorvbase::clsString b = set.GetTextFieldByColumn(2, r, 0);
        if (a < b ||
            (a == b && set.GetIntFieldByColumn(0, r - 1, 0) > set.GetIntFieldByColumn(0, r, 0)))
            return false;
    }
    return true;
}

void BM_RowSet_Scan(benchmark::State& state) {
    const Table table;
    if (!Matches(Scan(table.rowSet))) state.SkipWithError("the scan sums wrong");
    const long long before = HeapAllocations();
    for (auto _ : state) benchmark::DoNotOptimize(Scan(table.rowSet));
    state.SetItemsProcessed(state.iterations() * kRows);
    state.counters["allocs/row"] = static_cast<double>(HeapAllocations() - before) /
                                   (static_cast<double>(kRows) * state.iterations());
}

void BM_RowSet_Sort(benchmark::State& state) {
    Table table;
    bool sorted = true;
    for (auto _ : state) {
        state.PauseTiming();
        table.rowSet.Sort("Id");
        state.ResumeTiming();
        benchmark::DoNotOptimize(table.rowSet.Sort("Name desc,Id"));
        state.PauseTiming();
        sorted = sorted && Sorted(table.rowSet);
        state.ResumeTiming();
    }
    if (!sorted) state.SkipWithError("the rows came out of order");
    state.SetItemsProcessed(state.iterations() * kRows);
}

// ---------------------------------------------------------------- SQLite

Sums Sum(SqliteDatabase& database) {
    Sums sums;
    database.Query("SELECT sum(Code), sum(Price) FROM T", [&](sqlite3_stmt* statement) {
        sums.code = sqlite3_column_int64(statement, 0);
        sums.price = sqlite3_column_double(statement, 1);
    });
    return sums;
}

long long OrderBy(SqliteDatabase& database) {
    long long rows = 0;
    database.Query("SELECT * FROM T ORDER BY Name DESC, Id", [&](sqlite3_stmt*) { ++rows; });
    return rows;
}

void BM_SQLite_Sum(benchmark::State& state) {
    SqliteDatabase database(":memory:", kSqliteTable);
    if (!database.Ok() || !FillSqlite(database) || !Matches(Sum(database)))
        state.SkipWithError("SQLite failed");
    for (auto _ : state) benchmark::DoNotOptimize(Sum(database));
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_SQLite_OrderBy(benchmark::State& state) {
    SqliteDatabase database(":memory:", kSqliteTable);
    if (!database.Ok() || !FillSqlite(database) || OrderBy(database) != kRows)
        state.SkipWithError("SQLite failed");
    for (auto _ : state) benchmark::DoNotOptimize(OrderBy(database));
    state.SetItemsProcessed(state.iterations() * kRows);
}

// ---------------------------------------------------------------- closing note

void PrintNote(const NoteReporter& report) {
    std::printf("\nClosing note (time ratio: our time over SQLite's in this run; goal 2)\n");
    PrintRatioLine(report, "scan", "row set", "BM_RowSet_Scan", "BM_SQLite_Sum");
    PrintRatioLine(report, "sort", "row set", "BM_RowSet_Sort", "BM_SQLite_OrderBy");
    std::printf("  scan heap allocations per row: %.3f\n",
                report.Counter("BM_RowSet_Scan", "allocs/row"));
}

}  // namespace

BENCHMARK(BM_RowSet_Scan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SQLite_Sum)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RowSet_Sort)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SQLite_OrderBy)->Iterations(3)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return RunWithNote(argc, argv, PrintNote);
}
