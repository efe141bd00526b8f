// clsWorkMemory.h
// Scratch memory for the work of a query (a sort's keys, a join's rows and keys, a result's
// slots): large blocks on 2 MiB pages that go back, when their holder is done, to a
// process-wide cache that the next query takes them from. A page the system maps fresh costs a
// fault and a clearing, more than the work then done in it, so a program that runs the same
// large query again finds its pages mapped. Blocks below kLargeBytes come from the heap and go
// back to it; at most kCachedBytes (512 MiB) wait, the largest blocks kept first. The cache is
// emptied, and the heap trimmed when that is worth it (clsHeapTrim), when the last archive or
// row set goes (clsCacheHolder).
//
//   clsWorkMemory memory;
//   SortKey* keys = memory.Array<SortKey>(n);  // null when the memory cannot be had
//   ...                                        // back to the cache with memory
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace tavrile {

class clsWorkMemory {
public:
    static constexpr std::size_t kPageBytes = 2 * 1024 * 1024;      // a large block's unit
    static constexpr std::size_t kLargeBytes = kPageBytes / 2;      // smaller: from the heap
    static constexpr std::size_t kCachedBytes = 512 * 1024 * 1024;  // waiting at most

    clsWorkMemory() = default;
    ~clsWorkMemory() { Release(); }  // the block back to the cache
    clsWorkMemory(const clsWorkMemory&) = delete;
    clsWorkMemory& operator=(const clsWorkMemory&) = delete;

    // Room for n values of T, uninitialised, in this object's block. A block too small goes
    // back first, its contents lost. Null when the memory cannot be had (none is held then).
    template <class T>
    T* Array(std::size_t n) {
        static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);
        static_assert(alignof(T) <= alignof(std::max_align_t));
        if (n > SIZE_MAX / sizeof(T)) return nullptr;
        return static_cast<T*>(Reserve(n * sizeof(T)));
    }
    // At least bytes, as Array.
    void* Reserve(std::size_t bytes);
    // The block back to the cache (a small one to the heap) now.
    void Release();
    std::size_t Bytes() const { return bytes_; }  // of the block held; 0 without one

    // The bytes of the large blocks waiting.
    static std::size_t CachedBytes();
    // Frees the waiting blocks to the heap now; the last clsCacheHolder to go does it.
    static void ReleaseCached();

private:
    void* block_ = nullptr;  // held: a large block of the cache's kind, or a heap block
    std::size_t bytes_ = 0;  // its size; a multiple of kPageBytes for a large block
};

}  // namespace tavrile
