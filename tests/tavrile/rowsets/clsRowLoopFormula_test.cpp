// Tests of the row loop: each formula evaluated through clsRowLoopFormula (recorded on the first
// row, replayed on the others) must give, row by row, the error code and text that publishing
// the row and evaluating the formula gives, and publish no variable that the guard of the
// published names does not take back; the typed read of a row variable must give every cell
// kind's value in its kind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tavrile/helpers/Tables.h"
#include "tavrile/helpers/Views.h"
#include "tavrile/rowsets/clsRowLoopFormula.h"
#include "tavrile/rowsets/clsRowVariablesGuard.h"

using dorvbase::clsString;
using tavrile::clsRowSet;

namespace {

// Error code and text of one evaluation.
struct Outcome {
    int code;
    std::string text;
    bool operator==(const Outcome&) const = default;
};

// The variables of the user's innermost scope with their values.
std::string Variables(tavrile::clsUser& user) {
    dorvbase::clsPCollection<tavrile::clsVariabili> scopes(false);
    user.ListVariables(scopes);
    return std::string(scopes[scopes.Count() - 1]->GetVariables(";", "", true, true).c_str());
}

// The variables of the scope beside a row's: X, and one whose name a row's names resemble.
constexpr const char* kScope = "T_Qty=5;X=7";

// A fresh innermost scope holding kScope only.
void ResetVariables(tavrile::clsUser& user) {
    user.CancellaVariabili();
    user.AggiungiVariabile("X=7");
    user.AggiungiVariabile("T_Qty=5");
}

// The rows visited in order, the plain way: published under the set's name for the formula,
// then evaluated.
std::vector<Outcome> Plain(clsRowSet& set, tavrile::clsUser& user, const clsString& formula,
                           const std::vector<int>& rows, const clsString& prefix) {
    std::vector<Outcome> outcomes;
    const tavrile::clsRowVariablesGuard published(set, prefix, formula);
    for (const int row : rows) {
        set.AddVariables(prefix, row, formula);
        clsString out;
        const int code = user.Risolvi(formula, out, false, true);
        outcomes.push_back({code, out.c_str()});
    }
    return outcomes;
}

std::vector<Outcome> Looped(clsRowSet& set, tavrile::clsUser& user, const clsString& formula,
                            const std::vector<int>& rows, const clsString& prefix) {
    std::vector<Outcome> outcomes;
    const tavrile::clsRowVariablesGuard published(set, prefix, formula);
    tavrile::clsRowLoopFormula loop(set, user, prefix, formula, true);
    for (const int row : rows) {
        clsString out;
        const int code = loop.Evaluate(row, out);
        outcomes.push_back({code, out.c_str()});
    }
    return outcomes;
}

// Loop and plain evaluation of each formula over rows of set, the row's names under prefix
// (the set's name when null): the same outcomes, row by row, and the variables afterwards as
// they were before.
void ExpectPlainResults(clsRowSet& set, const std::vector<int>& rows,
                        std::vector<const char*> formulas = {}, const char* prefix = nullptr) {
    if (formulas.empty())
        formulas = {
            "T.Qty+0>500",           // a number compared
            "T.Qty>500",             // a text compared
            "T.Price*T.Qty",         //
            "t.qty & '-' & T.NAME",  // names in any case
            "T.$ROW_INDEX*2",        //
            "$T.$Qty",               // looked up as "$T.Qty": no such variable
            "T.Missing+1",           // error 4 on every row
            "T.Total",               // a formula column, computed for the row
            "T.Total*2+T.Qty",       //
            "'T.Total'",             // named in quotes only: not published
            "1/T.Qty",               // null (error 14) where Qty is 0
            "-T.Qty",                //
            "NOT T.Qty",             //
            "T.Qty AND T.Price",     //
            "0x10+T.Qty",            //
            "T.Name#'b'",            //
            "T.Qty+X",               // a variable of the scope beside the row's
            "LEN(T.Name)",           // a function: evaluated the plain way on every row
            "",                      //
            "(T.Qty",                // unbalanced: error on every row
            "T.Price/0",             //
            "T.Qty*T.Qty*T.Qty*T.Qty",
        };
    tavrile::clsUser& user = *set.GetArchive()->GetCurrentUser();
    const clsString names = prefix ? clsString(prefix) : set.GetTableName();
    for (const char* formula : formulas) {
        SCOPED_TRACE(formula);
        ResetVariables(user);
        const std::vector<Outcome> looped = Looped(set, user, formula, rows, names);
        EXPECT_EQ(Variables(user), kScope);
        ResetVariables(user);
        const std::vector<Outcome> plain = Plain(set, user, formula, rows, names);
        ASSERT_EQ(looped.size(), plain.size());
        for (std::size_t i = 0; i < plain.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(looped[i].code, plain[i].code);
            EXPECT_EQ(looped[i].text, plain[i].text);
        }
        EXPECT_EQ(Variables(user), kScope);
    }
}

// A table T of rows (Price, Qty, Name) and a formula column Total.
struct Priced {
    Priced() {
        const char* const rows[][3] = {{"1.5", "600", "abc"},
                                       {"0.25", "0", "b'q"},
                                       {"-2", "-7", ""},
                                       {"1e3", "501", "xyz"},
                                       {"3", "500", "ab"}};
        for (const auto& values : rows) {
            tavrile::clsRow* row = table.rowSet.NewLocalDataRow();
            for (int column = 0; column < 3; ++column)
                row->SetTextFieldByColumn(column + 1, values[column], 0);
            made.push_back(row);
        }
        EXPECT_EQ(table.rowSet.AddFormula("Total", "T.Price*T.Qty", false), 4);
        table.rowSet.SetCurrentRow(3);
    }

    tables::Table table{"Id(+),Price(F),Qty(L),Name(T)"};
    std::vector<tavrile::clsRow*> made;  // the rows in slot order
};

}  // namespace

TEST(clsRowLoopFormula, GivesThePlainResultsRowByRow) {
    Priced priced;
    // In order, repeated, out of order, the cursor's row and rows that do not exist.
    ExpectPlainResults(priced.table.rowSet, {0, 1, 2, 3, 4, 4, 0, clsRowSet::kCurrentRow, 99, -1});
}

TEST(clsRowLoopFormula, GivesThePlainResultsThroughAView) {
    Priced priced;
    // The view is named T too, and shows Qty and Name in another order.
    tables::View view(priced.table.rowSet, {3, 2}, "Name(T),Qty(L)", "T");
    for (tavrile::clsRow* row : priced.made) view.AddReference(row);
    ExpectPlainResults(view, {0, 1, 2, 3, 4});
}

// A row's names under each form of prefix ("T" gives "T.Qty", ".x" ".xQty", "" "Qty"), in any
// letter case, bind as the published names read.
TEST(clsRowLoopFormula, BindsTheNamesOfEveryFormOfPrefix) {
    Priced priced;
    clsRowSet& rowSet = priced.table.rowSet;
    const std::vector<int> rows = {0, 1, 3};
    ExpectPlainResults(rowSet, rows,
                       {"t.QTY*2+T.$row_index", "T_Qty*2", "T..Qty", "T.Qt", "T.Qtyy"}, "t");
    ExpectPlainResults(rowSet, rows, {".XQty*2+.x$ROW_INDEX", ".x.Qty", "Qty"}, ".x");
    ExpectPlainResults(rowSet, rows, {"qty*2+$ROW_INDEX", "T.Qty", ".Qty", "Total+1"}, "");
}

// A row variable once held the cell's text whatever the column's kind, so T.L>100 compared
// texts and held for L=2. The numeric kinds give numbers (a date its day number and fraction),
// the others the text of GetTextFieldByColumn.
TEST(clsRowLoopFormula, ReadsEveryCellKindInItsKind) {
    using tavrile::clsOperando;
    constexpr int kText = clsOperando::kText;
    constexpr int kNumber = clsOperando::kNumber;
    constexpr int kUnsigned = clsOperando::kUnsigned;
    tables::Table table("Id(+),B(B),C(C),D(D),F(F),H(H),I(I),L(L),S(S),U(U),T(T),A(l),G(=)");
    const char* const values[][11] = {
        {"1", "12.34", "29/02/2024 12:00", "0.1", "x", "-3", "-2147483648", "0.5",
         "18446744073709551615", "text", "1;2"},
        {"0", "", "", "-2.5", "", "32767", "0", "0.25", "0", "", ""},
    };
    for (const auto& row : values) {
        tavrile::clsRow* made = table.rowSet.NewLocalDataRow();
        for (int column = 0; column < 11; ++column)
            made->SetTextFieldByColumn(column + 1, row[column], 0);
    }
    // Per column, -1 to 13 (none, Id, B ... G, past the last): each row's kind and text form;
    // a null text is GetTextFieldByColumn's.
    struct Expected {
        int kind[2];
        const char* text[2];
    };
    const Expected columns[] = {
        {{kText, kText}, {"", ""}},
        {{kText, kText}, {nullptr, nullptr}},
        {{kNumber, kNumber}, {"1", "0"}},
        {{kNumber, kNumber}, {"12.34", "0"}},
        {{kNumber, kText}, {"739309.5", ""}},  // noon of its day; the empty date
        {{kNumber, kNumber}, {"0.1", "-2.5"}},
        {{kText, kText}, {"x", ""}},
        {{kNumber, kNumber}, {"-3", "32767"}},
        {{kNumber, kNumber}, {"-2147483648", "0"}},
        {{kNumber, kNumber}, {"0.5", "0.25"}},
        {{kUnsigned, kUnsigned}, {"18446744073709551615", "0"}},
        {{kText, kText}, {"text", ""}},
        {{kText, kText}, {nullptr, nullptr}},
        {{kText, kText}, {"", ""}},
        {{kText, kText}, {"", ""}},
    };
    clsOperando out("left over");
    for (int row : {0, 1, 5}) {
        for (int column = -1; column <= table.rowSet.GetFieldsCount(); ++column) {
            SCOPED_TRACE(testing::Message() << "row " << row << " column " << column);
            table.rowSet.ReadRowVariable(column, row, out);
            const Expected& expected = columns[column + 1];
            const int kind = row < 2 ? expected.kind[row] : kText;
            const char* text = row < 2 ? expected.text[row] : "";
            EXPECT_EQ(out.GetType(), kind);
            const clsString shown = table.rowSet.GetTextFieldByColumn(column, row, -1);
            EXPECT_EQ(std::string(out.c_str()), text ? text : shown.c_str());
        }
    }
}

// Made as its header shows, from string literals: the loop keeps its own prefix and formula
// (it once kept references to the temporaries, gone before the first row, and counted 0).
TEST(clsRowLoopFormula, KeepsItsOwnPrefixAndFormula) {
    Priced priced;
    clsRowSet& rowSet = priced.table.rowSet;
    tavrile::clsUser& user = *rowSet.GetArchive()->GetCurrentUser();
    tavrile::clsRowLoopFormula loop(rowSet, user, "T", "T.Qty+0>500", true);
    clsString value;
    int count = 0;
    for (int slot = 0; slot < rowSet.GetRowsCount(); ++slot)
        if (loop.Evaluate(slot, value) == 0 && value == "1") ++count;
    EXPECT_EQ(count, 2);  // Qty 600 and 501
}
