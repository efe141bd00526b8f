// FieldCompare_test.cpp
// Cells of different classes compared through CompareTrusted: a text side is read as the
// number or the date it holds, two other types compare as numbers by value, and scalar against
// array compares element by element; one element of each as the where clause reads them.
// Checked both ways under the sanitizers.
#include "tavrile/fields/FieldCompare.h"

#include <gtest/gtest.h>

#include <cmath>
#include <compare>
#include <memory>
#include <string>

#include "tavrile/helpers/Cells.h"

namespace {

using tavrile::clsField;

// A cell of the letter's kind set from the text (array letters: pieces cut at ';').
std::unique_ptr<clsField> Make(char letter, const char* text) {
    std::unique_ptr<clsField> cell = cells::New(letter);
    cell->SetValues(text, ";");
    return cell;
}

TEST(FieldCompare, CellsOfDifferentClassesCompareByValue) {
    struct Case {
        char letterA;
        const char* a;
        char letterB;
        const char* b;
        int aToB, bToA;
    };
    const Case cases[] = {
        {'T', "007", 'L', "7", 0, 0},  // the text is read as a number
        {'T', "abc", 'L', "0", 0, 0},  // a text without digits reads as 0
        // A text was read into the other side's type: "2.5" was the int 2, "-1" the unsigned
        // 2^64-1, "12.345" the money 12.35. It is read as the number it holds.
        {'T', "2.5", 'L', "2", 1, -1},
        {'T', "2.5", 'I', "3", -1, 1},
        {'T', "-1", 'U', "18446744073709551615", -1, 1},
        {'T', "18446744073709551615", 'U', "18446744073709551615", 0, 0},  // exactly
        {'T', "9007199254740993", 'U', "9007199254740992", 1, -1},
        {'T', "18446744073709551616", 'U', "18446744073709551615", 1, -1},
        {'T', "12.345", 'C', "12.35", -1, 1},
        {'T', "12.35", 'C', "12.35", 0, 0},
        {'T', "2", 'B', "1", 1, -1},
        {'T', "7", 'L', "8", -1, 1},
        {'T', "10", 'L', "9", 1, -1},  // by number, not by text
        {'T', "2.50", 'F', "2.5", 0, 0},
        {'T', "02/01/2020", 'D', "02/01/2020", 0, 0},
        {'T', "1", 'B', "1", 0, 0},
        {'L', "7", 'I', "7", 0, 0},
        // Two numbers of different types by value: each once read the other's text into its
        // own type, so that 7 met 7.5 and 2^64-1 met 2^64.
        {'L', "-1", 'U', "5", -1, 1},
        {'L', "7", 'F', "7.5", -1, 1},
        {'L', "2", 'F', "2", 0, 0},
        {'U', "18446744073709551615", 'F', "18446744073709551616", -1, 1},
        {'U', "9007199254740993", 'F', "9007199254740992", 1, -1},  // 2^53 + 1 against 2^53
        {'U', "9223372036854775808", 'L', "-2147483648", 1, -1},
        {'F', "0.1", 'S', "0.1", -1, 1},  // the float nearest 0.1 is above it
        {'F', "-0", 'L', "0", 0, 0},
        {'C', "2.5", 'F', "2.5", 0, 0},
        {'C', "2.5", 'L', "2", 1, -1},
        {'B', "1", 'L', "1", 0, 0},
        {'B', "1", 'L', "5", -1, 1},
        {'D', "02/01/2020", 'L', "737790", 0, 0},  // a date by its day number
        {'D', "02/01/2020 12:00", 'F', "737790.5", 0, 0},
        // The empty date was below every number; it is day 0, as a date cell's number.
        {'D', "", 'L', "0", 0, 0},
        {'D', "", 'L', "-1", 1, -1},
        {'D', "", 'F', "0.5", -1, 1},
        {'D', "", 'T', "abc", 0, 0},  // a text that is no date reads as the empty date
        // A char meets another type as its one-character text.
        {'H', "7", 'L', "7", 0, 0},
        {'H', "a", 'T', "A", 0, 0},
        {'H', "a", 'T', "ab", -1, 1},
        {'L', "1", 'l', "1;2", -1, 1},  // a scalar is an array of one element
        {'L', "1", 'l', "1", 0, 0},
        {'L', "3", 'l', "", 1, -1},
        {'t', "007;8", 'l', "7;8", 0, 0},
        {'t', "7;9", 'l', "7;8", 1, -1},
        {'f', "1.5;2", 'l', "1;2", 1, -1},
        {'T', "abc", 't', "ABC", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.letterA) + " " + c.a + " against " + c.letterB + " " + c.b);
        const std::unique_ptr<clsField> a = Make(c.letterA, c.a), b = Make(c.letterB, c.b);
        EXPECT_EQ(a->CompareTrusted(b.get()), c.aToB);
        EXPECT_EQ(b->CompareTrusted(a.get()), c.bToA);
        EXPECT_EQ(tavrile::CompareAcross(*a, *b), c.aToB);
        // The checked form still refuses every other class.
        EXPECT_EQ(a->CompareChecked(b.get()), 1);
        EXPECT_EQ(b->CompareChecked(a.get()), 1);
    }
}

// One element of each side, as the where clause reads an array column (at its current
// element) against a constant: an element the array lacks reads as its type's empty value, and
// a NaN orders with nothing.
TEST(FieldCompare, ElementsCompareAsValuesOfTheirType) {
    using Order = std::partial_ordering;
    struct Case {
        char letterA;
        const char* a;
        int element;
        char letterB;
        const char* b;
        Order order;
    };
    const Case cases[] = {
        {'l', "100", 0, 'l', "7", Order::greater},
        {'l', "7;100", 0, 'l', "7", Order::equivalent},
        {'l', "7;100", 1, 'L', "100", Order::equivalent},
        {'l', "-1", 0, 'L', "7", Order::less},
        {'l', "-1", 3, 'L', "0", Order::equivalent},  // no element 3: 0
        {'f', "2.5", 0, 'l', "2", Order::greater},    // by value, not read as an int
        {'u', "18446744073709551615", 0, 'f', "18446744073709551616", Order::less},
        {'t', "007", 0, 'L', "7", Order::equivalent},
        {'t', "", 2, 'T', "", Order::equivalent},
        {'d', "02/01/2020", 0, 'L', "737790", Order::equivalent},
        {'d', "", 1, 'D', "", Order::equivalent},    // no element: the empty date
        {'L', "5", 7, 'l', "5", Order::equivalent},  // a scalar is its one value
        {'h', "a", 0, 'T', "A", Order::equivalent},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.letterA) + " " + c.a + " [" + std::to_string(c.element) +
                     "] against " + c.letterB + " " + c.b);
        const std::unique_ptr<clsField> a = Make(c.letterA, c.a), b = Make(c.letterB, c.b);
        EXPECT_EQ(tavrile::CompareElements(*a, c.element, *b, 0), c.order);
        EXPECT_EQ(tavrile::CompareElements(*a, c.letterA, c.element, *b, c.letterB, 0), c.order);
    }
    // A NaN, scalar or element, against every other number and itself.
    const std::unique_ptr<clsField> nan = Make('F', "0"), nanArray = Make('f', "1");
    nan->SetValueFromDouble(std::nan(""), 0);
    nanArray->SetValueFromDouble(std::nan(""), 0);
    for (const char letter : {'F', 'S', 'L', 'U', 'C', 'D', 'T', 'f', 'l'}) {
        SCOPED_TRACE(letter);
        const std::unique_ptr<clsField> other = Make(letter, "0");
        for (const clsField* x : {nan.get(), nanArray.get()}) {
            EXPECT_EQ(tavrile::CompareElements(*x, 0, *other, 0), Order::unordered);
            EXPECT_EQ(tavrile::CompareElements(*other, 0, *x, 0), Order::unordered);
        }
    }
    EXPECT_EQ(tavrile::CompareElements(*nan, 0, *nan, 0), Order::unordered);
}

TEST(FieldCompare, EveryPairOfKindsStaysInBounds) {
    for (const char* p = "BCDFHILSTUbcdfhilstu"; *p; ++p) {
        for (const char* q = "BCDFHILSTUbcdfhilstu"; *q; ++q) {
            SCOPED_TRACE(std::string(1, *p) + *q);
            const std::unique_ptr<clsField> a = Make(*p, "65;2"), b = Make(*q, "66");
            const int c = a->CompareTrusted(b.get());
            EXPECT_TRUE(c >= -1 && c <= 1);
            EXPECT_EQ(a->CompareTrusted(a.get()), 0);
        }
    }
}

}  // namespace
