// clsVariantDateTime_test.cpp
// The date-time kind: numbers in and out as the 64-bit packed form, the bool setter, the
// text and SQL forms, and the comparisons (bytes for ==, <, >; day numbers for <=, >=).
#include "dorvbase/values/clsVariantDateTime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>

#include "dorvbase/values/clsVariantInt.h"
#include "dorvbase/values/clsVariantString.h"

namespace {

using dorvbase::clsCurrency;
using dorvbase::clsDateTime;
using dorvbase::clsString;
using dorvbase::clsVariant;
using dorvbase::clsVariantDateTime;

// Shared noon value; kNoon2000Packed below is the 64-bit packed form the date-time kind stores and
// reports for it.
const clsDateTime kNoon2000(2000, 1, 1, 12, 0, 0);
constexpr std::uint64_t kNoon2000Packed = 0x0000000C0101D007;  // 07 D0 01 01 0C 00 00 00

// Builds a date-time variant holding d through SetFromDateTime.
clsVariantDateTime Holding(const clsDateTime& d) {
    clsVariantDateTime v;
    v.SetFromDateTime(d);
    return v;
}

TEST(clsVariantDateTime, NumbersAreThePackedForm) {
    struct Case {
        const char* name;
        void (*set)(clsVariant&);
        std::uint64_t packed;  // 0 for the empty value
    };
    // Every number setter stores its argument as the packed form. A number that is no valid packed
    // form leaves the empty value 0: 5, -1 spread to all 64 bits, NaN, 1e30 and the day number
    // 730484.5 all do this. The double and money cases pass the packed form as a number. The
    // uint32 case keeps its four bytes and sets the high four to zero.
    const Case cases[] = {
        {"uint64", [](clsVariant& v) { v.SetFromUInt64(kNoon2000Packed); }, kNoon2000Packed},
        {"int64", [](clsVariant& v) { v.SetFromInt64(kNoon2000Packed); }, kNoon2000Packed},
        {"double", [](clsVariant& v) { v.SetFromDouble(51556503559.0); }, kNoon2000Packed},
        {"money", [](clsVariant& v) { v.SetFromCurrency(clsCurrency(51556503559.0, 2)); },
         kNoon2000Packed},
        // 07 D0 01 01 and four zero bytes: midnight of the same day.
        {"uint32", [](clsVariant& v) { v.SetFromUInt32(0x0101D007); }, 0x0101D007},
        {"int 5", [](clsVariant& v) { v.SetFromInt(5); }, 0},
        {"int -1, sign-extended", [](clsVariant& v) { v.SetFromInt(-1); }, 0},
        {"NaN", [](clsVariant& v) { v.SetFromDouble(std::nan("")); }, 0},
        {"1e30", [](clsVariant& v) { v.SetFromDouble(1e30); }, 0},
        {"day number", [](clsVariant& v) { v.SetFromDouble(730484.5); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting from a 1999 date shows that each setter replaces the value, including the cases
        // that empty it.
        clsVariantDateTime v = Holding(clsDateTime(1999, 5, 5, 0, 0, 0));
        c.set(v);
        EXPECT_EQ(v.AsDateTime().GetU64(), c.packed);
        // In every case, AsBool is true exactly when the packed form is nonzero.
        EXPECT_EQ(v.AsBool(), c.packed != 0);
    }
    const clsVariantDateTime noon = Holding(kNoon2000);
    EXPECT_EQ(noon.AsUInt64(), kNoon2000Packed);
    // The number readings go the other way: the packed form as a double, and as money at 2
    // decimals that number times 100.
    EXPECT_EQ(noon.AsDouble(), 51556503559.0);
    EXPECT_EQ(noon.AsCurrency().GetValue(), 5155650355900);
}

TEST(clsVariantDateTime, SetFromBool) {
    clsVariantDateTime v = Holding(kNoon2000);
    // true keeps the held date unchanged; only false empties it.
    v.SetFromBool(true);
    EXPECT_EQ(v.AsDateTime(), kNoon2000);
    v.SetFromBool(false);
    EXPECT_EQ(v.AsDateTime().GetU64(), 0u);
    EXPECT_FALSE(v.AsBool());
}

TEST(clsVariantDateTime, TextForms) {
    // The sixth constructor argument counts milliseconds, so 3045 is 3 seconds 45 milliseconds,
    // printed as 03.045.
    const clsVariantDateTime v = Holding(clsDateTime(2024, 3, 5, 9, 7, 3045));
    EXPECT_EQ(v.AsString(), "05/03/2024 09:07:03.045");
    EXPECT_EQ(v.GetSqlString(), "'2024-03-05 09:07:03.045'");
    // A midnight time prints as the date alone, and the empty value as an empty text.
    EXPECT_EQ(Holding(clsDateTime(2024, 3, 5, 0, 0, 0)).AsString(), "05/03/2024");
    EXPECT_EQ(clsVariantDateTime().AsString(), "");

    clsVariantDateTime parsed;
    // The text is read day first; seconds left out become 0.
    parsed.SetFromString("05/03/2024 09:07");
    EXPECT_EQ(parsed.AsDateTime(), clsDateTime(2024, 3, 5, 9, 7, 0));
    // A text that is no date empties the value, which AsBool shows as false.
    parsed.SetFromString("not a date");
    EXPECT_FALSE(parsed.AsBool());
}

TEST(clsVariantDateTime, CloneAndClear) {
    clsVariantDateTime v = Holding(kNoon2000);
    const std::unique_ptr<clsVariant> copy(v.Clone());
    v.Clear();
    EXPECT_FALSE(v.AsBool());
    // The clone keeps the kind letter and its own copy, so the Clear on the original does not
    // reach it.
    EXPECT_EQ(copy->GetType(), 'O');
    EXPECT_EQ(copy->AsDateTime(), kNoon2000);
    clsVariantDateTime assigned;
    // The cast selects the same-class copy assignment rather than the one taking the base type.
    assigned = *static_cast<const clsVariantDateTime*>(copy.get());
    EXPECT_EQ(assigned.AsDateTime(), kNoon2000);
}

TEST(clsVariantDateTime, Comparisons) {
    const clsVariantDateTime noon = Holding(kNoon2000);
    const clsVariantDateTime midnight = Holding(clsDateTime(2000, 1, 1, 0, 0, 0));
    const clsVariantDateTime lastMs = Holding(clsDateTime(1999, 12, 31, 23, 59, 59999));
    const clsVariantDateTime empty;
    struct Case {
        const char* name;
        const clsVariant* a;
        const clsVariant* b;
        int sign;
    };
    // Each case checks Compare's sign and all five operators against it; the empty value sorts
    // before the date, and two empties are equal.
    const Case cases[] = {
        {"later", &noon, &lastMs, 1},      {"earlier by a millisecond", &lastMs, &midnight, -1},
        {"same", &noon, &noon, 0},         {"empty first", &empty, &lastMs, -1},
        {"both empty", &empty, &empty, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int got = c.a->Compare(c.b);
        // Only the sign of Compare is fixed, so it is reduced to -1, 0 or 1 before comparing.
        EXPECT_EQ((got > 0) - (got < 0), c.sign);
        EXPECT_EQ(*c.a == *c.b, c.sign == 0);
        EXPECT_EQ(*c.a < *c.b, c.sign < 0);
        EXPECT_EQ(*c.a > *c.b, c.sign > 0);
        EXPECT_EQ(*c.a <= *c.b, c.sign <= 0);
        EXPECT_EQ(*c.a >= *c.b, c.sign >= 0);
    }
    // The other converts to a date-time first: a text is parsed, an int is a day number.
    const dorvbase::clsVariantString text{clsString("01/01/2000 12:00")};
    // The text parses to the same moment, so Compare is 0 and >= holds.
    EXPECT_EQ(noon.Compare(&text), 0);
    EXPECT_TRUE(noon >= text);
    dorvbase::clsVariantInt day;
    day.SetFromInt(730484);
    // The int 730484 becomes midnight of that day, so noon is later, and midnight is equal to it.
    EXPECT_GT(noon.Compare(&day), 0);
    EXPECT_TRUE(midnight == static_cast<const clsVariant&>(day));
}

}  // namespace
