// clsArchivio.cpp
// Construction with its archive code, the system tables and the two first users; the users,
// the tables and their lookup and listing, the object ids, the releases and the log.
#include "tavrile/archive/clsArchivio.h"

#include <cassert>
#include <cstddef>
#include <memory>
#include <new>
#include <random>

#include "dorvbase/collections/HandOver.h"
#include "dorvbase/values/clsRandom.h"
#include "tavrile/archive/clsArchiveLog.h"

namespace tavrile {

using dorvbase::clsString;

namespace {

// (r1 << 16) ^ r2 from a device draw each time: archives made in different processes, forked
// ones too, get different codes, so their blob files do not overwrite each other.
unsigned int DrawArchiveCode() {
    std::random_device device;
    const unsigned int r1 = device() & 0x7FFFFFFFu;
    const unsigned int r2 = device() & 0x7FFFFFFFu;
    return (r1 << 16) ^ r2;
}

}  // namespace

clsArchivio::clsArchivio() {
    dorvbase::objRandom.Randomize();
    archiveCode_ = DrawArchiveCode();
    archiveCodeText_.SetIntHex(static_cast<int>(archiveCode_), false, 8);
    // Initialize comes before CreateSystemTables because AddNamedRowSet gives -1 without a main
    // user, so no system table could be entered before user 0 exists.
    Initialize();
    CreateSystemTables();
}

// The users go before the log and the row sets; every user is a parser that may still call
// the archive, and closes its queries as it goes.
clsArchivio::~clsArchivio() {
    // The blob files written since the last save are removed before the users and row sets go.
    ForgetBlobFiles();
    deleted_.Clear();
    DeleteUsers();
}

// ---------------------------------------------------------------- users

int clsArchivio::Initialize() {
    // Deleting the users first lets Initialize run again on a live archive and still end with
    // exactly users 0 and 1.
    DeleteUsers();
    corrupted_ = false;
    modified_ = false;
    // Emptying optionRows_ makes FollowOptionRows take every ZSYSOPTIONS row afresh for the new
    // main user.
    optionRows_.Clear(true);
    // User 0 is made while no user is current, so its system variables come after.
    const int index = dorvbase::HandOver(users_, NewUser(0), -1);
    // Gives 1 even when user 0 could not be entered, leaving no main or current user.
    if (index < 0) return 1;
    mainUser_ = users_.GetItem(index);
    currentUser_ = mainUser_;
    LoadSysVars();
    // AddUser makes user 1 current and loads its own system variables, so both users get them.
    AddUser();
    return 1;
}

int clsArchivio::ClearArchive() {
    ForgetBlobFiles();
    DeleteUsers();
    // The users are deleted first so their queries are closed before the handle table lets its row
    // sets go.
    handles_.Clear(true, false);
    // Both maps are keyed by row set or handle, so they are emptied with the table rather than
    // left pointing at deleted row sets.
    handleOf_.clear();
    openers_.clear();
    return Initialize();
}

std::unique_ptr<clsUser> clsArchivio::NewUser(int id) {
    auto user = std::make_unique<clsUser>(this, id);
    // Once sharing the holders, the user's index is recorded in indexHolders_, which
    // WithdrawIndexEntries walks.
    user->GetRowSetIndex().ShareHolders(&indexHolders_);
    return user;
}

int clsArchivio::AddUser() {
    // The id is the current count, so a user's number equals its position in users_, which
    // DropHandle relies on.
    const int index = dorvbase::HandOver(users_, NewUser(users_.Count()), -1);
    if (index < 0) return -1;
    currentUser_ = users_.GetItem(index);
    LoadSysVars();
    return index;
}

bool clsArchivio::SetUser(int index) {
    // An out-of-range index leaves currentUser_ null, not the previous user.
    currentUser_ = users_.GetItem(index);
    return currentUser_ != nullptr;
}

void clsArchivio::DeleteUsers() {
    currentUser_ = nullptr;
    mainUser_ = nullptr;
    for (int i = 0; i < users_.Count(); ++i) {
        clsUser* user = users_.Items()[i];
        // The slot is emptied before the delete, so anything the user's destructor reaches in
        // users_ finds no half-deleted user.
        users_.Items()[i] = nullptr;
        delete user;
    }
    // Passes false because the loop has already deleted every user.
    users_.Clear(false, false);
}

int clsArchivio::ListVariables(dorvbase::clsPCollection<clsVariabili>& list) const {
    return currentUser_ ? currentUser_->ListVariables(list) : 0;
}

// ---------------------------------------------------------------- object ids

int clsArchivio::UpdateIdObj(unsigned int id) {
    // The counter only rises: with idObj_ 5, id 3 gives 0; id 9 gives 1, and the next GetNewIdObj
    // gives 10.
    if (idObj_ >= id) return 0;
    idObj_ = id;
    return 1;
}

bool clsArchivio::DeleteObject(unsigned int id) {
    if (!mainUser_) return false;
    const dorvbase::clsCollection<clsRowSet>& index = mainUser_->GetRowSetIndex();
    for (int i = 0; i < index.Count(); ++i) {
        const clsRowSet* table = index.GetItem(i);
        if (table && table->GetIdObj() == id)
            return RemoveTable(clsString(table->GetTableName()), false) != 0;
    }
    return false;
}

int clsArchivio::GetUserRelease(clsString& stamp) const {
    // The stamp is the compile time of this file, not of the archive.
    stamp = __DATE__ " " __TIME__;
    return userRelease_;
}

// ---------------------------------------------------------------- tables

namespace {

// The row set under key; a lookup sorts an index that an add left unsorted.
clsRowSet* Lookup(clsRowSetIndex& index, const clsString& key) {
    // Sorting is deferred to the first lookup after an add, so a run of adds sorts only once.
    if (!index.IsSorted()) index.Sort(false);
    return index.ItemByName(key);
}

}  // namespace

clsRowSet* clsArchivio::GetRowSet(const clsString& name, dorvbase::clsCollection<clsRowSet>*& index,
                                  bool currentOnly) {
    clsString stripped;
    const clsString* text = &name;
    // A copy is made only when a carriage return is present; "T1\r" is looked up as "T1".
    if (name.FindChar('\r') >= 0) {
        stripped = name;
        text = &stripped.Remove('\r');
    }
    // The test follows the stripping, so a name of only carriage returns counts as empty.
    if (text->IsEmpty() || !currentUser_) return nullptr;
    if (clsRowSet* found = Lookup(currentUser_->GetRowSetIndex(), *text)) {
        index = &currentUser_->GetRowSetIndex();
        return found;
    }
    // The main index is skipped when it is the current user's, since it was just searched.
    if (currentOnly || !mainUser_ || mainUser_ == currentUser_) return nullptr;
    // index is set before the second lookup, so it names the main index even when that lookup
    // gives null.
    index = &mainUser_->GetRowSetIndex();
    return Lookup(mainUser_->GetRowSetIndex(), *text);
}

clsRowSet* clsArchivio::GetRowSet(const clsString& name) {
    dorvbase::clsCollection<clsRowSet>* index = nullptr;
    return GetRowSet(name, index, false);
}

clsRowSet* clsArchivio::GetRowSet(int handle) {
    return Handle(handle);
}

clsRowSet* clsArchivio::Handle(int handle) const {
    clsRowSet* rowSet = handles_.GetItem(handle);
    return rowSet && !rowSet->LostSource() ? rowSet : nullptr;
}

int clsArchivio::AddNamedRowSet(const clsString& name, clsRowSet* rowSet, bool) {
    if (!mainUser_ || !rowSet) return -1;
    clsUser::RowSetIndex& index = mainUser_->GetRowSetIndex();
    // When the name is already held, AddInOrder keeps the old entry, so a failed handle must
    // withdraw only an entry this call made.
    const bool entered = !index.HasName(name);
    if (index.AddInOrder(name, rowSet) < 0) return -1;
    const int handle = handles_.Add(rowSet, -1);
    if (handle < 0 && entered) index.RemoveItem(rowSet, true, true, false);
    if (handle >= 0) NoteHandle(handle);
    return handle;
}

bool clsArchivio::Unfindable(const clsString& name) {
    if (name.IsEmpty()) {
        lastError_ = "a table needs a name";
        return true;
    }
    if (name.FindChar('\r') < 0) return false;
    lastError_ = "a table name holding a carriage return is refused: lookups drop them";
    return true;
}

int clsArchivio::CreateFromTableInfo(const clsTableInfo& info, clsArchivio* owner) {
    modified_ = true;
    // Each column needs exactly one type letter.
    if (Unfindable(info.name) || GetRowSet(info.name) ||
        info.GetFieldsCount() != info.fieldTypes.Length())
        return 0;
    if (const clsString fault = info.LetterFault(); !fault.IsEmpty()) {
        lastError_ = info.name + ": " + fault;
        return 0;
    }
    auto table = std::make_unique<clsRowSet>(this, owner);
    clsUser::RowSetIndex* ownerIndex =
        owner && owner->mainUser_ ? &owner->mainUser_->GetRowSetIndex() : nullptr;
    if (ownerIndex) ownerIndex->AddInOrder(info.name, table.get());
    if (AddNamedRowSet(info.name, table.get(), owner != nullptr) < 0) {
        if (ownerIndex) ownerIndex->RemoveItem(table.get(), true, true, false);
        return 0;
    }
    // Ownership passes to the handle table only after AddNamedRowSet succeeds; a failing
    // SetTableInfo gives 0 but leaves the table entered.
    return table.release()->SetTableInfo(info) ? 1 : 0;
}

int clsArchivio::NewAutoincValue(const clsString& name) {
    clsRowSet* table = GetRowSet(name);
    return table ? table->NewAutoincValue() : -1;
}

void clsArchivio::SortTables() {
    modified_ = true;
    if (mainUser_) mainUser_->GetRowSetIndex().Sort(false);
    if (currentUser_ && currentUser_ != mainUser_) currentUser_->GetRowSetIndex().Sort(false);
}

int clsArchivio::ListTables(const clsUser* user, dorvbase::clsStrings& list, int folder,
                            bool corruptedOnly, bool withSubfolders) const {
    const dorvbase::clsCollection<clsRowSet>& index = user->GetRowSetIndex();
    for (int i = 0; i < index.Count(); ++i) {
        const clsRowSet* table = index.GetItem(i);
        if (!table) continue;
        // With folder -1 every table passes this test.
        if (folder != -1 &&
            !(withSubfolders ? table->IsInFolder(folder) : table->GetFolderId() == folder))
            continue;
        if (corruptedOnly && !table->IsCorrupted()) continue;
        const clsString& name = table->GetTableName();
        if (!name.IsEmpty()) list.AddString(name, name, false, false);
    }
    return list.Count();
}

int clsArchivio::ListTables(dorvbase::clsStrings& list, int folder, bool corruptedOnly,
                            bool withSubfolders) const {
    if (currentUser_) ListTables(currentUser_, list, folder, corruptedOnly, withSubfolders);
    if (mainUser_ && mainUser_ != currentUser_)
        ListTables(mainUser_, list, folder, corruptedOnly, withSubfolders);
    return list.Count();
}

void clsArchivio::WithdrawIndexEntries(const clsRowSet* rowSet) {
    // Two of these may be the same archive; the second pass simply finds no holder left.
    clsArchivio* const archives[] = {this, rowSet->GetOwnerArchive(), rowSet->GetArchive()};
    for (clsArchivio* archive : archives) {
        if (!archive) continue;
        // Each index that holds the row set leaves the holders as it withdraws it.
        clsRowSetIndex::Holders& holders = archive->indexHolders_;
        // The find is repeated each time because Withdraw takes the holder out of the map,
        // invalidating the iterator; the loop ends when no index holds the row set.
        for (auto held = holders.find(rowSet); held != holders.end(); held = holders.find(rowSet)) {
            [[maybe_unused]] const int removed = held->second->Withdraw(rowSet);
            assert(removed > 0);
        }
    }
}

int clsArchivio::HandleOf(const clsRowSet* rowSet) const {
    const auto noted = handleOf_.find(rowSet);
    // A noted handle may since have been emptied or reused, so the note counts only while that
    // slot still holds this row set.
    if (noted != handleOf_.end() && handles_.GetItem(noted->second) == rowSet) return noted->second;
    for (int handle = 0; handle < handles_.Count(); ++handle)
        if (handles_.GetItem(handle) == rowSet) return handle;
    return -1;
}

void clsArchivio::NoteHandle(int handle) {
    try {
        // try_emplace keeps an existing note, so a row set keeps its first handle.
        handleOf_.try_emplace(handles_.GetItem(handle), handle);
    } catch (const std::bad_alloc&) {
        // Not noted: HandleOf walks the handle table for it.
    }
}

void clsArchivio::NoteOpener(int handle, const clsUser& user) {
    if (static_cast<std::size_t>(handle) >= openers_.size())
        openers_.resize(static_cast<std::size_t>(handle) + 1, kNoOpener);
    openers_[static_cast<std::size_t>(handle)] = user.GetId();
}

void clsArchivio::DropHandle(int handle) {
    const auto noted = handleOf_.find(handles_.GetItem(handle));
    // The note is erased only when it names this handle, not another handle of the same row set.
    if (noted != handleOf_.end() && noted->second == handle) handleOf_.erase(noted);
    // The user that opened it holds it no more; a user's number is its place in the list.
    if (static_cast<std::size_t>(handle) < openers_.size()) {
        int& opener = openers_[static_cast<std::size_t>(handle)];
        // The id check confirms that the slot still holds the user numbered opener.
        if (clsUser* user = users_.GetItem(opener); user && user->GetId() == opener)
            user->RemoveQuery(handle);
        opener = kNoOpener;
    }
    // The slot is emptied last, after its row set was read for the note above.
    handles_.Remove(handle, false);
}

// ---------------------------------------------------------------- log

void clsArchivio::Log(const clsString& line) {
    // At most kLogLimit + 1 lines are kept: with 101 lines the oldest goes, then the new one makes
    // 101 again.
    if (log_.Count() > kLogLimit) log_.Remove(0, true);
    log_.cAdd(line, 1);
    // Unwritable: the line stays in memory.
    clsArchiveLog::OfProcess().Append(kLogFile,
                                      {line.c_str(), static_cast<std::size_t>(line.Length())});
}

}  // namespace tavrile
