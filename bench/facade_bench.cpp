// facade_bench.cpp
// The query facade against the row set under it: a million rows (Id autoincrement, Code L,
// Name T of 8 letters) walked through a handle with SqlFirst/SqlEof/SqlNext, reading Code
// with SqlGetIntFieldByName and Name with SqlGetTextFieldByName, beside the same walk by
// column on the clsRowSet itself (First/Eof/Next, GetIntFieldByColumn, GetTextFieldByColumn)
// in the same run, and the facade walked by column to part the handle's cost from the name
// lookups. Also QueryInt calls per second: the code of the folder "Tables" read from
// the system table ZSYSFOLDERS (one statement run and closed per call). Beside them, in the
// same run, SQLite steps SELECT Code, Name over the same rows in memory, reading the columns by
// index, and answers the folder's code from a table of the same folders with one statement
// prepared, stepped and finalized per call. The summary gives rows/s of every walk and
// the time ratios to the row set and to SQLite, and the calls/s of both single answers.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdint>
#include <cstdio>
#include <memory>

#include "bench/support/NoteReporter.h"
#include "bench/support/SqliteDatabase.h"
#include "tavrile/archive/clsArchivio.h"
#include "tavrile/rowsets/clsRowSet.h"
#include "tavrile/rowsets/clsTableInfo.h"

namespace {

constexpr int kRows = 1000000;

int Code(int i) {
    return (i * 7) % 1000;
}

// The table FB with kRows rows, behind a handle of its archive.
struct Table {
    Table() {
        auto table = std::make_unique<tavrile::clsRowSet>(&archive, &archive);
        table->SetTableInfo(tavrile::clsTableInfo("FB", "Id(+),Code(L),Name(T)", "", "", ""));
        rowSet = table.get();
        handle = archive.AddNamedRowSet("FB", table.release(), true);
        char name[9] = "abcdefgh";
        for (int i = 0; i < kRows; ++i) {
            tavrile::clsRow* row = rowSet->NewLocalDataRow();
            row->SetIntFieldByColumn(1, Code(i), 0);
            name[i % 8] = static_cast<char>('a' + i % 26);
            row->SetTextFieldByColumn(2, name, 0);
        }
    }

    tavrile::clsArchivio archive;
    tavrile::clsRowSet* rowSet = nullptr;  // owned by the archive
    int handle = -1;
};

// What a walk reads: the sum of the codes and of the name lengths.
struct Totals {
    long long code = 0;
    long long text = 0;
    bool operator==(const Totals&) const = default;
};

Totals Expected() {
    Totals totals;
    for (int i = 0; i < kRows; ++i) totals.code += Code(i);
    totals.text = 8LL * kRows;
    return totals;
}

Totals WalkFacade(tavrile::clsArchivio& archive, int handle) {
    static const dorvbase::clsString code("Code");
    static const dorvbase::clsString name("Name");
    Totals totals;
    archive.SqlFirst(handle);
    while (!archive.SqlEof(handle)) {
        totals.code += archive.SqlGetIntFieldByName(handle, code, -1);
        totals.text += archive.SqlGetTextFieldByName(handle, name, -1).Length();
        archive.SqlNext(handle);
    }
    return totals;
}

// The facade by column: the handle's cost without the name lookups.
Totals WalkFacadeByColumn(tavrile::clsArchivio& archive, int handle) {
    Totals totals;
    archive.SqlFirst(handle);
    while (!archive.SqlEof(handle)) {
        totals.code += archive.SqlGetIntFieldByColumn(handle, 1, -1);
        totals.text += archive.SqlGetTextFieldByColumn(handle, 2, -1).Length();
        archive.SqlNext(handle);
    }
    return totals;
}

Totals WalkRowSet(tavrile::clsRowSet& rowSet) {
    constexpr int kCurrent = tavrile::clsRowSet::kCurrentRow;
    Totals totals;
    rowSet.First();
    while (!rowSet.Eof()) {
        totals.code += rowSet.GetIntFieldByColumn(1, kCurrent, -1);
        totals.text += rowSet.GetTextFieldByColumn(2, kCurrent, -1).Length();
        rowSet.Next();
    }
    return totals;
}

// Times walk(table) over the filled table, after checking what it reads.
template <class Walk>
void TimeWalk(benchmark::State& state, Walk walk) {
    Table table;
    if (!(walk(table) == Expected())) state.SkipWithError("the walk reads wrong values");
    for (auto _ : state) benchmark::DoNotOptimize(walk(table));
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_Facade_Walk(benchmark::State& state) {
    TimeWalk(state, [](Table& t) { return WalkFacade(t.archive, t.handle); });
}

void BM_Facade_WalkByColumn(benchmark::State& state) {
    TimeWalk(state, [](Table& t) { return WalkFacadeByColumn(t.archive, t.handle); });
}

void BM_RowSet_Walk(benchmark::State& state) {
    TimeWalk(state, [](Table& t) { return WalkRowSet(*t.rowSet); });
}

constexpr const char* kFolderQuery = "select Code from ZSYSFOLDERS where Name='Tables'";

void BM_QueryInt(benchmark::State& state) {
    tavrile::clsArchivio archive;
    if (archive.QueryInt(kFolderQuery, 7, false) != 1)
        state.SkipWithError("QueryInt does not find the folder Tables");
    for (auto _ : state) benchmark::DoNotOptimize(archive.QueryInt(kFolderQuery, 7, false));
    state.SetItemsProcessed(state.iterations());
}

// ---------------------------------------------------------------- SQLite

// FB with the same rows, and the folders' names and codes.
struct Database {
    Database() {
        char name[9] = "abcdefgh";
        ok = sqlite.Ok() &&
             sqlite.Insert("INSERT INTO FB(Code, Name) VALUES(?, ?)", kRows,
                           [&name](sqlite3_stmt* insert, int i) {
                               sqlite3_bind_int(insert, 1, Code(i));
                               name[i % 8] = static_cast<char>('a' + i % 26);
                               sqlite3_bind_text(insert, 2, name, 8, SQLITE_TRANSIENT);
                           }) &&
             sqlite.Run(
                 "INSERT INTO F(Code, Name) VALUES(1, 'Tables'), (2, 'Sheets'), "
                 "(3, 'Queries')");
    }

    SqliteDatabase sqlite{":memory:",
                          "CREATE TABLE FB(Id INTEGER PRIMARY KEY, Code INTEGER, Name TEXT);"
                          "CREATE TABLE F(Code INTEGER, Name TEXT)"};
    bool ok = false;
};

Totals WalkSqlite(SqliteDatabase& database) {
    Totals totals;
    database.Query("SELECT Code, Name FROM FB", [&totals](sqlite3_stmt* statement) {
        totals.code += sqlite3_column_int(statement, 0);
        totals.text += sqlite3_column_bytes(statement, 1);
    });
    return totals;
}

// The folder's code, or -1.
int FolderCode(SqliteDatabase& database) {
    int code = -1;
    database.Query("SELECT Code FROM F WHERE Name='Tables'",
                   [&code](sqlite3_stmt* statement) { code = sqlite3_column_int(statement, 0); });
    return code;
}

void BM_SQLite_Walk(benchmark::State& state) {
    Database database;
    if (!database.ok || !(WalkSqlite(database.sqlite) == Expected()))
        state.SkipWithError("SQLite reads wrong values");
    for (auto _ : state) benchmark::DoNotOptimize(WalkSqlite(database.sqlite));
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_SQLite_QueryInt(benchmark::State& state) {
    Database database;
    if (!database.ok || FolderCode(database.sqlite) != 1)
        state.SkipWithError("SQLite does not find the folder Tables");
    for (auto _ : state) benchmark::DoNotOptimize(FolderCode(database.sqlite));
    state.SetItemsProcessed(state.iterations());
}

// ---------------------------------------------------------------- summary

void PrintNote(const NoteReporter& report) {
    PrintComparisons(
        report, "Summary (time ratio: our time over the peer's in this run)",
        {{"walk by name", "facade", "BM_Facade_Walk", "BM_RowSet_Walk", "row set by column"},
         {"walk by column", "facade", "BM_Facade_WalkByColumn", "BM_RowSet_Walk",
          "row set by column"},
         {"walk by name", "facade", "BM_Facade_Walk", "BM_SQLite_Walk"},
         {"walk by column", "facade", "BM_Facade_WalkByColumn", "BM_SQLite_Walk"},
         {"walk by column", "row set", "BM_RowSet_Walk", "BM_SQLite_Walk"},
         {"QueryInt", "facade", "BM_QueryInt", "BM_SQLite_QueryInt", "SQLite", "calls/s"}});
}

}  // namespace

BENCHMARK(BM_Facade_Walk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Facade_WalkByColumn)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RowSet_Walk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SQLite_Walk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QueryInt)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SQLite_QueryInt)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    return RunWithNote(argc, argv, PrintNote);
}
