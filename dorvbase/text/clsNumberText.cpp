// clsNumberText.cpp
// The grammar's one scan, the correctly rounding conversion of a decimal (std::from_chars,
// after a "," point is made a "."), and the exact integer and scaled readings of its digits.
#include "dorvbase/text/clsNumberText.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <system_error>

#include "dorvbase/text/Ascii.h"

namespace dorvbase {

namespace {

constexpr std::int64_t kMaxExponent = std::int64_t{1} << 40;  // far past every range
constexpr std::uint64_t kMaxU64 = std::numeric_limits<std::uint64_t>::max();
constexpr std::uint64_t kTwo63 = std::uint64_t{1} << 63;
constexpr int kMaxDecimals = 18;  // money's decimals
constexpr int kLocalBody = 128;   // decimals with a "," point copied without allocating

// The value of c as a digit of base 16 or less; 16 for any other byte.
unsigned HexDigit(char c) {
    if (IsAsciiDigit(c)) return static_cast<unsigned>(c - '0');
    const char lower = static_cast<char>(c | 0x20);
    if (lower >= 'a' && lower <= 'f') return static_cast<unsigned>(lower - 'a' + 10);
    return 16;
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
    while (p < end && IsAsciiSpace(*p)) ++p;
    while (end > p && IsAsciiSpace(end[-1])) --end;
    if (p == end) {
        kind_ = Kind::kEmpty;
        return;
    }
    if (*p == '+' || *p == '-') negative_ = *p++ == '-';
    if (p == end) return;

    // Hexadecimal and binary digits after their prefix.
    if (end - p > 1 && p[0] == '0' && (p[1] == 'x' || p[1] == 'b')) {
        const unsigned base = p[1] == 'x' ? 16 : 2;
        p += 2;
        if (p == end) return;
        bool overflow = false;
        for (; p < end; ++p) {
            const unsigned digit = HexDigit(*p);
            if (digit >= base) return;
            if (whole_ > (kMaxU64 - digit) / base) overflow = true;
            whole_ = whole_ * base + digit;
        }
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

    // A decimal: digits, a point and digits, at least one digit, then the exponent.
    body_ = p;
    integer_ = p;
    while (p < end && IsAsciiDigit(*p)) ++p;
    integerDigits_ = static_cast<int>(p - integer_);
    if (p < end && (*p == '.' || *p == ',')) {
        point_ = *p++;
        fraction_ = p;
        while (p < end && IsAsciiDigit(*p)) ++p;
        fractionDigits_ = static_cast<int>(p - fraction_);
    }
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
    bodyLength_ = static_cast<int>(p - body_);
    kind_ = Kind::kDecimal;
}

int clsNumberText::Digit(std::int64_t index) const {
    return index < integerDigits_ ? integer_[index] - '0' : fraction_[index - integerDigits_] - '0';
}

clsNumberText::Part clsNumberText::IntegerPart(int shift) const {
    Part part;
    if (kind_ == Kind::kWhole) {
        part.magnitude = whole_;
        for (int i = 0; i < shift && !part.overflow; ++i) {
            if (part.magnitude > kMaxU64 / 10)
                part.overflow = true;
            else
                part.magnitude *= 10;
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
        case Kind::kEmpty:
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
            magnitude = static_cast<Real>(whole_);  // rounds to nearest
            break;
        case Kind::kDecimal: {
            // from_chars reads "." only.
            const char* first = body_;
            char local[kLocalBody];
            std::string heap;
            if (point_ == ',') {
                char* copy = local;
                if (bodyLength_ > kLocalBody) {
                    heap.assign(body_, static_cast<std::size_t>(bodyLength_));
                    copy = heap.data();
                } else {
                    std::copy(body_, body_ + bodyLength_, local);
                }
                copy[fraction_ - 1 - body_] = '.';
                first = copy;
            }
            const auto [stop, error] = std::from_chars(first, first + bodyLength_, magnitude);
            assert(stop == first + bodyLength_);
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
    if (!IsNumber()) return Fit::kNotANumber;
    if (kind_ == Kind::kNaN || kind_ == Kind::kInfinity) return Fit::kOutOfRange;
    const Part part = IntegerPart(0);
    if (exact && part.dropped) return Fit::kInexact;
    std::int64_t v = 0;
    if (part.overflow || !Signed(part.magnitude, negative_, v) || v < low || v > high)
        return Fit::kOutOfRange;
    value = v;
    return Fit::kOk;
}

clsNumberText::Fit clsNumberText::ToUnsigned(std::uint64_t& value, bool exact) const {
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

std::int64_t clsNumberText::ClampedInteger(std::int64_t low, std::int64_t high) const {
    if (!IsNumber() || kind_ == Kind::kNaN) return 0;
    std::int64_t value = 0;
    if (kind_ == Kind::kInfinity) return negative_ ? low : high;
    const Part part = IntegerPart(0);
    if (part.overflow || !Signed(part.magnitude, negative_, value)) return negative_ ? low : high;
    return value < low ? low : value > high ? high : value;
}

}  // namespace dorvbase
