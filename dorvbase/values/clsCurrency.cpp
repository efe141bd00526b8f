// clsCurrency.cpp
// The money value: rounding of doubles into the scaled integer, exact comparison across
// different decimals, and the fixed text form with its separators.
#include "dorvbase/values/clsCurrency.h"

#include <cassert>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

#include "dorvbase/values/clsDateTime.h"

namespace dorvbase {

// clang-format off
const std::int64_t DorvPow10[19] = {
    1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000,
    10000000000, 100000000000, 1000000000000, 10000000000000, 100000000000000,
    1000000000000000, 10000000000000000, 100000000000000000, 1000000000000000000};
// clang-format on

namespace {

int CheckedDecimals(int decimals) {
    return decimals >= 0 && decimals < clsCurrency::MaxDigits ? decimals : 2;
}

// amount * 10^decimals, halves rounded away from zero, truncated to 64 bits: the double's exact
// value scaled, never a rounded product (the double 2.675 lies just below 2.675: 267; 2^53 - 1 has
// its cents). Beyond the 64-bit range the result saturates; NaN gives 0.
std::int64_t RoundScaled(double amount, int decimals) {
    if (std::isnan(amount)) return 0;
    constexpr std::uint64_t kLimit = std::uint64_t{1} << 63;  // the least value's magnitude
    constexpr int kDigits = std::numeric_limits<double>::digits;
    // |amount| = whole * 2^exponent exactly, whole below 2^53; from 2^63 on every amount
    // saturates, whatever the decimals.
    int exponent = 0;
    const double fraction = std::frexp(std::fabs(amount), &exponent);
    unsigned __int128 scaled = kLimit;
    if (!std::isinf(amount) && exponent <= 63) {
        const auto whole = static_cast<std::uint64_t>(std::ldexp(fraction, kDigits));
        exponent -= kDigits;
        // Below 2^113 here, below 2^123 once shifted left.
        scaled =
            static_cast<unsigned __int128>(whole) * static_cast<std::uint64_t>(DorvPow10[decimals]);
        if (exponent >= 0) {
            scaled <<= exponent;
        } else if (exponent > -120) {
            const unsigned __int128 half = static_cast<unsigned __int128>(1) << (-exponent - 1);
            scaled = (scaled + half) >> -exponent;
        } else {
            scaled = 0;  // below half of the least step
        }
    }
    if (amount < 0)
        return scaled >= kLimit ? std::numeric_limits<std::int64_t>::min()
                                : -static_cast<std::int64_t>(scaled);
    return scaled >= kLimit ? std::numeric_limits<std::int64_t>::max()
                            : static_cast<std::int64_t>(scaled);
}

}  // namespace

clsCurrency::clsCurrency(double amount, int decimals)
    : value_(RoundScaled(amount, CheckedDecimals(decimals))),
      decimals_(CheckedDecimals(decimals)) {}

clsCurrency& clsCurrency::operator=(const double& amount) {
    value_ = RoundScaled(amount, CheckedDecimals(decimals_));
    return *this;
}

clsCurrency& clsCurrency::operator=(const clsDateTime& date) {
    value_ = RoundScaled(date.GetDays(), CheckedDecimals(decimals_));
    return *this;
}

double clsCurrency::Double() const {
    if (decimals_ < 0 || decimals_ >= MaxDigits) return 0.0;
    // Up to 2^53 the scaled value is a double, as every power of ten up to 10^18 is: one
    // division rounds once.
    constexpr std::int64_t kExact = std::int64_t{1} << 53;
    if (decimals_ == 0 || (value_ >= -kExact && value_ <= kExact))
        return static_cast<double>(value_) / static_cast<double>(DorvPow10[decimals_]);
    // Beyond, converting it would round first: its digits are read as the decimal
    // "<value>e-<decimals>" instead, which from_chars rounds once.
    char text[32];
    char* end = std::to_chars(text, text + sizeof text, value_).ptr;
    *end++ = 'e';
    *end++ = '-';
    end = std::to_chars(end, text + sizeof text, decimals_).ptr;
    double amount = 0;
    [[maybe_unused]] const auto [stop, error] = std::from_chars(text, end, amount);
    assert(error == std::errc() && stop == end);
    return amount;
}

int clsCurrency::Compare(const clsCurrency& other) const {
    if (&other == this) return 0;
    assert(decimals_ >= 0 && decimals_ < MaxDigits);
    assert(other.decimals_ >= 0 && other.decimals_ < MaxDigits);
    std::int64_t mine = value_;
    std::int64_t theirs = other.value_;
    // A rescaled value that leaves the 64-bit range lies beyond every other value on its side.
    if (decimals_ < other.decimals_) {
        if (__builtin_mul_overflow(value_, DorvPow10[other.decimals_ - decimals_], &mine)) {
            return value_ > 0 ? 1 : -1;
        }
    } else if (other.decimals_ < decimals_) {
        if (__builtin_mul_overflow(other.value_, DorvPow10[decimals_ - other.decimals_], &theirs)) {
            return other.value_ > 0 ? -1 : 1;
        }
    }
    return (mine > theirs) - (mine < theirs);
}

clsString clsCurrency::Format(bool bDotThousands, bool bThousands) const {
    const char thousandsSep = bDotThousands ? '.' : ',';
    const char decimalSep = bDotThousands ? ',' : '.';

    // Written from the right: at most 19 digits, 18 leading zeros of the fraction, the
    // separators and the sign.
    char text[64];
    int first = sizeof text;
    std::uint64_t magnitude =
        value_ < 0 ? 0 - static_cast<std::uint64_t>(value_) : static_cast<std::uint64_t>(value_);
    for (int position = -decimals_; magnitude > 0 || position <= 0; ++position) {
        if (position == 0) {
            text[--first] = decimalSep;
        } else if (bThousands && position > 0 && position % 3 == 0) {
            text[--first] = thousandsSep;
        }
        text[--first] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    }
    if (value_ < 0) text[--first] = '-';
    return clsString(text + first, static_cast<int>(sizeof text) - first);
}

double clsCurrency::Round(double amount, int decimals) {
    return clsCurrency(amount, decimals).Double();
}

}  // namespace dorvbase
