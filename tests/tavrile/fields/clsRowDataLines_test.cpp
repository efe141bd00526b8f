// Tests of the row text line: line breaks inside quoted texts, the separators of each format,
// trimming, and the reader's TAB split with column maps and the autoincrement column.
#include <gtest/gtest.h>

#include <string>

#include "tavrile/fields/clsRowData.h"
#include "tavrile/helpers/Tables.h"

using dorvbase::clsString;
using tavrile::clsRow;

namespace {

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
    const std::string line = LineOf(*row, false, clsRow::expTab, "|");
    EXPECT_EQ(line, "\"a|b\"");

    clsRow* copy = table.rowSet.NewLocalDataRow();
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
    const Case cases[] = {
        {0, false, "7\t\" x \"\t2.5"}, {1, false, "7;\" x \";2.5"}, {2, false, ""}, {-1, false, ""},
        {0, true, "7\t\" x \"\t2.5"},  // the quotes keep the blanks inside
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(LineOf(*row, c.trim, static_cast<clsRow::expFormat>(c.format), "|"), c.line);
    }
}

TEST(clsRowDataLines, ReaderSplitsAtTabsOnly) {
    struct Case {
        const char* name;
        const char* line;
        bool useMap;
        std::vector<int> map;  // a -1 entry stands for a null one
        bool trim;
        const char* values;  // the three columns afterwards, joined by "/"
    };
    const Case cases[] = {
        {"in order", "1\ttwo\t3", false, {}, false, "1/two/3"},
        {"missing fields are empty", "1", false, {}, false, "1//0"},
        {"semicolons are no separator", "1;2;3", false, {}, false, "0//0"},  // nor a number
        {"a tab inside quotes splits", "1\t\"a\tb\"\t3", false, {}, false, "1/a/0"},
        {"mapped", "x\t5", true, {1, 0}, false, "5/x/0"},
        {"out of range columns dropped", "x\t5\t6", true, {7, 2, -2}, false, "0//5"},
        {"trimmed", " 4 \t y ", false, {}, true, "4/y/0"},
        {"untrimmed", " 4 \t y ", false, {}, false, "4/ y /0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tables::Table table("A(L),B(T),C(L)");
        clsRow* row = table.rowSet.NewLocalDataRow();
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
    const Case cases[] = {{"0", 1}, {"-5", 1}, {"", 1}, {"abc", 1}, {"12", 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        tables::Table table("Id(+),Name(T)");
        clsRow* row = table.rowSet.NewLocalDataRow();  // Id 1
        const std::string line = std::string(c.field) + "\tn";
        ASSERT_TRUE(row->LoadFrom(line.c_str(), false, "|", false, dorvbase::clsCInts(), 0));
        EXPECT_EQ(row->GetIntFieldByColumn(0, 0), c.id);
        EXPECT_EQ(std::string(row->GetTextFieldByColumn(1, 0)), "n");
    }
}
