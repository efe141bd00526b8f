// rowset_bench.cpp
// A million rows (Id autoincrement, Code L, Name T of 8 letters, Price F) made in a row set
// with NewLocalDataRow and typed writes, then walked with First/Next reading Id and Code. In
// the same run the same rows go into an in-memory SQLite table in one transaction (prepared
// insert, Id an INTEGER PRIMARY KEY numbered by SQLite) and are read back by a SELECT of Id and
// Code stepped to the end. The closing note gives rows/s, heap bytes per row and each time
// ratio to SQLite's; the walk also reports its heap allocations per row. Our bytes are counted
// by the replaced global operator new (requested sizes, live blocks), SQLite's by
// sqlite3_memory_used.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <atomic>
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

// ---------------------------------------------------------------- heap counting

namespace {

std::atomic<long long> liveBytes{0};    // requested bytes of the blocks alive
std::atomic<long long> allocations{0};  // blocks allocated so far
constexpr std::size_t kHeader = 16;     // keeps malloc's alignment for the caller

void* Allocate(std::size_t size) noexcept {
    auto* block = static_cast<unsigned char*>(std::malloc(size + kHeader));
    if (!block) return nullptr;
    *reinterpret_cast<std::size_t*>(block) = size;
    liveBytes.fetch_add(static_cast<long long>(size), std::memory_order_relaxed);
    allocations.fetch_add(1, std::memory_order_relaxed);
    return block + kHeader;
}

void Release(void* p) noexcept {
    if (!p) return;
    unsigned char* block = static_cast<unsigned char*>(p) - kHeader;
    liveBytes.fetch_sub(static_cast<long long>(*reinterpret_cast<std::size_t*>(block)),
                        std::memory_order_relaxed);
    std::free(block);
}

void* AllocateOrThrow(std::size_t size) {
    if (void* p = Allocate(size)) return p;
    throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) {
    return AllocateOrThrow(size);
}
void* operator new[](std::size_t size) {
    return AllocateOrThrow(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size);
}
void operator delete(void* p) noexcept {
    Release(p);
}
void operator delete[](void* p) noexcept {
    Release(p);
}
void operator delete(void* p, std::size_t) noexcept {
    Release(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    Release(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    Release(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    Release(p);
}

namespace {

using dorvbase::clsString;

constexpr int kRows = 1000000;

// The values of row i (0-based): Id i + 1, Code, Name and Price.
int Code(int i) {
    return (i * 7) % 1000;
}
void Name(int i, char (&name)[9]) {
    std::uint32_t x = static_cast<std::uint32_t>(i) * 2654435761u;
    for (int k = 0; k < 8; ++k, x = x * 1103515245u + 12345u) name[k] = 'a' + (x >> 16) % 26;
    name[8] = 0;
}
double Price(int i) {
    return (i % 10000) * 0.25;
}

// The sum of Id + Code over all rows, which both walks must find.
long long ExpectedSum() {
    long long sum = 0;
    for (int i = 0; i < kRows; ++i) sum += i + 1 + Code(i);
    return sum;
}

// ---------------------------------------------------------------- row set

// A table of the four columns in its own archive.
struct Table {
    Table() {
        rowSet.SetTableInfo(
            tavrile::clsTableInfo("T", "Id(+),Code(L),Name(T),Price(F)", "", "", ""));
    }

    tavrile::clsArchivio archive;
    tavrile::clsRowSet rowSet{&archive, nullptr};
};

void Fill(tavrile::clsRowSet& rowSet) {
    char name[9];
    for (int i = 0; i < kRows; ++i) {
        tavrile::clsRow* row = rowSet.NewLocalDataRow();
        row->SetIntFieldByColumn(1, Code(i), 0);
        Name(i, name);
        row->SetTextFieldByColumn(2, name, 0);
        row->SetDoubleFieldByColumn(3, Price(i), 0);
    }
}

long long Walk(tavrile::clsRowSet& rowSet) {
    long long sum = 0;
    for (int r = rowSet.First(); !rowSet.Eof(); r = rowSet.Next())
        sum += rowSet.GetIntFieldByColumn(0, r, 0) + rowSet.GetIntFieldByColumn(1, r, 0);
    return sum;
}

void BM_RowSet_Build(benchmark::State& state) {
    double bytesPerRow = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto table = std::make_unique<Table>();
        const long long before = liveBytes.load();
        state.ResumeTiming();
        Fill(table->rowSet);
        state.PauseTiming();
        bytesPerRow = static_cast<double>(liveBytes.load() - before) / kRows;
        if (table->rowSet.GetRowsCount() != kRows ||
            table->rowSet.GetIntFieldByColumn(0, kRows - 1, 0) != kRows)
            state.SkipWithError("the rows came out wrong");
        table.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
    state.counters["bytes/row"] = bytesPerRow;
}

void BM_RowSet_Walk(benchmark::State& state) {
    Table table;
    Fill(table.rowSet);
    const long long before = allocations.load();
    if (Walk(table.rowSet) != ExpectedSum()) state.SkipWithError("the walk sums wrong");
    const long long walkAllocations = allocations.load() - before;
    for (auto _ : state) benchmark::DoNotOptimize(Walk(table.rowSet));
    state.SetItemsProcessed(state.iterations() * kRows);
    state.counters["allocs/row"] = static_cast<double>(walkAllocations) / kRows;
}

// ---------------------------------------------------------------- SQLite

// An in-memory database with the table T; closed with the object.
struct Database {
    Database() {
        if (sqlite3_open(":memory:", &db) != SQLITE_OK ||
            !Run("CREATE TABLE T(Id INTEGER PRIMARY KEY, Code INTEGER, Name TEXT, Price REAL)"))
            ok = false;
    }
    ~Database() { sqlite3_close(db); }
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    bool Run(const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == 0; }

    // The rows inserted in one transaction with a prepared statement.
    bool Fill() {
        sqlite3_stmt* insert = nullptr;
        if (!Run("BEGIN") ||
            sqlite3_prepare_v2(db, "INSERT INTO T(Code, Name, Price) VALUES(?, ?, ?)", -1, &insert,
                               nullptr) != SQLITE_OK)
            return false;
        bool filled = true;
        char name[9];
        for (int i = 0; i < kRows && filled; ++i) {
            Name(i, name);
            sqlite3_bind_int(insert, 1, Code(i));
            sqlite3_bind_text(insert, 2, name, 8, SQLITE_TRANSIENT);
            sqlite3_bind_double(insert, 3, Price(i));
            filled = sqlite3_step(insert) == SQLITE_DONE;
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        return Run("COMMIT") && filled;
    }

    // Id + Code over every row, or -1 on an error.
    long long Walk() {
        sqlite3_stmt* select = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT Id, Code FROM T", -1, &select, nullptr) != SQLITE_OK)
            return -1;
        long long sum = 0;
        while (sqlite3_step(select) == SQLITE_ROW)
            sum += sqlite3_column_int(select, 0) + sqlite3_column_int(select, 1);
        sqlite3_finalize(select);
        return sum;
    }

    sqlite3* db = nullptr;
    bool ok = true;
};

void BM_SQLite_Insert(benchmark::State& state) {
    double bytesPerRow = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto database = std::make_unique<Database>();
        const long long before = sqlite3_memory_used();
        state.ResumeTiming();
        const bool filled = database->ok && database->Fill();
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
    Database database;
    if (!database.ok || !database.Fill() || database.Walk() != ExpectedSum())
        state.SkipWithError("SQLite failed");
    for (auto _ : state) benchmark::DoNotOptimize(database.Walk());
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
        std::printf("; bytes/row %.1f vs %.1f", bytesA, report.Counter(theirs, "bytes/row"));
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
