// clsEngineShare.cpp
// Allocation of the transposition table.
#include "kzoChess/engine/clsEngineShare.h"

#include <bit>
#include <cstring>

#include "dorvbase/platform/platform.h"

namespace kzoChess {

namespace {

// Bytes of a bit array of count entries' marks.
std::size_t BitBytes(std::uint64_t count) {
    return static_cast<std::size_t>((count + 7) / 8);
}

}  // namespace

void clsEngineShare::Init(int MiB) {
    // 1. The size; 0 (or less) leaves no table. 2. The largest power of two of entries that
    // fits in it.
    size_ = MiB > 0 ? static_cast<std::uint64_t>(MiB) << 20 : 0;
    std::uint64_t count = std::bit_floor(size_ / sizeof(clsTT));

    // A table of that many entries is kept and cleared in place: that costs what fresh pages
    // cost once the search touches them, and keeps the cost out of the searches.
    if (count && count == entryCount_) {
        std::memset(static_cast<void*>(table_.get()), 0, Bytes(count));
        return;
    }

    // 3. Release the old table; halve until the memory can be had. 4. Every entry is zero:
    // the system gives the pages zeroed, and touches none of them here.
    table_.reset();
    deepMask_ = 0;
    deepCounts_ = nullptr;
    written_ = deep_ = nullptr;
    entryCount_ = 0;
    for (; count; count /= 2) {
        const std::size_t bytes = Bytes(count);
        if (void* const block = dorvbase::platform::AllocateZeroedBlock(bytes)) {
            table_ = std::unique_ptr<clsTT[], clsRelease>(static_cast<clsTT*>(block), {bytes});
            deepMask_ = DeepGroups(count) - 1;
            deepCounts_ = reinterpret_cast<std::uint16_t*>(table_.get() + count);
            written_ = reinterpret_cast<std::uint8_t*>(deepCounts_ + deepMask_ + 1);
            deep_ = written_ + BitBytes(count);
            break;
        }
    }
    entryCount_ = count;
}

std::size_t clsEngineShare::Bytes(std::uint64_t count) {
    return count * sizeof(clsTT) + DeepGroups(count) * sizeof(std::uint16_t) + 2 * BitBytes(count);
}

void clsEngineShare::clsRelease::operator()(clsTT* table) const {
    dorvbase::platform::FreeZeroedBlock(table, bytes);
}

}  // namespace kzoChess
