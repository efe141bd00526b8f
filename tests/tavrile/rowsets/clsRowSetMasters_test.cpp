// Tests of master sources: the master's current value fills the linking column of new detail
// rows, destination columns are listed, and a reload restricts the detail's statement.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tavrile/helpers/Queries.h"
#include "tavrile/helpers/Tables.h"

using dorvbase::clsString;
using tavrile::clsMaster;
using tavrile::clsRowSet;

namespace {

// A table of orders entered in archive's handle table; its handle.
int AddOrders(tavrile::clsArchivio& archive) {
    // The set stays owned by the unique_ptr until AddNamedRowSet returns a handle of 0 or more; on
    // a negative handle it is deleted when the function returns.
    auto orders = std::make_unique<clsRowSet>(&archive, nullptr);
    orders->SetTableInfo(tavrile::clsTableInfo("Orders", "IdOrder(L),Note(T)", "", "", ""));
    // Ids 12 and 30 fill rows 0 and 1, the two rows the tests select with SetCurrentRow.
    for (int id : {12, 30}) orders->NewLocalDataRow()->SetIntFieldByColumn(0, id, 0);
    const int handle = archive.AddNamedRowSet("Orders", orders.get(), false);
    if (handle >= 0) orders.release();
    return handle;
}

}  // namespace

TEST(clsRowSetMasters, NewRowsTakeTheMastersValues) {
    tables::Table lines("N(+),IdOrder(L),Qty(L)");
    const int handle = AddOrders(lines.archive);
    ASSERT_GE(handle, 0);
    clsRowSet& orders = *lines.archive.GetRowSet(handle);
    clsRowSet& set = lines.rowSet;
    // AddMasterSource returns each new source's index, 0, 1 and 2, even when a name exists in
    // neither the master nor this set.
    EXPECT_EQ(set.AddMasterSource(clsMaster(handle, "IdOrder", "IdOrder")), 0);
    EXPECT_EQ(set.AddMasterSource(clsMaster(handle, "Nosuch", "Qty")), 1);
    EXPECT_EQ(set.AddMasterSource(clsMaster(handle, "IdOrder", "Nosuch")), 2);

    orders.SetCurrentRow(1);
    // With orders on row 1 (Id 30), the new row's IdOrder takes 30, while Qty stays 0 because its
    // master field Nosuch does not exist.
    const int row = set.GetNewDataRow(false);
    EXPECT_EQ(set.GetIntFieldByColumn(1, row, 0), 30);
    EXPECT_EQ(set.GetIntFieldByColumn(2, row, 0), 0);  // no such master field
    orders.SetCurrentRow(0);
    // The second local row, at slot 1, takes 12 from orders row 0.
    EXPECT_EQ(set.SetMasterFieldsValues(set.NewLocalDataRow()), 1);
    EXPECT_EQ(set.GetIntFieldByColumn(1, 1, 0), 12);

    dorvbase::clsCInts columns;
    // The destination columns are IdOrder 1, Qty 2 and -1 for Nosuch; the list is not cleared
    // first, so a second call appends and the count reaches 6.
    EXPECT_EQ(set.GetMasterDestFields(columns), 3);
    EXPECT_EQ(set.GetMasterDestFields(columns), 6);  // appended again
    EXPECT_EQ(std::string(columns.GetText(",", 0, 0, -1)), "1,2,-1,1,2,-1");

    set.ClearMasterSources();
    columns.Clear(true, false);
    EXPECT_EQ(set.GetMasterDestFields(columns), 0);
}

TEST(clsRowSetMasters, ReloadRestrictsTheStatementToTheMaster) {
    queries::Archive db;
    db.Table("Orders", "IdOrder(L),Note(T)", "IdOrder", {"12", "30"});
    db.Table("Lines", "N(L),IdOrder(L),Qty(L)", "N,IdOrder,Qty",
             {"3,12,1", "1,12,0", "2,30,5", "4,12,2"});
    const int orders = db.archive.SqlQuery("select * from Orders", "", false);
    const int handle = db.archive.SqlQuery("select * from Lines", "", false);
    clsRowSet& lines = *db.archive.GetRowSet(handle);
    lines.AddMasterSource(clsMaster(orders, "IdOrder", "IdOrder"));

    EXPECT_EQ(lines.ReloadFromMasterSources("select * from Lines where X order by N", ""), 3);
    EXPECT_EQ(std::string(lines.GetQuery()), "select * from Lines where IdOrder=12 order by N");
    EXPECT_EQ(std::string(lines.GetQueryWhere()), "IdOrder=12");
    EXPECT_EQ(queries::Column(lines, "N"), (std::vector<std::string>{"1", "3", "4"}));

    // The extra condition Qty>0 is joined to the master's by "and"; among order 12 only N 3 and 4
    // have Qty above 0.
    EXPECT_EQ(lines.ReloadFromMasterSources("select N,Qty from Lines order by N", "Qty>0"), 2);
    EXPECT_EQ(std::string(lines.GetQueryWhere()), "Qty>0 and IdOrder=12");
    // With the master on Id 30, only line N 2 matches, and the upper-case SELECT is accepted too.
    db.archive.GetRowSet(orders)->SetCurrentRow(1);
    EXPECT_EQ(lines.ReloadFromMasterSources("SELECT * from Lines", ""), 1);

    // A statement that is not a select returns -1 and empties the stored query.
    EXPECT_EQ(lines.ReloadFromMasterSources("update Lines set Qty=0 where N=1", ""), -1);
    EXPECT_TRUE(lines.GetQuery().IsEmpty());
    EXPECT_EQ(lines.ReloadFromMasterSources("nothing here", ""), -1);

    // A closed handle reads 0.
    EXPECT_EQ(db.archive.SqlClose(orders), 1);
    // With the master's handle closed its value reads 0, so the condition becomes IdOrder=0 and no
    // line matches.
    EXPECT_EQ(lines.ReloadFromMasterSources("select * from Lines", ""), 0);
    EXPECT_EQ(std::string(lines.GetQueryWhere()), "IdOrder=0");
}
