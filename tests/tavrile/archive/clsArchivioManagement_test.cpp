// Tests of table and folder management: tables made from lists, records from value lists,
// the trash, folder paths and walks, copies and merges of archives, definitions by handle,
// the forwards by table name and the users.
#include <gtest/gtest.h>

#include <string>

#include "support/TempFolder.h"
#include "tavrile/archive/clsArchivio.h"

using dorvbase::clsString;
using tavrile::clsArchivio;
using tavrile::clsRowSet;
using tavrile::clsTableInfo;

namespace {

// Every SaveToKzo call in these tests passes this code, so each file saved here can be loaded by
// the other archives of the same test.
constexpr int kCode = clsArchivio::kDefaultTableCode;

// The field is read through the row set's own getter, with the trailing -1 passed as is; the text
// is copied into a std::string so EXPECT_EQ compares contents rather than pointers.
std::string Text(const clsRowSet* table, const char* field, int row) {
    return table->GetTextFieldByName(field, row, -1).c_str();
}

// The handle of the row set, or -1 when the handle table does not hold it.
int HandleOf(clsArchivio& archive, const clsRowSet* rowSet) {
    // The helper scans handles 0 to 999 and compares row set pointers, so a row set held beyond
    // 999 would read as absent.
    for (int h = 0; h < 1000; ++h)
        if (archive.GetRowSet(h) == rowSet) return h;
    return -1;
}

clsRowSet* AddTable(clsArchivio& archive, const char* name, const char* fields, int folder) {
    // Only the name, the fields and the folder are set; the three empty strings are passed as they
    // are.
    clsTableInfo info(name, fields, "", "", "");
    info.folderId = folder;
    if (archive.CreateFromTableInfo(info, nullptr) != 1) return nullptr;
    return archive.GetRowSet(name);
}

void AddRow(clsRowSet& table, const char* name) {
    // SetTextFieldByName below targets kCurrentRow, so it depends on NewLocalDataRow leaving the
    // new row current; the row order checked in the merge tests bears this out.
    table.NewLocalDataRow();
    table.SetTextFieldByName("Name", name, clsRowSet::kCurrentRow, -1);
}

using Management = TempFolderTest;

}  // namespace

// The scenario of the whole family, in order.
TEST_F(Management, TablesFoldersTrashAndMerges) {
    clsArchivio archive;

    // Tables from a list: "+" gives an autoincrement column 0, an empty width 50, folder 6.
    dorvbase::clsStrings list;
    // Entries are read in order. The checks below show Prices getting the fields Id,Name,Price,
    // the widths "10,,30" with the empty middle one becoming 50, and Linked getting the ODBC
    // database Remote.
    for (const char* entry : {"Prices", "Id,Name,Price", "LTF", "Id", "Name", "10,,30", "+",
                              "Linked", "A,B", "TL", "", "", "", "Remote"})
        list.AddString(clsString(), entry, false, false);
    EXPECT_EQ(archive.CreateTables(list), 1);
    clsRowSet* prices = archive.GetRowSet("Prices");
    ASSERT_NE(prices, nullptr);
    // Column 0 is the autoincrement column, and its counter starts at 0 before any record is
    // added.
    EXPECT_EQ(prices->GetAutoIncIndex(), 0);
    EXPECT_EQ(prices->TableInfo().autoIncValue, 0);
    EXPECT_EQ(prices->GetFolderId(), clsArchivio::kTrashFolder);
    EXPECT_EQ(std::string(prices->TableInfo().GetColWidths()), "10,50,30");
    const clsRowSet* linked = archive.GetRowSet("Linked");
    ASSERT_NE(linked, nullptr);
    // Linked has no autoincrement column, shown by -1, and its column 1 falls back to
    // kDefaultWidth.
    EXPECT_EQ(linked->GetAutoIncIndex(), -1);
    EXPECT_EQ(std::string(linked->TableInfo().odbcDatabase), "Remote");
    EXPECT_EQ(linked->TableInfo().GetColWidth(1), tavrile::clsTableInfo::kDefaultWidth);

    // Records: a text keeps its comma; "3,5" is the number 3.5; a value that is no number
    // is quoted, so a quote in it cannot take the next value along.
    dorvbase::clsCStrings values;
    // The seven values fill rows of the two columns Name,Price in pairs: ("a,b", "3,5"), ("x", "1
    // or 1=1") and ("y", "7'") make three rows. "left over" has no partner and adds no row.
    for (const char* value : {"a,b", "3,5", "x", "1 or 1=1", "y", "7'", "left over"})
        values.cAdd(value, 1);
    EXPECT_EQ(archive.AddRecords("Prices", "Name,Price", values), 1);
    ASSERT_EQ(prices->GetRowsCount(), 3);
    EXPECT_EQ(Text(prices, "Name", 0), "a,b");
    EXPECT_DOUBLE_EQ(prices->GetDoubleFieldByName("Price", 0, -1), 3.5);
    EXPECT_EQ(Text(prices, "Name", 1), "x");
    EXPECT_EQ(Text(prices, "Name", 2), "y");
    // The counter started at 0, and the third record reads 3, which fits one step per added
    // record.
    EXPECT_EQ(prices->GetIntFieldByName("Id", 2, -1), 3);
    EXPECT_EQ(archive.AddRecords("Nosuch", "Name", values), 0);

    // The rename keeps the same row set object, so the pointer taken before still refers to it
    // under the new name.
    EXPECT_TRUE(archive.RenameTable("Prices", "Tariffs"));
    EXPECT_EQ(archive.GetRowSet("Tariffs"), prices);

    // The trash flag comes from the load options.
    clsRowSet* clients = AddTable(archive, "Clients", "Id(+),Name(T)", 2);
    ASSERT_NE(clients, nullptr);
    ASSERT_EQ(archive.SaveToKzo(clsString(Path("a.kzo")), 0, kCode, false, false, false, ""), 1);
    clsArchivio::clsLoadArchive options;
    options.trashRemovedTables = true;
    ASSERT_EQ(archive.LoadArchive(clsString(Path("a.kzo")), options), 1);
    // The pointer is fetched again after the load instead of reusing the one taken before it.
    clients = archive.GetRowSet("Clients");
    ASSERT_NE(clients, nullptr);
    EXPECT_EQ(archive.RemoveTable("Clients", false), 1);
    EXPECT_EQ(archive.GetRowSet("Clients"), nullptr);
    // Trashing renames the table with the prefix Clients_DELETED_ and moves it to the trash
    // folder. The row set object and its handle stay, and only the second removal frees the handle
    // slot.
    const std::string trashed = clients->GetTableName().c_str();
    EXPECT_EQ(trashed.rfind("Clients_DELETED_", 0), 0u);
    EXPECT_EQ(archive.GetRowSet(clsString(trashed)), clients);
    EXPECT_EQ(clients->GetFolderId(), clsArchivio::kTrashFolder);
    EXPECT_GE(HandleOf(archive, clients), 0);
    EXPECT_EQ(archive.RemoveTable(clsString(trashed), false), 1);  // in the trash: for good
    EXPECT_EQ(archive.GetRowSet(clsString(trashed)), nullptr);
    EXPECT_EQ(HandleOf(archive, clients), -1);

    // Folder paths and walks.
    ASSERT_NE(AddTable(archive, "InTables", "Name(T)", 1), nullptr);
    ASSERT_NE(AddTable(archive, "InCopy", "Name(T)", 5), nullptr);
    ASSERT_NE(AddTable(archive, "Lost", "Name(T)", 42), nullptr);
    // A path joins folder names from the top down with dots: folder 1 reads Tables and folder 5
    // reads Tables.System.ZSYSCOPY. Folder 42, which has no folder entry, and an unknown table
    // both give an empty path.
    EXPECT_EQ(std::string(archive.GetTablePath("InTables")), "Tables");
    EXPECT_EQ(std::string(archive.GetTablePath("InCopy")), "Tables.System.ZSYSCOPY");
    EXPECT_EQ(std::string(archive.GetTablePath("Lost")), "");
    EXPECT_EQ(std::string(archive.GetTablePath("Nosuch")), "");
    // The first argument is the outer folder. Containment here runs one way and includes the
    // folder itself, and folder 0 does not hold folder 5.
    EXPECT_TRUE(archive.FolderContains(4, 5));
    EXPECT_FALSE(archive.FolderContains(5, 4));
    EXPECT_TRUE(archive.FolderContains(3, 3));
    EXPECT_FALSE(archive.FolderContains(0, 5));
    // Only the first name of the list is tested against the table's place, as the reversed list
    // shows.
    EXPECT_TRUE(archive.FoldersContains("System,User", "InCopy"));
    EXPECT_FALSE(archive.FoldersContains("User,System", "InCopy"));  // the first name decides
    // A Parent cycle read from a file ends the walks.
    ASSERT_EQ(archive.AddFolder("Ring", 20, 21), 20);
    ASSERT_EQ(archive.AddFolder("Round", 21, 20), 21);
    ASSERT_NE(AddTable(archive, "InRing", "Name(T)", 20), nullptr);
    EXPECT_EQ(std::string(archive.GetTablePath("InRing")), "Round.Ring");
    EXPECT_FALSE(archive.FolderContains(1, 20));
    EXPECT_FALSE(archive.GetRowSet("InRing")->IsInFolder(1));
    // Listing from folder 1 takes in tables below it, such as InCopy in ZSYSCOPY, but not InRing,
    // whose parent chain is a cycle.
    dorvbase::clsStrings underTables;
    archive.ListTables(underTables, 1, false, true);
    EXPECT_GE(underTables.Search("InCopy"), 0);
    EXPECT_LT(underTables.Search("InRing"), 0);

    EXPECT_EQ(archive.GetFolderId("ZSYSCOPY"), 5);
    // An unknown folder name gives 0, and MoveTable into an unknown folder still succeeds and puts
    // the table in folder 0.
    EXPECT_EQ(archive.GetFolderId("it's none"), 0);
    EXPECT_TRUE(archive.MoveTable("InCopy", "User"));
    // The folder named User has id 2.
    EXPECT_EQ(archive.GetRowSet("InCopy")->GetFolderId(), 2);
    EXPECT_TRUE(archive.MoveTable("InCopy", "Nosuch"));
    EXPECT_EQ(archive.GetRowSet("InCopy")->GetFolderId(), 0);
    EXPECT_FALSE(archive.MoveTable("Nosuch", "User"));
    // The tables of folder Tables, here InTables, move into Application, which has id 3.
    EXPECT_EQ(archive.MoveTables("Tables", "Application"), 1);
    EXPECT_EQ(archive.GetRowSet("InTables")->GetFolderId(), 3);

    // The copy is refused when the last argument is false. With true, the copy gets the same
    // fields, no rows and a counter back at 0.
    EXPECT_EQ(archive.DuplicateTable("Tariffs", "Copy", false), 0);
    EXPECT_EQ(archive.GetRowSet("Copy"), nullptr);
    EXPECT_EQ(archive.DuplicateTable("Tariffs", "Copy", true), 1);
    const clsRowSet* copy = archive.GetRowSet("Copy");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetRowsCount(), 0);
    EXPECT_EQ(std::string(copy->GetFields()), "Id,Name,Price");
    EXPECT_EQ(copy->TableInfo().autoIncValue, 0);
    // Carriage returns in the name are passed over: "Co\rpy" finds Copy, while a lone "\r" matches
    // no table.
    EXPECT_EQ(archive.SearchTableN("\r"), -1);
    EXPECT_EQ(archive.SearchTableN("Nosuch"), -1);
    EXPECT_GE(archive.SearchTableN("Co\rpy"), 0);
}

// A save of this archive updates rows by object id and removes its deleted tables; an
// unrelated archive's rows are only added, and its deleted ids touch nothing here. Table ids
// are drawn at load, so the archive and its copy are both fresh loads of one file.
TEST_F(Management, MergeOfACopyAndOfAnUnrelatedArchive) {
    {
        // The origin exists only in this block, so everything after it sees the origin only
        // through a.kzo.
        clsArchivio origin;
        clsRowSet* items = AddTable(origin, "Items", "Id(+),Name(T)", 1);
        ASSERT_NE(items, nullptr);
        AddRow(*items, "one");
        AddRow(*items, "two");
        ASSERT_NE(AddTable(origin, "Doomed", "Name(T)", 1), nullptr);
        ASSERT_EQ(origin.SaveToKzo(clsString(Path("a.kzo")), 0, kCode, false, false, false, ""), 1);
    }
    clsArchivio archive;
    // The archive and its copy are both loads of a.kzo, so they share one archive code, which the
    // copy block checks.
    ASSERT_EQ(archive.LoadArchive(clsString(Path("a.kzo"))), 1);
    clsRowSet* items = archive.GetRowSet("Items");
    ASSERT_NE(items, nullptr);
    // A file that is missing merges nothing and returns 0.
    EXPECT_EQ(archive.Merge(clsString(Path("missing.kzo")), ""), 0);

    // The copy: a row changed, a row added, a table removed.
    {
        clsArchivio copy;
        ASSERT_EQ(copy.LoadArchive(clsString(Path("a.kzo"))), 1);
        ASSERT_EQ(copy.GetArchiveCode(), archive.GetArchiveCode());
        clsRowSet* theirs = copy.GetRowSet("Items");
        // The copy renames row 0, appends a third row and removes Doomed. The merge must bring all
        // three changes into this archive.
        theirs->SetTextFieldByName("Name", "ONE", 0, -1);
        AddRow(*theirs, "three");
        copy.RemoveTable("Doomed", false);
        ASSERT_EQ(copy.SaveToKzo(clsString(Path("copy.kzo")), 0, kCode, false, false, false, ""),
                  1);
    }
    EXPECT_EQ(archive.Merge(clsString(Path("copy.kzo")), ""), 1);
    ASSERT_EQ(items->GetRowsCount(), 3);
    EXPECT_EQ(Text(items, "Name", 0), "ONE");
    EXPECT_EQ(Text(items, "Name", 1), "two");
    EXPECT_EQ(Text(items, "Name", 2), "three");
    EXPECT_EQ(archive.GetRowSet("Doomed"), nullptr);

    // An unrelated archive whose ids coincide with ours.
    clsRowSet* keep = AddTable(archive, "Keep", "Name(T)", 1);
    ASSERT_NE(keep, nullptr);
    {
        clsArchivio other;
        clsRowSet* theirs = AddTable(other, "Items", "Id(+),Name(T)", 1);
        AddRow(*theirs, "alien");
        clsRowSet* fresh = AddTable(other, "Fresh", "Name(T)", 1);
        AddRow(*fresh, "new");
        // Its deleted ids name our tables.
        ASSERT_EQ(other.UpdateIdObj(keep->GetIdObj() - 1), 1);
        ASSERT_NE(AddTable(other, "Gone", "Name(T)", 1), nullptr);
        ASSERT_EQ(other.GetRowSet("Gone")->GetIdObj(), keep->GetIdObj());
        other.RemoveTable("Gone", false);
        ASSERT_EQ(other.SaveToKzo(clsString(Path("other.kzo")), 0, kCode, false, false, false, ""),
                  1);
    }
    // Only Items and Fresh are merged from the unrelated archive. Its Items row is added, not
    // matched by id, and Keep stays although its id is among the other archive's deletions.
    EXPECT_EQ(archive.Merge(clsString(Path("other.kzo")), "Items,Fresh"), 1);
    ASSERT_EQ(items->GetRowsCount(), 4);
    EXPECT_EQ(Text(items, "Name", 0), "ONE");  // not overwritten
    EXPECT_EQ(Text(items, "Name", 3), "alien");
    // The added row continues this table's keys after its three rows.
    EXPECT_EQ(items->GetIntFieldByName("Id", 3, -1), 4);  // a key of its own
    EXPECT_EQ(archive.GetRowSet("Keep"), keep);
    ASSERT_NE(archive.GetRowSet("Fresh"), nullptr);
    EXPECT_EQ(Text(archive.GetRowSet("Fresh"), "Name", 0), "new");
}

// Qty is text in the merged archive and an int here: each value becomes an int, and the
// archive saves a record that loads again.
TEST_F(Management, MergeIntoAnotherColumnTypeSavesAnArchiveThatLoads) {
    {
        clsArchivio other;
        clsRowSet* theirs = AddTable(other, "Items", "Id(+),Name(T),Qty(T)", 1);
        ASSERT_NE(theirs, nullptr);
        // In the other archive Qty is a text column holding one value that is no number and one
        // that is.
        for (const char* qty : {"twelve", "12"}) {
            AddRow(*theirs, "x");
            theirs->SetTextFieldByName("Qty", qty, clsRowSet::kCurrentRow, -1);
        }
        ASSERT_EQ(other.SaveToKzo(clsString(Path("other.kzo")), 0, kCode, false, false, false, ""),
                  1);
    }
    {
        clsArchivio origin;
        ASSERT_NE(AddTable(origin, "Items", "Id(+),Name(T),Qty(L)", 1), nullptr);
        ASSERT_EQ(origin.SaveToKzo(clsString(Path("mine.kzo")), 0, kCode, false, false, false, ""),
                  1);
    }
    clsArchivio archive;
    ASSERT_EQ(archive.LoadArchive(clsString(Path("mine.kzo"))), 1);
    clsRowSet* items = archive.GetRowSet("Items");
    ASSERT_NE(items, nullptr);
    // Merging into the Qty(L) column converts each value: "twelve" becomes 0 and "12" becomes 12.
    EXPECT_EQ(archive.Merge(clsString(Path("other.kzo")), ""), 1);
    ASSERT_EQ(items->GetRowsCount(), 2);
    EXPECT_EQ(Text(items, "Qty", 0), "0");
    EXPECT_EQ(Text(items, "Qty", 1), "12");
    // The merged archive is saved and loaded again, and neither the archive nor Items may report
    // corruption.
    ASSERT_EQ(archive.SaveToKzo(clsString(Path("merged.kzo")), 0, kCode, false, false, false, ""),
              1);
    clsArchivio back;
    ASSERT_EQ(back.LoadArchive(clsString(Path("merged.kzo"))), 1);
    EXPECT_FALSE(back.IsCorrupted());
    const clsRowSet* loaded = back.GetRowSet("Items");
    ASSERT_NE(loaded, nullptr);
    EXPECT_FALSE(loaded->IsCorrupted());
    ASSERT_EQ(loaded->GetRowsCount(), 2);
    EXPECT_EQ(Text(loaded, "Qty", 1), "12");
}

// A duplicated row's formula column computes for that row, also after a save and a load.
TEST_F(Management, DuplicatedRowsFormulaComputesAfterSaveAndLoad) {
    {
        clsArchivio archive;
        clsRowSet* items = AddTable(archive, "Items", "Id(+),Qty(L)", 1);
        ASSERT_NE(items, nullptr);
        // Row 0 gets Qty 3, and the formula Total is added as column 2.
        items->NewLocalDataRow()->SetIntFieldByColumn(1, 3, 0);
        ASSERT_EQ(items->AddFormula("Total", "Items.Qty*2", false), 2);
        // The duplicate becomes row 1. Setting its Qty to 4 must give its own Total of 8, not row
        // 0's 6.
        ASSERT_EQ(items->DuplicateRow(0, false), 1);
        items->SetIntFieldByColumn(1, 4, 1, -1);
        EXPECT_EQ(Text(items, "Total", 1), "8");
        ASSERT_EQ(archive.SaveToKzo(clsString(Path("f.kzo")), 0, kCode, false, false, false, ""),
                  1);
    }
    clsArchivio archive;
    ASSERT_EQ(archive.LoadArchive(clsString(Path("f.kzo"))), 1);
    clsRowSet* items = archive.GetRowSet("Items");
    ASSERT_NE(items, nullptr);
    ASSERT_EQ(items->GetRowsCount(), 2);
    // After the load each row's Total is computed again from its own Qty: 3 gives 6, 4 gives 8,
    // and the later change to 5 gives 10.
    EXPECT_EQ(Text(items, "Total", 0), "6");
    EXPECT_EQ(Text(items, "Total", 1), "8");
    items->SetIntFieldByColumn(1, 5, 1, -1);
    EXPECT_EQ(Text(items, "Total", 1), "10");
}

TEST_F(Management, CopiesAndDefinitionsByHandle) {
    clsArchivio archive;
    clsArchivio other;
    clsRowSet* theirs = AddTable(other, "Notes", "Id(+),Name(T)", 0);
    ASSERT_NE(theirs, nullptr);
    AddRow(*theirs, "kept");
    EXPECT_EQ(archive.CopyRowSetFrom(&other, "Nosuch"), 0);
    // The lookup in the other archive ignores case: "notes" finds Notes, and the copy keeps the
    // source's spelling.
    EXPECT_EQ(archive.CopyRowSetFrom(&other, "notes"), 1);
    const clsRowSet* copy = archive.GetRowSet("Notes");
    ASSERT_NE(copy, nullptr);
    // The copy is a row set of its own, not the other archive's object.
    EXPECT_NE(copy, theirs);
    EXPECT_EQ(copy->GetFolderId(), 2);  // folder 0 becomes User
    EXPECT_EQ(Text(copy, "Name", 0), "kept");
    EXPECT_EQ(archive.CopyRowSetFrom(&other, "Notes"), 0);  // here already

    // The base of a query renamed through its handle; the main index follows.
    const int handle = archive.SqlQuery("select * from Notes", "", false);
    ASSERT_GE(handle, 0);
    clsTableInfo info;
    // The source table's definition is read through the handle, renamed and written back. The
    // archive's name index follows the rename, so the old name finds nothing.
    ASSERT_TRUE(archive.SqlGetSourceTableInfo(handle, info));
    EXPECT_EQ(std::string(info.name), "Notes");
    info.name = "Memos";
    EXPECT_EQ(archive.SqlSetSourceTableInfo(handle, info), 1);
    EXPECT_EQ(archive.GetRowSet("Memos"), copy);
    EXPECT_EQ(archive.GetRowSet("Notes"), nullptr);
    ASSERT_NE(AddTable(archive, "Taken", "Name(T)", 1), nullptr);
    info.name = "Taken";
    EXPECT_EQ(archive.SqlSetSourceTableInfo(handle, info), 0);  // taken: nothing changes
    EXPECT_EQ(archive.GetRowSet("Memos"), copy);
    EXPECT_EQ(std::string(copy->GetTableName()), "Memos");
    archive.SqlClose(handle);

    // Without a handle the definition's name finds the table.
    clsTableInfo byName;
    byName.name = "Taken";
    // A handle of -1 makes the table be found by the name inside the definition.
    EXPECT_TRUE(archive.SqlGetTableInfo(-1, byName));
    EXPECT_EQ(std::string(byName.GetFieldNames()), "Name");
    byName.folderId = 3;
    // Writing the definition back with folderId 3 moves Taken. For an unknown name the read gives
    // false and the write gives 0.
    EXPECT_EQ(archive.SqlSetTableInfo(-1, byName), 1);
    EXPECT_EQ(archive.GetRowSet("Taken")->GetFolderId(), 3);
    byName.name = "Nosuch";
    EXPECT_FALSE(archive.SqlGetTableInfo(-1, byName));
    EXPECT_EQ(archive.SqlSetTableInfo(-1, byName), 0);
}

TEST_F(Management, ForwardsByNameAndTheirNoTableResults) {
    clsArchivio archive;
    clsRowSet* table = AddTable(archive, "T", "Id(+),Name(T),Qty(L)", 1);
    ASSERT_NE(table, nullptr);
    // The trailing spaces are there for TrimAll to remove.
    AddRow(*table, "a  ");
    const dorvbase::clsCInts none;
    // Found: the row set's own results.
    EXPECT_EQ(archive.AddFormula("T", "Twice", "2*2", false), 3);
    EXPECT_EQ(archive.RenameField("T", "Qty", "Amount"), 1);
    EXPECT_EQ(archive.RemoveField("T", "Twice"), 1);
    // Qty is now Amount and Twice is gone, so swapping columns 1 and 2 gives Id,Amount,Name.
    EXPECT_EQ(archive.ExchangeFields("T", 1, 2), 1);
    EXPECT_EQ(std::string(table->GetFields()), "Id,Amount,Name");
    EXPECT_EQ(archive.SetAutoIncValue("T", 9), 1);
    // The table lookup by name ignores case.
    EXPECT_EQ(archive.GetTableId("t"), table->GetIdObj());
    archive.SetOrderBy("T", "Name");
    EXPECT_EQ(std::string(table->GetOrderBy()), "Name");
    EXPECT_EQ(archive.TrimAll(), 1);
    EXPECT_EQ(Text(table, "Name", 0), "a");
    // Not found.
    clsTableInfo info;
    // For an unknown table these forwards give 0 or false, except AddField and AddFormula, which
    // give -1 in place of a column index.
    EXPECT_EQ(archive.AddRow("Nosuch", nullptr), 0);
    EXPECT_EQ(archive.AddField("Nosuch", "F", 'T', "", false), -1);
    EXPECT_EQ(archive.AddFormula("Nosuch", "F", "1", false), -1);
    EXPECT_FALSE(archive.GetTableInfo("Nosuch", info));
    info.name = "Nosuch";
    EXPECT_EQ(archive.SetTableInfo(info), 0);
    EXPECT_EQ(archive.GetTableId("Nosuch"), 0u);
    EXPECT_EQ(archive.UpdateField("Nosuch", "F", "1", true, false, false, none), 0);
    EXPECT_EQ(archive.SplitColumn("Nosuch", "F", ',', true, none), 0);
    EXPECT_EQ(archive.MergeColumn("Nosuch", "F", ',', true, none), 0);
    EXPECT_EQ(archive.RemoveField("Nosuch", "F"), 0);
    EXPECT_EQ(archive.RenameField("Nosuch", "F", "G"), 0);
    EXPECT_EQ(archive.SetAutoInc("Nosuch", 0, 1), 0);
    EXPECT_EQ(archive.SetAutoIncValue("Nosuch", 1), 0);
    EXPECT_EQ(archive.SetAutoIncIndex("Nosuch", 0), 0);
    EXPECT_EQ(archive.ExchangeFields("Nosuch", 0, 1), 0);
    EXPECT_EQ(archive.MoveRow("Nosuch", 0, 1, "F"), 0);
}

TEST_F(Management, UserTablesAndUsers) {
    clsArchivio archive;
    clsRowSet* shared = AddTable(archive, "Shared", "Id(+),Name(T)", 1);
    ASSERT_NE(shared, nullptr);
    AddRow(*shared, "main");
    // The unknown name is skipped, and the call still returns 1 because Shared was copied.
    EXPECT_EQ(archive.CreateUserTables("Shared,Nosuch"), 1);
    // The user's copy shadows the main table of the same name: it starts empty, deletes its rows
    // at once and holds a handle of its own.
    clsRowSet* mine = archive.GetRowSet("Shared");
    ASSERT_NE(mine, shared);  // the current user's copy comes first
    EXPECT_EQ(mine->GetRowsCount(), 0);
    EXPECT_TRUE(mine->TableInfo().deleteRowsAtOnce);
    EXPECT_GE(HandleOf(archive, mine), 0);
    // Dropping the user tables frees the copy's handle and makes the main Shared visible again.
    EXPECT_EQ(archive.DeleteUserTables(), 1);
    EXPECT_EQ(archive.GetRowSet("Shared"), shared);
    EXPECT_EQ(HandleOf(archive, mine), -1);

    // The new user 2 becomes the current user, as the removal of the current one below shows.
    ASSERT_EQ(archive.AddUser(), 2);
    // The user numbers -1, 0 and 7 are refused with 0.
    EXPECT_EQ(archive.RemoveUser(-1), 0);
    EXPECT_EQ(archive.RemoveUser(0), 0);  // the main user stays
    EXPECT_EQ(archive.RemoveUser(7), 0);
    EXPECT_EQ(archive.RemoveUser(2), 1);  // the current one
    EXPECT_EQ(archive.GetCurrentUser(), nullptr);
    EXPECT_EQ(archive.GetUsers().Count(), 2);
    // With no current user, making or dropping user tables returns 0.
    EXPECT_EQ(archive.CreateUserTables("Shared"), 0);
    EXPECT_EQ(archive.DeleteUserTables(), 0);
    ASSERT_TRUE(archive.SetUser(1));
    // With user 1 made current, -2 removes that user: the count drops to one, no user is current
    // and the main user remains.
    EXPECT_EQ(archive.RemoveUser(-2), 1);
    EXPECT_EQ(archive.GetUsers().Count(), 1);
    EXPECT_EQ(archive.GetCurrentUser(), nullptr);
    EXPECT_NE(archive.GetMainUser(), nullptr);

    // Each conversion writes the value's bytes into the buffer, and only one byte of each is
    // checked. The call with null is only required to return.
    const int i = -2;
    const double d = 0.5;
    const float f = 1.5f;
    char bytes[8] = {};
    clsArchivio::LongToChar(&i, bytes);
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0xFE);
    clsArchivio::DoubleToChar(&d, bytes);
    EXPECT_EQ(static_cast<unsigned char>(bytes[6]), 0xE0);
    clsArchivio::FloatToChar(&f, bytes);
    EXPECT_EQ(static_cast<unsigned char>(bytes[2]), 0xC0);
    clsArchivio::LongToChar(nullptr, bytes);
}

// The names of a list are trimmed, as in the other lists; each name not copied is told.
TEST_F(Management, UserTablesTellTheNamesNotCopied) {
    clsArchivio archive;
    ASSERT_NE(AddTable(archive, "T1", "Id(+),Name(T)", 1), nullptr);
    ASSERT_NE(AddTable(archive, "T2", "Id(+),Name(T)", 1), nullptr);
    // The error text is cleared first, so the checks see only what this call reported.
    archive.TellError("");
    // The names are trimmed, so " T2 " finds T2. NoSuch is named in the error, and the copied
    // tables are not.
    EXPECT_EQ(archive.CreateUserTables("T1, T2 ,NoSuch,"), 1);
    for (const char* name : {"T1", "T2"}) {
        SCOPED_TRACE(name);
        dorvbase::clsCollection<clsRowSet>* index = nullptr;
        // The third argument asks for the index that holds the match, and both copies sit in the
        // current user's index.
        ASSERT_NE(archive.GetRowSet(name, index, true), nullptr);
        EXPECT_EQ(index, &archive.GetCurrentUser()->GetRowSetIndex());
    }
    EXPECT_TRUE(archive.GetLastError().Contains("NoSuch")) << archive.GetLastError();
    EXPECT_FALSE(archive.GetLastError().Contains("T1")) << archive.GetLastError();

    // A name the user holds already is not copied again: told too.
    archive.TellError("");
    // A second request for T1 still returns 1 but names T1 in the error.
    EXPECT_EQ(archive.CreateUserTables("T1"), 1);
    EXPECT_TRUE(archive.GetLastError().Contains("T1")) << archive.GetLastError();
    archive.TellError("");
    EXPECT_EQ(archive.CreateUserTables(" "), 1);  // nothing asked, nothing told
    EXPECT_TRUE(archive.GetLastError().IsEmpty()) << archive.GetLastError();
}
