// JoinTables.h
// The tables of the join benchmarks, the same in an archive and in SQLite: Id (numbered by
// the table), a key k and a text column of 8 random letters (Name(i) of TableRows.h), row i's
// key a function of i; and a statement's row count on either side, run to its end.
#pragma once

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <string>

#include "bench/support/SqliteDatabase.h"
#include "bench/support/TableRows.h"
#include "tavrile/archive/clsArchivio.h"
#include "tavrile/rowsets/clsRowSet.h"
#include "tavrile/rowsets/clsTableInfo.h"

// The one T of a benchmark program, made on first use and kept for all its benchmarks.
template <class T>
T& Shared() {
    static T shared;
    return shared;
}

inline constexpr int kJoinRows = 100000;  // rows of A and of B

// The keys of A and B: each key twice in each.
inline int KeyA(int i) {
    return i % (kJoinRows / 2);
}
inline int KeyB(int i) {
    return (i * 3) % (kJoinRows / 2);
}

struct JoinTable {
    const char* name;
    const char* text;  // the name of its text column
    int rows;
    int (*key)(int);
};
inline constexpr JoinTable kTableA = {"A", "a", kJoinRows, KeyA};
inline constexpr JoinTable kTableB = {"B", "b", kJoinRows, KeyB};

// The table made in archive with its rows: Id(+), k(L) and the text column (T).
inline void AddJoinTable(tavrile::clsArchivio& archive, const JoinTable& table) {
    const std::string fields = std::string("Id(+),k(L),") + table.text + "(T)";
    archive.CreateFromTableInfo(tavrile::clsTableInfo(table.name, fields.c_str(), "", "", ""),
                                nullptr);
    tavrile::clsRowSet& rowSet = *archive.GetRowSet(table.name);
    char name[9];
    for (int i = 0; i < table.rows; ++i) {
        Name(i, name);
        tavrile::clsRow* row = rowSet.NewLocalDataRow();
        row->SetIntFieldByColumn(1, table.key(i), 0);
        row->SetTextFieldByColumn(2, name, 0);
    }
}

// The table made in database with the same rows; false on an error.
inline bool AddJoinTable(SqliteDatabase& database, const JoinTable& table) {
    const std::string name = table.name;
    const std::string text = table.text;
    char letters[9];
    return database.Run(
               ("CREATE TABLE " + name + "(Id INTEGER PRIMARY KEY, k INTEGER, " + text + " TEXT)")
                   .c_str()) &&
           database.Insert(("INSERT INTO " + name + "(k, " + text + ") VALUES(?, ?)").c_str(),
                           table.rows, [&](sqlite3_stmt* insert, int i) {
                               Name(i, letters);
                               sqlite3_bind_int(insert, 1, table.key(i));
                               sqlite3_bind_text(insert, 2, letters, 8, SQLITE_TRANSIENT);
                           });
}

// The statement run through archive's handles (SqlQuery, then SqlClose): its row count, or -1.
inline int CountRows(tavrile::clsArchivio& archive, const char* statement) {
    const int handle = archive.SqlQuery(statement, dorvbase::clsString::sEmpty, false);
    tavrile::clsRowSet* result = archive.GetRowSet(handle);
    const int rows = result ? result->GetRowsCount() : -1;
    archive.SqlClose(handle);
    return rows;
}

// sql stepped to its end in database: the row count, or -1 on an error.
inline int CountRows(SqliteDatabase& database, const char* sql) {
    int rows = 0;
    return database.Query(sql, [&](sqlite3_stmt*) { ++rows; }) ? rows : -1;
}

// statement's row count on archive when it equals that of sql on database; else -1, with the
// benchmark skipped.
inline int CheckedRowCount(benchmark::State& state, tavrile::clsArchivio& archive,
                           SqliteDatabase& database, const char* statement, const char* sql) {
    const int expected = CountRows(database, sql);
    if (expected < 0 || CountRows(archive, statement) != expected) {
        state.SkipWithError("the row count differs from SQLite's");
        return -1;
    }
    return expected;
}

// Times statement run through archive's handles to its end; items a run.
inline void TimeArchiveRows(benchmark::State& state, tavrile::clsArchivio& archive,
                            const char* statement, int items) {
    for (auto _ : state) benchmark::DoNotOptimize(CountRows(archive, statement));
    state.SetItemsProcessed(state.iterations() * items);
}

// Times sql stepped to its end on database, filled when its tables were made; items a run.
inline void TimeSqliteRows(benchmark::State& state, SqliteDatabase& database, bool filled,
                           const char* sql, int items) {
    if (!filled || CountRows(database, sql) < 0) state.SkipWithError("SQLite failed");
    for (auto _ : state) benchmark::DoNotOptimize(CountRows(database, sql));
    state.SetItemsProcessed(state.iterations() * items);
}
