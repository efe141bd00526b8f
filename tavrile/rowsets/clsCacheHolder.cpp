// clsCacheHolder.cpp
// The count of live holders, the emptying of both caches when it falls to zero, and the
// resident set taken where it rises from zero and where it falls to it, for the trim's rule.
#include "tavrile/rowsets/clsCacheHolder.h"

#include <cassert>
#include <cstddef>
#include <mutex>
#include <type_traits>

#include "dorvbase/platform/platform.h"
#include "tavrile/fields/clsHeapTrim.h"
#include "tavrile/fields/clsRowStore.h"
#include "tavrile/rowsets/clsWorkMemory.h"

namespace tavrile {

namespace {

// The live holders. Trivially destructible, so that a holder destroyed after this file's objects
// at exit may still use it.
class Holders {
public:
    // One more; the first one gives the trim's rule the resident set.
    void Add() {
        std::lock_guard lock(mutex_);
        if (count_++ == 0) trim_.Started(dorvbase::platform::ResidentBytes());
    }
    // One fewer; the last one empties the caches under the lock. True when it did and the
    // resident set then makes a trim worth it.
    bool Remove() {
        std::lock_guard lock(mutex_);
        assert(count_ > 0);
        if (--count_ > 0) return false;
        clsRowStore::ReleaseCachedChunks();
        clsWorkMemory::ReleaseCached();
        return trim_.WorthTrimming(dorvbase::platform::ResidentBytes());
    }

private:
    std::mutex mutex_;
    std::size_t count_ = 0;  // live holders; guarded by mutex_
    clsHeapTrim trim_;       // the trim's rule; guarded by mutex_
};
static_assert(std::is_trivially_destructible_v<Holders>);

constinit Holders holders;

}  // namespace

clsCacheHolder::clsCacheHolder() {
    holders.Add();
}

clsCacheHolder::~clsCacheHolder() {
    // The heap is trimmed outside the lock, so that a holder made meanwhile need not wait for
    // the walk.
    if (holders.Remove()) dorvbase::platform::TrimHeap();
}

}  // namespace tavrile
