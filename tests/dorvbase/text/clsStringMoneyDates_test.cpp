// clsStringMoneyDates_test.cpp
// Money and date-times in text, and the AssignTo family, random bytes included.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

#include "dorvbase/text/clsString.h"
#include "dorvbase/values/clsCurrency.h"
#include "dorvbase/values/clsDateTime.h"
#include "dorvbase/values/clsTavrBlob.h"

namespace {

using dorvbase::clsCurrency;
using dorvbase::clsDateTime;
using dorvbase::clsString;

// SetMoneyIt writes a decimal comma and SetMoneyEng a point. With -1 decimals they write as many
// as the value needs ("-0.125"). The flag of the static forms adds thousands separators: a point
// for It, a comma for Eng.
TEST(clsStringMoneyDates, MoneyTextInBothConventions) {
    clsString s;
    EXPECT_EQ(std::string(s.SetMoneyIt(1234.5, 2)), "1234,50");
    EXPECT_EQ(std::string(s.SetMoneyEng(1234.5, 2)), "1234.50");
    EXPECT_EQ(std::string(s.SetMoneyEng(-0.125, -1)), "-0.125");
    EXPECT_EQ(std::string(clsString::GetMoneyIt(1234.5, 2, true)), "1.234,50");
    EXPECT_EQ(std::string(clsString::GetMoneyIt(1234.5, 2, false)), "1234,50");
    EXPECT_EQ(std::string(clsString::GetMoneyEng(1234567, 0, true)), "1,234,567");
    EXPECT_EQ(std::string(clsString::GetMoneyEng(-1234.5, -1, true)), "-1,234.5");

    // A clsCurrency in text drops trailing zero decimals, and the point when none remain: 12.5 at
    // two decimals gives "12.5", 3 at none gives "3", and zero gives "0".
    EXPECT_EQ(std::string(clsString(clsCurrency(12.5, 2))), "12.5");
    EXPECT_EQ(std::string(clsString(clsCurrency(-0.05, 2))), "-0.05");
    EXPECT_EQ(std::string(clsString(clsCurrency(0.0, 4))), "0");
    EXPECT_EQ(std::string(clsString(clsCurrency(3.0, 0))), "3");
}

// Money prints its digits and reads them back exactly, over the whole 64-bit range: through a
// double "12345678.12" once printed 12345678.1199999992, "1234567890123456.78" read as
// ...56.75 and "92233720368547758.07" was refused.
TEST(clsStringMoneyDates, MoneyDigitsRoundTripExactly) {
    const char* const texts[] = {
        "12345678.12",
        "1234567890123456.78",
        "92233720368547758.07",
        "-92233720368547758.08",
        "0.01",
        "-0.01",
        "100",
        "0.1",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        const clsCurrency money = clsString(text).GetCurrency();
        EXPECT_EQ(std::string(clsString(money)), text);
    }
    // SetValue takes the raw scaled integer. At 18 decimals, 1123456789012345678 prints as
    // 1.123456789012345678.
    clsCurrency eighteen(0.0, 18);
    eighteen.SetValue(1123456789012345678);
    EXPECT_EQ(std::string(clsString(eighteen)), "1.123456789012345678");
    // Beyond the cents of 64 bits: the nearest money (once 0).
    EXPECT_EQ(clsString("92233720368547758.08").GetCurrency().GetValue(),
              std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(clsString("-92233720368547758.09").GetCurrency().GetValue(),
              std::numeric_limits<std::int64_t>::min());
}

// Beyond the range (1e400, -inf): the nearest money (once 0).
TEST(clsStringMoneyDates, ReadsMoneyWithTwoDecimals) {
    // GetCurrency always yields two decimals. A comma reads as a decimal point, leading blanks are
    // skipped, and the result is rounded to the cent: 0.005 gives 1 and -3.456 gives -346.
    // Exponents and a 0x prefix are read (0x10 is 16.00), while trailing letters or nan give 0.
    constexpr std::int64_t kLargest = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t kLeast = std::numeric_limits<std::int64_t>::min();
    struct Case {
        clsString text;
        std::int64_t value;
    };
    const Case cases[] = {
        {"  12,5", 1250}, {"12.5", 1250},   {"", 0},        {"   ", 0},        {clsString(), 0},
        {"abc", 0},       {"-3.456", -346}, {"0.005", 1},   {"1.5E3", 150000}, {"7", 700},
        {"+7", 700},      {"12abc", 0},     {"0x10", 1600}, {"nan", 0},        {"1e400", kLargest},
        {"-inf", kLeast},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text));
        const clsCurrency money = c.text.GetCurrency();
        EXPECT_EQ(money.GetValue(), c.value);
        EXPECT_EQ(money.GetDecimals(), 2);

        // Assigning text to a clsCurrency replaces its decimals too: 4 becomes 2.
        clsCurrency assigned(99.0, 4);
        assigned = c.text;
        EXPECT_EQ(assigned.GetValue(), c.value);
        EXPECT_EQ(assigned.GetDecimals(), 2);

        clsCurrency target(5.0, 0);
        // AssignTo must match GetCurrency, decimals included.
        c.text.AssignTo(target);
        EXPECT_EQ(target.GetValue(), c.value);
        EXPECT_EQ(target.GetDecimals(), 2);
    }
}

TEST(clsStringMoneyDates, DateTimesInText) {
    // The sixth argument counts thousandths of a second: 3045 prints as 03.045. Text is
    // day/month/year, a time of midnight prints the date alone, and the default value prints as
    // empty text.
    const clsDateTime value(2024, 3, 5, 9, 7, 3045);
    EXPECT_EQ(std::string(clsString(value)), "05/03/2024 09:07:03.045");
    EXPECT_EQ(std::string(clsString(clsDateTime(2024, 3, 5, 0, 0, 0))), "05/03/2024");
    EXPECT_TRUE(clsString(clsDateTime()).IsEmpty());

    clsString text("old");
    text = value;
    EXPECT_EQ(std::string(text), "05/03/2024 09:07:03.045");
    EXPECT_EQ(text.GetDateTime(), value);
    // The two-digit year 24 reads as 2024. 31 February is no date and gives the default value.
    EXPECT_EQ(clsString("5/3/24").GetDateTime(), clsDateTime(2024, 3, 5, 0, 0, 0));
    EXPECT_EQ(clsString("31/02/2024").GetDateTime(), clsDateTime());

    clsDateTime target(2000, 1, 1, 0, 0, 0);
    // AssignTo returns 1 when it reads a date. On failure it returns 0 and still overwrites the
    // target with the default value.
    EXPECT_EQ(text.AssignTo(target), 1);
    EXPECT_EQ(target, value);
    EXPECT_EQ(clsString("not a date").AssignTo(target), 0);
    EXPECT_EQ(target, clsDateTime());
}

TEST(clsStringMoneyDates, AssignToNumbers) {
    struct Case {
        clsString text;
        short s;
        int i;
        char c;
        bool b;
        double d;
    };
    // The char takes the text's first byte whether or not the text is a number, and 0 for empty
    // text. Fractions are truncated toward zero (-2.9 gives -2). Worked: the low 16 bits of 70000
    // are 70000 - 65536 = 4464, and those of 2147483647 are 0xFFFF, read as the short -1.
    const Case cases[] = {
        // A number only when the whole text is one; blanks around it are no part of it.
        {" 42abc", 0, 0, ' ', false, 0.0},
        {" 42 ", 42, 42, ' ', true, 42.0},
        {"-42", -42, -42, '-', true, -42.0},
        {"+5", 5, 5, '+', true, 5.0},
        {"1e3", 1000, 1000, '1', true, 1000.0},
        {"2.5e+3", 2500, 2500, '2', true, 2500.0},
        {".5e1", 5, 5, '.', true, 5.0},
        {"0x1F", 31, 31, '0', true, 31.0},
        // Beyond a type's range, as the cells take a number: an int clamped, a short the low
        // 16 bits of that int (once 0 for both).
        {"70000", 4464, 70000, '7', true, 70000.0},
        {"99999999999", -1, 2147483647, '9', true, 99999999999.0},
        {"-99999999999", 0, -2147483647 - 1, '-', true, -99999999999.0},
        {"1e400", -1, 2147483647, '1', true, std::numeric_limits<double>::infinity()},
        {"yes", 0, 0, 'y', true, 0.0},
        {"2.5", 2, 2, '2', true, 2.5},
        {"-2.9", -2, -2, '-', true, -2.9},
        {"0.5", 0, 0, '0', true, 0.5},
        {"0e5", 0, 0, '0', false, 0.0},
        {"", 0, 0, 0, false, 0.0},
        {clsString(), 0, 0, 0, false, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text));
        // Each target starts nonzero, so a case expecting 0 shows the value was written.
        short s = 1;
        int i = 1;
        char ch = 1;
        bool b = true;
        double d = 1;
        c.text.AssignTo(s);
        c.text.AssignTo(i);
        c.text.AssignTo(ch);
        c.text.AssignTo(b);
        c.text.AssignTo(d);
        EXPECT_EQ(s, c.s);
        EXPECT_EQ(i, c.i);
        EXPECT_EQ(ch, c.c);
        EXPECT_EQ(b, c.b);
        EXPECT_DOUBLE_EQ(d, c.d);
    }
}

TEST(clsStringMoneyDates, AssignToUnsignedAndFloat) {
    struct UCase {
        const char* text;
        std::uint64_t value;
    };
    // The whole text's number, truncated, as the cells take a number: a negative one as its
    // two's complement, one beyond 64 bits as the largest; a text that is no number gives 0
    // ("-1e3" once held 2^64 - 1 and "1e3" 1, then both 0).
    const UCase unsignedCases[] = {
        {"42", 42},
        {"-42", ~0ull - 41},
        {"-1e3", ~0ull - 999},
        {"1e3", 1000},
        {"1.8446744073709551615e19", ~0ull},
        {"1-2", 0},
        {"", 0},
        {"18446744073709551615", ~0ull},
        {"18446744073709551616", ~0ull},
        {"99999999999999999999", ~0ull},
        {"-1e30", 1ull << 63},
        {"1_000", 0},
        {"12]", 0},
        {"0x1F", 31},
        {"abc", 0},
        {" \t+7", 7},
        {"-0", 0},
    };
    // -42 becomes 2^64 - 42, written ~0ull - 41. -1e30 gives 1 << 63, the bit pattern of the least
    // 64-bit signed value. u starts at 1, so a written 0 is seen.
    for (const UCase& c : unsignedCases) {
        SCOPED_TRACE(c.text);
        std::uint64_t u = 1;
        clsString(c.text).AssignTo(u);
        EXPECT_EQ(u, c.value);
    }

    struct FCase {
        const char* text;
        float value;
    };
    const float inf = std::numeric_limits<float>::infinity();
    // A float beyond its range reads as infinity of its sign, 1e-50 reads as 0, and a text that is
    // no number gives 0.
    const FCase floatCases[] = {
        {"2.5", 2.5f},     {"  -0.5", -0.5f}, {"1.0e40", inf},
        {"-1.0e40", -inf}, {"x", 0.0f},       {"3.4028235e38", std::numeric_limits<float>::max()},
        {"1e-50", 0.0f},
    };
    for (const FCase& c : floatCases) {
        SCOPED_TRACE(c.text);
        float f = 1;
        clsString(c.text).AssignTo(f);
        EXPECT_EQ(f, c.value);
    }
}

TEST(clsStringMoneyDates, AssignToTextAndBlob) {
    // The copy keeps the length 3 that includes the NUL, and assigning a string to itself leaves
    // it whole.
    const clsString text("a\0b", 3);
    clsString copy("old");
    text.AssignTo(copy);
    EXPECT_EQ(copy.Length(), 3);
    EXPECT_EQ(copy.Is(text, dorvbase::scExact), 1);
    copy.AssignTo(copy);  // onto itself: nothing changes
    EXPECT_EQ(copy.Length(), 3);

    dorvbase::clsTavrBlob blob;
    blob.SetId(9);
    blob.SetType(2);
    // AssignTo a blob sets its id to -1 and its type to 0 whatever they held, and Compare against
    // the text then returns 1.
    text.AssignTo(blob);
    EXPECT_EQ(blob.GetId(), -1);
    EXPECT_EQ(blob.GetType(), 0);
    EXPECT_EQ(blob.Compare(text), 1);
}

TEST(clsStringMoneyDates, RandomBytesNeverBreakTheReaders) {
    std::mt19937 random(11);
    for (int i = 0; i < 20000; ++i) {
        // Lengths run from 0 to 30. Odd rounds use any byte; even rounds use the 19 characters of
        // the literal, which look like numbers and money.
        std::string bytes(std::uniform_int_distribution<int>(0, 30)(random), ' ');
        for (char& b : bytes) {
            b = i % 2 ? static_cast<char>(random()) : "0123456789 .,-eE$AZ"[random() % 19];
        }
        const clsString text(bytes.data(), static_cast<int>(bytes.size()));
        const clsCurrency money = text.GetCurrency();
        EXPECT_EQ(money.GetDecimals(), 2);
        float f;
        text.AssignTo(f);
        short s;
        text.AssignTo(s);
        clsDateTime date;
        // Whatever the bytes, the return value of AssignTo must agree with IsOk of the date it
        // wrote.
        const int ok = text.AssignTo(date);
        EXPECT_EQ(ok == 1, date.IsOk());
    }
}

}  // namespace
