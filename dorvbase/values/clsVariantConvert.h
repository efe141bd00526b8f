// clsVariantConvert.h
// Conversions the variant kinds share: doubles into integers (truncated toward zero,
// saturated, NaN as 0, then cut to the target's width) and little-endian byte fields at a
// position of a byte buffer. Used only by the clsVariant sources.
#pragma once

#include <cstdint>
#include <type_traits>

#include "dorvbase/text/clsString.h"

namespace dorvbase::variant_internal {

// Truncation toward zero into a signed 32-bit or 64-bit integer, saturated at its range;
// NaN gives 0.
int TruncInt32(double value);
std::int64_t TruncInt64(double value);
// From 2^63 up: 2^63 less, truncated, top bit set; below: truncated and taken unsigned.
std::uint64_t TruncUInt64(double value);

// A double as the integer type U: through a signed 32-bit value for the types up to 16 bits
// and int, through a signed 64-bit value for unsigned 32-bit and 64-bit, by TruncUInt64 for
// unsigned 64-bit; the low bits of U are kept.
template <typename U>
U FromDouble(double value) {
    if constexpr (std::is_same_v<U, double>) {
        return value;
    } else if constexpr (std::is_same_v<U, std::uint64_t>) {
        return TruncUInt64(value);
    } else if constexpr (sizeof(U) == 8 || std::is_same_v<U, std::uint32_t>) {
        return static_cast<U>(TruncInt64(value));
    } else {
        static_assert(sizeof(U) <= 4);
        return static_cast<U>(TruncInt32(value));
    }
}

// The low width bytes (1 to 8) of bits, little-endian, written at pos; false when the write
// fails.
bool WriteLE(clsString& buffer, int& pos, std::uint64_t bits, int width);
// width bytes at pos, little-endian, into bits; false with pos and bits unchanged when fewer
// remain.
bool ReadLE(const clsString& buffer, int& pos, int width, std::uint64_t& bits);

}  // namespace dorvbase::variant_internal
