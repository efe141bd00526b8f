// Tests of renaming and removing tables: the index entries follow a rename, a removed table
// leaves no name behind in any index, and its id joins the deleted objects.
#include <gtest/gtest.h>

#include <string>

#include "tavrile/archive/clsArchivio.h"

using dorvbase::clsString;
using tavrile::clsArchivio;
using tavrile::clsRowSet;

namespace {

int Create(clsArchivio& archive, const char* name) {
    return archive.CreateFromTableInfo(tavrile::clsTableInfo(name, "Id(+),Name(T)", "", "", ""),
                                       nullptr);
}

}  // namespace

TEST(clsArchivioTables, RenameTableReKeysTheIndexThatHeldIt) {
    clsArchivio archive;
    archive.ClearArchive();
    EXPECT_FALSE(archive.RenameTable("Nosuch", "Other"));
    EXPECT_TRUE(archive.IsModified());  // also when nothing was renamed

    ASSERT_EQ(Create(archive, "Clients"), 1);
    ASSERT_EQ(Create(archive, "Orders"), 1);
    clsRowSet* clients = archive.GetRowSet("Clients");
    clsRowSet* orders = archive.GetRowSet("Orders");
    EXPECT_FALSE(archive.RenameTable("Clients", "orders"));  // taken
    EXPECT_EQ(archive.GetRowSet("Clients"), clients);
    EXPECT_EQ(archive.GetRowSet("Orders"), orders);
    EXPECT_EQ(std::string(clients->GetTableName()), "Clients");

    EXPECT_TRUE(archive.RenameTable("CLI\rENTS", "Customers"));
    EXPECT_EQ(archive.GetRowSet("Clients"), nullptr);
    EXPECT_EQ(archive.GetRowSet("customers"), clients);
    EXPECT_EQ(std::string(clients->GetTableName()), "Customers");
    EXPECT_EQ(archive.GetRowSet("Orders"), orders);
}

TEST(clsArchivioTables, RemoveTableOfNoTableOnlyMarksModified) {
    clsArchivio archive;
    archive.Initialize();
    ASSERT_FALSE(archive.IsModified());
    EXPECT_EQ(archive.RemoveTable("Nosuch", false), 1);
    EXPECT_TRUE(archive.IsModified());
    EXPECT_EQ(archive.GetDeletedObjects().Next(), 0);
    EXPECT_NE(archive.GetRowSet(0), nullptr);  // the unlisted system tables stay
}

// Under ASan: a name left in any index would reach the deleted row set.
TEST(clsArchivioTables, RemovedTableLeavesNoEntryInAnyIndex) {
    clsArchivio archive;
    clsArchivio owner;
    tavrile::clsTableInfo info("T", "Id(+),Name(T)", "", "", "");
    info.deleteRowsAtOnce = true;
    ASSERT_EQ(archive.CreateFromTableInfo(info, &owner), 1);
    clsRowSet* table = archive.GetRowSet("T");
    archive.GetCurrentUser()->GetRowSetIndex().Add(clsString("Mine"), table, true);
    ASSERT_EQ(owner.GetRowSet("T"), table);

    EXPECT_EQ(archive.RemoveTable("Mine", true), 1);  // the current user's entry finds it
    EXPECT_EQ(archive.GetRowSet("T"), nullptr);
    EXPECT_EQ(archive.GetRowSet("Mine"), nullptr);
    EXPECT_EQ(owner.GetRowSet("T"), nullptr);
    EXPECT_EQ(archive.GetRowSet(clsArchivio::kSystemTableCount), nullptr);
    EXPECT_EQ(archive.GetDeletedObjects().Next(), 0);  // its rows went at once
    dorvbase::clsStrings list;
    EXPECT_EQ(archive.ListTables(list, -1, false, false), clsArchivio::kSystemTableCount);
}

TEST(clsArchivioTables, RemovedTableKeepingDeletedRowsIsRecorded) {
    clsArchivio archive;
    ASSERT_EQ(Create(archive, "A"), 1);
    ASSERT_EQ(Create(archive, "B"), 1);
    const unsigned int a = archive.GetRowSet("A")->GetIdObj();
    clsRowSet* b = archive.GetRowSet("B");
    EXPECT_EQ(archive.RemoveTable("A", false), 1);
    ASSERT_EQ(archive.GetDeletedObjects().Next(), 1);
    EXPECT_EQ(*archive.GetDeletedObjects().GetAt(0), a);
    // A's slot stays empty below B's, so B keeps its handle.
    const int first = clsArchivio::kSystemTableCount;
    EXPECT_EQ(archive.GetRowSet(first), nullptr);
    EXPECT_EQ(archive.GetRowSet(first + 1), b);
    EXPECT_EQ(archive.RemoveTable("A", true), 1);  // gone: nothing more
    EXPECT_EQ(archive.GetDeletedObjects().Next(), 1);
}
