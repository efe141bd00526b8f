// TableRows.h
// The rows of the table benchmarks, the same in a row set and in SQLite: row i (0-based) of
// the table T holds Id i + 1 (numbered by the table), Code, Name (8 random letters), Price and,
// where a benchmark adds that column, Day, each a function of i.
#pragma once

#include <sqlite3.h>

#include <cstdint>

#include "bench/support/SqliteDatabase.h"
#include "dorvbase/values/clsDateTime.h"
#include "tavrile/rowsets/clsRowSet.h"

inline constexpr int kRows = 1000000;

// The values of row i.
inline int Code(int i) {
    return (i * 7) % 1000;
}
inline void Name(int i, char (&name)[9]) {
    std::uint64_t x = static_cast<std::uint64_t>(i) * 0x9E3779B97F4A7C15ull + 1;
    for (int k = 0; k < 8; ++k) {
        x ^= x >> 29;
        x *= 0xBF58476D1CE4E5B9ull;
        name[k] = static_cast<char>('a' + (x >> 40) % 26);
    }
    name[8] = 0;
}
inline double Price(int i) {
    return (i % 10000) * 0.25;
}
inline dorvbase::clsDateTime Day(int i) {
    return dorvbase::clsDateTime(2000 + i % 25, 1 + i % 12, 1 + i % 28, i % 24, i % 60, i % 60000);
}

// T of Id, Code, Name and Price: a row set's columns and SQLite's table.
inline constexpr const char* kRowSetColumns = "Id(+),Code(L),Name(T),Price(F)";
inline constexpr const char* kSqliteTable =
    "CREATE TABLE T(Id INTEGER PRIMARY KEY, Code INTEGER, Name TEXT, Price REAL)";

// The rows (kRows unless said) added to rowSet: Code, Name and Price in its columns from first
// on (1 for the columns kRowSetColumns), then Day where withDay.
inline void FillRowSet(tavrile::clsRowSet& rowSet, int first = 1, bool withDay = false,
                       int rows = kRows) {
    char name[9];
    for (int i = 0; i < rows; ++i) {
        tavrile::clsRow* row = rowSet.NewLocalDataRow();
        row->SetIntFieldByColumn(first, Code(i), 0);
        Name(i, name);
        row->SetTextFieldByColumn(first + 1, name, 0);
        row->SetDoubleFieldByColumn(first + 2, Price(i), 0);
        if (withDay) row->SetDateFieldByColumn(first + 3, Day(i), 0);
    }
}

// The rows (kRows unless said) inserted into SQLite's T (made by kSqliteTable); false on an
// error.
inline bool FillSqlite(SqliteDatabase& database, int rows = kRows) {
    char name[9];
    return database.Insert("INSERT INTO T(Code, Name, Price) VALUES(?, ?, ?)", rows,
                           [&](sqlite3_stmt* insert, int i) {
                               Name(i, name);
                               sqlite3_bind_int(insert, 1, Code(i));
                               sqlite3_bind_text(insert, 2, name, 8, SQLITE_TRANSIENT);
                               sqlite3_bind_double(insert, 3, Price(i));
                           });
}
