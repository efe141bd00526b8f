// Tests of the caches' holders: the row store's chunk cache and the work memory's block cache
// keep what freed stores and finished queries leave while an archive or a row set lives, and
// are emptied when the last of them goes, whatever the order, on one thread or several; the
// memory of every table then leaves the resident set.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dorvbase/platform/platform.h"
#include "support/OnThreads.h"
#include "tavrile/archive/clsArchivio.h"
#include "tavrile/fields/clsHeapTrim.h"
#include "tavrile/fields/clsRow.h"
#include "tavrile/fields/clsRowStore.h"
#include "tavrile/rowsets/clsCacheHolder.h"
#include "tavrile/rowsets/clsRowSet.h"
#include "tavrile/rowsets/clsTableInfo.h"
#include "tavrile/rowsets/clsWorkMemory.h"

using tavrile::clsArchivio;
using tavrile::clsRowSet;
using tavrile::clsRowStore;
using tavrile::clsWorkMemory;

namespace {

// A freed store's full chunks and a returned large block of work memory, left in the caches.
// False when the memory cannot be had.
bool FillCaches() {
    {
        clsRowStore store;
        while (store.ChunkedBytes() < 4 * clsRowStore::kChunkBytes)
            store.Allocate(clsRowStore::kMaxPooled);
    }
    clsWorkMemory memory;
    return memory.Reserve(2 * clsWorkMemory::kPageBytes) != nullptr;
}

bool CachesEmpty() {
    return clsRowStore::CachedChunks() == 0 && clsWorkMemory::CachedBytes() == 0;
}

bool CachesHold() {
    return clsRowStore::CachedChunks() > 0 && clsWorkMemory::CachedBytes() > 0;
}

// The C library's heap gives the pages of freed blocks back to the system when trimmed: 32 MiB of
// small blocks, freed below a block that stays, leave the resident set. Not so where a sanitizer's
// allocator stands in for the heap and keeps freed blocks aside.
bool TrimGivesPagesBack() {
    constexpr int kBlocks = 8192;
    constexpr std::size_t kBlockBytes = 4096;
    std::vector<std::unique_ptr<char[]>> blocks(kBlocks);
    for (auto& block : blocks) {
        block = std::make_unique<char[]>(kBlockBytes);
        std::memset(block.get(), 1, kBlockBytes);
    }
    const auto kept = std::make_unique<char[]>(64);
    const std::uint64_t filled = dorvbase::platform::ResidentBytes();
    blocks.clear();
    dorvbase::platform::TrimHeap();
    return dorvbase::platform::ResidentBytes() + kBlocks * kBlockBytes / 2 <= filled;
}

}  // namespace

// A large table dropped and a large sorted query closed leave their chunks and blocks in the
// caches for the archive's next table and query; destroying the archive empties both.
TEST(clsCacheHolder, TheArchiveEmptiesTheCachesItsTablesAndQueriesFilled) {
    auto archive = std::make_unique<clsArchivio>();
    archive->CreateFromTableInfo(tavrile::clsTableInfo("T", "Id(+),k(L)", "", "", ""), nullptr);
    clsRowSet& table = *archive->GetRowSet("T");
    constexpr int kRows = 200000;  // full chunks, and sort keys past the small blocks
    for (int i = 0; i < kRows; ++i)
        table.NewLocalDataRow()->SetIntFieldByColumn(1, (i * 7919) % 1000, 0);
    const int handle = archive->SqlQuery("select * from T order by k", "", false);
    const clsRowSet* result = archive->GetRowSet(handle);
    EXPECT_EQ(result ? result->GetRowsCount() : 0, kRows);
    archive->SqlClose(handle);
    EXPECT_EQ(archive->RemoveTable("T", false), 1);
    EXPECT_TRUE(CachesHold());
    archive.reset();
    EXPECT_TRUE(CachesEmpty());
}

// The last archive to go gives the memory of its tables back to the system, whatever held it:
// a table of 50 MiB or so leaves at most 24 MiB over the resident set before its archive was
// made, though small blocks of the program's own lie between its blocks in the heap.
TEST(clsCacheHolder, TheLastArchiveGivesBackWhatEveryTableHeld) {
    if (!TrimGivesPagesBack()) GTEST_SKIP() << "the heap keeps freed pages whatever a trim says";
    constexpr std::uint64_t kKeptAtMost = 24 * 1024 * 1024;
    // The program's small blocks, one after each 1,000th row.
    using Blocks = std::vector<std::unique_ptr<char[]>>;
    const auto after = [](Blocks& blocks, int row) {
        if (row % 1000 == 0) blocks.push_back(std::make_unique<char[]>(64));
    };
    const auto textsSetLater = [&after](clsRowSet& table, Blocks& blocks, int rows, int length) {
        for (int i = 0; i < rows; ++i) table.NewLocalDataRow();
        const dorvbase::clsString text(std::string(static_cast<std::size_t>(length), 'x').c_str());
        for (int i = 0; i < rows; ++i) {
            table.SetTextFieldByColumn(1, text, i, 0);
            after(blocks, i);
        }
    };
    struct Case {
        const char* name;
        const char* columns;
        std::function<void(clsRowSet&, Blocks&)> fill;
    };
    const Case cases[] = {
        {"1,000-byte texts set after the rows were made", "Id(+),S(T)",
         [&](clsRowSet& table, Blocks& blocks) { textsSetLater(table, blocks, 50000, 1000); }},
        {"8,000-byte texts set after the rows were made", "Id(+),S(T)",
         [&](clsRowSet& table, Blocks& blocks) { textsSetLater(table, blocks, 6000, 8000); }},
        {"texts of 256 KiB", "Id(+),S(T)",
         [&](clsRowSet& table, Blocks& blocks) { textsSetLater(table, blocks, 200, 256 * 1024); }},
        {"arrays grown after the rows were made", "Id(+),A(l)",
         [&](clsRowSet& table, Blocks& blocks) {
             constexpr int kRows = 5000, kElements = 250;
             for (int i = 0; i < kRows; ++i) table.NewLocalDataRow();
             for (int k = 0; k < kElements; ++k) {
                 for (int i = 0; i < kRows; ++i) table.SetIntFieldByColumn(1, k, i, k);
                 after(blocks, k * 40);
             }
         }},
        {"a formula column's values", "Id(+),S(T)",
         [&](clsRowSet& table, Blocks& blocks) {
             constexpr int kRows = 30000;
             const dorvbase::clsString text(std::string(500, 'x').c_str());
             for (int i = 0; i < kRows; ++i) {
                 table.NewLocalDataRow()->SetTextFieldByColumn(1, text, 0);
                 after(blocks, i);
             }
             ASSERT_EQ(table.AddFormula("F", "T.S&T.S", false), 2);
             ASSERT_EQ(table.GetTextFieldByColumn(2, kRows - 1, 0).Length(), 1000);
         }},
        {"the index of a table's slots", "Id(+),N(L)",
         [&](clsRowSet& table, Blocks& blocks) {
             constexpr int kRows = 400000;
             const tavrile::clsRow* middle = nullptr;
             for (int i = 0; i < kRows; ++i) {
                 tavrile::clsRow* row = table.NewLocalDataRow();
                 if (i == kRows / 2) middle = row;
                 after(blocks, i);
             }
             table.SetCurrentRow(0);
             ASSERT_EQ(table.GetRowSlot(middle), kRows / 2);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::uint64_t before = dorvbase::platform::ResidentBytes();
        Blocks blocks;
        {
            clsArchivio archive;
            ASSERT_EQ(archive.CreateFromTableInfo(tavrile::clsTableInfo("T", c.columns, "", "", ""),
                                                  nullptr),
                      1);
            c.fill(*archive.GetRowSet("T"), blocks);
            after(blocks, 0);
            // More than the untrimmed rest that the bound allows.
            ASSERT_GT(dorvbase::platform::ResidentBytes(),
                      before + kKeptAtMost + tavrile::clsHeapTrim::kWorthBytes);
        }
        EXPECT_LE(dorvbase::platform::ResidentBytes(), before + kKeptAtMost);
    }
}

// Archives and row sets made in turn and destroyed in some order: the caches keep their memory
// until the last holder goes, a row set that outlives its archive included.
TEST(clsCacheHolder, TheLastArchiveOrRowSetToGoEmptiesTheCaches) {
    enum class Kind { Archive, RowSet };  // a row set works in the first archive
    struct Case {
        const char* name;
        std::vector<Kind> made;
        std::vector<int> destroyed;  // indexes into made, in the order destroyed
    };
    const Case cases[] = {
        {"one archive", {Kind::Archive}, {0}},
        {"two archives, the first one first", {Kind::Archive, Kind::Archive}, {0, 1}},
        {"two archives, the second one first", {Kind::Archive, Kind::Archive}, {1, 0}},
        {"a row set before its archive", {Kind::Archive, Kind::RowSet}, {1, 0}},
        {"a row set after its archive", {Kind::Archive, Kind::RowSet}, {0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::unique_ptr<clsArchivio>> archives(c.made.size());
        std::vector<std::unique_ptr<clsRowSet>> rowSets(c.made.size());
        for (std::size_t i = 0; i < c.made.size(); ++i) {
            if (c.made[i] == Kind::Archive)
                archives[i] = std::make_unique<clsArchivio>();
            else
                rowSets[i] = std::make_unique<clsRowSet>(archives[0].get(), nullptr);
        }
        for (std::size_t step = 0; step < c.destroyed.size(); ++step) {
            ASSERT_TRUE(FillCaches());
            const std::size_t chunks = clsRowStore::CachedChunks();
            const std::size_t bytes = clsWorkMemory::CachedBytes();
            archives[c.destroyed[step]].reset();
            rowSets[c.destroyed[step]].reset();
            if (step + 1 < c.destroyed.size()) {
                EXPECT_EQ(clsRowStore::CachedChunks(), chunks) << "after step " << step;
                EXPECT_EQ(clsWorkMemory::CachedBytes(), bytes) << "after step " << step;
            }
        }
        EXPECT_TRUE(CachesEmpty());
    }
}

// Archives made, used and destroyed on several threads at once, each of them maybe the last to
// go and to empty the caches, while stores and work memory of no archive on other threads take
// chunks and blocks from the caches and give them back: every block stays its thread's, and the
// last archive to go leaves the caches empty.
TEST(clsCacheHolder, ArchivesOnSeveralThreadsEmptyTheCachesAsStoresUseThem) {
    constexpr int kThreads = 4;
    constexpr int kRounds = 6;
    const std::vector<int> wrong = OnThreads(kThreads, [](int t) {
        int faults = 0;
        for (int round = 0; round < kRounds; ++round) {
            std::unique_ptr<clsArchivio> archive;
            if (t % 2 == 0) archive = std::make_unique<clsArchivio>();
            if (!FillCaches()) ++faults;
            clsRowStore store;
            std::vector<char*> blocks;
            while (store.ChunkedBytes() < 2 * clsRowStore::kChunkBytes) {
                blocks.push_back(static_cast<char*>(store.Allocate(clsRowStore::kMaxPooled)));
                blocks.back()[0] = static_cast<char>(t);
            }
            for (const char* block : blocks)
                if (block[0] != static_cast<char>(t)) ++faults;
        }
        return faults;
    });
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(wrong[t], 0) << "thread " << t;
    std::make_unique<clsArchivio>().reset();
    EXPECT_TRUE(CachesEmpty());
}
