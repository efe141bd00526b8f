// Tests of the row text line: line breaks inside quoted texts, the separators of each format,
// trimming, the reader's TAB split outside quotes with column maps and the autoincrement
// column, and the quotes of values that are not texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tavrile/fields/clsRowData.h"
#include "tavrile/helpers/Tables.h"

using dorvbase::clsString;
using tavrile::clsRow;

namespace {

// The string starts as "left over", so each expected line also shows that SaveTo replaces what the
// string held rather than adding to it; every call here must return true.
std::string LineOf(const clsRow& row, bool trim, clsRow::expFormat format, const char* lineBreak) {
    clsString line("left over");
    EXPECT_TRUE(row.SaveTo(line, trim, format, lineBreak));
    return std::string(line);
}

}  // namespace

TEST(clsRowDataLines, LineBreaksRoundTripInsideQuotes) {
    tables::Table table("A(T)");
    clsRow* row = table.rowSet.NewLocalDataRow();
    row->SetTextFieldByColumn(0, "a\r\nb", 0);
    // With "|" as the line break, the CR LF pair is written as "|", and the text is quoted because
    // it held a line break, giving "a|b" in quotes.
    const std::string line = LineOf(*row, false, clsRow::expTab, "|");
    EXPECT_EQ(line, "\"a|b\"");

    clsRow* copy = table.rowSet.NewLocalDataRow();
    // The last argument names the autoincrement column (compare 0 below with an Id column), so -1
    // here means none; the same "|" turns back into CR LF on reading.
    ASSERT_TRUE(copy->LoadFrom(line.c_str(), false, "|", false, dorvbase::clsCInts(), -1));
    EXPECT_EQ(std::string(copy->GetTextFieldByColumn(0, 0)), "a\r\nb");
}

TEST(clsRowDataLines, FormatsSeparateValues) {
    tables::Table table("A(L),B(T),C(F)");
    clsRow* row = table.rowSet.NewLocalDataRow();
    row->SetIntFieldByColumn(0, 7, 0);
    row->SetTextFieldByColumn(1, " x ", 0);
    row->SetDoubleFieldByColumn(2, 2.5, 0);
    struct Case {
        int format;
        bool trim;
        const char* line;
    };
    // Format 0 separates with TAB and 1 with a semicolon; 2 and -1 still succeed but write an
    // empty line. The text is quoted in every written case, so trimming cannot strip its blanks.
    const Case cases[] = {
        {0, false, "7\t\" x \"\t2.5"}, {1, false, "7;\" x \";2.5"}, {2, false, ""}, {-1, false, ""},
        {0, true, "7\t\" x \"\t2.5"},  // the quotes keep the blanks inside
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(LineOf(*row, c.trim, static_cast<clsRow::expFormat>(c.format), "|"), c.line);
    }
}

TEST(clsRowDataLines, ReaderSplitsAtTabsOutsideQuotes) {
    struct Case {
        const char* name;
        const char* line;
        bool useMap;
        std::vector<int> map;  // a -1 entry stands for a null one
        bool trim;
        const char* values;  // the three columns afterwards, joined by "/"
    };
    // An absent or unreadable number reads as 0 and a text as empty. With a map, field i goes to
    // column map[i]: in "out of range columns dropped", "x" goes to 7 and "6" to -2, both dropped,
    // while "5" reaches column 2, giving "0//5".
    const Case cases[] = {
        {"in order", "1\ttwo\t3", false, {}, false, "1/two/3"},
        {"missing fields are empty", "1", false, {}, false, "1//0"},
        {"semicolons are no separator", "1;2;3", false, {}, false, "0//0"},  // nor a number
        {"a tab inside quotes stays", "1\t\"a\tb\"\t3", false, {}, false, "1/a\tb/3"},
        {"so do CR and LF", "1\t\"a\r\nb\nc\rd\"\t3", false, {}, false, "1/a\r\nb\nc\rd/3"},
        {"doubled quotes", "1\t\"\"\"\ta\"\"\"\t3", false, {}, false, "1/\"\ta\"/3"},
        {"an unclosed quote protects nothing", "1\t\"a\tb\t3", false, {}, false, "1/a/0"},
        {"a quote inside a field", "1\tx\"y\t3", false, {}, false, "1/x\"y/3"},
        {"a quoted number", "\"1\"\t\"b\"\t\"3\"", false, {}, false, "1/b/3"},
        {"mapped", "x\t5", true, {1, 0}, false, "5/x/0"},
        {"out of range columns dropped", "x\t5\t6", true, {7, 2, -2}, false, "0//5"},
        {"trimmed", " 4 \t y ", false, {}, true, "4/y/0"},
        {"untrimmed", " 4 \t y ", false, {}, false, "4/ y /0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tables::Table table("A(L),B(T),C(L)");
        clsRow* row = table.rowSet.NewLocalDataRow();
        // The modified flag is cleared and the height set to 9 first, so the checks below show
        // that LoadFrom marks the row modified and resets its height to 0.
        row->ResetModified();
        row->SetHeight(9);
        dorvbase::clsCInts map;
        for (int column : c.map) map.cAdd(column, 1);
        ASSERT_TRUE(row->LoadFrom(c.line, c.trim, "|", c.useMap, map, -1));
        EXPECT_TRUE(row->GetModified());
        EXPECT_EQ(row->GetHeight(), 0);
        EXPECT_EQ(std::string(row->GetTextFieldByColumn(0, 0)) + "/" +
                      std::string(row->GetTextFieldByColumn(1, 0)) + "/" +
                      std::string(row->GetTextFieldByColumn(2, 0)),
                  c.values);
    }
}

TEST(clsRowDataLines, AutoIncrementColumnTakesOnlyPositiveNumbers) {
    struct Case {
        const char* field;
        int id;
    };
    // A new row already has id 1; only a positive number in the field replaces it, so 0, -5, an
    // empty field and "abc" all leave 1.
    const Case cases[] = {{"0", 1}, {"-5", 1}, {"", 1}, {"abc", 1}, {"12", 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        tables::Table table("Id(+),Name(T)");
        clsRow* row = table.rowSet.NewLocalDataRow();  // Id 1
        const std::string line = std::string(c.field) + "\tn";
        // Column 0 is named as the autoincrement column; the text after the TAB still reaches
        // column 1.
        ASSERT_TRUE(row->LoadFrom(line.c_str(), false, "|", false, dorvbase::clsCInts(), 0));
        EXPECT_EQ(row->GetIntFieldByColumn(0, 0), c.id);
        EXPECT_EQ(std::string(row->GetTextFieldByColumn(1, 0)), "n");
    }
}

// A char or an array cell writes its text as it is, so a TAB, CR or LF in it split the line,
// and a value beginning with a double quote would open a quoted field: such values are
// quoted, and read back without their quotes.
TEST(clsRowDataLines, ValuesOfOtherCellsAreQuotedWhereTheyNeedIt) {
    struct Case {
        const char* name;
        char letter;
        std::vector<std::string> elements;  // one for a scalar cell
        const char* field;                  // as the line holds it
    };
    // Quoting is needed only where a TAB, CR or LF appears, or where the first character is a
    // double quote; a quote later on, as in "a later quote", is written bare. Inside quotes each
    // quote is doubled, and array elements are joined with the line break argument "|".
    const Case cases[] = {
        {"a char TAB", 'H', {"\t"}, "\"\t\""},
        {"a char LF", 'H', {"\n"}, "\"\n\""},
        {"a char CR", 'H', {"\r"}, "\"\r\""},
        {"a char quote", 'H', {"\""}, "\"\"\"\""},
        {"a plain char", 'H', {"x"}, "x"},
        {"texts with TAB and LF", 't', {"a\tb", "c\nd"}, "\"a\tb|c\nd\""},
        {"a first text with a quote", 't', {"\"q", "r"}, "\"\"\"q|r\""},
        {"a later quote", 't', {"q", "\"r"}, "q|\"r"},
        {"chars", 'h', {"\t", "\""}, "\"\t|\"\"\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string fields = std::string("A(") + c.letter + "),B(T)";
        tables::Table table(fields.c_str());
        clsRow* row = table.rowSet.NewLocalDataRow();
        for (std::size_t i = 0; i < c.elements.size(); ++i)
            row->SetTextFieldByColumn(0, c.elements[i].c_str(), static_cast<int>(i));
        // A text column after the tested one checks that the quoted field ends where it should and
        // the next TAB still splits.
        row->SetTextFieldByColumn(1, "after\t\"", 0);
        const std::string line = LineOf(*row, false, clsRow::expTab, "|");
        // The text column is always quoted, with its inner quote doubled, so the tail of every
        // expected line is the same.
        EXPECT_EQ(line, std::string(c.field) + "\t\"after\t\"\"\"");

        clsRow* copy = table.rowSet.NewLocalDataRow();
        ASSERT_TRUE(copy->LoadFrom(line.c_str(), false, "|", false, dorvbase::clsCInts(), -1));
        // Comparing element counts catches an array split into more or fewer elements, for
        // instance at a "|" inside an element's quotes.
        ASSERT_EQ(copy->GetFieldArrayCount(0), row->GetFieldArrayCount(0));
        for (std::size_t i = 0; i < c.elements.size(); ++i)
            EXPECT_EQ(std::string(copy->GetTextFieldByColumn(0, static_cast<int>(i))),
                      c.elements[i]);
        EXPECT_EQ(std::string(copy->GetTextFieldByColumn(1, 0)), "after\t\"");
    }
}
