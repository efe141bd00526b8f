// Tests of the spreadsheet import: separated lines merged into a block of cells (new cells,
// formulas against values, quoting), and XML facts made variables that the cells'
// Reference formulas read through FV.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tavrile/helpers/Sheets.h"

using dorvbase::clsCStrings;
using S = std::vector<std::string>;

namespace {

struct Lines : clsCStrings {
    Lines(std::initializer_list<const char*> texts) {
        for (const char* text : texts) cAdd(text, 1);
    }
};

// SheetImportXML refuses xml in a fresh book, telling told: a cell whose Reference names the
// fact a:d keeps its value, and neither a:d nor b:d is defined.
void ExpectNothingImported(const char* xml, const std::string& told) {
    sheets::Book book;
    const int sheet = book.AddSheet("S1");
    book.AddCell(sheet, 1, 1, "", "old", "FV('a:d')");
    EXPECT_EQ(book.archive.SheetImportXML(xml), 0);
    EXPECT_EQ(std::string(book.archive.GetLastError()), told);
    EXPECT_EQ(book.Cell(sheet, 1, 1), "old");
    EXPECT_EQ(book.Compute("FVAROK('a:d')"), "0");
    EXPECT_EQ(book.Compute("FVAROK('b:d')"), "0");
}

}  // namespace

TEST(clsArchivioSheetImport, MergeCreatesFormulaAndValueCells) {
    sheets::Book book;
    const int s1 = book.AddSheet("S1");
    EXPECT_EQ(book.archive.MergeSheetFromCSV(s1, 1, 1, Lines({"1;=$S1.A1*2", "x;y"}), ';', 0), 1);
    EXPECT_EQ(book.Positions(s1), (S{"1,1", "1,2", "2,1", "2,2"}));
    struct Case {
        int row, column;
        const char* formula;
        const char* value;
    };
    const Case cases[] = {
        {1, 1, "", "1"}, {1, 2, "=$S1.A1*2", ""}, {2, 1, "", "x"}, {2, 2, "", "y"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.row) + "," + std::to_string(c.column));
        EXPECT_EQ(book.Cell(s1, c.row, c.column, "Formula"), c.formula);
        EXPECT_EQ(book.Cell(s1, c.row, c.column), c.value);
        EXPECT_EQ(book.Cell(s1, c.row, c.column, "idSheet"), std::to_string(s1));
    }
}

TEST(clsArchivioSheetImport, MergeIntoAnExistingBlock) {
    sheets::Book book;
    const int s1 = book.AddSheet("S1");
    const int s2 = book.AddSheet("S2");
    book.AddCell(s1, 2, 2, "$S1.A1+1", "old", "kept reference");
    book.AddCell(s1, 2, 3, "", "old");
    book.AddCell(s2, 2, 2, "", "other sheet");
    book.AddCell(s1, 1, 1, "", "before the block");

    EXPECT_EQ(book.archive.MergeSheetFromCSV(s1, 2, 2, Lines({"plain;=1+1;new"}), ';', 0), 1);
    EXPECT_EQ(book.Cell(s1, 2, 2, "Formula"), "");  // a plain value clears the formula
    EXPECT_EQ(book.Cell(s1, 2, 2), "plain");
    EXPECT_EQ(book.Cell(s1, 2, 2, "Reference"), "kept reference");
    EXPECT_EQ(book.Cell(s1, 2, 3, "Formula"), "=1+1");
    EXPECT_EQ(book.Cell(s1, 2, 3), "");
    EXPECT_EQ(book.Cell(s1, 2, 4), "new");
    EXPECT_EQ(book.Positions(s1), (S{"2,2", "2,3", "1,1", "2,4"}));
    EXPECT_EQ(book.Cell(s2, 2, 2), "other sheet");
}

TEST(clsArchivioSheetImport, MergeSplitsInsideQuotesAndUndoesQuoting) {
    sheets::Book book;
    const int s1 = book.AddSheet("S1");
    book.archive.MergeSheetFromCSV(s1, 1, 1, Lines({"'it''s';\"a;b\";;\"q\"\"x\""}), ';', 0);
    EXPECT_EQ(book.Cell(s1, 1, 1), "it's");
    EXPECT_EQ(book.Cell(s1, 1, 2), "a");  // split at the separator inside the quotes
    EXPECT_EQ(book.Cell(s1, 1, 3), "b");
    EXPECT_EQ(book.Cell(s1, 1, 4), "");
    EXPECT_EQ(book.Cell(s1, 1, 5), "q\"x");

    // Only the quote named is undone.
    book.archive.MergeSheetFromCSV(s1, 2, 1, Lines({"'a',\"b\""}), ',', '"');
    EXPECT_EQ(book.Cell(s1, 2, 1), "'a'");
    EXPECT_EQ(book.Cell(s1, 2, 2), "b");
}

// An empty last field was no cell: "5;" over B1 = 2 left 2 while "5;;x" emptied B1, so that a
// line Python's csv module writes for a row ending in an empty value lost that value. The field
// after a line's last separator is a field as any other; an empty line still has none.
TEST(clsArchivioSheetImport, MergeTakesAnEmptyLastField) {
    struct Case {
        const char* name;
        const char* line;
        S values;  // A1, B1, C1 after the merge
    };
    const Case cases[] = {
        {"an empty last field", "5;", {"5", "", "3"}},
        {"an empty field inside", "5;;x", {"5", "", "x"}},
        {"a separator alone", ";", {"", "", "3"}},
        {"a quoted last field", "5;\"\"", {"5", "", "3"}},
        {"a quoted field before it", "5;\"a\";", {"5", "a", ""}},
        {"an empty line", "", {"1", "2", "3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sheets::Book book;
        const int s1 = book.AddSheet("S1");
        book.AddCell(s1, 1, 1, "", "1");
        book.AddCell(s1, 1, 2, "=1+1", "2");
        book.AddCell(s1, 1, 3, "", "3");
        EXPECT_EQ(book.archive.MergeSheetFromCSV(s1, 1, 1, Lines({c.line}), ';', '"'), 1);
        EXPECT_EQ((S{book.Cell(s1, 1, 1), book.Cell(s1, 1, 2), book.Cell(s1, 1, 3)}), c.values);
        if (c.values[1].empty()) {
            EXPECT_EQ(book.Cell(s1, 1, 2, "Formula"), "");
        }
    }

    // The empty last field counts where the lines would reach: one past the last column.
    sheets::Book book;
    const int s1 = book.AddSheet("S1");
    constexpr int kLast = tavrile::clsArchivio::kMaxSheetElement;
    EXPECT_EQ(book.archive.MergeSheetFromCSV(s1, 1, kLast, Lines({"5;"}), ';', 0), 0);
    EXPECT_EQ(std::string(book.archive.GetLastError()),
              "sheet " + std::to_string(s1) +
                  ": the lines would reach column 1048576, past the last (1048575); nothing "
                  "merged");
    EXPECT_EQ(book.Positions(s1), S{});
}

TEST(clsArchivioSheetImport, MergeRefusals) {
    sheets::Book book;
    const int s1 = book.AddSheet("S1");
    EXPECT_EQ(book.archive.MergeSheetFromCSV(s1, 0, 1, Lines({"a"}), ';', 0), 1);
    EXPECT_EQ(book.archive.MergeSheetFromCSV(s1, 1, 0, Lines({"a"}), ';', 0), 1);
    EXPECT_EQ(book.archive.MergeSheetFromCSV(-1, 1, 1, Lines({"a"}), ';', 0), 1);
    book.archive.SetUser(99);
    EXPECT_EQ(book.archive.MergeSheetFromCSV(s1, 1, 1, Lines({"a"}), ';', 0), 1);
    EXPECT_EQ(book.Positions(s1), S{});
}

TEST(clsArchivioSheetImport, XmlFactsReachCellsThroughTheirReferences) {
    sheets::Book book;
    const int s1 = book.AddSheet("S1");
    const int s2 = book.AddSheet("S2");
    book.AddCell(s1, 1, 1, "", "", "FV('r:Revenue:FY1')");
    book.AddCell(s1, 1, 2, "", "", "FV('r:Revenue:FY2')");
    book.AddCell(s1, 1, 3, "", "keep", " ");  // blank and empty references: untouched
    book.AddCell(s1, 1, 4, "", "keep", "");
    book.AddCell(s2, 5, 5, "", "", "FV('r:Note:c=1')");
    book.AddCell(s2, 5, 6, "", "", "FV('r:Formula:FY1')");
    book.AddCell(s2, 5, 7, "", "old", "FV('r:Missing:FY1')");

    const char* xml =
        "<xbrl><r:Revenue contextRef=\"FY1\">1200</r:Revenue>"
        "<r:Revenue contextRef=\"FY2\">1350</r:Revenue>"
        "<group><r:Note contextRef=\"c=1\">note</r:Note></group>"
        "<r:Formula contextRef=\"FY1\">1+1</r:Formula>"
        "<r:Plain>text</r:Plain></xbrl>";
    EXPECT_EQ(book.archive.SheetImportXML(xml), 1);
    EXPECT_EQ(book.Cell(s1, 1, 1), "1200");
    EXPECT_EQ(book.Cell(s1, 1, 2), "1350");
    EXPECT_EQ(book.Cell(s1, 1, 3), "keep");
    EXPECT_EQ(book.Cell(s1, 1, 4), "keep");
    EXPECT_EQ(book.Cell(s2, 5, 5), "note");  // a contextRef holding "=" keeps its name
    EXPECT_EQ(book.Cell(s2, 5, 6), "1+1");   // imported texts are never evaluated
    EXPECT_EQ(book.Cell(s2, 5, 7), "");      // no such fact
    EXPECT_EQ(book.Compute("FV('r:Plain:')"), "text");

    book.archive.SetUser(99);
    EXPECT_EQ(book.archive.SheetImportXML(xml), 0);
}

// The facts' texts went into the cells with their entities: they are decoded once, and a
// CDATA section stays as it stands.
TEST(clsArchivioSheetImport, XmlEntitiesAreDecodedOnce) {
    sheets::Book book;
    const int s1 = book.AddSheet("S1");
    book.AddCell(s1, 1, 1, "", "", "FV('r:Name:c&1')");
    book.AddCell(s1, 1, 2, "", "", "FV('r:Raw:c')");
    book.AddCell(s1, 1, 3, "", "", "FV('r:Accent:c')");
    const char* xml =
        "<xbrl><r:Name contextRef=\"c&amp;1\">AT&amp;T 1&lt;2 &amp;amp;</r:Name>"
        "<r:Raw contextRef=\"c\"><![CDATA[AT&amp;T]]></r:Raw>"
        "<r:Accent contextRef=\"c\">caf&#233; &#x20AC;5</r:Accent></xbrl>";
    EXPECT_EQ(book.archive.SheetImportXML(xml), 1);
    EXPECT_EQ(book.Cell(s1, 1, 1), "AT&T 1<2 &amp;");
    EXPECT_EQ(book.Cell(s1, 1, 2), "AT&amp;T");
    EXPECT_EQ(book.Cell(s1, 1, 3),
              "caf\xC3\xA9 \xE2\x82\xAC"
              "5");
}

// A raw quote in a fact's text swallowed the facts after it ("x\"y" then 5 defined neither),
// and a document the reader stopped in answered 1 with the facts after the stop left out. The
// quote is a byte of the text now; a document the reader stops in imports nothing and is told.
TEST(clsArchivioSheetImport, XmlFactsWithQuotesAndDocumentsThatStop) {
    sheets::Book book;
    const int s1 = book.AddSheet("S1");
    book.AddCell(s1, 1, 1, "", "", "FV('a:c')");
    book.AddCell(s1, 1, 2, "", "", "FV('b:c')");
    book.AddCell(s1, 1, 3, "", "", "FV('q:c')");
    EXPECT_EQ(book.archive.SheetImportXML("<a contextRef=\"c\">x\"y</a><b contextRef=\"c\">5</b>"
                                          "<q contextRef='c'>it's 5' 11\"</q>"),
              1);
    EXPECT_EQ(book.Cell(s1, 1, 1), "x\"y");
    EXPECT_EQ(book.Cell(s1, 1, 2), "5");
    EXPECT_EQ(book.Cell(s1, 1, 3), "it's 5' 11\"");

    struct Case {
        const char* name;
        const char* xml;
        const char* told;
    };
    const Case cases[] = {
        {"a mismatched end tag", "<x><a contextRef=\"d\">1</a><b contextRef=\"d\">2</c></x>",
         "SheetImportXML: not well-formed XML; nothing imported"},
        {"text after the facts", "<a contextRef=\"d\">1</a> tail",
         "SheetImportXML: not well-formed XML; nothing imported"},
        {"a malformed attribute", "<a contextRef=\"d\">1</a><b contextRef=d\">2</b>",
         "SheetImportXML: not well-formed XML; nothing imported"},
        {"a comment left open", "<x><a contextRef=\"d\">1</a><!-- was <b> - -></x>",
         "SheetImportXML: not well-formed XML (a comment not closed by \"-->\" in /x: <!-- was "
         "<b> - -></x>); nothing imported"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectNothingImported(c.xml, c.told);
    }

    // Without the cells' table neither import can work: both tell it, and define nothing.
    sheets::Book bare;
    const int sheet = bare.AddSheet("S1");
    ASSERT_EQ(bare.archive.RemoveTable("ZSYST_CELLS", false), 1);
    EXPECT_EQ(bare.archive.SheetImportXML("<a contextRef=\"d\">1</a>"), 0);
    EXPECT_EQ(std::string(bare.archive.GetLastError()),
              "SheetImportXML: the cells cannot be read; nothing imported");
    EXPECT_EQ(bare.Compute("FVAROK('a:d')"), "0");
    EXPECT_EQ(bare.archive.MergeSheetFromCSV(sheet, 1, 1, Lines({"a"}), ';', 0), 0);
    EXPECT_EQ(std::string(bare.archive.GetLastError()),
              "sheet " + std::to_string(sheet) + ": the cells cannot be read; nothing merged");
}

// A document cut short imported as if whole: "<x><a ...>1</a><b ...>2" defined both facts and
// answered 1. One the reader does not finish imports nothing and is told, as a stopped one is.
TEST(clsArchivioSheetImport, XmlDocumentsCutShortImportNothing) {
    struct Case {
        const char* name;
        const char* xml;
        const char* told;
    };
    const Case cases[] = {
        {"inside a fact", "<x><a contextRef=\"d\">1</a><b contextRef=\"d\">2",
         "SheetImportXML: not well-formed XML (the text ends before the end tag of /x/b); "
         "nothing imported"},
        {"after a fact", "<x><a contextRef=\"d\">1</a><b contextRef=\"d\">2</b>",
         "SheetImportXML: not well-formed XML (the text ends before the end tag of /x); "
         "nothing imported"},
        {"in the last end tag", "<x><a contextRef=\"d\">1</a><b contextRef=\"d\">2</b></x",
         "SheetImportXML: not well-formed XML; nothing imported"},
        {"in a CDATA section", "<x><a contextRef=\"d\">1</a><b contextRef=\"d\"><![CDATA[2",
         "SheetImportXML: not well-formed XML (the text ends before the end tag of /x/b); "
         "nothing imported"},
        {"an instruction closed by > alone", "<?pi a=\"1\"><x><a contextRef=\"d\">1</a></x>",
         "SheetImportXML: not well-formed XML; nothing imported"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectNothingImported(c.xml, c.told);
    }
}

// Documents as ElementTree and minidom write them: a comment holding ">" ended there, its tail
// becoming a fact's text; a raw ">" in a fact lost its blanks; a CR LF in a contextRef read as
// two blanks; a leading UTF-8 signature refused the document, which LoadFromFile takes.
TEST(clsArchivioSheetImport, XmlAsOtherToolsWriteIt) {
    sheets::Book book;
    const int s1 = book.AddSheet("S1");
    book.AddCell(s1, 1, 1, "", "", "FV('r:Sum:FY1')");
    book.AddCell(s1, 1, 2, "", "", "FV('r:Test:FY 2')");
    book.AddCell(s1, 1, 3, "", "", "FV('r:Note:FY1')");
    const char* xml =
        "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<xbrl><!-- totals > 0 only --><r:Note contextRef=\"FY1\">kept</r:Note>"
        "<r:Sum contextRef=\"FY1\">12</r:Sum>"
        "<r:Test contextRef=\"FY\r\n2\">1 > 0</r:Test></xbrl>";
    EXPECT_EQ(book.archive.SheetImportXML(xml), 1);
    EXPECT_EQ(book.Cell(s1, 1, 1), "12");
    EXPECT_EQ(book.Cell(s1, 1, 2), "1 > 0");
    EXPECT_EQ(book.Cell(s1, 1, 3), "kept");  // the comment's tail is no text of xbrl
    EXPECT_EQ(book.Compute("FVAROK('xbrl:')"), "0");
}
