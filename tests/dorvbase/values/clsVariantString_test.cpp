// clsVariantString_test.cpp
// The text kind: its number readers (strtol for the int widths, the clsString readers for
// 64 bits and doubles), its truth test, the decimal texts of its setters, its SQL literal
// and its case-blind comparison.
#include "dorvbase/values/clsVariantString.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>

namespace {

using dorvbase::clsString;
using dorvbase::clsVariant;
using dorvbase::clsVariantString;

TEST(clsVariantString, ReadsNumbers) {
    struct Case {
        const char* text;
        int asInt;  // the number truncated, saturated at 64 bits, cut
        std::int8_t i8;
        std::uint32_t u32;
        std::int64_t i64;   // saturated
        std::uint64_t u64;  // GetUInt64: 0 for a negative
        double dbl;
    };
    constexpr std::int64_t kMax64 = std::numeric_limits<std::int64_t>::max();
    // " -5" and "-5" read alike, so a leading blank is skipped. "300" keeps 300 at int width and
    // wraps to 44 in a byte, and "1e3" reads as 1000 and wraps to 1000 - 1024 = -24. "12.9"
    // truncates to 12 but keeps 12.9 as a double. "\t42x" and "abc" read 0 in every width. The
    // 20-digit text saturates AsInt64 at its max, whose low 32 bits give AsInt -1, while AsUInt64
    // gives 0 and the double 1e20.
    const Case cases[] = {
        {" -5", -5, -5, 4294967291u, -5, 0, -5.0},
        {"-5", -5, -5, 4294967291u, -5, 0, -5.0},
        {"300", 300, 44, 300, 300, 300, 300.0},
        {"-1", -1, -1, 4294967295u, -1, 0, -1.0},
        {"abc", 0, 0, 0, 0, 0, 0.0},
        {"12.9", 12, 12, 12, 12, 12, 12.9},
        {"1e3", 1000, -24, 1000, 1000, 1000, 1000.0},
        {"\t42x", 0, 0, 0, 0, 0, 0.0},
        {"99999999999999999999", -1, -1, 4294967295u, kMax64, 0, 1e20},
        {"", 0, 0, 0, 0, 0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const clsVariantString v{clsString(c.text)};
        EXPECT_EQ(v.AsInt(), c.asInt);
        // In every case AsInt32 agrees with AsInt.
        EXPECT_EQ(v.AsInt32(), c.asInt);
        EXPECT_EQ(v.AsInt8(), c.i8);
        EXPECT_EQ(v.AsUInt32(), c.u32);
        EXPECT_EQ(v.AsInt64(), c.i64);
        EXPECT_EQ(v.AsUInt64(), c.u64);
        EXPECT_EQ(v.AsDouble(), c.dbl);
    }
    // A text variant built without a value has no buffer at all, yet its readings still give 0.
    const clsVariantString none;  // no buffer
    EXPECT_EQ(none.AsInt(), 0);
    EXPECT_EQ(none.AsUInt16(), 0);
}

// A number by its value, a word by its first character.
TEST(clsVariantString, AsBoolByFirstCharacter) {
    const struct {
        const char* text;
        bool want;
    } cases[] = {{"", false},   {"0", false}, {"false", false}, {"No", false},
                 {" 1", true},  {"1", true},  {"yes", true},    {"true", true},
                 {"-0", false}, {"x", true},  {" no", false},   {"0.5", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(clsVariantString(clsString(c.text)).AsBool(), c.want);
    }
}

TEST(clsVariantString, SettersWriteDecimalTexts) {
    clsVariantString v;
    // Each setter returns the variant, so its text can be read in the same expression; a double
    // prints with at most 10 decimals.
    EXPECT_EQ(v.SetFromDouble(0.5).AsString(), "0.5");
    EXPECT_EQ(v.SetFromDouble(1.0 / 3).AsString(), "0.3333333333");
    EXPECT_EQ(v.SetFromInt64(-9000000000).AsString(), "-9000000000");
    EXPECT_EQ(v.SetFromUInt64(std::numeric_limits<std::uint64_t>::max()).AsString(),
              "18446744073709551615");
    EXPECT_EQ(v.SetFromUInt32(4294967295u).AsString(), "4294967295");
    EXPECT_EQ(v.SetFromInt8(-128).AsString(), "-128");
    // false is written as the digit 0, not as a word.
    EXPECT_EQ(v.SetFromBool(false).AsString(), "0");
    // Money drops its trailing zeros: 3 at 4 decimals prints as "3".
    EXPECT_EQ(v.SetFromCurrency(dorvbase::clsCurrency(3, 4)).AsString(), "3");
    // A date-time becomes its day number and fraction, not a date text.
    EXPECT_EQ(v.SetFromDateTime(dorvbase::clsDateTime(2000, 1, 1, 18, 0, 0)).AsString(),
              "730484.75");
}

TEST(clsVariantString, MoneyDatesAndSql) {
    const clsVariantString amount{clsString("12.5")};
    // A text amount is read at 2 decimals, so 12.5 gives 1250.
    EXPECT_EQ(amount.AsCurrency().GetValue(), 1250);
    EXPECT_EQ(amount.AsCurrency().GetDecimals(), 2);

    const clsVariantString date{clsString("05/03/2024 09:07")};
    // The text is read day first, with seconds set to 0.
    EXPECT_EQ(date.AsDateTime().GetTimeStamp(false), "2024-03-05 09:07:00");
    EXPECT_FALSE(clsVariantString(clsString("not a date")).AsDateTime().IsOk());

    const clsVariantString quoted{clsString("O'K")};
    // SQL quoting doubles the single quote and wraps the text in quotes, so O'K becomes six
    // characters.
    EXPECT_EQ(quoted.GetSqlString(), "'O''K'");
    EXPECT_EQ(quoted.GetSqlString().Length(), 6);
    // An empty text still gives the empty SQL literal.
    EXPECT_EQ(clsVariantString().GetSqlString(), "''");
}

TEST(clsVariantString, OwnsACopyAndReleasesItOnClear) {
    clsString source("key");
    clsVariantString v(source);
    // The variant copied the text when it was built, so changing the source afterwards leaves it
    // untouched.
    source = "changed";
    EXPECT_EQ(v.AsString(), "key");

    const std::unique_ptr<clsVariant> copy(v.Clone());
    v.SetFromString("other");
    // The clone has its own copy, unchanged by the new value set on the original.
    EXPECT_EQ(copy->AsString(), "key");
    EXPECT_EQ(copy->GetType(), 'M');

    v.Clear();
    // Clear frees the buffer, so the text has no buffer afterwards.
    EXPECT_EQ(v.AsString().Buffer(), nullptr);
    clsString buffer;
    int pos = 0;
    ASSERT_TRUE(v.Export(buffer, pos));
    // The export of the cleared text is two bytes, the same form the empty text gives in the
    // serialised-form table.
    EXPECT_EQ(buffer.Length(), 2);
}

TEST(clsVariantString, ComparesWithoutCase) {
    struct Case {
        const char* a;
        const char* b;
        int sign;
    };
    // Letters compare without case, character by character, so "b" > "ABC" and "Z" > "a". A prefix
    // sorts first, and digits compare as characters, so "10" < "9".
    const Case cases[] = {
        {"abc", "ABC", 0}, {"abc", "abd", -1}, {"ab", "abc", -1}, {"b", "ABC", 1},
        {"", "a", -1},     {"", "", 0},        {"Z", "a", 1},     {"10", "9", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " : " + c.b);
        const clsVariantString a{clsString(c.a)}, b{clsString(c.b)};
        const int got = a.Compare(&b);
        // Only Compare's sign is fixed, so it is reduced to -1, 0 or 1.
        EXPECT_EQ((got > 0) - (got < 0), c.sign);
        const clsVariant& left = a;  // == through the base: C++20 finds a == b ambiguous
        const clsVariant& right = b;
        EXPECT_EQ(left == right, c.sign == 0);
        // The ordering operators are called on the derived objects directly; only == goes through
        // the base.
        EXPECT_EQ(a < b, c.sign < 0);
        EXPECT_EQ(a > b, c.sign > 0);
        EXPECT_EQ(a <= b, c.sign <= 0);
        EXPECT_EQ(a >= b, c.sign >= 0);
    }
}

}  // namespace
