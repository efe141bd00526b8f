// CaseOrder.h
// The one order of texts that ignores letter case, which clsString's comparisons, the formula
// language's list functions, the tally of FEN positions and the row sort all follow.
#pragma once

#include <algorithm>
#include <string_view>

#include "dorvbase/text/BaseUtils.h"

namespace dorvbase {

// Negative, 0 or positive as a sorts before, with or after b: byte by byte up to the shorter
// text's end with ASCII letters read as lower case and the other bytes by their unsigned values
// (so "_" sorts before "a" and "A", and bytes from 0x80 after every ASCII byte), stopping at a
// NUL byte the two share (what follows it is not read); then the shorter text first. Inline:
// every name lookup of the formula language's scopes goes through it.
inline int CompareNoCase(std::string_view a, std::string_view b) {
    const std::size_t common = std::min(a.size(), b.size());
    if (common > 0)
        if (const int order = StrCmpI(a.data(), b.data(), static_cast<int>(common))) return order;
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

}  // namespace dorvbase
