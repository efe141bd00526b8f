// AllocationCounter.h
// Replaces the global operator new and delete, aligned forms included, to count the heap blocks
// a benchmark program asks for, the bytes of those still alive and the most alive at once. It
// defines those operators, so exactly one translation unit of a program includes it.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace {

std::atomic<long long> allocations{0};  // blocks allocated so far
std::atomic<long long> liveBytes{0};    // requested bytes of the blocks alive
std::atomic<long long> peakBytes{0};    // the most liveBytes has been since the last reset
constexpr std::size_t kHeader = 16;     // holds the size; keeps malloc's alignment

void AddLive(std::size_t size) noexcept {
    const long long live =
        liveBytes.fetch_add(static_cast<long long>(size), std::memory_order_relaxed) +
        static_cast<long long>(size);
    long long peak = peakBytes.load(std::memory_order_relaxed);
    while (live > peak && !peakBytes.compare_exchange_weak(peak, live, std::memory_order_relaxed)) {
    }
}

void* Allocate(std::size_t size) noexcept {
    auto* block = static_cast<unsigned char*>(std::malloc(size + kHeader));
    if (!block) return nullptr;
    *reinterpret_cast<std::size_t*>(block) = size;
    AddLive(size);
    allocations.fetch_add(1, std::memory_order_relaxed);
    return block + kHeader;
}

void Release(void* p) noexcept {
    if (!p) return;
    unsigned char* block = static_cast<unsigned char*>(p) - kHeader;
    liveBytes.fetch_sub(static_cast<long long>(*reinterpret_cast<std::size_t*>(block)),
                        std::memory_order_relaxed);
    std::free(block);
}

void* AllocateOrThrow(std::size_t size) {
    if (void* p = Allocate(size)) return p;
    throw std::bad_alloc();
}

// An aligned block: the size sits in the kHeader bytes before it, inside the alignment's
// padding at the start of the allocation.
void* AllocateAligned(std::size_t size, std::align_val_t alignment) noexcept {
    const auto align = std::max(static_cast<std::size_t>(alignment), kHeader);
    const std::size_t total = (size + align + align - 1) / align * align;
    auto* block = static_cast<unsigned char*>(std::aligned_alloc(align, total));
    if (!block) return nullptr;
    *reinterpret_cast<std::size_t*>(block + align - kHeader) = size;
    AddLive(size);
    allocations.fetch_add(1, std::memory_order_relaxed);
    return block + align;
}

void ReleaseAligned(void* p, std::align_val_t alignment) noexcept {
    if (!p) return;
    const auto align = std::max(static_cast<std::size_t>(alignment), kHeader);
    unsigned char* block = static_cast<unsigned char*>(p) - align;
    liveBytes.fetch_sub(
        static_cast<long long>(*reinterpret_cast<std::size_t*>(block + align - kHeader)),
        std::memory_order_relaxed);
    std::free(block);
}

void* AllocateAlignedOrThrow(std::size_t size, std::align_val_t alignment) {
    if (void* p = AllocateAligned(size, alignment)) return p;
    throw std::bad_alloc();
}

}  // namespace

// The heap blocks allocated since the program started.
long long HeapAllocations() {
    return allocations.load(std::memory_order_relaxed);
}

// The requested bytes of the heap blocks alive now.
long long HeapLiveBytes() {
    return liveBytes.load(std::memory_order_relaxed);
}

// The most requested bytes alive at once since the last ResetHeapPeak (or the start).
long long HeapPeakBytes() {
    return peakBytes.load(std::memory_order_relaxed);
}

// Starts a new peak from the bytes alive now.
void ResetHeapPeak() {
    peakBytes.store(liveBytes.load(std::memory_order_relaxed), std::memory_order_relaxed);
}

void* operator new(std::size_t size) {
    return AllocateOrThrow(size);
}
void* operator new[](std::size_t size) {
    return AllocateOrThrow(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size);
}
void operator delete(void* p) noexcept {
    Release(p);
}
void operator delete[](void* p) noexcept {
    Release(p);
}
void operator delete(void* p, std::size_t) noexcept {
    Release(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    Release(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    Release(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    Release(p);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
    return AllocateAlignedOrThrow(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return AllocateAlignedOrThrow(size, alignment);
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return AllocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return AllocateAligned(size, alignment);
}
void operator delete(void* p, std::align_val_t alignment) noexcept {
    ReleaseAligned(p, alignment);
}
void operator delete[](void* p, std::align_val_t alignment) noexcept {
    ReleaseAligned(p, alignment);
}
void operator delete(void* p, std::size_t, std::align_val_t alignment) noexcept {
    ReleaseAligned(p, alignment);
}
void operator delete[](void* p, std::size_t, std::align_val_t alignment) noexcept {
    ReleaseAligned(p, alignment);
}
void operator delete(void* p, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    ReleaseAligned(p, alignment);
}
void operator delete[](void* p, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    ReleaseAligned(p, alignment);
}
