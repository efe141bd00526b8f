// SqliteDatabase.h
// A SQLite database for the benchmarks that measure beside SQLite: opened with its tables,
// filled in one transaction through a prepared insert, read by stepping a query to its end.
// Closed with the object.
#pragma once

#include <sqlite3.h>

class SqliteDatabase {
public:
    // Opens path (":memory:" for a database in memory) and runs schema there; Ok() tells
    // whether both worked.
    SqliteDatabase(const char* path, const char* schema) {
        ok_ = sqlite3_open(path, &db_) == SQLITE_OK && Run(schema);
    }
    ~SqliteDatabase() { sqlite3_close(db_); }
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    bool Ok() const { return ok_; }

    // Runs sql, one statement or more; false on an error.
    bool Run(const char* sql) {
        return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    }

    // Whether the database has a table of that name (case ignored).
    bool HasTable(const char* name) {
        return sqlite3_table_column_metadata(db_, nullptr, name, nullptr, nullptr, nullptr, nullptr,
                                             nullptr, nullptr) == SQLITE_OK;
    }

    // Runs the insert sql once for each of rows rows in one transaction, bind(statement, i)
    // first binding the values of row i (0-based); false on an error.
    template <class Bind>
    bool Insert(const char* sql, int rows, Bind bind) {
        if (!Run("BEGIN")) return false;
        sqlite3_stmt* insert = nullptr;
        bool done = sqlite3_prepare_v2(db_, sql, -1, &insert, nullptr) == SQLITE_OK;
        for (int i = 0; i < rows && done; ++i) {
            bind(insert, i);
            done = sqlite3_step(insert) == SQLITE_DONE;
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        return Run("COMMIT") && done;
    }

    // Steps the query sql to its end, calling row(statement) on each row; false on an error.
    template <class Row>
    bool Query(const char* sql, Row row) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr) != SQLITE_OK) return false;
        int step;
        while ((step = sqlite3_step(statement)) == SQLITE_ROW) row(statement);
        sqlite3_finalize(statement);
        return step == SQLITE_DONE;
    }

private:
    sqlite3* db_ = nullptr;
    bool ok_ = false;  // opened and the schema made
};
