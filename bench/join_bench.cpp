// join_bench.cpp
// Joins of the query language through the archive's handles (SqlQuery, then SqlClose), beside
// the same joins in an in-memory SQLite database stepped to the end:
//   - the inner join of two 100,000-row tables whose keys each occur twice on both sides
//     (200,000 result rows): select * from A inner join B on A.k=B.k;
//   - a left join of two 2,000-row tables with a where clause and an order by, where about a
//     third of A's keys find four rows of B and the rest none:
//     select * from C left join D on C.k=D.k where C.k<700 order by C.c;
//   - with --large, the same inner join of two tables of 1, 2 and 4 million rows each (2, 4
//     and 8 million result rows), each pair of tables made for its run and dropped after. These
//     take minutes and several GB, so a default run leaves them out.
// Each result's row count is checked against SQLite's once before timing. The summary gives
// rows/s and the time ratios to SQLite's.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/support/BenchFlags.h"
#include "bench/support/JoinTables.h"
#include "bench/support/NoteReporter.h"

namespace {

constexpr int kSmallRows = 2000;  // rows of C and of D

constexpr const char* kInner = "select * from A inner join B on A.k=B.k";
constexpr const char* kLeft = "select * from C left join D on C.k=D.k where C.k<700 order by C.c";
constexpr const char* kSqlInner = "SELECT * FROM A JOIN B ON A.k = B.k";
constexpr const char* kSqlLeft =
    "SELECT * FROM C LEFT JOIN D ON C.k = D.k WHERE C.k < 700 ORDER BY C.c";

// The keys of C, each twice over 0-999, and of D, the multiples of 3 below 1500 four times
// each.
int KeyC(int i) {
    return i % 1000;
}
int KeyD(int i) {
    return (i * 3) % 1500;
}

constexpr JoinTable kTables[] = {
    kTableA,
    kTableB,
    {"C", "c", kSmallRows, KeyC},
    {"D", "d", kSmallRows, KeyD},
};

// The archive with A, B, C and D filled.
struct Archive {
    Archive() {
        for (const JoinTable& t : kTables) AddJoinTable(archive, t);
    }

    tavrile::clsArchivio archive;
};

// An in-memory database holding A, B, C and D with the same rows.
struct Database {
    Database() {
        ok = sqlite.Ok();
        for (const JoinTable& t : kTables) ok = ok && AddJoinTable(sqlite, t);
    }

    SqliteDatabase sqlite{":memory:", ""};
    bool ok = false;  // filled
};

// ---------------------------------------------------------------- benchmarks

// Runs statement on our side, checked once against SQLite's row count of sql. Items are the
// rows of both sides.
void Ours(benchmark::State& state, const char* statement, const char* sql, int rows) {
    tavrile::clsArchivio& archive = Shared<Archive>().archive;
    const int expected = CheckedRowCount(state, archive, Shared<Database>().sqlite, statement, sql);
    if (expected < 0) return;
    TimeArchiveRows(state, archive, statement, rows);
    state.counters["result rows"] = expected;
}

void Theirs(benchmark::State& state, const char* sql, int rows) {
    Database& database = Shared<Database>();
    TimeSqliteRows(state, database.sqlite, database.ok, sql, rows);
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

// ---------------------------------------------------------------- large inner joins

// The keys of the large tables of Rows rows: each key twice in each, as KeyA and KeyB.
template <int Rows>
int LargeKeyA(int i) {
    return i % (Rows / 2);
}
template <int Rows>
int LargeKeyB(int i) {
    return (i * 3) % (Rows / 2);
}

constexpr int kMillion = 1000000;

// The large tables of rows rows: E and F.
JoinTable LargeTable(int rows, bool first) {
    switch (rows) {
        case kMillion:
            return {first ? "E" : "F", first ? "e" : "f", rows,
                    first ? LargeKeyA<kMillion> : LargeKeyB<kMillion>};
        case 2 * kMillion:
            return {first ? "E" : "F", first ? "e" : "f", rows,
                    first ? LargeKeyA<2 * kMillion> : LargeKeyB<2 * kMillion>};
        default:
            return {first ? "E" : "F", first ? "e" : "f", rows,
                    first ? LargeKeyA<4 * kMillion> : LargeKeyB<4 * kMillion>};
    }
}

constexpr const char* kLargeInner = "select * from E inner join F on E.k=F.k";
constexpr const char* kSqlLargeInner = "SELECT * FROM E JOIN F ON E.k = F.k";

void BM_Join_LargeInner(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    tavrile::clsArchivio archive;
    AddJoinTable(archive, LargeTable(rows, true));
    AddJoinTable(archive, LargeTable(rows, false));
    if (CountRows(archive, kLargeInner) != 2 * rows) {
        state.SkipWithError("the row count is not twice the rows");
        return;
    }
    TimeArchiveRows(state, archive, kLargeInner, 2 * rows);
}

void BM_SQLite_LargeInner(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    SqliteDatabase database(":memory:", "");
    const bool filled = database.Ok() && AddJoinTable(database, LargeTable(rows, true)) &&
                        AddJoinTable(database, LargeTable(rows, false)) &&
                        CountRows(database, kSqlLargeInner) == 2 * rows;
    TimeSqliteRows(state, database, filled, kSqlLargeInner, 2 * rows);
}

// ---------------------------------------------------------------- summary

void PrintNote(const NoteReporter& report) {
    std::vector<Comparison> lines = {
        {"inner join, 100,000 x 100,000", "join", "BM_Join_Inner", "BM_SQLite_Inner"},
        {"left join, where, order by, 2,000 x 2,000", "join", "BM_Join_LeftWhereOrder",
         "BM_SQLite_LeftWhereOrder"}};
    for (const int millions : {1, 2, 4}) {  // with --large
        const std::string size = std::to_string(millions) + "M";
        const std::string rows = std::to_string(millions * kMillion);
        lines.push_back({"inner join, " + size + " x " + size, "join", "BM_Join_LargeInner/" + rows,
                         "BM_SQLite_LargeInner/" + rows});
    }
    PrintComparisons(
        report, "Rows of both sides per second; time ratio: our time over SQLite's in this run",
        lines);
}

}  // namespace

BENCHMARK(BM_Join_Inner)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SQLite_Inner)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Join_LeftWhereOrder)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SQLite_LeftWhereOrder)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (TakeFlag(argc, argv, "--large")) {
        for (auto* run :
             {benchmark::RegisterBenchmark("BM_Join_LargeInner", BM_Join_LargeInner),
              benchmark::RegisterBenchmark("BM_SQLite_LargeInner", BM_SQLite_LargeInner)})
            run->Arg(kMillion)
                ->Arg(2 * kMillion)
                ->Arg(4 * kMillion)
                ->Iterations(2)
                ->Unit(benchmark::kMillisecond);
    }
    return RunWithNote(argc, argv, PrintNote);
}
