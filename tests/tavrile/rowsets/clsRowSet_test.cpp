// Tests of row sets: the cursor over slots with empty ones, deleting in both modes, new rows
// with the autoincrement counter, rows added by callers, object ids drawn from the archive,
// views over a source, and installing and copying definitions.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tavrile/fields/CellLetters.h"
#include "tavrile/fields/clsRowData.h"
#include "tavrile/fields/clsRowReference.h"
#include "tavrile/helpers/Columns.h"
#include "tavrile/helpers/Tables.h"
#include "tavrile/helpers/Views.h"
#include "tavrile/rowsets/clsRowSet.h"

using dorvbase::clsString;
using tables::View;
using tavrile::clsArchivio;
using tavrile::clsRow;
using tavrile::clsRowSet;
using tavrile::clsTableInfo;

namespace {

// A table with n rows; row i has Code i * 10.
struct Rows : tables::Table {
    Rows(int n, bool deleteAtOnce) : tables::Table("Id(+),Code(L),Name(T)") {
        clsTableInfo info;
        rowSet.GetTableInfo(info);
        info.deleteRowsAtOnce = deleteAtOnce;
        rowSet.SetTableInfo(info);
        for (int i = 0; i < n; ++i) rowSet.NewLocalDataRow()->SetIntFieldByColumn(1, i * 10, 0);
    }
};

// The slots First and Next visit, ending with the cursor's last value.
std::vector<int> Walk(clsRowSet& rowSet) {
    std::vector<int> visited{rowSet.First()};
    while (visited.back() >= 0) visited.push_back(rowSet.Next());
    return visited;
}

}  // namespace

TEST(clsRowSet, DeletingAtOnceEmptiesSlotsAndTrimsTheEnd) {
    Rows rows(3, true);
    clsRowSet& set = rows.rowSet;
    EXPECT_TRUE(set.DeleteRow(1));
    EXPECT_EQ(set.GetRowsCount(), 3);
    EXPECT_EQ(Walk(set), (std::vector<int>{0, 2, -2}));
    EXPECT_TRUE(set.Eof());
    EXPECT_TRUE(set.GetDeleted(1));  // no row there
    EXPECT_TRUE(set.DeleteRow(1));   // nothing to destroy, still true
    EXPECT_TRUE(set.DeleteRow(2));
    EXPECT_EQ(set.GetRowsCount(), 1);  // both empty slots at the end go
    EXPECT_EQ(Walk(set), (std::vector<int>{0, -2}));
    EXPECT_EQ(set.Last(), 0);
    EXPECT_EQ(set.Previous(), -1);
}

TEST(clsRowSet, DeletingWithoutDeleteAtOnceMarksTheRow) {
    Rows rows(3, false);
    clsRowSet& set = rows.rowSet;
    EXPECT_TRUE(set.DeleteRow(1));
    EXPECT_EQ(set.GetRowsCount(), 3);
    EXPECT_TRUE(set.GetDeleted(1));
    EXPECT_FALSE(set.GetDeleted(0));
    EXPECT_EQ(Walk(set), (std::vector<int>{0, 1, 2, -2}));
    EXPECT_FALSE(set.DeleteRow(7));
    EXPECT_TRUE(set.GetDeleted(7));
    EXPECT_TRUE(set.GetTemporary(-1));

    EXPECT_EQ(set.DeleteTheRow(2), 1);  // destroyed whatever the definition says
    EXPECT_EQ(set.GetRowsCount(), 2);
}

TEST(clsRowSet, DeleteRowsKeepsAddressingTheListedRows) {
    Rows rows(5, true);
    clsRowSet& set = rows.rowSet;
    ASSERT_EQ(set.SetCurrentRow(3), 3);
    dorvbase::clsCInts list;
    for (int row : {1, -3, -5, 4}) list.cAdd(row, 1);
    EXPECT_TRUE(set.DeleteRows(list));
    EXPECT_EQ(set.GetRowsCount(), 3);  // 4 went, then the empty 3 with it
    EXPECT_EQ(Walk(set), (std::vector<int>{0, 2, -2}));
    EXPECT_EQ(set.GetIntFieldByColumn(1, 2, 0), 20);
}

TEST(clsRowSet, SetCurrentRowCases) {
    struct Case {
        const char* name;
        int cursor, row, result;
    };
    const Case cases[] = {
        {"the cursor's row kept", 2, -3, 2},
        {"the cursor's row from Eof", -2, -3, -1},
        {"the cursor's row from Bof", -1, -3, -1},
        {"the cursor's row on an empty slot", 1, -3, -1},
        {"a row beyond the slots", 0, 5, -2},
        {"an empty slot", 0, 1, -2},
        {"another negative row", 0, -7, -1},
        {"Bof stored", 2, -1, -1},
        {"Eof stored", 0, -2, -2},
        {"a row", 0, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rows rows(3, true);
        clsRowSet& set = rows.rowSet;
        set.SetCurrentRow(c.cursor);
        set.DeleteRow(1);  // the cursor stays where it was
        EXPECT_EQ(set.SetCurrentRow(c.row), c.result);
        EXPECT_EQ(set.GetCurrentRow(), c.result);
        EXPECT_EQ(set.Eof(), c.result == -2);
    }
}

TEST(clsRowSet, NavigationOverEmptyAndSparseSlots) {
    Rows empty(0, true);
    clsRowSet& none = empty.rowSet;
    EXPECT_TRUE(none.Eof());
    EXPECT_TRUE(none.Bof());
    EXPECT_EQ(none.Next(), -2);
    EXPECT_EQ(none.Previous(), -1);  // from Eof: Last
    EXPECT_EQ(none.First(), -2);
    EXPECT_EQ(none.Last(), -1);

    Rows rows(5, true);
    clsRowSet& set = rows.rowSet;
    set.DeleteRow(0);
    set.DeleteRow(2);
    set.DeleteRow(3);
    EXPECT_EQ(Walk(set), (std::vector<int>{1, 4, -2}));
    EXPECT_EQ(set.Previous(), 4);
    EXPECT_EQ(set.Previous(), 1);
    EXPECT_EQ(set.Previous(), -1);
    EXPECT_EQ(set.Next(), 1);  // from Bof
    EXPECT_EQ(set.Last(), 4);
    set.DeleteRow(4);
    EXPECT_EQ(set.Last(), 1);
}

TEST(clsRowSet, NewRowsTakeTheNextAutoincrementValue) {
    Rows rows(3, true);
    clsRowSet& set = rows.rowSet;
    EXPECT_EQ(set.GetAutoIncIndex(), 0);
    for (int row = 0; row < 3; ++row) EXPECT_EQ(set.GetIntFieldByColumn(0, row, 0), row + 1);
    EXPECT_EQ(set.GetCurrentRow(), 2);  // each new row became current
    EXPECT_EQ(set.TableInfo().autoIncValue, 3);

    EXPECT_FALSE(set.SetAutoInc(9, 5));  // no such column: nothing stored
    EXPECT_EQ(set.TableInfo().autoIncValue, 3);
    EXPECT_FALSE(set.SetAutoIncValue(-2));
    EXPECT_TRUE(set.SetAutoIncValue(10));
    EXPECT_EQ(set.NewAutoincValue(), 11);
    clsRow* row = set.NewDataRow();
    EXPECT_EQ(row->GetIntFieldByColumn(0, 0), 12);

    EXPECT_TRUE(set.StoreAutoIncField(row, false));  // the counter as it stands
    EXPECT_FALSE(set.StoreAutoIncField(nullptr, false));
    EXPECT_TRUE(set.SetAutoInc(2, 0));  // a text column counts nothing
    EXPECT_FALSE(set.StoreAutoIncField(row, true));
    EXPECT_EQ(set.NewLocalDataRow()->GetTextFieldByColumn(2, 0), clsString());
    EXPECT_EQ(set.TableInfo().autoIncValue, 0);
}

TEST(clsRowSet, GetNewDataRowSetsTheTemporaryFlag) {
    Rows rows(1, true);
    clsRowSet& set = rows.rowSet;
    EXPECT_EQ(set.GetNewDataRow(true), 1);
    EXPECT_TRUE(set.GetTemporary(1));
    EXPECT_EQ(set.GetCurrentRow(), 1);
    EXPECT_EQ(set.GetNewDataRow(false), 2);
    EXPECT_FALSE(set.GetTemporary(2));
    EXPECT_EQ(set.GetIntFieldByColumn(0, -3, 0), 3);
}

TEST(clsRowSet, ObjectIdsComeFromTheArchive) {
    Rows rows(0, true);
    clsRowSet& set = rows.rowSet;
    EXPECT_EQ(set.GetRowIdObj(-3), 0u);  // the cursor at Bof
    rows.archive.UpdateIdObj(1000);
    set.NewLocalDataRow();
    EXPECT_EQ(set.GetRowIdObj(0), 1001u);
    EXPECT_EQ(set.GetRowIdObj(-3), 1001u);
    clsRow* row = set.NewLocalDataRow();
    row->SetIdObj(5000);
    EXPECT_EQ(set.NewLocalDataRow()->GetIdObj(), 5001u);
    EXPECT_EQ(set.FindRowByIdObj(5000), 1);
    EXPECT_EQ(set.FindRow(5001u), 2);
    EXPECT_EQ(set.FindRowByIdObj(1002), -1);
    EXPECT_EQ(set.GetNewIdObj(), 5002u);

    clsRowSet other(&rows.archive, nullptr);
    EXPECT_EQ(other.GetIdObj(), 5003u);
    EXPECT_LT(set.GetIdObj(), other.GetIdObj());
}

TEST(clsRowSet, AddedRowsAndClearing) {
    Rows rows(2, true);
    clsRowSet& set = rows.rowSet;
    EXPECT_EQ(set.TableInfo().rowCount, 0);  // new rows leave it
    auto* row = new tavrile::clsRowData(&set, true);
    EXPECT_EQ(set.AddDataRow(row), 2);
    EXPECT_EQ(set.TableInfo().rowCount, 3);
    EXPECT_EQ(set.AddDataRow(static_cast<clsRow*>(nullptr)), -1);
    EXPECT_EQ(set.GetRowsCount(), 3);

    set.SetCurrentRow(1);
    EXPECT_EQ(set.ClearDataRows(), 1);
    EXPECT_EQ(set.GetRowsCount(), 0);
    EXPECT_EQ(set.TableInfo().rowCount, 0);
    EXPECT_EQ(set.GetCurrentRow(), 1);  // the cursor is left alone
    EXPECT_TRUE(set.Eof());

    set.NewLocalDataRow();
    EXPECT_EQ(set.ClearLocalRows(), 1);
    EXPECT_EQ(set.GetRowsCount(), 0);

    set.NewLocalDataRow();
    set.Clear();
    EXPECT_EQ(set.GetRowsCount(), 0);
    EXPECT_EQ(set.GetCurrentRow(), -1);
    EXPECT_EQ(set.TableInfo().GetFieldsCount(), 0);
    EXPECT_EQ(set.TableInfo().owner, nullptr);
}

// A row set holds only the rows made for it, each once: anything else is refused, the row
// left the caller's and unchanged (ASan catches a row held twice or kept by two owners).
TEST(clsRowSet, AddDataRowRefusesRowsItCannotOwn) {
    Rows rows(0, true);
    clsRowSet& set = rows.rowSet;
    clsRow* first = set.NewLocalDataRow();
    clsRow* second = set.NewLocalDataRow();
    clsRowSet other(&rows.archive, nullptr);
    other.SetTableInfo(set.TableInfo());
    View view(set, {}, "Id(L),Code(L),Name(T)");
    ASSERT_GE(view.AddReference(first), 0);

    const auto ofOther = std::make_unique<tavrile::clsRowData>(&other, true);
    const auto ownerless = std::make_unique<tavrile::clsRowData>(nullptr, false);
    const auto viewProxy = std::make_unique<tavrile::clsRowReference>(&view, second);
    const auto unheld = std::make_unique<tavrile::clsRowData>(&set, true);
    const auto proxyOfUnheld = std::make_unique<tavrile::clsRowReference>(&view, unheld.get());
    struct Case {
        const char* name;
        clsRowSet* target;
        clsRow* row;
    };
    const Case cases[] = {
        {"a row of another row set", &set, ofOther.get()},
        {"a row without row set", &set, ownerless.get()},
        {"a row held already", &set, second},
        {"a proxy of another view", &set, viewProxy.get()},
        {"a proxy held already", &view, view.Row(0)},
        {"a proxy of a row no row set holds", &view, proxyOfUnheld.get()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = c.target->GetRowsCount();
        EXPECT_EQ(c.target->AddDataRow(c.row), -1);
        EXPECT_EQ(c.target->GetRowsCount(), before);
    }
    // A proxy of a row no row set holds would outlive it: AddReference refuses it too.
    EXPECT_EQ(view.AddReference(unheld.get()), -1);
    EXPECT_EQ(view.GetRowsCount(), 1);
}

// A row made for the row set but reshaped before it was added reads by the letters again.
TEST(clsRowSet, AddDataRowMatchesTheRowToTheLetters) {
    Rows rows(0, true);
    clsRowSet& set = rows.rowSet;
    auto* row = new tavrile::clsRowData(&set, true);
    row->SetIntFieldByColumn(1, 7, 0);
    row->SetTextFieldByColumn(2, "x", 0);
    ASSERT_TRUE(row->ExchangeFields(1, 2));  // not held yet: allowed
    ASSERT_TRUE(row->RemoveField(0));
    ASSERT_EQ(set.AddDataRow(row), 0);
    EXPECT_TRUE(row->CellsMatchLetters());
    // Cells follow the letters by position, their values converted; a missing one is empty.
    std::string letters;
    for (int column = 0; column < row->GetFieldsCount(); ++column)
        letters += tavrile::LetterOf(*row->GetFieldByColumn(column));
    EXPECT_EQ(letters, "LLT");
    EXPECT_EQ(set.GetIntFieldByColumn(0, 0, 0), 0);  // the text "x" read as an int
    EXPECT_EQ(set.GetIntFieldByColumn(1, 0, 0), 7);
    EXPECT_EQ(std::string(set.GetTextFieldByColumn(2, 0, 0)), "");
}

TEST(clsRowSet, ViewsReachTheirBase) {
    Rows rows(1, true);
    clsRowSet& table = rows.rowSet;
    View view(table, {2, 0}, "Name(T),Id(L)");
    View viewOfView(view, {}, "Name(T),Id(L)");
    clsRowSet stranger(&rows.archive, nullptr);

    EXPECT_EQ(viewOfView.GetBaseRowSet(), &table);
    EXPECT_EQ(table.GetBaseRowSet(), &table);
    EXPECT_TRUE(viewOfView.UseRowSet(&table));
    EXPECT_TRUE(viewOfView.UseRowSet(&viewOfView));
    EXPECT_FALSE(table.UseRowSet(&view));
    EXPECT_FALSE(view.UseRowSet(&stranger));
    EXPECT_FALSE(view.UseRowSet(nullptr));

    EXPECT_EQ(view.GetSourceFieldColumn(0), 2);
    EXPECT_EQ(view.GetSourceFieldColumn(1), 0);
    EXPECT_EQ(view.GetSourceFieldColumn(2), -1);
    EXPECT_EQ(view.GetSourceFieldColumn("id"), 0);
    EXPECT_EQ(view.GetSourceFieldColumn("Missing"), -1);
    EXPECT_EQ(viewOfView.GetSourceFieldColumn(5), 5);  // no map: the column itself

    // The table's definition answers for the view where the base is named.
    EXPECT_EQ(view.GetAutoIncIndex(), 0);
    clsTableInfo base;
    view.GetSourceTableInfo(base);
    EXPECT_EQ(std::string(base.name), "T");
    view.SetOrderBy("Name desc");
    EXPECT_EQ(std::string(table.GetOrderBy()), "Name desc");
    EXPECT_TRUE(view.GetOrderBy().IsEmpty());

    // New data rows land in the table with its counter.
    clsRow* row = view.NewDataRow();
    EXPECT_EQ(table.GetRowsCount(), 2);
    EXPECT_EQ(row->GetIntFieldByColumn(0, 0), 2);
}

TEST(clsRowSet, SetTableInfoInstallsADefinitionAndKeepsItsOwnState) {
    tables::Table table("A(T)");
    clsRowSet& set = table.rowSet;
    const int widths[] = {5, 6};
    const clsTableInfo info(nullptr, "Items", "Id,Name", "LT", "Id", "Name", "Id>0", true, widths,
                            4, 0, 7, true, "", "db", true, "Name", "Id=|'1':'one'", "ext",
                            "Name=Id*2");
    clsTableInfo damaged = info;
    damaged.damaged = 1;
    ASSERT_TRUE(set.SetTableInfo(damaged));  // the damaged flag and temporary names stay
    const clsTableInfo& now = set.TableInfo();
    EXPECT_EQ(now.owner, &set);
    EXPECT_EQ(std::string(set.GetTableName()), "Items");
    EXPECT_EQ(std::string(now.GetFieldNames()), "Id,Name");
    EXPECT_EQ(std::string(now.fieldTypes), "LT");
    EXPECT_EQ(std::string(now.GetColWidths()), "5,6");
    EXPECT_EQ(std::string(now.GetLinkedFields()), "Id=|'1':'one'");
    EXPECT_EQ(std::string(now.GetFormulas()), "Name=Id*2");
    EXPECT_EQ(std::string(now.keyFields), "Id");
    EXPECT_EQ(std::string(set.GetOrderBy()), "Name");
    EXPECT_EQ(set.GetFolderId(), 4);
    EXPECT_TRUE(set.IsInFolder(4));
    EXPECT_FALSE(set.IsInFolder(2));
    EXPECT_EQ(now.autoIncIndex, 0);
    EXPECT_EQ(now.autoIncValue, 7);
    EXPECT_TRUE(now.deleteRowsAtOnce);
    EXPECT_EQ(std::string(now.odbcDatabase), "db");
    EXPECT_TRUE(now.odbcPassThrough);
    EXPECT_EQ(std::string(now.externalName), "ext");
    EXPECT_TRUE(now.filterEnabled);
    EXPECT_TRUE(now.GetTempFieldNames().IsEmpty());
    EXPECT_FALSE(set.IsCorrupted());
    EXPECT_EQ(set.GetLocalFieldColumn("NAME"), 1);

    clsTableInfo broken = info;
    broken.fieldTypes = "L";
    EXPECT_FALSE(set.SetTableInfo(broken));
    EXPECT_EQ(std::string(now.fieldTypes), "LT");
    EXPECT_EQ(std::string(set.GetTableName()), "Items");
}

// New letters over rows that hold cells: each data row's cells follow them, their values
// converted, so that copies, sorts and saves read every cell by its letter.
TEST(clsRowSet, SetTableInfoRetypesTheDataRows) {
    tables::Table table("Id(+),Qty(T),Note(T)");
    clsRowSet& set = table.rowSet;
    for (const char* qty : {"12", "x", "3"}) set.NewLocalDataRow()->SetTextFieldByColumn(1, qty, 0);
    clsTableInfo info(set.TableInfo());
    info.fieldTypes = "LLT";
    ASSERT_TRUE(set.SetTableInfo(info));
    EXPECT_EQ(tables::ColumnTexts(set, 1), "12,0,3");
    ASSERT_TRUE(set.Sort("Qty"));
    EXPECT_EQ(tables::ColumnTexts(set, 1), "0,3,12");
    EXPECT_EQ(set.DuplicateRow(2, false), 3);
    EXPECT_EQ(tables::ColumnTexts(set, 1), "0,3,12,12");

    // Fewer columns: the cells past them go.
    info.fieldTypes = "LF";
    info.SetFieldNames("Id,Qty");
    ASSERT_TRUE(set.SetTableInfo(info));
    EXPECT_EQ(tables::ColumnTexts(set, 1), "0,3,12,12");
    EXPECT_EQ(set.GetFieldArrayCount(2, 0), -1);
}

// A new formula alone reaches the rows made under the old one, as new letters do, whichever
// way the definition comes in; a definition that keeps the formula leaves the rows alone.
TEST(clsRowSet, SetTableInfoReformulatesTheDataRows) {
    using Install = bool (*)(clsArchivio&, clsRowSet&, const clsTableInfo&);
    struct Case {
        const char* name;
        Install install;
        const char* formulas;  // of the new definition
        const char* fields;    // of the new definition, "" for the old ones
        const char* values;    // of the formula column, a row added after the change
    };
    const Install direct = [](clsArchivio&, clsRowSet& t, const clsTableInfo& i) {
        return t.SetTableInfo(i);
    };
    const Case cases[] = {
        {"on the table", direct, "Fm=T.L*3", "", "30,33,36"},
        {"through a view",
         [](clsArchivio&, clsRowSet& t, const clsTableInfo& i) {
             View view(t, {}, "Id(L),L(L),Fm(T)");
             return view.SetSourceTableInfo(i);
         },
         "Fm=T.L*3", "", "30,33,36"},
        {"by table name",
         [](clsArchivio& a, clsRowSet&, const clsTableInfo& i) { return a.SetTableInfo(i) == 1; },
         "Fm=T.L*3", "", "30,33,36"},
        {"by handle",
         [](clsArchivio& a, clsRowSet&, const clsTableInfo& i) {
             return a.SqlSetTableInfo(-1, i) == 1;
         },
         "Fm=T.L*3", "", "30,33,36"},
        {"as the source by handle",
         [](clsArchivio& a, clsRowSet&, const clsTableInfo& i) {
             return a.SqlSetSourceTableInfo(-1, i) == 1;
         },
         "Fm=T.L*3", "", "30,33,36"},
        {"renamed with it", direct, "Gm=T.L+1", "Id,L,Gm", "11,12,13"},
        {"another column's formula", direct, "Fm=T.L*2\rL=5", "", "20,22,24"},
        {"the same formula", direct, "Fm=T.L*2", "", "20,22,24"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clsArchivio archive;
        ASSERT_EQ(archive.CreateFromTableInfo(clsTableInfo("T", "Id(+),L(L)", "", "", ""), nullptr),
                  1);
        clsRowSet& table = *archive.GetRowSet("T");
        for (int l : {10, 11}) table.NewLocalDataRow()->SetIntFieldByColumn(1, l, 0);
        ASSERT_EQ(table.AddFormula("Fm", "T.L*2", false), 2);
        archive.GetCurrentUser()->CancellaVariabili();  // AddFormula published the rows
        clsTableInfo info(table.TableInfo());
        info.SetFormulas(c.formulas);
        if (*c.fields) info.SetFieldNames(c.fields);
        ASSERT_TRUE(c.install(archive, table, info));
        table.NewLocalDataRow()->SetIntFieldByColumn(1, 12, 0);
        EXPECT_EQ(tables::ColumnTexts(table, 2), c.values);
    }
}

// Formula columns that take another letter keep in each row the value they showed, computed
// before any column took its new letter: never a formula cell read as a cell of that letter
// (a debug build stopped on the check of the row's letters, a release one stored garbage).
TEST(clsRowSet, SetTableInfoKeepsWhatRetypedFormulaColumnsShowed) {
    struct Case {
        const char* name;
        const char* letters;
        const char* fields;    // the new definition's, "" for the old ones
        const char* formulas;  // the new definition's, "" for the old ones
        const char* after;     // every column's texts, "|" between columns
    };
    const Case cases[] = {
        {"every column an int", "LLLL", "", "", "1,2,3|10,20,30|21,41,61|20,40,60"},
        {"the formula named", "LL=L", "", "", "1,2,3|10,20,30|21,41,61|20,40,60"},
        {"the formula naming it", "LLL=", "", "", "1,2,3|10,20,30|21,41,61|20,40,60"},
        {"into text and double", "LLTF", "", "", "1,2,3|10,20,30|21,41,61|20,40,60"},
        {"into double and text", "LLFT", "", "", "1,2,3|10,20,30|21,41,61|20,40,60"},
        {"into an int array", "LLl=", "", "", "1,2,3|10,20,30|21,41,61|20,40,60"},
        {"the column named dropped", "LLL", "Id,L,Gm", "", "1,2,3|10,20,30|21,41,61"},
        {"the column it names retyped", "LT=L", "", "", "1,2,3|10,20,30|21,41,61|20,40,60"},
        {"retyped under a new formula", "LLLL", "", "Gm=T.Fm+2\rFm=T.L*3",
         "1,2,3|10,20,30|21,41,61|20,40,60"},
        {"the other one reformulated", "LL=L", "", "Gm=T.Fm+2\rFm=T.L*3",
         "1,2,3|10,20,30|22,42,62|20,40,60"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tables::Table table("Id(+),L(L)");
        clsRowSet& set = table.rowSet;
        std::vector<clsRow*> rows;
        for (int l : {10, 20, 30}) {
            rows.push_back(set.NewLocalDataRow());
            rows.back()->SetIntFieldByColumn(1, l, 0);
        }
        ASSERT_EQ(set.AddFormula("Gm", "T.Fm+1", false), 2);
        ASSERT_EQ(set.AddFormula("Fm", "T.L*2", false), 3);
        clsTableInfo info(set.TableInfo());
        info.fieldTypes = c.letters;
        if (*c.fields) info.SetFieldNames(c.fields);
        if (*c.formulas) info.SetFormulas(c.formulas);
        ASSERT_TRUE(set.SetTableInfo(info));

        for (const clsRow* row : rows)
            EXPECT_TRUE(static_cast<const tavrile::clsRowData*>(row)->CellsMatchLetters());
        EXPECT_EQ(tables::AllColumnTexts(set), c.after);
        const std::unique_ptr<clsRowSet> back = tables::Reloaded(set);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(std::string(back->TableInfo().fieldTypes), c.letters);
        EXPECT_EQ(tables::AllColumnTexts(*back), c.after);
    }
}

// The columns of names are remembered for a few names at a time: more names than that, asked
// in turn and again, each letter case its own entry, still find their columns.
TEST(clsRowSet, LocalFieldColumnsOfManyNames) {
    tables::Table table("C0(L),C1(L),C2(L),C3(L),C4(L),C5(L),C6(L),C7(L),C8(L),C9(L),C10(L)");
    const clsRowSet& set = table.rowSet;
    for (int round = 0; round < 3; ++round)
        for (int column = 10; column >= -1; --column) {
            SCOPED_TRACE(testing::Message() << "round " << round << ", column " << column);
            const std::string name =
                column < 0 ? "Nosuch" : std::string("C").append(std::to_string(column));
            EXPECT_EQ(set.GetLocalFieldColumn(name.c_str()), column);
            EXPECT_EQ(set.GetLocalFieldColumn(clsString(name.c_str()).LCase()), column);
        }
}

TEST(clsRowSet, TypedReadsForTheFormulaLanguage) {
    Rows rows(2, true);
    clsRowSet& set = rows.rowSet;
    set.SetCurrentRow(1);
    EXPECT_EQ(set.GetIntFieldByColumn(1, -3, -1), 10);
    EXPECT_EQ(std::string(set.GetTextFieldByColumn(1, 0, -1)), "0");
    EXPECT_TRUE(set.GetTextFieldByColumn(-1, 0, -1).IsEmpty());
    EXPECT_TRUE(set.GetTextFieldByColumn(1, 5, -1).IsEmpty());
    EXPECT_EQ(set.GetIntFieldByColumn(1, 5, -1), 0);
    EXPECT_EQ(set.GetIntFieldByColumn(9, 0, -1), 0);  // the row answers for the column
    EXPECT_EQ(set.TestIndex(0, 3), 3);
    EXPECT_EQ(set.TestIndex(0, -1), 0);
    set.SetCurrentRow(-1);
    EXPECT_EQ(set.GetIntFieldByColumn(1, -3, -1), 0);
}
