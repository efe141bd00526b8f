// archive_tables_bench.cpp
// An archive of many tables beside an in-memory SQLite database in the same run:
//   - making N empty tables (CreateFromTableInfo of "Id(+),Name(T),Price(F)", without an owner
//     archive and with the archive itself as owner; SQLite's CREATE TABLE, one statement
//     each), names in a shuffled order, for N from 500 to 8,000;
//   - dropping them again in another order (RemoveTable; DROP TABLE);
//   - 100,000 lookups by name in lower case over N tables (GetRowSet; SQLite's
//     sqlite3_table_column_metadata, which finds a table by name in its schema), of every
//     table's name and of 500 of them, whose working set stays the same whatever N;
//   - 1,000 tables of 100 rows of (int, text of 8 letters, double): the heap bytes per row;
//     also of 50 and 200 rows, where the rows fill the row store's chunks and SQLite's pages
//     to other degrees.
// Times are the best iteration's. Our bytes are counted by the replaced global operator new
// (requested sizes, live blocks, after the row store's chunk cache is emptied), SQLite's by
// sqlite3_memory_used (all the memory it holds, page cache included), as rowset_bench counts.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/AllocationCounter.h"
#include "bench/support/BestTime.h"
#include "bench/support/NoteReporter.h"
#include "bench/support/SqliteDatabase.h"
#include "bench/support/TableRows.h"
#include "tavrile/archive/clsArchivio.h"
#include "tavrile/fields/clsRowStore.h"
#include "tavrile/rowsets/clsTableInfo.h"

namespace {

using dorvbase::clsString;
using tavrile::clsArchivio;

constexpr int kTableCounts[] = {500, 1000, 2000, 4000, 8000};
constexpr int kLookups = 100000;
constexpr int kFewNames = 500;  // looked up in the lookups of a fixed working set
constexpr int kSmallTables = 1000;
constexpr int kSmallRows[] = {50, 100, 200};  // rows per small table

constexpr const char* kColumns = "Id(+),Name(T),Price(F)";
constexpr const char* kSqliteColumns = "(Id INTEGER PRIMARY KEY, Name TEXT, Price REAL)";
constexpr const char* kSmallColumns = "Code(L),Name(T),Price(F)";
constexpr const char* kSqliteSmallColumns = "(Code INTEGER, Name TEXT, Price REAL)";

// Table i of n in the order made ("Table00042"): a permutation of 0..n-1 (7919 is a prime
// above every n).
std::string TableName(int i, int n, int step = 7919) {
    char name[24];
    std::snprintf(name, sizeof name, "Table%05d", static_cast<int>((1LL * i * step) % n));
    return name;
}

// ---------------------------------------------------------------- archive

std::unique_ptr<clsArchivio> NewArchive() {
    return std::make_unique<clsArchivio>();
}

// n tables made in archive, owned by owner (may be null); false unless each was made.
bool MakeTables(clsArchivio& archive, int n, clsArchivio* owner = nullptr) {
    int made = 0;
    for (int i = 0; i < n; ++i)
        made += archive.CreateFromTableInfo(
            tavrile::clsTableInfo(TableName(i, n).c_str(), kColumns, "", "", ""), owner);
    return made == n && archive.GetRowSet(TableName(n - 1, n).c_str());
}

std::unique_ptr<clsArchivio> ArchiveWithTables(int n) {
    auto archive = NewArchive();
    if (!MakeTables(*archive, n)) archive.reset();
    return archive;
}

void BM_Archive_MakeTables(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    TimeBest(state, NewArchive, [n](clsArchivio& archive) { return MakeTables(archive, n); });
}

void BM_Archive_MakeOwnedTables(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    TimeBest(state, NewArchive,
             [n](clsArchivio& archive) { return MakeTables(archive, n, &archive); });
}

void BM_Archive_DropTables(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    TimeBest(
        state, [n] { return ArchiveWithTables(n); },
        [n](clsArchivio& archive) {
            for (int i = 0; i < n; ++i) archive.RemoveTable(TableName(i, n, 31).c_str(), false);
            return !archive.GetRowSet(TableName(0, n).c_str());
        });
}

// The lookup keys: every table's name in lower case, in another order.
std::vector<clsString> LowerCaseKeys(int n) {
    std::vector<clsString> keys;
    for (int i = 0; i < n; ++i) keys.push_back(clsString(TableName(i, n, 31).c_str()).LCase());
    return keys;
}

// kLookups lookups over n tables of names names in turn.
void ArchiveLookups(benchmark::State& state, int n, int names) {
    const std::unique_ptr<clsArchivio> archive = ArchiveWithTables(n);
    const std::vector<clsString> keys = LowerCaseKeys(n);
    TimeBest(
        state, [&] { return archive.get(); },
        [&](clsArchivio& subject) {
            int found = 0;
            for (int i = 0; i < kLookups; ++i)
                found += subject.GetRowSet(keys[static_cast<std::size_t>(i % names)]) != nullptr;
            return found == kLookups;
        });
}

void BM_Archive_Lookups(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    ArchiveLookups(state, n, n);
}

void BM_Archive_LookupsOf500(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    ArchiveLookups(state, n, std::min(n, kFewNames));
}

// ---------------------------------------------------------------- SQLite

std::unique_ptr<SqliteDatabase> NewDatabase() {
    return std::make_unique<SqliteDatabase>(":memory:", "");
}

bool CreateTables(SqliteDatabase& database, int n) {
    bool ok = database.Ok();
    for (int i = 0; i < n && ok; ++i)
        ok = database.Run(("CREATE TABLE " + TableName(i, n) + kSqliteColumns).c_str());
    return ok;
}

std::unique_ptr<SqliteDatabase> DatabaseWithTables(int n) {
    auto database = NewDatabase();
    if (!CreateTables(*database, n)) database.reset();
    return database;
}

void BM_SQLite_CreateTables(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    TimeBest(state, NewDatabase,
             [n](SqliteDatabase& database) { return CreateTables(database, n); });
}

void BM_SQLite_DropTables(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    TimeBest(
        state, [n] { return DatabaseWithTables(n); },
        [n](SqliteDatabase& database) {
            bool ok = true;
            for (int i = 0; i < n && ok; ++i)
                ok = database.Run(("DROP TABLE " + TableName(i, n, 31)).c_str());
            return ok;
        });
}

void SqliteLookups(benchmark::State& state, int n, int names) {
    const std::unique_ptr<SqliteDatabase> database = DatabaseWithTables(n);
    std::vector<std::string> keys;
    for (const clsString& key : LowerCaseKeys(n)) keys.emplace_back(key);
    TimeBest(
        state, [&] { return database.get(); },
        [&](SqliteDatabase& subject) {
            int found = 0;
            for (int i = 0; i < kLookups; ++i)
                found += subject.HasTable(keys[static_cast<std::size_t>(i % names)].c_str());
            return found == kLookups;
        });
}

void BM_SQLite_Lookups(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    SqliteLookups(state, n, n);
}

void BM_SQLite_LookupsOf500(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    SqliteLookups(state, n, std::min(n, kFewNames));
}

// ---------------------------------------------------------------- small tables

// The rows of FillRowSet in SQLite's table.
bool FillSmall(SqliteDatabase& database, const std::string& table, int rows) {
    char name[9];
    const std::string insert = "INSERT INTO " + table + "(Code, Name, Price) VALUES(?, ?, ?)";
    return database.Insert(insert.c_str(), rows, [&](sqlite3_stmt* statement, int i) {
        Name(i, name);
        sqlite3_bind_int(statement, 1, Code(i));
        sqlite3_bind_text(statement, 2, name, 8, SQLITE_TRANSIENT);
        sqlite3_bind_double(statement, 3, Price(i));
    });
}

void BM_Archive_SmallTables(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    double bytesPerRow = 0;
    TimeBest(
        state,
        [] {
            tavrile::clsRowStore::ReleaseCachedChunks();
            return NewArchive();
        },
        [&](clsArchivio& archive) {
            const long long before = HeapLiveBytes();
            bool ok = true;
            for (int t = 0; t < kSmallTables && ok; ++t) {
                const std::string name = TableName(t, kSmallTables);
                ok = archive.CreateFromTableInfo(
                    tavrile::clsTableInfo(name.c_str(), kSmallColumns, "", "", ""), nullptr);
                if (ok) FillRowSet(*archive.GetRowSet(name.c_str()), 0, false, rows);
            }
            bytesPerRow = static_cast<double>(HeapLiveBytes() - before) / (kSmallTables * rows);
            return ok && archive.GetRowSet("table00999")->GetRowsCount() == rows;
        });
    state.counters["bytes/row"] = bytesPerRow;
}

void BM_SQLite_SmallTables(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    double bytesPerRow = 0;
    TimeBest(state, NewDatabase, [&](SqliteDatabase& database) {
        const long long before = sqlite3_memory_used();
        bool ok = database.Ok();
        for (int t = 0; t < kSmallTables && ok; ++t) {
            const std::string name = TableName(t, kSmallTables);
            ok = database.Run(("CREATE TABLE " + name + kSqliteSmallColumns).c_str()) &&
                 FillSmall(database, name, rows);
        }
        bytesPerRow = static_cast<double>(sqlite3_memory_used() - before) / (kSmallTables * rows);
        return ok;
    });
    state.counters["bytes/row"] = bytesPerRow;
}

// ---------------------------------------------------------------- note

std::string RunName(const char* benchmark, int n) {
    return std::string(benchmark) + "/" + std::to_string(n) + "/";
}

double BestMs(const NoteReporter& report, const char* benchmark, int n) {
    return report.Counter(RunName(benchmark, n), "best ms");
}

// One line per table count: our time, SQLite's and the ratio; then the time per table at the
// largest count over at the smallest, for both.
void PrintSeries(const NoteReporter& report, const char* what, const char* ours,
                 const char* theirs) {
    std::printf("\n%s (best ms; ratio our time over SQLite's)\n", what);
    for (const int n : kTableCounts) {
        const double a = BestMs(report, ours, n);
        const double b = BestMs(report, theirs, n);
        std::printf(
            "  %5d tables: archive %9.2f ms (%6.2f us/table), SQLite %9.2f ms "
            "(%6.2f us/table), ratio %.2f\n",
            n, a, a * 1e3 / n, b, b * 1e3 / n, Ratio(a, b));
    }
    const int first = kTableCounts[0];
    const int last = std::end(kTableCounts)[-1];
    const auto growth = [&](const char* benchmark) {
        return Ratio(BestMs(report, benchmark, last) / last,
                     BestMs(report, benchmark, first) / first);
    };
    std::printf("  time per table at %d over at %d: archive %.2f, SQLite %.2f\n", last, first,
                growth(ours), growth(theirs));
}

void PrintLookups(const NoteReporter& report, const char* names, const char* ours,
                  const char* theirs) {
    std::printf("\n%d lookups by name in lower case, %s (best ms)\n", kLookups, names);
    for (const int n : kTableCounts) {
        const double a = BestMs(report, ours, n);
        const double b = BestMs(report, theirs, n);
        std::printf("  %5d tables: GetRowSet %7.2f ms, SQLite %7.2f ms, ratio %.2f\n", n, a, b,
                    Ratio(a, b));
    }
    const int first = kTableCounts[0];
    const int last = std::end(kTableCounts)[-1];
    std::printf("  time at %d over at %d: GetRowSet %.2f, SQLite %.2f\n", last, first,
                Ratio(BestMs(report, ours, last), BestMs(report, ours, first)),
                Ratio(BestMs(report, theirs, last), BestMs(report, theirs, first)));
}

void PrintNote(const NoteReporter& report) {
    PrintSeries(report, "Making empty tables", "BM_Archive_MakeTables", "BM_SQLite_CreateTables");
    PrintSeries(report, "Making empty tables, the archive their owner",
                "BM_Archive_MakeOwnedTables", "BM_SQLite_CreateTables");
    PrintSeries(report, "Dropping them", "BM_Archive_DropTables", "BM_SQLite_DropTables");
    PrintLookups(report, "every table's name", "BM_Archive_Lookups", "BM_SQLite_Lookups");
    PrintLookups(report, "500 names", "BM_Archive_LookupsOf500", "BM_SQLite_LookupsOf500");
    std::printf("\n%d small tables (heap bytes per row; best ms to make and fill them)\n",
                kSmallTables);
    for (const int rows : kSmallRows) {
        const std::string ours = RunName("BM_Archive_SmallTables", rows);
        const std::string theirs = RunName("BM_SQLite_SmallTables", rows);
        const double bytes = report.Counter(ours, "bytes/row");
        const double sqliteBytes = report.Counter(theirs, "bytes/row");
        const double ms = report.Counter(ours, "best ms");
        const double sqliteMs = report.Counter(theirs, "best ms");
        std::printf(
            "  %3d rows each: bytes/row %.1f vs SQLite %.1f (ratio %.2f); made in %.1f ms "
            "vs %.1f ms (ratio %.2f)\n",
            rows, bytes, sqliteBytes, Ratio(bytes, sqliteBytes), ms, sqliteMs, Ratio(ms, sqliteMs));
    }
}

void TableCounts(benchmark::internal::Benchmark* benchmark) {
    for (const int n : kTableCounts) benchmark->Arg(n);
    benchmark->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
}

void SmallTableRows(benchmark::internal::Benchmark* benchmark) {
    for (const int rows : kSmallRows) benchmark->Arg(rows);
    benchmark->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
}

}  // namespace

BENCHMARK(BM_Archive_MakeTables)->Apply(TableCounts);
BENCHMARK(BM_Archive_MakeOwnedTables)->Apply(TableCounts);
BENCHMARK(BM_SQLite_CreateTables)->Apply(TableCounts);
BENCHMARK(BM_Archive_DropTables)->Apply(TableCounts);
BENCHMARK(BM_SQLite_DropTables)->Apply(TableCounts);
BENCHMARK(BM_Archive_Lookups)->Apply(TableCounts);
BENCHMARK(BM_SQLite_Lookups)->Apply(TableCounts);
BENCHMARK(BM_Archive_LookupsOf500)->Apply(TableCounts);
BENCHMARK(BM_SQLite_LookupsOf500)->Apply(TableCounts);
BENCHMARK(BM_Archive_SmallTables)->Apply(SmallTableRows);
BENCHMARK(BM_SQLite_SmallTables)->Apply(SmallTableRows);

int main(int argc, char** argv) {
    return RunWithNote(argc, argv, PrintNote);
}
