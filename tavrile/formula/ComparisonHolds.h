// ComparisonHolds.h
// The one rule that turns the order of two values into the outcome of a comparison, for the
// formula operators, the where clause and the row test (clsRow::TestFields): an unordered pair
// (a NaN met as a number) is neither less, equal nor greater, so of the six comparisons only
// "<>" holds for it.
#pragma once

#include <compare>

namespace tavrile {

// What a comparison asks for, any of the three: "<=" is kAskLess | kAskEqual, "<>" kAskLess |
// kAskGreater. The where clause's words hold them shifted up by 4 (clsRow::kEqual, kLess,
// kGreater; asserted there).
inline constexpr unsigned kAskEqual = 1;
inline constexpr unsigned kAskLess = 2;
inline constexpr unsigned kAskGreater = 4;

// Whether a comparison asking for ask holds for two values whose order is order.
constexpr bool ComparisonHolds(std::partial_ordering order, unsigned ask) {
    if (order == std::partial_ordering::unordered)
        return (ask & (kAskLess | kAskEqual | kAskGreater)) == (kAskLess | kAskGreater);
    return ((ask & kAskLess) && order < 0) || ((ask & kAskEqual) && order == 0) ||
           ((ask & kAskGreater) && order > 0);
}

}  // namespace tavrile
