// clsArchivio.cpp
// Construction with the two first users, the system variables, the tables and their lookup,
// the object ids, the log and the answers of the handle facade.
#include "tavrile/archive/clsArchivio.h"

#include <memory>

namespace tavrile {

using dorvbase::clsString;

clsArchivio::clsArchivio() {
    Initialize();
}

// The users go before the log; every user is a parser that may still call the archive.
clsArchivio::~clsArchivio() {
    currentUser_ = nullptr;
    mainUser_ = nullptr;
    users_.Clear(true, false);
}

int clsArchivio::Initialize() {
    users_.Clear(true, false);
    mainUser_ = nullptr;
    currentUser_ = nullptr;
    // User 0 is made while no user is current, so its system variables come after.
    auto main = std::make_unique<clsUser>(this, 0);
    if (users_.Add(main.get(), -1) < 0) return 1;
    mainUser_ = main.release();
    currentUser_ = mainUser_;
    LoadSysVars();
    AddUser();
    return 1;
}

int clsArchivio::AddUser() {
    auto user = std::make_unique<clsUser>(this, users_.Count());
    const int index = users_.Add(user.get(), -1);
    if (index < 0) return -1;
    currentUser_ = user.release();
    LoadSysVars();
    return index;
}

bool clsArchivio::SetUser(int index) {
    currentUser_ = users_.GetItem(index);
    return currentUser_ != nullptr;
}

int clsArchivio::UpdateIdObj(unsigned int id) {
    if (idObj_ >= id) return 0;
    idObj_ = id;
    return 1;
}

int clsArchivio::LoadSysVars() {
    if (!currentUser_) return 0;
    currentUser_->AggiungiSysVar("CR", "\r");
    currentUser_->AggiungiSysVar("LF", "\n");
    currentUser_->AggiungiSysVar("CRLF", "\r\n");
    currentUser_->AggiungiSysVar("TAB", "\t");
    currentUser_->AggiungiSysVar("NULL", clsString());
    const int handle = SqlQuery("select * from ZSYSVARS order by Name", clsString(), false);
    for (bool row = !SqlEof(handle); row; row = SqlNext(handle) >= 0)
        currentUser_->AggiungiSysVar(SqlGetTextFieldByColumn(handle, 0, -1),
                                     SqlGetTextFieldByColumn(handle, 1, -1));
    SqlClose(handle);
    return 1;
}

// ---------------------------------------------------------------- tables

namespace {

// The row set under key; a lookup sorts an index that an add left unsorted.
clsRowSet* Lookup(dorvbase::clsCollection<clsRowSet>& index, const clsString& key) {
    if (!index.IsSorted()) index.Sort(false);
    return index.GetItemByKey(key);
}

}  // namespace

clsRowSet* clsArchivio::GetRowSet(const clsString& name, dorvbase::clsCollection<clsRowSet>*& index,
                                  bool currentOnly) {
    clsString key(name);
    key.Remove('\r');
    if (key.IsEmpty() || !currentUser_) return nullptr;
    if (clsRowSet* found = Lookup(currentUser_->GetRowSetIndex(), key)) {
        index = &currentUser_->GetRowSetIndex();
        return found;
    }
    if (currentOnly || !mainUser_ || mainUser_ == currentUser_) return nullptr;
    index = &mainUser_->GetRowSetIndex();
    return Lookup(*index, key);
}

clsRowSet* clsArchivio::GetRowSet(const clsString& name) {
    dorvbase::clsCollection<clsRowSet>* index = nullptr;
    return GetRowSet(name, index, false);
}

clsRowSet* clsArchivio::GetRowSet(int handle) {
    return handles_.GetItem(handle);
}

int clsArchivio::AddNamedRowSet(const clsString& name, clsRowSet* rowSet, bool) {
    if (!mainUser_ || !rowSet) return -1;
    dorvbase::clsCollection<clsRowSet>& index = mainUser_->GetRowSetIndex();
    const bool entered = index.Search(name) < 0;
    if (index.AddIfNotExists(name, rowSet, true) < 0) return -1;
    const int handle = handles_.Add(rowSet, -1);
    if (handle < 0 && entered) index.RemoveItem(rowSet, true, true, false);
    return handle;
}

int clsArchivio::CreateFromTableInfo(const clsTableInfo& info, clsArchivio* owner) {
    if (GetRowSet(info.name) || info.GetFieldsCount() != info.fieldTypes.Length()) return 0;
    auto table = std::make_unique<clsRowSet>(this, owner);
    dorvbase::clsCollection<clsRowSet>* ownerIndex =
        owner && owner->mainUser_ ? &owner->mainUser_->GetRowSetIndex() : nullptr;
    if (ownerIndex) ownerIndex->AddIfNotExists(info.name, table.get(), true);
    if (AddNamedRowSet(info.name, table.get(), owner != nullptr) < 0) {
        if (ownerIndex) ownerIndex->RemoveItem(table.get(), true, true, false);
        return 0;
    }
    return table.release()->SetTableInfo(info) ? 1 : 0;
}

// ---------------------------------------------------------------- log

void clsArchivio::Log(const clsString& line) {
    if (log_.Count() > kLogLimit) log_.Remove(0, true);
    log_.cAdd(line, 1);
    (void)log_.SaveToFile(kLogFile, "\r\n", true);  // unwritable: the line stays in memory
}

// ---------------------------------------------------------------- query handles

int clsArchivio::SqlNext(int) {
    return -1;
}

bool clsArchivio::SqlEof(int) const {
    return true;
}

clsString clsArchivio::SqlGetTextFieldByName(int, const clsString&, int) const {
    return clsString();
}

clsString clsArchivio::SqlGetTextFieldByColumn(int, int, int) const {
    return clsString();
}

}  // namespace tavrile
