// Tests of publishing a row as formula variables: the names each kind of prefix gives, the row
// index, formula columns left out, and missing rows.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tavrile/helpers/Queries.h"
#include "tavrile/helpers/Tables.h"
#include "tavrile/helpers/Variables.h"

using dorvbase::clsString;
using tavrile::clsRowSet;

namespace {

using variables::Variable;

std::string Variable(tables::Table& table, const char* name) {
    return Variable(*table.archive.GetCurrentUser(), name);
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

// The variables an operation publishes for its rows once stayed after it (the last row's), so
// a later update naming them wrote that row's values into every row; an update also could not
// read its rows under the table's name.
TEST(clsRowSetVariables, OperationsTakeBackWhatTheyPublish) {
    struct Case {
        const char* name;
        std::function<void(queries::Archive&)> publish;
    };
    const Case cases[] = {
        {"formula column over a formula column",
         [](queries::Archive& db) { db.Table("T").AddFormula("Fm2", "T.Fm+T.L", false); }},
        {"CountRows", [](queries::Archive& db) { db.Table("T").CountRows("T.Fm>0", false); }},
        {"FilterRows", [](queries::Archive& db) { db.Table("T").FilterRows("T.Fm>0"); }},
        {"UpdateField by a formula",
         [](queries::Archive& db) {
             db.Table("T").UpdateField("N", "T.Fm", true, false, false, {});
         }},
        {"UpdateField numbering",
         [](queries::Archive& db) { db.Table("T").UpdateField("N", "", true, false, true, {}); }},
        {"braced where", [](queries::Archive& db) { db.Run("select * from T where {T.Fm}>0"); }},
        {"update statement",
         [](queries::Archive& db) { db.Run("update T set N=T.Fm+L,X=N where L>0"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        queries::Archive db;
        db.Table("T", "Id(+),L(L),N(L)", "L", {"1", "2"});
        ASSERT_EQ(db.Table("T").AddFormula("Fm", "T.L*2", false), 3);  // 2, 4
        tavrile::clsUser& user = *db.archive.GetCurrentUser();
        user.AggiungiVariabile("T.L=mine");  // the user's own, shadowed while rows publish
        c.publish(db);
        for (const char* name : {"T.Fm", "T.N", "T.$ROW_INDEX", "L", "N", "Fm", "$ROW_INDEX"})
            EXPECT_EQ(Variable(user, name), "?") << name;
        EXPECT_EQ(Variable(user, "T.L"), "mine");
        // A variable that is no column stays, as the update assigned it last.
        EXPECT_EQ(Variable(user, "X"), c.name == std::string("update statement") ? "6" : "?");
        // Each row's own values, under the table's name too.
        ASSERT_EQ(db.Run("update T set N=T.Fm*10+L where L>0"), 2);
        EXPECT_EQ(queries::Column(db.Table("T"), "N"), (std::vector<std::string>{"21", "42"}));
        ASSERT_EQ(db.Run("update T set N=T.L*100+T.$ROW_INDEX where L=2"), 1);
        EXPECT_EQ(queries::Column(db.Table("T"), "N"), (std::vector<std::string>{"21", "200"}));
        EXPECT_EQ(Variable(user, "T.L"), "mine");
    }
}
