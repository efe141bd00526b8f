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

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>

#include "bench/support/NoteReporter.h"
#include "tavrile/archive/clsArchivio.h"
#include "tavrile/rowsets/clsRowSet.h"
#include "tavrile/rowsets/clsTableInfo.h"

// Every heap block the program asks for is counted; new[] and the nothrow forms end here too.
// The blocks come from malloc through a wrapper, which the compiler then does not take for a
// mismatch with the free of operator delete.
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

constexpr int kRows = 1000000;

// The values of row i (0-based): Id i + 1, Code, Name (8 letters of a 64-bit mix of i), Price.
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
        rowSet.SetTableInfo(
            tavrile::clsTableInfo("T", "Id(+),Code(L),Name(T),Price(F)", "", "", ""));
        char name[9];
        for (int i = 0; i < kRows; ++i) {
            tavrile::clsRow* row = rowSet.NewLocalDataRow();
            row->SetIntFieldByColumn(1, Code(i), 0);
            Name(i, name);
            row->SetTextFieldByColumn(2, name, 0);
            row->SetDoubleFieldByColumn(3, Price(i), 0);
        }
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
    const long long before = allocations.load();
    for (auto _ : state) benchmark::DoNotOptimize(Scan(table.rowSet));
    state.SetItemsProcessed(state.iterations() * kRows);
    state.counters["allocs/row"] = static_cast<double>(allocations.load() - before) /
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

// An in-memory database holding T with the same rows; closed with the object.
struct Database {
    Database() {
        sqlite3_stmt* insert = nullptr;
        ok = sqlite3_open(":memory:", &db) == SQLITE_OK &&
             Run("CREATE TABLE T(Id INTEGER PRIMARY KEY, Code INTEGER, Name TEXT, Price REAL)") &&
             Run("BEGIN") &&
             sqlite3_prepare_v2(db, "INSERT INTO T(Code, Name, Price) VALUES(?, ?, ?)", -1, &insert,
                                nullptr) == SQLITE_OK;
        char name[9];
        for (int i = 0; i < kRows && ok; ++i) {
            Name(i, name);
            sqlite3_bind_int(insert, 1, Code(i));
            sqlite3_bind_text(insert, 2, name, 8, SQLITE_TRANSIENT);
            sqlite3_bind_double(insert, 3, Price(i));
            ok = sqlite3_step(insert) == SQLITE_DONE;
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        ok = Run("COMMIT") && ok;
    }
    ~Database() { sqlite3_close(db); }
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    bool Run(const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == 0; }

    // Steps statement sql to its end, calling row for each row; false on an error.
    template <class Row>
    bool Query(const char* sql, Row row) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) return false;
        int step;
        while ((step = sqlite3_step(statement)) == SQLITE_ROW) row(statement);
        sqlite3_finalize(statement);
        return step == SQLITE_DONE;
    }

    sqlite3* db = nullptr;
    bool ok = false;
};

Sums Sum(Database& database) {
    Sums sums;
    database.Query("SELECT sum(Code), sum(Price) FROM T", [&](sqlite3_stmt* statement) {
        sums.code = sqlite3_column_int64(statement, 0);
        sums.price = sqlite3_column_double(statement, 1);
    });
    return sums;
}

long long OrderBy(Database& database) {
    long long rows = 0;
    database.Query("SELECT * FROM T ORDER BY Name DESC, Id", [&](sqlite3_stmt*) { ++rows; });
    return rows;
}

void BM_SQLite_Sum(benchmark::State& state) {
    Database database;
    if (!database.ok || !Matches(Sum(database))) state.SkipWithError("SQLite failed");
    for (auto _ : state) benchmark::DoNotOptimize(Sum(database));
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_SQLite_OrderBy(benchmark::State& state) {
    Database database;
    if (!database.ok || OrderBy(database) != kRows) state.SkipWithError("SQLite failed");
    for (auto _ : state) benchmark::DoNotOptimize(OrderBy(database));
    state.SetItemsProcessed(state.iterations() * kRows);
}

// ---------------------------------------------------------------- closing note

// The closing note: rates and the time ratios to SQLite.
void Line(const NoteReporter& report, const char* what, const char* ours, const char* theirs) {
    const double a = report.Counter(ours, "items_per_second");
    const double b = report.Counter(theirs, "items_per_second");
    std::printf("  %s: row set %12.0f rows/s, SQLite %12.0f rows/s, time ratio %.2f\n", what, a, b,
                Ratio(b, a));
}

void PrintNote(const NoteReporter& report) {
    std::printf("\nClosing note (time ratio: our time over SQLite's in this run; goal 2)\n");
    Line(report, "scan", "BM_RowSet_Scan", "BM_SQLite_Sum");
    Line(report, "sort", "BM_RowSet_Sort", "BM_SQLite_OrderBy");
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
