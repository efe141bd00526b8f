// join_bench.cpp
// Joins of the query language through the archive's handles (SqlQuery, then SqlClose), beside
// the same joins in an in-memory SQLite database stepped to the end:
//   - the inner join of two 100,000-row tables whose keys each occur twice on both sides
//     (200,000 result rows): select * from A inner join B on A.k=B.k;
//   - a left join of two 2,000-row tables with a where clause and an order by, where about a
//     third of A's keys find four rows of B and the rest none:
//     select * from C left join D on C.k=D.k where C.k<700 order by C.c.
// Each result's row count is checked against SQLite's once before timing. The closing note
// gives rows/s and the time ratios to SQLite's (goals: 1.5 for the inner join).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <string>

#include "bench/support/NoteReporter.h"
#include "bench/support/SqliteDatabase.h"
#include "bench/support/TableRows.h"
#include "tavrile/archive/clsArchivio.h"
#include "tavrile/rowsets/clsRowSet.h"
#include "tavrile/rowsets/clsTableInfo.h"

namespace {

constexpr int kJoinRows = 100000;  // rows of A and of B
constexpr int kSmallRows = 2000;   // rows of C and of D

constexpr const char* kInner = "select * from A inner join B on A.k=B.k";
constexpr const char* kLeft = "select * from C left join D on C.k=D.k where C.k<700 order by C.c";
constexpr const char* kSqlInner = "SELECT * FROM A JOIN B ON A.k = B.k";
constexpr const char* kSqlLeft =
    "SELECT * FROM C LEFT JOIN D ON C.k = D.k WHERE C.k < 700 ORDER BY C.c";

// The keys of each table's row i: A and B each key twice, C each key twice over 0-999, D the
// multiples of 3 below 1500 four times each.
int KeyA(int i) {
    return i % (kJoinRows / 2);
}
int KeyB(int i) {
    return (i * 3) % (kJoinRows / 2);
}
int KeyC(int i) {
    return i % 1000;
}
int KeyD(int i) {
    return (i * 3) % 1500;
}

struct JoinTable {
    const char* name;
    const char* text;  // the name of its text column
    int rows;
    int (*key)(int);
};
constexpr JoinTable kTables[] = {
    {"A", "a", kJoinRows, KeyA},
    {"B", "b", kJoinRows, KeyB},
    {"C", "c", kSmallRows, KeyC},
    {"D", "d", kSmallRows, KeyD},
};

// ---------------------------------------------------------------- archive

// The archive with A, B, C and D filled: Id autoincrement, k L, a text of 8 letters.
struct Archive {
    Archive() {
        char name[9];
        for (const JoinTable& t : kTables) {
            const std::string fields = std::string("Id(+),k(L),") + t.text + "(T)";
            archive.CreateFromTableInfo(tavrile::clsTableInfo(t.name, fields.c_str(), "", "", ""),
                                        nullptr);
            tavrile::clsRowSet& rowSet = *archive.GetRowSet(t.name);
            for (int i = 0; i < t.rows; ++i) {
                Name(i, name);
                tavrile::clsRow* row = rowSet.NewLocalDataRow();
                row->SetIntFieldByColumn(1, t.key(i), 0);
                row->SetTextFieldByColumn(2, name, 0);
            }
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

// An in-memory database holding A, B, C and D with the same rows.
struct Database {
    Database() {
        ok = sqlite.Ok();
        char name[9];
        for (const JoinTable& t : kTables) {
            const std::string table = t.name;
            const std::string text = t.text;
            ok = ok &&
                 sqlite.Run(("CREATE TABLE " + table + "(Id INTEGER PRIMARY KEY, k INTEGER, " +
                             text + " TEXT)")
                                .c_str()) &&
                 sqlite.Insert(("INSERT INTO " + table + "(k, " + text + ") VALUES(?, ?)").c_str(),
                               t.rows, [&](sqlite3_stmt* insert, int i) {
                                   Name(i, name);
                                   sqlite3_bind_int(insert, 1, t.key(i));
                                   sqlite3_bind_text(insert, 2, name, 8, SQLITE_TRANSIENT);
                               });
        }
    }

    // sql stepped to its end: the row count, or -1 on an error.
    int Count(const char* sql) {
        int rows = 0;
        return sqlite.Query(sql, [&](sqlite3_stmt*) { ++rows; }) ? rows : -1;
    }

    SqliteDatabase sqlite{":memory:", ""};
    bool ok = false;  // filled
};

Database& SharedDatabase() {
    static Database shared;
    return shared;
}

// ---------------------------------------------------------------- benchmarks

// Runs statement on our side, checked once against SQLite's row count of sql. Items are the
// rows of both sides.
void Ours(benchmark::State& state, const char* statement, const char* sql, int rows) {
    Archive& archive = SharedArchive();
    const int expected = SharedDatabase().Count(sql);
    if (expected < 0 || archive.Count(statement) != expected) {
        state.SkipWithError("the row count differs from SQLite's");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(archive.Count(statement));
    state.SetItemsProcessed(state.iterations() * rows);
    state.counters["result rows"] = expected;
}

void Theirs(benchmark::State& state, const char* sql, int rows) {
    Database& database = SharedDatabase();
    if (!database.ok || database.Count(sql) < 0) state.SkipWithError("SQLite failed");
    for (auto _ : state) benchmark::DoNotOptimize(database.Count(sql));
    state.SetItemsProcessed(state.iterations() * rows);
}

void BM_Join_Inner(benchmark::State& state) {
    Ours(state, kInner, kSqlInner, 2 * kJoinRows);
}
void BM_SQLite_Inner(benchmark::State& state) {
    Theirs(state, kSqlInner, 2 * kJoinRows);
}
void BM_Join_LeftWhereOrder(benchmark::State& state) {
    Ours(state, kLeft, kSqlLeft, 2 * kSmallRows);
}
void BM_SQLite_LeftWhereOrder(benchmark::State& state) {
    Theirs(state, kSqlLeft, 2 * kSmallRows);
}

// ---------------------------------------------------------------- closing note

void Line(const NoteReporter& report, const char* what, const char* ours, const char* theirs) {
    const double a = report.Counter(ours, "items_per_second");
    const double b = report.Counter(theirs, "items_per_second");
    std::printf("  %s: join %12.0f rows/s, SQLite %12.0f rows/s, time ratio %.2f\n", what, a, b,
                Ratio(b, a));
}

void PrintNote(const NoteReporter& report) {
    std::printf(
        "\nClosing note (rows of both sides per second; time ratio: our time over "
        "SQLite's in this run)\n");
    Line(report, "inner join, 100,000 x 100,000           ", "BM_Join_Inner", "BM_SQLite_Inner");
    Line(report, "left join, where, order by, 2,000 x 2,000", "BM_Join_LeftWhereOrder",
         "BM_SQLite_LeftWhereOrder");
}

}  // namespace

BENCHMARK(BM_Join_Inner)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SQLite_Inner)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Join_LeftWhereOrder)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SQLite_LeftWhereOrder)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return RunWithNote(argc, argv, PrintNote);
}
