// clsRowStore.cpp
// Chunks cut into blocks, free lists per block size. Under AddressSanitizer the unused and the
// released bytes are poisoned, so that a stale cell or row is reported as on the heap. Debug
// builds check each release against the size the block was given with.
#include "tavrile/fields/clsRowStore.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <mutex>
#include <new>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "dorvbase/platform/platform.h"
#include "tavrile/fields/Poisoning.h"

namespace tavrile {

namespace {

// The first chunk holds as many blocks of the size that asked for it as a page does (one at
// least, up to the largest pooled block); the later small ones at least kMinChunkBytes.
constexpr std::size_t kFirstChunkBytes = clsRowStore::kMaxPooled;
constexpr std::size_t kMinChunkBytes = 1024;
static_assert(kFirstChunkBytes >= clsRowStore::kMaxPooled);

// The size of the next chunk of a store that holds chunked bytes, made for a block of bytes:
// a page, then a sixteenth of the store while it is small, then as much as it holds, up to
// kChunkBytes. Below kChunkBytes a whole number of such blocks, so that no tail is left unused
// when the blocks are of one size, as a table's rows are.
std::size_t NextChunkBytes(std::size_t chunked, std::size_t bytes) {
    std::size_t wanted = kFirstChunkBytes;
    if (chunked >= clsRowStore::kFineGrowthBytes)
        wanted = chunked;
    else if (chunked > 0)
        wanted = std::max(kMinChunkBytes, chunked / 16);
    if (wanted >= clsRowStore::kChunkBytes) return clsRowStore::kChunkBytes;
    return std::max(wanted / bytes, std::size_t{1}) * bytes;
}

// A full chunk is aligned to its size, so that it can lie on one large page. The allocator
// hands such a block straight from the system and gives it back on release.
constexpr std::align_val_t kFullChunkAlignment{clsRowStore::kChunkBytes};

// Full chunks that stores gave back, waiting for the next store: a table loaded after another
// was freed then writes to pages already mapped, not to fresh ones the system must clear
// first. At most kCachedChunks wait (256 MiB); more go back to the heap. Trivially
// destructible, so that a store destroyed after this file's objects at exit may still use it;
// the chunks waiting then stay reachable from it.
class ChunkCache {
public:
    static constexpr std::size_t kCachedChunks = 128;

    // A waiting chunk, the last one kept (its pages the most recently used), or null.
    void* Take() {
        std::lock_guard lock(mutex_);
        return count_ > 0 ? chunks_[--count_] : nullptr;
    }
    // False when kCachedChunks already wait: chunk stays the caller's.
    bool Keep(void* chunk) {
        std::lock_guard lock(mutex_);
        if (count_ == kCachedChunks) return false;
        chunks_[count_++] = chunk;
        return true;
    }
    // Takes every waiting chunk out, for the caller to free.
    std::vector<void*> TakeAll() {
        std::lock_guard lock(mutex_);
        std::vector<void*> taken(chunks_.begin(), chunks_.begin() + count_);
        count_ = 0;
        return taken;
    }
    std::size_t Count() {
        std::lock_guard lock(mutex_);
        return count_;
    }

private:
    std::mutex mutex_;
    std::array<void*, kCachedChunks> chunks_{};  // the waiting ones first; guarded by mutex_
    std::size_t count_ = 0;                      // chunks waiting; guarded by mutex_
};
static_assert(std::is_trivially_destructible_v<ChunkCache>);

constinit ChunkCache fullChunks;

void* NewChunk(std::size_t bytes) {
    if (bytes < clsRowStore::kChunkBytes) return ::operator new(bytes);
    if (void* chunk = fullChunks.Take()) return chunk;
    void* chunk = ::operator new(bytes, kFullChunkAlignment);
    dorvbase::platform::AdviseLargePages(chunk, bytes);
    return chunk;
}

// Gives a chunk poisoned whole back to the heap.
void FreeChunk(void* chunk, std::size_t bytes) {
    TAVRILE_UNPOISON(chunk, bytes);
    if (bytes < clsRowStore::kChunkBytes)
        ::operator delete(chunk);
    else
        ::operator delete(chunk, kFullChunkAlignment);
}

// Takes a chunk poisoned whole.
void DeleteChunk(void* chunk, std::size_t bytes) {
    if (bytes >= clsRowStore::kChunkBytes && fullChunks.Keep(chunk)) return;
    FreeChunk(chunk, bytes);
}

#ifndef NDEBUG
// Debug builds: the blocks each store has given and not yet taken back, with their sizes. Kept
// beside the stores, not in them, so that a store has one layout whatever NDEBUG says where it
// is compiled. Stores on different threads share it under its lock. Never destroyed, so that a
// store destroyed at exit after this file's objects may still use it.
class GivenBlocks {
public:
    static GivenBlocks& Instance() {
        static GivenBlocks* const instance = new GivenBlocks;
        return *instance;
    }

    void Add(const clsRowStore* store, const void* block, std::size_t bytes) {
        std::lock_guard lock(mutex_);
        sizes_[store].emplace(block, bytes);
    }
    // False when store holds no such block of that size (it stays then).
    bool Remove(const clsRowStore* store, const void* block, std::size_t bytes) {
        std::lock_guard lock(mutex_);
        const auto blocks = sizes_.find(store);
        if (blocks == sizes_.end()) return false;
        const auto given = blocks->second.find(block);
        if (given == blocks->second.end() || given->second != bytes) return false;
        blocks->second.erase(given);
        return true;
    }
    // Forgets the blocks of a store that goes.
    void RemoveStore(const clsRowStore* store) {
        std::lock_guard lock(mutex_);
        sizes_.erase(store);
    }

private:
    std::mutex mutex_;
    // Each store's blocks and their sizes; guarded by mutex_.
    std::unordered_map<const clsRowStore*, std::unordered_map<const void*, std::size_t>> sizes_;
};
#endif

}  // namespace

void clsRowStore::ReleaseCachedChunks() {
    // Taken out first, so that the chunks are freed outside the cache's lock.
    for (void* chunk : fullChunks.TakeAll()) FreeChunk(chunk, kChunkBytes);
}

std::size_t clsRowStore::CachedChunks() {
    return fullChunks.Count();
}

clsRowStore::~clsRowStore() {
#ifndef NDEBUG
    GivenBlocks::Instance().RemoveStore(this);
#endif
    for (const Chunk& chunk : chunks_) {
        // A kept chunk stays poisoned, so that a stale row in it is still reported.
        TAVRILE_POISON(chunk.bytes, chunk.size);
        DeleteChunk(chunk.bytes, chunk.size);
    }
}

void* clsRowStore::Allocate(std::size_t bytes) {
    assert(bytes > 0);
    bytes = RoundUp(bytes);
    void* const block = AllocateRounded(bytes);
#ifndef NDEBUG
    GivenBlocks::Instance().Add(this, block, bytes);
#endif
    return block;
}

void* clsRowStore::AllocateRounded(std::size_t bytes) {
    if (bytes > kMaxPooled) {
        void* block = ::operator new(bytes);
        ++largeBlocks_;
        return block;
    }
    // 1. A released block of the size.
    if (freeLists_) {
        FreeBlock*& head = freeLists_[bytes / kAlignment];
        if (head) {
            FreeBlock* block = head;
            TAVRILE_UNPOISON(block, bytes);
            head = block->next;
            return block;
        }
    }
    // 2. Cut from the last chunk, a new one when it is used up (its rest is left unused).
    if (static_cast<std::size_t>(end_ - next_) < bytes) AddChunk(bytes);
    char* block = next_;
    next_ += bytes;
    TAVRILE_UNPOISON(block, bytes);
    return block;
}

void* clsRowStore::Extend(void* block, std::size_t bytes, std::size_t extra) {
    bytes = RoundUp(bytes);
    extra = RoundUp(extra);
    char* const end = static_cast<char*>(block) + bytes;
    // A large block is the heap's, never the last one cut.
    if (bytes > kMaxPooled || extra > kMaxPooled - bytes || end != next_ ||
        extra > static_cast<std::size_t>(end_ - next_))
        return nullptr;
#ifndef NDEBUG
    const bool given = GivenBlocks::Instance().Remove(this, block, bytes);
    assert(given && "a row store block extended with another size than its own");
    GivenBlocks::Instance().Add(this, block, bytes + extra);
#endif
    next_ += extra;
    TAVRILE_UNPOISON(end, extra);
    return end;
}

char* clsRowStore::Tail::Take(std::size_t n) {
    void* more = store_.Extend(block_, bytes_, n);
    if (more) bytes_ = static_cast<std::uint32_t>(RoundUp(bytes_) + RoundUp(n));
    return static_cast<char*>(more);
}

void clsRowStore::AddChunk(std::size_t bytes) {
    const std::size_t size = NextChunkBytes(chunked_, bytes);
    assert(size >= bytes);
    chunks_.reserve(chunks_.size() + 1);
    char* chunk = static_cast<char*>(NewChunk(size));
    chunks_.push_back({chunk, size});
    chunked_ += size;
    TAVRILE_POISON(chunk, size);
    next_ = chunk;
    end_ = chunk + size;
}

void clsRowStore::Release(void* block, std::size_t bytes) {
    if (!block) return;
    bytes = RoundUp(bytes);
#ifndef NDEBUG
    // A block on the free list of another size would later serve a row it cannot hold.
    const bool given = GivenBlocks::Instance().Remove(this, block, bytes);
    assert(given &&
           "a row store block released with another size than its own, twice or by another "
           "store");
#endif
    if (bytes > kMaxPooled) {
        ::operator delete(block);
        --largeBlocks_;
        return;
    }
    // Without lists (their allocation failed) the block stays unused until the store goes.
    if (!freeLists_) freeLists_.reset(new (std::nothrow) FreeBlock* [kFreeLists] {});
    if (!freeLists_) {
        TAVRILE_POISON(block, bytes);
        return;
    }
    FreeBlock*& head = freeLists_[bytes / kAlignment];
    head = new (block) FreeBlock{head};
    // The link stays readable for Allocate; the rest is poisoned.
    TAVRILE_POISON(static_cast<char*>(block) + sizeof(FreeBlock), bytes - sizeof(FreeBlock));
}

}  // namespace tavrile
