// clsRowStore.h
// The storage a row set keeps its data rows in: blocks carved from chunks, so that a row with
// its cell array and scalar cells costs no heap block of its own. Chunks grow fourfold from a
// page, so that the store of a small query result stays small, up to 2 MiB chunks aligned to
// and kept on 2 MiB pages where the system offers them: filling a million rows then takes a
// few hundred page faults, not tens of thousands. A released block
// waits on the free list of its size for the next row of that size; the chunks go back only
// with the store, its full chunks to a process-wide cache of up to 256 MiB that the next
// stores take them from, so that a table loaded after another was freed finds its pages
// mapped (the rest to the heap).
//
//   clsRowStore store;
//   void* block = store.Allocate(120);  // 8-aligned, 120 bytes
//   store.Release(block, 120);          // the same size it was allocated with
#pragma once

#include <cstddef>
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
    // Gives back a block of this store; bytes as passed to Allocate.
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

    // The heap blocks the store holds (chunks and large blocks).
    std::size_t HeapBlocks() const { return chunks_.size() + largeBlocks_; }

    // The full chunks of freed stores waiting for the next store, and their return to the
    // system (for a program done with its large tables, or a measure of a fresh store's bytes).
    static std::size_t CachedChunks();
    static void ReleaseCachedChunks();

private:
    struct FreeBlock {
        FreeBlock* next;  // the next released block of the same size
    };

    std::vector<void*> chunks_;  // owned; growing from a page up to kChunkBytes
    std::vector<FreeBlock*> freeLists_ = std::vector<FreeBlock*>(kMaxPooled / kAlignment + 1);
    char* next_ = nullptr;         // the first free byte of the last chunk
    char* end_ = nullptr;          // the end of the last chunk
    std::size_t largeBlocks_ = 0;  // blocks above kMaxPooled allocated and not released
};

}  // namespace tavrile
