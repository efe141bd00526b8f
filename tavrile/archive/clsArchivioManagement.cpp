// clsArchivioManagement.cpp
// Table management by name: the forwards to a table's row set, records added from value
// lists, definitions by handle, tables made from lists, copies of other archives' tables,
// users' private tables, merging an archive file, and removing users.
#include "tavrile/archive/clsArchivio.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "dorvbase/collections/HandOver.h"
#include "dorvbase/platform/platform.h"

namespace tavrile {

using dorvbase::clsString;

namespace {

// Used both for a part left empty between commas in a CreateTables width list and to fill up a
// list shorter than the column count.
constexpr int kListedWidth = 50;  // a CreateTables width left empty

// The text reads wholly as a decimal number: an optional sign, digits with at most one '.'.
// Anything else pasted into a statement could change what the statement does.
bool IsDecimalNumber(const clsString& text) {
    // Walks the raw characters. "-3.5", "+7" and "12." pass; "", "+", "." and "1.2.3" fail,
    // because a digit is required and only the first '.' is accepted.
    const char* p = text.c_str();
    if (*p == '-' || *p == '+') ++p;
    bool digit = false;
    bool point = false;
    for (; *p; ++p) {
        if (*p >= '0' && *p <= '9')
            digit = true;
        else if (*p == '.' && !point)
            point = true;
        else
            return false;
    }
    // A sign or point with no digit, such as "-" or ".", is rejected here.
    return digit;
}

// The statement literal of value for a field of letter type (upper case).
clsString RecordLiteral(const clsString& value, char type) {
    // Text fields are always quoted. Other types are quoted only when the value does not read as a
    // number.
    if (type == 'T') return value.Quote('\'');
    // A decimal comma becomes a point before the test. For a numeric field, " 3,5 " becomes "3.5"
    // and goes in bare, while "abc" is quoted as text.
    clsString number = value.Replace(",", ".", false, false, false);
    number.Trim();
    return IsDecimalNumber(number) ? number : value.Quote('\'');
}

// The widths of a CreateTables entry: an empty part is kListedWidth.
std::vector<int> ListedWidths(const clsString& text) {
    // An empty text yields no widths, so CreateTables keeps the definition without widths.
    std::vector<int> widths;
    if (text.IsEmpty()) return widths;
    // Token advances pos past each comma and turns it negative after the last part, which ends the
    // loop. For "10,,20" the result is {10, 50, 20}.
    for (int pos = 0; pos >= 0;) {
        const clsString part = text.Token(',', pos);
        // Starts at zero, so a part that AssignTo does not set counts as width 0, unlike an empty
        // part.
        int width = 0;
        part.AssignTo(width);
        widths.push_back(part.IsEmpty() ? kListedWidth : width);
    }
    return widths;
}

}  // namespace

// ---------------------------------------------------------------- forwards by name

int clsArchivio::AddRow(const clsString& table, const char* record) {
    // Set before the lookup, so even a call on an unknown table marks the archive as modified.
    modified_ = true;
    clsRowSet* rowSet = GetRowSet(table);
    // A missing table and a failed add both give 0; only a successful add gives 1.
    return rowSet && rowSet->AddDataRow(record) ? 1 : 0;
}

int clsArchivio::AddFormula(const clsString& table, const clsString& name, const clsString& formula,
                            bool flag) {
    clsRowSet* rowSet = GetRowSet(table);
    // Unlike the 0/1 forwards, this one returns -1 when there is no such table.
    return rowSet ? rowSet->AddFormula(name, formula, flag) : -1;
}

bool clsArchivio::GetTableInfo(const clsString& table, clsTableInfo& out) {
    // The caller's out is left untouched when the table is missing.
    const clsRowSet* rowSet = GetRowSet(table);
    if (!rowSet) return false;
    rowSet->GetTableInfo(out);
    return true;
}

int clsArchivio::SetTableInfo(const clsTableInfo& info) {
    // The target table is found by the name carried inside info.
    clsRowSet* rowSet = GetRowSet(info.name);
    return rowSet && rowSet->SetTableInfo(info) ? 1 : 0;
}

unsigned int clsArchivio::GetTableId(const clsString& table) {
    const clsRowSet* rowSet = GetRowSet(table);
    // Zero stands for no such table.
    return rowSet ? rowSet->GetIdObj() : 0;
}

void clsArchivio::SetLinkedFields(const clsString& table, const clsString& text) {
    // An unknown table is silently ignored.
    if (clsRowSet* rowSet = GetRowSet(table)) rowSet->SetLinkedFields(text);
}

void clsArchivio::SetOrderBy(const clsString& table, const clsString& text) {
    if (clsRowSet* rowSet = GetRowSet(table)) rowSet->SetOrderBy(text);
}

int clsArchivio::UpdateField(const clsString& table, const clsString& name,
                             const clsString& expression, bool b1, bool b2, bool b3,
                             const dorvbase::clsCInts& rows) {
    clsRowSet* rowSet = GetRowSet(table);
    return rowSet ? rowSet->UpdateField(name, expression, b1, b2, b3, rows) : 0;
}

int clsArchivio::SplitColumn(const clsString& table, const clsString& name, char separator,
                             bool flag, const dorvbase::clsCInts& rows) {
    clsRowSet* rowSet = GetRowSet(table);
    return rowSet ? rowSet->SplitColumn(name, separator, flag, rows) : 0;
}

int clsArchivio::MergeColumn(const clsString& table, const clsString& name, char separator,
                             bool flag, const dorvbase::clsCInts& rows) {
    clsRowSet* rowSet = GetRowSet(table);
    // The single separator character is widened to a one-character string for the row set.
    return rowSet ? rowSet->MergeColumn(name, clsString(separator), flag, rows) : 0;
}

int clsArchivio::RemoveField(const clsString& table, const clsString& name) {
    clsRowSet* rowSet = GetRowSet(table);
    return rowSet && rowSet->RemoveField(name) ? 1 : 0;
}

int clsArchivio::RenameField(const clsString& table, const clsString& oldName,
                             const clsString& newName) {
    clsRowSet* rowSet = GetRowSet(table);
    return rowSet && rowSet->RenameField(oldName, newName) ? 1 : 0;
}

int clsArchivio::SetAutoInc(const clsString& table, int column, int value) {
    clsRowSet* rowSet = GetRowSet(table);
    return rowSet && rowSet->SetAutoInc(column, value) ? 1 : 0;
}

int clsArchivio::SetAutoIncValue(const clsString& table, int value) {
    clsRowSet* rowSet = GetRowSet(table);
    return rowSet && rowSet->SetAutoIncValue(value) ? 1 : 0;
}

int clsArchivio::SetAutoIncIndex(const clsString& table, int column) {
    clsRowSet* rowSet = GetRowSet(table);
    return rowSet && rowSet->SetAutoIncIndex(column) ? 1 : 0;
}

int clsArchivio::ExchangeFields(const clsString& table, int col1, int col2) {
    clsRowSet* rowSet = GetRowSet(table);
    return rowSet ? rowSet->ExchangeFields(col1, col2) : 0;
}

int clsArchivio::MoveRow(const clsString& table, int from, int to, const clsString& orderField) {
    clsRowSet* rowSet = GetRowSet(table);
    return rowSet ? rowSet->MoveRow(from, to, orderField) : 0;
}

int clsArchivio::AddRecords(const clsString& table, const clsString& fields,
                            const dorvbase::clsCStrings& values) {
    // Values are flattened row by row. With fields "a,b,c" and seven values, the first six form
    // two records and the seventh is never added.
    modified_ = true;
    clsRowSet* rowSet = GetRowSet(table);
    if (!rowSet) return 0;
    dorvbase::clsCStrings names;
    names.SetText(fields, ',', false);
    if (names.Count() == 0) return 0;
    // Each field's type is read once, so every value in one column gets the same quoting rule.
    std::string types;  // the upper-case letter of each field
    for (int i = 0; i < names.Count(); ++i)
        types.push_back(static_cast<char>(
            std::toupper(static_cast<unsigned char>(rowSet->GetFieldTypeByName(*names[i])))));
    int result = 0;
    clsString record;
    for (int i = 0; i < values.Count(); ++i) {
        // Values cycle over the fields. Value i belongs to field i mod the field count, so with
        // three fields value 4 goes to field 1.
        const int field = i % names.Count();
        const clsString* value = values.GetItem(i);
        record.Append(
            RecordLiteral(value ? *value : clsString(), types[static_cast<std::size_t>(field)]),
            ",");
        // Keeps collecting until the last field of a group has been appended.
        if (field + 1 < names.Count()) continue;
        // Only the result of the last record added is returned; earlier results are overwritten.
        result = rowSet->AddRecord(table, fields, record);
        record = clsString();
    }
    return result;
}

// ---------------------------------------------------------------- definitions by handle

clsRowSet* clsArchivio::HandleOrTable(int handle, const clsString& name) {
    // An open handle takes precedence over the name.
    if (clsRowSet* rowSet = Handle(handle)) return rowSet;
    clsRowSet* table = GetRowSet(name);
    // A named table is refused when it has lost its source.
    return table && !table->LostSource() ? table : nullptr;
}

bool clsArchivio::SqlGetTableInfo(int handle, clsTableInfo& info) {
    // info.name is the fallback lookup key when the handle is not open.
    clsRowSet* rowSet = HandleOrTable(handle, info.name);
    if (!rowSet) return false;
    rowSet->GetTableInfo(info);
    return true;
}

int clsArchivio::SqlSetTableInfo(int handle, const clsTableInfo& info) {
    clsRowSet* rowSet = HandleOrTable(handle, info.name);
    return rowSet && rowSet->SetTableInfo(info) ? 1 : 0;
}

bool clsArchivio::SqlGetSourceTableInfo(int handle, clsTableInfo& info) {
    clsRowSet* rowSet = HandleOrTable(handle, info.name);
    if (!rowSet) return false;
    rowSet->GetSourceTableInfo(info);
    return true;
}

int clsArchivio::SqlSetSourceTableInfo(int handle, const clsTableInfo& info) {
    modified_ = true;
    // Only a table reached through a handle gets its old definition read. A table found by name
    // leaves old.name empty, so the rename step below never runs for it.
    clsRowSet* rowSet = Handle(handle);
    clsTableInfo old;
    if (rowSet)
        rowSet->GetSourceTableInfo(old);
    else
        rowSet = GetRowSet(info.name);
    if (!rowSet) return 0;
    // A rename is recognised only when the old name is known and differs, and a main user exists
    // to hold the index.
    const bool renamed = !old.name.IsEmpty() && old.name != info.name && mainUser_;
    clsUser::RowSetIndex* index = renamed ? &mainUser_->GetRowSetIndex() : nullptr;
    // A name that is taken would leave two tables of one name behind, one no lookup finds a
    // table no name reaches: nothing changes.
    if (index && (Unfindable(info.name) || index->HasName(info.name))) return 0;
    if (!rowSet->SetSourceTableInfo(info)) return 0;
    // The base was renamed: its entry in the main index follows.
    const int entry = index ? index->Search(old.name) : -1;
    if (entry >= 0) {
        clsRowSet* item = index->GetItem(entry);
        index->Remove(entry, true, true, false);
        index->InsertInOrder(info.name, item);
        if (!index->IsSorted()) index->Sort(false);
    }
    return 1;
}

// ---------------------------------------------------------------- creating and copying

int clsArchivio::CopyRowSetFrom(clsArchivio* other, const clsString& name) {
    // A null other archive or an unknown name gives 0 before anything is marked as modified.
    const clsRowSet* source = other ? other->GetRowSet(name) : nullptr;
    if (!source) return 0;
    modified_ = true;
    // A table of the same name already here is never overwritten.
    if (GetRowSet(source->GetTableName())) return 0;
    if (!CreateFromTableInfo(source->TableInfo(), nullptr)) return 0;
    // The copy is looked up by the requested name once its definition exists.
    clsRowSet* copy = GetRowSet(name);
    if (!copy) return 0;
    copy->CopyFrom(source, false);
    // Folder 0 lies above the roots, so a copy there is put into folder 2.
    if (copy->GetFolderId() == 0) {
        clsTableInfo info(copy->TableInfo());
        info.folderId = 2;  // User
        copy->SetTableInfo(info);
    }
    return 1;
}

int clsArchivio::DuplicateTable(const clsString& source, const clsString& target, bool create) {
    // Nothing happens unless create is true and both names are given.
    if (source.IsEmpty() || target.IsEmpty() || !create) return 0;
    clsTableInfo info;
    // A missing source leaves info default-constructed, so only a table named target is defined.
    if (const clsRowSet* from = GetRowSet(source)) from->GetTableInfo(info);
    info.name = target;
    // The duplicate's counter starts again from zero.
    info.autoIncValue = 0;
    modified_ = true;
    CreateFromTableInfo(info, nullptr);  // an existing target stays as it is
    // Returns 1 even when the definition could not be made.
    return 1;
}

int clsArchivio::CreateTables(const dorvbase::clsStrings& list) {
    // Each table takes seven consecutive strings. Entries 0 to 4 go into the definition, entry 5
    // is the width list, and entry 6 is "+" for a counter or else another text for the definition.
    for (int first = 0; first < list.Count(); first += 7) {
        const auto entry = [&list, first](int i) { return list.GetString(first + i); };
        const clsString last = entry(6);
        const bool counter = last == "+";
        // Builds the definition with or without widths, so the column count can be read before the
        // widths are fitted.
        const auto define = [&](const int* widths) {
            return clsTableInfo(nullptr, entry(0).c_str(), entry(1).c_str(), entry(2).c_str(),
                                entry(3).c_str(), entry(4).c_str(), clsString(), false, widths,
                                kTrashFolder, counter ? 0 : -1, counter ? 0 : -1, false, nullptr,
                                counter ? clsString() : last, false, nullptr, nullptr, nullptr,
                                nullptr);
        };
        clsTableInfo info = define(nullptr);
        // An entry that does not define a table is skipped; the rest of the list still runs.
        if (info.name.IsEmpty()) continue;  // no name, or letters that do not match the columns
        // The definition reads one width per column: a short list is filled up with 50.
        std::vector<int> widths = ListedWidths(entry(5));
        if (!widths.empty()) {
            // Fits the widths to the column count. "10,20" on four columns becomes {10,20,50,50},
            // and surplus widths are cut off.
            widths.resize(static_cast<std::size_t>(std::max(info.GetFieldsCount(), 1)),
                          kListedWidth);
            info = define(widths.data());
        }
        modified_ = true;
        CreateFromTableInfo(info, nullptr);  // an existing table stays as it is
    }
    // Always 1, whatever entries were skipped.
    return 1;
}

int clsArchivio::CreateTables(const char** texts, int count) {
    dorvbase::clsStrings list;
    // Each raw text becomes one list entry, so count must be a multiple of seven to fill whole
    // groups.
    for (int i = 0; i < count; ++i) list.AddString(clsString(), texts[i], false, false);
    return CreateTables(list);
}

int clsArchivio::CreateUserTables(const clsString& names) {
    if (!currentUser_) return 0;
    // Collects reasons as "a: no such table; b: ...".
    clsString notCopied;  // "name: why" of each name not copied
    for (int pos = 0; pos >= 0;) {
        clsString name = names.Token(',', pos);
        name.Trim();
        // Empty names, as in "a,,b", are skipped without a reason.
        if (name.IsEmpty()) continue;
        if (const char* why = CopyForCurrentUser(name))
            notCopied += (notCopied.IsEmpty() ? "" : "; ") + name + ": " + why;
    }
    // Failures are reported only through lastError_, and the call still returns 1.
    if (!notCopied.IsEmpty()) lastError_ = "CreateUserTables: not copied: " + notCopied;
    return 1;
}

// Returns nullptr on success, otherwise a static reason text. The caller must ensure there is a
// current user.
const char* clsArchivio::CopyForCurrentUser(const clsString& name) {
    clsUser::RowSetIndex& mine = currentUser_->GetRowSetIndex();
    // A user never gets a second copy under the same name.
    if (mine.HasName(name)) return "the user has a copy already";
    const clsRowSet* table = GetRowSet(name);
    if (!table) return "no such table";
    clsTableInfo info(table->TableInfo());
    // The definition of the shared table is copied into a new row set.
    info.deleteRowsAtOnce = true;
    modified_ = true;
    auto copy = std::make_unique<clsRowSet>(this, this);
    if (!copy->SetTableInfo(info)) return "its definition cannot be copied";
    // The handle table owns the copy; the user's index only names it.
    const int handle = dorvbase::HandOver(handles_, std::move(copy), -1);
    if (handle < 0) return "no room for it";
    // The handle is noted before the index entry is added, so the copy can be found by handle.
    NoteHandle(handle);
    // The index only names the copy. Clearing the index later does not end its lifetime.
    mine.AddInOrder(info.name, handles_.GetItem(handle));
    return nullptr;
}

int clsArchivio::DeleteUserTables() {
    if (!currentUser_) return 0;
    clsUser::RowSetIndex& mine = currentUser_->GetRowSetIndex();
    std::vector<clsString> names;  // RemoveTable changes the index under the walk
    for (int i = 0; i < mine.Count(); ++i)
        if (const clsRowSet* table = mine.GetItem(i)) names.push_back(table->GetTableName());
    // Walks the names collected above, because removing a table changes the index being walked.
    for (const clsString& name : names) RemoveTable(name, true);
    // Drops whatever entries remain after the removals.
    mine.Clear(true);
    return 1;
}

int clsArchivio::Merge(const clsString& path, const clsString& tables) {
    dorvbase::platform::FileStatus status;
    // Only an existing regular file is loaded.
    if (!dorvbase::platform::GetFileStatus(path.c_str(), status) || !status.isRegular) return 0;
    // 1. The file, its blob files beside this archive's.
    clsArchivio file;
    clsLoadArchive options;
    // The file is read with this archive's table code and blob folder and without creating system
    // tables.
    options.tableCode = tableCode_;
    options.createSystemTables = false;
    options.blobFolder = blobFolder_;
    // A load that fails, a corrupted file or one without a main user merges nothing and returns 0.
    if (file.LoadArchive(path, options) != 1 || file.IsCorrupted() || !file.mainUser_) return 0;
    // Object ids mean the same rows only in a save of this archive or of a copy of it.
    const bool related = file.archiveCode_ == archiveCode_;
    dorvbase::clsStrings wanted;
    if (!tables.IsEmpty())
        wanted.SetText(tables, ',', dorvbase::clsStrings::ssValueAsKey, false, false, false, 0,
                       false, false);
    // No list means every table in the file that is not corrupted.
    const auto merged = [&wanted](const clsRowSet* theirs) {
        return theirs && !theirs->IsCorrupted() &&
               (wanted.Count() == 0 || wanted.Search(theirs->GetTableName()) >= 0);
    };
    // 2. Each blob's file named for this archive before its row comes.
    clsString leftOut;
    // Blob files are brought in first, so the rows copied next can refer to them. Names that
    // cannot be brought are added to leftOut.
    const std::map<std::uint64_t, std::string> brought = BringBlobFiles(file, merged, leftOut);
    // 3. The rows, into this archive's own tables.
    const OwnSystemTables own(*this);
    std::vector<clsRowSet*> into;
    const clsUser::RowSetIndex& index = file.mainUser_->GetRowSetIndex();
    for (int i = 0; i < index.Count(); ++i) {
        const clsRowSet* theirs = index.GetItem(i);
        if (!merged(theirs)) continue;
        const clsString& name = theirs->GetTableName();
        clsRowSet* mine = GetRowSet(name);
        // A table missing here is created from the file's definition before its rows are taken.
        if (!mine) {
            CreateFromTableInfo(theirs->TableInfo(), nullptr);
            mine = GetRowSet(name);
            if (!mine) continue;
        }
        // When related, rows are copied by object id; otherwise they are appended as new rows.
        if (related)
            mine->CopyFrom(theirs, false);
        else
            mine->AppendFrom(theirs);
        into.push_back(mine);
    }
    // 4. The blob rows name their files under the ids they have here.
    SettleBroughtBlobFiles(into, brought, leftOut);
    // Missing blobs still count as a successful merge but are reported through lastError_.
    if (!leftOut.IsEmpty()) lastError_ = path + ": merged without: " + leftOut;
    if (!related) return 1;
    // Deletions recorded in the file are replayed only when the object ids refer to the same rows.
    for (int i = 0; i < file.deleted_.Next(); ++i)
        if (const unsigned int* id = file.deleted_.GetAt(i)) DeleteObject(*id);
    return 1;
}

int clsArchivio::TrimAll() {
    // Without a main user there is nothing to trim, and the call still reports 1.
    if (!mainUser_) return 1;
    const clsUser::RowSetIndex& index = mainUser_->GetRowSetIndex();
    for (int i = 0; i < index.Count(); ++i)
        if (clsRowSet* table = index.GetItem(i)) table->TrimAll();
    return 1;
}

int clsArchivio::SearchTableN(const clsString& name) {
    clsString key(name);
    // Carriage returns are removed from the name before the search.
    key.Remove('\r');
    // -1 means no name or no main user; otherwise the result is Search's position in the main
    // index.
    if (key.IsEmpty() || !mainUser_) return -1;
    return mainUser_->GetRowSetIndex().Search(key);
}

// ---------------------------------------------------------------- users

int clsArchivio::RemoveUser(int index) {
    // -2 removes every user except the main one. The walk runs downward so that removals at the
    // end do not move the slots still to be visited.
    if (index == -2) {
        currentUser_ = nullptr;
        for (int i = users_.Count() - 1; i >= 0; --i)
            if (users_.GetItem(i) && users_.GetItem(i) != mainUser_) RemoveUser(i);
        return 1;
    }
    clsUser* user = users_.GetItem(index);
    // The archive keeps working through its main user.
    if (!user || user == mainUser_) return 0;
    // The current user is reset before deletion so it cannot point at a deleted user.
    if (user == currentUser_) currentUser_ = nullptr;
    // The slot is nulled before deletion, so nothing that runs while the user is destroyed finds
    // it in the list.
    users_.Items()[index] = nullptr;  // out of the list before it closes its queries
    delete user;
    users_.Remove(index, false);  // drops the empty slots at the end
    return 1;
}

void clsArchivio::LongToChar(const int* value, char* out) {
    // Copies the raw bytes of the int, sizeof(int) of them in the machine's byte order. out needs
    // room for that many bytes, and either pointer being null does nothing.
    if (value && out) std::memcpy(out, value, sizeof *value);
}

void clsArchivio::DoubleToChar(const double* value, char* out) {
    // Copies the raw bytes of the double, sizeof(double) of them, which out must have room for.
    // Either pointer being null does nothing.
    if (value && out) std::memcpy(out, value, sizeof *value);
}

void clsArchivio::FloatToChar(const float* value, char* out) {
    // Copies the raw bytes of the float, sizeof(float) of them, which out must have room for.
    // Either pointer being null does nothing.
    if (value && out) std::memcpy(out, value, sizeof *value);
}

}  // namespace tavrile
