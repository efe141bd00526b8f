// clsArchivioHandles.cpp
// The query handles: a statement run into a new row set that the handle table then owns,
// closing (with every index entry and open-handle entry that names it), reloading a select,
// and the statement texts behind a handle.
#include <memory>
#include <new>

#include "tavrile/archive/clsArchivio.h"
#include "tavrile/formula/clsVariableLevel.h"
#include "tavrile/rowsets/clsSqlRowSet.h"

namespace tavrile {

using dorvbase::clsString;

int clsArchivio::SqlQuery(const clsString& statement, const clsString& name, bool firstOnly) {
    // The statement is logged when asked; without a current user there is no handle.
    if (logFlags_ & kLogStatements) Log(statement);
    clsUser* user = currentUser_;
    if (!user || (!name.IsEmpty() && Unfindable(name))) return -1;
    // The statement runs inside a variable level of its own.
    auto rowSet = std::make_unique<clsSqlRowSet>(this);
    if (!statement.IsEmpty()) {
        const clsVariableLevel level(user);
        bool modified = false;  // the statements never read or write it
        int result = -1;
        try {
            result = rowSet->Execute(statement, modified, firstOnly);
        } catch (const char*) {
            // A failure the libraries throw as a message; other exceptions are not hidden.
            result = -1;
        }
        if (result < 0) return -1;
    }
    // Entered in the handle table, and by name in the main user's index.
    rowSet->SetTableName(name);
    const int handle =
        name.IsEmpty() ? handles_.Add(rowSet.get(), -1) : AddNamedRowSet(name, rowSet.get(), false);
    if (handle < 0) return -1;
    rowSet.release();
    // Among the user's open handles.
    if (user->GetOpenHandles().cAdd(handle, 1) < 0) {
        SqlClose(handle);
        return -1;
    }
    try {
        NoteOpener(handle, *user);
    } catch (const std::bad_alloc&) {
        user->RemoveQuery(handle);
        SqlClose(handle);
        return -1;
    }
    return handle;
}

int clsArchivio::SqlClose(int handle) {
    clsRowSet* rowSet = handles_.GetItem(handle);
    if (!rowSet) return 0;
    // No index may lead to the row set once it is gone; the user that opened it lets it go,
    // and the table deletes it, dropping the empty slots at its end.
    WithdrawIndexEntries(rowSet);
    DropHandle(handle);
    return 1;
}

int clsArchivio::SqlReload(int handle) {
    clsRowSet* rowSet = Handle(handle);
    if (!rowSet) return -1;
    rowSet->SetCurrentRow(clsRowSet::kBof);
    const clsString statement = rowSet->GetQuery();
    if (statement.GetFirst() != 's') return -1;
    try {
        return rowSet->ExecuteSelect(statement, false, false);
    } catch (const char*) {
        // A failure the libraries throw as a message; other exceptions are not hidden.
        return -1;
    }
}

clsString clsArchivio::SqlGetQuery(int handle) const {
    const clsRowSet* rowSet = Handle(handle);
    return rowSet ? rowSet->GetQuery() : clsString();
}

clsString clsArchivio::SqlGetQueryWhere(int handle) const {
    const clsRowSet* rowSet = Handle(handle);
    return rowSet ? rowSet->GetQueryWhere() : clsString();
}

}  // namespace tavrile
