// clsArchivioTables.cpp
// Renaming and removing tables: a rename re-keys the index that holds the table, each entry
// moving to its place in a sorted index; a removal records the table's object id, then moves
// it to the trash or deletes it, withdrawing every index entry that points at it first.
#include "tavrile/archive/clsArchivio.h"

namespace tavrile {

using dorvbase::clsString;

bool clsArchivio::RenameTable(const clsString& oldName, const clsString& newName) {
    modified_ = true;
    dorvbase::clsCollection<clsRowSet>* found = nullptr;
    clsRowSet* table = GetRowSet(oldName, found, false);
    if (Unfindable(newName) || GetRowSet(newName) || !table || !found) return false;
    // GetRowSet names the index of a user.
    auto* index = static_cast<clsUser::RowSetIndex*>(found);
    table->SetTableName(newName);
    clsString key(oldName);
    key.Remove('\r');
    bool renamed = false;
    for (int entry; (entry = index->Search(key)) >= 0; renamed = true) {
        clsRowSet* item = index->GetItem(entry);
        index->Remove(entry, true, true, false);
        index->InsertInOrder(newName, item);
    }
    return renamed;
}

int clsArchivio::RemoveTable(const clsString& name, bool currentUserOnly) {
    modified_ = true;
    dorvbase::clsCollection<clsRowSet>* index = nullptr;
    clsRowSet* table = GetRowSet(name, index, currentUserOnly);
    if (!table) return 1;
    // 1. The id of a table whose deleted rows are kept, for the archive file.
    if (!table->TableInfo().deleteRowsAtOnce) deleted_.Add(table->GetIdObj());
    // 2. Into the trash under a new name.
    if (trash_ && table->GetFolderId() != kTrashFolder) {
        clsTableInfo info(table->TableInfo());
        info.folderId = kTrashFolder;
        table->SetTableInfo(info);
        const clsString oldName(table->GetTableName());
        RenameTable(oldName, oldName + "_DELETED_" + clsString(GetNewIdObj()));
        return 1;
    }
    // 3. For good: no name reaches it any more, then the handle table deletes it.
    WithdrawIndexEntries(table);
    clsArchivio* maker = table->GetArchive();
    if (const int handle = maker->HandleOf(table); handle >= 0) maker->DropHandle(handle);
    return 1;
}

}  // namespace tavrile
