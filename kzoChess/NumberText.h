// NumberText.h
// Decimal texts of numbers for the engine's lines (perft counts, diagnostics), made with
// std::to_chars until the string class formats numbers itself.
#pragma once

#include <charconv>
#include <cstdint>

#include "dorvbase/clsString.h"

namespace kzoChess {

inline dorvbase::clsString DecimalText(std::int64_t value) {
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return dorvbase::clsString(buffer, static_cast<int>(result.ptr - buffer));
}

inline dorvbase::clsString UnsignedText(std::uint64_t value) {
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return dorvbase::clsString(buffer, static_cast<int>(result.ptr - buffer));
}

// The value with exactly `decimals` decimals, rounded.
inline dorvbase::clsString FixedText(double value, int decimals) {
    char buffer[48];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    if (result.ec != std::errc()) return dorvbase::clsString("?");
    return dorvbase::clsString(buffer, static_cast<int>(result.ptr - buffer));
}

}  // namespace kzoChess
