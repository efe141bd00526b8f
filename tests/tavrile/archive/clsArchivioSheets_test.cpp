// Tests of the spreadsheet layout: sizes read and written, hiding and showing, inserting and
// removing rows and columns (cells moved or deleted, sizes following, formulas rewritten),
// filling the grid, the rewriting of references and the font style bits.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/TempFolder.h"
#include "tavrile/helpers/Sheets.h"

using dorvbase::clsCInts;
using dorvbase::clsCStrings;
using dorvbase::clsString;
using tavrile::clsArchivio;
using V = std::vector<int>;
using S = std::vector<std::string>;

namespace {

struct Ints : clsCInts {
    explicit Ints(const V& values) {
        for (const int value : values) cAdd(value, 1);
    }
};

// The words of a text separated by blanks.
std::vector<std::string> Words(const char* text) {
    std::vector<std::string> names;
    std::istringstream in(text);
    for (std::string name; in >> name;) names.push_back(name);
    return names;
}

V Read(clsArchivio& archive, int sheet, bool bColumns, int defaultDim) {
    clsCInts dims;
    const int count = archive.GetSheetColRowDims(sheet, dims, bColumns, defaultDim);
    V out;
    for (int i = 0; i < dims.Count(); ++i) out.push_back(*dims.GetItem(i));
    EXPECT_EQ(count, dims.Count());
    return out;
}

// A formula rewritten for the rows or columns inserted (a positive delta) or removed (a
// negative one) at row and column of the sheet its references name by prefix.
struct Rewrite {
    const char* formula;
    int row, rowDelta, column, columnDelta;
    const char* result;
};

template <std::size_t N>
void ExpectRewrites(const Rewrite (&cases)[N], const char* prefix = "$S1.") {
    for (const Rewrite& c : cases) {
        SCOPED_TRACE(c.formula);
        EXPECT_EQ(std::string(clsArchivio::UpdateSheetFormula(c.formula, prefix, c.row, c.rowDelta,
                                                              c.column, c.columnDelta)
                                  .c_str()),
                  c.result);
    }
}

}  // namespace

TEST(clsArchivioSheets, SizesReadWithDefaultsAndWrittenKeepingHiddenOnes) {
    sheets::Book book;
    const int s1 = book.AddSheet("S1", {0, 35, -40}, {10, 20});
    EXPECT_EQ(Read(book.archive, s1, true, 20), (V{20, 35, -40}));
    EXPECT_EQ(Read(book.archive, s1, false, 20), (V{10, 20}));
    EXPECT_EQ(Read(book.archive, s1 + 1, true, 20), V{});  // no such sheet
    EXPECT_EQ(Read(book.archive, -1, true, 20), V{});

    struct Case {
        const char* name;
        V dims;
        bool keepHidden;
        V widths;
    };
    const Case cases[] = {
        {"hidden kept", {1, 2, 3}, true, {1, 2, -40}},
        {"hidden replaced", {1, 2, 3}, false, {1, 2, 3}},
        {"array grows", {0, 35, -40, 0, 7}, true, {0, 35, -40, 0, 7}},
        {"nothing to write", {}, false, {0, 35, -40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sheets::Book fresh;
        const int id = fresh.AddSheet("S1", {0, 35, -40});
        fresh.archive.SetSheetColRowDims(id, Ints(c.dims), true, c.keepHidden);
        EXPECT_EQ(fresh.Dims(id, true), c.widths);
    }

    book.archive.DefaultSheetColRowDim(s1, true, 50);  // hidden ones too, length kept
    EXPECT_EQ(book.Dims(s1, true), (V{50, 50, 50}));
    EXPECT_EQ(book.Dims(s1, false), (V{10, 20}));
}

TEST(clsArchivioSheets, HidingTwiceGivesTheSizesBack) {
    sheets::Book book;
    const int s1 = book.AddSheet("S1", {10, 20, 0, 40}, {5, -6, 7});
    EXPECT_EQ(book.archive.HideShowSheetElements(s1, 1, 2, 1, 2), 1);
    EXPECT_EQ(book.Dims(s1, true), (V{10, -20, 0, 40}));  // 0 stays 0
    EXPECT_EQ(book.Dims(s1, false), (V{5, 6, -7}));
    EXPECT_EQ(book.archive.HideShowSheetElements(s1, 1, 2, 1, 2), 1);
    EXPECT_EQ(book.Dims(s1, true), (V{10, 20, 0, 40}));
    EXPECT_EQ(book.Dims(s1, false), (V{5, -6, 7}));

    EXPECT_EQ(book.archive.HideShowSheetElements(s1, 0, -2, 3, 1), 1);  // rows: nothing
    EXPECT_EQ(book.Dims(s1, true), (V{10, 20, 0, -40}));
    EXPECT_EQ(book.Dims(s1, false), (V{5, -6, 7}));
    // Elements past the end are 0: the arrays do not grow.
    EXPECT_EQ(book.archive.HideShowSheetElements(s1, 2, INT_MAX, 4, INT_MAX), 1);
    EXPECT_EQ(book.Dims(s1, true), (V{10, 20, 0, -40}));
    EXPECT_EQ(book.Dims(s1, false), (V{5, -6, -7}));
    EXPECT_EQ(book.archive.HideShowSheetElements(s1 + 1, 0, 1, 0, 1), 1);  // no sheet row
    EXPECT_EQ(book.archive.HideShowSheetElements(s1, 0, 0, 0, 0), 0);
    book.archive.SetUser(99);
    EXPECT_EQ(book.archive.HideShowSheetElements(s1, 0, 1, 0, 1), 0);
}

TEST(clsArchivioSheets, InsertingRowsMovesCellsSizesAndReferences) {
    sheets::Book book;
    const int s1 = book.AddSheet("S1", {}, {11, 12, 13});
    const int s2 = book.AddSheet("S2");
    book.AddCell(s1, 1, 1, "$S1.B5+$S1.B$2", "");
    book.AddCell(s1, 2, 2, "$S1.$B$5", "");
    book.AddCell(s1, 5, 2, "'$S1.B5'", "");  // a quoted text
    book.AddCell(s2, 5, 2, "$s1.b5*2", "");  // another sheet naming S1
    book.AddCell(s2, 1, 1, "$S2.B5", "");    // another sheet's own cells

    ASSERT_TRUE(book.archive.InsertSheetElements(s1, 3, 2, 1, 0, 20, 80));
    EXPECT_EQ(book.Cell(s1, 7, 2, "Formula"), "'$S1.B5'");  // moved from row 5, not rewritten
    EXPECT_EQ(book.Cell(s1, 1, 1, "Formula"), "$S1.B7+$S1.B$2");
    EXPECT_EQ(book.Cell(s1, 2, 2, "Formula"), "$S1.$B$5");
    EXPECT_EQ(book.Cell(s2, 5, 2, "Formula"), "$S1.B7*2");
    EXPECT_EQ(book.Cell(s2, 1, 1, "Formula"), "$S2.B5");

    EXPECT_EQ(book.Cell(s1, 5, 2, "Formula"), "");  // a new empty cell where B5 was

    // Two heights of 20 at index 3; no other cell is added.
    EXPECT_EQ(book.Dims(s1, false), (V{11, 12, 13, 20, 20}));
    EXPECT_EQ(book.Dims(s1, true), V{});
    EXPECT_EQ(book.Positions(s1), (S{"1,1", "2,2", "7,2", "5,2"}));
}

// An insert filled the grid up to the sheet's last cell in both directions: cells at
// (1048574, 1) and (1, 1048574) and a one-row insert ended in std::bad_alloc, and one cell at
// (1, 100000) left 200,000. An insert moves the cells there are and adds at most one empty
// cell for each, where it was; FillSheet, asked for a grid, adds at most kMaxFilledCells and
// tells a larger one.
TEST(clsArchivioSheets, InsertsCostWhatTheCellsThereAreCost) {
    // An insert of rows and columns on a sheet holding cells, and its cells after it, each
    // "row,column", separated by blanks (after it in slot order).
    struct Case {
        const char* name;
        const char* cells;
        int row, nRows, column, nColumns;
        const char* positions;
    };
    const Case cases[] = {
        {"a row before cells at both far ends", "1048574,1 1,1048574", 1, 1, 1, 0,
         "1048575,1 2,1048574 1,1048574 1048574,1"},
        {"a column before cells at both far ends", "1048574,1 1,1048574", 1, 0, 1, 1,
         "1048574,2 1,1048575 1,1048574 1048574,1"},
        {"a row before one far cell", "1,100000", 1, 1, 1, 0, "2,100000 1,100000"},
        {"rows and columns at once", "1,100000 3,3", 2, 2, 2, 2, "1,100000 5,5 3,3"},
        {"cells taking each other's places", "1,1 2,1 3,1", 1, 1, 1, 0, "2,1 3,1 4,1 1,1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sheets::Book book;
        const int s1 = book.AddSheet("S1");
        for (const std::string& cell : Words(c.cells)) {
            const std::size_t comma = cell.find(',');
            book.AddCell(s1, std::stoi(cell.substr(0, comma)), std::stoi(cell.substr(comma + 1)),
                         "", "x");
        }
        ASSERT_TRUE(
            book.archive.InsertSheetElements(s1, c.row, c.nRows, c.column, c.nColumns, 20, 20));
        EXPECT_EQ(book.Positions(s1), Words(c.positions));
    }

    // FillSheet refuses a grid that would take more than kMaxFilledCells new cells, told.
    sheets::Book book;
    const int s1 = book.AddSheet("S1");
    book.AddCell(s1, 1025, 1024, "", "x");  // a grid of 1,049,600 cells
    EXPECT_EQ(book.archive.FillSheet(s1, 0, 0), 0);
    EXPECT_EQ(std::string(book.archive.GetLastError()),
              "sheet " + std::to_string(s1) +
                  ": the grid would take 1049599 new cells, more than 1048576; nothing added");
    EXPECT_EQ(book.Positions(s1), S{"1025,1024"});
    EXPECT_EQ(book.Dims(s1, false), V{});
}

TEST(clsArchivioSheets, RemovingAColumnDeletesItsCellsAndShiftsTheWidths) {
    sheets::Book book;
    const int s1 = book.AddSheet("S1", {1, 2, 3, 4, 5}, {9, 9});
    book.AddCell(s1, 1, 1, "$S1.D1+$S1.A1", "a");
    book.AddCell(s1, 1, 2, "", "removed");
    book.AddCell(s1, 1, 4, "", "d");
    book.AddCell(s1, 0, 0, "", "corner");  // row and column below 1: never moved

    ASSERT_TRUE(book.archive.RemoveSheetElements(s1, 1, 0, 2, 1));
    EXPECT_EQ(book.Cell(s1, 1, 3), "d");
    EXPECT_EQ(book.Cell(s1, 1, 1), "a");
    EXPECT_EQ(book.Cell(s1, 1, 1, "Formula"), "$S1.C1+$S1.A1");
    EXPECT_EQ(book.Cell(s1, 0, 0), "corner");
    EXPECT_EQ(book.Positions(s1), (S{"1,1", "1,3", "0,0"}));  // column 2's cell is gone
    EXPECT_EQ(book.Dims(s1, true), (V{1, 2, 4, 5, 0}));       // the length kept
    EXPECT_EQ(book.Dims(s1, false), (V{9, 9}));

    // Two rows at once: the band's cells go, the later ones move up by two.
    const int s2 = book.AddSheet("S2", {}, {1, 2, 3, 4, 5});
    for (int row = 1; row <= 4; ++row) book.AddCell(s2, row, 1, "", std::to_string(row).c_str());
    ASSERT_TRUE(book.archive.RemoveSheetElements(s2, 2, 2, 1, 0));
    EXPECT_EQ(book.Positions(s2), (S{"1,1", "2,1"}));
    EXPECT_EQ(book.Cell(s2, 2, 1), "4");
    EXPECT_EQ(book.Dims(s2, false), (V{1, 2, 5, 0, 0}));
}

TEST(clsArchivioSheets, InsertAndRemoveRefusals) {
    sheets::Book book;
    const int s1 = book.AddSheet("S1", {1, 2});
    book.AddCell(s1, 2, 2, "", "x");
    EXPECT_FALSE(book.archive.InsertSheetElements(s1, 1, 0, 1, 0, 20, 20));
    EXPECT_FALSE(book.archive.RemoveSheetElements(s1, 1, -1, 1, 0));
    EXPECT_FALSE(book.archive.InsRemSheetElements(s1, 1, 0, 1, 0, 20, 20));
    EXPECT_FALSE(book.archive.InsRemSheetElements(-1, 1, 1, 1, 0, 20, 20));
    EXPECT_FALSE(book.archive.InsertSheetElements(s1 + 1, 1, 1, 1, 1, 20, 20));  // no sheet
    EXPECT_FALSE(book.archive.RemoveSheetElements(s1 + 1, 1, 1, 1, 1));
    EXPECT_EQ(book.Positions(s1), S{"2,2"});
    EXPECT_EQ(book.Dims(s1, true), (V{1, 2}));
    book.archive.SetUser(99);
    EXPECT_FALSE(book.archive.InsertSheetElements(s1, 1, 1, 1, 1, 20, 20));
    EXPECT_FALSE(book.archive.RemoveSheetElements(s1, 1, 1, 1, 1));
    EXPECT_EQ(book.Positions(s1), S{"2,2"});
}

// An insert of INT_MAX rows put the cell of row 2 at row -2147483647, and a removal of INT_MAX
// rows overflowed its band's end. An insert that would take a cell or a size past the last row
// or column a sheet has (its size arrays' last element) is now refused with nothing changed;
// a removal of any count takes the rows from its first on; FillSheet fills no grid past it.
TEST(clsArchivioSheets, InsertsPastTheLastRowOrColumnAreRefused) {
    constexpr int kLast = clsArchivio::kMaxSheetElement;
    struct Case {
        const char* name;
        int row, nRows, column, nColumns;
    };
    const Case cases[] = {
        {"INT_MAX rows", 1, INT_MAX, 1, 0},
        {"INT_MAX columns", 1, 0, 1, INT_MAX},
        {"INT_MAX of both", 1, INT_MAX, 1, INT_MAX},
        {"a row past the last for the last cell", 1, kLast - 2, 1, 0},  // row 3 to kLast + 1
        {"a column past the last for the last cell", 1, 0, 2, kLast - 1},
        {"a row past the last for the sizes", 9, kLast - 2, 1, 0},  // heights of rows 0 to 3
        {"rows past the last, columns within", 1, kLast, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sheets::Book book;
        const int s1 = book.AddSheet("S1", {20, 20}, {20, 20, 20, 20});
        book.AddCell(s1, 2, 2, "$S1.A3*2", "x");
        book.AddCell(s1, 3, 1, "", "7");
        EXPECT_FALSE(
            book.archive.InsertSheetElements(s1, c.row, c.nRows, c.column, c.nColumns, 20, 20));
        EXPECT_EQ(book.Positions(s1), (S{"2,2", "3,1"}));
        EXPECT_EQ(book.Cell(s1, 2, 2, "Formula"), "$S1.A3*2");
        EXPECT_EQ(book.Dims(s1, false), (V{20, 20, 20, 20}));
        EXPECT_EQ(book.Dims(s1, true), (V{20, 20}));
    }

    sheets::Book book;
    const int s1 = book.AddSheet("S1", {20, 20}, {20, 20, 20, 20});
    book.AddCell(s1, 2, 2, "$S1.A3*2", "x");
    book.AddCell(s1, 3, 1, "", "7");
    // Within the last row an insert moves as before.
    ASSERT_TRUE(book.archive.InsertSheetElements(s1, 1, 2, 1, 0, 20, 20));
    EXPECT_EQ(book.Cell(s1, 4, 2, "Formula"), "$S1.A5*2");
    EXPECT_EQ(book.Cell(s1, 5, 1), "7");
    book.AddCell(s1, 1, 1, "", "a");
    // A removal of INT_MAX rows from row 5 takes every row from there.
    ASSERT_TRUE(book.archive.RemoveSheetElements(s1, 5, INT_MAX, 1, 0));
    EXPECT_EQ(book.Positions(s1), (S{"4,2", "2,2", "3,1", "1,1"}));
    ASSERT_TRUE(book.archive.RemoveSheetElements(s1, 1, 0, 2, INT_MAX));
    EXPECT_EQ(book.Positions(s1), (S{"3,1", "1,1"}));
    // No grid is filled past the last row or column.
    EXPECT_EQ(book.archive.FillSheet(s1, kLast + 1, 1), 0);
    EXPECT_EQ(std::string(book.archive.GetLastError()),
              "sheet " + std::to_string(s1) +
                  ": the grid would reach row 1048576, past the last (1048575); nothing added");
    EXPECT_EQ(book.archive.FillSheet(s1, 1, INT_MAX), 0);
    EXPECT_EQ(book.Positions(s1), (S{"3,1", "1,1"}));
    EXPECT_EQ(book.archive.FillSheet(s1, 3, 2), 4);
}

// A CSV merge knew no last row or column (3 lines at row 1048574 made a cell at row 1048576,
// and at row 2147483646 the third line landed at row -2147483648), and a removal before row 1
// took the first row's cells off the grid. Every path that places or moves a cell keeps it on
// the sheet: one that would not is refused with nothing changed, and told.
TEST(clsArchivioSheets, NoPathPlacesACellOffTheSheet) {
    constexpr int kLast = clsArchivio::kMaxSheetElement;
    struct Case {
        const char* name;
        std::function<bool(clsArchivio&, int)> run;  // true when the operation reports success
        const char* told;   // after "sheet <id>: " when refused; null when taken
        const char* added;  // cells added when taken, as Words reads them
    };
    const auto merge = [](int row, int column, std::vector<const char*> texts) {
        return [=](clsArchivio& archive, int sheet) {
            clsCStrings lines;
            for (const char* text : texts) lines.cAdd(text, 1);
            return archive.MergeSheetFromCSV(sheet, row, column, lines, ';', 0) == 1;
        };
    };
    const auto insRem = [](int row, int rowDelta, int column, int columnDelta) {
        return [=](clsArchivio& archive, int sheet) {
            return archive.InsRemSheetElements(sheet, row, rowDelta, column, columnDelta, 20, 20);
        };
    };
    const Case cases[] = {
        {"3 lines from the last row but one", merge(kLast - 1, 1, {"a", "b", "c"}),
         "the lines would reach row 1048576, past the last (1048575); nothing merged", ""},
        {"3 lines from row 2147483646", merge(INT_MAX - 1, 1, {"a", "b", "c"}),
         "the lines would reach row 2147483648, past the last (1048575); nothing merged", ""},
        {"3 lines ending on the last row", merge(kLast - 2, 1, {"a", "b", "c"}), nullptr,
         "1048573,1 1048574,1 1048575,1"},
        {"an empty last line places nothing", merge(kLast, 1, {"a", ""}), nullptr, "1048575,1"},
        {"3 fields from the last column but one", merge(1, kLast - 1, {"x", "a;b;c"}),
         "the lines would reach column 1048576, past the last (1048575); nothing merged", ""},
        {"2 fields from column 2147483646", merge(1, INT_MAX - 1, {"a;b"}),
         "the lines would reach column 2147483647, past the last (1048575); nothing merged", ""},
        {"3 fields ending on the last column", merge(1, kLast - 2, {"a;b;c"}), nullptr,
         "1,1048573 1,1048574 1,1048575"},
        {"an insert past the last row", insRem(1, kLast - 2, 1, 0),
         "the insert would move a cell or a size past the last row (1048575); nothing changed", ""},
        {"an insert past the last column", insRem(1, 0, 1, kLast - 1),
         "the insert would move a cell or a size past the last column (1048575); nothing changed",
         ""},
        {"a removal from row 0", insRem(0, -1, 1, 0),
         "a removal starts at row 0, before the first; nothing changed", ""},
        {"a removal from column -3", insRem(1, 0, -3, -2),
         "a removal starts at column -3, before the first; nothing changed", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sheets::Book book;
        const int s1 = book.AddSheet("S1", {20, 20}, {20, 20, 20, 20});
        book.AddCell(s1, 2, 2, "$S1.A3*2", "x");
        book.AddCell(s1, 3, 1, "", "7");
        const bool taken = c.run(book.archive, s1);
        S positions{"2,2", "3,1"};
        for (const std::string& cell : Words(c.added)) positions.push_back(cell);
        EXPECT_EQ(book.Positions(s1), positions);
        EXPECT_EQ(book.Cell(s1, 2, 2, "Formula"), "$S1.A3*2");
        EXPECT_EQ(book.Dims(s1, false), (V{20, 20, 20, 20}));
        if (c.told) {
            EXPECT_FALSE(taken);
            EXPECT_EQ(std::string(book.archive.GetLastError()),
                      "sheet " + std::to_string(s1) + ": " + c.told);
        } else {
            EXPECT_TRUE(taken);
            EXPECT_EQ(std::string(book.archive.GetLastError()), "");
        }
    }
}

// An insert rewrote $S1.A1048575, on the last row, to $S1.A1048576, past it. A reference that
// an insert or a removal moves off the sheet becomes #REF, as one to a removed cell does; a
// range with one corner moved off keeps reaching the sheet's edge there, and one whose corners
// both leave is dead.
TEST(clsArchivioSheets, ReferencesMovedOffTheSheetBecomeDead) {
    const Rewrite cases[] = {
        {"$S1.A1048575+1", 1, 1, 1, 0, "#REF+1"},
        {"$S1.A1048574+1", 1, 1, 1, 0, "$S1.A1048575+1"},
        {"$S1.A1048574", 3, 2, 1, 0, "#REF"},
        {"$S1.BGQCU1*2", 1, 0, 1, 1, "#REF*2"},
        {"$S1.BGQCT9", 1, 0, 2, 1, "$S1.BGQCU9"},
        {"$S1.$A1048575+$S1.A$1048575", 1, 1, 1, 1, "#REF+$S1.B$1048575"},  // locks stay
        {"SUM($S1.A1:A1048575)", 5, 1, 1, 0, "SUM($S1.A1:A1048575)"},
        {"SUM($S1.A3:A1048575)", 1, 1, 1, 0, "SUM($S1.A4:A1048575)"},
        {"SUM($S1.A1048575:A3)", 1, 1, 1, 0, "SUM($S1.A1048575:A4)"},
        {"SUM($S1.A1:$S1.BGQCU1)", 1, 0, 2, 1, "SUM($S1.A1:$S1.BGQCU1)"},
        {"SUM($S1.A1048574:A1048575)", 1, 2, 1, 0, "SUM(#REF)"},
        {"$S1.A2000000", 1, 0, 2, 1, "$S1.A2000000"},  // off the sheet already, not moved
        {"$S1.A2000000", 1, 1, 1, 0, "#REF"},
        {"$S1.A1+$S1.A2", 0, -1, 1, 0, "#REF+$S1.A1"},  // before row 1
        {"SUM($S1.A1:A5)", 0, -1, 1, 0, "SUM($S1.A1:A4)"},
    };
    ExpectRewrites(cases);

    // Through an insert: the formulas are rewritten, and the dead one computes to an error.
    sheets::Book book;
    const int s1 = book.AddSheet("S1");
    book.AddCell(s1, 1, 1, "$S1.A1048575*2", "");
    book.AddCell(s1, 1, 2, "$S1.A1048574*2", "");
    book.AddCell(s1, 1, 3, "SUM($S1.C2:C1048575)", "");
    book.AddCell(s1, 3, 3, "", "5");
    ASSERT_TRUE(book.archive.InsertSheetElements(s1, 2, 1, 1, 0, 20, 20));
    EXPECT_EQ(book.Cell(s1, 1, 1, "Formula"), "#REF*2");
    EXPECT_EQ(book.Cell(s1, 1, 2, "Formula"), "$S1.A1048575*2");
    EXPECT_EQ(book.Cell(s1, 1, 3, "Formula"), "SUM($S1.C3:C1048575)");
    ASSERT_EQ(book.archive.ComputeSheets(), 1);
    EXPECT_NE(book.Cell(s1, 1, 1, "Error"), "");
    EXPECT_EQ(book.Cell(s1, 1, 3), "5");
}

TEST(clsArchivioSheets, FillSheetAddsTheMissingCells) {
    sheets::Book book;
    const int s1 = book.AddSheet("S1", {}, {7});
    const int s2 = book.AddSheet("S2");
    book.AddCell(s1, 2, 3, "", "x");
    book.AddCell(s2, 9, 9, "", "other sheet");
    EXPECT_EQ(book.archive.FillSheet(s1, 0, 0), 5);
    EXPECT_EQ(book.Positions(s1), (S{"2,3", "1,1", "1,2", "1,3", "2,1", "2,2"}));
    EXPECT_EQ(book.Cell(s1, 2, 3), "x");
    EXPECT_EQ(book.Dims(s1, false), (V{7, 0, 0}));    // up to row 2
    EXPECT_EQ(book.Dims(s1, true), (V{0, 0, 0, 0}));  // up to column 3
    EXPECT_EQ(book.archive.FillSheet(s1, 3, 0), 3);   // one more row
    EXPECT_EQ(book.archive.FillSheet(s1, 0, 0), 0);
    book.archive.SetUser(99);
    EXPECT_EQ(book.archive.FillSheet(s1, 5, 5), 0);
}

TEST(clsArchivioSheets, UpdateSheetFormulaMovesReferencesAtOrAfterTheCorner) {
    const Rewrite cases[] = {
        {"$S1.B5+$S1.B$2", 3, 2, 1, 0, "$S1.B7+$S1.B$2"},
        {"$S1.$B$5", 3, 2, 1, 0, "$S1.$B$5"},
        {"$S1.$B5*$S1.B$5", 1, 1, 1, 1, "$S1.$B6*$S1.C$5"},
        {"SUM($S1.A1:C4)", 2, 1, 2, 0, "SUM($S1.A1:C5)"},
        {"$S1.A1:B2:C3", 1, 0, 1, 1, "$S1.B1:C2"},  // past a second ':' dropped
        {"$s1.d1 - 1", 1, 0, 2, -1, "$S1.C1 - 1"},
        {"$S2.B5+$S1", 1, 1, 1, 1, "$S2.B5+$S1"},
        {"'$S1.B5'&\"$S1.B5\"", 1, 1, 1, 1, "'$S1.B5'&\"$S1.B5\""},
        {"'it''s'+$S1.A1", 1, 1, 1, 1, "'it''s'+$S1.B2"},
        {"$S1.B5+'open", 1, 1, 1, 1, "$S1.C6+'open"},  // an unterminated quote
        {"", 1, 1, 1, 1, ""},
    };
    ExpectRewrites(cases);
    const Rewrite noPrefix[] = {{"$S1.B5", 1, 1, 1, 1, "$S1.B5"}};
    ExpectRewrites(noPrefix, "");
}

// A reference to a removed cell once moved onto a live cell ($S1.A3 became $S1.A1 when rows
// 3-4 went); it now names no cell. Locked coordinates outside the removed band stay.
TEST(clsArchivioSheets, ReferencesToRemovedCellsBecomeDead) {
    const Rewrite cases[] = {
        {"$S1.A3+1", 3, -2, 1, 0, "#REF+1"},
        {"$S1.A4+$S1.A5+$S1.A2", 3, -2, 1, 0, "#REF+$S1.A3+$S1.A2"},
        {"$S1.A$3+$S1.$A3", 3, -2, 1, 0, "#REF+#REF"},
        {"SUM($S1.A1:A4)", 3, -2, 1, 0, "SUM(#REF)"},
        {"SUM($S1.A3:B9)", 3, -2, 1, 0, "SUM(#REF)"},
        {"SUM($S1.A1:B9)", 3, -2, 1, 0, "SUM($S1.A1:B7)"},
        {"$S1.B3", 3, -2, 3, 0, "$S1.B3"},  // before the removed block's column
        {"$S1.C1*2+$S1.E1", 1, 0, 2, -2, "#REF*2+$S1.C1"},
        {"$S1.$C1+$S1.B$1", 1, 0, 2, -2, "#REF+#REF"},
        {"$S1.C3", 3, -1, 3, -1, "#REF"},
        {"$S1.D3", 3, -1, 3, -1, "#REF"},      // in the removed row
        {"$S1.A3+1", 3, 2, 1, 0, "$S1.A5+1"},  // inserting kills nothing
    };
    ExpectRewrites(cases);

    // A chain A1 <- A2 <- ... <- A6: removing rows 3-4 once closed A1 <-> A2 into a cycle.
    sheets::Book book;
    const int s1 = book.AddSheet("S1");
    for (int row = 1; row <= 5; ++row)
        book.AddCell(s1, row, 1, ("$S1.A" + std::to_string(row + 1) + "+1").c_str(), "");
    book.AddCell(s1, 6, 1, "", "1");
    ASSERT_EQ(book.archive.ComputeSheets(), 1);
    ASSERT_EQ(book.Cell(s1, 2, 1), "5");

    ASSERT_TRUE(book.archive.RemoveSheetElements(s1, 3, 2, 1, 0));
    EXPECT_EQ(book.Cell(s1, 2, 1, "Formula"), "#REF+1");
    EXPECT_EQ(book.Cell(s1, 3, 1, "Formula"), "$S1.A4+1");
    ASSERT_EQ(book.archive.ComputeSheets(), 1);
    EXPECT_EQ(book.Cell(s1, 3, 1), "2");
    EXPECT_EQ(book.Cell(s1, 2, 1), "");
    EXPECT_NE(book.Cell(s1, 2, 1, "Error"), "");
    EXPECT_NE(book.Cell(s1, 2, 1, "Error"), clsArchivio::kNotSettled);
    EXPECT_NE(book.Cell(s1, 1, 1, "Error"), clsArchivio::kNotSettled);
}

// A locked coordinate names a position, but a cell of the removed band is gone whatever its
// locks: $S1.A$3 once kept naming row 3 and read the cell that moved in from row 5.
TEST(clsArchivioSheets, LockedReferencesToRemovedCellsBecomeDeadToo) {
    const Rewrite cases[] = {
        // Rows 3-4 removed.
        {"$S1.A3+1", 3, -2, 1, 0, "#REF+1"},
        {"$S1.A$3+1", 3, -2, 1, 0, "#REF+1"},
        {"$S1.$A$3+1", 3, -2, 1, 0, "#REF+1"},
        {"$S1.$A4+1", 3, -2, 1, 0, "#REF+1"},
        {"$S1.A$4:A$6", 3, -2, 1, 0, "#REF"},
        {"$S1.A$5+$S1.$A$2", 3, -2, 1, 0, "$S1.A$5+$S1.$A$2"},  // outside: positions stay
        {"$S1.A5+$S1.$A5", 3, -2, 1, 0, "$S1.A3+$S1.$A3"},
        // Column C removed.
        {"$S1.C1", 1, 0, 3, -1, "#REF"},
        {"$S1.$C1", 1, 0, 3, -1, "#REF"},
        {"$S1.C$1", 1, 0, 3, -1, "#REF"},
        {"$S1.$C$1", 1, 0, 3, -1, "#REF"},
        {"$S1.$D1+$S1.D1+$S1.$B1", 1, 0, 3, -1, "$S1.$D1+$S1.C1+$S1.$B1"},
        // Inserting removes nothing: locked coordinates stay.
        {"$S1.A$3+$S1.$C1", 3, 2, 3, 1, "$S1.A$3+$S1.$C1"},
    };
    ExpectRewrites(cases);

    // A1 = 1, A3 = 10, A5 = 7: once rows 3-4 go, A2 and B2 read no cell and record an error.
    sheets::Book book;
    const int s1 = book.AddSheet("S1");
    book.AddCell(s1, 1, 1, "", "1");
    book.AddCell(s1, 3, 1, "", "10");
    book.AddCell(s1, 5, 1, "", "7");
    book.AddCell(s1, 2, 1, "$S1.A$3+1", "");
    book.AddCell(s1, 2, 2, "$S1.$A$3+1", "");
    ASSERT_EQ(book.archive.ComputeSheets(), 1);
    ASSERT_EQ(book.Cell(s1, 2, 1), "11");
    ASSERT_TRUE(book.archive.RemoveSheetElements(s1, 3, 2, 1, 0));
    ASSERT_EQ(book.Cell(s1, 3, 1), "7");  // moved up from row 5
    for (int column : {1, 2}) {
        SCOPED_TRACE(column);
        EXPECT_EQ(book.Cell(s1, 2, column, "Formula"), "#REF+1");
    }
    ASSERT_EQ(book.archive.ComputeSheets(), 1);
    for (int column : {1, 2}) {
        SCOPED_TRACE(column);
        EXPECT_EQ(book.Cell(s1, 2, column), "");
        EXPECT_NE(book.Cell(s1, 2, column, "Error"), "");
    }
}

// Every form SUM reads as a range of the sheet moves as a whole: both ends prefixed once lost
// the second prefix ($S1.A1:$S1.A3 became $S1.A1:$S904), and the forms without the "$" before
// the code, with "$" after it or in lower case were left behind. Forms that are no range of one
// sheet stay as written, and so do references whose cells do not move.
TEST(clsArchivioSheets, UpdateSheetFormulaMovesEveryRangeForm) {
    const Rewrite cases[] = {
        {"SUM($S1.A1:$S1.A3)", 5, 1, 1, 0, "SUM($S1.A1:$S1.A3)"},
        {"SUM($S1.A1:$S1.A3)", 2, 1, 1, 0, "SUM($S1.A1:$S1.A4)"},
        {"$S1.A2:$S1.B9", 1, 0, 1, 1, "$S1.B2:$S1.C9"},
        {"SUM($S1.A1:$S1.A9)", 3, -2, 1, 0, "SUM($S1.A1:$S1.A7)"},
        {"SUM($S1.A1:$S1.A4)", 3, -2, 1, 0, "SUM(#REF)"},
        {"SUM(S1.A1:A3)+SUM($S1$.A1:s1.A3)", 2, 1, 1, 0, "SUM($S1.A1:A4)+SUM($S1.A1:$S1.A4)"},
        {"SUM(S1.A1:A3)", 4, 1, 1, 0, "SUM(S1.A1:A3)"},  // nothing moves: kept as written
        {"SUM($s1.a1:$s1.a3)", 1, 0, 2, 1, "SUM($s1.a1:$s1.a3)"},
        {"SUM($s1.a1:b3)", 1, 0, 2, 1, "SUM($S1.A1:C3)"},
        {"SUM($S1.$A$1:$S1.$B$3)", 1, 1, 1, 1, "SUM($S1.$A$1:$S1.$B$3)"},
        {"SUM($S1.A1:A3:B9)", 2, 1, 1, 0, "SUM($S1.A1:A4)"},  // past a second ':' dropped
        // Operators that once stayed inside the reference's token.
        {"$S1.A2^2+$S1.A2\\2", 1, 1, 1, 0, "$S1.A3^2+$S1.A3\\2"},
        // No range or cell of S1: kept.
        {"SUM(A1:A3)+SUM($S1.A1:$S2.A3)", 1, 1, 1, 1, "SUM(A1:A3)+SUM($S1.A1:$S2.A3)"},
        {"SUM($S1.A1:A3X)+SUM($S1.A01:A3)+$S1.A1X", 1, 1, 1, 1,
         "SUM($S1.A1:A3X)+SUM($S1.A01:A3)+$S1.A1X"},
        {"SUM(S10.A1:A3)+SUM($S.A1:A3)+SUM(_S1.A1:A3)+$S10.A1", 1, 1, 1, 1,
         "SUM(S10.A1:A3)+SUM($S.A1:A3)+SUM(_S1.A1:A3)+$S10.A1"},
        {"SUM(1:3)", 1, 1, 1, 1, "SUM(1:3)"},
        // A cell that would pass the last row names nothing.
        {"$S1.A2147483647+$S1.$A$2147483647", 1, 1, 1, 0, "#REF+$S1.$A$2147483647"},
    };
    ExpectRewrites(cases);
    const Rewrite dotted[] = {
        {"SUM($S.1.A1:$S.1.A3)+$S.1.B2", 2, 1, 1, 0, "SUM($S.1.A1:$S.1.A4)+$S.1.B3"},
    };
    ExpectRewrites(dotted, "$S.1.");
}

// A reference after a match operator stayed where it was ($S1.A2#|$S1.A2 became
// $S1.A4#|$S1.A2): the rewriting split formulas at a list of its own that lacked "!", "%" and
// "|". It now reads them as the formula language does, so a reference after every operator
// moves, and a token the language reads whole ("$S1.A2[1]", a number's exponent) stays whole.
TEST(clsArchivioSheets, UpdateSheetFormulaMovesReferencesAfterEveryOperator) {
    const char* const operators[] = {
        " ",  "\t", "\n", "\r", "^",  "~",  "*",  "/", "\\",  "+",     "-",
        "&",  "<",  ">",  "<=", ">=", "<>", ">>", "#", "#!",  "#%",    "#&",
        "#<", "#>", "#^", "#|", "=",  ",",  "(",  ")", " - ", "#!'x'&"};
    for (const char* op : operators) {
        SCOPED_TRACE(op);
        const std::string formula = std::string("$S1.A2") + op + "$S1.A2";
        EXPECT_EQ(std::string(
                      clsArchivio::UpdateSheetFormula(formula.c_str(), "$S1.", 1, 2, 1, 0).c_str()),
                  std::string("$S1.A4") + op + "$S1.A4");
    }
    const Rewrite cases[] = {
        {"$S1.A2[1]+$S1.A2", 1, 2, 1, 0, "$S1.A2[1]+$S1.A4"},  // one name to the language
        {"$S1.A2!x+$S1.A2%", 1, 2, 1, 0, "$S1.A2!x+$S1.A2%"},
        {"1.5e-3+$S1.A2*2E+1", 1, 2, 1, 0, "1.5e-3+$S1.A4*2E+1"},
        {"'a'$S1.A2+$S1.A2", 1, 2, 1, 0, "'a'$S1.A2+$S1.A4"},  // ignored after a quoted text
        {"'it''s #|$S1.A2'#|$S1.A2", 1, 2, 1, 0, "'it''s #|$S1.A2'#|$S1.A4"},
    };
    ExpectRewrites(cases);
}

namespace {

// S1 holds a 5 x 5 grid whose cell (r, c) is 2^(5(r-1) + c-1), so that every set of cells has
// its own sum; the other sheet, S, holds nothing but formulas.
constexpr int kGrid = 5;

double GridValue(int row, int column) {
    return std::ldexp(1.0, kGrid * (row - 1) + column - 1);
}

// A row or column insert or remove, and the cells that references to B2, D4, C3, $B$2,
// $D$4, $C$3, $B2 and D$4 name after it, separated by blanks ("-" for a dead one).
struct Operation {
    const char* name;
    bool onS1;  // else on S
    int row, rowDelta, column, columnDelta;
    const char* corners;
};

// A formula naming S1: written, and the form its reference takes once moved (%1 and %2 the
// corners, from Operation::corners), between the texts before and after it.
struct Form {
    const char* written;
    const char* before;
    const char* reference;
    const char* after;
    int corner1, corner2;  // -1 for a single cell; -2 for a form no range reads
};

// The position a cell of S1's grid moves to; none when it is removed.
std::optional<std::pair<int, int>> Where(const Operation& op, int row, int column) {
    if (!op.onS1 || row < op.row || column < op.column) return std::pair(row, column);
    if ((op.rowDelta < 0 && row < op.row - op.rowDelta) ||
        (op.columnDelta < 0 && column < op.column - op.columnDelta))
        return std::nullopt;
    return std::pair(row + op.rowDelta, column + op.columnDelta);
}

// The sum of the grid's cells that the operation leaves between the two corners.
double SumAfter(const Operation& op, const char* corner1, const char* corner2) {
    int row1 = 0, column1 = 0, row2 = 0, column2 = 0;
    (void)clsString(corner1).GetSheetRowCol(row1, column1);
    (void)clsString(corner2).GetSheetRowCol(row2, column2);
    double sum = 0;
    for (int row = 1; row <= kGrid; ++row)
        for (int column = 1; column <= kGrid; ++column) {
            const auto at = Where(op, row, column);
            if (at && at->first >= row1 && at->first <= row2 && at->second >= column1 &&
                at->second <= column2)
                sum += GridValue(row, column);
        }
    return sum;
}

std::string Replace(std::string text, const char* mark, const std::string& by) {
    const std::size_t at = text.find(mark);
    if (at != std::string::npos) text.replace(at, 2, by);
    return text;
}

// A field of the cell with that idCell.
std::string CellById(clsArchivio& archive, int idCell, const char* field) {
    tavrile::clsRowSet* cells = archive.GetRowSet("ZSYST_CELLS");
    const int slot = cells->FindRowByName("idCell", idCell, false, false);
    return slot < 0 ? "<none>" : cells->GetTextFieldByName(field, slot, -1).c_str();
}

class SheetReferenceForms : public TempFolderTest {};

}  // namespace

// Each form of reference to a range B2:D4 or a cell C3 of S1, from S1 itself and from another
// sheet, after each insert and remove of a row or column before, inside and after it: the
// formula is rewritten as the table says, computes the cells it now names, and keeps both
// after a save and a load.
TEST_F(SheetReferenceForms, FollowInsertsAndRemovesAlsoAfterSaveAndLoad) {
    const Operation operations[] = {
        {"row before", true, 1, 1, 1, 0, "B3 D5 C4 $B$2 $D$4 $C$3 $B3 D$4"},
        {"row inside", true, 3, 1, 1, 0, "B2 D5 C4 $B$2 $D$4 $C$3 $B2 D$4"},
        {"row after", true, 5, 1, 1, 0, "B2 D4 C3 $B$2 $D$4 $C$3 $B2 D$4"},
        {"column before", true, 1, 0, 1, 1, "C2 E4 D3 $B$2 $D$4 $C$3 $B2 E$4"},
        {"column inside", true, 1, 0, 3, 1, "B2 E4 D3 $B$2 $D$4 $C$3 $B2 E$4"},
        {"column after", true, 1, 0, 5, 1, "B2 D4 C3 $B$2 $D$4 $C$3 $B2 D$4"},
        {"row before removed", true, 1, -1, 1, 0, "B1 D3 C2 $B$2 $D$4 $C$3 $B1 D$4"},
        {"row inside removed", true, 3, -1, 1, 0, "B2 D3 - $B$2 $D$4 - $B2 D$4"},
        {"row after removed", true, 5, -1, 1, 0, "B2 D4 C3 $B$2 $D$4 $C$3 $B2 D$4"},
        {"column before removed", true, 1, 0, 1, -1, "A2 C4 B3 $B$2 $D$4 $C$3 $B2 C$4"},
        {"column inside removed", true, 1, 0, 3, -1, "B2 C4 - $B$2 $D$4 - $B2 C$4"},
        {"column after removed", true, 1, 0, 5, -1, "B2 D4 C3 $B$2 $D$4 $C$3 $B2 D$4"},
        {"last row removed", true, 4, -1, 1, 0, "B2 - C3 $B$2 - $C$3 $B2 -"},
        {"rows of the other sheet", false, 1, 2, 1, 0, "B2 D4 C3 $B$2 $D$4 $C$3 $B2 D$4"},
    };
    const Form forms[] = {
        {"SUM($S1.B2:D4)", "SUM(", "$S1.%1:%2", ")", 0, 1},
        {"SUM($S1.B2:$S1.D4)", "SUM(", "$S1.%1:$S1.%2", ")", 0, 1},
        {"SUM(S1.B2:D4)", "SUM(", "$S1.%1:%2", ")", 0, 1},
        {"SUM($S1$.B2:s1.D4)", "SUM(", "$S1.%1:$S1.%2", ")", 0, 1},
        {"SUM(S1$.B2:D4)", "SUM(", "$S1.%1:%2", ")", 0, 1},
        {"sum($s1.b2:d4)", "sum(", "$S1.%1:%2", ")", 0, 1},
        {"SUM($S1.$B$2:$D$4)", "SUM(", "$S1.%1:%2", ")", 3, 4},
        {"SUM($S1.$B2:D$4)", "SUM(", "$S1.%1:%2", ")", 6, 7},
        {"$S1.C3^1", "", "$S1.%1", "^1", 2, -1},
        {"$S1.C3\\1", "", "$S1.%1", "\\1", 2, -1},
        {"$S1.$C$3*1", "", "$S1.%1", "*1", 5, -1},
        {"SUM(B2:D4)", "", "", "", -2, -2},  // no sheet
        {"SUM($S1.B2:$S.D4)", "", "", "", -2, -2},
        {"SUM($S1.B2:D4X)", "", "", "", -2, -2},
    };
    const std::vector<std::string> original = Words("B2 D4 C3 $B$2 $D$4 $C$3 $B2 D$4");

    for (const Operation& op : operations) {
        SCOPED_TRACE(op.name);
        // Per form, the text the table gives and the value of what it names.
        struct Expected {
            std::string text;
            bool dead;
            double value;
        };
        const std::vector<std::string> corners = Words(op.corners);
        ASSERT_EQ(corners.size(), original.size());
        std::vector<Expected> expected;
        for (const Form& form : forms) {
            Expected e{form.written, form.corner1 == -2, 0};  // a refused one stays as written
            if (form.corner1 >= 0) {
                const int i2 = form.corner2 >= 0 ? form.corner2 : form.corner1;
                const std::string c1 = corners[form.corner1];
                const std::string c2 = corners[i2];
                e.dead = c1 == "-" || c2 == "-";
                const bool moved = c1 != original[form.corner1] || c2 != original[i2];
                if (e.dead || moved) {
                    e.text = form.before;
                    e.text +=
                        e.dead ? "#REF" : Replace(Replace(form.reference, "%1", c1), "%2", c2);
                    e.text += form.after;
                }
                if (!e.dead) e.value = SumAfter(op, c1.c_str(), c2.c_str());
            }
            expected.push_back(e);
        }
        // Each form on S and on S1 (ids[2k], ids[2k + 1]), computed.
        std::vector<int> ids;
        const auto check = [&](clsArchivio& archive) {
            for (std::size_t k = 0; k < std::size(forms); ++k) {
                SCOPED_TRACE(forms[k].written);
                const Expected& e = expected[k];
                for (const int id : {ids[2 * k], ids[2 * k + 1]}) {
                    SCOPED_TRACE(id == ids[2 * k] ? "on S" : "on S1");
                    EXPECT_EQ(CellById(archive, id, "Formula"), e.text);
                    const std::string value = CellById(archive, id, "Value");
                    if (e.dead) {
                        EXPECT_EQ(value, "");
                        EXPECT_NE(CellById(archive, id, "Error"), "");
                    } else {
                        EXPECT_EQ(CellById(archive, id, "Error"), "");
                        EXPECT_EQ(std::atof(value.c_str()), e.value) << value;
                    }
                }
            }
        };

        const std::string path = Path(std::string(op.name) + ".kzo");
        {
            sheets::Book book;
            const int s1 = book.AddSheet("S1");
            const int s = book.AddSheet("S");
            for (int row = 1; row <= kGrid; ++row)
                for (int column = 1; column <= kGrid; ++column)
                    book.AddCell(s1, row, column, "",
                                 clsString(GridValue(row, column), 0, false).c_str());
            for (int k = 0; k < static_cast<int>(std::size(forms)); ++k) {
                ids.push_back(book.AddCell(s, k + 1, 1, forms[k].written, ""));
                ids.push_back(book.AddCell(s1, 10 + k, 10, forms[k].written, ""));
            }
            ASSERT_TRUE(book.archive.InsRemSheetElements(op.onS1 ? s1 : s, op.row, op.rowDelta,
                                                         op.column, op.columnDelta, 20, 20));
            ASSERT_EQ(book.archive.ComputeSheets(), 1);
            check(book.archive);
            ASSERT_EQ(book.archive.SaveToKzo(path.c_str(), 0, clsArchivio::kDefaultTableCode, false,
                                             false, false, ""),
                      1);
        }
        clsArchivio loaded;
        ASSERT_EQ(loaded.LoadArchive(path.c_str()), 1);
        ASSERT_EQ(loaded.ComputeSheets(), 1);
        check(loaded);
    }
}

TEST(clsArchivioSheets, FontStylesOfAStyleRow) {
    sheets::Book book;
    clsArchivio& archive = book.archive;
    ASSERT_EQ(archive.AddRecord("ZSYST_STYLES", "Name,Bold,Underline,Align", "'first',1,1,2"), 1);
    ASSERT_EQ(
        archive.AddRecord("ZSYST_STYLES", "Name,Italic,Strikethrough,Align", "'second',1,1,3"), 1);
    ASSERT_EQ(archive.AddRecord("ZSYST_STYLES", "Name,Align", "'third',1"), 1);
    EXPECT_EQ(archive.GetSheetFontStyles(1), 0x10000 | 0x40000 | 0x800);
    EXPECT_EQ(archive.GetSheetFontStyles(0), 0x10000 | 0x40000 | 0x800);  // read as 1
    EXPECT_EQ(archive.GetSheetFontStyles(2), 0x20000 | 0x2 | 0x1000);
    EXPECT_EQ(archive.GetSheetFontStyles(3), 0x400);
    EXPECT_EQ(archive.GetSheetFontStyles(4), 0);  // missing
    EXPECT_EQ(archive.SqlGetSheetFontStyles(-1), 0);
    const int handle = archive.SqlQuery("select Name,Bold from ZSYST_STYLES", "", false);
    EXPECT_EQ(archive.SqlGetSheetFontStyles(handle), 0x10000);  // the other columns missing
    archive.SqlClose(handle);
    archive.SetUser(99);
    EXPECT_EQ(archive.GetSheetFontStyles(1), 0);
}
