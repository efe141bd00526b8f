// Tests of the row store: aligned blocks, a released block serving the next one of its size
// only, large blocks apart, the last block grown in place, chunks only as the blocks need them,
// a small store small and its unused tail within a sixteenth, and the full chunks of a freed
// store serving the next store, on any thread; and in a debug build a block given back with
// another size than its own (its size before it grew too), twice or to another store is caught.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <set>
#include <thread>
#include <vector>

#include "support/DebugCheckTest.h"
#include "tavrile/fields/clsRowStore.h"

using tavrile::clsRowStore;

namespace {

// The blocks of bytes a store cuts from its small chunks before its first full one.
int BlocksBeforeFullChunks(std::size_t bytes) {
    clsRowStore probe;
    for (int blocks = 0;; ++blocks) {
        const std::size_t before = probe.ChunkedBytes();
        probe.Allocate(bytes);
        if (probe.ChunkedBytes() - before == clsRowStore::kChunkBytes) return blocks;
    }
}

}  // namespace

TEST(clsRowStore, BlocksAreAlignedAndDisjoint) {
    clsRowStore store;
    struct Block {
        char* at;
        std::size_t bytes;
    };
    std::vector<Block> blocks;
    for (std::size_t bytes : {1, 7, 8, 9, 24, 100, 4096, 4097, 70000}) {
        SCOPED_TRACE(bytes);
        char* at = static_cast<char*>(store.Allocate(bytes));
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(at) % clsRowStore::kAlignment, 0u);
        std::memset(at, 0x5A, bytes);  // the whole block is writable
        blocks.push_back({at, bytes});
    }
    for (std::size_t i = 0; i < blocks.size(); ++i)
        for (std::size_t j = i + 1; j < blocks.size(); ++j) {
            const bool apart = blocks[i].at + blocks[i].bytes <= blocks[j].at ||
                               blocks[j].at + blocks[j].bytes <= blocks[i].at;
            EXPECT_TRUE(apart) << i << " and " << j;
        }
    for (const Block& b : blocks) store.Release(b.at, b.bytes);
}

TEST(clsRowStore, ReleasedBlocksServeTheirSizeOnly) {
    clsRowStore store;
    void* a = store.Allocate(48);
    void* b = store.Allocate(48);
    store.Release(a, 48);
    EXPECT_NE(store.Allocate(40), a);  // another size class
    EXPECT_EQ(store.Allocate(41), a);  // 41 rounds up to 48
    store.Release(b, 48);
    EXPECT_EQ(store.Allocate(48), b);

    // Large blocks are heap blocks of their own, given back at once.
    const std::size_t before = store.HeapBlocks();
    void* large = store.Allocate(clsRowStore::kMaxPooled + 1);
    EXPECT_EQ(store.HeapBlocks(), before + 1);
    store.Release(large, clsRowStore::kMaxPooled + 1);
    EXPECT_EQ(store.HeapBlocks(), before);
}

TEST(clsRowStore, OnlyTheLastBlockGrowsInPlace) {
    clsRowStore store;
    // The first chunk holds 4096 / 40 blocks of 40 bytes: 4080 bytes.
    char* a = static_cast<char*>(store.Allocate(40));
    char* b = static_cast<char*>(store.Allocate(40));
    EXPECT_EQ(store.Extend(a, 40, 8), nullptr);     // b follows it
    EXPECT_EQ(store.Extend(b, 40, 4008), nullptr);  // past the chunk's end (4000 left)
    EXPECT_EQ(store.Extend(b, 40, clsRowStore::kMaxPooled), nullptr);  // no longer pooled
    // Grown by a rounded 8 and 16 bytes through a tail, which keeps the size.
    std::uint32_t bytes = 40;
    clsRowStore::Tail tail(store, b, bytes);
    EXPECT_EQ(tail.Take(1), b + 40);
    EXPECT_EQ(tail.Take(16), b + 48);
    EXPECT_EQ(bytes, 64u);
    std::memset(b, 0x5A, bytes);           // the whole block is writable
    EXPECT_EQ(store.Allocate(8), b + 64);  // the next block follows the grown one
    EXPECT_EQ(tail.Take(8), nullptr);
    EXPECT_EQ(bytes, 64u);
    // Released with its grown size, it serves that size.
    store.Release(b, bytes);
    EXPECT_EQ(store.Allocate(64), b);
    // A large block is the heap's.
    void* large = store.Allocate(clsRowStore::kMaxPooled + 1);
    EXPECT_EQ(store.Extend(large, clsRowStore::kMaxPooled + 1, 8), nullptr);
    store.Release(large, clsRowStore::kMaxPooled + 1);
}

TEST(clsRowStore, ASmallStoreHoldsOneSmallChunk) {
    clsRowStore store;
    for (int i = 0; i < 10; ++i) store.Allocate(176);
    EXPECT_EQ(store.HeapBlocks(), 1u);
    store.Allocate(clsRowStore::kMaxPooled);  // the largest pooled block fits a chunk
    EXPECT_EQ(store.HeapBlocks(), 2u);
}

TEST(clsRowStore, ChunksAreFewAndReused) {
    clsRowStore store;
    constexpr std::size_t kBytes = 176;  // a row of four columns
    constexpr int kBlocks = 100000;
    std::vector<void*> blocks;
    for (int i = 0; i < kBlocks; ++i) blocks.push_back(store.Allocate(kBytes));
    // Chunks grow from a page up to kChunkBytes: some small ones, then full ones.
    const std::size_t chunks = store.HeapBlocks();
    EXPECT_LE(chunks, kBlocks * kBytes / clsRowStore::kChunkBytes + 48);
    EXPECT_LT(store.ChunkedBytes() - kBlocks * kBytes, clsRowStore::kChunkBytes);
    std::set<void*> distinct(blocks.begin(), blocks.end());
    EXPECT_EQ(distinct.size(), blocks.size());

    // Released and made again: no new chunk.
    for (void* block : blocks) store.Release(block, kBytes);
    for (int i = 0; i < kBlocks; ++i) EXPECT_EQ(distinct.count(store.Allocate(kBytes)), 1u);
    EXPECT_EQ(store.HeapBlocks(), chunks);
}

TEST(clsRowStore, ASmallStoreLeavesAtMostASixteenthUnused) {
    // Rows of a few columns, as a thousand small tables hold them.
    for (const std::size_t bytes : {152, 168, 440}) {
        for (int blocks = 1; blocks <= 3000; blocks += 1 + blocks / 8) {
            SCOPED_TRACE(testing::Message() << bytes << " bytes, " << blocks << " blocks");
            clsRowStore store;
            for (int i = 0; i < blocks; ++i) store.Allocate(bytes);
            const std::size_t used = bytes * static_cast<std::size_t>(blocks);
            if (store.ChunkedBytes() >= clsRowStore::kFineGrowthBytes) break;
            // Every chunk, the first too, a whole number of the blocks: no tail is lost.
            EXPECT_EQ(store.ChunkedBytes() % bytes, 0u);
            // Less than the last chunk unused.
            EXPECT_LE(store.ChunkedBytes(), std::max<std::size_t>(clsRowStore::kMaxPooled,
                                                                  used + used / 16 + 1024 + bytes));
        }
    }
}

TEST(clsRowStore, FreedFullChunksServeTheNextStore) {
    // Blocks that fill the small chunks and then three full chunks exactly.
    constexpr std::size_t kBytes = clsRowStore::kMaxPooled;
    const int kInSmallChunks = BlocksBeforeFullChunks(kBytes);
    constexpr int kPerFullChunk = static_cast<int>(clsRowStore::kChunkBytes / kBytes);
    const int kBlocks = kInSmallChunks + 3 * kPerFullChunk;
    // Each block of the first store marked with its number.
    std::map<void*, int> marked;
    {
        clsRowStore store;
        for (int i = 0; i < kBlocks; ++i) {
            void* block = store.Allocate(kBytes);
            std::memcpy(block, &i, sizeof i);
            marked[block] = i;
        }
    }
    // The next store's full chunks are those pages, marks and all.
    clsRowStore next;
    for (int i = 0; i < kBlocks; ++i) {
        void* block = next.Allocate(kBytes);
        if (i < kInSmallChunks) continue;
        SCOPED_TRACE(i);
        const auto found = marked.find(block);
        ASSERT_NE(found, marked.end());
        int mark = -1;
        std::memcpy(&mark, block, sizeof mark);
        EXPECT_EQ(mark, found->second);
    }
}

TEST(clsRowStore, StoresOnSeveralThreadsShareTheChunkCache) {
    // Each thread fills stores past their small chunks, marks every block with its own number
    // and checks the marks before the store goes: a chunk handed to two stores at once shows.
    constexpr std::size_t kBytes = clsRowStore::kMaxPooled;
    const int kBlocks =
        BlocksBeforeFullChunks(kBytes) + 2 * static_cast<int>(clsRowStore::kChunkBytes / kBytes);
    constexpr int kThreads = 4;
    constexpr int kRounds = 5;
    std::vector<int> wrong(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t, kBlocks, &wrong] {
            for (int round = 0; round < kRounds; ++round) {
                clsRowStore store;
                std::vector<void*> blocks;
                for (int i = 0; i < kBlocks; ++i) {
                    blocks.push_back(store.Allocate(kBytes));
                    std::memset(blocks.back(), t + 1, kBytes);
                }
                for (void* block : blocks)
                    if (static_cast<unsigned char*>(block)[kBytes - 1] != t + 1) ++wrong[t];
            }
        });
    for (std::thread& thread : threads) thread.join();
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(wrong[t], 0) << "thread " << t;
}

TEST(clsRowStore, StoresOnSeveralThreadsReleaseTheirOwnBlocks) {
    // Debug builds keep every store's block sizes in one table: releases on stores of several
    // threads at once each find their own blocks (a wrong size would abort).
    constexpr int kThreads = 4;
    constexpr int kBlocks = 2000;
    std::vector<int> wrong(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t, &wrong] {
            clsRowStore store;
            std::vector<void*> blocks;
            for (int i = 0; i < kBlocks; ++i) {
                const std::size_t bytes = 8 * (1 + i % 16);
                blocks.push_back(store.Allocate(bytes));
                std::memset(blocks.back(), t + 1, bytes);
            }
            for (int i = 0; i < kBlocks; ++i) {
                const std::size_t bytes = 8 * (1 + i % 16);
                if (static_cast<unsigned char*>(blocks[i])[bytes - 1] != t + 1) ++wrong[t];
                store.Release(blocks[i], bytes);
            }
        });
    for (std::thread& thread : threads) thread.join();
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(wrong[t], 0) << "thread " << t;
}

TEST(clsRowStore, CachedChunksGoBackToTheSystemOnRequest) {
    {
        clsRowStore store;
        // Past the small chunks, into two full ones.
        const std::size_t perFullChunk = clsRowStore::kChunkBytes / clsRowStore::kMaxPooled;
        const std::size_t blocks = BlocksBeforeFullChunks(clsRowStore::kMaxPooled);
        for (std::size_t i = 0; i < blocks + 2 * perFullChunk; ++i)
            store.Allocate(clsRowStore::kMaxPooled);
    }
    EXPECT_GE(clsRowStore::CachedChunks(), 2u);
    clsRowStore::ReleaseCachedChunks();
    EXPECT_EQ(clsRowStore::CachedChunks(), 0u);
}

// Each of these would put a block on a free list it does not belong to, for a later row that it
// cannot hold.
using clsRowStoreDeathTest = DebugCheckTest;

TEST_F(clsRowStoreDeathTest, AReleaseOfAnotherBlockSizeAborts) {
    struct Case {
        const char* name;
        void (*release)(clsRowStore& store, clsRowStore& other);
    };
    const Case cases[] = {
        {"a smaller size",
         [](clsRowStore& store, clsRowStore&) { store.Release(store.Allocate(48), 40); }},
        {"a larger size",
         [](clsRowStore& store, clsRowStore&) { store.Release(store.Allocate(48), 56); }},
        {"a pooled size for a large block",
         [](clsRowStore& store, clsRowStore&) {
             store.Release(store.Allocate(clsRowStore::kMaxPooled + 1), clsRowStore::kMaxPooled);
         }},
        {"twice",
         [](clsRowStore& store, clsRowStore&) {
             void* block = store.Allocate(48);
             store.Release(block, 48);
             store.Release(block, 48);
         }},
        {"its size before it grew",
         [](clsRowStore& store, clsRowStore&) {
             void* block = store.Allocate(48);
             store.Extend(block, 48, 8);
             store.Release(block, 48);
         }},
        {"to another store",
         [](clsRowStore& store, clsRowStore& other) { other.Release(store.Allocate(48), 48); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DEATH(
            {
                clsRowStore store;
                clsRowStore other;
                c.release(store, other);
            },
            "released with another size");
    }
    // A size that rounds up alike is the same size.
    clsRowStore store;
    store.Release(store.Allocate(41), 48);
}
