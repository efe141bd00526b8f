// Tests of the work memory: a large block given back serves the next holder, pages and all;
// the smallest block that fits is taken; small blocks stay on the heap; a holder grows by
// giving its block back; the cache holds the largest blocks within its bound and empties on
// request; holders on several threads never share a block.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "support/OnThreads.h"
#include "tavrile/rowsets/clsWorkMemory.h"

using tavrile::clsWorkMemory;

namespace {

constexpr std::size_t kPage = clsWorkMemory::kPageBytes;

// Each test starts from an empty cache: other tests of the program use it too.
class clsWorkMemoryTest : public ::testing::Test {
protected:
    void SetUp() override { clsWorkMemory::ReleaseCached(); }
    void TearDown() override { clsWorkMemory::ReleaseCached(); }
};

}  // namespace

TEST_F(clsWorkMemoryTest, AGivenBackBlockServesTheNextHolderWithItsPages) {
    char* first = nullptr;
    {
        clsWorkMemory memory;
        first = memory.Array<char>(3 * kPage - 5);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(first) % kPage, 0u);
        EXPECT_EQ(memory.Bytes(), 3 * kPage);
        std::memset(first, 0x5A, memory.Bytes());
    }
    EXPECT_EQ(clsWorkMemory::CachedBytes(), 3 * kPage);
    clsWorkMemory next;
    const auto* values = next.Array<std::uint32_t>(kPage / 4);  // a smaller request
    EXPECT_EQ(reinterpret_cast<const char*>(values), first);
    EXPECT_EQ(next.Bytes(), 3 * kPage);
    EXPECT_EQ(values[kPage / 4 - 1], 0x5A5A5A5Au);  // written once, never mapped again
    EXPECT_EQ(clsWorkMemory::CachedBytes(), 0u);
}

TEST_F(clsWorkMemoryTest, TheSmallestBlockThatFitsIsTaken) {
    void* small = nullptr;
    void* large = nullptr;
    {
        clsWorkMemory a;
        clsWorkMemory b;
        large = a.Reserve(8 * kPage);
        small = b.Reserve(2 * kPage);
    }
    EXPECT_EQ(clsWorkMemory::CachedBytes(), 10 * kPage);
    clsWorkMemory c;
    EXPECT_EQ(c.Reserve(kPage + 1), small);
    clsWorkMemory d;
    EXPECT_EQ(d.Reserve(kPage), large);  // the only one left
    clsWorkMemory e;
    EXPECT_NE(e.Reserve(kPage), nullptr);  // none waits: a new one
}

TEST_F(clsWorkMemoryTest, SmallBlocksStayOnTheHeap) {
    {
        clsWorkMemory memory;
        ASSERT_NE(memory.Array<double>(100), nullptr);
        EXPECT_EQ(memory.Bytes(), 800u);
        ASSERT_NE(memory.Reserve(0), nullptr);  // what is held serves
    }
    EXPECT_EQ(clsWorkMemory::CachedBytes(), 0u);
}

TEST_F(clsWorkMemoryTest, AHolderGrowsByGivingItsBlockBack) {
    clsWorkMemory memory;
    void* first = memory.Reserve(kPage);
    EXPECT_EQ(memory.Reserve(kPage / 2), first);  // fits: kept
    void* grown = memory.Reserve(4 * kPage);
    ASSERT_NE(grown, nullptr);
    EXPECT_EQ(memory.Bytes(), 4 * kPage);
    EXPECT_EQ(clsWorkMemory::CachedBytes(), kPage);  // the first one waits
    memory.Release();
    EXPECT_EQ(memory.Bytes(), 0u);
    EXPECT_EQ(clsWorkMemory::CachedBytes(), 5 * kPage);
    EXPECT_EQ(memory.Array<char>(SIZE_MAX), nullptr);  // beyond any block
    EXPECT_EQ(memory.Array<std::uint64_t>(SIZE_MAX / 4), nullptr);
}

TEST_F(clsWorkMemoryTest, TheCacheKeepsTheLargestBlocksWithinItsBound) {
    // A block of half the bound, two of a quarter, then one of half again: a quarter goes.
    constexpr std::size_t kHalf = clsWorkMemory::kCachedBytes / 2;
    constexpr std::size_t kQuarter = clsWorkMemory::kCachedBytes / 4;
    {
        clsWorkMemory a, b, c, d;
        ASSERT_NE(a.Reserve(kHalf), nullptr);
        ASSERT_NE(b.Reserve(kQuarter), nullptr);
        ASSERT_NE(c.Reserve(kQuarter), nullptr);
        ASSERT_NE(d.Reserve(kHalf), nullptr);
        a.Release();
        b.Release();
        c.Release();
        EXPECT_EQ(clsWorkMemory::CachedBytes(), clsWorkMemory::kCachedBytes);
    }
    EXPECT_EQ(clsWorkMemory::CachedBytes(), kHalf + kHalf);
    {
        clsWorkMemory small;
        ASSERT_NE(small.Reserve(kPage), nullptr);  // a half taken
    }
    EXPECT_EQ(clsWorkMemory::CachedBytes(), kHalf + kHalf);
    {
        clsWorkMemory a, b, c;
        ASSERT_NE(a.Reserve(kHalf), nullptr);
        ASSERT_NE(b.Reserve(kHalf), nullptr);
        ASSERT_NE(c.Reserve(kPage), nullptr);
        a.Release();
        b.Release();
        c.Release();  // no room, and every waiting block is larger: freed
        EXPECT_EQ(clsWorkMemory::CachedBytes(), kHalf + kHalf);
    }
    clsWorkMemory::ReleaseCached();
    EXPECT_EQ(clsWorkMemory::CachedBytes(), 0u);
}

TEST_F(clsWorkMemoryTest, AReturningBlockIsKeptOnlyWhereItFitsAmongTheLargest) {
    // Blocks wait in the order given, then one returns: the waiting bytes after it are those of
    // the largest blocks that fit the bound, taken largest first. A block that cannot fit
    // costs no waiting block; one that fits drops only the smaller blocks it needs room from.
    constexpr std::size_t kMiB = 1024 * 1024;
    static_assert(clsWorkMemory::kCachedBytes == 512 * kMiB);
    struct Case {
        const char* name;
        std::vector<std::size_t> waitingMiB;
        std::size_t returningMiB;
        std::size_t cachedMiB;
    };
    const Case cases[] = {
        {"refused past a larger one", {100, 400}, 200, 500},
        {"refused past a larger one, smaller first", {400, 100}, 200, 500},
        {"smaller ones dropped only as needed", {300, 100, 50}, 150, 500},
        {"kept in room already there", {300, 100}, 100, 500},
        {"every smaller one dropped", {100, 100, 100, 100, 100}, 400, 500},
        {"larger than the bound", {100}, 600, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clsWorkMemory::ReleaseCached();
        std::vector<clsWorkMemory> waiting(c.waitingMiB.size());
        std::size_t waitingBytes = 0;
        for (std::size_t i = 0; i < waiting.size(); ++i) {
            ASSERT_NE(waiting[i].Reserve(c.waitingMiB[i] * kMiB), nullptr);
            waitingBytes += waiting[i].Bytes();
        }
        clsWorkMemory returning;
        ASSERT_NE(returning.Reserve(c.returningMiB * kMiB), nullptr);
        for (clsWorkMemory& memory : waiting) memory.Release();
        ASSERT_EQ(clsWorkMemory::CachedBytes(), waitingBytes);
        returning.Release();
        EXPECT_EQ(clsWorkMemory::CachedBytes(), c.cachedMiB * kMiB);
    }
}

TEST_F(clsWorkMemoryTest, HoldersOnSeveralThreadsNeverShareABlock) {
    // Each thread marks its whole block with its own number and checks the marks before giving
    // it back: a block handed to two holders at once shows.
    constexpr int kThreads = 4;
    constexpr int kRounds = 20;
    const std::vector<int> wrong = OnThreads(kThreads, [](int t) {
        int faults = 0;
        for (int round = 0; round < kRounds; ++round) {
            clsWorkMemory memory;
            const std::size_t bytes = (1 + (round + t) % 3) * kPage;
            auto* block = memory.Array<unsigned char>(bytes);
            if (!block) {
                ++faults;
                continue;
            }
            std::memset(block, t + 1, bytes);
            for (std::size_t i = 0; i < bytes; i += 4096)
                if (block[i] != t + 1) ++faults;
        }
        return faults;
    });
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(wrong[t], 0) << "thread " << t;
}
