// Tests of the formula cell: its record carries the formula text, its value reads as the
// empty text whatever the setters do, and it clones and compares as a text cell.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tavrile/fields/clsRowData.h"
#include "tavrile/fields/clsTField.h"
#include "tavrile/fields/clsTFormulaField.h"
#include "tavrile/helpers/Queries.h"
#include "tavrile/helpers/Records.h"
#include "tavrile/helpers/Tables.h"

using dorvbase::clsString;
using tavrile::clsField;
using tavrile::clsTField;

namespace {

using Formula = tavrile::clsTFormulaField<clsString>;

}  // namespace

TEST(clsTFormulaField, RecordCarriesTheFormulaText) {
    tavrile::clsRowData row(nullptr, false);
    const Formula cell(&row, "A*2");
    EXPECT_EQ(records::Hex(records::RecordOf(cell, 0)), "03 41 2A 32");
    for (std::uint64_t code : {std::uint64_t{0}, std::uint64_t{0x5EED1234}}) {
        SCOPED_TRACE(code);
        const std::string bytes = records::RecordOf(cell, code);
        Formula back(&row, "");
        EXPECT_EQ(records::ReadInto(back, bytes, code), 0u);
        EXPECT_EQ(std::string(back.GetFormula()), "A*2");
    }
    EXPECT_NE(records::RecordOf(cell, 0x5EED1234), records::RecordOf(cell, 0));
}

TEST(clsTFormulaField, ValueStaysEmptyAndClonesAsText) {
    tavrile::clsRowData row(nullptr, false);
    Formula cell(&row, "A*2");
    EXPECT_TRUE(cell.GetString(0).IsEmpty());
    cell.SetValueFromInt(5, 0);
    EXPECT_EQ(cell.GetInt(0), 0);
    EXPECT_EQ(cell.GetValues(";"), clsString("\"\""));
    cell.SetValueFromText("5", 0);  // the inherited text value, which no getter reads
    EXPECT_EQ(cell.GetInt(0), 0);
    EXPECT_EQ(cell.GetCurrency(0).GetDecimals(), 2);
    std::unique_ptr<clsField> clone(cell.Clone());
    const clsField& copy = *clone;
    EXPECT_EQ(typeid(copy), typeid(clsTField<clsString>));
    EXPECT_EQ(clone->GetInt(0), 5);
    EXPECT_EQ(std::string(cell.GetFormula()), "A*2");
}

TEST(clsTFormulaField, ComparesAsTheEmptyText) {
    tavrile::clsRowData row(nullptr, false);
    const Formula first(&row, "A");
    const Formula second(&row, "B");
    clsTField<clsString> text;
    EXPECT_EQ(first.CompareChecked(&second), 0);
    EXPECT_EQ(text.CompareChecked(&first), 0);  // a text cell accepts it as its own class
    text.SetValueFromText("x", 0);
    EXPECT_EQ(first.CompareChecked(&text), -1);
    EXPECT_EQ(text.CompareChecked(&first), 1);
}

TEST(clsTFormulaField, ValueComesFromItsOwnRow) {
    tables::Table table("Id(+),Price(F),Qty(L)");
    tavrile::clsRowSet& set = table.rowSet;
    for (const char* qty : {"3", "1", "2"}) {
        tavrile::clsRow* row = set.NewLocalDataRow();
        row->SetTextFieldByColumn(1, "1.5", 0);
        row->SetTextFieldByColumn(2, qty, 0);
    }
    // The rows made before the column hold the formula as the later ones do.
    ASSERT_EQ(set.AddFormula("Total", "T.Price*T.Qty", false), 3);
    set.NewLocalDataRow()->SetTextFieldByColumn(2, "2", 0);
    set.SetCurrentRow(0);  // the cursor's row does not decide
    tavrile::clsUser& user = *table.archive.GetCurrentUser();
    user.CancellaVariabili();  // AddFormula published the rows
    std::string totals;
    for (int slot = 0; slot < set.GetRowsCount(); ++slot)
        totals += std::string(set.GetTextFieldByColumn(3, slot, 0).c_str()) + ";";
    EXPECT_EQ(totals, "4.5;1.5;3;0;");
    // The published row stayed in the cell's own variable level.
    clsString name("T.Price");
    tavrile::clsOperando value;
    EXPECT_EQ(user.CalcolaVariabile(name, value), 0);
    EXPECT_EQ(user.GetVariableLevel(), 1);
    // A text cell: the values sort as texts.
    ASSERT_TRUE(set.Sort("Total desc"));
    EXPECT_EQ(set.GetIntFieldByColumn(2, 0, 0), 3);
    EXPECT_EQ(set.GetIntFieldByColumn(2, 3, 0), 2);
}

// A formula column naming another reads that column's value in its own row; one that reaches
// its own cell, directly or through a cycle, reads "" there instead of recursing.
TEST(clsTFormulaField, ReadsTheOtherFormulaColumnsOfItsRow) {
    tables::Table table("Id(+),L(L)");
    tavrile::clsRowSet& set = table.rowSet;
    for (const char* l : {"-1", "0", "2"}) set.NewLocalDataRow()->SetTextFieldByColumn(1, l, 0);
    ASSERT_EQ(set.AddFormula("Fm", "T.L*2", false), 2);
    ASSERT_EQ(set.AddFormula("Gm", "T.Fm+1", false), 3);
    ASSERT_EQ(set.AddFormula("Self", "T.Self&'x'", false), 4);
    ASSERT_EQ(set.AddFormula("A", "T.B&'a'", false), 5);
    ASSERT_EQ(set.AddFormula("B", "T.A&'b'", false), 6);
    set.SetCurrentRow(0);  // the cursor's row does not decide
    struct Case {
        int column;
        const char* values;
    };
    const Case cases[] = {{2, "-2;0;4;"}, {3, "-1;1;5;"}, {4, "x;x;x;"}, {5, "ba;ba;ba;"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        std::string values;
        for (int slot = 0; slot < set.GetRowsCount(); ++slot)
            values += std::string(set.GetTextFieldByColumn(c.column, slot, 0).c_str()) + ";";
        EXPECT_EQ(values, c.values);
    }
}

// While the parser holds values a cell computes once and gives that value again, in its kind,
// also to a formula that reads it; a cell that goes meanwhile leaves the hold; holds nest, and
// after the outermost the cells compute again. A braced where operand (a row in no slot) reads
// each row under test all the same.
TEST(clsTFormulaField, HoldsItsValueWhileTheParserHolds) {
    queries::Archive db;
    db.Table("T", "Id(+),L(L)", "L", {});
    tavrile::clsRowSet& set = db.Table("T");
    std::vector<tavrile::clsRow*> rows;
    for (const int l : {-1, 0, 2}) {
        rows.push_back(set.NewLocalDataRow());
        rows.back()->SetIntFieldByColumn(1, l, 0);
    }
    ASSERT_EQ(set.AddFormula("Fm", "T.L*2", false), 2);
    ASSERT_EQ(set.AddFormula("Gm", "T.Fm+1", false), 3);
    tavrile::clsUser& user = *db.archive.GetCurrentUser();
    const auto text = [&set](int column, int slot) {
        return std::string(set.GetTextFieldByColumn(column, slot, 0).c_str());
    };
    user.BeginHold();
    EXPECT_EQ(text(2, 0), "-2");
    set.SetIntFieldByColumn(1, 5, 0, 0);
    EXPECT_EQ(text(2, 0), "-2");
    EXPECT_EQ(text(3, 0), "-1");
    tavrile::clsOperando value;
    static_cast<const Formula*>(rows[0]->GetFieldByColumn(2))->GetFormulaValue(value);
    EXPECT_EQ(value.GetType(), tavrile::clsOperando::kNumber);
    EXPECT_EQ(value.GetDouble(), -2);
    EXPECT_EQ(text(2, 1), "0");
    EXPECT_EQ(set.DeleteTheRow(1), 1);  // its held cell goes
    user.BeginHold();
    EXPECT_EQ(db.Run("select Id from T where Id={T.L+1}"), 1);
    EXPECT_EQ(queries::Lines(*db.result), (std::vector<std::string>{"3"}));
    user.EndHold();
    EXPECT_EQ(text(2, 0), "-2");
    user.EndHold();
    EXPECT_EQ(text(2, 0), "10");
    EXPECT_EQ(text(3, 0), "11");
}

TEST(clsTFormulaField, FailingFormulaShowsNothing) {
    tables::Table table("Id(+)");
    tavrile::clsRowSet& set = table.rowSet;
    ASSERT_EQ(set.AddFormula("Bad", "1/0", false), 1);
    ASSERT_EQ(set.AddFormula("Next", "T.Id+1", false), 2);
    set.NewLocalDataRow();
    EXPECT_TRUE(set.GetTextFieldByColumn(1, 0, 0).IsEmpty());
    EXPECT_EQ(std::string(set.GetTextFieldByColumn(2, 0, 0).c_str()), "2");
    dorvbase::clsCStrings values;
    set.SetCurrentRow(0);
    set.GetAllFieldValues(values);
    EXPECT_EQ(std::string(*values[2]), "2");
}

TEST(clsTFormulaField, BracedWhereOperandReadsTheRowUnderTest) {
    queries::Archive db;
    db.Table("T", "Id(+),Price(L),Qty(L)", "Price,Qty", {"2,1", "5,1", "3,2", "9,9"});
    EXPECT_EQ(db.Run("select Id from T where Qty={T.Price}"), 1);
    db.Table("T").SetCurrentRow(0);  // the table's cursor plays no part
    EXPECT_EQ(db.Run("select Id from T where Qty={T.Price-1}"), 2);
    EXPECT_EQ(queries::Lines(*db.result), (std::vector<std::string>{"1", "3"}));
}

// A formula column holding an integer past 2^53 gave its double to the 64-bit getters
// (9007199254740992), while the where compared 9007199254740993 and update T set U=X wrote it.
// The getters read the value as the where and the update do: as an unsigned cell holding it.
TEST(clsTFormulaField, TheNumberGettersReadAnIntegerPastTheDoubleAsTheWhereDoes) {
    struct Case {
        const char* literal;
        std::uint64_t u64;
        std::int64_t i64;
    };
    const Case cases[] = {
        {"9007199254740993", 9007199254740993u, 9007199254740993},
        {"18446744073709551615", 18446744073709551615u, 9223372036854775807},
        {"9223372036854775807", 9223372036854775807u, 9223372036854775807},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.literal);
        queries::Archive db;
        db.Table("T", "Id(+),U(U)", "U", {});
        tavrile::clsRowSet& t = db.Table("T");
        const tavrile::clsRow* row = t.NewLocalDataRow();
        ASSERT_EQ(t.AddFormula("X", c.literal, false), 2);
        EXPECT_EQ(t.GetU64FieldByName("X", 0, -1), c.u64);
        EXPECT_EQ(static_cast<const Formula*>(row->GetFieldByColumn(2))->GetI64(0), c.i64);
        EXPECT_EQ(db.Run((std::string("select Id from T where X=") + c.literal).c_str()), 1);
        ASSERT_EQ(db.Run("update T set U=X"), 1);
        EXPECT_EQ(t.GetU64FieldByName("U", 0, -1), c.u64);
    }
}
