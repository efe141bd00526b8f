// CaseOrder.cpp
// The case-insensitive order of texts, by the C library's comparison of the common part.
#include "dorvbase/text/CaseOrder.h"

#include <algorithm>

#include "dorvbase/text/BaseUtils.h"

namespace dorvbase {

int CompareNoCase(std::string_view a, std::string_view b) {
    const std::size_t common = std::min(a.size(), b.size());
    if (common > 0)
        if (const int order = StrCmpI(a.data(), b.data(), static_cast<int>(common))) return order;
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

}  // namespace dorvbase
