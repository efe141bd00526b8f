// Tests of master sources: the master's current value fills the linking column of new detail
// rows, destination columns are listed, and a reload restricts the detail's statement.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tavrile/helpers/Tables.h"

using dorvbase::clsString;
using tavrile::clsMaster;
using tavrile::clsRowSet;

namespace {

// A table of orders entered in archive's handle table; its handle.
int AddOrders(tavrile::clsArchivio& archive) {
    auto orders = std::make_unique<clsRowSet>(&archive, nullptr);
    orders->SetTableInfo(tavrile::clsTableInfo("Orders", "IdOrder(L),Note(T)", "", "", ""));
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
    EXPECT_EQ(set.AddMasterSource(clsMaster(handle, "IdOrder", "IdOrder")), 0);
    EXPECT_EQ(set.AddMasterSource(clsMaster(handle, "Nosuch", "Qty")), 1);
    EXPECT_EQ(set.AddMasterSource(clsMaster(handle, "IdOrder", "Nosuch")), 2);

    orders.SetCurrentRow(1);
    const int row = set.GetNewDataRow(false);
    EXPECT_EQ(set.GetIntFieldByColumn(1, row, 0), 30);
    EXPECT_EQ(set.GetIntFieldByColumn(2, row, 0), 0);  // no such master field
    orders.SetCurrentRow(0);
    EXPECT_EQ(set.SetMasterFieldsValues(set.NewLocalDataRow()), 1);
    EXPECT_EQ(set.GetIntFieldByColumn(1, 1, 0), 12);

    dorvbase::clsCInts columns;
    EXPECT_EQ(set.GetMasterDestFields(columns), 3);
    EXPECT_EQ(set.GetMasterDestFields(columns), 6);  // appended again
    EXPECT_EQ(std::string(columns.GetText(",", 0, 0, -1)), "1,2,-1,1,2,-1");

    set.ClearMasterSources();
    columns.Clear(true, false);
    EXPECT_EQ(set.GetMasterDestFields(columns), 0);
}
