// clsRowLayouts.cpp
// The list of a row set's standard row layouts.
#include "tavrile/fields/clsRowLayouts.h"

#include <cassert>
#include <cstring>
#include <utility>

namespace tavrile {

std::uint32_t clsRowLayouts::Last(const dorvbase::clsString& letters) const {
    if (layouts_.empty()) return 0;
    const dorvbase::clsString& last = layouts_.back().letters;
    // Exact bytes: letters differing in case make different cells.
    if (last.Length() != letters.Length() ||
        std::memcmp(last.c_str(), letters.c_str(), static_cast<std::size_t>(letters.Length())) != 0)
        return 0;
    return static_cast<std::uint32_t>(layouts_.size());
}

std::uint32_t clsRowLayouts::Add(const dorvbase::clsString& letters,
                                 std::vector<std::uint32_t> offsets, std::size_t bytes) {
    assert(static_cast<int>(offsets.size()) == letters.Length());
    layouts_.push_back(Layout{letters, std::move(offsets), bytes});
    return static_cast<std::uint32_t>(layouts_.size());
}

}  // namespace tavrile
