// clsHeapTrim.cpp
// The tally of bytes given back to the heap since the last trim.
#include "tavrile/fields/clsHeapTrim.h"

#include <atomic>

#include "dorvbase/platform/platform.h"

namespace tavrile {

namespace {

// Only a count: no other memory is published through it.
constinit std::atomic<std::size_t> freedSinceTrim{0};

}  // namespace

void clsHeapTrim::Freed(std::size_t bytes) {
    freedSinceTrim.fetch_add(bytes, std::memory_order_relaxed);
}

bool clsHeapTrim::TrimIfWorthIt() {
    // Of two threads that find the tally full, one takes it and trims.
    std::size_t freed = freedSinceTrim.load(std::memory_order_relaxed);
    do {
        if (freed < kWorthBytes) return false;
    } while (!freedSinceTrim.compare_exchange_weak(freed, 0, std::memory_order_relaxed));
    dorvbase::platform::TrimHeap();
    return true;
}

}  // namespace tavrile
