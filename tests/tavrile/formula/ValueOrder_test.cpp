// ValueOrder_test.cpp
// The one order of numbers: exact numbers (integers, decimals, money) against each other at
// every scale, checked against 128-bit arithmetic, and money against a double as the double
// nearest it, whole or not.
#include "tavrile/formula/ValueOrder.h"

#include <gtest/gtest.h>

#include <compare>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

using tavrile::CompareNumbers;
using tavrile::Number;

// An exact number and its magnitude times 10^19, which 128 bits hold.
struct Exact {
    Number number;
    unsigned __int128 scaled;

    // The value's order against other's, told by the sign and the scaled magnitudes.
    std::partial_ordering Against(const Exact& other) const {
        const bool negative = number.negative && scaled != 0;
        const bool otherNegative = other.number.negative && other.scaled != 0;
        if (negative != otherNegative)
            return negative ? std::partial_ordering::less : std::partial_ordering::greater;
        const std::strong_ordering order =
            negative ? other.scaled <=> scaled : scaled <=> other.scaled;
        return order;
    }
};

unsigned __int128 Pow10(int n) {
    unsigned __int128 power = 1;
    for (int i = 0; i < n; ++i) power *= 10;
    return power;
}

std::string Text(const Exact& x) {
    const Number& n = x.number;
    return std::string(n.negative ? "-" : "") + std::to_string(n.magnitude) + "e-" +
           std::to_string(n.kind == Number::Kind::kDecimal ? n.places : 0);
}

// Two exact numbers compared as decimals of different places: at one scale where both fit 64
// bits, and by their integer parts and fractions where one does not. Both ways agree with the
// values, at and past the edge of 64 bits, for integers and for decimals of 0 to 19 places.
TEST(ValueOrder, ExactNumbersCompareByValueAtEveryScale) {
    const std::uint64_t magnitudes[] = {0,
                                        1,
                                        9,
                                        10,
                                        100,
                                        (1ull << 53) + 1,
                                        999999999999999999ull,
                                        1000000000000000000ull,
                                        9999999999999999999ull,
                                        10000000000000000000ull,
                                        184467440737095516ull,
                                        184467440737095517ull,
                                        1844674407370955161ull,
                                        (1ull << 63) - 1,
                                        1ull << 63,
                                        UINT64_MAX};
    std::vector<Exact> numbers;
    for (const std::uint64_t magnitude : magnitudes)
        for (const bool negative : {false, true}) {
            if (negative && magnitude == 0) continue;
            numbers.push_back({Number::Whole(negative, magnitude), magnitude * Pow10(19)});
            for (const int places : {0, 1, 2, 17, 18, 19}) {
                const Number decimal{Number::Kind::kDecimal, negative,
                                     static_cast<unsigned char>(places), magnitude, 0.0};
                numbers.push_back({decimal, magnitude * Pow10(19 - places)});
            }
        }
    for (const Exact& a : numbers)
        for (const Exact& b : numbers) {
            const std::partial_ordering got = CompareNumbers(a.number, b.number);
            const std::partial_ordering want = a.Against(b);
            ASSERT_EQ(got, want) << Text(a) << " against " << Text(b);
        }
}

// Money met a whole double exactly when the amount was whole: 9007199254740993.00 was above
// 2^53, while 9007199254740992.01 equalled it. Money meets a double as the double nearest it,
// whole or not, and an integer exactly.
TEST(ValueOrder, MoneyMeetsADoubleAsItsNearestWholeOrNot) {
    const double kTwo53 = 0x1p53;
    const Number whole = Number::Money(900719925474099300, 2, kTwo53);
    const Number cents = Number::Money(900719925474099201, 2, kTwo53);
    struct Case {
        const char* name;
        Number a, b;
        std::partial_ordering order;
    };
    const Case cases[] = {
        {"whole money, its nearest double", whole, Number::Floating(kTwo53),
         std::partial_ordering::equivalent},
        {"money with cents, its nearest double", cents, Number::Floating(kTwo53),
         std::partial_ordering::equivalent},
        {"the next double", whole, Number::Floating(kTwo53 + 2), std::partial_ordering::less},
        {"a double first", Number::Floating(kTwo53), whole, std::partial_ordering::equivalent},
        {"NaN", whole, Number::Floating(std::numeric_limits<double>::quiet_NaN()),
         std::partial_ordering::unordered},
        {"an integer of its amount", whole, Number::Unsigned(9007199254740993),
         std::partial_ordering::equivalent},
        {"an integer below", cents, Number::Unsigned(9007199254740992),
         std::partial_ordering::greater},
        {"money apart by a cent", cents, whole, std::partial_ordering::less},
        {"money of other decimals", Number::Money(5, 0, 5), Number::Money(500, 2, 5),
         std::partial_ordering::equivalent},
        {"the least money", Number::Money(INT64_MIN, 2, -92233720368547760.0),
         Number::Floating(-92233720368547760.0), std::partial_ordering::equivalent},
        {"the largest money", Number::Money(INT64_MAX, 2, 92233720368547760.0),
         Number::Integer(92233720368547758), std::partial_ordering::greater},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CompareNumbers(c.a, c.b), c.order);
    }
}

}  // namespace
