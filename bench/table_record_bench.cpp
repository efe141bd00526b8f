// table_record_bench.cpp
// A table of a million rows (Code L, Name T of 8 letters, Price F, When D) written with
// SaveToKzo to a temporary file and read back with LoadFromKzo, with the table scrambling code
// 0 and with a non-zero code. In the same run the same rows go into a file-backed SQLite
// database in one transaction (prepared insert, the date as its 8 packed bytes) and are read
// back with a SELECT of every column. The closing note gives MB/s of the record and the time
// ratios to SQLite's.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "bench/support/NoteReporter.h"
#include "tavrile/archive/clsArchivio.h"
#include "tavrile/rowsets/clsRowSet.h"
#include "tavrile/rowsets/clsTableInfo.h"

namespace {

using dorvbase::clsDateTime;

constexpr int kRows = 1000000;
constexpr int kVersion = 35;
constexpr std::uint64_t kCodes[] = {0, 0x5A17C3E9};

// The values of row i (0-based).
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
clsDateTime When(int i) {
    return clsDateTime(2000 + i % 25, 1 + i % 12, 1 + i % 28, i % 24, i % 60, i % 60000);
}

// The sum of the codes, which every reading must find.
long long ExpectedSum() {
    long long sum = 0;
    for (int i = 0; i < kRows; ++i) sum += Code(i);
    return sum;
}

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// ---------------------------------------------------------------- table record

// A table of the four columns in its own archive.
struct Table {
    Table() {
        rowSet.SetTableInfo(
            tavrile::clsTableInfo("T", "Code(L),Name(T),Price(F),When(D)", "", "", ""));
    }
    void Fill() {
        char name[9];
        for (int i = 0; i < kRows; ++i) {
            tavrile::clsRow* row = rowSet.NewLocalDataRow();
            row->SetIntFieldByColumn(0, Code(i), 0);
            Name(i, name);
            row->SetTextFieldByColumn(1, name, 0);
            row->SetDoubleFieldByColumn(2, Price(i), 0);
            row->SetDateFieldByColumn(3, When(i), 0);
        }
    }
    long long Sum() const {
        long long sum = 0;
        for (int r = 0; r < rowSet.GetRowsCount(); ++r) sum += rowSet.GetIntFieldByColumn(0, r, 0);
        return sum;
    }

    tavrile::clsArchivio archive;
    tavrile::clsRowSet rowSet{&archive, nullptr};
};

// The filled table, made once.
Table& Filled() {
    static Table table;
    static const bool filled = (table.Fill(), true);
    (void)filled;
    return table;
}

// The record of the filled table under code, written once per code.
File& Record(std::uint64_t code) {
    static std::map<std::uint64_t, File> records;
    File& f = records[code];
    if (!f) {
        f.reset(std::tmpfile());
        if (f) Filled().rowSet.SaveToKzo(f.get(), code, false, false);
    }
    return f;
}

void BM_Record_Save(benchmark::State& state) {
    const std::uint64_t code = kCodes[state.range(0)];
    Table& table = Filled();
    File f(std::tmpfile());
    long bytes = 0;
    for (auto _ : state) {
        std::rewind(f.get());
        if (table.rowSet.SaveToKzo(f.get(), code, false, false) != 1) {
            state.SkipWithError("the save failed");
            break;
        }
        bytes = std::ftell(f.get());
    }
    state.SetItemsProcessed(state.iterations() * kRows);
    state.SetBytesProcessed(state.iterations() * bytes);
}

void BM_Record_Load(benchmark::State& state) {
    const std::uint64_t code = kCodes[state.range(0)];
    File& f = Record(code);
    if (!f) state.SkipWithError("no temporary file");
    long bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto table = std::make_unique<Table>();
        std::rewind(f.get());
        state.ResumeTiming();
        const int result = table->rowSet.LoadFromKzo(f.get(), code, kVersion, false);
        state.PauseTiming();
        bytes = std::ftell(f.get());
        if (result != tavrile::clsRowSet::kStartMarker || table->rowSet.GetRowsCount() != kRows ||
            table->Sum() != ExpectedSum())
            state.SkipWithError("the rows came out wrong");
        table.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
    state.SetBytesProcessed(state.iterations() * bytes);
}

// ---------------------------------------------------------------- SQLite

// A database file in the temporary folder with the table T; removed with the object.
struct Database {
    Database()
        : path((std::filesystem::temp_directory_path() /
                ("table_record_bench_" +
                 std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) +
                 ".db"))
                   .string()) {
        std::remove(path.c_str());
        ok = sqlite3_open(path.c_str(), &db) == SQLITE_OK &&
             Run("CREATE TABLE T(Id INTEGER PRIMARY KEY, Code INTEGER, Name TEXT, Price REAL,"
                 " \"When\" BLOB)");
    }
    ~Database() {
        sqlite3_close(db);
        std::remove(path.c_str());
        std::remove((path + "-journal").c_str());
    }
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    bool Run(const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == 0; }

    // The rows inserted in one transaction with a prepared statement.
    bool Fill() {
        sqlite3_stmt* insert = nullptr;
        if (!Run("BEGIN") ||
            sqlite3_prepare_v2(db, "INSERT INTO T(Code, Name, Price, \"When\") VALUES(?, ?, ?, ?)",
                               -1, &insert, nullptr) != SQLITE_OK)
            return false;
        bool filled = true;
        char name[9];
        for (int i = 0; i < kRows && filled; ++i) {
            Name(i, name);
            const dorvbase::clsString when = When(i).GetBuffer();
            sqlite3_bind_int(insert, 1, Code(i));
            sqlite3_bind_text(insert, 2, name, 8, SQLITE_TRANSIENT);
            sqlite3_bind_double(insert, 3, Price(i));
            sqlite3_bind_blob(insert, 4, when.c_str(), when.Length(), SQLITE_TRANSIENT);
            filled = sqlite3_step(insert) == SQLITE_DONE;
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        return Run("COMMIT") && filled;
    }

    // The sum of the codes over every row with every column read, or -1 on an error.
    long long Read() {
        sqlite3_stmt* select = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT Id, Code, Name, Price, \"When\" FROM T", -1, &select,
                               nullptr) != SQLITE_OK)
            return -1;
        long long sum = 0;
        while (sqlite3_step(select) == SQLITE_ROW) {
            sum += sqlite3_column_int(select, 1);
            benchmark::DoNotOptimize(sqlite3_column_text(select, 2));
            benchmark::DoNotOptimize(sqlite3_column_double(select, 3));
            benchmark::DoNotOptimize(sqlite3_column_blob(select, 4));
        }
        sqlite3_finalize(select);
        return sum;
    }

    std::string path;
    sqlite3* db = nullptr;
    bool ok = false;
};

void BM_SQLite_Write(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto database = std::make_unique<Database>();
        state.ResumeTiming();
        const bool filled = database->ok && database->Fill();
        state.PauseTiming();
        if (!filled) state.SkipWithError("SQLite failed");
        database.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_SQLite_Read(benchmark::State& state) {
    Database database;
    if (!database.ok || !database.Fill() || database.Read() != ExpectedSum())
        state.SkipWithError("SQLite failed");
    for (auto _ : state) benchmark::DoNotOptimize(database.Read());
    state.SetItemsProcessed(state.iterations() * kRows);
}

// ---------------------------------------------------------------- closing note

// The closing note: rates and the time ratios to SQLite.
void Line(const NoteReporter& report, const char* what, const char* ours, const char* theirs) {
    const double rows = report.Counter(ours, "items_per_second");
    const double bytes = report.Counter(ours, "bytes_per_second");
    const double sqlite = report.Counter(theirs, "items_per_second");
    std::printf("  %s: %7.1f MB/s, %10.0f rows/s; SQLite %10.0f rows/s; time ratio %.2f\n", what,
                bytes / 1e6, rows, sqlite, Ratio(sqlite, rows));
}

void PrintNote(const NoteReporter& report) {
    std::printf("\nClosing note (time ratio: our time over SQLite's in this run)\n");
    Line(report, "save, code 0", "BM_Record_Save/0", "BM_SQLite_Write");
    Line(report, "save, code  ", "BM_Record_Save/1", "BM_SQLite_Write");
    Line(report, "load, code 0", "BM_Record_Load/0", "BM_SQLite_Read");
    Line(report, "load, code  ", "BM_Record_Load/1", "BM_SQLite_Read");
}

}  // namespace

BENCHMARK(BM_Record_Save)->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Record_Load)->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SQLite_Write)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SQLite_Read)->Iterations(3)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return RunWithNote(argc, argv, PrintNote);
}
