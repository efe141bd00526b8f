// archive_close_bench.cpp
// The cost of closing a small archive: an archive made, given a table of 100 rows (Code, Name
// and Price as the table benchmarks fill them) and destroyed, 2,000 times as the last archive
// alive (whose close empties the shared caches and may trim the heap) and 2,000 times while
// another archive lives, in interleaved batches so that a busy machine weighs on both alike.
// Once in a fresh heap, once in a heap that holds 10,000 free gaps of 6,000 bytes between the
// program's other blocks, as the heap of a program that has read books and games does: a trim
// walks them all. The summary gives each way's time per round and their ratio. The memory
// given back when the last archive goes is join_bench's --memory figure.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/NoteReporter.h"
#include "bench/support/TableRows.h"
#include "tavrile/archive/clsArchivio.h"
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
}

}  // namespace

int main(int argc, char** argv) {
    auto* run = benchmark::RegisterBenchmark("BM_SmallArchive_MadeAndDestroyed",
                                             BM_SmallArchive_MadeAndDestroyed);
    for (const int gaps : kGapCounts) run->Arg(gaps);
    run->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
    return RunWithNote(argc, argv, PrintNote);
}
