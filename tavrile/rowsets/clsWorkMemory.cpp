// clsWorkMemory.cpp
// The cache of large blocks: a few entries under one mutex, the smallest block that fits
// taken, the largest ones kept within the bound. Under AddressSanitizer a waiting block is
// poisoned, so that a holder writing to it after giving it back is reported.
#include "tavrile/rowsets/clsWorkMemory.h"

#include <array>
#include <mutex>
#include <new>

#include "dorvbase/platform/platform.h"
#include "tavrile/fields/Poisoning.h"

namespace tavrile {

namespace {

constexpr std::align_val_t kLargeAlignment{clsWorkMemory::kPageBytes};

struct Block {
    void* at = nullptr;
    std::size_t bytes = 0;
};

void FreeLarge(const Block& block) {
    TAVRILE_UNPOISON(block.at, block.bytes);
    ::operator delete(block.at, kLargeAlignment);
}

// The large blocks waiting for the next holder. Trivially destructible, so that a holder
// destroyed after this file's objects at exit may still use it.
class BlockCache {
public:
    static constexpr std::size_t kEntries = 16;

    // The smallest waiting block of at least bytes, taken out; none when no block fits.
    Block Take(std::size_t bytes) {
        std::lock_guard lock(mutex_);
        std::size_t best = count_;
        for (std::size_t i = 0; i < count_; ++i)
            if (blocks_[i].bytes >= bytes &&
                (best == count_ || blocks_[i].bytes < blocks_[best].bytes))
                best = i;
        if (best == count_) return {};
        const Block taken = blocks_[best];
        Remove(best);
        return taken;
    }

    // Keeps the largest blocks of those waiting and block that fit the bound, taken largest first
    // (a waiting block before block where their sizes tie); the waiting ones left out go into
    // dropped, for the caller to free. False when block is left out: it stays the caller's, and
    // nothing was dropped, as the waiting blocks alone fit.
    bool Keep(const Block& block, std::array<Block, kEntries>& dropped, std::size_t& droppedCount) {
        std::lock_guard lock(mutex_);
        std::array<Block, kEntries + 1> largestFirst;
        std::size_t n = 0;
        const auto insert = [&](const Block& b) {
            std::size_t i = n++;
            for (; i > 0 && largestFirst[i - 1].bytes < b.bytes; --i)
                largestFirst[i] = largestFirst[i - 1];
            largestFirst[i] = b;
        };
        for (std::size_t i = 0; i < count_; ++i) insert(blocks_[i]);
        insert(block);
        count_ = 0;
        bytes_ = 0;
        droppedCount = 0;
        bool kept = false;
        for (std::size_t i = 0; i < n; ++i) {
            const Block& b = largestFirst[i];
            if (count_ < kEntries && bytes_ + b.bytes <= clsWorkMemory::kCachedBytes) {
                blocks_[count_++] = b;
                bytes_ += b.bytes;
                kept = kept || b.at == block.at;
            } else if (b.at != block.at) {
                dropped[droppedCount++] = b;
            }
        }
        return kept;
    }

    // Takes every waiting block out, for the caller to free.
    std::size_t TakeAll(std::array<Block, kEntries>& taken) {
        std::lock_guard lock(mutex_);
        const std::size_t n = count_;
        for (std::size_t i = 0; i < n; ++i) taken[i] = blocks_[i];
        count_ = 0;
        bytes_ = 0;
        return n;
    }

    std::size_t Bytes() {
        std::lock_guard lock(mutex_);
        return bytes_;
    }

private:
    // Called under mutex_.
    void Remove(std::size_t i) {
        bytes_ -= blocks_[i].bytes;
        blocks_[i] = blocks_[--count_];
    }

    std::mutex mutex_;
    std::array<Block, kEntries> blocks_{};  // the waiting ones first; guarded by mutex_
    std::size_t count_ = 0;                 // blocks waiting; guarded by mutex_
    std::size_t bytes_ = 0;                 // their bytes; guarded by mutex_
};
static_assert(std::is_trivially_destructible_v<BlockCache>);

constinit BlockCache cache;

}  // namespace

void* clsWorkMemory::Reserve(std::size_t bytes) {
    if (block_ && bytes_ >= bytes) return block_;
    Release();
    if (bytes < kLargeBytes) {
        block_ = ::operator new(bytes == 0 ? 1 : bytes, std::nothrow);
        bytes_ = block_ ? bytes : 0;
        return block_;
    }
    if (bytes > SIZE_MAX - kPageBytes) return nullptr;
    const std::size_t rounded = (bytes + kPageBytes - 1) / kPageBytes * kPageBytes;
    Block block = cache.Take(rounded);
    if (block.at) {
        TAVRILE_UNPOISON(block.at, block.bytes);
    } else {
        block = {::operator new(rounded, kLargeAlignment, std::nothrow), rounded};
        if (!block.at) return nullptr;
        dorvbase::platform::AdviseLargePages(block.at, rounded);
    }
    block_ = block.at;
    bytes_ = block.bytes;
    return block_;
}

void clsWorkMemory::Release() {
    if (!block_) return;
    const Block block{block_, bytes_};
    block_ = nullptr;
    bytes_ = 0;
    if (block.bytes < kLargeBytes) {
        ::operator delete(block.at);
        return;
    }
    TAVRILE_POISON(block.at, block.bytes);
    std::array<Block, BlockCache::kEntries> dropped;
    std::size_t droppedCount = 0;
    if (!cache.Keep(block, dropped, droppedCount)) FreeLarge(block);
    for (std::size_t i = 0; i < droppedCount; ++i) FreeLarge(dropped[i]);
}

std::size_t clsWorkMemory::CachedBytes() {
    return cache.Bytes();
}

void clsWorkMemory::ReleaseCached() {
    // Taken out first, so that the blocks are freed outside the cache's lock.
    std::array<Block, BlockCache::kEntries> taken;
    const std::size_t n = cache.TakeAll(taken);
    for (std::size_t i = 0; i < n; ++i) FreeLarge(taken[i]);
}

}  // namespace tavrile
