// Tests of publishing a row as formula variables: the names each kind of prefix gives, the row
// index, formula columns left out, and missing rows.
#include <gtest/gtest.h>

#include <string>

#include "tavrile/helpers/Tables.h"

using dorvbase::clsString;
using tavrile::clsRowSet;

namespace {

// The value of a variable of the current user, or "?" when it is not defined.
std::string Variable(tables::Table& table, const char* name) {
    clsString key(name);
    tavrile::clsOperando value;
    if (!table.archive.GetCurrentUser()->CalcolaVariabile(key, value)) return "?";
    return std::string(value.c_str());
}

}  // namespace

TEST(clsRowSetVariables, PrefixesGiveTheNames) {
    struct Case {
        const char* prefix;
        const char* rowIndex;
        const char* name;
        const char* formula;
    };
    const Case cases[] = {
        {"T", "T.$ROW_INDEX", "T.Name", "T.Calc"},
        {".x", ".x$ROW_INDEX", ".xName", ".xCalc"},
        {"", "$ROW_INDEX", "Name", "Calc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prefix);
        tables::Table table("Id(+),Name(T)");
        clsRowSet& set = table.rowSet;
        ASSERT_EQ(set.AddFormula("Calc", "1+1", false), 2);
        set.NewLocalDataRow()->SetTextFieldByColumn(1, "Ann", 0);
        set.NewLocalDataRow()->SetTextFieldByColumn(1, "Bob", 0);
        EXPECT_EQ(set.AddVariables(c.prefix, 1), 3);
        EXPECT_EQ(Variable(table, c.rowIndex), "1");
        EXPECT_EQ(Variable(table, c.name), "Bob");
        EXPECT_EQ(Variable(table, c.formula), "?");  // a formula column is not published
    }
}

TEST(clsRowSetVariables, CursorRowAndMissingRows) {
    tables::Table table("Id(+),Name(T)");
    clsRowSet& set = table.rowSet;
    set.NewLocalDataRow()->SetTextFieldByColumn(1, "Ann", 0);
    EXPECT_EQ(set.AddVariables("T", clsRowSet::kCurrentRow), 2);
    EXPECT_EQ(Variable(table, "T.$ROW_INDEX"), "0");
    EXPECT_EQ(Variable(table, "T.Id"), "1");
    set.SetCurrentRow(clsRowSet::kEof);
    EXPECT_EQ(set.AddVariables("T", clsRowSet::kCurrentRow), 2);
    EXPECT_EQ(Variable(table, "T.$ROW_INDEX"), "-2");
    EXPECT_EQ(Variable(table, "T.Name"), "");
    EXPECT_EQ(set.AddVariables("T", 9), 2);
    EXPECT_EQ(Variable(table, "T.$ROW_INDEX"), "9");

    EXPECT_FALSE(table.archive.SetUser(7));  // no current user: nothing to publish into
    EXPECT_EQ(set.AddVariables("T", 0), -1);
}
