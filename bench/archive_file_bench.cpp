// archive_file_bench.cpp
// An archive holding one table of a million rows (Id autoincrement, Code L, Name T of 8
// letters, Price F, Day D) saved by path with SaveToKzo (temporary file, fsync, rename) and
// loaded back with LoadArchive, with the table scrambling code 0 and with the default code. In
// the same run the same rows go into a file-backed SQLite database in one transaction
// (prepared insert, the date as its 8 packed bytes) and are read back with a SELECT stepped to
// the end. Rates are per wall-clock second (the saves end with fsync). The summary gives MB/s
// and rows/s of the archive file and the time ratios to SQLite's.
//
// Loads are timed twice. Warm: in this process, after earlier loads have grown its heap.
// Cold: a fresh process (this program started again with --cold-load) that reads the file as
// the first thing it does, beside a fresh process stepping SQLite's file; each timed from the
// child's start to its line "loaded", so that both carry the same start-up.
// The table is made before any timing, so that the first save times the save alone.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bench/support/ChildTimer.h"
#include "bench/support/NoteReporter.h"
#include "bench/support/SqliteFileRows.h"
#include "bench/support/TempPath.h"
#include "tavrile/archive/clsArchivio.h"
#include "tavrile/rowsets/clsRowSet.h"
#include "tavrile/rowsets/clsTableInfo.h"

namespace {

using tavrile::clsArchivio;

constexpr int kCodes[] = {0, clsArchivio::kDefaultTableCode};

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
    Filled();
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
    // Warm: one load before the timed ones, so that each timed load finds the heap a load
    // leaves behind.
    {
        clsArchivio warm;
        warm.LoadArchive(file.path.c_str(), options);
    }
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

// ---------------------------------------------------------------- cold loads

// The child's side: loads the archive (kind "archive", with its table code) or steps SQLite's
// file (kind "sqlite"), then says "loaded"; "failed" when the rows come out wrong.
int ColdLoadChild(std::string_view kind, const char* path, int code) {
    bool ok = false;
    if (kind == "archive") {
        clsArchivio archive;
        clsArchivio::clsLoadArchive options;
        options.tableCode = code;
        ok = archive.LoadArchive(path, options) == 1 && Sum(archive) == ExpectedSum();
        std::printf(ok ? "loaded\n" : "failed\n");
        std::fflush(stdout);
    } else {
        SqliteDatabase database(path, "");
        ok = database.Ok() && ReadSqliteFile(database) == ExpectedSum();
        std::printf(ok ? "loaded\n" : "failed\n");
        std::fflush(stdout);
    }
    return ok ? 0 : 1;
}

// Times a child loading path; the seconds, or -1.
double TimeColdLoad(const char* kind, const std::string& path, int code) {
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    return TimeChild({self, "--cold-load", kind, path, std::to_string(code)},
                     std::filesystem::temp_directory_path().string(), "", "loaded", "");
}

void BM_Archive_ColdLoad(benchmark::State& state) {
    const int code = kCodes[state.range(0)];
    TempPath file(".kzo");
    if (!Save(file.path, code)) state.SkipWithError("the save failed");
    for (auto _ : state) {
        const double seconds = TimeColdLoad("archive", file.path, code);
        if (seconds < 0) {
            state.SkipWithError("the child failed");
            break;
        }
        state.SetIterationTime(seconds);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
    state.SetBytesProcessed(state.iterations() * FileSize(file.path));
}

void BM_SQLite_ColdRead(benchmark::State& state) {
    SqliteFile sqlite;
    if (!sqlite.database.Ok() || !FillSqliteFile(sqlite.database))
        state.SkipWithError("SQLite failed");
    for (auto _ : state) {
        const double seconds = TimeColdLoad("sqlite", sqlite.file.path, 0);
        if (seconds < 0) {
            state.SkipWithError("the child failed");
            break;
        }
        state.SetIterationTime(seconds);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

// ---------------------------------------------------------------- summary

void PrintNote(const NoteReporter& report) {
    std::vector<Comparison> lines =
        SaveLoadComparisons(report, "archive", "BM_Archive_Save", "BM_Archive_Load", "1965");
    lines.push_back(FileComparison(report, "cold load, code 0", "archive", "BM_Archive_ColdLoad/0",
                                   "BM_SQLite_ColdRead"));
    lines.push_back(FileComparison(report, "cold load, code 1965", "archive",
                                   "BM_Archive_ColdLoad/1", "BM_SQLite_ColdRead"));
    PrintComparisons(report, "Summary (time ratio: our time over SQLite's in this run)", lines);
}

// Three runs without a code (argument 0) and three with one (1).
void BothCodes(benchmark::internal::Benchmark* benchmark) {
    benchmark->Arg(0)->Arg(1)->Iterations(3);
}

}  // namespace

BENCHMARK(BM_Archive_Save)->Apply(BothCodes)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Archive_Load)->Apply(BothCodes)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SQLite_Write)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SQLite_Read)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Archive_ColdLoad)->Apply(BothCodes)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SQLite_ColdRead)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (argc == 5 && std::string_view(argv[1]) == "--cold-load")
        return ColdLoadChild(argv[2], argv[3], std::atoi(argv[4]));
    return RunWithNote(argc, argv, PrintNote);
}
