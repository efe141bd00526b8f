// FieldCompare_test.cpp
// Cells of different classes compared through CompareTrusted: a text side is read into the
// other side's type, any other pair reads the other cell's text into this cell's type, and
// scalar against array compares element by element. Checked both ways under the sanitizers.
#include "tavrile/fields/FieldCompare.h"

#include <gtest/gtest.h>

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
        {'T', "007", 'L', "7", 0, 0},  // the text is read as an int
        {'T', "abc", 'L', "0", 0, 0},  // a text without digits reads as 0
        {'T', "7", 'L', "8", -1, 1},
        {'T', "10", 'L', "9", 1, -1},  // by number, not by text
        {'T', "2.50", 'F', "2.5", 0, 0},
        {'T', "02/01/2020", 'D', "02/01/2020", 0, 0},
        {'T', "1", 'B', "1", 0, 0},
        {'T', "x", 'H', "x", 0, 0},
        {'T', "12.345", 'C', "12.35", 0, 0},  // the text as money with 2 decimals
        {'L', "7", 'I', "7", 0, 0},
        {'L', "-1", 'U', "5", -1, -1},             // each reads the other's text into its own type
        {'L', "7", 'F', "7.5", 0, 1},              // 7.5 read as an int is 7; 7 as a double is 7.0
        {'F', "0.1", 'S', "0.1", -1, 0},           // the float's text is 0.1000000015
        {'D', "02/01/2020", 'L', "737790", 0, 1},  // a day number; the date's text as an int: 2
        {'L', "1", 'l', "1;2", -1, 1},             // a scalar is an array of one element
        {'L', "1", 'l', "1", 0, 0},
        {'L', "3", 'l', "", 1, -1},
        {'t', "007;8", 'l', "7;8", 0, 0},
        {'t', "7;9", 'l', "7;8", 1, -1},
        {'f', "1.5;2", 'l', "1;2", 1, 0},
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
