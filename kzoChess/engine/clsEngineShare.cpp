// clsEngineShare.cpp
// Allocation of the transposition table.
#include "kzoChess/engine/clsEngineShare.h"

#include <bit>
#include <new>

namespace kzoChess {

void clsEngineShare::Init(int MiB) {
    // 1. Release the old table.
    table_.reset();
    entryCount_ = 0;
    size_ = 0;
    if (MiB <= 0) return;

    // 2. The largest power of two of entries that fits in the size.
    size_ = static_cast<std::uint64_t>(MiB) << 20;
    std::uint64_t count = std::bit_floor(size_ / sizeof(clsTT));

    // 3. Halve until the memory can be had; 4. every entry zero.
    for (; count; count /= 2) {
        table_.reset(new (std::nothrow) clsTT[count]());
        if (table_) break;
    }
    entryCount_ = count;
}

}  // namespace kzoChess
