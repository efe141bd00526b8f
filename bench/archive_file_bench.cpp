// archive_file_bench.cpp
// An archive holding one table of a million rows (Id autoincrement, Code L, Name T of 8
// letters, Price F, Day D) saved by path with SaveToKzo (temporary file, fsync, rename) and
// loaded back with LoadArchive, with the table scrambling code 0 and with the default code. In
// the same run the same rows go into a file-backed SQLite database in one transaction
// (prepared insert, the date as its 8 packed bytes) and are read back with a SELECT stepped to
// the end. Rates are per wall-clock second (the saves end with fsync). The closing note gives
// MB/s and rows/s of the archive file and the time ratios to SQLite's.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/support/NoteReporter.h"
#include "tavrile/archive/clsArchivio.h"
#include "tavrile/rowsets/clsRowSet.h"
#include "tavrile/rowsets/clsTableInfo.h"

namespace {

using dorvbase::clsDateTime;
using tavrile::clsArchivio;

constexpr int kRows = 1000000;
constexpr int kCodes[] = {0, clsArchivio::kDefaultTableCode};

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
clsDateTime Day(int i) {
    return clsDateTime(2000 + i % 25, 1 + i % 12, 1 + i % 28, i % 24, i % 60, i % 60000);
}

// The sum of the codes, which every reading must find.
long long ExpectedSum() {
    long long sum = 0;
    for (int i = 0; i < kRows; ++i) sum += Code(i);
    return sum;
}

// A file name in the temporary folder, removed with the object.
struct TempPath {
    explicit TempPath(const char* extension)
        : path((std::filesystem::temp_directory_path() /
                ("archive_file_bench_" +
                 std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) +
                 extension))
                   .string()) {}
    ~TempPath() {
        std::remove(path.c_str());
        std::remove((path + "-journal").c_str());
    }
    TempPath(const TempPath&) = delete;
    TempPath& operator=(const TempPath&) = delete;

    std::string path;
};

std::int64_t FileSize(const std::string& path) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    return error ? 0 : static_cast<std::int64_t>(size);
}

// ---------------------------------------------------------------- archive file

// The archive with the filled table Items, made once.
clsArchivio& Filled() {
    static clsArchivio archive;
    static const bool filled = [] {
        archive.CreateFromTableInfo(
            tavrile::clsTableInfo("Items", "Id(+),Code(L),Name(T),Price(F),Day(D)", "", "", ""),
            &archive);
        tavrile::clsRowSet* table = archive.GetRowSet("Items");
        char name[9];
        for (int i = 0; table && i < kRows; ++i) {
            tavrile::clsRow* row = table->NewLocalDataRow();
            row->SetIntFieldByColumn(1, Code(i), 0);
            Name(i, name);
            row->SetTextFieldByColumn(2, name, 0);
            row->SetDoubleFieldByColumn(3, Price(i), 0);
            row->SetDateFieldByColumn(4, Day(i), 0);
        }
        return table != nullptr;
    }();
    (void)filled;
    return archive;
}

long long Sum(clsArchivio& archive) {
    const tavrile::clsRowSet* table = archive.GetRowSet("Items");
    if (!table || table->GetRowsCount() != kRows) return -1;
    long long sum = 0;
    for (int r = 0; r < table->GetRowsCount(); ++r) sum += table->GetIntFieldByColumn(1, r, 0);
    return sum;
}

bool Save(const std::string& path, int code) {
    return Filled().SaveToKzo(path.c_str(), 0, code, false, false, false, "") == 1;
}

void BM_Archive_Save(benchmark::State& state) {
    const int code = kCodes[state.range(0)];
    TempPath file(".kzo");
    for (auto _ : state)
        if (!Save(file.path, code)) {
            state.SkipWithError("the save failed");
            break;
        }
    state.SetItemsProcessed(state.iterations() * kRows);
    state.SetBytesProcessed(state.iterations() * FileSize(file.path));
}

void BM_Archive_Load(benchmark::State& state) {
    const int code = kCodes[state.range(0)];
    TempPath file(".kzo");
    if (!Save(file.path, code)) state.SkipWithError("the save failed");
    clsArchivio::clsLoadArchive options;
    options.tableCode = code;
    for (auto _ : state) {
        state.PauseTiming();
        auto archive = std::make_unique<clsArchivio>();
        state.ResumeTiming();
        const int result = archive->LoadArchive(file.path.c_str(), options);
        state.PauseTiming();
        if (result != 1 || Sum(*archive) != ExpectedSum())
            state.SkipWithError("the rows came out wrong");
        archive.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
    state.SetBytesProcessed(state.iterations() * FileSize(file.path));
}

// ---------------------------------------------------------------- SQLite

// A database file with the table T.
struct Database {
    Database() : file(".db") {
        ok = sqlite3_open(file.path.c_str(), &db) == SQLITE_OK &&
             Run("CREATE TABLE T(Id INTEGER PRIMARY KEY, Code INTEGER, Name TEXT, Price REAL,"
                 " Day BLOB)");
    }
    ~Database() { sqlite3_close(db); }
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    bool Run(const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == 0; }

    // The rows inserted in one transaction with a prepared statement.
    bool Fill() {
        sqlite3_stmt* insert = nullptr;
        if (!Run("BEGIN") ||
            sqlite3_prepare_v2(db, "INSERT INTO T(Code, Name, Price, Day) VALUES(?, ?, ?, ?)", -1,
                               &insert, nullptr) != SQLITE_OK)
            return false;
        bool filled = true;
        char name[9];
        for (int i = 0; i < kRows && filled; ++i) {
            Name(i, name);
            const dorvbase::clsString day = Day(i).GetBuffer();
            sqlite3_bind_int(insert, 1, Code(i));
            sqlite3_bind_text(insert, 2, name, 8, SQLITE_TRANSIENT);
            sqlite3_bind_double(insert, 3, Price(i));
            sqlite3_bind_blob(insert, 4, day.c_str(), day.Length(), SQLITE_TRANSIENT);
            filled = sqlite3_step(insert) == SQLITE_DONE;
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        return Run("COMMIT") && filled;
    }

    // The sum of the codes over every row with every column read, or -1 on an error.
    long long Read() {
        sqlite3_stmt* select = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT Id, Code, Name, Price, Day FROM T", -1, &select,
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

    TempPath file;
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

void Line(const NoteReporter& report, const char* what, const char* ours, const char* theirs) {
    const double rows = report.Counter(ours, "items_per_second");
    const double bytes = report.Counter(ours, "bytes_per_second");
    const double sqlite = report.Counter(theirs, "items_per_second");
    std::printf("  %s: %7.1f MB/s, %10.0f rows/s; SQLite %10.0f rows/s; time ratio %.2f\n", what,
                bytes / 1e6, rows, sqlite, Ratio(sqlite, rows));
}

void PrintNote(const NoteReporter& report) {
    std::printf("\nClosing note (time ratio: our time over SQLite's in this run; goal <= 2)\n");
    Line(report, "save, code 0   ", "BM_Archive_Save/0", "BM_SQLite_Write");
    Line(report, "save, code 1965", "BM_Archive_Save/1", "BM_SQLite_Write");
    Line(report, "load, code 0   ", "BM_Archive_Load/0", "BM_SQLite_Read");
    Line(report, "load, code 1965", "BM_Archive_Load/1", "BM_SQLite_Read");
}

}  // namespace

BENCHMARK(BM_Archive_Save)->Arg(0)->Arg(1)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Archive_Load)->Arg(0)->Arg(1)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SQLite_Write)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SQLite_Read)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return RunWithNote(argc, argv, PrintNote);
}
