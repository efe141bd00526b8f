// clsNumberText_test.cpp
// The one reader of number texts: its grammar, the nearest double and float against
// std::from_chars and strtod, exact integers and money digits at the edges of their ranges.
#include "dorvbase/text/clsNumberText.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>

#include "dorvbase/collections/clsC.h"
#include "dorvbase/text/clsString.h"
#include "dorvbase/values/clsVariantString.h"

namespace {

using dorvbase::clsNumberText;
using Fit = clsNumberText::Fit;

// kInf is the expected value for texts beyond the double range. The 64-bit limits are the bounds
// passed to ToInteger and ClampedInteger.
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr std::int64_t kMin64 = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kMax64 = std::numeric_limits<std::int64_t>::max();
constexpr std::uint64_t kMaxU64 = std::numeric_limits<std::uint64_t>::max();

TEST(clsNumberText, Grammar) {
    struct Case {
        const char* text;
        bool number;
    };
    // Both ',' and '.' count as the point, but only one point is allowed, so "1,234.5" fails. Only
    // lower-case 0x and 0b prefixes are taken, hex has no point, and the exponent is a decimal
    // integer. "0x1e3" is a number because e is a hex digit there, giving 0x1E3.
    const Case cases[] = {
        {"0", true},       {"-0", true},     {"+5", true},       {"  7 \t\r\n", true},
        {"1.5", true},     {"1,5", true},    {".5", true},       {"5.", true},
        {",5", true},      {"1e3", true},    {"1E3", true},      {"2.5e+3", true},
        {".5e1", true},    {"1.e3", true},   {"1e-3", true},     {"0x1F", true},
        {"-0x1f", true},   {"0b101", true},  {"inf", true},      {"-Infinity", true},
        {"NaN", true},     {"007", true},    {"", false},        {"   ", false},
        {"+", false},      {"-", false},     {".", false},       {"e3", false},
        {"1e", false},     {"1e+", false},   {"1e+-3", false},   {"1e1.5", false},
        {"1e0x10", false}, {"1e1e1", false}, {"1,234.5", false}, {"12abc", false},
        {"--5", false},    {"+-5", false},   {"- 5", false},     {"1 2", false},
        {"0x", false},     {"0b", false},    {"0x1G", false},    {"0b102", false},
        {"0x1.5", false},  {"0X1F", false},  {"infinit", false}, {"nan0", false},
        {"1_000", false},  {"1.5^3", false}, {"5-", false},      {"0x1e3", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const clsNumberText number(c.text);
        EXPECT_EQ(number.IsNumber(), c.number);
        double value = -1;
        EXPECT_EQ(number.ToDouble(value) == Fit::kNotANumber, !c.number);
    }
}

// An infinity is the word only: a number beyond every range is a number of digits.
TEST(clsNumberText, InfinityIsTheWordOnly) {
    struct Case {
        const char* text;
        bool infinity;
    };
    const Case cases[] = {{"inf", true},
                          {"-Infinity", true},
                          {" INF ", true},
                          {"1e400", false},
                          {"0x1FFFFFFFFFFFFFFFF", false},
                          {"nan", false},
                          {"7", false},
                          {"", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(clsNumberText(c.text).IsInfinity(), c.infinity);
    }
}

// The blanks around a number are space, TAB, CR and LF, as documented; a vertical tab or a
// form feed was taken for one too. Every entry point reads by the one scan: the reader itself,
// the string's getters, the text variant and the int array's split.
TEST(clsNumberText, BlanksAreSpaceTabCrAndLf) {
    struct Case {
        const char* text;
        bool number;
    };
    // \v and \f, before or after the digits, make the whole text a non-number.
    const Case cases[] = {
        {" \t\r\n5 \t\r\n", true}, {"\v5", false},   {"5\f", false},
        {"\f 5", false},           {" 5\v ", false}, {"\v", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
        EXPECT_EQ(clsNumberText(c.text).IsNumber(), c.number);
        // A non-number gives each getter's fallback: the -1 passed to GetDouble, 0 for the integer
        // getters, and 0 for currency, which counts hundredths, so 5 reads as 500.
        const std::int64_t want = c.number ? 5 : 0;
        const dorvbase::clsString text(c.text);
        EXPECT_EQ(text.GetDouble(-1), c.number ? 5.0 : -1.0);
        EXPECT_EQ(text.GetInt64(0), want);
        EXPECT_EQ(text.GetUInt64(0), static_cast<std::uint64_t>(want));
        EXPECT_EQ(text.GetCurrency().GetValue(), want * 100);
        int assigned = -1;
        text.AssignTo(assigned);
        EXPECT_EQ(assigned, want);
        EXPECT_EQ(dorvbase::clsVariantString(text).AsInt64(), want);
        dorvbase::clsCInts ints;
        // SetText still yields one element for a text without ';', and a non-number element reads
        // 0.
        ASSERT_EQ(ints.SetText(text, ';', false), 1);
        EXPECT_EQ(*ints[0], want);
    }
}

// Decimals read as strtod reads them in the C locale: the nearest double, an underflow to 0 or
// a denormal, an infinity (told) beyond the range.
TEST(clsNumberText, NearestDouble) {
    struct Case {
        const char* text;
        Fit fit;
    };
    // Edges checked against strtod: 9007199254740993 is 2^53 + 1, a tie that rounds to even.
    // 1.7976931348623159e308 is past the rounding threshold above the largest double. The two
    // 2.47...e-324 texts sit just above and just below half of the smallest denormal. Exponents of
    // 21 digits must not overflow the reader.
    const Case cases[] = {
        {"5e125", Fit::kOk},
        {"500000000000000000000000000000000000000000000000000000000000000000000000000000000000"
         "00000000000000000000000000000000000000000000",
         Fit::kOk},
        {"0.1", Fit::kOk},
        {"2.5e+3", Fit::kOk},
        {"9007199254740993", Fit::kOk},
        {"1.7976931348623157e308", Fit::kOk},
        {"1.7976931348623159e308", Fit::kOutOfRange},
        {"1e400", Fit::kOutOfRange},
        {"-1e400", Fit::kOutOfRange},
        {"1e-400", Fit::kOk},
        {"-1e-400", Fit::kOk},
        {"4e-320", Fit::kOk},
        {"2.4703282292062328e-324", Fit::kOk},
        {"2.4703282292062327e-324", Fit::kOk},
        {"0e999999999999999999999", Fit::kOk},
        {"1e999999999999999999999", Fit::kOutOfRange},
        {"1e-999999999999999999999", Fit::kOk},
        {"0.000001e6", Fit::kOk},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        double value = 0;
        // Out of range is reported as kOutOfRange, but the value is still strtod's signed
        // infinity. Underflow to zero or to a denormal is reported as kOk.
        EXPECT_EQ(clsNumberText(c.text).ToDouble(value), c.fit);
        const double expected = std::strtod(c.text, nullptr);
        EXPECT_EQ(value, expected);
        // Sign is compared separately, because -1e-400 must give -0.0, which == cannot tell apart
        // from +0.0.
        EXPECT_EQ(std::signbit(value), std::signbit(expected));
    }
    double value = 0;
    EXPECT_EQ(clsNumberText("1,25e2").ToDouble(value), Fit::kOk);
    EXPECT_EQ(value, 125);
    EXPECT_EQ(clsNumberText(" -0x1F ").ToDouble(value), Fit::kOk);
    EXPECT_EQ(value, -31);
    EXPECT_EQ(clsNumberText("-inf").ToDouble(value), Fit::kOk);
    EXPECT_EQ(value, -kInf);
    EXPECT_EQ(clsNumberText("nan").ToDouble(value), Fit::kOk);
    EXPECT_TRUE(std::isnan(value));
    // Hexadecimal past 64 bits lies beyond every range.
    EXPECT_EQ(clsNumberText("0x10000000000000000").ToDouble(value), Fit::kOutOfRange);
    // Hex past 64 bits is stored as +infinity with kOutOfRange.
    EXPECT_EQ(value, kInf);

    // A long text with a "," point goes through a copy of its own.
    const std::string longText = "1," + std::string(300, '3');
    // 300 threes after the comma must round like strtod on the same digits: 1.3333333333333333.
    EXPECT_EQ(clsNumberText(longText).ToDouble(value), Fit::kOk);
    EXPECT_EQ(value, 1.3333333333333333);

    // Random doubles written shortest and with 17 digits read back to the bit.
    std::mt19937_64 rng(11);
    for (int i = 0; i < 20000; ++i) {
        // Random 64-bit patterns cover every exponent and denormals. Non-finite ones are skipped,
        // because to_chars writes them as words.
        const double x = std::bit_cast<double>(rng());
        if (!std::isfinite(x)) continue;
        char text[64];
        // std::to_chars without a precision writes the shortest text that reads back to the same
        // double, so any error in the last bit shows.
        const auto end = std::to_chars(text, text + sizeof text, x).ptr;
        ASSERT_EQ(clsNumberText(std::string_view(text, end - text)).ToDouble(value), Fit::kOk);
        ASSERT_EQ(value, x) << std::string(text, end);
    }
}

TEST(clsNumberText, NearestFloat) {
    struct Case {
        const char* text;
        Fit fit;
        float value;
    };
    const float kMaxFloat = std::numeric_limits<float>::max();
    // 3.40282356e38 is still below the midpoint between the largest float and 2^128, so it gives
    // the largest float. 3.4028236e38 is above that midpoint and overflows. 0x1000001 is 2^24 + 1,
    // a tie that rounds to even, 2^24.
    const Case cases[] = {
        {"3.4028235e38", Fit::kOk, kMaxFloat},
        {"-3.4028235e38", Fit::kOk, -kMaxFloat},
        {"3.40282356e38", Fit::kOk, kMaxFloat},
        {"3.4028236e38", Fit::kOutOfRange, std::numeric_limits<float>::infinity()},
        {"1e39", Fit::kOutOfRange, std::numeric_limits<float>::infinity()},
        {"1e-50", Fit::kOk, 0},
        {"0.1", Fit::kOk, 0.1f},
        {"0x1000001", Fit::kOk, 16777216.0f},
        {"inf", Fit::kOk, std::numeric_limits<float>::infinity()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        float value = -1;
        EXPECT_EQ(clsNumberText(c.text).ToFloat(value), c.fit);
        EXPECT_EQ(value, c.value);
    }
}

// An integer is the value truncated toward zero, exactly, however the text writes it.
TEST(clsNumberText, Integers) {
    struct Case {
        const char* text;
        Fit fit;
        std::int64_t value;
    };
    // Values are computed from the decimal digits, not through a double: "9.223372036854775807e18"
    // gives kMax64 exactly, where a double would round to 2^63, which is out of range. Infinity
    // and NaN are out of range, and a non-number is kNotANumber.
    const Case cases[] = {
        {"1e3", Fit::kOk, 1000},
        {"2.5e+3", Fit::kOk, 2500},
        {".5e1", Fit::kOk, 5},
        {"0x1F", Fit::kOk, 31},
        {"+5", Fit::kOk, 5},
        {"-1e3", Fit::kOk, -1000},
        {"2.9", Fit::kOk, 2},
        {"-2.9", Fit::kOk, -2},
        {"1e-400", Fit::kOk, 0},
        {"123456789e-4", Fit::kOk, 12345},
        {"0.00000000000000000000000000000000000001e38", Fit::kOk, 1},
        {"9223372036854775807", Fit::kOk, kMax64},
        {"9.223372036854775807e18", Fit::kOk, kMax64},
        {"-9223372036854775808", Fit::kOk, kMin64},
        {"-9223372036854775808.9", Fit::kOk, kMin64},
        {"9223372036854775808", Fit::kOutOfRange, 0},
        {"-9223372036854775809", Fit::kOutOfRange, 0},
        {"1e400", Fit::kOutOfRange, 0},
        {"1e19", Fit::kOutOfRange, 0},
        {"0e999999", Fit::kOk, 0},
        {"inf", Fit::kOutOfRange, 0},
        {"nan", Fit::kOutOfRange, 0},
        {"12abc", Fit::kNotANumber, 0},
        {"", Fit::kNotANumber, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::int64_t value = 0;
        EXPECT_EQ(clsNumberText(c.text).ToInteger(kMin64, kMax64, value), c.fit);
        EXPECT_EQ(value, c.value);
    }
    std::int64_t value = 0;
    // The bounds are the caller's, so a 32-bit range refuses 2^31 and takes -2^31.
    EXPECT_EQ(clsNumberText("2147483648").ToInteger(-2147483648LL, 2147483647, value),
              Fit::kOutOfRange);
    EXPECT_EQ(clsNumberText("-2147483648").ToInteger(-2147483648LL, 2147483647, value), Fit::kOk);
    EXPECT_EQ(value, -2147483648LL);
    // With the exact flag, any nonzero dropped fraction gives kInexact, while trailing zeros, as
    // in "7.000" or "2.50e1", still give kOk.
    EXPECT_EQ(clsNumberText("2.5").ToInteger(kMin64, kMax64, value, true), Fit::kInexact);
    EXPECT_EQ(clsNumberText("2.50e1").ToInteger(kMin64, kMax64, value, true), Fit::kOk);
    EXPECT_EQ(value, 25);
    EXPECT_EQ(clsNumberText("7.000").ToInteger(kMin64, kMax64, value, true), Fit::kOk);
    EXPECT_EQ(value, 7);
}

TEST(clsNumberText, Unsigned) {
    struct Case {
        const char* text;
        Fit fit;
        std::uint64_t value;
    };
    // 1e19 fits in an unsigned 64-bit value though not in a signed one. Negative zero and
    // fractions that truncate to zero are kOk, and any other negative value is out of range.
    const Case cases[] = {
        {"18446744073709551615", Fit::kOk, kMaxU64},
        {"1.8446744073709551615e19", Fit::kOk, kMaxU64},
        {"0xFFFFFFFFFFFFFFFF", Fit::kOk, kMaxU64},
        {"0b11", Fit::kOk, 3},
        {"1e19", Fit::kOk, 10000000000000000000u},
        {"18446744073709551616", Fit::kOutOfRange, 0},
        {"0x10000000000000000", Fit::kOutOfRange, 0},
        {"-1e3", Fit::kOutOfRange, 0},
        {"-1", Fit::kOutOfRange, 0},
        {"-0x1F", Fit::kOutOfRange, 0},
        {"-0", Fit::kOk, 0},
        {"-0.5", Fit::kOk, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::uint64_t value = 0;
        EXPECT_EQ(clsNumberText(c.text).ToUnsigned(value), c.fit);
        EXPECT_EQ(value, c.value);
    }
}

// Money: the digits to the cent, halves away from zero, over the whole 64-bit range.
TEST(clsNumberText, Scaled) {
    struct Case {
        const char* text;
        int decimals;
        Fit fit;
        std::int64_t value;
    };
    // Rounding works on the exact digits, half away from zero. "1.005" gives 101, though the
    // double nearest to 1.005 lies below it. ".075" after the maximum rounds up to ...58.08, past
    // kMax64, while ".065" rounds to ...58.07, exactly kMax64. For example, 5e-3 is half a cent
    // and rounds to 1, while 5e-4 is a twentieth of a cent and rounds to 0.
    const Case cases[] = {
        {"12345678.12", 2, Fit::kOk, 1234567812},
        {"1234567890123456.78", 2, Fit::kOk, 123456789012345678},
        {"92233720368547758.07", 2, Fit::kOk, kMax64},
        {"-92233720368547758.08", 2, Fit::kOk, kMin64},
        {"92233720368547758.08", 2, Fit::kOutOfRange, 0},
        {"92233720368547758.075", 2, Fit::kOutOfRange, 0},
        {"92233720368547758.065", 2, Fit::kOk, kMax64},
        {"1.005", 2, Fit::kOk, 101},
        {"-1.005", 2, Fit::kOk, -101},
        {"1.00499999999999999999", 2, Fit::kOk, 100},
        {"0.004", 2, Fit::kOk, 0},
        {"0.0049e1", 2, Fit::kOk, 5},
        {"1.5e3", 2, Fit::kOk, 150000},
        {"0x10", 2, Fit::kOk, 1600},
        {"12,5", 2, Fit::kOk, 1250},
        {"1e-400", 2, Fit::kOk, 0},
        {"5e-3", 2, Fit::kOk, 1},
        {"5e-4", 2, Fit::kOk, 0},
        {"1.234", 3, Fit::kOk, 1234},
        {"9.223372036854775807", 18, Fit::kOk, kMax64},
        {"inf", 2, Fit::kOutOfRange, 0},
        {"abc", 2, Fit::kNotANumber, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::int64_t value = 0;
        EXPECT_EQ(clsNumberText(c.text).ToScaled(c.decimals, value), c.fit);
        EXPECT_EQ(value, c.value);
    }
    std::int64_t value = 0;
    // With the exact flag, a third decimal that is not zero gives kInexact, while "1.0500" loses
    // only zeros and gives kOk.
    EXPECT_EQ(clsNumberText("1.005").ToScaled(2, value, true), Fit::kInexact);
    EXPECT_EQ(clsNumberText("1.0500").ToScaled(2, value, true), Fit::kOk);
    EXPECT_EQ(value, 105);
}

TEST(clsNumberText, ClampedInteger) {
    // Out-of-range values clamp to the bound on their sign's side, values inside the range
    // truncate toward zero, and NaN or a non-number gives 0.
    EXPECT_EQ(clsNumberText("1e30").ClampedInteger(kMin64, kMax64), kMax64);
    EXPECT_EQ(clsNumberText("-1e30").ClampedInteger(kMin64, kMax64), kMin64);
    EXPECT_EQ(clsNumberText("-inf").ClampedInteger(-5, 5), -5);
    EXPECT_EQ(clsNumberText("300").ClampedInteger(-5, 5), 5);
    EXPECT_EQ(clsNumberText("-2.9").ClampedInteger(-5, 5), -2);
    EXPECT_EQ(clsNumberText("nan").ClampedInteger(-5, 5), 0);
    EXPECT_EQ(clsNumberText("x").ClampedInteger(-5, 5), 0);
    EXPECT_EQ(clsNumberText("0x10000000000000000").ClampedInteger(kMin64, kMax64), kMax64);
}

// Random bytes of the grammar's alphabet: whatever the reader takes is what strtod reads,
// whatever it refuses strtod does not read whole (or reads as a form the grammar leaves out).
TEST(clsNumberText, AgreesWithStrtodOnRandomTexts) {
    std::mt19937 rng(3);
    // '.' appears twice, so points are drawn twice as often. sizeof - 1 leaves out the terminating
    // zero.
    const char alphabet[] = "0123456789..eE+-";
    for (int round = 0; round < 20000; ++round) {
        std::string text(1 + rng() % 12, ' ');
        for (char& c : text) c = alphabet[rng() % (sizeof alphabet - 1)];
        const clsNumberText number(text);
        double value = 0;
        const Fit fit = number.ToDouble(value);
        char* end = nullptr;
        const double expected = std::strtod(text.c_str(), &end);
        // strtod reads the whole text only when its end pointer lands on the terminator.
        const bool whole = *end == 0;
        SCOPED_TRACE(text);
        // An accepted text must be read whole by strtod to the same value. A refused one must not
        // be read whole, or the test fails.
        if (fit != Fit::kNotANumber) {
            ASSERT_TRUE(whole);
            ASSERT_EQ(value, expected);
        } else if (whole) {
            // strtod reads an exponent after a sign of the whole number only; nothing else.
            FAIL() << "strtod reads it whole";
        }
    }
}

}  // namespace
