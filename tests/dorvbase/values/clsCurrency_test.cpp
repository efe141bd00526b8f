// clsCurrency_test.cpp
// The money value: rounding of doubles (halves away from zero, saturation), the fixed text
// form, exact comparison across decimals, and the 16-byte image.
#include "dorvbase/values/clsCurrency.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "dorvbase/values/clsDateTime.h"
#include "support/SelfAssign.h"

namespace {

using dorvbase::clsCurrency;

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

// Scaled builds a value from a raw scaled integer. The constructor with 0.0 stores the decimals,
// turning any outside 0..18 into 2, and SetValue then replaces only the integer. So
// Scaled(123456789, 2) stands for 1234567.89, and Scaled(5, 0) still formats with zero decimals.
clsCurrency Scaled(std::int64_t value, int decimals) {
    clsCurrency c(0.0, decimals);
    c.SetValue(value);
    return c;
}

// Each row gives the double, the requested decimals, the expected scaled integer and the decimals
// actually kept. For example, 0.125 at 2 decimals scales to 12.5 and rounds away from zero to 13.
// Values past the int64 range and infinities saturate to kMax or kMin, and NaN gives 0.
TEST(clsCurrency, RoundsHalvesAwayFromZero) {
    struct Case {
        double amount;
        int decimals;
        std::int64_t value;
        int storedDecimals;
    };
    const Case cases[] = {
        {0.125, 2, 13, 2},
        {-0.125, 2, -13, 2},
        {1.005, 2, 100, 2},  // the double product is just below 100.5
        // The double's own value scaled, where the double product would round: 2.675 is just
        // below it (the product rounds up to 267.5), 2^53 - 1 and 2^51 + 1.5 keep their cents.
        {2.675, 2, 267, 2},
        {-2.675, 2, -267, 2},
        {9007199254740991.0, 2, 900719925474099100, 2},
        {-9007199254740991.0, 2, -900719925474099100, 2},
        {2251799813685249.5, 2, 225179981368524950, 2},
        {92233720368547758.0, 2, kMax, 2},  // the double 92233720368547760
        {-92233720368547758.0, 2, kMin, 2},
        {9223372036854775807.0, 0, kMax, 0},  // 2^63
        {-9223372036854775807.0, 0, kMin, 0},
        {5e-324, 18, 0, 18},
        {5e-19, 18, 1, 18},  // just above a half of the least step
        {-2.5, 0, -3, 0},
        {2.5, 0, 3, 0},
        {0.0, 2, 0, 2},
        {-0.0, 2, 0, 2},
        {0.4, 0, 0, 0},
        {-0.4, 0, 0, 0},
        {1.0, 25, 100, 2},  // decimals outside 0..18 become 2
        {1.0, -1, 100, 2},
        {1.0, 18, 1000000000000000000, 18},
        {123.456, 1, 1235, 1},
        {1e300, 2, kMax, 2},  // beyond the 64-bit range: saturated
        {-1e300, 2, kMin, 2},
        {9.3e18, 0, kMax, 0},
        {std::numeric_limits<double>::infinity(), 4, kMax, 4},
        {-std::numeric_limits<double>::infinity(), 4, kMin, 4},
        {std::nan(""), 2, 0, 2},
    };
    // The table has no names, so the trace labels a failure by its inputs. std::to_string prints
    // six fixed decimals, so tiny amounts such as 5e-19 show as 0.000000 in the trace.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.amount) + " at " + std::to_string(c.decimals));
        // The constructor does all the work checked here: it validates the decimals, scales by ten
        // to that power and rounds.
        const clsCurrency money(c.amount, c.decimals);
        EXPECT_EQ(money.GetValue(), c.value);
        EXPECT_EQ(money.GetDecimals(), c.storedDecimals);
    }
}

// The default value is the same as clsCurrency(0.0, 2).
TEST(clsCurrency, DefaultIsZeroWithTwoDecimals) {
    const clsCurrency money;
    EXPECT_EQ(money.GetValue(), 0);
    EXPECT_EQ(money.GetDecimals(), 2);
}

// Assigning a double keeps the decimals already stored: 1.25 at 1 decimal is 12.5 tenths, which
// rounds away from zero to 13. Copy assignment instead takes both the integer and the decimals
// from the source, so 7.0 at 4 decimals is fully replaced.
TEST(clsCurrency, AssignmentsKeepOrSetDecimals) {
    clsCurrency money(0.0, 1);
    money = 1.25;
    EXPECT_EQ(money.GetValue(), 13);
    EXPECT_EQ(money.GetDecimals(), 1);

    clsCurrency copy(7.0, 4);
    copy = money;
    EXPECT_EQ(copy.GetValue(), 13);
    EXPECT_EQ(copy.GetDecimals(), 1);
    SelfAssign(copy);
    EXPECT_EQ(copy.GetValue(), 13);

    // A date gives its day number at the decimals kept.
    clsCurrency days(0.0, 2);
    // The expected 73048400 is day number 730484 times 100. The noon fraction of the day does not
    // reach the money value, while the decimals 2 are kept from the target.
    days = dorvbase::clsDateTime(2000, 1, 1, 12, 0, 0);
    EXPECT_EQ(days.GetValue(), 73048400);
    EXPECT_EQ(days.GetDecimals(), 2);
    // The empty date counts as day 0.
    days = dorvbase::clsDateTime();
    EXPECT_EQ(days.GetValue(), 0);
}

// Double() and the double conversion divide the scale back out, so -5 at 2 decimals is -0.05.
// Round applies the same half-away-from-zero rule at any decimals and falls back to 2 outside
// 0..18. So 12.3456 at -3 decimals gives 12.35, and 1.0 at 30 decimals gives 1.0.
TEST(clsCurrency, DoubleAndRound) {
    EXPECT_DOUBLE_EQ(Scaled(-5, 2).Double(), -0.05);
    EXPECT_DOUBLE_EQ(static_cast<double>(Scaled(123456789, 2)), 1234567.89);
    EXPECT_DOUBLE_EQ(static_cast<double>(Scaled(7, 0)), 7.0);

    struct Case {
        double amount;
        int decimals;
        double rounded;
    };
    const Case cases[] = {
        {1.005, 2, 1.0}, {0.125, 2, 0.13}, {-0.125, 2, -0.13},   {-2.5, 0, -3.0},
        {2.4, 0, 2.0},   {1.0, 30, 1.0},   {12.3456, -3, 12.35},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.amount) + " at " + std::to_string(c.decimals));
        // EXPECT_DOUBLE_EQ allows a few units in the last place, so 0.13 matches whichever nearby
        // double the rounding yields.
        EXPECT_DOUBLE_EQ(clsCurrency::Round(c.amount, c.decimals), c.rounded);
    }
}

// Money past 2^53 cents became its double by two roundings, the scaled value's and the
// division's: 9007199254740993.00 gave 9007199254740994 and 2251799813685248.25
// 2251799813685248.5. The double is the one nearest the amount, as the C library reads its
// digits: ties to even, at every number of decimals and at the ends of the range.
TEST(clsCurrency, DoubleIsTheNearestToTheAmount) {
    struct Case {
        std::int64_t value;
        int decimals;
    };
    const Case cases[] = {
        {900719925474099300, 2},  // 9007199254740993.00: a tie, to 2^53
        {900719925474099500, 2},  // 9007199254740995.00: a tie, to 2^53 + 4
        {900719925474099201, 2},  // 9007199254740992.01
        {450359962737049750, 2},  // 4503599627370497.50: a tie, to 2^52 + 2
        {450359962737049601, 2},  // 4503599627370496.01
        {225179981368524825, 2},  // 2251799813685248.25: a tie, to 2^51
        {100000000000000001, 2},  // 1000000000000000.01
        {9007199254740993, 0},
        {9007199254740993, 2},
        {-9007199254740993, 2},
        {kMax, 2},
        {kMin, 2},
        {kMax, 0},
        {kMin, 0},
        {kMax, 18},
        {kMin, 18},
        {1, 18},
        {-5, 2},
        {123456789, 2},
        {0, 2},
    };
    // Format(false, false) writes the exact decimal digits with "." as the point and no grouping.
    // strtod turns those digits into the correctly rounded double, so the reference does not
    // depend on how Double divides.
    for (const Case& c : cases) {
        const dorvbase::clsString digits = Scaled(c.value, c.decimals).Format(false, false);
        SCOPED_TRACE(digits.c_str());
        const double nearest = std::strtod(digits.c_str(), nullptr);
        // Both the method and the conversion must produce exactly that double. EXPECT_EQ is used
        // rather than EXPECT_DOUBLE_EQ because a one-ulp difference is the very error being
        // checked.
        EXPECT_EQ(Scaled(c.value, c.decimals).Double(), nearest);
        EXPECT_EQ(static_cast<double>(Scaled(c.value, c.decimals)), nearest);
    }
    // These two cases pin ties to even explicitly. 9007199254740993 lies midway between 2^53 and
    // 2^53 + 2 and goes to 2^53. 4503599627370497.5 lies midway between 2^52 + 1 and 2^52 + 2 and
    // goes to the even 2^52 + 2.
    EXPECT_EQ(Scaled(900719925474099300, 2).Double(), 9007199254740992.0);
    EXPECT_EQ(Scaled(450359962737049750, 2).Double(), 4503599627370498.0);
}

// The first flag switches to "." for grouping and "," for the decimal point; the second flag turns
// grouping on. Zero decimals still end with the decimal sign ("5."). -123456 at 3 decimals in dot
// style reads "-123,456", where "," is the point. kMin, whose magnitude has no positive int64, is
// still written in full.
TEST(clsCurrency, FormatsAllDecimalsWithChosenSeparators) {
    struct Case {
        std::int64_t value;
        int decimals;
        bool dotThousands;
        bool thousands;
        const char* text;
    };
    const Case cases[] = {
        {123456789, 2, false, true, "1,234,567.89"},
        {123456789, 2, true, true, "1.234.567,89"},
        {123456789, 2, false, false, "1234567.89"},
        {123456789, 2, true, false, "1234567,89"},
        {-5, 2, false, false, "-0.05"},
        {0, 2, false, false, "0.00"},
        {5, 0, false, false, "5."},
        {5, 0, true, false, "5,"},
        {1000, 0, false, true, "1,000."},
        {999, 0, false, true, "999."},
        {-123456, 3, true, true, "-123,456"},
        {1, 18, false, true, "0.000000000000000001"},
        {kMin, 0, false, false, "-9223372036854775808."},
        {kMin, 0, false, true, "-9,223,372,036,854,775,808."},
        {kMax, 18, false, true, "9.223372036854775807"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const dorvbase::clsString text =
            Scaled(c.value, c.decimals).Format(c.dotThousands, c.thousands);
        EXPECT_STREQ(text.c_str(), c.text);
    }
}

// Compare returns -1, 0 or 1 after bringing both values to the finer scale, so 15 at 1 decimal
// equals 150 at 2 decimals. When the rescale overflows, as with kMax times 10^18, the rescaled
// side is ranked beyond the other instead of wrapping.
TEST(clsCurrency, ComparesAcrossDecimals) {
    struct Case {
        std::int64_t a;
        int aDecimals;
        std::int64_t b;
        int bDecimals;
        int order;
    };
    const Case cases[] = {
        {15, 1, 150, 2, 0},
        {15, 1, 151, 2, -1},
        {151, 2, 15, 1, 1},
        {-15, 1, -149, 2, -1},
        {0, 0, 0, 18, 0},
        // Rescaling leaves the 64-bit range: the rescaled side lies beyond the other.
        {kMax, 0, 1, 18, 1},
        {kMin, 0, -1, 18, -1},
        {1, 18, kMax, 0, -1},
        {-1, 18, kMin, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.a) + "e-" + std::to_string(c.aDecimals) + " vs " +
                     std::to_string(c.b) + "e-" + std::to_string(c.bDecimals));
        const clsCurrency a = Scaled(c.a, c.aDecimals);
        const clsCurrency b = Scaled(c.b, c.bDecimals);
        // Each pair is checked in both directions, and ==, < and > must agree with Compare's sign.
        EXPECT_EQ(a.Compare(b), c.order);
        EXPECT_EQ(b.Compare(a), -c.order);
        EXPECT_EQ(a == b, c.order == 0);
        EXPECT_EQ(a < b, c.order < 0);
        EXPECT_EQ(a > b, c.order > 0);
    }
    // Comparing a value with itself goes through the same rescaling path and must return 0.
    const clsCurrency self(3.0, 2);
    EXPECT_EQ(self.Compare(self), 0);
}

// The raw 16 bytes are read as an int64 value at offset 0 and an int32 decimal count at offset 8;
// -1.5 at 3 decimals is -1500. The last four bytes must be zero, so byte-wise copies or
// comparisons of equal values match.
TEST(clsCurrency, MemoryImageIsSixteenBytesWithZeroPadding) {
    const clsCurrency money(-1.5, 3);
    unsigned char image[16];
    std::memcpy(image, &money, sizeof image);
    std::int64_t value;
    std::int32_t decimals;
    std::memcpy(&value, image, 8);
    std::memcpy(&decimals, image + 8, 4);
    EXPECT_EQ(value, -1500);
    EXPECT_EQ(decimals, 3);
    for (int i = 12; i < 16; ++i) EXPECT_EQ(image[i], 0) << "byte " << i;
}

}  // namespace
