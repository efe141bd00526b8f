// archive_close_bench.cpp
// The cost of closing a small archive: an archive made, given a table of 100 rows (Code, Name
// and Price as the table benchmarks fill them) and destroyed, 2,000 times as the last archive
// alive (whose close empties the shared caches and may trim the heap) and 2,000 times while
// another archive lives, in interleaved batches so that a busy machine weighs on both alike.
// Once in a fresh heap, once in a heap that holds 10,000 free gaps of 6,000 bytes between the
// program's other blocks, as the heap of a program that has read books and games does: a trim
// walks them all. The summary gives each way's time per round and their ratio.
// And the memory a large table leaves when the last archive goes, for each way a table's memory
// is held (texts set after the rows were made, grown arrays, long texts of stored files,
// formula results, the index of a table's slots): the resident set before the archive is made,
// once the table is filled and after the archive is destroyed, in a fresh child process per
// shape, with small blocks of the program's own made as the table fills and kept after, so that
// the heap cannot give the table's pages back by shrinking its top alone.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bench/support/ChildTimer.h"
#include "bench/support/NoteReporter.h"
#include "bench/support/TableRows.h"
#include "dorvbase/platform/platform.h"
#include "tavrile/archive/clsArchivio.h"
#include "tavrile/fields/clsRow.h"
#include "tavrile/rowsets/clsTableInfo.h"

namespace {

constexpr int kRounds = 2000;  // each way
constexpr int kBatches = 10;   // each way, interleaved
constexpr int kTableRows = 100;
constexpr int kGapCounts[] = {0, 10000};
constexpr std::size_t kGapBytes = 6000;

// One round: an archive with a table of kTableRows rows, made and destroyed. False when the
// table did not get its rows.
bool MakeAndDestroy() {
    tavrile::clsArchivio archive;
    if (archive.CreateFromTableInfo(tavrile::clsTableInfo("T", kRowSetColumns, "", "", ""),
                                    nullptr) != 1)
        return false;
    tavrile::clsRowSet* table = archive.GetRowSet("T");
    if (!table) return false;
    FillRowSet(*table, 1, false, kTableRows);
    return table->GetRowsCount() == kTableRows;
}

// The seconds of rounds rounds; negative when one failed.
double TimeRounds(int rounds) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i)
        if (!MakeAndDestroy()) return -1;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Blocks of the program's own that leave gaps free gaps of kGapBytes between them in the heap.
std::vector<std::unique_ptr<char[]>> HeapWithGaps(int gaps) {
    std::vector<std::unique_ptr<char[]>> blocks(2 * static_cast<std::size_t>(gaps));
    for (auto& block : blocks) block.reset(new char[kGapBytes]);
    for (std::size_t i = 0; i < blocks.size(); i += 2) blocks[i].reset();
    return blocks;
}

// Batches of rounds as the last archive and beside another, in turn, in a heap of range(0)
// gaps; the iteration's time is both ways' together.
void BM_SmallArchive_MadeAndDestroyed(benchmark::State& state) {
    constexpr int kPerBatch = kRounds / kBatches;
    const auto held = HeapWithGaps(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        double last = 0, beside = 0;
        for (int batch = 0; batch < kBatches; ++batch) {
            const double alone = TimeRounds(kPerBatch);
            auto other = std::make_unique<tavrile::clsArchivio>();
            const double withOther = TimeRounds(kPerBatch);
            other.reset();
            if (alone < 0 || withOther < 0) {
                state.SkipWithError("a table did not get its rows");
                return;
            }
            last += alone;
            beside += withOther;
        }
        state.SetIterationTime(last + beside);
        state.counters["last ms/round"] = last * 1000 / kRounds;
        state.counters["beside ms/round"] = beside * 1000 / kRounds;
        state.counters["ratio"] = Ratio(last, beside);
    }
}

// ---------------------------------------------------------------- memory kept

// The program's own small blocks, made while a table fills and kept until after its archive is
// gone, as a program's other work makes them: they lie between the table's blocks in the heap,
// which then cannot give the table's pages back by shrinking its top.
class ProgramBlocks {
public:
    // A block after every 1,000th row.
    void After(int row) {
        if (row % 1000 == 0) blocks_.push_back(std::make_unique<char[]>(64));
    }

private:
    std::vector<std::unique_ptr<char[]>> blocks_;
};

// A table that holds 100 MiB or more in one way, its columns and its filling; false when the
// table did not get its values.
struct MemoryShape {
    const char* name;
    const char* columns;
    bool (*fill)(tavrile::clsRowSet& table, ProgramBlocks& blocks);
};

// Row's text of n letters, in one buffer reused from row to row.
const char* RowText(int row, int n) {
    static std::string text;
    text.assign(static_cast<std::size_t>(n), 'a');
    for (int k = 0; k < n; k += 97) text[static_cast<std::size_t>(k)] = 'a' + (row + k) % 26;
    return text.c_str();
}

// Rows made first, then each given a text of n letters.
bool TextsSetLater(tavrile::clsRowSet& table, ProgramBlocks& blocks, int rows, int n) {
    for (int i = 0; i < rows; ++i) table.NewLocalDataRow();
    for (int i = 0; i < rows; ++i) {
        table.SetTextFieldByColumn(1, RowText(i, n), i, 0);
        blocks.After(i);
    }
    return table.GetTextFieldByColumn(1, rows - 1, 0).Length() == n;
}

const MemoryShape kMemoryShapes[] = {
    {"100,000 rows, a 1,000-byte text set after each was made", "Id(+),S(T)",
     [](tavrile::clsRowSet& table, ProgramBlocks& blocks) {
         return TextsSetLater(table, blocks, 100000, 1000);
     }},
    {"20,000 rows, an 8,000-byte text set after each was made", "Id(+),S(T)",
     [](tavrile::clsRowSet& table, ProgramBlocks& blocks) {
         return TextsSetLater(table, blocks, 20000, 8000);
     }},
    {"400 rows, a 256 KiB text each (stored files)", "Id(+),S(T)",
     [](tavrile::clsRowSet& table, ProgramBlocks& blocks) {
         return TextsSetLater(table, blocks, 400, 256 * 1024);
     }},
    {"20,000 rows, an int array grown to 250 elements after each was made", "Id(+),A(l)",
     [](tavrile::clsRowSet& table, ProgramBlocks& blocks) {
         constexpr int kRows = 20000, kElements = 250;
         for (int i = 0; i < kRows; ++i) table.NewLocalDataRow();
         for (int k = 0; k < kElements; ++k) {
             for (int i = 0; i < kRows; ++i) table.SetIntFieldByColumn(1, i + k, i, k);
             blocks.After(k * 40);
         }
         return table.GetIntFieldByColumn(1, kRows - 1, kElements - 1) == kRows - 1 + kElements - 1;
     }},
    {"50,000 rows, a formula column of 1,000-byte texts", "Id(+),S(T)",
     [](tavrile::clsRowSet& table, ProgramBlocks& blocks) {
         constexpr int kRows = 50000;
         for (int i = 0; i < kRows; ++i) {
             table.NewLocalDataRow()->SetTextFieldByColumn(1, RowText(i, 500), 0);
             blocks.After(i);
         }
         return table.AddFormula("F", "T.S&T.S", false) == 2 &&
                table.GetTextFieldByColumn(2, kRows - 1, 0).Length() == 1000;
     }},
    {"1,000,000 rows and the index of their slots", "Id(+),N(L)",
     [](tavrile::clsRowSet& table, ProgramBlocks& blocks) {
         constexpr int kRows = 1000000;
         const tavrile::clsRow* middle = nullptr;
         for (int i = 0; i < kRows; ++i) {
             tavrile::clsRow* row = table.NewLocalDataRow();
             row->SetIntFieldByColumn(1, i, 0);
             if (i == kRows / 2) middle = row;
             blocks.After(i);
         }
         table.SetCurrentRow(0);
         return table.GetRowSlot(middle) == kRows / 2;
     }},
};
constexpr int kMemoryShapeCount = static_cast<int>(std::size(kMemoryShapes));

double ResidentMiB() {
    return static_cast<double>(dorvbase::platform::ResidentBytes()) / (1024.0 * 1024.0);
}

// The child's side: the shape's table in the only archive, then the archive destroyed; writes
// "memory <before> <filled> <destroyed>" in MiB, or "failed".
int MemoryChild(int shape) {
    const double before = ResidentMiB();
    auto archive = std::make_unique<tavrile::clsArchivio>();
    const MemoryShape& s = kMemoryShapes[shape];
    tavrile::clsRowSet* table = archive->CreateFromTableInfo(
                                    tavrile::clsTableInfo("T", s.columns, "", "", ""), nullptr) == 1
                                    ? archive->GetRowSet("T")
                                    : nullptr;
    ProgramBlocks blocks;
    if (!table || !s.fill(*table, blocks)) {
        std::printf("failed\n");
        return 1;
    }
    blocks.After(0);
    const double filled = ResidentMiB();
    archive.reset();
    std::printf("memory %.1f %.1f %.1f\n", before, filled, ResidentMiB());
    return 0;
}

// Runs the shape range(0) in a fresh child; its time is the child's whole run.
void BM_LastClose_MemoryKept(benchmark::State& state) {
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    for (auto _ : state) {
        std::string output;
        const double seconds =
            TimeChild({self, "--memory-child", std::to_string(state.range(0))},
                      std::filesystem::temp_directory_path().string(), "", "", "", {}, &output);
        double before = 0, filled = 0, destroyed = 0;
        if (seconds < 0 ||
            std::sscanf(output.c_str(), "memory %lf %lf %lf", &before, &filled, &destroyed) != 3) {
            state.SkipWithError("the child failed");
            break;
        }
        state.SetIterationTime(seconds);
        state.counters["before MiB"] = before;
        state.counters["filled MiB"] = filled;
        state.counters["destroyed MiB"] = destroyed;
        state.counters["kept MiB"] = destroyed - before;
    }
}

// ---------------------------------------------------------------- summary

void PrintNote(const NoteReporter& report) {
    std::printf(
        "\nA %d-row archive made and destroyed, %d rounds each way (ratio: last over "
        "beside)\n",
        kTableRows, kRounds);
    for (const int gaps : kGapCounts) {
        const std::string name = "BM_SmallArchive_MadeAndDestroyed/" + std::to_string(gaps);
        if (report.Counter(name, "beside ms/round") == 0) continue;
        std::printf(
            "  heap with %5d free gaps: as the last archive %.3f ms/round, while another "
            "lives %.3f ms/round, ratio %.2f\n",
            gaps, report.Counter(name, "last ms/round"), report.Counter(name, "beside ms/round"),
            report.Counter(name, "ratio"));
    }
    std::printf("\nResident MiB around the last archive's close (kept: destroyed - before)\n");
    for (int shape = 0; shape < kMemoryShapeCount; ++shape) {
        const std::string name = "BM_LastClose_MemoryKept/" + std::to_string(shape);
        const auto mib = [&](const char* counter) { return report.Counter(name, counter); };
        if (mib("filled MiB") == 0) continue;
        std::printf("  %-70s before %6.1f, filled %6.1f, destroyed %6.1f: kept %6.1f\n",
                    kMemoryShapes[shape].name, mib("before MiB"), mib("filled MiB"),
                    mib("destroyed MiB"), mib("kept MiB"));
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string_view(argv[1]) == "--memory-child") {
        const int shape = std::stoi(argv[2]);
        return shape >= 0 && shape < kMemoryShapeCount ? MemoryChild(shape) : 1;
    }
    auto* run = benchmark::RegisterBenchmark("BM_SmallArchive_MadeAndDestroyed",
                                             BM_SmallArchive_MadeAndDestroyed);
    for (const int gaps : kGapCounts) run->Arg(gaps);
    run->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
    run = benchmark::RegisterBenchmark("BM_LastClose_MemoryKept", BM_LastClose_MemoryKept);
    run->DenseRange(0, kMemoryShapeCount - 1)->Iterations(1)->UseManualTime();
    run->Unit(benchmark::kMillisecond);
    return RunWithNote(argc, argv, PrintNote);
}
