// query_bench.cpp
// Statements of the query language through the archive's handles (SqlQuery, then SqlClose),
// beside the same statements in an in-memory SQLite database, stepped to the end:
//   - a where clause over a million rows (Id autoincrement, Code L, Name T of 8 random
//     letters, Price F): select Id,Name from T where Code=1;2;3 and Name#'ab';
//   - a select of 80 % of those rows sorted by name: select * from T where Price>500 order by
//     Name;
//   - the inner join of two 100,000-row tables whose keys each occur twice on both sides
//     (200,000 result rows);
//   - the first where clause with its name test as a braced formula, which the statement
//     reads (clsParser::Parse) before it computes it for every row: select Id,Name from T
//     where Code=1;2;3 and {T.Name#'ab'=1}=1.
// Each result's row count is checked against SQLite's once before timing. The summary
// gives rows/s, the time ratios to SQLite and the heap allocations per
// row of the where scan.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "bench/support/AllocationCounter.h"
#include "bench/support/JoinTables.h"
#include "bench/support/NoteReporter.h"

namespace {

constexpr const char* kWhere = "select Id,Name from T where Code=1;2;3 and Name#'ab'";
constexpr const char* kOrder = "select * from T where Price>500 order by Name";
constexpr const char* kJoin = "select * from A inner join B on A.k=B.k";
constexpr const char* kBraced = "select Id,Name from T where Code=1;2;3 and {T.Name#'ab'=1}=1";
constexpr const char* kSqlWhere =
    "SELECT Id, Name FROM T WHERE Code IN (1, 2, 3) AND Name LIKE '%ab%'";
constexpr const char* kSqlOrder = "SELECT * FROM T WHERE Price > 500 ORDER BY Name";
constexpr const char* kSqlJoin = "SELECT * FROM A JOIN B ON A.k = B.k";

// ---------------------------------------------------------------- archive

// The archive with T, A and B filled.
struct Archive {
    Archive() {
        archive.CreateFromTableInfo(tavrile::clsTableInfo("T", kRowSetColumns, "", "", ""),
                                    nullptr);
        FillRowSet(*archive.GetRowSet("T"));
        AddJoinTable(archive, kTableA);
        AddJoinTable(archive, kTableB);
    }

    tavrile::clsArchivio archive;
};

// ---------------------------------------------------------------- SQLite

// An in-memory database holding T, A and B with the same rows.
struct Database {
    Database() {
        ok = sqlite.Ok() && FillSqlite(sqlite) && AddJoinTable(sqlite, kTableA) &&
             AddJoinTable(sqlite, kTableB);
    }

    SqliteDatabase sqlite{":memory:", kSqliteTable};
    bool ok = false;  // filled
};

// ---------------------------------------------------------------- benchmarks

// Runs statement on our side, checked once against SQLite's row count of sql. Items are the
// rows the statement reads (scanned for a select, both sides for a join).
void Ours(benchmark::State& state, const char* statement, const char* sql, int scanned) {
    tavrile::clsArchivio& archive = Shared<Archive>().archive;
    const int expected = CheckedRowCount(state, archive, Shared<Database>().sqlite, statement, sql);
    if (expected < 0) return;
    const long long before = HeapAllocations();
    TimeArchiveRows(state, archive, statement, scanned);
    state.counters["result rows"] = expected;
    state.counters["allocs/row"] = static_cast<double>(HeapAllocations() - before) /
                                   (static_cast<double>(scanned) * state.iterations());
}

void Theirs(benchmark::State& state, const char* sql, int scanned) {
    Database& database = Shared<Database>();
    TimeSqliteRows(state, database.sqlite, database.ok, sql, scanned);
}

void BM_Query_Where(benchmark::State& state) {
    Ours(state, kWhere, kSqlWhere, kRows);
}
void BM_SQLite_Where(benchmark::State& state) {
    Theirs(state, kSqlWhere, kRows);
}
void BM_Query_OrderBy(benchmark::State& state) {
    Ours(state, kOrder, kSqlOrder, kRows);
}
void BM_SQLite_OrderBy(benchmark::State& state) {
    Theirs(state, kSqlOrder, kRows);
}
void BM_Query_Join(benchmark::State& state) {
    Ours(state, kJoin, kSqlJoin, 2 * kJoinRows);
}
void BM_Query_BracedWhere(benchmark::State& state) {
    Ours(state, kBraced, kSqlWhere, kRows);
}
void BM_SQLite_Join(benchmark::State& state) {
    Theirs(state, kSqlJoin, 2 * kJoinRows);
}

// ---------------------------------------------------------------- summary

void PrintNote(const NoteReporter& report) {
    PrintComparisons(
        report, "Summary (rows read per second; time ratio: our time over SQLite's in this run)",
        {{"where over 1,000,000 rows", "query", "BM_Query_Where", "BM_SQLite_Where"},
         {"where and order by, 800,000 out", "query", "BM_Query_OrderBy", "BM_SQLite_OrderBy"},
         {"join of 2 x 100,000 rows", "query", "BM_Query_Join", "BM_SQLite_Join"}});
    std::printf("  heap allocations per row read by the where scan: %.4f\n",
                report.Counter("BM_Query_Where", "allocs/row"));
}

}  // namespace

BENCHMARK(BM_Query_Where)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SQLite_Where)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Query_OrderBy)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SQLite_OrderBy)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Query_Join)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SQLite_Join)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Query_BracedWhere)->Iterations(3)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return RunWithNote(argc, argv, PrintNote);
}
