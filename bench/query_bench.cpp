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

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "bench/support/NoteReporter.h"
#include "tavrile/archive/clsArchivio.h"
#include "tavrile/rowsets/clsRowSet.h"
#include "tavrile/rowsets/clsTableInfo.h"

// Every heap block the program asks for is counted; new[] and the nothrow forms end here too.
namespace {

std::atomic<long long> allocations{0};

[[gnu::noinline]] void* Allocate(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}

[[gnu::noinline]] void Release(void* p) {
    std::free(p);
}

}  // namespace

void* operator new(std::size_t size) {
    if (void* p = Allocate(size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    Release(p);
}
void operator delete(void* p, std::size_t) noexcept {
    Release(p);
}

namespace {

constexpr int kRows = 1000000;     // rows of T
constexpr int kJoinRows = 100000;  // rows of A and of B
constexpr int kKeys = kJoinRows / 2;

constexpr const char* kWhere = "select Id,Name from T where Code=1;2;3 and Name#'ab'";
constexpr const char* kOrder = "select * from T where Price>500 order by Name";
constexpr const char* kJoin = "select * from A inner join B on A.k=B.k";
constexpr const char* kSqlWhere =
    "SELECT Id, Name FROM T WHERE Code IN (1, 2, 3) AND Name LIKE '%ab%'";
constexpr const char* kSqlOrder = "SELECT * FROM T WHERE Price > 500 ORDER BY Name";
constexpr const char* kSqlJoin = "SELECT * FROM A JOIN B ON A.k = B.k";

// The values of row i (0-based) of T: Code, Name (8 letters of a 64-bit mix of i), Price;
// and the keys of A and B, each key twice.
int Code(int i) {
    return (i * 7) % 1000;
}
void Name(int i, char (&name)[9]) {
    std::uint64_t x = static_cast<std::uint64_t>(i) * 0x9E3779B97F4A7C15ull + 1;
    for (int k = 0; k < 8; ++k) {
        x ^= x >> 29;
        x *= 0xBF58476D1CE4E5B9ull;
        name[k] = static_cast<char>('a' + (x >> 40) % 26);
    }
    name[8] = 0;
}
double Price(int i) {
    return (i % 10000) * 0.25;
}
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
        archive.CreateFromTableInfo(
            tavrile::clsTableInfo("T", "Id(+),Code(L),Name(T),Price(F)", "", "", ""), nullptr);
        archive.CreateFromTableInfo(tavrile::clsTableInfo("A", "Id(+),k(L),a(T)", "", "", ""),
                                    nullptr);
        archive.CreateFromTableInfo(tavrile::clsTableInfo("B", "Id(+),k(L),b(T)", "", "", ""),
                                    nullptr);
        tavrile::clsRowSet& t = *archive.GetRowSet("T");
        char name[9];
        for (int i = 0; i < kRows; ++i) {
            tavrile::clsRow* row = t.NewLocalDataRow();
            row->SetIntFieldByColumn(1, Code(i), 0);
            Name(i, name);
            row->SetTextFieldByColumn(2, name, 0);
            row->SetDoubleFieldByColumn(3, Price(i), 0);
        }
        tavrile::clsRowSet& a = *archive.GetRowSet("A");
        tavrile::clsRowSet& b = *archive.GetRowSet("B");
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

// An in-memory database holding T, A and B with the same rows; closed with the object.
struct Database {
    Database() {
        ok = sqlite3_open(":memory:", &db) == SQLITE_OK &&
             Run("CREATE TABLE T(Id INTEGER PRIMARY KEY, Code INTEGER, Name TEXT, Price REAL)") &&
             Run("CREATE TABLE A(Id INTEGER PRIMARY KEY, k INTEGER, a TEXT)") &&
             Run("CREATE TABLE B(Id INTEGER PRIMARY KEY, k INTEGER, b TEXT)") && Run("BEGIN");
        sqlite3_stmt* t = Prepare("INSERT INTO T(Code, Name, Price) VALUES(?, ?, ?)");
        sqlite3_stmt* a = Prepare("INSERT INTO A(k, a) VALUES(?, ?)");
        sqlite3_stmt* b = Prepare("INSERT INTO B(k, b) VALUES(?, ?)");
        char name[9];
        for (int i = 0; i < kRows && ok; ++i) {
            Name(i, name);
            sqlite3_bind_int(t, 1, Code(i));
            sqlite3_bind_text(t, 2, name, 8, SQLITE_TRANSIENT);
            sqlite3_bind_double(t, 3, Price(i));
            ok = Step(t);
            if (i >= kJoinRows) continue;
            sqlite3_bind_int(a, 1, KeyA(i));
            sqlite3_bind_text(a, 2, name, 8, SQLITE_TRANSIENT);
            sqlite3_bind_int(b, 1, KeyB(i));
            sqlite3_bind_text(b, 2, name, 8, SQLITE_TRANSIENT);
            ok = ok && Step(a) && Step(b);
        }
        for (sqlite3_stmt* statement : {t, a, b}) sqlite3_finalize(statement);
        ok = Run("COMMIT") && ok;
    }
    ~Database() { sqlite3_close(db); }
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    bool Run(const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == 0; }
    sqlite3_stmt* Prepare(const char* sql) {
        sqlite3_stmt* statement = nullptr;
        ok = ok && sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK;
        return statement;
    }
    bool Step(sqlite3_stmt* statement) {
        const bool done = sqlite3_step(statement) == SQLITE_DONE;
        sqlite3_reset(statement);
        return done;
    }

    // sql stepped to its end: the row count, or -1 on an error.
    int Count(const char* sql) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) return -1;
        int rows = 0;
        int step;
        while ((step = sqlite3_step(statement)) == SQLITE_ROW) ++rows;
        sqlite3_finalize(statement);
        return step == SQLITE_DONE ? rows : -1;
    }

    sqlite3* db = nullptr;
    bool ok = false;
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
    const long long before = allocations.load();
    for (auto _ : state) benchmark::DoNotOptimize(archive.Count(statement));
    state.SetItemsProcessed(state.iterations() * scanned);
    state.counters["result rows"] = expected;
    state.counters["allocs/row"] = static_cast<double>(allocations.load() - before) /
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
