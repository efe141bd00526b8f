// Tests of taking back published row variables: the names a row set publishes go or get their
// former values back, in the scope they were published into; other variables stay.
#include <gtest/gtest.h>

#include "tavrile/helpers/Tables.h"
#include "tavrile/helpers/Variables.h"
#include "tavrile/rowsets/clsRowVariablesGuard.h"

using variables::Variable;

TEST(clsRowVariablesGuard, PutsBackWhatThePublishedNamesHeld) {
    tables::Table table("Id(+),Name(T)");
    tavrile::clsRowSet& set = table.rowSet;
    ASSERT_EQ(set.AddFormula("Calc", "T.Name & '!'", false), 2);
    set.NewLocalDataRow()->SetTextFieldByColumn(1, "Ann", 0);
    tavrile::clsUser& user = *table.archive.GetCurrentUser();
    user.AggiungiVariabile("T.Name=mine");
    user.AumentaLivelloVariabili();
    user.AggiungiVariabile("T.Id=inner");
    {
        const tavrile::clsRowVariablesGuard published(set, "T", "T.Calc");
        EXPECT_EQ(set.AddVariables("T", 0, "T.Calc"), 3);
        EXPECT_EQ(Variable(user, "T.Name"), "Ann");
        EXPECT_EQ(Variable(user, "T.Calc"), "Ann!");
        user.AggiungiVariabile("Other=kept");  // defined by a formula, not published
    }
    EXPECT_EQ(Variable(user, "T.Id"), "inner");   // its own value again
    EXPECT_EQ(Variable(user, "T.Name"), "mine");  // the outer scope's, no longer shadowed
    EXPECT_EQ(Variable(user, "T.Calc"), "?");
    EXPECT_EQ(Variable(user, "T.$ROW_INDEX"), "?");
    EXPECT_EQ(Variable(user, "Other"), "kept");
    user.DiminuisciLivelloVariabili();
    EXPECT_EQ(Variable(user, "T.Id"), "?");

    EXPECT_FALSE(table.archive.SetUser(7));  // no current user: nothing to take back
    const tavrile::clsRowVariablesGuard none(set, "T", "");
}
