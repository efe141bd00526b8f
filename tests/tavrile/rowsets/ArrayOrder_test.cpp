// Tests of the order number of an array (ArrayOrder): arrays listed in their order get numbers
// in that order, equal arrays equal numbers, and two complete numbers are equal only for equal
// arrays; the first 64 bits, which the sort ranks by, order as the whole. Edges: empty arrays,
// proper prefixes, letter case, bytes from 0x80, NaN and signed zeros, codes that cross the
// middle of the number or run past its end, elements without a code.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "dorvbase/collections/clsPCollection.h"
#include "dorvbase/text/clsString.h"
#include "dorvbase/values/clsDateTime.h"
#include "tavrile/helpers/SharedPrefixes.h"
#include "tavrile/rowsets/ArrayOrder.h"

using dorvbase::clsString;

namespace {

// What ArrayOrder makes of an array.
struct Number {
    bool valid = false;
    std::uint64_t high = 0;
    std::uint64_t low = 0;
    bool complete = false;
};

template <class T>
Number NumberOf(const std::vector<T>& elements) {
    tavrile::ArrayOrder array;
    for (std::size_t e = 0; e < elements.size() && array.Add(elements[e]); ++e) {
    }
    Number number;
    number.valid = array.Order(number.high, number.low);
    number.complete = array.Complete();
    std::uint64_t first = 0;
    EXPECT_EQ(array.Order(first), number.valid);
    EXPECT_EQ(first, number.high);  // the sort's number: the first 64 bits
    return number;
}

// -1, 0 or 1 of two numbers, the first 64 bits first.
int Compare(const Number& a, const Number& b) {
    if (a.high != b.high) return a.high < b.high ? -1 : 1;
    if (a.low != b.low) return a.low < b.low ? -1 : 1;
    return 0;
}

// Checks two arrays' numbers against the arrays' order (c: -1, 0 or 1), as the join and the
// sort rely on it: numbers that differ order as the arrays, and so do their first 64 bits;
// equal arrays have equal numbers; complete numbers are equal only for equal arrays.
void ExpectConsistent(const Number& a, const Number& b, int c) {
    ASSERT_TRUE(a.valid && b.valid);
    const int numbers = Compare(a, b);
    if (numbers != 0) {
        EXPECT_EQ(numbers, c);
    }
    if (a.high != b.high) {
        EXPECT_EQ(a.high < b.high ? -1 : 1, c);
    }
    if (c == 0) {
        EXPECT_EQ(numbers, 0);
    }
    if (a.complete && b.complete) {
        EXPECT_EQ(numbers, c);
    }
}

// Groups of equal arrays, the groups in the arrays' order: checked pair by pair.
template <class T>
void ExpectGroupsInOrder(const std::vector<std::vector<std::vector<T>>>& groups) {
    for (std::size_t g = 0; g < groups.size(); ++g)
        for (std::size_t h = 0; h < groups.size(); ++h)
            for (std::size_t i = 0; i < groups[g].size(); ++i)
                for (std::size_t j = 0; j < groups[h].size(); ++j) {
                    SCOPED_TRACE("group " + std::to_string(g) + " array " + std::to_string(i) +
                                 " against group " + std::to_string(h) + " array " +
                                 std::to_string(j));
                    ExpectConsistent(NumberOf(groups[g][i]), NumberOf(groups[h][j]),
                                     g < h   ? -1
                                     : g > h ? 1
                                             : 0);
                }
}

// Every pair of arrays checked against the order of the array cell's comparison
// (clsPCollection::Compare).
template <class T>
void ExpectNumbersAsTheyCompare(const std::vector<std::vector<T>>& arrays) {
    std::vector<Number> numbers;
    std::vector<std::unique_ptr<dorvbase::clsPCollection<T>>> cells;
    for (const std::vector<T>& elements : arrays) {
        numbers.push_back(NumberOf(elements));
        cells.push_back(std::make_unique<dorvbase::clsPCollection<T>>(true));
        for (const T& element : elements) cells.back()->Add(new T(element), -1);
    }
    for (std::size_t i = 0; i < arrays.size(); ++i)
        for (std::size_t j = 0; j < arrays.size(); ++j) {
            SCOPED_TRACE("arrays " + std::to_string(i) + " and " + std::to_string(j));
            ExpectConsistent(numbers[i], numbers[j], cells[i]->Compare(*cells[j]));
            if (testing::Test::HasFailure()) return;
        }
}

std::vector<clsString> Texts(std::initializer_list<std::string> texts) {
    std::vector<clsString> out;
    for (const std::string& text : texts)
        out.emplace_back(text.data(), static_cast<int>(text.size()));
    return out;
}

}  // namespace

TEST(ArrayOrder, TextArraysNumberInTheirOrder) {
    const std::vector<std::vector<std::vector<clsString>>> groups = {
        {Texts({})},
        {Texts({""})},
        {Texts({"", ""})},
        {Texts({"", "a"})},
        {Texts({"45"})},
        {Texts({"45", "1234"})},
        {Texts({"45", "12345"})},  // 74 bits: past the first 64
        {Texts({"45", "123456789012"})},
        {Texts({"45", "12346"})},
        {Texts({"[", "a"})},  // '[' comes before every letter: 'Z' reads as 'z'
        {Texts({"_"})},
        {Texts({"a"}), Texts({"A"})},
        {Texts({"a", ""})},
        {Texts({"a", "b"}), Texts({"A", "B"}), Texts({"a", "B"})},
        {Texts({"ab"})},
        {Texts({"abcdefghijklmn"}), Texts({"ABCDEFGHIJKLMN"})},  // 121 bits: complete
        {Texts({"abcdefghijklmno"})},                            // 129 bits: cut
        {Texts({"abcdefghijklmnop"})},
        {Texts({"abcdefghijklmnopq"}), Texts({"ABCDEFGHIJKLMNOPQ"})},
        {Texts({"abcdefghijklmnopr"})},  // the number of the one before: the cells decide
        {Texts({"b"})},
        {Texts({"z"}), Texts({"Z"})},
        {Texts({"\x7f"})},
        {Texts({"\x80"})},
        {Texts({"\xc3\x89"})},  // letters beyond ASCII keep their case
        {Texts({"\xc3\xa9"})},
        {Texts({"\xc3\xa9", "\xff"})},
        {Texts({"\xff"})},
    };
    ExpectGroupsInOrder(groups);
    EXPECT_TRUE(NumberOf(Texts({"45", "12345"})).complete);
    EXPECT_TRUE(NumberOf(Texts({"abcdefghijklmn"})).complete);
    EXPECT_FALSE(NumberOf(Texts({"abcdefghijklmno"})).complete);
    EXPECT_FALSE(NumberOf(Texts({std::string("a\0b", 3)})).valid);  // a NUL byte: no number
    EXPECT_FALSE(NumberOf(Texts({"a", std::string("\0", 1)})).valid);
}

TEST(ArrayOrder, NumberArraysNumberInTheirOrder) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // A NaN comes before every number; -0 and 0 are one value.
    ExpectGroupsInOrder(std::vector<std::vector<std::vector<double>>>{
        {{}},
        {{nan}},
        {{nan, nan}},
        {{nan, 1}},
        {{-inf}},
        {{-1e300}},
        {{-1.5}},
        {{-0.0}, {0.0}},
        {{0.0, nan}},
        {{0.0, -2}},
        {{0.0, 1}},
        {{1e-300}},
        {{0.5, 0.25, 0.125}},             // 102 bits: complete
        {{0.5, 0.25, 0.125, 2}},          // the last in 24 bits: its rest is 0
        {{0.5, 0.25, 0.125, 2.0000001}},  // the last cut short
        {{0.5, 0.25, 0.5}},
        {{1}},
        {{1, 2}},
        {{1 + std::ldexp(1.0, -40)}},  // the same top bits as 1, then more
        {{2}},
        {{inf}},
    });
    EXPECT_TRUE(NumberOf(std::vector<double>{0.5, 0.25, 0.125}).complete);
    EXPECT_TRUE(NumberOf(std::vector<double>{0.5, 0.25, 0.125, 2}).complete);
    EXPECT_FALSE(NumberOf(std::vector<double>{0.5, 0.25, 0.125, 2.0000001}).complete);
    EXPECT_FALSE(NumberOf(std::vector<double>{1 + std::ldexp(1.0, -40)}).complete);

    std::vector<int> counting(20);  // codes of 8 to 12 bits: past 128 bits at the 14th
    for (int i = 0; i < 20; ++i) counting[static_cast<std::size_t>(i)] = i + 10;
    std::vector<int> countingOn = counting;
    countingOn.push_back(99);
    ExpectGroupsInOrder(std::vector<std::vector<std::vector<int>>>{
        {{}},
        {{INT_MIN}},
        {{INT_MIN, INT_MAX}},
        {{-1}},
        {{0}},
        {{0, 0}},
        {{1}},
        {{1, INT_MIN}},
        {{2}},
        {counting},  // cut short: the number of the next
        {countingOn},
        {{30}},
        {{INT_MAX}},
    });
    EXPECT_FALSE(NumberOf(counting).complete);

    const std::vector<bool> falses(64, false);  // 2 bits each: 64 fill the number exactly
    std::vector<bool> longer = falses;
    longer.push_back(true);
    EXPECT_TRUE(NumberOf(falses).complete);
    EXPECT_FALSE(NumberOf(longer).complete);
    ExpectGroupsInOrder(std::vector<std::vector<std::vector<bool>>>{
        {{}}, {{false}}, {falses}, {longer}, {{false, true}}, {{true}}, {{true, false}}});
}

// Arrays of dates (empty, whole days, times of day, more than the number holds) numbered as
// their element by element comparison orders them.
TEST(ArrayOrder, DateArraysNumberAsTheyCompare) {
    const dorvbase::clsDateTime empty;
    const dorvbase::clsDateTime day(2024, 5, 1, 0, 0, 0);
    const dorvbase::clsDateTime noon(2024, 5, 1, 12, 0, 0);
    const dorvbase::clsDateTime next(2024, 5, 2, 0, 0, 0);
    const dorvbase::clsDateTime old(1917, 3, 8, 0, 0, 1);
    ExpectNumbersAsTheyCompare(std::vector<std::vector<dorvbase::clsDateTime>>{
        {},
        {empty},
        {empty, day},
        {day},
        {day, day, day, day},       // 112 bits
        {day, day, day, day, day},  // past 128 bits
        {day, day, day, day, day, next},
        {day, noon},
        {noon},
        {next},
        {old},
        {old, empty},
    });
}

// Random arrays of texts (of letters in both cases, bytes from 0x80 and shared prefixes) and of
// ints, short and long, numbered as their element by element comparison orders them.
TEST(ArrayOrder, RandomArraysNumberAsTheyCompare) {
    std::mt19937 random(7);
    const auto pick = [&random](int n) { return static_cast<int>(random() % n); };
    const std::string letters = "aAbB_[\x80\xc3\xe9z0";
    std::vector<std::vector<clsString>> texts(300);
    for (auto& array : texts)
        for (int e = pick(5); e > 0; --e) {
            std::string text = pick(2) ? "abcdefgh" : "";  // a shared prefix half the time
            for (int n = pick(12); n > 0; --n)
                text += letters[static_cast<std::size_t>(pick(static_cast<int>(letters.size())))];
            array.emplace_back(text.data(), static_cast<int>(text.size()));
        }
    ExpectNumbersAsTheyCompare(texts);
    const int values[] = {INT_MIN, -70000, -3, 0, 1, 2, 200, 65535, INT_MAX};
    std::vector<std::vector<int>> ints(300);
    for (auto& array : ints)
        for (int e = pick(3) ? pick(5) : 20 + pick(5); e > 0; --e)
            array.push_back(values[pick(static_cast<int>(std::size(values)))]);
    ExpectNumbersAsTheyCompare(ints);
}

// Arrays of texts sharing prefixes of every length around the number's 64 and 128 bits, equal
// and unequal after them, in both letter cases: one text, two, and the same two the other way
// round, numbered as their element by element comparison orders them.
TEST(ArrayOrder, TextArraysSharingPrefixesOfEveryLengthNumberAsTheyCompare) {
    const std::vector<std::string> tails = {"", "0", "0!", "0A", "0zbzycxxczaax1a", "zz"};
    std::vector<std::string> texts = prefixes::Texts(tails);
    const std::vector<std::string> mixed = prefixes::Texts(tails, true);
    texts.insert(texts.end(), mixed.begin(), mixed.end());
    std::vector<std::vector<clsString>> arrays;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const clsString text = texts[i].c_str();
        const clsString next = texts[(i + 1) % texts.size()].c_str();
        arrays.push_back(i % 3 == 0   ? std::vector<clsString>{text}
                         : i % 3 == 1 ? std::vector<clsString>{text, next}
                                      : std::vector<clsString>{next, text});
    }
    ExpectNumbersAsTheyCompare(arrays);
}
