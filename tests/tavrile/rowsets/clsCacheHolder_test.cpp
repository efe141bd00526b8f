// Tests of the caches' holders: the row store's chunk cache and the work memory's block cache
// keep what freed stores and finished queries leave while an archive or a row set lives, and
// are emptied when the last of them goes, whatever the order, on one thread or several.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "support/OnThreads.h"
#include "tavrile/archive/clsArchivio.h"
#include "tavrile/fields/clsHeapTrim.h"
#include "tavrile/fields/clsRowStore.h"
#include "tavrile/rowsets/clsCacheHolder.h"
#include "tavrile/rowsets/clsRowSet.h"
#include "tavrile/rowsets/clsTableInfo.h"
#include "tavrile/rowsets/clsWorkMemory.h"

using tavrile::clsArchivio;
using tavrile::clsHeapTrim;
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

// The last archive to go trims the heap once its tables gave enough back to be worth it: after
// a large table, not after a small one, whose bytes wait in the tally for the next close.
TEST(clsCacheHolder, TheLastArchiveTrimsTheHeapOnlyAfterLargeTables) {
    struct Case {
        const char* name;
        int rows;
        bool trims;
    };
    const Case cases[] = {{"100 rows", 100, false}, {"400,000 rows", 400000, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clsHeapTrim::Freed(clsHeapTrim::kWorthBytes);  // the tally from zero
        ASSERT_TRUE(clsHeapTrim::TrimIfWorthIt());
        {
            clsArchivio archive;
            archive.CreateFromTableInfo(tavrile::clsTableInfo("T", "Id(+),k(L)", "", "", ""),
                                        nullptr);
            clsRowSet& table = *archive.GetRowSet("T");
            for (int i = 0; i < c.rows; ++i) table.NewLocalDataRow()->SetIntFieldByColumn(1, i, 0);
        }
        EXPECT_TRUE(CachesEmpty());
        // A close that trimmed took the tally; one that did not left its bytes there.
        clsHeapTrim::Freed(clsHeapTrim::kWorthBytes - 1);
        EXPECT_EQ(clsHeapTrim::TrimIfWorthIt(), !c.trims);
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
