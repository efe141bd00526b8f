// NumberText.h
// Short names for the decimal texts of the engine's lines (counts, times, percentages),
// made by the string class's own number formatting, and the strict reader of decimal words
// that the console commands and the soul lines of learning files are read with.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

#include "dorvbase/text/clsString.h"

namespace kzoChess {

inline dorvbase::clsString DecimalText(std::int64_t value) {
    return dorvbase::clsString(value, 10, 0);
}

inline dorvbase::clsString UnsignedText(std::uint64_t value) {
    return dorvbase::clsString(value, 10, 0);
}

// The value with exactly `decimals` decimals, rounded.
inline dorvbase::clsString FixedText(double value, int decimals) {
    return dorvbase::clsString(value, decimals, false);
}

// The number of a decimal word: an optional sign, then decimal digits and nothing else. A
// number past the 64-bit range is held at +-(2^63 - 1), so that none wraps. Empty for any
// other text, an empty one too.
inline std::optional<std::int64_t> DecimalNumber(std::string_view text) {
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    const bool negative = !text.empty() && text[0] == '-';
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    std::int64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        const int digit = c - '0';
        value = value > (kMax - digit) / 10 ? kMax : value * 10 + digit;
    }
    return negative ? -value : value;
}

}  // namespace kzoChess
