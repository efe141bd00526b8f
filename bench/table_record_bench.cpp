// table_record_bench.cpp
// A table of a million rows (Code L, Name T of 8 letters, Price F, When D) written with
// SaveToKzo to a temporary file and read back with LoadFromKzo, with the table scrambling code
// 0 and with a non-zero code. In the same run the same rows go into a file-backed SQLite
// database in one transaction (prepared insert, the date as its 8 packed bytes) and are read
// back with a SELECT of every column. The summary gives MB/s of the record, the time ratios
// to SQLite's and the heap blocks a load asks for per row (counted by the replaced global
// operator new). The loads run in this process after the table was made: warm loads;
// archive_file_bench times cold ones in a fresh process.
//
// The row shapes of RowShapes.h (20 columns, long texts, a 10-int array) are saved and loaded
// the same way, with code 0 and the code, beside SQLite copying the same rows from its file
// into memory; the array's load is also given over its own save. Each shape's first load is
// timed too (code 0): a fresh process (this program started again with --first-load) loads
// the record from its file as the first thing it does, beside a fresh process copying SQLite's
// rows into memory; each child gives the CPU time of its load alone and the heap blocks it
// asked for, and the summary the best of the runs with the range beside it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bench/support/AllocationCounter.h"
#include "bench/support/ChildTimer.h"
#include "bench/support/NoteReporter.h"
#include "bench/support/RowShapes.h"
#include "bench/support/SqliteFileRows.h"
#include "bench/support/TempPath.h"
#include "tavrile/archive/clsArchivio.h"
#include "tavrile/rowsets/clsRowSet.h"
#include "tavrile/rowsets/clsTableInfo.h"

namespace {

constexpr int kVersion = 35;
constexpr std::uint64_t kCodes[] = {0, 0x5A17C3E9};
constexpr const char* kCodeName = "0x5A17C3E9";  // kCodes[1] in the summary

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
    void Fill() { FillRowSet(rowSet, 0, true); }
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

// Times saves of rowSet's record under code to a temporary file.
void TimeSaves(benchmark::State& state, const tavrile::clsRowSet& rowSet, std::uint64_t code,
               int rows) {
    File f(std::tmpfile());
    long bytes = 0;
    for (auto _ : state) {
        std::rewind(f.get());
        if (rowSet.SaveToKzo(f.get(), code, false, false) != 1) {
            state.SkipWithError("the save failed");
            break;
        }
        bytes = std::ftell(f.get());
    }
    state.SetItemsProcessed(state.iterations() * rows);
    state.SetBytesProcessed(state.iterations() * bytes);
}

void BM_Record_Save(benchmark::State& state) {
    TimeSaves(state, Filled().rowSet, kCodes[state.range(0)], kRows);
}

void BM_Record_Load(benchmark::State& state) {
    const std::uint64_t code = kCodes[state.range(0)];
    File& f = Record(code);
    if (!f) state.SkipWithError("no temporary file");
    long bytes = 0;
    double blocksPerRow = 0;
    // Warm: one load before the timed ones, so that each timed load finds the heap a load
    // leaves behind.
    {
        Table warm;
        std::rewind(f.get());
        warm.rowSet.LoadFromKzo(f.get(), code, kVersion, false);
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto table = std::make_unique<Table>();
        std::rewind(f.get());
        const long long blocksBefore = HeapAllocations();
        state.ResumeTiming();
        const int result = table->rowSet.LoadFromKzo(f.get(), code, kVersion, false);
        state.PauseTiming();
        blocksPerRow = static_cast<double>(HeapAllocations() - blocksBefore) / kRows;
        bytes = std::ftell(f.get());
        if (result != tavrile::clsRowSet::kStartMarker || table->rowSet.GetRowsCount() != kRows ||
            table->Sum() != ExpectedSum())
            state.SkipWithError("the rows came out wrong");
        table.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["blocks/row"] = blocksPerRow;
}

// ---------------------------------------------------------------- row shapes

// A table of a shape's columns in its own archive.
struct ShapeTable {
    explicit ShapeTable(RowShape shape) {
        rowSet.SetTableInfo(tavrile::clsTableInfo("T", ShapeColumns(shape).c_str(), "", "", ""));
    }

    tavrile::clsArchivio archive;
    tavrile::clsRowSet rowSet{&archive, nullptr};
};

RowShape ShapeOf(const benchmark::State& state) {
    return kRowShapes[state.range(0)];
}

// The filled table of a shape, made once.
ShapeTable& FilledShape(RowShape shape) {
    static std::map<RowShape, std::unique_ptr<ShapeTable>> tables;
    std::unique_ptr<ShapeTable>& table = tables[shape];
    if (!table) {
        table = std::make_unique<ShapeTable>(shape);
        FillShape(table->rowSet, shape);
    }
    return *table;
}

// The record of a shape's filled table under code, written once per shape and code.
File& ShapeRecord(RowShape shape, std::uint64_t code) {
    static std::map<std::pair<RowShape, std::uint64_t>, File> records;
    File& f = records[{shape, code}];
    if (!f) {
        f.reset(std::tmpfile());
        if (f) FilledShape(shape).rowSet.SaveToKzo(f.get(), code, false, false);
    }
    return f;
}

void BM_Shape_Save(benchmark::State& state) {
    const RowShape shape = ShapeOf(state);
    TimeSaves(state, FilledShape(shape).rowSet, kCodes[state.range(1)], ShapeRows(shape));
}

void BM_Shape_Load(benchmark::State& state) {
    const RowShape shape = ShapeOf(state);
    const std::uint64_t code = kCodes[state.range(1)];
    File& f = ShapeRecord(shape, code);
    if (!f) state.SkipWithError("no temporary file");
    const long long expected = ShapeSum(shape);
    long bytes = 0;
    double blocksPerRow = 0;
    {
        ShapeTable warm(shape);
        std::rewind(f.get());
        warm.rowSet.LoadFromKzo(f.get(), code, kVersion, false);
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto table = std::make_unique<ShapeTable>(shape);
        std::rewind(f.get());
        const long long blocksBefore = HeapAllocations();
        state.ResumeTiming();
        const int result = table->rowSet.LoadFromKzo(f.get(), code, kVersion, false);
        state.PauseTiming();
        blocksPerRow = static_cast<double>(HeapAllocations() - blocksBefore) / ShapeRows(shape);
        bytes = std::ftell(f.get());
        if (result != tavrile::clsRowSet::kStartMarker ||
            table->rowSet.GetRowsCount() != ShapeRows(shape) || ShapeSum(table->rowSet) != expected)
            state.SkipWithError("the rows came out wrong");
        table.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * ShapeRows(shape));
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["blocks/row"] = blocksPerRow;
}

// SQLite's rows copied into memory; the copy of each reading is dropped untimed, as the loaded
// table is.
void BM_SQLite_ShapeRead(benchmark::State& state) {
    const RowShape shape = ShapeOf(state);
    TempPath file(".db");
    SqliteDatabase database(file.path.c_str(), ShapeSqliteTable(shape).c_str());
    ShapeMemory memory;
    if (!database.Ok() || !FillShapeSqlite(database, shape) ||
        ReadShapeSqlite(database, shape, memory) != ShapeSum(shape))
        state.SkipWithError("SQLite failed");
    for (auto _ : state) {
        state.PauseTiming();
        memory.Clear();
        state.ResumeTiming();
        if (ReadShapeSqlite(database, shape, memory) != ShapeSum(shape)) {
            state.SkipWithError("SQLite failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * ShapeRows(shape));
}

// ---------------------------------------------------------------- first loads

// The child's side: loads a shape's record from path (kind "archive") or copies SQLite's rows
// of the shape into memory (kind "sqlite") as its first work, then says "loaded", the CPU
// seconds of the load and the heap blocks it asked for; "failed" when the rows come out wrong.
int FirstLoadChild(std::string_view kind, int shapeNumber, const char* path) {
    const RowShape shape = kRowShapes[shapeNumber];
    std::printf("ready\n");
    std::fflush(stdout);
    bool ok = false;
    double seconds = 0;
    long long blocks = 0;
    if (kind == "archive") {
        ShapeTable table(shape);
        File f(std::fopen(path, "rb"));
        const long long blocksBefore = HeapAllocations();
        const std::clock_t start = std::clock();
        ok = f && table.rowSet.LoadFromKzo(f.get(), 0, kVersion, false) ==
                      tavrile::clsRowSet::kStartMarker;
        seconds = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
        blocks = HeapAllocations() - blocksBefore;
        ok = ok && table.rowSet.GetRowsCount() == ShapeRows(shape) &&
             ShapeSum(table.rowSet) == ShapeSum(shape);
    } else {
        SqliteDatabase database(path, "");
        ShapeMemory memory;
        const long long blocksBefore = HeapAllocations();
        const std::clock_t start = std::clock();
        ok = database.Ok() && ReadShapeSqlite(database, shape, memory) == ShapeSum(shape);
        seconds = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
        blocks = HeapAllocations() - blocksBefore;
    }
    if (ok)
        std::printf("loaded %.6f %lld\n", seconds, blocks);
    else
        std::printf("failed\n");
    std::fflush(stdout);
    return ok ? 0 : 1;
}

// Times the loads of children of kind on path: the best CPU seconds as the iteration time,
// the best and the worst and the heap blocks per row as counters.
void TimeFirstLoads(benchmark::State& state, const char* kind, RowShape shape,
                    const std::string& path) {
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    double best = 0, worst = 0, blocksPerRow = 0;
    for (auto _ : state) {
        std::string output;
        const bool ran =
            TimeChild({self, "--first-load", kind, std::to_string(state.range(0)), path},
                      std::filesystem::temp_directory_path().string(), "", "loaded", "", "ready",
                      &output) >= 0;
        const std::size_t loaded = output.rfind("\nloaded ");
        double seconds = 0;
        long long blocks = 0;
        if (!ran || loaded == std::string::npos ||
            std::sscanf(output.c_str() + loaded + 1, "loaded %lf %lld", &seconds, &blocks) != 2) {
            state.SkipWithError("the child failed");
            break;
        }
        state.SetIterationTime(seconds);
        best = best == 0 ? seconds : std::min(best, seconds);
        worst = std::max(worst, seconds);
        blocksPerRow = static_cast<double>(blocks) / ShapeRows(shape);
    }
    state.SetItemsProcessed(state.iterations() * ShapeRows(shape));
    state.counters["best_s"] = best;
    state.counters["worst_s"] = worst;
    state.counters["blocks/row"] = blocksPerRow;
}

void BM_Shape_FirstLoad(benchmark::State& state) {
    const RowShape shape = ShapeOf(state);
    TempPath file(".tbl");
    {
        File f(std::fopen(file.path.c_str(), "wb"));
        if (!f || FilledShape(shape).rowSet.SaveToKzo(f.get(), 0, false, false) != 1)
            state.SkipWithError("the save failed");
    }
    TimeFirstLoads(state, "archive", shape, file.path);
}

void BM_SQLite_ShapeFirstRead(benchmark::State& state) {
    const RowShape shape = ShapeOf(state);
    TempPath file(".db");
    {
        SqliteDatabase database(file.path.c_str(), ShapeSqliteTable(shape).c_str());
        if (!database.Ok() || !FillShapeSqlite(database, shape))
            state.SkipWithError("SQLite failed");
    }
    TimeFirstLoads(state, "sqlite", shape, file.path);
}

// ---------------------------------------------------------------- summary

// The name of a shape benchmark's run: the shape's number and then the code's, where given.
std::string Run(const char* benchmark, int shape, int code = -1) {
    std::string name = std::string(benchmark) + "/" + std::to_string(shape);
    return code < 0 ? name : name + "/" + std::to_string(code);
}

void PrintNote(const NoteReporter& report) {
    PrintComparisons(
        report, "Summary (time ratio: our time over SQLite's in this run)",
        SaveLoadComparisons(report, "table record", "BM_Record_Save", "BM_Record_Load", kCodeName));
    std::printf("  heap blocks per row loaded: %.3f (code 0), %.3f (code %s)\n",
                report.Counter("BM_Record_Load/0", "blocks/row"),
                report.Counter("BM_Record_Load/1", "blocks/row"), kCodeName);
    const std::string codes[] = {", code 0", std::string(", code ") + kCodeName};
    std::vector<Comparison> shapes;
    for (int shape = 0; shape < 3; ++shape) {
        for (int code = 0; code < 2; ++code) {
            const std::string load = Run("BM_Shape_Load", shape, code);
            Comparison line =
                FileComparison(report, std::string(ShapeName(kRowShapes[shape])) + codes[code],
                               "table record", load, Run("BM_SQLite_ShapeRead", shape));
            char more[96];
            std::snprintf(
                more, sizeof more, "; load over its own save %.2f, heap blocks/row %.3f",
                Ratio(report.Counter(Run("BM_Shape_Save", shape, code), "items_per_second"),
                      report.Counter(load, "items_per_second")),
                report.Counter(load, "blocks/row"));
            line.tail += more;
            shapes.push_back(std::move(line));
        }
    }
    PrintComparisons(report,
                     "Row shapes, warm load (time ratio: our time over SQLite's copy into memory)",
                     shapes);
    std::printf(
        "\nRow shapes, first load in a fresh process, code 0 (CPU seconds, best of the "
        "runs, the range after it)\n");
    for (int shape = 0; shape < 3; ++shape) {
        const std::string ours = Run("BM_Shape_FirstLoad", shape);
        const std::string theirs = Run("BM_SQLite_ShapeFirstRead", shape);
        const double best = report.Counter(ours, "best_s");
        const double save =
            Ratio(ShapeRows(kRowShapes[shape]),
                  report.Counter(Run("BM_Shape_Save", shape, 0), "items_per_second"));
        std::printf(
            "  %-12s: %.3f s (%.3f-%.3f), SQLite %.3f s (%.3f-%.3f), time ratio %.2f; "
            "over its own save %.2f; heap blocks/row %.3f, SQLite's %.3f\n",
            ShapeName(kRowShapes[shape]), best, best, report.Counter(ours, "worst_s"),
            report.Counter(theirs, "best_s"), report.Counter(theirs, "best_s"),
            report.Counter(theirs, "worst_s"), Ratio(best, report.Counter(theirs, "best_s")),
            Ratio(best, save), report.Counter(ours, "blocks/row"),
            report.Counter(theirs, "blocks/row"));
    }
}

}  // namespace

BENCHMARK(BM_Record_Save)->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Record_Load)->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SQLite_Write)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SQLite_Read)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Shape_Save)
    ->ArgsProduct({{0, 1, 2}, {0, 1}})
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Shape_Load)
    ->ArgsProduct({{0, 1, 2}, {0, 1}})
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SQLite_ShapeRead)->DenseRange(0, 2)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Shape_FirstLoad)
    ->DenseRange(0, 2)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SQLite_ShapeFirstRead)
    ->DenseRange(0, 2)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (argc == 5 && std::string_view(argv[1]) == "--first-load")
        return FirstLoadChild(argv[2], std::atoi(argv[3]), argv[4]);
#ifdef __GLIBC__
    // glibc gives the top of its heap back to the system when a table's texts are freed; the
    // next load would then time the kernel clearing pages. A fixed trim threshold keeps the
    // heap for the next load, on both sides, and keeps glibc from moving its threshold for
    // blocks on pages of their own: the row store's aligned chunks stay out of the heap, where
    // their alignment would leave holes of untouched pages for the texts of later loads.
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
#endif
    return RunWithNote(argc, argv, PrintNote);
}
