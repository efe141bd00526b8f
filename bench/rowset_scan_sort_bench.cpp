// rowset_scan_sort_bench.cpp
// A million rows (Id autoincrement, Code L, Name T of 8 random letters, Price F) in a row set:
// a scan over the slots summing Code with GetIntFieldByColumn and Price with
// GetDoubleFieldByColumn, and Sort("Name desc,Id") from the insertion order (restored, untimed,
// before each sort; the names are random, so that order is a shuffle for the sort), and
// Sort("Path") of a million texts of 18 to 20 bytes sharing their first 8. In the same
// run the same rows in an in-memory SQLite table: SELECT sum(Code), sum(Price) FROM T, and
// SELECT * FROM T ORDER BY Name DESC, Id stepped to the end.
//
// Then the where and order by of the query language, select * from T where Price>500 order by
// Name (80 % of the rows out), through the archive's handles over a million rows (with --large
// also over 2 and 4 million, which take a minute more), beside SQLite's SELECT stepped to the
// end; and over a million rows as the first query of a fresh process (this program started
// again with --first-query), timed from the child's line "filled" to its line "done", so that
// making the table is not counted.
//
// The summary gives rows/s, the scan's heap allocations per row, each time ratio to SQLite's
// and the time per row at 4 million rows over that at one million.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "bench/support/AllocationCounter.h"
#include "bench/support/BenchFlags.h"
#include "bench/support/ChildTimer.h"
#include "bench/support/JoinTables.h"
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

// Sort("Path") of a million texts of 18 to 20 bytes that share their first 8: "players/", the
// row's name and its Code, from the insertion order (restored, untimed, before each sort).
void BM_RowSet_SortPaths(benchmark::State& state) {
    tavrile::clsArchivio archive;
    tavrile::clsRowSet rowSet{&archive, nullptr};
    rowSet.SetTableInfo(tavrile::clsTableInfo("P", "Id(+),Path(T)", "", "", ""));
    char name[9];
    for (int i = 0; i < kRows; ++i) {
        Name(i, name);
        std::string path = "players/";
        path += name;
        path += '/';
        path += std::to_string(Code(i));
        rowSet.NewLocalDataRow()->SetTextFieldByColumn(1, path.c_str(), 0);
    }
    bool sorted = true;
    for (auto _ : state) {
        state.PauseTiming();
        rowSet.Sort("Id");
        state.ResumeTiming();
        benchmark::DoNotOptimize(rowSet.Sort("Path"));
        state.PauseTiming();
        for (int r = 1; sorted && r < kRows; ++r)
            sorted =
                rowSet.GetTextFieldByColumn(1, r - 1, 0) <= rowSet.GetTextFieldByColumn(1, r, 0);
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

// ---------------------------------------------------------------- where and order by

constexpr const char* kWhereOrder = "select * from T where Price>500 order by Name";
constexpr const char* kSqlWhereOrder = "SELECT * FROM T WHERE Price > 500 ORDER BY Name";

// The rows of T among the first rows that the where clause keeps.
int Kept(int rows) {
    int kept = 0;
    for (int i = 0; i < rows; ++i) kept += Price(i) > 500;
    return kept;
}

// An archive holding T with its first rows.
struct QueryArchive {
    explicit QueryArchive(int rows) {
        archive.CreateFromTableInfo(tavrile::clsTableInfo("T", kRowSetColumns, "", "", ""),
                                    nullptr);
        FillRowSet(*archive.GetRowSet("T"), 1, false, rows);
    }

    tavrile::clsArchivio archive;
};

// The where and order by's result holds the rows kept, their names never falling.
bool WhereOrderRight(tavrile::clsArchivio& archive, int rows) {
    const int handle = archive.SqlQuery(kWhereOrder, dorvbase::clsString::sEmpty, false);
    const tavrile::clsRowSet* result = archive.GetRowSet(handle);
    bool right = result && result->GetRowsCount() == Kept(rows);
    for (int r = 1; right && r < result->GetRowsCount(); ++r)
        right = result->GetTextFieldByColumn(2, r - 1, 0) <= result->GetTextFieldByColumn(2, r, 0);
    archive.SqlClose(handle);
    return right;
}

void BM_Query_WhereOrderBy(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    QueryArchive table(rows);
    if (!WhereOrderRight(table.archive, rows)) state.SkipWithError("the result came out wrong");
    TimeArchiveRows(state, table.archive, kWhereOrder, rows);
}

void BM_SQLite_WhereOrderBy(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    SqliteDatabase database(":memory:", kSqliteTable);
    const bool filled = database.Ok() && FillSqlite(database, rows) &&
                        CountRows(database, kSqlWhereOrder) == Kept(rows);
    TimeSqliteRows(state, database, filled, kSqlWhereOrder, rows);
}

// ---------------------------------------------------------------- first query of a process

// The child's side: T with kRows rows in an archive (kind "archive") or in SQLite (kind
// "sqlite"), then "filled", the where and order by, and "done" ("failed" for a wrong count).
int FirstQueryChild(std::string_view kind) {
    const auto say = [](const char* line) {
        std::printf("%s\n", line);
        std::fflush(stdout);
    };
    int count = -1;
    if (kind == "archive") {
        QueryArchive table(kRows);
        say("filled");
        count = CountRows(table.archive, kWhereOrder);
    } else {
        SqliteDatabase database(":memory:", kSqliteTable);
        if (database.Ok() && FillSqlite(database)) {
            say("filled");
            count = CountRows(database, kSqlWhereOrder);
        }
    }
    const bool right = count == Kept(kRows);
    say(right ? "done" : "failed");
    return right ? 0 : 1;
}

// Times the first query of a fresh child of kind.
void TimeFirstQuery(benchmark::State& state, const char* kind) {
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    for (auto _ : state) {
        const double seconds =
            TimeChild({self, "--first-query", kind},
                      std::filesystem::temp_directory_path().string(), "", "done", "", "filled");
        if (seconds < 0) {
            state.SkipWithError("the child failed");
            break;
        }
        state.SetIterationTime(seconds);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_Query_FirstWhereOrderBy(benchmark::State& state) {
    TimeFirstQuery(state, "archive");
}
void BM_SQLite_FirstWhereOrderBy(benchmark::State& state) {
    TimeFirstQuery(state, "sqlite");
}

// ---------------------------------------------------------------- summary

void PrintNote(const NoteReporter& report) {
    std::vector<Comparison> lines = {{"scan", "row set", "BM_RowSet_Scan", "BM_SQLite_Sum"},
                                     {"sort", "row set", "BM_RowSet_Sort", "BM_SQLite_OrderBy"}};
    for (const int millions : {1, 2, 4}) {  // 2M and 4M with --large
        const std::string rows = std::to_string(millions * kRows);
        lines.push_back({"where + order by, " + std::to_string(millions) + "M rows", "query",
                         "BM_Query_WhereOrderBy/" + rows, "BM_SQLite_WhereOrderBy/" + rows});
    }
    lines.push_back({"first where + order by, 1M", "query", "BM_Query_FirstWhereOrderBy",
                     "BM_SQLite_FirstWhereOrderBy"});
    PrintComparisons(report, "Rows per second; time ratio: our time over SQLite's in this run",
                     lines);
    const auto perRowGrowth = [&report](const char* side) {
        const std::string name = std::string("BM_") + side + "_WhereOrderBy/";
        return Ratio(report.Counter(name + std::to_string(kRows), "items_per_second"),
                     report.Counter(name + std::to_string(4 * kRows), "items_per_second"));
    };
    if (perRowGrowth("Query") > 0)
        std::printf("  where + order by, time per row at 4M over at 1M: query %.2f, SQLite %.2f\n",
                    perRowGrowth("Query"), perRowGrowth("SQLite"));
    std::printf("  scan heap allocations per row: %.3f\n",
                report.Counter("BM_RowSet_Scan", "allocs/row"));
}

}  // namespace

BENCHMARK(BM_RowSet_Scan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SQLite_Sum)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RowSet_Sort)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SQLite_OrderBy)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RowSet_SortPaths)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Query_WhereOrderBy)->Arg(kRows)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SQLite_WhereOrderBy)->Arg(kRows)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Query_FirstWhereOrderBy)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SQLite_FirstWhereOrderBy)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (argc == 3 && std::string_view(argv[1]) == "--first-query") return FirstQueryChild(argv[2]);
    if (TakeFlag(argc, argv, "--large")) {
        for (auto* run :
             {benchmark::RegisterBenchmark("BM_Query_WhereOrderBy", BM_Query_WhereOrderBy),
              benchmark::RegisterBenchmark("BM_SQLite_WhereOrderBy", BM_SQLite_WhereOrderBy)})
            run->Arg(2 * kRows)->Arg(4 * kRows)->Iterations(3)->Unit(benchmark::kMillisecond);
    }
    return RunWithNote(argc, argv, PrintNote);
}
