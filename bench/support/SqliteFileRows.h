// SqliteFileRows.h
// The yardstick of the file benchmarks (archive file, table record): their rows, Day included,
// written to a SQLite database file in one transaction (prepared insert, the date as its 8
// packed bytes) and read back with a SELECT of every column, as BM_SQLite_Write and
// BM_SQLite_Read, which the including program registers; and the summary's lines comparing
// a benchmark with them.
#pragma once

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bench/support/NoteReporter.h"
#include "bench/support/SqliteDatabase.h"
#include "bench/support/TableRows.h"
#include "bench/support/TempPath.h"
#include "dorvbase/text/clsString.h"

// The sum of the codes, which every reading must find.
inline long long ExpectedSum() {
    long long sum = 0;
    for (int i = 0; i < kRows; ++i) sum += Code(i);
    return sum;
}

// A database file with the table T, removed with the object.
struct SqliteFile {
    TempPath file{".db"};
    SqliteDatabase database{file.path.c_str(),
                            "CREATE TABLE T(Id INTEGER PRIMARY KEY, Code INTEGER, Name TEXT,"
                            " Price REAL, Day BLOB)"};
};

// The rows inserted into the file's T; false on an error.
inline bool FillSqliteFile(SqliteDatabase& database) {
    char name[9];
    return database.Insert("INSERT INTO T(Code, Name, Price, Day) VALUES(?, ?, ?, ?)", kRows,
                           [&](sqlite3_stmt* insert, int i) {
                               Name(i, name);
                               const dorvbase::clsString day = Day(i).GetBuffer();
                               sqlite3_bind_int(insert, 1, Code(i));
                               sqlite3_bind_text(insert, 2, name, 8, SQLITE_TRANSIENT);
                               sqlite3_bind_double(insert, 3, Price(i));
                               sqlite3_bind_blob(insert, 4, day.c_str(), day.Length(),
                                                 SQLITE_TRANSIENT);
                           });
}

// The sum of the codes over every row with every column read, or -1 on an error.
inline long long ReadSqliteFile(SqliteDatabase& database) {
    long long sum = 0;
    const bool read =
        database.Query("SELECT Id, Code, Name, Price, Day FROM T", [&](sqlite3_stmt* select) {
            sum += sqlite3_column_int(select, 1);
            benchmark::DoNotOptimize(sqlite3_column_text(select, 2));
            benchmark::DoNotOptimize(sqlite3_column_double(select, 3));
            benchmark::DoNotOptimize(sqlite3_column_blob(select, 4));
        });
    return read ? sum : -1;
}

inline void BM_SQLite_Write(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto sqlite = std::make_unique<SqliteFile>();
        state.ResumeTiming();
        const bool filled = sqlite->database.Ok() && FillSqliteFile(sqlite->database);
        state.PauseTiming();
        if (!filled) state.SkipWithError("SQLite failed");
        sqlite.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

inline void BM_SQLite_Read(benchmark::State& state) {
    SqliteFile sqlite;
    if (!sqlite.database.Ok() || !FillSqliteFile(sqlite.database) ||
        ReadSqliteFile(sqlite.database) != ExpectedSum())
        state.SkipWithError("SQLite failed");
    for (auto _ : state) benchmark::DoNotOptimize(ReadSqliteFile(sqlite.database));
    state.SetItemsProcessed(state.iterations() * kRows);
}

// The summary's comparison of the benchmark ours with SQLite's theirs, our MB/s at the end.
inline Comparison FileComparison(const NoteReporter& report, std::string what, const char* side,
                                 const std::string& ours, const std::string& theirs) {
    char megabytes[32];
    std::snprintf(megabytes, sizeof megabytes, "; %.1f MB/s",
                  report.Counter(ours, "bytes_per_second") / 1e6);
    return {
        .what = std::move(what), .side = side, .ours = ours, .theirs = theirs, .tail = megabytes};
}

// The comparisons of the runs of save and load without a code (/0) and with code (/1) with
// SQLite's file writes and reads, in that order.
inline std::vector<Comparison> SaveLoadComparisons(const NoteReporter& report, const char* side,
                                                   const std::string& save, const std::string& load,
                                                   const char* code) {
    const std::string coded = std::string(", code ") + code;
    return {FileComparison(report, "save, code 0", side, save + "/0", "BM_SQLite_Write"),
            FileComparison(report, "save" + coded, side, save + "/1", "BM_SQLite_Write"),
            FileComparison(report, "warm load, code 0", side, load + "/0", "BM_SQLite_Read"),
            FileComparison(report, "warm load" + coded, side, load + "/1", "BM_SQLite_Read")};
}
