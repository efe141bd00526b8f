// clsNumberText.cpp
// The grammar's one scan, the correctly rounding conversion of a decimal (std::from_chars,
// after a "," point is made a "."), and the exact integer and scaled readings of its digits.
#include "dorvbase/text/clsNumberText.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <system_error>
#include <type_traits>

#include "dorvbase/text/Ascii.h"

namespace dorvbase {

namespace {

constexpr std::int64_t kMaxExponent = std::int64_t{1} << 40;  // far past every range
constexpr std::uint64_t kMaxU64 = std::numeric_limits<std::uint64_t>::max();
constexpr std::uint64_t kTwo63 = std::uint64_t{1} << 63;
constexpr int kMaxDecimals = 18;  // money's decimals
constexpr std::size_t kLocalBody = 128;  // decimals with a "," point copied without allocating
constexpr std::uint64_t kExactMantissa = std::uint64_t{1} << 53;  // a double holds it exactly
constexpr int kExactPower = 22;  // 10^22, the largest power of ten a double holds exactly

// 10^0 to 10^19, all in 64 bits; 10^0 to 10^22 are exact doubles.
constexpr std::uint64_t kPow10[] = {
    1u,
    10u,
    100u,
    1000u,
    10000u,
    100000u,
    1000000u,
    10000000u,
    100000000u,
    1000000000u,
    10000000000u,
    100000000000u,
    1000000000000u,
    10000000000000u,
    100000000000000u,
    1000000000000000u,
    10000000000000000u,
    100000000000000000u,
    1000000000000000000u,
    10000000000000000000u,
};
constexpr double kPow10Double[kExactPower + 1] = {
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22,
};

// The value of c as a digit of base 16 or less; 16 for any other byte.
unsigned HexDigit(char c) {
    if (IsAsciiDigit(c)) return static_cast<unsigned>(c - '0');
    const char lower = static_cast<char>(c | 0x20);
    if (lower >= 'a' && lower <= 'f') return static_cast<unsigned>(lower - 'a' + 10);
    return 16;
}

// The value of c as a decimal digit; above 9 for any other byte.
unsigned DigitOf(char c) {
    return static_cast<unsigned>(static_cast<unsigned char>(c)) - '0';
}

// Whether the eight bytes at p are decimal digits, and if so their value: the digits of long
// texts (a double's ten decimals) read eight at a time, in the bytes of one 64-bit word.
bool EightDigits(const char* p, std::uint64_t& value) {
    static_assert(std::endian::native == std::endian::little, "the first byte is the lowest");
    std::uint64_t word = 0;
    std::memcpy(&word, p, sizeof word);
    constexpr std::uint64_t kHigh = 0xF0F0F0F0F0F0F0F0u;
    constexpr std::uint64_t kZeros = 0x3030303030303030u;
    // Each byte is 0x30 to 0x39: its high half 3, and still 3 with 6 added.
    if ((word & kHigh) != kZeros || ((word + 0x0606060606060606u) & kHigh) != kZeros) return false;
    word -= kZeros;
    word = word * 10 + (word >> 8);  // pairs of digits in every other byte
    word = (((word & 0x000000FF000000FFu) * (100 + (1000000ull << 32))) +
            (((word >> 16) & 0x000000FF000000FFu) * (1 + (10000ull << 32)))) >>
           32;
    value = word;
    return true;
}

// The letters of text are word, in any case.
bool IsWord(const char* text, const char* end, std::string_view word) {
    if (end - text != static_cast<std::ptrdiff_t>(word.size())) return false;
    for (const char c : word)
        if ((*text++ | 0x20) != c) return false;
    return true;
}

// The signed value of a magnitude and a sign; false when it leaves 64 bits.
bool Signed(std::uint64_t magnitude, bool negative, std::int64_t& value) {
    if (negative) {
        if (magnitude > kTwo63) return false;
        value = static_cast<std::int64_t>(0 - magnitude);
    } else {
        if (magnitude >= kTwo63) return false;
        value = static_cast<std::int64_t>(magnitude);
    }
    return true;
}

}  // namespace

clsNumberText::clsNumberText(std::string_view text) {
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end && IsAsciiBlank(*p)) ++p;
    while (end > p && IsAsciiBlank(end[-1])) --end;
    if (p == end) return;
    if (*p == '+' || *p == '-') negative_ = *p++ == '-';
    if (p == end) return;

    // Hexadecimal and binary digits after their prefix.
    if (*p == '0' && end - p > 1 && (p[1] == 'x' || p[1] == 'b')) {
        const unsigned base = p[1] == 'x' ? 16 : 2;
        p += 2;
        if (p == end) return;
        std::uint64_t value = 0;
        bool overflow = false;
        for (; p < end; ++p) {
            const unsigned digit = HexDigit(*p);
            if (digit >= base) return;
            if (value > (kMaxU64 - digit) / base) overflow = true;
            value = value * base + digit;
        }
        mantissa_ = value;
        kind_ = overflow ? Kind::kInfinity : Kind::kWhole;  // past 64 bits: beyond every range
        wideWhole_ = overflow;
        return;
    }

    // The words.
    if (IsAsciiAlpha(*p)) {
        if (IsWord(p, end, "inf") || IsWord(p, end, "infinity"))
            kind_ = Kind::kInfinity;
        else if (IsWord(p, end, "nan"))
            kind_ = Kind::kNaN;
        return;
    }

    // A decimal: digits, a point and digits, at least one digit, then the exponent. The
    //    significant digits are summed on the way (modulo 2^64: the sum serves only when
    //    there are at most 19), in locals: a member written between reads of the text would
    //    be stored at every digit.
    std::uint64_t mantissa = 0;
    int significant = 0;
    const auto digits = [&] {
        if (significant == 0)
            while (p < end && *p == '0') ++p;  // leading zeros
        const char* first = p;
        for (std::uint64_t eight = 0; end - p >= 8 && EightDigits(p, eight); p += 8)
            mantissa = mantissa * 100000000 + eight;
        for (unsigned digit = 0; p < end && (digit = DigitOf(*p)) <= 9; ++p)
            mantissa = mantissa * 10 + digit;
        significant += static_cast<int>(p - first);
    };
    integer_ = p;
    digits();
    integerDigits_ = static_cast<int>(p - integer_);
    integerValue_ = mantissa;
    integerSignificant_ = significant;
    if (p < end && (*p == '.' || *p == ',')) {
        fraction_ = ++p;
        digits();
        fractionDigits_ = static_cast<int>(p - fraction_);
    }
    mantissa_ = mantissa;
    significant_ = significant;
    if (integerDigits_ + fractionDigits_ == 0) return;
    if (p < end && (*p == 'e' || *p == 'E')) {
        ++p;
        bool negativeExponent = false;
        if (p < end && (*p == '+' || *p == '-')) negativeExponent = *p++ == '-';
        const char* digits = p;
        std::int64_t exponent = 0;
        for (; p < end && IsAsciiDigit(*p); ++p)
            if (exponent < kMaxExponent) exponent = exponent * 10 + (*p - '0');
        if (p == digits) return;
        if (exponent > kMaxExponent) exponent = kMaxExponent;
        exponent_ = negativeExponent ? -exponent : exponent;
    }
    if (p != end) return;
    end_ = p;
    kind_ = Kind::kDecimal;
}

bool clsNumberText::Small(std::uint64_t& mantissa, std::int64_t& exponent) const {
    if (kind_ != Kind::kDecimal || significant_ > kSmallDigits) return false;
    mantissa = mantissa_;
    exponent = exponent_ - fractionDigits_;
    return true;
}

int clsNumberText::Digit(std::int64_t index) const {
    return index < integerDigits_ ? integer_[index] - '0' : fraction_[index - integerDigits_] - '0';
}

clsNumberText::Part clsNumberText::IntegerPart(int shift) const {
    Part part;
    if (kind_ == Kind::kWhole) {
        part.magnitude = mantissa_;
        for (int i = 0; i < shift && !part.overflow; ++i) {
            if (part.magnitude > kMaxU64 / 10)
                part.overflow = true;
            else
                part.magnitude *= 10;
        }
        return part;
    }
    // At most 19 significant digits: one division or multiplication.
    std::uint64_t mantissa = 0;
    std::int64_t exponent = 0;
    if (Small(mantissa, exponent)) {
        exponent += shift;
        if (mantissa == 0 || exponent == 0) {
            part.magnitude = mantissa;
        } else if (exponent > 0) {
            part.overflow = exponent > kSmallDigits ||
                            __builtin_mul_overflow(mantissa, kPow10[exponent], &part.magnitude);
        } else if (exponent >= -kSmallDigits) {
            const std::uint64_t power = kPow10[-exponent];
            part.magnitude = mantissa / power;
            const std::uint64_t rest = mantissa % power;
            part.dropped = rest != 0;
            part.half = rest >= power / 2;
        } else {
            part.dropped = true;  // below 0.1: the first dropped digit is 0
        }
        return part;
    }
    // The digits before the point moved by the exponent and the shift are the integer part.
    const std::int64_t length = integerDigits_ + fractionDigits_;
    const std::int64_t point = integerDigits_ + exponent_ + shift;
    const std::int64_t taken = point < 0 ? 0 : point < length ? point : length;
    for (std::int64_t i = 0; i < taken; ++i) {
        const auto digit = static_cast<unsigned>(Digit(i));
        if (part.overflow) break;
        if (part.magnitude > (kMaxU64 - digit) / 10)
            part.overflow = true;
        else
            part.magnitude = part.magnitude * 10 + digit;
    }
    for (std::int64_t zeros = point - length; zeros > 0 && part.magnitude != 0; --zeros) {
        if (part.magnitude > kMaxU64 / 10) {
            part.overflow = true;
            break;
        }
        part.magnitude *= 10;
    }
    // A point before the digits drops zeros first.
    part.half = point >= 0 && point < length && Digit(point) >= 5;
    for (std::int64_t i = taken; i < length && !part.dropped; ++i) part.dropped = Digit(i) != 0;
    return part;
}

template <typename Real>
clsNumberText::Fit clsNumberText::ToReal(Real& value) const {
    constexpr Real kInfinity = std::numeric_limits<Real>::infinity();
    Real magnitude = 0;
    Fit fit = Fit::kOk;
    switch (kind_) {
        case Kind::kNone:
            value = 0;
            return Fit::kNotANumber;
        case Kind::kNaN:
            value = std::copysign(std::numeric_limits<Real>::quiet_NaN(), negative_ ? -1 : 1);
            return Fit::kOk;
        case Kind::kInfinity:
            magnitude = kInfinity;
            if (wideWhole_) fit = Fit::kOutOfRange;
            break;
        case Kind::kWhole:
            magnitude = static_cast<Real>(mantissa_);  // rounds to nearest
            break;
        case Kind::kDecimal: {
            // A mantissa and a power of ten that a double holds exactly give the correctly
            // rounded quotient or product at once.
            std::uint64_t mantissa = 0;
            std::int64_t exponent = 0;
            if constexpr (std::is_same_v<Real, double>) {
                if (Small(mantissa, exponent) && mantissa <= kExactMantissa &&
                    exponent >= -kExactPower && exponent <= kExactPower) {
                    const auto m = static_cast<double>(mantissa);
                    magnitude =
                        exponent < 0 ? m / kPow10Double[-exponent] : m * kPow10Double[exponent];
                    break;
                }
            }
            // from_chars reads "." only.
            const char* first = integer_;
            const auto length = static_cast<std::size_t>(end_ - integer_);
            char local[kLocalBody];
            std::string heap;
            if (fraction_ && fraction_[-1] == ',') {
                char* copy = local;
                if (length > kLocalBody) {
                    heap.assign(integer_, length);
                    copy = heap.data();
                } else {
                    std::copy(integer_, end_, local);
                }
                copy[fraction_ - 1 - integer_] = '.';
                first = copy;
            }
            const auto [stop, error] = std::from_chars(first, first + length, magnitude);
            assert(stop == first + length);
            (void)stop;
            if (error == std::errc::result_out_of_range) {
                // Beyond the range when the first digit that is not 0 counts units or more;
                // else an underflow, to 0.
                std::int64_t k = 0;
                while (Digit(k) == 0) ++k;
                if (integerDigits_ - 1 - k + exponent_ >= 0) {
                    magnitude = kInfinity;
                    fit = Fit::kOutOfRange;
                } else {
                    magnitude = 0;
                }
            }
            break;
        }
    }
    value = negative_ ? -magnitude : magnitude;
    return fit;
}

clsNumberText::Fit clsNumberText::ToDouble(double& value) const {
    return ToReal(value);
}

clsNumberText::Fit clsNumberText::ToFloat(float& value) const {
    return ToReal(value);
}

clsNumberText::Fit clsNumberText::ToInteger(std::int64_t low, std::int64_t high,
                                            std::int64_t& value, bool exact) const {
    std::int64_t v = 0;
    std::uint64_t magnitude = 0;
    if (ShortIntegerPart(exact, magnitude)) {
        if (!Signed(magnitude, negative_, v) || v < low || v > high) return Fit::kOutOfRange;
        value = v;
        return Fit::kOk;
    }
    if (!IsNumber()) return Fit::kNotANumber;
    if (kind_ == Kind::kNaN || kind_ == Kind::kInfinity) return Fit::kOutOfRange;
    const Part part = IntegerPart(0);
    if (exact && part.dropped) return Fit::kInexact;
    if (part.overflow || !Signed(part.magnitude, negative_, v) || v < low || v > high)
        return Fit::kOutOfRange;
    value = v;
    return Fit::kOk;
}

clsNumberText::Fit clsNumberText::ToUnsigned(std::uint64_t& value, bool exact) const {
    std::uint64_t magnitude = 0;
    if (ShortIntegerPart(exact, magnitude)) {
        if (negative_ && magnitude != 0) return Fit::kOutOfRange;
        value = magnitude;
        return Fit::kOk;
    }
    if (!IsNumber()) return Fit::kNotANumber;
    if (kind_ == Kind::kNaN || kind_ == Kind::kInfinity) return Fit::kOutOfRange;
    const Part part = IntegerPart(0);
    if (exact && part.dropped) return Fit::kInexact;
    if (part.overflow || (negative_ && part.magnitude != 0)) return Fit::kOutOfRange;
    value = part.magnitude;
    return Fit::kOk;
}

clsNumberText::Fit clsNumberText::ToScaled(int decimals, std::int64_t& value, bool exact) const {
    if (!IsNumber()) return Fit::kNotANumber;
    if (kind_ == Kind::kNaN || kind_ == Kind::kInfinity) return Fit::kOutOfRange;
    if (decimals < 0) decimals = 0;
    if (decimals > kMaxDecimals) decimals = kMaxDecimals;
    Part part = IntegerPart(decimals);
    if (exact && part.dropped) return Fit::kInexact;
    if (part.half && !part.overflow) {
        if (part.magnitude == kMaxU64)
            part.overflow = true;
        else
            ++part.magnitude;
    }
    std::int64_t v = 0;
    if (part.overflow || !Signed(part.magnitude, negative_, v)) return Fit::kOutOfRange;
    value = v;
    return Fit::kOk;
}

bool clsNumberText::ToDecimal(std::uint64_t& scaled, int& places) const {
    if (kind_ == Kind::kWhole) {
        scaled = mantissa_;
        places = 0;
        return true;
    }
    std::uint64_t mantissa = 0;
    std::int64_t exponent = 0;
    if (!Small(mantissa, exponent)) {
        // More than 19 significant digits: a whole number below 2^64 alone fits.
        if (kind_ != Kind::kDecimal) return false;
        const Part part = IntegerPart(0);
        if (part.overflow || part.dropped) return false;
        scaled = part.magnitude;
        places = 0;
        return true;
    }
    while (exponent < 0 && mantissa % 10 == 0 && mantissa != 0) {
        mantissa /= 10;
        ++exponent;
    }
    if (mantissa == 0) exponent = 0;
    if (exponent < -kSmallDigits) return false;
    if (exponent > 0 &&
        (exponent > kSmallDigits || __builtin_mul_overflow(mantissa, kPow10[exponent], &mantissa)))
        return false;
    scaled = mantissa;
    places = exponent < 0 ? static_cast<int>(-exponent) : 0;
    return true;
}

std::int64_t clsNumberText::ClampedInteger(std::int64_t low, std::int64_t high) const {
    if (!IsNumber() || kind_ == Kind::kNaN) return 0;
    std::int64_t value = 0;
    if (kind_ == Kind::kInfinity) return negative_ ? low : high;
    Part part;
    if (!ShortIntegerPart(false, part.magnitude)) part = IntegerPart(0);
    if (part.overflow || !Signed(part.magnitude, negative_, value)) return negative_ ? low : high;
    return value < low ? low : value > high ? high : value;
}

std::uint64_t clsNumberText::ClampedUnsigned() const {
    std::uint64_t value = 0;
    if (ToUnsigned(value) == Fit::kOk) return value;
    if (!IsNumber() || kind_ == Kind::kNaN) return 0;
    if (!negative_) return kMaxU64;
    return static_cast<std::uint64_t>(ClampedInteger(std::numeric_limits<std::int64_t>::min(), 0));
}

std::int64_t clsNumberText::ClampedScaled(int decimals) const {
    if (!IsNumber() || kind_ == Kind::kNaN) return 0;
    std::int64_t value = 0;
    if (ToScaled(decimals, value) == Fit::kOk) return value;
    return negative_ ? std::numeric_limits<std::int64_t>::min()
                     : std::numeric_limits<std::int64_t>::max();
}

}  // namespace dorvbase
