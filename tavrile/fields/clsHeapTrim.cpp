// clsHeapTrim.cpp
// The floor of the resident set and the growth over it that is worth a trim.
#include "tavrile/fields/clsHeapTrim.h"

#include <algorithm>

namespace tavrile {

void clsHeapTrim::Started(std::uint64_t resident) {
    floor_ = std::min(floor_, resident);
}

bool clsHeapTrim::WorthTrimming(std::uint64_t resident) {
    if (resident != 0 && (resident <= floor_ || resident - floor_ < kWorthBytes)) return false;
    floor_ = kNoFloor;
    return true;
}

}  // namespace tavrile
