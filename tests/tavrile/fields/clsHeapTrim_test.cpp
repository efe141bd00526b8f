// Tests of the heap trim's rule: the heap is trimmed once the bytes given back to it since the
// last trim come to kWorthBytes, the tally then starting again; the row stores' chunks and
// large blocks and the work memory's large blocks count, when they go back to the heap.
#include "tavrile/fields/clsHeapTrim.h"

#include <gtest/gtest.h>

#include "tavrile/fields/clsRowStore.h"
#include "tavrile/rowsets/clsWorkMemory.h"

using tavrile::clsHeapTrim;
using tavrile::clsRowStore;
using tavrile::clsWorkMemory;

namespace {

// Empties the caches into the heap and starts the tally from zero.
void StartFromZero() {
    clsRowStore::ReleaseCachedChunks();
    clsWorkMemory::ReleaseCached();
    clsHeapTrim::Freed(clsHeapTrim::kWorthBytes);
    ASSERT_TRUE(clsHeapTrim::TrimIfWorthIt());
}

}  // namespace

TEST(clsHeapTrim, TrimsOnceEnoughWasFreedSinceTheLastTrim) {
    StartFromZero();
    EXPECT_FALSE(clsHeapTrim::TrimIfWorthIt());
    clsHeapTrim::Freed(clsHeapTrim::kWorthBytes - 1);
    EXPECT_FALSE(clsHeapTrim::TrimIfWorthIt());
    EXPECT_FALSE(clsHeapTrim::TrimIfWorthIt());  // the tally is kept
    clsHeapTrim::Freed(1);
    EXPECT_TRUE(clsHeapTrim::TrimIfWorthIt());
    EXPECT_FALSE(clsHeapTrim::TrimIfWorthIt());  // and then taken
}

TEST(clsHeapTrim, WhatTheStoresAndTheWorkMemoryGiveBackCounts) {
    struct Case {
        const char* name;
        void (*giveBack)();  // kWorthBytes or more to the heap, through the caches or not
    };
    const Case cases[] = {
        {"a store's full chunks, from the cache",
         [] {
             {
                 clsRowStore store;
                 while (store.ChunkedBytes() < clsHeapTrim::kWorthBytes)
                     store.Allocate(clsRowStore::kMaxPooled);
             }
             clsRowStore::ReleaseCachedChunks();
         }},
        {"a store's small chunks",
         [] {
             for (std::size_t freed = 0; freed < clsHeapTrim::kWorthBytes;) {
                 clsRowStore store;
                 store.Allocate(clsRowStore::kMaxPooled);
                 freed += store.ChunkedBytes();
             }
         }},
        {"a store's large blocks",
         [] {
             clsRowStore store;
             for (std::size_t freed = 0; freed < clsHeapTrim::kWorthBytes;
                  freed += 2 * clsRowStore::kMaxPooled)
                 store.Release(store.Allocate(2 * clsRowStore::kMaxPooled),
                               2 * clsRowStore::kMaxPooled);
         }},
        {"large work memory, from the cache",
         [] {
             {
                 clsWorkMemory memory;
                 ASSERT_NE(memory.Reserve(clsHeapTrim::kWorthBytes), nullptr);
             }
             clsWorkMemory::ReleaseCached();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartFromZero();
        c.giveBack();
        EXPECT_TRUE(clsHeapTrim::TrimIfWorthIt());
    }
}
