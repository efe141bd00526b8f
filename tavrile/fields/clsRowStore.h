// clsRowStore.h
// The storage a row set keeps its data rows in: blocks carved from chunks, so that a row with
// its cell array and cells costs no heap block of its own, nor do the long values a load reads
// into it: the last block cut grows in place for them (Extend). The first chunk holds the
// blocks that fit a page; a small store then grows by a sixteenth at a time, each chunk a
// whole number of the blocks that asked for it, so that its unused tail stays within a
// sixteenth of what it holds (a thousand small tables cost little more than their rows); past
// kFineGrowthBytes chunks double the store up to 2 MiB chunks aligned to and kept on 2 MiB
// pages where the system offers them: filling a million rows then takes a few hundred page
// faults, not tens of thousands. A released block waits on the free list of its size (the
// lists are made by the first release) for the next row of that size; the chunks go back only
// with the store, its full chunks to a process-wide cache of up to 256 MiB that the next
// stores take them from, so that a table loaded after another was freed finds its pages
// mapped (the rest to the heap). The cache is emptied, and the heap trimmed when that is worth
// it (clsHeapTrim), when the last archive or row set goes (clsCacheHolder).
//
// Threads: a store is one thread's at a time. Allocate, Release, Construct and the destructor
// change it without a lock, so no call on a store may overlap a call that changes it; a store
// may pass to another thread between calls (a join or a lock hands it over). Stores on
// different threads are independent: the chunk cache they share is locked, and CachedChunks
// and ReleaseCachedChunks may be called from any thread at any time.
//
//   clsRowStore store;
//   void* block = store.Allocate(120);  // 8-aligned, 120 bytes
//   store.Release(block, 120);          // the same size it was allocated with
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace tavrile {

class clsRowStore {
public:
    static constexpr std::size_t kAlignment = 8;                 // of every block
    static constexpr std::size_t kChunkBytes = 2 * 1024 * 1024;  // the largest chunk
    // Larger blocks come from the heap one by one.
    static constexpr std::size_t kMaxPooled = 4096;
    // Below this many bytes of chunks a store grows by a sixteenth (at least 1 KiB) at a time.
    static constexpr std::size_t kFineGrowthBytes = 64 * 1024;

    clsRowStore() = default;
    ~clsRowStore();  // frees every chunk: no block may be used after
    clsRowStore(const clsRowStore&) = delete;
    clsRowStore& operator=(const clsRowStore&) = delete;

    // Bytes rounded up to kAlignment, as blocks are cut.
    static constexpr std::size_t RoundUp(std::size_t bytes) {
        return (bytes + kAlignment - 1) / kAlignment * kAlignment;
    }

    // A block of at least bytes (> 0), aligned to kAlignment. Throws std::bad_alloc.
    void* Allocate(std::size_t bytes);
    // Gives back a block of this store; bytes as passed to Allocate (or any size that rounds
    // up alike). Debug builds abort on another size, a block released twice and a block of
    // another store.
    void Release(void* block, std::size_t bytes);
    // A T made in a block of bytes (at least sizeof(T)); the block goes back when the
    // constructor throws.
    template <class T, class... Args>
    T* Construct(std::size_t bytes, Args&&... args) {
        void* block = Allocate(bytes);
        try {
            return new (block) T(std::forward<Args>(args)...);
        } catch (...) {
            Release(block, bytes);
            throw;
        }
    }

    // Grows block, of bytes and the last block cut, by extra bytes in place when the chunk has
    // them and the block stays within kMaxPooled: it is then of bytes + RoundUp(extra) and is
    // released with that size. The first byte added, or null with the block unchanged.
    void* Extend(void* block, std::size_t bytes, std::size_t extra);

    // The bytes a block takes on after it was made, for values read into it later (a loaded
    // row's long texts and array elements): each Take extends the block while it is the last
    // one cut, and the block's size, which its owner keeps, grows with it.
    class Tail {
    public:
        Tail(clsRowStore& store, void* block, std::uint32_t& bytes)
            : store_(store), block_(block), bytes_(bytes) {}
        // n bytes (n > 0) at the block's end, aligned to kAlignment; null when it cannot grow.
        char* Take(std::size_t n);

    private:
        clsRowStore& store_;
        void* block_;
        std::uint32_t& bytes_;  // the block's size, its owner's
    };

    // The heap blocks the store holds (chunks and large blocks).
    std::size_t HeapBlocks() const { return chunks_.size() + largeBlocks_; }
    // The bytes of its chunks.
    std::size_t ChunkedBytes() const { return chunked_; }

    // The full chunks of freed stores waiting for the next store (at most 128: 256 MiB).
    static std::size_t CachedChunks();
    // Frees the waiting chunks to the heap now; the last clsCacheHolder to go does it.
    static void ReleaseCachedChunks();

private:
    struct FreeBlock {
        FreeBlock* next;  // the next released block of the same size
    };
    struct Chunk {
        char* bytes;       // owned
        std::size_t size;  // from a page up to kChunkBytes
    };
    static constexpr std::size_t kFreeLists = kMaxPooled / kAlignment + 1;  // one per size

    // Allocate after the rounding: a heap block, a released block or one cut from a chunk.
    void* AllocateRounded(std::size_t bytes);
    // Makes the chunk that the next block of bytes is cut from.
    void AddChunk(std::size_t bytes);

    std::vector<Chunk> chunks_;                // in the order made
    std::unique_ptr<FreeBlock*[]> freeLists_;  // kFreeLists heads, or null before a release
    char* next_ = nullptr;                     // the first free byte of the last chunk
    char* end_ = nullptr;                      // the end of the last chunk
    std::size_t chunked_ = 0;                  // the bytes of chunks_
    std::size_t largeBlocks_ = 0;              // blocks above kMaxPooled not released
};

}  // namespace tavrile
