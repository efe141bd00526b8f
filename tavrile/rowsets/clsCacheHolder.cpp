// clsCacheHolder.cpp
// The count of live holders, and the emptying of both caches when it falls to zero.
#include "tavrile/rowsets/clsCacheHolder.h"

#include <cassert>
#include <cstddef>
#include <mutex>
#include <type_traits>

#include "tavrile/fields/clsHeapTrim.h"
#include "tavrile/fields/clsRowStore.h"
#include "tavrile/rowsets/clsWorkMemory.h"

namespace tavrile {

namespace {

// The live holders. Trivially destructible, so that a holder destroyed after this file's objects
// at exit may still use it.
class Holders {
public:
    void Add() {
        std::lock_guard lock(mutex_);
        ++count_;
    }
    // One fewer; the last one empties the caches under the lock. True when it did.
    bool Remove() {
        std::lock_guard lock(mutex_);
        assert(count_ > 0);
        if (--count_ > 0) return false;
        clsRowStore::ReleaseCachedChunks();
        clsWorkMemory::ReleaseCached();
        return true;
    }

private:
    std::mutex mutex_;
    std::size_t count_ = 0;  // live holders; guarded by mutex_
};
static_assert(std::is_trivially_destructible_v<Holders>);

constinit Holders holders;

}  // namespace

clsCacheHolder::clsCacheHolder() {
    holders.Add();
}

clsCacheHolder::~clsCacheHolder() {
    // The heap is trimmed outside the lock, so that a holder made meanwhile need not wait for
    // it, and only when enough went back to it to be worth the walk.
    if (holders.Remove()) clsHeapTrim::TrimIfWorthIt();
}

}  // namespace tavrile
