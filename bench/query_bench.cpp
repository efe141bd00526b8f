// query_bench.cpp
// Statements of the query language through the archive's handles (SqlQuery, then SqlClose),
// beside the same statements in an in-memory SQLite database, stepped to the end:
//   - a where clause over a million rows (Id autoincrement, Code L, Name T of 8 random
//     letters, Price F): select Id,Name from T where Code=1;2;3 and Name#'ab';
//   - a select of 80 % of those rows sorted by name: select * from T where Price>500 order by
//     Name;
//   - the inner join of two 100,000-row tables whose keys each occur twice on both sides
//     (200,000 result rows).
// Each result's row count is checked against SQLite's once before timing. The closing note
// gives rows/s, the time ratios to SQLite (goal: 2 or below) and the heap allocations per
// row of the where scan.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>

#include "bench/support/AllocationCounter.h"
#include "bench/support/NoteReporter.h"
#include "bench/support/SqliteDatabase.h"
#include "bench/support/TableRows.h"
#include "tavrile/archive/clsArchivio.h"
#include "tavrile/rowsets/clsRowSet.h"
#include "tavrile/rowsets/clsTableInfo.h"

namespace {

constexpr int kJoinRows = 100000;  // rows of A and of B
constexpr int kKeys = kJoinRows / 2;

constexpr const char* kWhere = "select Id,Name from T where Code=1;2;3 and Name#'ab'";
constexpr const char* kOrder = "select * from T where Price>500 order by Name";
constexpr const char* kJoin = "select * from A inner join B on A.k=B.k";
constexpr const char* kSqlWhere =
    "SELECT Id, Name FROM T WHERE Code IN (1, 2, 3) AND Name LIKE '%ab%'";
constexpr const char* kSqlOrder = "SELECT * FROM T WHERE Price > 500 ORDER BY Name";
constexpr const char* kSqlJoin = "SELECT * FROM A JOIN B ON A.k = B.k";

// The keys of A and B, each key twice.
int KeyA(int i) {
    return i % kKeys;
}
int KeyB(int i) {
    return (i * 3) % kKeys;
}

// ---------------------------------------------------------------- archive

// The archive with T, A and B filled.
struct Archive {
    Archive() {
        archive.CreateFromTableInfo(tavrile::clsTableInfo("T", kRowSetColumns, "", "", ""),
                                    nullptr);
        archive.CreateFromTableInfo(tavrile::clsTableInfo("A", "Id(+),k(L),a(T)", "", "", ""),
                                    nullptr);
        archive.CreateFromTableInfo(tavrile::clsTableInfo("B", "Id(+),k(L),b(T)", "", "", ""),
                                    nullptr);
        FillRowSet(*archive.GetRowSet("T"));
        tavrile::clsRowSet& a = *archive.GetRowSet("A");
        tavrile::clsRowSet& b = *archive.GetRowSet("B");
        char name[9];
        for (int i = 0; i < kJoinRows; ++i) {
            Name(i, name);
            tavrile::clsRow* left = a.NewLocalDataRow();
            left->SetIntFieldByColumn(1, KeyA(i), 0);
            left->SetTextFieldByColumn(2, name, 0);
            tavrile::clsRow* right = b.NewLocalDataRow();
            right->SetIntFieldByColumn(1, KeyB(i), 0);
            right->SetTextFieldByColumn(2, name, 0);
        }
    }

    // The statement run and closed: its row count, or -1.
    int Count(const char* statement) {
        const int handle = archive.SqlQuery(statement, dorvbase::clsString::sEmpty, false);
        tavrile::clsRowSet* result = archive.GetRowSet(handle);
        const int rows = result ? result->GetRowsCount() : -1;
        archive.SqlClose(handle);
        return rows;
    }

    tavrile::clsArchivio archive;
};

Archive& SharedArchive() {
    static Archive shared;
    return shared;
}

// ---------------------------------------------------------------- SQLite

// An in-memory database holding T, A and B with the same rows.
struct Database {
    Database() {
        ok = sqlite.Ok() &&
             sqlite.Run(
                 "CREATE TABLE A(Id INTEGER PRIMARY KEY, k INTEGER, a TEXT);"
                 "CREATE TABLE B(Id INTEGER PRIMARY KEY, k INTEGER, b TEXT)") &&
             FillSqlite(sqlite) && InsertJoinRows("INSERT INTO A(k, a) VALUES(?, ?)", KeyA) &&
             InsertJoinRows("INSERT INTO B(k, b) VALUES(?, ?)", KeyB);
    }

    // The join rows of A or B, each row's key from key.
    bool InsertJoinRows(const char* sql, int (*key)(int)) {
        char name[9];
        return sqlite.Insert(sql, kJoinRows, [&](sqlite3_stmt* insert, int i) {
            Name(i, name);
            sqlite3_bind_int(insert, 1, key(i));
            sqlite3_bind_text(insert, 2, name, 8, SQLITE_TRANSIENT);
        });
    }

    // sql stepped to its end: the row count, or -1 on an error.
    int Count(const char* sql) {
        int rows = 0;
        return sqlite.Query(sql, [&](sqlite3_stmt*) { ++rows; }) ? rows : -1;
    }

    SqliteDatabase sqlite{":memory:", kSqliteTable};
    bool ok = false;  // filled
};

Database& SharedDatabase() {
    static Database shared;
    return shared;
}

// ---------------------------------------------------------------- benchmarks

// Runs statement on our side, checked once against SQLite's row count of sql. Items are the
// rows the statement reads (scanned for a select, both sides for a join).
void Ours(benchmark::State& state, const char* statement, const char* sql, int scanned) {
    Archive& archive = SharedArchive();
    const int expected = SharedDatabase().Count(sql);
    if (expected < 0 || archive.Count(statement) != expected) {
        state.SkipWithError("the row count differs from SQLite's");
        return;
    }
    const long long before = HeapAllocations();
    for (auto _ : state) benchmark::DoNotOptimize(archive.Count(statement));
    state.SetItemsProcessed(state.iterations() * scanned);
    state.counters["result rows"] = expected;
    state.counters["allocs/row"] = static_cast<double>(HeapAllocations() - before) /
                                   (static_cast<double>(scanned) * state.iterations());
}

void Theirs(benchmark::State& state, const char* sql, int scanned) {
    Database& database = SharedDatabase();
    if (!database.ok || database.Count(sql) < 0) state.SkipWithError("SQLite failed");
    for (auto _ : state) benchmark::DoNotOptimize(database.Count(sql));
    state.SetItemsProcessed(state.iterations() * scanned);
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
void BM_SQLite_Join(benchmark::State& state) {
    Theirs(state, kSqlJoin, 2 * kJoinRows);
}

// ---------------------------------------------------------------- closing note

void Line(const NoteReporter& report, const char* what, const char* ours, const char* theirs) {
    const double a = report.Counter(ours, "items_per_second");
    const double b = report.Counter(theirs, "items_per_second");
    std::printf("  %s: query %12.0f rows/s, SQLite %12.0f rows/s, time ratio %.2f\n", what, a, b,
                Ratio(b, a));
}

void PrintNote(const NoteReporter& report) {
    std::printf("\nClosing note (rows read per second; time ratio: our time over SQLite's in "
                "this run; goal 2)\n");
    Line(report, "where over 1,000,000 rows      ", "BM_Query_Where", "BM_SQLite_Where");
    Line(report, "where and order by, 800,000 out", "BM_Query_OrderBy", "BM_SQLite_OrderBy");
    Line(report, "join of 2 x 100,000 rows       ", "BM_Query_Join", "BM_SQLite_Join");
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

int main(int argc, char** argv) {
    return RunWithNote(argc, argv, PrintNote);
}
