// clsVariantCurrency_test.cpp
// The money kind: setters rounding at the decimals it holds, the exact Compare beside the
// double operators, integer readings through the amount as a double, and the decimals kept
// by Clear, Clone and the byte form.
#include "dorvbase/values/clsVariantCurrency.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>

#include "dorvbase/values/clsVariantDouble.h"

namespace {

using dorvbase::clsCurrency;
using dorvbase::clsDateTime;
using dorvbase::clsString;
using dorvbase::clsVariant;
using dorvbase::clsVariantCurrency;

// Builds a money variant through SetFromCurrency, which takes both the amount and the decimals
// from the clsCurrency. The setters tested below keep those decimals, so this is how a test picks
// the scale it checks.
clsVariantCurrency Money(double amount, int decimals) {
    clsVariantCurrency v;
    v.SetFromCurrency(clsCurrency(amount, decimals));
    return v;
}

TEST(clsVariantCurrency, SettersRoundAtTheDecimalsHeld) {
    struct Case {
        const char* name;
        int decimals;
        void (*set)(clsVariant&);
        std::int64_t value;
    };
    // Each value is the scaled integer at the case's decimals. Int 3 at 4 decimals is 3 × 10^4 =
    // 30000, and 0.125 at 2 decimals is 12.5, rounded away from zero to 13 (−13 for the negative);
    // 2.5 at no decimals rounds to 3. The uint64 max clamps at the int64 maximum and NaN gives 0.
    // The date gives its whole day number 730484 at 4 decimals; the noon half is not kept.
    const Case cases[] = {
        {"int 3", 4, [](clsVariant& v) { v.SetFromInt(3); }, 30000},
        {"int64 -5", 3, [](clsVariant& v) { v.SetFromInt64(-5); }, -5000},
        {"bool", 4, [](clsVariant& v) { v.SetFromBool(true); }, 10000},
        {"half up", 2, [](clsVariant& v) { v.SetFromDouble(0.125); }, 13},
        {"half down", 2, [](clsVariant& v) { v.SetFromDouble(-0.125); }, -13},
        {"none", 0, [](clsVariant& v) { v.SetFromDouble(2.5); }, 3},
        {"uint8", 1, [](clsVariant& v) { v.SetFromUInt8(255); }, 2550},
        {"beyond the range", 2,
         [](clsVariant& v) { v.SetFromUInt64(std::numeric_limits<std::uint64_t>::max()); },
         std::numeric_limits<std::int64_t>::max()},
        {"NaN", 2, [](clsVariant& v) { v.SetFromDouble(std::nan("")); }, 0},
        {"date: the day number", 4,
         [](clsVariant& v) { v.SetFromDateTime(clsDateTime(2000, 1, 1, 12, 0, 0)); }, 7304840000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting from 99 shows that each setter replaces the old amount.
        clsVariantCurrency v = Money(99, c.decimals);
        c.set(v);
        EXPECT_EQ(v.AsCurrency().GetValue(), c.value);
        // None of these setters changes the decimals held; only the text and money setters below
        // do.
        EXPECT_EQ(v.AsCurrency().GetDecimals(), c.decimals);
    }
}

TEST(clsVariantCurrency, TextsAndMoneyReplaceTheDecimals) {
    clsVariantCurrency v = Money(1, 4);
    // A text sets its own scale: " 12.5" (the leading blank is accepted) becomes 1250 at 2
    // decimals, replacing the 4 held before.
    v.SetFromString(" 12.5");
    EXPECT_EQ(v.AsCurrency().GetValue(), 1250);
    EXPECT_EQ(v.AsCurrency().GetDecimals(), 2);
    // Money carries its decimals in, so 1.5 at 1 decimal is held as 15.
    v.SetFromCurrency(clsCurrency(1.5, 1));
    EXPECT_EQ(v.AsCurrency().GetValue(), 15);
    EXPECT_EQ(v.AsCurrency().GetDecimals(), 1);
}

TEST(clsVariantCurrency, ThreeFromIntAtFourDecimals) {
    clsVariantCurrency v = Money(0, 4);
    v.SetFromInt(3);
    EXPECT_EQ(v.AsCurrency().GetValue(), 30000);
    // AsString drops trailing zeros, so 30000 at 4 decimals prints as "3".
    EXPECT_EQ(v.AsString(), "3");
    const clsVariantCurrency three = Money(3, 2);
    // Compare matches values across scales: 30000 at 4 decimals and 300 at 2 decimals are the same
    // amount.
    EXPECT_EQ(v.Compare(&three), 0);
    EXPECT_EQ(Money(2.5, 2).AsString(), "2.5");
    EXPECT_EQ(Money(2.5, 2).GetSqlString(), "2.5");
    EXPECT_EQ(Money(-1234567.125, 3).AsString(), "-1234567.125");
}

// Compare is exact; the operators go through doubles.
TEST(clsVariantCurrency, CompareIsExactOperatorsAreDoubles) {
    clsVariantCurrency fine;
    fine.SetFromCurrency(clsCurrency(0, 18));
    fine.SetFromString("0");  // back to 2 decimals: rebuild at 18
    clsCurrency tiny(0, 18);
    tiny.SetValue(1000000000000000001);  // the value 1.000000000000000001
    fine.SetFromCurrency(tiny);
    const clsVariantCurrency one = Money(1, 2);
    // Compare works on the scaled values, so the 10^-18 above one is seen: fine is greater, and
    // the reverse call gives -1.
    EXPECT_EQ(fine.Compare(&one), 1);
    EXPECT_EQ(one.Compare(&fine), -1);
    const dorvbase::clsVariant& left = fine;  // == through the base: C++20 finds fine == one
    const dorvbase::clsVariant& right = one;  // ambiguous
    // A double cannot hold 1.000000000000000001, so both sides become 1.0 and == holds where
    // Compare does not.
    EXPECT_TRUE(left == right);

    dorvbase::clsVariantDouble tenth;
    tenth.SetFromDouble(0.1);
    const clsVariantCurrency money = Money(0.1, 2);
    // Compare against the double kind gives 0 here, even though 0.1 has no exact binary form.
    EXPECT_EQ(money.Compare(&tenth), 0);
    const clsVariant& other = tenth;
    EXPECT_TRUE(money == other);
    // In this case the operators agree with Compare: the two are equal, so <= holds and < does
    // not.
    EXPECT_TRUE(money <= other);
    EXPECT_FALSE(money < other);
}

TEST(clsVariantCurrency, IntegerReadings) {
    struct Case {
        double amount;
        int asInt;
        std::uint8_t u8;
        std::uint32_t u32;
        std::int64_t i64;
        std::uint64_t u64;
        bool asBool;
    };
    // Readings go through the amount as a double, truncated toward zero. -2.5 gives -2, whose low
    // 8 bits are 254 and whose 32- and 64-bit forms are 2^32 - 2 and 2^64 - 2. 3000000000.75
    // saturates AsInt at 2147483647, and AsUInt8 gives 255, the low byte of that saturated int,
    // while the 32- and 64-bit readings keep 3000000000. Any nonzero amount, even 0.01, is true.
    const Case cases[] = {
        {-2.5, -2, 254, 4294967294u, -2, 18446744073709551614u, true},
        {3000000000.75, 2147483647, 255, 3000000000u, 3000000000, 3000000000, true},
        {0.0, 0, 0, 0, 0, 0, false},
        {0.01, 0, 0, 0, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        const clsVariantCurrency v = Money(c.amount, 2);
        EXPECT_EQ(v.AsInt(), c.asInt);
        EXPECT_EQ(v.AsUInt8(), c.u8);
        EXPECT_EQ(v.AsUInt32(), c.u32);
        EXPECT_EQ(v.AsInt64(), c.i64);
        EXPECT_EQ(v.AsUInt64(), c.u64);
        EXPECT_EQ(v.AsBool(), c.asBool);
    }
    // AsDateTime reads the amount as a day number, 730484.5 being noon on that day.
    EXPECT_EQ(Money(730484.5, 2).AsDateTime().GetDateTime(), "01/01/2000 12:00:00");
}

TEST(clsVariantCurrency, ClearCloneAndImportKeepDecimals) {
    clsVariantCurrency v = Money(12.3456, 4);
    // The clone is owned by the unique_ptr and must keep both value and decimals.
    const std::unique_ptr<clsVariant> copy(v.Clone());
    EXPECT_EQ(copy->AsCurrency().GetValue(), 123456);
    EXPECT_EQ(copy->AsCurrency().GetDecimals(), 4);

    // Clear zeroes the amount but keeps the scale of 4 decimals.
    v.Clear();
    EXPECT_EQ(v.AsCurrency().GetValue(), 0);
    EXPECT_EQ(v.AsCurrency().GetDecimals(), 4);

    // The receiver reads the scaled value at its own decimals.
    clsString buffer;
    int pos = 0;
    ASSERT_TRUE(copy->Export(buffer, pos));
    // A default money variant holds 2 decimals, so the 123456 read back prints as 1234.56, not
    // 12.3456.
    clsVariantCurrency fresh;
    // Import reads from the start of the buffer, so pos is reset after Export moved it to the end.
    pos = 0;
    ASSERT_TRUE(fresh.Import(buffer, pos));
    EXPECT_EQ(fresh.AsCurrency().GetValue(), 123456);
    EXPECT_EQ(fresh.AsString(), "1234.56");
}

}  // namespace
