// Tests of proxy rows: forwarding through a view's select map and through views of views,
// identity, the null target, new rows made through views, and the fault scenarios in which
// the rows a proxy points at are destroyed (run under ASan: no proxy may reach them).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tavrile/fields/clsRowReference.h"
#include "tavrile/helpers/Tables.h"
#include "tavrile/helpers/Views.h"

using dorvbase::clsString;
using tables::View;
using tavrile::clsRow;
using tavrile::clsRowReference;
using tavrile::clsRowSet;

namespace {

constexpr const char* kTableFields = "Id(+),Code(L),Name(T),Tag(T)";

// Fills row i of a table of kTableFields: Code i * 10, Name "name i", Tag "tag i".
clsRow* AddRow(clsRowSet& table, int i) {
    clsRow* row = table.NewLocalDataRow();
    row->SetIntFieldByColumn(1, i * 10, 0);
    row->SetTextFieldByColumn(2, clsString("name ") + std::to_string(i).c_str(), 0);
    row->SetTextFieldByColumn(3, clsString("tag ") + std::to_string(i).c_str(), 0);
    return row;
}

// Three table rows and a view of them showing Tag and Code, one proxy per row.
struct Viewed {
    Viewed() {
        for (int i = 0; i < 3; ++i) rows[i] = AddRow(table.rowSet, i);
        for (clsRow* row : rows) view.AddReference(row);
    }

    tables::Table table{kTableFields};
    View view{table.rowSet, {3, 1}, "Tag(T),Code(L)"};
    clsRow* rows[3] = {};
};

// Every cell of the view's slot read as text, joined by "|".
std::string Texts(const clsRowSet& view, int slot) {
    std::string out;
    for (int column = 0; column < view.GetFieldsCount(); ++column)
        out += std::string(view.GetTextFieldByColumn(column, slot, 0)) + "|";
    return out;
}

// The answers of a slot whose proxy lost its row: a missing row in every respect.
void ExpectMissing(View& view, int slot) {
    SCOPED_TRACE(slot);
    clsRow* proxy = view.Row(slot);
    ASSERT_NE(proxy, nullptr);
    EXPECT_EQ(Texts(view, slot), "||");
    EXPECT_EQ(view.GetIntFieldByColumn(1, slot, 0), 0);
    EXPECT_TRUE(view.GetDeleted(slot));
    EXPECT_TRUE(view.GetTemporary(slot));
    EXPECT_EQ(proxy->GetKey(), nullptr);
    EXPECT_EQ(proxy->GetSourceRowSet(), nullptr);
    EXPECT_EQ(proxy->GetFieldWidth(0), 80);
    view.SetIntFieldByColumn(1, 99, slot, 0);  // goes nowhere
    proxy->SetDeleted();
    EXPECT_EQ(view.GetIntFieldByColumn(1, slot, 0), 0);
    clsString line("old");
    EXPECT_TRUE(proxy->SaveTo(line, false, clsRow::expTab, "\n"));  // a missing row writes nothing
    EXPECT_TRUE(line.IsEmpty());
}

}  // namespace

TEST(clsRowReference, ReadsAndWritesGoThroughTheSelectMap) {
    Viewed v;
    clsRow* proxy = v.view.Row(1);
    EXPECT_EQ(std::string(proxy->GetTextFieldByColumn(0, 0)), "tag 1");  // table column 3
    EXPECT_EQ(proxy->GetIntFieldByColumn(1, 0), 10);                     // table column 1
    EXPECT_EQ(proxy->GetFieldByColumn(2), nullptr);                      // outside the map

    proxy->SetIntFieldByColumn(1, 5, 0);
    EXPECT_EQ(v.table.rowSet.GetIntFieldByColumn(1, 1, 0), 5);
    EXPECT_EQ(v.view.SetTextFieldByColumn(0, "new tag", 1, 0), 0);
    EXPECT_EQ(std::string(v.table.rowSet.GetTextFieldByColumn(3, 1, 0)), "new tag");
    EXPECT_EQ(std::string(v.table.rowSet.GetTextFieldByColumn(2, 1, 0)), "name 1");  // untouched

    // Flags are the table row's.
    v.rows[2]->ResetModified();
    proxy = v.view.Row(2);
    EXPECT_FALSE(proxy->GetModified());
    proxy->SetDeleted();
    EXPECT_TRUE(v.table.rowSet.GetDeleted(2));
    EXPECT_TRUE(v.rows[2]->GetModified());

    // Untranslated: the hash, the field count and whole-row values are the table row's own.
    EXPECT_EQ(proxy->GetHash(0), v.rows[2]->GetHash(0));
    EXPECT_NE(proxy->GetHash(0), v.rows[2]->GetHash(3));
    EXPECT_EQ(proxy->GetFieldsCount(), 4);
    EXPECT_EQ(proxy->GetIdObj(), v.rows[2]->GetIdObj());
    // Widths translate: view column 0 is the table's column 3.
    tavrile::clsTableInfo info;
    v.table.rowSet.GetTableInfo(info);
    info.colWidths.cAdd(80, 4);
    v.table.rowSet.SetTableInfo(info);
    EXPECT_EQ(v.view.SetFieldWidth(0, 12), 12);
    EXPECT_EQ(proxy->GetFieldWidth(0), 12);
    EXPECT_EQ(v.view.GetFieldWidth(0), 12);
    EXPECT_EQ(v.view.GetFieldWidth(5), 80);  // outside the map
}

TEST(clsRowReference, ProxyOfAProxyTranslatesAtEachLevel) {
    Viewed v;
    View outer(v.view, {1, 0}, "Code(L),Tag(T)", "W");
    outer.AddReference(v.view.Row(0));
    EXPECT_EQ(Texts(outer, 0), "0|tag 0|");
    outer.SetIntFieldByColumn(0, 77, 0, 0);
    EXPECT_EQ(v.table.rowSet.GetIntFieldByColumn(1, 0, 0), 77);

    // One data row behind proxies of two views: the same key; each proxy's own view.
    clsRow* inner = v.view.Row(0);
    clsRow* top = outer.Row(0);
    EXPECT_EQ(inner->GetKey(), v.rows[0]);
    EXPECT_EQ(top->GetKey(), v.rows[0]);
    EXPECT_EQ(top->GetRowSet(), &outer);
    EXPECT_EQ(inner->GetRowSet(), &v.view);
    EXPECT_EQ(top->GetSourceRowSet(), &v.table.rowSet);
    EXPECT_EQ(top->GetIdObj(), v.rows[0]->GetIdObj());
}

TEST(clsRowReference, NullTargetThrowsAndAddsNoRow) {
    Viewed v;
    try {
        v.view.AddReference(nullptr);
        FAIL() << "no throw";
    } catch (const char* error) {
        EXPECT_STREQ(error, "Error in clsRowReference");
    }
    EXPECT_EQ(v.view.GetRowsCount(), 3);
    EXPECT_THROW(clsRowReference(&v.view, nullptr), const char*);
}

TEST(clsRowReference, AssignmentTakesOverTheTarget) {
    Viewed v;
    clsRowReference proxy(&v.view, v.rows[0]);
    proxy = clsRowReference(&v.view, v.rows[2]);
    EXPECT_EQ(proxy.GetTarget(), v.rows[2]);
    EXPECT_EQ(std::string(proxy.GetTextFieldByColumn(0, 0)), "tag 2");
    EXPECT_EQ(proxy.GetIdObj(), v.rows[0]->GetIdObj());  // nothing else changes
}

TEST(clsRowReference, NewRowsOfAViewComeThroughEveryLevel) {
    Viewed v;
    View outer(v.view, {1, 0}, "Code(L),Tag(T)", "W");
    clsRowSet& table = v.table.rowSet;

    const int slot = v.view.GetNewDataRow(true);
    EXPECT_EQ(slot, 3);
    EXPECT_EQ(v.view.GetCurrentRow(), 3);
    EXPECT_EQ(table.GetRowsCount(), 4);
    EXPECT_EQ(table.GetIntFieldByColumn(0, 3, 0), 4);  // the table's counter
    EXPECT_TRUE(table.GetTemporary(3));
    v.view.SetTextFieldByColumn(0, "made in the view", 3, 0);
    EXPECT_EQ(std::string(table.GetTextFieldByColumn(3, 3, 0)), "made in the view");

    // A view of a view: a row in the table and a proxy at each level, read through both maps.
    EXPECT_EQ(outer.GetNewDataRow(false), 0);
    EXPECT_EQ(table.GetRowsCount(), 5);
    EXPECT_EQ(v.view.GetRowsCount(), 5);
    EXPECT_FALSE(table.GetTemporary(4));
    outer.SetIntFieldByColumn(0, 42, 0, 0);
    outer.SetTextFieldByColumn(1, "top", 0, 0);
    EXPECT_EQ(table.GetIntFieldByColumn(1, 4, 0), 42);
    EXPECT_EQ(std::string(table.GetTextFieldByColumn(3, 4, 0)), "top");
    EXPECT_EQ(outer.Row(0)->GetKey(), v.view.Row(4)->GetKey());
}

// ---------------------------------------------------------------- fault scenarios

TEST(clsRowReference, TableDeletingRowsAtOnceDetachesTheirProxies) {
    Viewed v;
    View outer(v.view, {}, "Tag(T),Code(L)", "W");
    for (int slot = 0; slot < 3; ++slot) outer.AddReference(v.view.Row(slot));
    clsRowSet& table = v.table.rowSet;
    tavrile::clsTableInfo info;
    table.GetTableInfo(info);
    info.deleteRowsAtOnce = true;
    table.SetTableInfo(info);

    EXPECT_TRUE(table.DeleteRow(1));
    ExpectMissing(v.view, 1);
    ExpectMissing(outer, 1);  // through the detached proxy below it
    EXPECT_EQ(table.DeleteTheRow(2), 1);
    ExpectMissing(v.view, 2);
    EXPECT_EQ(Texts(v.view, 0), "tag 0|0|");  // the others keep their rows
    EXPECT_EQ(Texts(outer, 0), "tag 0|0|");
}

TEST(clsRowReference, RowsDeletedTogetherDetachExactlyTheirProxies) {
    tables::Table table{kTableFields};
    View view(table.rowSet, {3, 1}, "Tag(T),Code(L)");
    for (int i = 0; i < 6; ++i) view.AddReference(AddRow(table.rowSet, i));
    tavrile::clsTableInfo info;
    table.rowSet.GetTableInfo(info);
    info.deleteRowsAtOnce = true;
    table.rowSet.SetTableInfo(info);
    table.rowSet.SetCurrentRow(5);

    // A repeated slot, the cursor's row, a skipped negative entry and a slot past the end.
    dorvbase::clsCInts list;
    for (const int row : {1, 4, 1, clsRowSet::kCurrentRow, -7, 9}) list.cAdd(row, 1);
    EXPECT_TRUE(table.rowSet.DeleteRows(list));
    EXPECT_EQ(table.rowSet.GetRowsCount(), 4);  // slots 4 and 5 left the end, slot 1 is empty
    EXPECT_EQ(table.rowSet.GetRowIdObj(1), 0u);
    for (const int slot : {1, 4, 5}) ExpectMissing(view, slot);
    for (const int slot : {0, 2, 3}) {
        SCOPED_TRACE(slot);
        EXPECT_EQ(Texts(view, slot), "tag " + std::to_string(slot) + "|" +
                                         std::to_string(slot * 10) + "|");
    }
}

TEST(clsRowReference, TableClearingItsRowsDetachesEveryProxy) {
    Viewed v;
    clsRowSet other(&v.table.archive, nullptr);
    other.SetTableInfo(tavrile::clsTableInfo("O", kTableFields, "", "", ""));
    v.view.AddReference(AddRow(other, 7));  // a proxy into another table stays

    v.table.rowSet.ClearDataRows();
    for (int slot = 0; slot < 3; ++slot) ExpectMissing(v.view, slot);
    EXPECT_EQ(Texts(v.view, 3), "tag 7|70|");

    // Through the view: ClearDataRows clears the table under it first.
    View again(other, {3, 1}, "Tag(T),Code(L)");
    again.AddReference(AddRow(other, 8));
    again.ClearDataRows();
    EXPECT_EQ(other.GetRowsCount(), 0);
    EXPECT_EQ(again.GetRowsCount(), 0);
    ExpectMissing(v.view, 3);
}

TEST(clsRowReference, DestroyedTableLeavesDetachedProxiesAndNoSource) {
    tables::Table holder{"A(T)"};  // only for its archive
    auto table = std::make_unique<clsRowSet>(&holder.archive, nullptr);
    table->SetTableInfo(tavrile::clsTableInfo("T", kTableFields, "", "", ""));
    View view(*table, {3, 1}, "Tag(T),Code(L)");
    View outer(view, {1, 0}, "Code(L),Tag(T)", "W");
    for (int i = 0; i < 2; ++i) outer.AddReference(view.Row(view.AddReference(AddRow(*table, i))));

    table.reset();
    EXPECT_EQ(view.GetBaseRowSet(), &view);
    EXPECT_EQ(outer.GetBaseRowSet(), &view);
    EXPECT_TRUE(outer.LostSource());
    for (int slot = 0; slot < 2; ++slot) {
        ExpectMissing(view, slot);
        ExpectMissing(outer, slot);
    }
}

TEST(clsRowReference, DestroyedViewDetachesTheViewsOfIt) {
    Viewed v;
    auto middle = std::make_unique<View>(v.view, std::vector<int>{}, "Tag(T),Code(L)", "M");
    View top(*middle, {1, 0}, "Code(L),Tag(T)", "W");
    top.AddReference(middle->Row(middle->AddReference(v.view.Row(0))));
    EXPECT_EQ(Texts(top, 0), "0|tag 0|");

    View above(top, {}, "Code(L),Tag(T)", "A");
    EXPECT_FALSE(above.LostSource());

    middle.reset();
    EXPECT_EQ(top.GetBaseRowSet(), &top);
    ExpectMissing(top, 0);
    EXPECT_EQ(Texts(v.view, 0), "tag 0|0|");  // the levels below are untouched
    // The views above the gap answer as closed ones until they are built anew.
    EXPECT_TRUE(top.LostSource());
    EXPECT_TRUE(above.LostSource());
    EXPECT_FALSE(v.view.LostSource());
    top.Clear();
    EXPECT_FALSE(above.LostSource());
}

TEST(clsRowReference, ViewGoneFirstLeavesTheTableAlone) {
    Viewed v;
    {
        View transient(v.table.rowSet, {}, kTableFields);
        transient.AddReference(v.rows[0]);
    }
    v.view.Clear();  // unregisters; the table's rows are not the view's to destroy
    v.table.rowSet.ClearDataRows();
    EXPECT_EQ(v.view.GetRowsCount(), 0);
}

// A proxy translates through the view it was made for, so only that view may hold it; a
// row set that holds one registers through it with the target's row set, which detaches it.
TEST(clsRowReference, ProxyAddedToAnotherRowSetIsDetachedThere) {
    Viewed v;
    clsRowSet unrelated(&v.table.archive, nullptr);
    View other(unrelated, {3, 1}, "Tag(T),Code(L)", "O");  // not registered with the table
    const auto ofTheView = std::make_unique<clsRowReference>(&v.view, v.rows[1]);
    EXPECT_EQ(other.AddDataRow(ofTheView.get()), -1);
    ASSERT_EQ(other.AddDataRow(new clsRowReference(&other, v.rows[1])), 0);
    EXPECT_EQ(std::string(other.GetTextFieldByColumn(0, 0, 0)), "tag 1");
    v.table.rowSet.DeleteTheRow(1);
    ExpectMissing(other, 0);
    ExpectMissing(v.view, 1);
}

TEST(clsRowReference, ClearedProxyActsAsAMissingRow) {
    Viewed v;
    v.view.Row(0)->Clear();
    ExpectMissing(v.view, 0);
    EXPECT_EQ(std::string(v.table.rowSet.GetTextFieldByColumn(3, 0, 0)), "tag 0");  // kept
    EXPECT_FALSE(v.table.rowSet.GetDeleted(0));
}
