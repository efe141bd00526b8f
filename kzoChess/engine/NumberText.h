// NumberText.h
// Short names for the decimal texts of the engine's lines (counts, times, percentages),
// made by the string class's own number formatting.
#pragma once

#include <cstdint>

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

}  // namespace kzoChess
