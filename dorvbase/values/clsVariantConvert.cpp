// clsVariantConvert.cpp
// Saturating double-to-integer conversions and little-endian fields for the variant kinds.
#include "dorvbase/values/clsVariantConvert.h"

#include <cassert>
#include <cmath>
#include <cstdint>
#include <limits>

namespace dorvbase::variant_internal {

namespace {

// 2^31, the first double above the range of a signed 32-bit int.
constexpr double kTwo31 = 2147483648.0;
// 2^63, the first double above the range of a signed 64-bit int, and the point where TruncUInt64
// switches to setting the top bit.
constexpr double kTwo63 = 9223372036854775808.0;

}  // namespace

// The range checks run before the cast so that out-of-range doubles never reach static_cast. For
// example, 3e9 gives INT_MAX, -2.7 gives -2, and NaN gives 0.
int TruncInt32(double value) {
    if (std::isnan(value)) return 0;
    if (value >= kTwo31) return std::numeric_limits<int>::max();
    // Anything strictly between -2^31-1 and -2^31, such as -2147483648.5, still falls through and
    // truncates to INT_MIN.
    if (value <= -kTwo31 - 1.0) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

std::int64_t TruncInt64(double value) {
    if (std::isnan(value)) return 0;
    if (value >= kTwo63) return std::numeric_limits<std::int64_t>::max();
    // -2^63 itself is exact as a double, so only values below it saturate, and the cast handles
    // -2^63.
    if (value < -kTwo63) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(value);
}

// Example: 2^63+4096 gives TruncInt64(4096) with bit 63 set, so 0x8000000000001000. Values of 2^64
// and more saturate to all ones. Negatives go through TruncInt64 and wrap, so -1.0 gives 2^64-1,
// and NaN gives 0.
std::uint64_t TruncUInt64(double value) {
    if (value >= kTwo63)
        return static_cast<std::uint64_t>(TruncInt64(value - kTwo63)) | std::uint64_t{1} << 63;
    return static_cast<std::uint64_t>(TruncInt64(value));
}

bool WriteLE(clsString& buffer, int& pos, std::uint64_t bits, int width) {
    assert(width >= 1 && width <= 8);
    unsigned char bytes[8];
    // Byte i takes bits 8i to 8i+7, least significant first. For example, 0x0102 at width 2 writes
    // 0x02 then 0x01.
    for (int i = 0; i < width; ++i) bytes[i] = static_cast<unsigned char>(bits >> (8 * i));
    return buffer.Import(bytes, width, pos);
}

bool ReadLE(const clsString& buffer, int& pos, int width, std::uint64_t& bits) {
    assert(width >= 1 && width <= 8);
    unsigned char bytes[8];
    if (!buffer.Export(bytes, width, pos)) return false;
    bits = 0;
    // The walk starts at the last byte, so bytes[width-1] ends up most significant. The bits above
    // width are zero, with no sign extension.
    for (int i = width; i-- > 0;) bits = bits << 8 | bytes[i];
    return true;
}

}  // namespace dorvbase::variant_internal
