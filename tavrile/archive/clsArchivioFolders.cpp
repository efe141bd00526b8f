// clsArchivioFolders.cpp
// The folder tree of ZSYSFOLDERS (Code, Name, Parent; 0 is above the roots): a table's path,
// folder ids by name, moving tables between folders and whether one folder lies below
// another. Every walk up the tree stops when a Code comes round again, so a Parent cycle read
// from a file cannot hold it.
#include "tavrile/archive/clsArchivio.h"

#include <vector>

namespace tavrile {

using dorvbase::clsString;

namespace {

// Remembers the codes of a walk: false when code was met before.
class FolderWalk {
public:
    bool Enter(int code) {
        for (const int seen : seen_)
            if (seen == code) return false;
        seen_.push_back(code);
        return true;
    }

private:
    std::vector<int> seen_;  // the codes walked so far
};

}  // namespace

clsString clsArchivio::GetTablePath(clsString table) {
    const OwnSystemTables own(*this);
    const clsRowSet* rowSet = GetRowSet(table);
    if (!rowSet) return clsString();
    int folder = rowSet->GetFolderId();
    const int handle = SqlQuery("select * from ZSYSFOLDERS", clsString(), false);
    if (handle < 0) return clsString();
    clsString path;
    for (FolderWalk walk; folder >= 1 && walk.Enter(folder);) {
        if (SqlFindRowByName(handle, "Code", folder, false, true) < 0) break;
        const clsString name = SqlGetTextFieldByName(handle, "Name", -1);
        path = path.IsEmpty() ? name : name + "." + path;
        folder = SqlGetIntFieldByName(handle, "Parent", -1);
    }
    SqlClose(handle);
    return path;
}

int clsArchivio::GetFolderId(const clsString& folderName) {
    const OwnSystemTables own(*this);
    const int handle = SqlQuery("select Code from ZSYSFOLDERS where Name=" + folderName.Quote('\''),
                                clsString(), true);
    const clsRowSet* result = Handle(handle);
    const int code = result ? result->GetIntFieldByColumn(0, 0, -1) : 0;
    SqlClose(handle);
    return code;
}

bool clsArchivio::MoveTable(const clsString& table, const clsString& folderName) {
    const int folder = GetFolderId(folderName);
    clsRowSet* rowSet = GetRowSet(table);
    if (folder < 0 || !rowSet) return false;
    clsTableInfo info(rowSet->TableInfo());
    info.folderId = folder;
    return rowSet->SetTableInfo(info);
}

int clsArchivio::MoveTables(const clsString& fromFolder, const clsString& toFolder) {
    const int from = GetFolderId(fromFolder);
    const int to = GetFolderId(toFolder);
    if (!mainUser_) return 0;
    const clsUser::RowSetIndex& index = mainUser_->GetRowSetIndex();
    int moved = 0;
    for (int i = 0; i < index.Count(); ++i) {
        clsRowSet* table = index.GetItem(i);
        if (!table || table->GetFolderId() != from) continue;
        clsTableInfo info(table->TableInfo());
        info.folderId = to;
        if (table->SetTableInfo(info)) ++moved;
    }
    return moved;
}

bool clsArchivio::FolderContains(int folder, int inner) {
    const OwnSystemTables own(*this);
    if (folder == inner) return true;
    for (FolderWalk walk; inner != 0 && walk.Enter(inner);) {
        const int handle = SqlQuery(
            "select Parent from ZSYSFOLDERS where Code=" + clsString(inner, 0), clsString(), true);
        const clsRowSet* result = Handle(handle);
        inner = result ? result->GetIntFieldByColumn(0, 0, -1) : 0;
        SqlClose(handle);
        if (inner == 0) return false;
        if (inner == folder) return true;
    }
    return false;
}

bool clsArchivio::FoldersContains(const clsString& folderNames, const clsString& table) {
    const clsRowSet* rowSet = GetRowSet(table);
    if (!rowSet) return false;
    for (int pos = 0; pos >= 0;) {
        const int folder = GetFolderId(folderNames.Token(',', pos));
        if (folder >= 0) return rowSet->IsInFolder(folder);
    }
    return false;
}

}  // namespace tavrile
