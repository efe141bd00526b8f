// Tests of numbers in text: integer digits in every base and as letters, 32-bit hex, the
// fixed-point doubles with their separators, and the readers, fed also with random bytes.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

#include "dorvbase/text/clsString.h"

using dorvbase::clsString;

namespace {

// All 64 bits set, 18446744073709551615: the widest magnitude the writers take and the last value
// the readers return before wrapping.
constexpr std::uint64_t kMaxU64 = ~std::uint64_t{0};


}  // namespace

// Each row gives magnitude, sign flag, base, minimum digit count and letters flag. The sign goes
// before the zero padding ("-005"). A negative minimum pads nothing, and padding stops at 64
// digits. In the letter form the last letter counts from A=0 but a leading letter counts from A=1:
// 701 = 26*26 + 25 gives "ZZ", and 702 = 1*676 + 1*26 + 0 gives "AAA".
TEST(clsStringNumbers, SetUInteger) {
    struct Case {
        std::uint64_t value;
        bool negative;
        int base, minDigits;
        bool letters;
        std::string text;
    };
    // Short letter forms are padded with 'A', so 1 at three digits becomes "AAB", not "00B".
    const Case cases[] = {
        {0, false, 10, 0, false, "0"},
        {255, false, 16, 0, false, "FF"},
        {5, false, 10, 3, false, "005"},
        {5, true, 10, 3, false, "-005"},
        {5, false, 10, -4, false, "5"},
        {35, false, 36, 0, false, "Z"},
        {kMaxU64, false, 16, 0, false, "FFFFFFFFFFFFFFFF"},
        {kMaxU64, false, 2, 0, false, std::string(64, '1')},
        {7, false, 10, 100, false, std::string(63, '0') + "7"},  // at most 64 digits
        {0, false, 26, 0, true, "A"},
        {25, false, 26, 0, true, "Z"},
        {26, false, 26, 0, true, "AA"},
        {27, false, 26, 0, true, "AB"},
        {52, false, 26, 0, true, "BA"},
        {701, false, 26, 0, true, "ZZ"},
        {702, false, 26, 0, true, "AAA"},
        {1, false, 26, 3, true, "AAB"},
        {kMaxU64, false, 2, 0, true, std::string(63, 'A') + "B"},  // the longest letter form
        // A base outside 2..36 is refused with the empty text.
        {5, false, 1, 0, false, ""},
        {5, false, 0, 0, true, ""},
        {5, false, 37, 0, false, ""},
    };
    // Each case starts from "old", so an expected "" shows a refused base empties the text rather
    // than keeping it, and every other row shows the old text is replaced, not appended to.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " base " << c.base);
        clsString s("old");
        EXPECT_EQ(std::string(s.SetUInteger(c.value, c.negative, c.base, c.minDigits, c.letters)), c.text);
    }
}

// Writes each value and reads it back in the letter form and in a random positional base. The
// first 1000 values are 0..999; the rest have random widths.
TEST(clsStringNumbers, LettersAndPositionalReadBack) {
    std::mt19937_64 rng(3);
    for (int i = 0; i < 3000; ++i) {
        // Shifting right by 0..63 bits spreads values over every length, from a few digits up to
        // 64 bits.
        const std::uint64_t v = i < 1000 ? i : rng() >> (rng() % 64);
        // 2 + (0..34) covers each base from 2 to 36, the range the writer accepts.
        const int base = 2 + static_cast<int>(rng() % 35);
        SCOPED_TRACE(testing::Message() << v << " base " << base);
        clsString s;
        s.SetUInteger(v, false, 26, 0, true);
        ASSERT_EQ(s.GetU64(26, true), v) << std::string(s);
        s.SetUInteger(v, false, base, 0, false);
        ASSERT_EQ(s.GetU64(base, false), v) << std::string(s);
        s.SetUInteger(v, true, base, 0, false);
        // GetU64 takes the written minus sign as a two's-complement negation: "-5" reads back as
        // 2^64 - 5.
        ASSERT_EQ(s.GetU64(base, false), 0 - v);
    }
}

// The most negative int and int64 must print without overflowing their negation. INT64_MIN in hex
// is the magnitude 2^63, "-8000000000000000".
TEST(clsStringNumbers, IntegerFormsAndConstructors) {
    clsString s;
    EXPECT_EQ(std::string(s.SetInt(std::numeric_limits<int>::min())), "-2147483648");
    EXPECT_EQ(std::string(s.SetInteger(-255, 16, 4, false)), "-00FF");
    EXPECT_EQ(std::string(s.SetInteger(std::numeric_limits<std::int64_t>::min(), 16, 0, false)),
              "-8000000000000000");

    // Doubles are truncated toward zero and clamped to the 64-bit range.
    struct DoubleCase {
        double value;
        const char* text;
    };
    // Fractions are dropped toward zero, NaN gives 0, and anything past the int64 range,
    // infinities included, gives the nearest end of that range.
    const DoubleCase doubles[] = {
        {2.9, "2"},
        {-2.9, "-2"},
        {std::nan(""), "0"},
        {1e30, "9223372036854775807"},
        {-1e30, "-9223372036854775808"},
        {std::numeric_limits<double>::infinity(), "9223372036854775807"},
        {-9223372036854775808.0, "-9223372036854775808"},
    };
    for (const DoubleCase& c : doubles) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(std::string(s.SetInteger(c.value, 10, 0, false)), c.text);
    }

    // The second argument is a minimum digit count, so -5 at 3 digits is "-005".
    EXPECT_EQ(std::string(clsString(-5, 3)), "-005");
    EXPECT_EQ(std::string(clsString(42, 0)), "42");
    EXPECT_EQ(std::string(clsString(std::numeric_limits<std::int64_t>::min(), 10, 0)),
              "-9223372036854775808");
    EXPECT_EQ(std::string(clsString(std::int64_t{-10}, 2, 0)), "-1010");
    EXPECT_EQ(std::string(clsString(std::uint64_t{255}, 16, 16)), "00000000000000FF");
    // Unsigned 32-bit values above INT_MAX must stay positive, not print as negative ints.
    EXPECT_EQ(std::string(clsString(4294967295u)), "4294967295");
    EXPECT_EQ(std::string(clsString(3000000000u)), "3000000000");
    EXPECT_EQ(std::string(clsString(true)), "1");
    EXPECT_EQ(std::string(clsString(false)), "0");
    // Two decimals with the comma flag set give "2,50".
    EXPECT_EQ(std::string(clsString(2.5, 2, true)), "2,50");

    // Assigning a uint64 gives its decimal text. Assigning a double gives its shortest form,
    // "2.5", with no padded decimals.
    s = kMaxU64;
    EXPECT_EQ(std::string(s), "18446744073709551615");
    s = 2.5;
    EXPECT_EQ(std::string(s), "2.5");
    // operator+ with an int appends its decimal text, sign included.
    EXPECT_EQ(std::string(clsString("id") + -7), "id-7");
    EXPECT_EQ(std::string(clsString() + 0), "0");
}

// A width below 1 means 8 digits. A width smaller than the number keeps only the low digits: 0x1E9
// at width 2 is "E9". With trim, leading zeros go after that cut, but zero keeps one "0". -1
// prints as its 32-bit pattern.
TEST(clsStringNumbers, SetIntHex) {
    struct Case {
        int value;
        bool trim;
        int width;
        const char* text;
    };
    const Case cases[] = {
        {0x1E9, false, 2, "E9"},      {-1, false, 8, "FFFFFFFF"},       {255, false, 0, "000000FF"},
        {255, false, -3, "000000FF"}, {0x1E9, false, 10, "00000001E9"}, {255, true, 8, "FF"},
        {0x1E9, true, 2, "E9"},       {0x0F0, true, 8, "F0"},           {0, true, 8, "0"},
        {0, false, 4, "0000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        clsString s;
        EXPECT_EQ(std::string(s.SetIntHex(c.value, c.trim, c.width)), c.text);
    }
}

// Decimals of -1 give up to ten decimals with trailing zeros dropped, so 1e-11 prints "0".
// Decimals below -1 fall back to six. The comma flag swaps the roles of ',' and '.'. Infinity
// prints as "inf" and NaN as "nan", with no separators and no sign on NaN.
TEST(clsStringNumbers, SetDouble) {
    struct Case {
        double value;
        int decimals;
        bool comma, thousands;
        const char* text;
    };
    const Case cases[] = {
        {2.5, -1, false, false, "2.5"},
        {100, -1, false, false, "100"},
        {0, -1, false, false, "0"},
        {1.0 / 3, -1, false, false, "0.3333333333"},
        {1e-10, -1, false, false, "0.0000000001"},
        {1e-11, -1, false, false, "0"},
        {-0.25, -1, true, false, "-0,25"},
        {1234567.891, 2, false, true, "1,234,567.89"},
        {1234567.891, 2, true, true, "1.234.567,89"},
        {-1234, -1, false, true, "-1,234"},
        {-123456, 0, false, true, "-123,456"},
        {999.5, -1, false, true, "999.5"},
        {1234.5, -1, true, true, "1.234,5"},
        {1.5, -3, false, false, "1.500000"},  // the C library's default precision
        {2.25, 0, false, false, "2"},
        {2.5, 3, false, false, "2.500"},
        {std::numeric_limits<double>::infinity(), -1, false, true, "inf"},
        {-std::numeric_limits<double>::infinity(), 2, false, false, "-inf"},
        {std::numeric_limits<double>::quiet_NaN(), -1, false, false, "nan"},
        {-std::numeric_limits<double>::quiet_NaN(), 2, true, true, "nan"},  // no sign
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        clsString s;
        EXPECT_EQ(std::string(s.SetDouble(c.value, c.decimals, c.comma, c.thousands)), c.text);
    }

    // Texts past the 256-byte work area come out whole, neither cut nor overrun.
    clsString big;
    // 1e300 written with decimals -1 has 301 integer digits and no fraction.
    big.SetDouble(1e300, -1, false, false);
    ASSERT_EQ(big.Length(), 301);
    EXPECT_EQ(big.GetDouble(), 1e300);
    big.SetDouble(-1e300, 0, false, true);
    // 301 digits form 101 groups, so 100 separators plus the sign give 402 bytes.
    EXPECT_EQ(big.Length(), 1 + 301 + 100);
    EXPECT_EQ(std::string(big).substr(0, 9), "-1,000,00");
    // "0," plus 400 decimals gives 402 bytes, far past the 256-byte work area.
    big.SetDouble(0.5, 400, true, false);
    ASSERT_EQ(big.Length(), 402);
    EXPECT_EQ(std::string(big).substr(0, 4), "0,50");
}

// Reads an optional '-', then "0x" or "0b", then digits, and leaves end at the first byte not
// used. The sign is skipped, not applied: "-0x1F" gives 31 with end 5. Leading blanks and '+' stop
// reading at once. Overflow wraps: 2^64 reads as 0.
TEST(clsStringNumbers, GetUInt64From) {
    struct Case {
        const char* text;
        std::uint64_t value;
        int end;  // offset of the first byte not used
    };
    const Case cases[] = {
        {"12abc", 12, 2},
        {"0x1F", 31, 4},
        {"0xffFF", 65535, 6},
        {"-0x1F", 31, 5},
        {"0b102", 2, 4},
        {"0x", 0, 2},
        {"0xg", 0, 0},
        {" 5", 0, 0},
        {"+5", 0, 0},
        {"", 0, 0},
        {"18446744073709551615", kMaxU64, 20},
        {"18446744073709551616", 0, 20},  // wraps modulo 2^64
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const char* end = nullptr;
        EXPECT_EQ(clsString::GetUInt64From(c.text, &end), c.value);
        EXPECT_EQ(end - c.text, c.end);
        // Without an end pointer the value must be the same.
        EXPECT_EQ(clsString::GetUInt64From(c.text), c.value);
    }
    // end starts non-null so the next check shows a null text writes nullptr into it.
    const char* end = "x";
    EXPECT_EQ(clsString::GetUInt64From(nullptr, &end), 0u);
    EXPECT_EQ(end, nullptr);
}

// The six bytes between 'Z' and 'a' once counted as the digits 4 to 9 ("1_000" read 18000).
TEST(clsStringNumbers, PunctuationEndsANumberInEveryBase) {
    struct Case {
        const char* text;
        std::uint64_t value;
        int end;
    };
    // Punctuation ends the digits wherever it stands: "0b10^1" reads 2 with end 4, and "-0xF_"
    // reads 15 with end 4, counting the sign. '@' sits just below 'A' and must end decimal text
    // too.
    const Case cases[] = {
        {"1[", 1, 1},    {"1\\", 1, 1},   {"1]", 1, 1},    {"1^", 1, 1},     {"1_000", 1, 1},
        {"1`", 1, 1},    {"_", 0, 0},     {"3]", 3, 1},    {"0x1[", 1, 3},   {"0xF\\", 15, 3},
        {"0xa]", 10, 3}, {"0x2^", 2, 3},  {"0x1_0", 1, 3}, {"0x`", 0, 0},    {"-0xF_", 15, 4},
        {"0b1[", 1, 3},  {"0b1\\", 1, 3}, {"0b1]", 1, 3},  {"0b10^1", 2, 4}, {"0b1_1", 1, 3},
        {"0b`", 0, 0},   {"9@", 9, 1},    {"0x9g", 9, 3},  {"0xZ", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const char* end = nullptr;
        EXPECT_EQ(clsString::GetUInt64From(c.text, &end), c.value);
        EXPECT_EQ(end - c.text, c.end);
    }
    // The whole-text readers take no number with punctuation after it.
    EXPECT_EQ(clsString("1_000").GetUInt64(7), 7u);
    // A whole-text reader returns its default whenever anything other than blanks follows the
    // number.
    EXPECT_EQ(clsString("-2]").GetInt64(7), 7);
    EXPECT_EQ(clsString("1_5").GetDouble(7), 7.0);
    EXPECT_EQ(clsString("1.5^3").GetDouble(7), 7.0);
    EXPECT_EQ(clsString("1.5E2`").GetDouble(7), 7.0);
}

// GetDoubleFrom reads the whole C text by clsNumberText: a number there, 0 for any other
// text. Once it read the number at the start ("1,234.5" 1.234, "+5" 0) and took an exponent
// as a number of its own ("1.5e1.e1" 1.5e10).
TEST(clsStringNumbers, GetDoubleFrom) {
    // Each row pairs a C text with the double GetDoubleFrom must return for it.
    struct Case {
        const char* text;
        double value;
    };
    // Either ',' or '.' alone serves as the decimal point, but both together reject the text.
    // After "0x", 'e' is a hex digit, so "0x1e3" is 483, not an exponent. An exponent needs at
    // least one digit after its optional sign. Overflow gives ±infinity and underflow gives 0.
    const Case cases[] = {
        {".5", 0.5},
        {",5", 0.5},
        {"1,5", 1.5},
        {"1.5E3", 1500},
        {"1.5e-3", 0.0015},
        {"1.E3", 1000},
        {"1E3", 1000},
        {"1e-3", 0.001},
        {"1.5E+3", 1500},
        {"-4e+2", -400},
        {"+5", 5},
        {" 7 ", 7},
        {"0x10", 16},
        {"0x1e3", 483},
        {"-123456.789e-2", -1234.56789},
        {"5e125", 5e125},
        {"123456789012345678901234567890.5", 1.2345678901234568e29},
        {"1.0e999", std::numeric_limits<double>::infinity()},
        {"-1.0e999", -std::numeric_limits<double>::infinity()},
        {"1.0e-999", 0},
        // No numbers.
        {"1,234.5", 0},
        {"2e", 0},
        {"2ex", 0},
        {"2e+", 0},
        {"e3", 0},
        {"0b1e3", 0},
        {"1.5e1.e1", 0},
        {"1e+-3", 0},
        {"1e0x10", 0},
        {"1e1e1", 0},
        {"abc", 0},
        {"", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(clsString::GetDoubleFrom(c.text), c.value);
    }
    // A null pointer gives 0 rather than a fault.
    EXPECT_EQ(clsString::GetDoubleFrom(nullptr), 0);
}

// Writes random doubles with 12 decimals and requires GetDouble to match std::from_chars on the
// same text, bit for bit.
TEST(clsStringNumbers, DoublesReadBackAsFromChars) {
    std::mt19937_64 rng(5);
    std::uniform_real_distribution<double> mantissa(-1, 1);
    for (int i = 0; i < 5000; ++i) {
        // The exponent runs from -15 to 14, so values span about 1e-15 to 1e14.
        const double v = mantissa(rng) * std::pow(10.0, static_cast<int>(rng() % 30) - 15);
        clsString s;
        s.SetDouble(v, 12, false, false);
        double expected = 0;
        // from_chars takes only '.', which is why the writer runs with the comma flag off.
        std::from_chars(s.c_str(), s.c_str() + s.Length(), expected);
        ASSERT_EQ(s.GetDouble(), expected) << std::string(s);
    }
}

// A default string, a buffer with no text, and blanks alone all give the reader's default.
TEST(clsStringNumbers, TextReadersAndDefaults) {
    const clsString none;
    clsString empty("x");
    empty.Truncate(0);  // a buffer, no text
    const clsString blanks("   ");

    EXPECT_EQ(none.GetUInt64(7), 7u);
    EXPECT_EQ(empty.GetUInt64(7), 7u);
    EXPECT_EQ(blanks.GetUInt64(7), 7u);
    // GetUInt64 also refuses values past 2^64 - 1, yet it accepts an exponent form ("1e3") and
    // surrounding blanks.
    EXPECT_EQ(clsString("-5").GetUInt64(7), 7u);  // a negative is refused, never wrapped
    EXPECT_EQ(clsString("-0x10").GetUInt64(7), 7u);
    EXPECT_EQ(clsString(" 0x10 ").GetUInt64(7), 16u);
    EXPECT_EQ(clsString("1e3").GetUInt64(7), 1000u);
    EXPECT_EQ(clsString("18446744073709551616").GetUInt64(7), 7u);

    EXPECT_EQ(none.GetInt64(7), 7);
    EXPECT_EQ(empty.GetInt64(7), 7);
    EXPECT_EQ(blanks.GetInt64(7), 7);
    EXPECT_EQ(clsString("-5").GetInt64(), -5);
    // A blank between the sign and the digits rejects the text. INT64_MIN is accepted and 2^63 is
    // refused.
    EXPECT_EQ(clsString("- 5").GetInt64(7), 7);
    EXPECT_EQ(clsString("  -5").GetInt64(), -5);
    EXPECT_EQ(clsString("  7").GetInt64(), 7);
    EXPECT_EQ(clsString("2.5e+3").GetInt64(), 2500);
    EXPECT_EQ(clsString("-9223372036854775808").GetInt64(),
              std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(clsString("9223372036854775808").GetInt64(7), 7);

    EXPECT_EQ(none.GetDouble(1.5), 1.5);
    EXPECT_EQ(empty.GetDouble(1.5), 1.5);
    EXPECT_EQ(blanks.GetDouble(1.5), 1.5);
    EXPECT_EQ(clsString("  2.5").GetDouble(), 2.5);
    EXPECT_EQ(clsString("2.5x").GetDouble(1.5), 1.5);

    // GetI64 returns the signed value, GetU64 the same 64 bits unsigned, and GetInteger their low
    // 32 bits. A base below 2 and an empty text give 0. The "1-2" row expects a '-' inside the
    // digits to make the whole value negative.
    struct WholeCase {
        const char* text;
        int base;
        bool letters;
        std::int64_t value;
    };
    const WholeCase wholes[] = {
        {"1-2", 10, false, -12}, {"FF", 16, false, 255}, {"-FF", 16, false, -255},
        {"Z", 36, false, 35},    {"A", 26, true, 0},     {"Z", 26, true, 25},
        {"AA", 26, true, 26},    {"BA", 26, true, 52},   {"AAA", 26, true, 702},
        {"12", 1, false, 0},  // a base below 2 is refused
        {"12", 0, true, 0},      {"", 10, false, 0},
    };
    for (const WholeCase& c : wholes) {
        SCOPED_TRACE(c.text);
        const clsString s(c.text);
        EXPECT_EQ(s.GetI64(c.base, c.letters), c.value);
        EXPECT_EQ(s.GetU64(c.base, c.letters), static_cast<std::uint64_t>(c.value));
        EXPECT_EQ(s.GetInteger(c.base, c.letters), static_cast<int>(c.value));
    }
    // 32-bit reading wraps instead of overflowing.
    EXPECT_EQ(clsString("2147483648").GetInteger(), std::numeric_limits<int>::min());
    EXPECT_EQ(clsString("-2147483648").GetInteger(), std::numeric_limits<int>::min());
    EXPECT_EQ(clsString("4294967297").GetInteger(), 1);
}

// Both a default string and "" return the given default.
TEST(clsStringNumbers, GetBoolAndGetSeconds) {
    EXPECT_TRUE(clsString().GetBool(true));
    EXPECT_FALSE(clsString("").GetBool(false));
    // A number by its value, a word by its first byte.
    for (const char* t : {"1", "yes", "T", "x", "-", "0.5", "0x1F", "nan", " 2 "})
        EXPECT_TRUE(clsString(t).GetBool()) << t;
    for (const char* t : {"0", "false", "F", "no", "N", " true", "-0", "+0", "0e5", "0x0"})
        EXPECT_FALSE(clsString(t).GetBool(true)) << t;

    struct Case {
        const char* text;
        int seconds;
    };
    // "m:s" gives m*60 + s, and a bare number counts as minutes. A third field is ignored ("1:2:3"
    // is 62). A negative minute adds its seconds: -60 + 30 = -30. Sums past the int range clamp to
    // INT_MAX or INT_MIN.
    const Case cases[] = {
        {"5:30", 330},
        {"5", 300},
        {":45", 45},
        {"1:2:3", 62},
        {"", 0},
        {"2:", 120},
        {"-1:30", -30},
        {"99999999999999999999:0", std::numeric_limits<int>::max()},
        {"-99999999999999999999:-99999999999999999999", std::numeric_limits<int>::min()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(clsString(c.text).GetSeconds(), c.seconds);
    }
}

// Even rounds draw from number-like bytes and odd rounds from any byte, at lengths 0..63. The
// readers must run without a fault, and end must stay inside the C text.
TEST(clsStringNumbers, RandomBytesReadWithoutFault) {
    std::mt19937 rng(9);
    // sizeof alphabet - 1 leaves out the closing NUL, so it is never drawn.
    const char alphabet[] = "0123456789xbeE.,-+: abcfzAZ\x80\xff";
    for (int round = 0; round < 3000; ++round) {
        std::string text(rng() % 64, ' ');
        for (char& c : text)
            c = round % 2 ? static_cast<char>(rng()) : alphabet[rng() % (sizeof alphabet - 1)];
        const clsString s(text.data(), static_cast<int>(text.size()));
        const char* end = nullptr;
        clsString::GetUInt64From(s.c_str(), &end);
        // The bound is the C text length, not text.size(), because a random NUL ends the C text
        // early.
        EXPECT_TRUE(end >= s.c_str() &&
                    end <= s.c_str() + std::char_traits<char>::length(s.c_str()));
        clsString::GetDoubleFrom(s.c_str());
        s.GetUInt64();
        s.GetInt64();
        s.GetDouble();
        s.GetBool();
        s.GetSeconds();
        // Bases 0..39 include refused ones below 2 and above 36. The letters flag is set on every
        // third round.
        const int base = static_cast<int>(rng() % 40);
        s.GetInteger(base, round % 3 == 0);
        s.GetU64(base, round % 3 == 1);
    }
}
