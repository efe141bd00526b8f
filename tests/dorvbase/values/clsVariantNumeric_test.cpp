// clsVariantNumeric_test.cpp
// The numeric kinds and the bool kind: two's-complement wrapping between integer widths,
// doubles truncated and saturated (NaN as 0), texts read through a double, the decimal
// texts, and the bool kind's own clone, assignment and SQL text.
#include "dorvbase/values/clsVariantNumeric.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>

#include "dorvbase/values/clsVariantBool.h"
#include "dorvbase/values/clsVariantDouble.h"
#include "dorvbase/values/clsVariantInt.h"
#include "dorvbase/values/clsVariantInt64.h"
#include "dorvbase/values/clsVariantInt8.h"
#include "dorvbase/values/clsVariantString.h"
#include "dorvbase/values/clsVariantUInt16.h"
#include "dorvbase/values/clsVariantUInt32.h"
#include "dorvbase/values/clsVariantUInt64.h"
#include "dorvbase/values/clsVariantUInt8.h"

namespace {

using dorvbase::clsCurrency;
using dorvbase::clsString;
using dorvbase::clsVariant;
using VariantPtr = std::unique_ptr<clsVariant>;

// Letters of the kinds this file covers; the text loop stops before 'L', and the clone loop runs
// over all of them.
constexpr char kNumericLetters[] = "BCDEFGHIJKL";
const double kNaN = std::nan("");
const double kInf = std::numeric_limits<double>::infinity();

VariantPtr Make(char letter) {
    // GetVariant returns a new variant of the kind named by the letter; the unique_ptr takes
    // ownership.
    return VariantPtr(clsVariant::GetVariant(static_cast<clsVariant::enVariantTypes>(letter)));
}

// A double set on a variant of a numeric kind and the text the variant then gives.
struct DoubleCase {
    char kind;
    double value;
    const char* text;
};

// Returns a fresh variant of c.kind after SetFromDouble(c.value).
VariantPtr FromDouble(const DoubleCase& c) {
    VariantPtr v = Make(c.kind);
    v->SetFromDouble(c.value);
    return v;
}

TEST(clsVariantNumeric, IntegerWidthsWrap) {
    dorvbase::clsVariantUInt8 u8;
    u8.SetFromInt(300);
    // Stored in 8 bits, 300 wraps to 300 - 256 = 44.
    EXPECT_EQ(u8.AsInt(), 44);

    dorvbase::clsVariantInt8 i8;
    i8.SetFromInt(200);
    // 200 as a signed byte is 200 - 256 = -56.
    EXPECT_EQ(i8.AsInt(), -56);
    // Assigning from another kind takes the other's reading in the receiver's width, so -56
    // becomes 200 again in the unsigned byte.
    u8 = static_cast<const clsVariant&>(i8);
    EXPECT_EQ(u8.AsInt(), 200);

    i8.SetFromInt(-1);
    // -1 in a signed byte reads as all ones at 32 and 64 bits.
    EXPECT_EQ(i8.AsUInt32(), 4294967295u);
    EXPECT_EQ(i8.AsUInt64(), std::numeric_limits<std::uint64_t>::max());

    dorvbase::clsVariantUInt32 u32;
    u32.SetFromUInt32(4294967295u);
    // The 32-bit unsigned max reads as -1 through AsInt, but AsInt64 keeps its value.
    EXPECT_EQ(u32.AsInt(), -1);
    EXPECT_EQ(u32.AsInt64(), 4294967295);  // zero-extended
    u32.SetFromUInt32(3000000000u);
    EXPECT_EQ(u32.AsString(), "3000000000");
    // 3000000000 - 2^32 = -1294967296.
    EXPECT_EQ(u32.AsInt(), -1294967296);
}

// A double becomes each integer width through a truncated, saturated intermediate.
TEST(clsVariantNumeric, DoublesTruncateAndSaturate) {
    // 'H' from 70000.9 truncates to 70000 and keeps 70000 - 65536 = 4464; 'I' from -1.5 truncates
    // to -1, which is 65535 in unsigned 16 bits. Out of range, a positive limit has all its low
    // bits set, so 'J' gives -1 and 'I' 65535. A negative limit has them clear, so 'I' from -1e10
    // gives 0. 'E' saturates at the uint64 max upward, while minus infinity gives the bit pattern
    // of the int64 minimum. The double kind 'L' keeps NaN and prints "nan".
    const DoubleCase cases[] = {
        {'H', 70000.9, "4464"},
        {'I', -1.5, "65535"},
        {'G', -1.0, "4294967295"},
        {'E', 1e19, "10000000000000000000"},
        {'E', 9223372036854775808.0, "9223372036854775808"},
        {'C', 2147483647.9, "2147483647"},
        {'C', -2147483648.9, "-2147483648"},
        // Beyond the intermediate integer: the nearest limit, then its low bits.
        {'C', 1e10, "2147483647"},
        {'C', -1e10, "-2147483648"},
        {'F', kInf, "2147483647"},
        {'J', 1e10, "-1"},
        {'I', 1e10, "65535"},
        {'I', -1e10, "0"},
        {'G', 1e30, "4294967295"},
        {'D', 1e30, "9223372036854775807"},
        {'D', -1e30, "-9223372036854775808"},
        {'E', 1e30, "18446744073709551615"},
        {'E', kInf, "18446744073709551615"},
        {'E', -kInf, "9223372036854775808"},
        // NaN is 0 in every integer kind.
        {'B', kNaN, "0"},
        {'C', kNaN, "0"},
        {'D', kNaN, "0"},
        {'E', kNaN, "0"},
        {'G', kNaN, "0"},
        {'K', kNaN, "0"},
        {'L', kNaN, "nan"},
    };
    for (const DoubleCase& c : cases) {
        SCOPED_TRACE(std::string(1, c.kind) + " from " + std::to_string(c.value));
        EXPECT_EQ(FromDouble(c)->AsString(), c.text);
    }
}

TEST(clsVariantNumeric, DoubleKindReadAsIntegers) {
    struct Case {
        double value;
        int asInt;
        std::int16_t i16;
        std::uint32_t u32;
        std::int64_t i64;
        std::uint64_t u64;
    };
    // Each reading truncates toward zero, so -2.9 is -2, 2^32 - 2 as uint32 and 2^64 - 2 as
    // uint64; NaN reads 0 everywhere. AsInt16 matches the low 16 bits of the saturated AsInt, so
    // 1e300 and 4294967296.5 give -1 (from 2147483647) and -1e300 gives 0 (from INT_MIN). AsUInt32
    // matches the low 32 bits of AsInt64, and since 4294967296 has zero low 32 bits it reads 0.
    const Case cases[] = {
        {-2.9, -2, -2, 4294967294u, -2, 18446744073709551614u},
        {kNaN, 0, 0, 0, 0, 0},
        {1e300, 2147483647, -1, 4294967295u, std::numeric_limits<std::int64_t>::max(),
         std::numeric_limits<std::uint64_t>::max()},
        {-1e300, std::numeric_limits<int>::min(), 0, 0, std::numeric_limits<std::int64_t>::min(),
         9223372036854775808u},
        {4294967296.5, 2147483647, -1, 0, 4294967296, 4294967296},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        dorvbase::clsVariantDouble v;
        v.SetFromDouble(c.value);
        EXPECT_EQ(v.AsInt(), c.asInt);
        EXPECT_EQ(v.AsInt16(), c.i16);
        EXPECT_EQ(v.AsUInt32(), c.u32);
        EXPECT_EQ(v.AsInt64(), c.i64);
        EXPECT_EQ(v.AsUInt64(), c.u64);
    }
}

TEST(clsVariantNumeric, AsBoolOfDoubles) {
    const struct {
        double value;
        bool want;
    } cases[] = {{0.0, false}, {-0.0, false}, {0.25, true}, {kNaN, true}, {-kInf, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        dorvbase::clsVariantDouble v;
        v.SetFromDouble(c.value);
        EXPECT_EQ(v.AsBool(), c.want);
    }
}

TEST(clsVariantNumeric, TextsPassThroughADouble) {
    // Each kind from 'B' up to, but not including, 'L' reads a text through a double and then
    // truncates it.
    for (const char* p = kNumericLetters; *p != 'L'; ++p) {
        SCOPED_TRACE(*p);
        const VariantPtr v = Make(*p);
        EXPECT_EQ(v->SetFromString("12.9").AsInt(), 12);
        EXPECT_EQ(v->SetFromString("  7").AsInt(), 7);
        // A text that is no number reads as 0, while the leading blanks before 7 are skipped.
        EXPECT_EQ(v->SetFromString("abc").AsInt(), 0);
    }
    dorvbase::clsVariantInt64 big;
    big.SetFromString("9007199254740993");  // 2^53 + 1
    // 2^53 + 1 has no double, so the value lands on 2^53, one less than written.
    EXPECT_EQ(big.AsInt64(), 9007199254740992);
    dorvbase::clsVariantDouble d;
    EXPECT_EQ(d.SetFromString("-2.5").AsDouble(), -2.5);
}

TEST(clsVariantNumeric, DecimalTexts) {
    // AsString and GetSqlString give the same text for numbers. A double prints with at most 10
    // decimals and no trailing zeros, so 1/3 is 0.3333333333 and 3.0 is "3". -4e-11 rounds to zero
    // but keeps its sign as "-0", and 1e20 is written in full digits, not with an exponent.
    const DoubleCase cases[] = {
        {'J', -5, "-5"},
        {'L', 2.5, "2.5"},
        {'L', 3.0, "3"},
        {'L', 1.0 / 3, "0.3333333333"},
        {'L', -0.00000000004, "-0"},
        {'L', 1e20, "100000000000000000000"},
        {'D', -9e18, "-9000000000000000000"},
    };
    for (const DoubleCase& c : cases) {
        SCOPED_TRACE(c.text);
        const VariantPtr v = FromDouble(c);
        EXPECT_EQ(v->AsString(), c.text);
        EXPECT_EQ(v->GetSqlString(), c.text);
    }
    dorvbase::clsVariantUInt64 max;
    max.SetFromUInt64(std::numeric_limits<std::uint64_t>::max());
    // The unsigned 64-bit max prints in full, not as a negative number.
    EXPECT_EQ(max.AsString(), "18446744073709551615");
}

TEST(clsVariantNumeric, MoneyAndDates) {
    dorvbase::clsVariantDouble d;
    d.SetFromDouble(0.125);
    EXPECT_EQ(d.AsCurrency().GetValue(), 13);  // halves away from zero
    d.SetFromDouble(-0.125);
    EXPECT_EQ(d.AsCurrency().GetValue(), -13);
    d.SetFromCurrency(clsCurrency(2.75, 2));
    // Money converts back to the exact double 2.75.
    EXPECT_EQ(d.AsDouble(), 2.75);

    dorvbase::clsVariantInt i;
    i.SetFromCurrency(clsCurrency(-2.75, 2));
    // The int kind truncates money toward zero: -2.75 gives -2.
    EXPECT_EQ(i.AsInt(), -2);
    i.SetFromDateTime(dorvbase::clsDateTime(2000, 1, 1, 12, 0, 0));
    // A date-time becomes its whole day number; the noon fraction of 730484.5 is dropped.
    EXPECT_EQ(i.AsInt(), 730484);
    // Reading the day number back gives midnight of that day, printed as the date alone.
    EXPECT_EQ(i.AsDateTime().GetDateTime(), "01/01/2000");
    i.SetFromInt(-1);
    // -1 is no valid day number, so the date read from it is not ok.
    EXPECT_FALSE(i.AsDateTime().IsOk());
}

TEST(clsVariantNumeric, CloneClearAndCopyKeepTheKind) {
    for (const char* p = kNumericLetters; *p; ++p) {
        SCOPED_TRACE(*p);
        const VariantPtr v = Make(*p);
        v->SetFromInt(5);
        const VariantPtr copy(v->Clone());
        // The clone keeps the kind letter of its source.
        EXPECT_EQ(copy->GetType(), *p);
        // The bool kind's clone reads 1 for the 5 set on it, while the other kinds keep 5.
        EXPECT_EQ(copy->AsInt(), *p == 'B' ? 1 : 5);
        v->Clear();
        EXPECT_EQ(v->AsInt(), 0);
        // The clone is a separate value, so clearing the original leaves it as it was.
        EXPECT_EQ(copy->AsInt(), *p == 'B' ? 1 : 5);
    }
    dorvbase::clsVariantUInt16 a, b;
    b.SetFromInt(258);
    // Same-class assignment and copy construction keep the full 258, which does not fit in a byte.
    a = b;
    EXPECT_EQ(a.AsInt(), 258);
    const dorvbase::clsVariantUInt16 c(b);
    EXPECT_EQ(c.AsInt(), 258);
}

TEST(clsVariantNumeric, BoolKind) {
    dorvbase::clsVariantBool b;
    // A fresh bool holds 0, which the SQL form writes as false.
    EXPECT_EQ(b.GetSqlString(), "false");
    b.SetFromInt(5);  // the inherited int setter keeps any int
    EXPECT_EQ(b.AsString(), "5");
    EXPECT_TRUE(b.AsBool());
    // The SQL form looks only at truth, so 5 gives true while AsString still shows 5.
    EXPECT_EQ(b.GetSqlString(), "true");
    const VariantPtr copy(b.Clone());
    EXPECT_EQ(copy->AsString(), "1");

    b.SetFromString("true");  // read as a number
    EXPECT_EQ(b.AsInt(), 0);
    // 0.5 truncates to 0, so it is false.
    EXPECT_EQ(b.SetFromDouble(0.5).AsInt(), 0);

    dorvbase::clsVariantString yes(clsString("yes"));
    b = static_cast<const clsVariant&>(yes);  // the other's AsBool
    EXPECT_EQ(b.AsInt(), 1);
    dorvbase::clsVariantInt five;
    five.SetFromInt(5);
    b = static_cast<const clsVariant&>(five);
    // A nonzero int is taken as true and stored as 1.
    EXPECT_EQ(b.AsInt(), 1);

    dorvbase::clsVariantBool other;
    other.SetFromInt(7);
    b = other;  // same class: still 0 or 1
    EXPECT_EQ(b.AsInt(), 1);
}

}  // namespace
