// Tests of the column operations: adding columns with a formula and formula columns,
// removing, renaming, swapping and moving columns through view maps with their
// preconditions, splitting a column into rows and trimming.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "tavrile/fields/clsRowData.h"
#include "tavrile/helpers/Columns.h"
#include "tavrile/helpers/Queries.h"
#include "tavrile/helpers/Records.h"
#include "tavrile/helpers/Tables.h"
#include "tavrile/helpers/Views.h"

using dorvbase::clsString;
using tables::AllColumnTexts;
using tables::ColumnTexts;
using tavrile::clsRowSet;

namespace {

// Two rows holding "a0", "b0", "c0" and "a1", "b1", "c1" in A, B, C.
struct Abc : tables::Table {
    Abc() : tables::Table("A(T),B(T),C(T)") {
        for (int i = 0; i < 2; ++i) {
            tavrile::clsRow* row = rowSet.NewLocalDataRow();
            for (int column = 0; column < 3; ++column) {
                const std::string text = std::string(1, char('a' + column)) + std::to_string(i);
                row->SetTextFieldByColumn(column, text.c_str(), 0);
            }
        }
    }
};

// L = 10, 20, 30 with Gm = T.Fm+1 and Fm = T.L*2 after it.
struct Formulas : tables::Table {
    Formulas() : tables::Table("Id(+),L(L)") {
        for (int l : {10, 20, 30}) {
            rows.push_back(rowSet.NewLocalDataRow());
            rows.back()->SetIntFieldByColumn(1, l, 0);
        }
        rowSet.AddFormula("Gm", "T.Fm+1", false);
        rowSet.AddFormula("Fm", "T.L*2", false);
    }
    std::vector<tavrile::clsRow*> rows;
};

// A table whose columns have current elements, as a select leaves them.
class Indexed : public clsRowSet {
public:
    Indexed(tavrile::clsArchivio& archive, const char* fields, std::initializer_list<int> current)
        : clsRowSet(&archive, nullptr) {
        SetTableInfo(tavrile::clsTableInfo("I", fields, "", "", ""));
        for (int element : current) arrayIndexes_.cAdd(element, 1);
    }
};

}  // namespace

TEST(clsRowSetColumns, AddFieldFillsTheColumnFromAFormulaOverTheRow) {
    tables::Table table("Id(+),Qty(L)");
    clsRowSet& set = table.rowSet;
    std::vector<tavrile::clsRow*> rows;
    for (int qty : {1, 2, 3}) {
        rows.push_back(set.NewLocalDataRow());
        rows.back()->SetIntFieldByColumn(1, qty, 0);
    }

    EXPECT_EQ(set.AddField("Twice", 'L', "T.Qty*2", false), 2);
    EXPECT_EQ(ColumnTexts(set, 2), "2,4,6");
    EXPECT_EQ(set.GetFieldTypeByName("Twice"), 'L');
    EXPECT_EQ(set.AddField("Empty", 'T', "", true), 3);
    EXPECT_EQ(ColumnTexts(set, 3), ",,");
    EXPECT_EQ(std::string(set.TableInfo().GetTempFieldNames()), "Empty");
    EXPECT_EQ(set.AddField("qty", 'T', "", false), -1);  // the name exists
    EXPECT_EQ(set.GetFieldsCount(), 4);

    // In a view of proxies only the view's definition grows; the table's rows keep 4 cells.
    tables::View view(set, {1}, "Qty(L)");
    for (tavrile::clsRow* row : rows) view.AddReference(row);
    EXPECT_EQ(view.AddField("Extra", 'T', "", false), 1);
    EXPECT_EQ(view.GetFieldsCount(), 2);
    EXPECT_EQ(rows[0]->GetFieldsCount(), 4);
    EXPECT_TRUE(view.GetTextFieldByColumn(1, 0, 0).IsEmpty());  // shown by no map entry
}

TEST(clsRowSetColumns, AddFieldReadsTheFormulaColumnsOfEachRow) {
    tables::Table table("Id(+),Qty(L)");
    clsRowSet& set = table.rowSet;
    for (int qty : {1, 2, 3}) set.NewLocalDataRow()->SetIntFieldByColumn(1, qty, 0);
    ASSERT_EQ(set.AddFormula("Twice", "T.Qty*2", false), 2);
    EXPECT_EQ(set.AddField("More", 'L', "T.Twice+T.Qty", false), 3);
    EXPECT_EQ(ColumnTexts(set, 3), "3,6,9");
}

TEST(clsRowSetColumns, AddFormulaRecordsTheFormulaEvenForAnExistingColumn) {
    tables::Table table("Id(+),Qty(L),Total(L)");
    clsRowSet& set = table.rowSet;
    set.NewLocalDataRow();
    EXPECT_EQ(set.AddFormula("Total", "Qty*3", false), -1);
    EXPECT_EQ(std::string(set.TableInfo().formulas.GetString("Total")), "Qty*3");
    EXPECT_EQ(set.GetFieldsCount(), 3);
    EXPECT_EQ(set.AddFormula("Calc", "Qty+1", false), 3);
    EXPECT_EQ(set.AddFormula("Calc", "Qty+2", false), -1);
    EXPECT_EQ(std::string(set.TableInfo().GetFormulas()), "Total=Qty*3\rCalc=Qty+2");
    EXPECT_EQ(set.GetFieldTypeByColumn(3), '=');
}

// A new formula recorded for a formula column reaches the rows made under the old one.
TEST(clsRowSetColumns, AddFormulaOnAFormulaColumnReformulatesItsRows) {
    tables::Table table("Id(+),L(L)");
    clsRowSet& set = table.rowSet;
    for (int l : {10, 11}) set.NewLocalDataRow()->SetIntFieldByColumn(1, l, 0);
    ASSERT_EQ(set.AddFormula("Fm", "T.L*2", false), 2);
    EXPECT_EQ(set.AddFormula("Fm", "T.L*3", false), -1);
    set.NewLocalDataRow()->SetIntFieldByColumn(1, 12, 0);
    EXPECT_EQ(ColumnTexts(set, 2), "30,33,36");
}

// Each change that computes formulas or moves formula columns leaves every row's cells of
// their columns' letters and the formula columns showing what their formulas give over the
// new columns, also after a save and a load.
TEST(clsRowSetColumns, ColumnChangesKeepWhatFormulaColumnsShow) {
    struct Case {
        const char* name;
        bool (*change)(clsRowSet& table);
        const char* fields;  // after the change
        const char* after;   // AllColumnTexts after the change
    };
    const Case cases[] = {
        {"a formula naming both",
         [](clsRowSet& t) { return t.AddFormula("Hm", "T.Gm+T.Fm", false) == 4; }, "Id,L,Gm,Fm,Hm",
         "1,2,3|10,20,30|21,41,61|20,40,60|41,81,121"},
        {"a column from a formula",
         [](clsRowSet& t) { return t.AddField("N", 'L', "T.Gm*10", false) == 4; }, "Id,L,Gm,Fm,N",
         "1,2,3|10,20,30|21,41,61|20,40,60|210,410,610"},
        {"an array column", [](clsRowSet& t) { return t.AddField("N", 'l', "", false) == 4; },
         "Id,L,Gm,Fm,N", "1,2,3|10,20,30|21,41,61|20,40,60|,,"},
        // A formula that names a removed column reads nothing there.
        {"the column a formula names removed", [](clsRowSet& t) { return t.RemoveField("L"); },
         "Id,Gm,Fm", "1,2,3|1,1,1|,,"},
        {"the formula column named removed", [](clsRowSet& t) { return t.RemoveField("Fm"); },
         "Id,L,Gm", "1,2,3|10,20,30|,,"},
        {"a formula moved first", [](clsRowSet& t) { return t.MoveField(3, 1) == 1; }, "Id,Fm,L,Gm",
         "1,2,3|20,40,60|10,20,30|21,41,61"},
        {"the column named moved last", [](clsRowSet& t) { return t.MoveField(1, 3) == 1; },
         "Id,Gm,Fm,L", "1,2,3|21,41,61|20,40,60|10,20,30"},
        {"a formula exchanged", [](clsRowSet& t) { return t.ExchangeFields(1, 3) == 1; },
         "Id,Fm,Gm,L", "1,2,3|20,40,60|21,41,61|10,20,30"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Formulas table;
        clsRowSet& set = table.rowSet;
        ASSERT_TRUE(c.change(set));
        EXPECT_EQ(std::string(set.GetFields()), c.fields);
        for (const tavrile::clsRow* row : table.rows)
            EXPECT_TRUE(static_cast<const tavrile::clsRowData*>(row)->CellsMatchLetters());
        EXPECT_EQ(AllColumnTexts(set), c.after);
        const std::unique_ptr<clsRowSet> back = tables::Reloaded(set);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(AllColumnTexts(*back), c.after);
    }
}

// A new array column gives the rows already there no element, as it gives a new row none,
// whatever the element type, the table's other columns or the way the column comes.
TEST(clsRowSetColumns, AnArrayColumnAddedToFilledRowsStartsEmpty) {
    using Add = int (*)(tavrile::clsArchivio&, clsRowSet&, char letter);
    struct Way {
        const char* name;
        Add add;  // the new column's number
    };
    const Way ways[] = {
        {"AddField",
         [](tavrile::clsArchivio&, clsRowSet& t, char l) { return t.AddField("N", l, "", false); }},
        {"by table name", [](tavrile::clsArchivio& a, clsRowSet&,
                             char l) { return a.AddField("T", "N", l, "", false); }},
        {"by handle",
         [](tavrile::clsArchivio& a, clsRowSet& t, char l) {
             int handle = 0;
             while (handle < 1000 && a.GetRowSet(handle) != &t) ++handle;
             return a.SqlAddField(handle, "N", l, "", false);
         }},
        {"SetTableInfo",
         [](tavrile::clsArchivio&, clsRowSet& t, char l) {
             tavrile::clsTableInfo info(t.TableInfo());
             info.AddField("N", l, false);
             return t.SetTableInfo(info) ? t.GetFieldsCount() - 1 : -1;
         }},
    };
    for (const char* fields : {"Id(+),L(L)", "Id(+),L(L),Name(T),Amount(F)"})
        for (const Way& way : ways)
            for (const char letter : std::string("bcdfhilstu")) {
                SCOPED_TRACE(testing::Message() << fields << ", " << way.name << ", " << letter);
                tavrile::clsArchivio archive;
                ASSERT_EQ(archive.CreateFromTableInfo(
                              tavrile::clsTableInfo("T", fields, "", "", ""), nullptr),
                          1);
                clsRowSet& set = *archive.GetRowSet("T");
                for (int l : {10, 20, 30}) set.NewLocalDataRow()->SetIntFieldByColumn(1, l, 0);
                const int formula = set.AddFormula("Fm", "T.L*2", false);
                ASSERT_EQ(formula, set.GetFieldsCount() - 1);
                const int column = way.add(archive, set, letter);
                ASSERT_EQ(column, set.GetFieldsCount() - 1);
                set.NewLocalDataRow();
                const std::unique_ptr<clsRowSet> back = tables::Reloaded(set);
                ASSERT_NE(back, nullptr);
                for (int row = 0; row < 4; ++row) {
                    EXPECT_EQ(set.GetFieldArrayCount(column, row), 0) << "row " << row;
                    EXPECT_EQ(back->GetFieldArrayCount(column, row), 0) << "row " << row;
                }
                EXPECT_EQ(ColumnTexts(set, formula), "20,40,60,0");  // the formula still
            }

    // A formula fills its first element.
    tables::Table table("Id(+),L(L)");
    for (int l : {10, 20}) table.rowSet.NewLocalDataRow()->SetIntFieldByColumn(1, l, 0);
    ASSERT_EQ(table.rowSet.AddField("N", 'l', "T.L*2", false), 2);
    EXPECT_EQ(table.rowSet.GetFieldArrayCount(2, 0), 1);
    EXPECT_EQ(ColumnTexts(table.rowSet, 2), "20,40");
}

TEST(clsRowSetColumns, RemoveRenameExchangeAndMoveKeepCellsInStep) {
    Abc abc;
    clsRowSet& set = abc.rowSet;
    EXPECT_EQ(set.ExchangeFields(0, 2), 1);
    EXPECT_EQ(std::string(set.GetFields()), "C,B,A");
    EXPECT_EQ(ColumnTexts(set, 0), "c0,c1");
    EXPECT_EQ(set.MoveField(0, 2), 1);
    EXPECT_EQ(std::string(set.GetFields()), "B,A,C");
    EXPECT_EQ(ColumnTexts(set, 2), "c0,c1");
    EXPECT_TRUE(set.RenameField("A", "Alpha"));
    EXPECT_FALSE(set.RenameField("Nothing", "X"));
    EXPECT_TRUE(set.RemoveField("b"));
    EXPECT_FALSE(set.RemoveField("b"));
    EXPECT_EQ(std::string(set.GetFields()), "Alpha,C");
    EXPECT_EQ(ColumnTexts(set, 0), "a0,a1");
    EXPECT_EQ(ColumnTexts(set, 1), "c0,c1");

    // Preconditions: an index that is no column changes nothing.
    struct Case {
        const char* name;
        int a, b;
    };
    const Case cases[] = {{"negative", -1, 0}, {"past the end", 0, 2}, {"both out", 5, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(set.ExchangeFields(c.a, c.b), 0);
        EXPECT_EQ(set.MoveField(c.a, c.b), 0);
        EXPECT_EQ(std::string(set.GetFields()), "Alpha,C");
        EXPECT_EQ(ColumnTexts(set, 0), "a0,a1");
    }
    EXPECT_EQ(set.MoveField(1, 1), 0);
}

// A renamed formula column left its formula under the old name: rows made after the rename
// showed nothing, and a saved and loaded table too.
TEST(clsRowSetColumns, ARenamedFormulaColumnKeepsItsFormula) {
    Formulas table;
    clsRowSet& set = table.rowSet;
    ASSERT_TRUE(set.RenameField("Fm", "Double"));
    set.NewLocalDataRow()->SetIntFieldByColumn(1, 40, 0);
    // Gm still names Fm, which no column answers now.
    EXPECT_EQ(AllColumnTexts(set), "1,2,3,4|10,20,30,40|,,,|20,40,60,80");
    const std::unique_ptr<clsRowSet> back = tables::Reloaded(set);
    ASSERT_NE(back, nullptr);
    back->NewLocalDataRow()->SetIntFieldByColumn(1, 50, 0);
    EXPECT_EQ(ColumnTexts(*back, 3), "20,40,60,80,100");
    // Removed, it takes its formula along: a new column of its name starts from nothing.
    ASSERT_TRUE(set.RemoveField("Double"));
    EXPECT_EQ(std::string(set.TableInfo().GetFormulas()), "Gm=T.Fm+1");
}

TEST(clsRowSetColumns, RowsMadeBeforeAndAfterColumnChangesKeepTheirCells) {
    // Each change is made on rows of every shape the table had so far; the saved table then
    // reads back to the same bytes.
    tables::Table table("A(L),B(T)");
    clsRowSet& set = table.rowSet;
    const auto addRow = [&](int value) {
        tavrile::clsRow* row = set.NewLocalDataRow();
        for (int column = 0; column < set.GetFieldsCount(); ++column)
            row->SetTextFieldByColumn(column, std::to_string(value + column).c_str(), 0);
    };
    addRow(10);
    addRow(20);
    ASSERT_EQ(set.AddField("C", 'F', "", false), 2);
    EXPECT_EQ(ColumnTexts(set, 2), "0,0");
    addRow(30);
    EXPECT_EQ(set.ExchangeFields(0, 2), 1);
    addRow(40);
    EXPECT_EQ(set.MoveField(0, 1), 1);
    EXPECT_TRUE(set.RemoveField("C"));
    addRow(50);
    // Each row took value + column in the columns of its day: A,B; A,B,C; C,B,A; B,A.
    EXPECT_EQ(std::string(set.GetFields()), "B,A");
    EXPECT_EQ(ColumnTexts(set, 0), "11,21,31,41,50");
    EXPECT_EQ(ColumnTexts(set, 1), "10,20,30,42,51");

    const auto save = [](const clsRowSet& rowSet) {
        records::File f = records::NewFile();
        EXPECT_EQ(rowSet.SaveToKzo(f.get(), 0x5A17C3E9, false, false), 1);
        return records::Bytes(f.get());
    };
    const std::string saved = save(set);
    tables::Table loaded("X(T)");
    records::File f = records::FileWith(saved);
    ASSERT_EQ(loaded.rowSet.LoadFromKzo(f.get(), 0x5A17C3E9, 35, false), clsRowSet::kStartMarker);
    EXPECT_EQ(save(loaded.rowSet), saved);
}

TEST(clsRowSetColumns, ViewIndexesGoThroughTheMapsToTheTable) {
    Abc abc;
    clsRowSet& set = abc.rowSet;
    tables::View view(set, {2, 0}, "C(T),A(T)");
    tables::View outer(view, {1}, "A(T)", "W");
    EXPECT_EQ(view.ExchangeFields(0, 1), 1);  // the table's C and A
    EXPECT_EQ(std::string(set.GetFields()), "C,B,A");
    EXPECT_EQ(ColumnTexts(set, 0), "c0,c1");
    EXPECT_EQ(outer.MoveField(0, 0), 0);       // C to C: the same column
    EXPECT_EQ(view.MoveField(0, 2), 0);        // 2 lies outside the view's map
    EXPECT_EQ(outer.ExchangeFields(0, 1), 0);  // so does the outer view's 1
    EXPECT_EQ(std::string(set.GetFields()), "C,B,A");
    EXPECT_TRUE(outer.RemoveField("B"));  // on the table
    EXPECT_EQ(std::string(set.GetFields()), "C,A");
    EXPECT_TRUE(view.RenameField("C", "Gamma"));
    EXPECT_TRUE(set.HasField("Gamma"));
}

TEST(clsRowSetColumns, ViewsFollowTheColumnChangesOfTheirTable) {
    // T(A,B,C) = a1,b1,c1; V shows A and C; W, a view of V, shows V's C and A.
    struct Case {
        const char* name;
        int (*change)(clsRowSet& table);
        const char* tableAfter;  // T's fields after the change
        const char* viewReads;   // V's A and C, then W's C and A
        int written;             // writing "new" to V's A: the setter's result
        const char* tableCells;  // T's row afterwards
    };
    const Case cases[] = {
        {"remove A", [](clsRowSet& t) { return t.RemoveField("A") ? 1 : 0; }, "B,C", "|c1|c1|", -1,
         "b1|c1"},
        {"remove B", [](clsRowSet& t) { return t.RemoveField("B") ? 1 : 0; }, "A,C", "a1|c1|c1|a1",
         0, "new|c1"},
        {"move C first", [](clsRowSet& t) { return t.MoveField(2, 0); }, "C,A,B", "a1|c1|c1|a1", 0,
         "c1|new|b1"},
        {"move A last", [](clsRowSet& t) { return t.MoveField(0, 2); }, "B,C,A", "a1|c1|c1|a1", 0,
         "b1|c1|new"},
        {"exchange A and C", [](clsRowSet& t) { return t.ExchangeFields(0, 2); }, "C,B,A",
         "a1|c1|c1|a1", 0, "c1|b1|new"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tables::Table table("A(T),B(T),C(T)");
        tavrile::clsRow* row = table.rowSet.NewLocalDataRow();
        for (int column = 0; column < 3; ++column)
            row->SetTextFieldByColumn(column, (std::string(1, char('a' + column)) + "1").c_str(),
                                      0);
        tables::View view(table.rowSet, {0, 2}, "A(T),C(T)");
        view.AddReference(row);
        tables::View outer(view, {1, 0}, "C(T),A(T)", "W");
        outer.AddReference(view.Row(0));

        ASSERT_EQ(c.change(table.rowSet), 1);
        EXPECT_EQ(std::string(table.rowSet.GetFields()), c.tableAfter);
        // Appended piece by piece: g++ 12 warns falsely on a chain of +.
        std::string reads = ColumnTexts(view, 0);
        reads.append("|").append(ColumnTexts(view, 1)).append("|").append(ColumnTexts(outer, 0));
        reads.append("|").append(ColumnTexts(outer, 1));
        EXPECT_EQ(reads, c.viewReads);
        EXPECT_EQ(view.SetTextFieldByColumn(0, "new", 0, -1), c.written);
        EXPECT_EQ(outer.SetTextFieldByColumn(1, "new", 0, -1), c.written);
        std::string cells;
        for (int column = 0; column < table.rowSet.GetFieldsCount(); ++column)
            cells.append(column ? "|" : "").append(ColumnTexts(table.rowSet, column));
        EXPECT_EQ(cells, c.tableCells);
    }
}

TEST(clsRowSetColumns, ASelectReadsNoOtherColumnAfterARemoval) {
    queries::Archive db;
    db.Table("T", "A(T),B(T),C(T)", "A,B,C", {"'a1','b1','c1'"});
    ASSERT_EQ(db.Run("select A,C from T"), 1);
    clsRowSet& view = *db.result;
    ASSERT_TRUE(db.Table("T").RemoveField("A"));
    EXPECT_EQ(queries::Lines(view), std::vector<std::string>{"|c1"});
    EXPECT_EQ(view.SetTextFieldByColumn(0, "new", 0, -1), -1);
    EXPECT_EQ(view.SetTextFieldByColumn(1, "new", 0, -1), 0);
    EXPECT_EQ(queries::Lines(db.Table("T")), std::vector<std::string>{"b1|new"});
}

TEST(clsRowSetColumns, RemoveFieldDropsTheCurrentElementAtItsPosition) {
    tables::Table holder("X(T)");
    Indexed set(holder.archive, "A(t),B(t),C(t)", {0, 5, 7});
    EXPECT_TRUE(set.RemoveField("B"));
    EXPECT_EQ(set.GetArrayIndex(0), 0);
    EXPECT_EQ(set.GetArrayIndex(1), 7);  // C's entry moved up with C
    EXPECT_EQ(set.GetArrayIndex(2), 0);
    EXPECT_TRUE(set.SetArrayIndex(1, 2));
    EXPECT_EQ(set.GetArrayIndex(1), 2);
}

TEST(clsRowSetColumns, SplitColumnMakesARowPerPiece) {
    tables::Table table("Id(+),Tags(T),Other(T)");
    clsRowSet& set = table.rowSet;
    for (const char* tags : {"a,b,c", "single", "x,,y,"}) {
        const int row = set.GetNewDataRow(false);
        set.SetTextFieldByColumn(1, tags, row, -1);
        set.SetTextFieldByColumn(2, "o", row, -1);
    }
    dorvbase::clsCInts rows;
    rows.cAdd(0, 1);
    EXPECT_EQ(set.SplitColumn("Tags", ',', false, rows), 1);
    EXPECT_EQ(ColumnTexts(set, 1), "a,single,x,,y,,b,c");
    EXPECT_EQ(ColumnTexts(set, 0), "1,2,3,4,5");  // the new rows keep their own counter values
    EXPECT_EQ(ColumnTexts(set, 2), "o,o,o,o,o");

    EXPECT_EQ(set.SplitColumn("Tags", ',', true, dorvbase::clsCInts()), 1);
    EXPECT_EQ(ColumnTexts(set, 1), "a,single,x,b,c,,y,");  // empty pieces count
    EXPECT_EQ(set.GetRowsCount(), 8);
    EXPECT_EQ(set.SplitColumn("Missing", ',', true, dorvbase::clsCInts()), 1);
    EXPECT_EQ(set.GetRowsCount(), 8);
}

TEST(clsRowSetColumns, SplitInAViewMakesTableRowsWithProxies) {
    tables::Table table("Id(+),Tags(T),Other(T)");
    tavrile::clsRow* row = table.rowSet.NewLocalDataRow();
    row->SetTextFieldByColumn(1, "p;q", 0);
    row->SetTextFieldByColumn(2, "kept", 0);
    tables::View view(table.rowSet, {1}, "Tags(T)");
    view.AddReference(row);
    view.SetCurrentRow(0);
    dorvbase::clsCInts rows;
    rows.cAdd(clsRowSet::kCurrentRow, 1);
    EXPECT_EQ(view.SplitColumn("Tags", ';', false, rows), 1);
    EXPECT_EQ(ColumnTexts(view, 0), "p,q");
    EXPECT_EQ(ColumnTexts(table.rowSet, 2), "kept,kept");  // the whole table row was copied
    EXPECT_EQ(ColumnTexts(table.rowSet, 0), "1,2");
}

TEST(clsRowSetColumns, TrimAllTrimsTheTextCells) {
    tables::Table table("Id(+),Name(T)");
    table.rowSet.SetTextFieldByColumn(1, "  both  ", table.rowSet.GetNewDataRow(false), -1);
    EXPECT_EQ(table.rowSet.TrimAll(), 1);
    EXPECT_EQ(std::string(table.rowSet.GetTextFieldByColumn(1, 0, 0)), "  both");
}
