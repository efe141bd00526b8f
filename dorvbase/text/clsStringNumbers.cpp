// clsStringNumbers.cpp
// Numbers in text: integer digits in any base 2 to 36 or as spreadsheet letters, 32-bit hex,
// fixed-point doubles with separators and trimming, and the readers: the digits at the start
// of a text, and the whole text read by clsNumberText, which never fail.
#include "dorvbase/text/clsString.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "dorvbase/text/Ascii.h"
#include "dorvbase/text/clsNumberText.h"

namespace dorvbase {

namespace {

constexpr int kMinBase = 2;
constexpr int kMaxBase = 36;
constexpr int kMaxDigits = 64;          // one conversion: the bits of a 64-bit value in base 2
constexpr int kDoubleWork = 256;        // fixed-point texts shorter than this need no allocation
constexpr int kTrimmedDecimals = 10;    // decimals of SetDouble(-1) before trimming

bool ValidBase(int base) {
    return base >= kMinBase && base <= kMaxBase;
}

std::uint64_t Magnitude(std::int64_t value) {
    return value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
}

// The base selected by a "0x" or "0b" prefix at p, or 0.
unsigned PrefixBase(const char* p) {
    if (p[0] != '0') return 0;
    if (p[1] == 'x') return 16;
    if (p[1] == 'b') return 2;
    return 0;
}

// The value of c as a digit: 0-9, then 10-35 for the letters of either case; any other byte
// counts kMaxBase, above every base, so it ends a number.
unsigned DigitCount(char c) {
    if (IsAsciiDigit(c)) return static_cast<unsigned>(c - '0');
    if (IsAsciiAlpha(c)) return static_cast<unsigned>((c | 0x20) - 'a' + 10);
    return kMaxBase;
}

// Writes the digits of value in base right to left ending at end, at least minDigits of
// them; returns how many.
inline int PutDigits(char* end, std::uint64_t value, std::uint64_t base, int minDigits) {
    int written = 0;
    do {
        const int d = static_cast<int>(value % base);
        *--end = static_cast<char>(d < 10 ? '0' + d : 'A' + d - 10);
        value /= base;
        ++written;
    } while (value != 0 || written < minDigits);
    return written;
}

// The whole range read as digits of base, every byte used: '-' anywhere negates, nothing is
// rejected. Accumulates in the unsigned type U, so long runs wrap instead of overflowing.
template <typename U>
U ReadWhole(const char* text, int n, int base, bool bLetters) {
    U value = 0;
    bool negative = false;
    bool any = false;
    for (int i = 0; i < n; ++i) {
        const char c = text[i];
        if (c == '-') {
            negative = true;
            continue;
        }
        if (bLetters) {
            if (any) value += 1;  // every letter but the last counts one more
            value = value * static_cast<U>(base) + static_cast<U>(c - 'A');
        } else {
            value = value * static_cast<U>(base) + static_cast<U>(c <= '9' ? c - '0' : c - 55);
        }
        any = true;
    }
    return negative ? static_cast<U>(0 - value) : value;
}

// Fixed-point text of value with precision decimals into [first, last); the end, or null
// when it does not fit.
char* FormatFixed(char* first, char* last, double value, int decimals) {
    if (std::isnan(value)) value = std::copysign(value, 1.0);  // a NaN's sign means nothing
    const auto [end, ec] = std::to_chars(first, last, value, std::chars_format::fixed, decimals);
    return ec == std::errc() ? end : nullptr;
}

}  // namespace

// ---------------------------------------------------------------- constructors

clsString::clsString(int value, int minDigits) {
    SetInteger(value, 10, minDigits, false);
}

clsString::clsString(std::uint64_t value, int base, int minDigits) {
    SetUInteger(value, false, base, minDigits, false);
}

clsString::clsString(std::int64_t value, int base, int minDigits) {
    SetInteger(value, base, minDigits, false);
}

clsString::clsString(unsigned int value) {
    SetUInteger(value, false, 10, 0, false);
}

clsString::clsString(double value, int decimals, bool bComma) {
    SetDouble(value, decimals, bComma, false);
}

clsString::clsString(bool value) {
    AssignBytes(value ? "1" : "0", 1);
}

// ---------------------------------------------------------------- integers

clsString& clsString::SetUInteger(std::uint64_t value, bool bNegative, int base, int minDigits,
                                  bool bLetters) {
    if (!ValidBase(base)) {
        Truncate(0);
        return *this;
    }
    if (minDigits < 0) minDigits = 0;
    if (minDigits > kMaxDigits) minDigits = kMaxDigits;
    const auto b = static_cast<std::uint64_t>(base);

    char work[kMaxDigits + 1];  // the digits fill it from the right, the sign goes in front
    int p = kMaxDigits + 1;
    if (!bLetters) {
        // Base 10, the common case, divides by a constant.
        p -= base == 10 ? PutDigits(work + p, value, 10, minDigits)
                        : PutDigits(work + p, value, b, minDigits);
    } else {
        // Bijective letters: the last letter counts from 0, every further one from 1.
        work[--p] = static_cast<char>('A' + value % b);
        value /= b;
        int written = 1;
        while (value != 0 || written < minDigits) {
            if (value == 0) {
                work[--p] = 'A';
            } else {
                work[--p] = static_cast<char>('A' + (value - 1) % b);
                value = (value - 1) / b;
            }
            ++written;
        }
    }
    if (bNegative) work[--p] = '-';
    AssignBytes(work + p, kMaxDigits + 1 - p);
    return *this;
}

clsString& clsString::SetInteger(int value, int base, int minDigits, bool bLetters) {
    return SetUInteger(Magnitude(value), value < 0, base, minDigits, bLetters);
}

clsString& clsString::SetInteger(std::int64_t value, int base, int minDigits, bool bLetters) {
    return SetUInteger(Magnitude(value), value < 0, base, minDigits, bLetters);
}

clsString& clsString::SetInteger(double value, int base, int minDigits, bool bLetters) {
    constexpr double kTwo63 = 9223372036854775808.0;
    std::int64_t whole = 0;
    if (value >= kTwo63)
        whole = std::numeric_limits<std::int64_t>::max();
    else if (value < -kTwo63)
        whole = std::numeric_limits<std::int64_t>::min();
    else if (value == value)  // NaN stays 0
        whole = static_cast<std::int64_t>(value);
    return SetInteger(whole, base, minDigits, bLetters);
}

clsString& clsString::SetInt(int value) {
    return SetInteger(value, 10, 0, false);
}

clsString& clsString::SetIntHex(int value, bool bTrim, int width) {
    if (width < 1) width = 8;
    auto bits = static_cast<std::uint32_t>(value);
    int significant = 0;
    for (std::uint32_t v = bits; v != 0; v >>= 4) ++significant;
    if (bTrim) {
        width = significant < width ? significant : width;
        if (width == 0) {  // the value 0 keeps one digit
            AssignBytes("0", 1);
            return *this;
        }
    }
    Realloc(width, false, false);
    std::memset(buffer_, '0', width);
    for (int i = width - 1; i >= 0 && bits != 0; --i, bits >>= 4)
        buffer_[i] = "0123456789ABCDEF"[bits & 15];
    length_ = width;
    buffer_[width] = 0;
    return *this;
}

// ---------------------------------------------------------------- doubles

clsString& clsString::SetDouble(double value, int decimals, bool bComma, bool bThousands) {
    const bool trim = decimals == -1;
    if (trim) decimals = kTrimmedDecimals;
    if (decimals < 0) decimals = 6;  // the C library's default precision

    // 1. Fixed-point text, in the work area or, when longer, in a buffer of the exact size.
    char work[kDoubleWork];
    if (char* end = FormatFixed(work, work + sizeof work, value, decimals)) {
        AssignBytes(work, static_cast<int>(end - work));
    } else {
        const int needed = std::snprintf(nullptr, 0, "%.*f", decimals, value);
        if (needed < 0) {
            AssignBytes("0", 1);
            return *this;
        }
        Realloc(needed + 1, false, false);
        char* last = FormatFixed(buffer_, buffer_ + needed + 1, value, decimals);
        if (!last) {
            AssignBytes("0", 1);
            return *this;
        }
        length_ = static_cast<int>(last - buffer_);
        buffer_[length_] = 0;
    }

    // 2. The decimal separator, searched from the end down to the second byte.
    const char decimal = bComma ? ',' : '.';
    int sep = -1;
    for (int i = length_ - 1; i >= 1; --i) {
        if (buffer_[i] == '.' || buffer_[i] == ',') {
            sep = i;
            buffer_[i] = decimal;
            break;
        }
    }

    // 3. Trailing zeros, and a separator left with nothing after it.
    if (trim && sep >= 0) {
        int n = length_;
        while (n > sep + 1 && buffer_[n - 1] == '0') --n;
        if (n == sep + 1) n = sep;
        length_ = n;
        buffer_[n] = 0;
    }

    // 4. Thousands separators between groups of three integer digits.
    if (bThousands) {
        const int start = buffer_[0] == '-' ? 1 : 0;
        int intEnd = start;
        while (intEnd < length_ && intEnd != sep && buffer_[intEnd] != 'E' &&
               buffer_[intEnd] != 'e')
            ++intEnd;
        const int digits = intEnd - start;
        if (digits > 3) {
            const int extra = (digits - 1) / 3;
            const int oldLength = length_;
            Realloc(oldLength + extra, true, false);
            std::memmove(buffer_ + intEnd + extra, buffer_ + intEnd, oldLength - intEnd + 1);
            int w = intEnd + extra;
            for (int r = intEnd - 1, count = 0; r >= start; --r) {
                if (count == 3) {
                    buffer_[--w] = bComma ? '.' : ',';
                    count = 0;
                }
                buffer_[--w] = buffer_[r];
                ++count;
            }
            length_ = oldLength + extra;
        }
    }
    return *this;
}

// ---------------------------------------------------------------- assignment and concatenation

clsString& clsString::operator=(const std::uint64_t& value) {
    return SetUInteger(value, false, 10, 0, false);
}

clsString& clsString::operator=(const double& value) {
    return SetDouble(value, -1, false, false);
}

clsString clsString::operator+(int value) const {
    clsString digits;
    digits.SetInt(value);
    return *this + digits;
}

// ---------------------------------------------------------------- readers

std::uint64_t clsString::GetUInt64From(const char* text, const char** end) {
    if (!text) {
        if (end) *end = nullptr;
        return 0;
    }
    const char* p = text;
    unsigned base = 10;
    if (unsigned b = PrefixBase(text)) {
        base = b;
        p = text + 2;
    } else if (text[0] != 0 && (b = PrefixBase(text + 1)) != 0) {
        base = b;  // one leading byte of any kind, skipped unread ("-0x1F")
        p = text + 3;
    }
    if (base != 10 && *p == 0) {
        if (end) *end = p;
        return 0;
    }

    std::uint64_t value = 0;
    const char* q = p;
    for (;; ++q) {
        const unsigned count = DigitCount(*q);
        if (count >= base) break;
        value = value * base + count;
    }
    if (end) *end = q == p ? text : q;
    return value;
}

double clsString::GetDoubleFrom(const char* text) {
    if (!text) return 0;
    double value = 0;
    clsNumberText(text).ToDouble(value);
    return value;
}

std::uint64_t clsString::GetUInt64(std::uint64_t def) const {
    std::uint64_t value = def;
    if (buffer_) clsNumberText(std::string_view(buffer_, length_)).ToUnsigned(value);
    return value;
}

std::int64_t clsString::GetInt64(std::int64_t def) const {
    std::int64_t value = def;
    if (buffer_)
        clsNumberText(std::string_view(buffer_, length_))
            .ToInteger(std::numeric_limits<std::int64_t>::min(),
                       std::numeric_limits<std::int64_t>::max(), value);
    return value;
}

double clsString::GetDouble(double def) const {
    if (!buffer_) return def;
    double value = 0;
    const clsNumberText number(std::string_view(buffer_, length_));
    return number.ToDouble(value) == clsNumberText::Fit::kNotANumber ? def : value;
}

int clsString::GetInteger(int base, bool bLetters) const {
    if (length_ == 0 || !ValidBase(base)) return 0;
    return static_cast<int>(ReadWhole<std::uint32_t>(buffer_, length_, base, bLetters));
}

std::uint64_t clsString::GetU64(int base, bool bLetters) const {
    if (length_ == 0 || !ValidBase(base)) return 0;
    return ReadWhole<std::uint64_t>(buffer_, length_, base, bLetters);
}

std::int64_t clsString::GetI64(int base, bool bLetters) const {
    return static_cast<std::int64_t>(GetU64(base, bLetters));
}

bool clsString::GetBool(bool def) const {
    if (length_ == 0) return def;
    // A number is true when it is not 0 (NaN is true); a word by its first byte.
    const clsNumberText number(std::string_view(buffer_, length_));
    double value = 0;
    if (number.ToDouble(value) != clsNumberText::Fit::kNotANumber) return value != 0;
    switch (buffer_[0]) {
        case '0':
        case 'f':
        case 'F':
        case 'n':
        case 'N':
        case ' ':
            return false;
        default:
            return true;
    }
}

// ---------------------------------------------------------------- minutes and seconds

int clsString::GetSeconds() const {
    constexpr long kIntMax = std::numeric_limits<int>::max();
    constexpr long kIntMin = std::numeric_limits<int>::min();
    const auto clampInt = [](long v) { return v > kIntMax ? kIntMax : v < kIntMin ? kIntMin : v; };
    const char* text = c_str();
    // strtol stops at the first ':', so it reads the minutes alone.
    const long minutes = clampInt(std::strtol(text, nullptr, 10));
    long seconds = 0;
    if (const char* colon = std::strchr(text, ':'); colon && colon[1])
        seconds = clampInt(std::strtol(colon + 1, nullptr, 10));
    return static_cast<int>(clampInt(minutes * 60 + seconds));
}

}  // namespace dorvbase
