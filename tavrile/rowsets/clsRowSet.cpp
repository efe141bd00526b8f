// clsRowSet.cpp
// Row slots, the cursor, new and deleted rows, the autoincrement counter, views and the
// definition of a row set.
#include "tavrile/rowsets/clsRowSet.h"

#include <cassert>
#include <memory>

#include "tavrile/archive/clsArchivio.h"
#include "tavrile/fields/clsRowData.h"

namespace tavrile {

using dorvbase::clsString;

clsRowSet::clsRowSet(clsArchivio* archive, clsArchivio* ownerArchive)
    : archive_(archive), ownerArchive_(ownerArchive), tableInfo_(this) {
    assert(archive);
    idObj_ = archive_->GetNewIdObj();
}

clsRowSet::~clsRowSet() {
    Clear();
}

void clsRowSet::Clear() {
    rows_.Clear(true, false);
    source_ = nullptr;
    selectMap_.Clear(true, false);
    arrayIndexes_.Clear(true, false);
    tableInfo_.Clear();
    currentRow_ = kBof;
}

clsRow* clsRowSet::Row(int row) const {
    return rows_.GetItem(Slot(row));
}

// ---------------------------------------------------------------- cursor

int clsRowSet::First() {
    currentRow_ = 0;
    return Row(0) ? 0 : Next();
}

int clsRowSet::Next() {
    if (currentRow_ == kEof) return kEof;
    if (currentRow_ == kBof) {
        currentRow_ = 0;
        if (Row(0)) return 0;
    }
    while (++currentRow_ < rows_.Count())
        if (Row(currentRow_)) return currentRow_;
    return currentRow_ = kEof;
}

int clsRowSet::Last() {
    for (int slot = rows_.Count() - 1; slot >= 0; --slot)
        if (Row(slot)) return currentRow_ = slot;
    return currentRow_ = kBof;
}

int clsRowSet::Previous() {
    if (currentRow_ == kEof) return Last();
    for (int slot = currentRow_ - 1; slot >= 0; --slot)
        if (Row(slot)) return currentRow_ = slot;
    return currentRow_ = kBof;
}

int clsRowSet::SetCurrentRow(int row) {
    if (row == kBof || row == kEof) return currentRow_ = row;
    if (row == kCurrentRow) return currentRow_ = Row(currentRow_) ? currentRow_ : kBof;
    if (row < 0) return currentRow_ = kBof;
    return currentRow_ = Row(row) ? row : kEof;
}

// ---------------------------------------------------------------- rows and identity

unsigned int clsRowSet::GetNewIdObj() {
    return archive_->GetNewIdObj();
}

void clsRowSet::UpdateIdObj(unsigned int id) {
    archive_->UpdateIdObj(id);
}

unsigned int clsRowSet::GetRowIdObj(int row) const {
    const clsRow* found = Row(row);
    return found ? found->GetIdObj() : 0;
}

int clsRowSet::FindRowByIdObj(unsigned int id) const {
    for (int slot = 0; slot < rows_.Count(); ++slot) {
        const clsRow* row = rows_.GetItem(slot);
        if (row && row->GetIdObj() == id) return slot;
    }
    return -1;
}

clsRow* clsRowSet::NewLocalDataRow() {
    // 1. The row with its cells.
    auto row = std::make_unique<clsRowData>(this, true);
    // 3. Appended (before the counter moves, so a failure leaves it alone).
    const int slot = rows_.Add(row.get(), -1);
    if (slot < 0) {
        currentRow_ = kBof;
        return nullptr;
    }
    currentRow_ = slot;
    // 2. The base's next autoincrement value.
    GetBaseRowSet()->StoreAutoIncField(row.get(), true);
    return row.release();
}

clsRow* clsRowSet::NewDataRow() {
    return GetBaseRowSet()->NewLocalDataRow();
}

int clsRowSet::GetNewDataRow(bool temporary) {
    clsRow* row = GetBaseRowSet() == this ? NewLocalDataRow() : nullptr;
    if (!row) {
        currentRow_ = kBof;
        return -1;
    }
    if (temporary)
        row->SetTemporary();
    else
        row->ResetTemporary();
    return currentRow_;
}

int clsRowSet::AddDataRow(clsRow* row) {
    const int slot = row ? rows_.Add(row, -1) : -1;
    if (slot < 0) return -1;
    tableInfo_.rowCount = rows_.Count();
    return slot;
}

bool clsRowSet::AddDataRow(const char* record) {
    clsRow* row = NewDataRow();
    return row && row->LoadFrom(0, record);
}

// ---------------------------------------------------------------- deleting

void clsRowSet::DestroyRow(int row) {
    const int slot = Slot(row);
    if (Row(slot)) rows_.Remove(slot, false);
}

bool clsRowSet::DeleteRow(int row) {
    if (tableInfo_.deleteRowsAtOnce) {
        DestroyRow(row);
        return true;
    }
    clsRow* found = Row(row);
    if (!found) return false;
    found->SetDeleted();
    return true;
}

bool clsRowSet::DeleteRows(const dorvbase::clsCInts& rows) {
    for (int i = 0; i < rows.Count(); ++i) {
        const int* row = rows.GetItem(i);
        if (row && (*row >= 0 || *row == kCurrentRow)) DeleteRow(*row);
    }
    return true;
}

int clsRowSet::DeleteTheRow(int row) {
    DestroyRow(row);
    return 1;
}

bool clsRowSet::GetDeleted(int row) const {
    const clsRow* found = Row(row);
    return !found || found->GetDeleted();
}

bool clsRowSet::GetTemporary(int row) const {
    const clsRow* found = Row(row);
    return !found || found->GetTemporary();
}

int clsRowSet::ClearLocalRows() {
    rows_.Clear(true, false);
    tableInfo_.rowCount = 0;
    return 1;
}

int clsRowSet::ClearDataRows() {
    for (int slot = 0; slot < rows_.Count(); ++slot) {
        const clsRow* row = rows_.GetItem(slot);
        if (!row) continue;
        clsRowSet* source = row->GetSourceRowSet();
        if (source && source != this) source->ClearDataRows();
        break;
    }
    return ClearLocalRows();
}

// ---------------------------------------------------------------- autoincrement

int clsRowSet::GetAutoIncIndex() const {
    return GetBaseRowSet()->tableInfo_.autoIncIndex;
}

bool clsRowSet::SetAutoIncIndex(int column) {
    if (column < 0 || column >= tableInfo_.GetFieldsCount()) return false;
    tableInfo_.autoIncIndex = column;
    return true;
}

bool clsRowSet::SetAutoIncValue(int value) {
    if (value < -1) return false;
    tableInfo_.autoIncValue = value;
    return true;
}

bool clsRowSet::SetAutoInc(int column, int value) {
    return SetAutoIncIndex(column) && SetAutoIncValue(value);
}

int clsRowSet::NewAutoincValue() {
    return ++tableInfo_.autoIncValue;
}

bool clsRowSet::StoreAutoIncField(clsRow* row, bool newValue) {
    clsTableInfo& info = GetBaseRowSet()->tableInfo_;
    const int column = info.autoIncIndex;
    if (!row || column < 0 || column >= info.GetFieldsCount() ||
        info.GetFieldTypeByColumn(column) != 'L')
        return false;
    if (newValue) ++info.autoIncValue;
    row->SetIntFieldByColumn(column, info.autoIncValue, 0);
    return true;
}

// ---------------------------------------------------------------- views

clsRowSet* clsRowSet::GetBaseRowSet() {
    clsRowSet* base = this;
    while (base->source_) base = base->source_;
    return base;
}

const clsRowSet* clsRowSet::GetBaseRowSet() const {
    const clsRowSet* base = this;
    while (base->source_) base = base->source_;
    return base;
}

bool clsRowSet::UseRowSet(const clsRowSet* other) const {
    for (const clsRowSet* set = this; set && other; set = set->source_)
        if (set == other) return true;
    return false;
}

int clsRowSet::GetSourceFieldColumn(int column) const {
    if (selectMap_.Count() == 0) return column;
    const int* source = selectMap_.GetItem(column);
    return source ? *source : -1;
}

int clsRowSet::GetSourceFieldColumn(const clsString& name) const {
    return GetSourceFieldColumn(tableInfo_.GetFieldColumn(name));
}

// ---------------------------------------------------------------- definition

int clsRowSet::GetTableInfo(clsTableInfo& out) const {
    out = tableInfo_;
    return 1;
}

int clsRowSet::GetSourceTableInfo(clsTableInfo& out) const {
    out = GetBaseRowSet()->tableInfo_;
    return 1;
}

bool clsRowSet::SetTableInfo(const clsTableInfo& info) {
    if (info.GetFieldsCount() != info.fieldTypes.Length()) return false;
    clsTableInfo& own = tableInfo_;
    own.colWidths = info.colWidths;  // first: the one copy that may throw
    own.SetFieldNames(info.GetFieldNames());
    own.name = info.name;
    own.folderId = info.folderId;
    own.orderBy = info.orderBy;
    own.fieldTypes = info.fieldTypes;
    own.SetLinkedFields(info.GetLinkedFields());
    own.SetFormulas(info.GetFormulas());
    own.externalName = info.externalName;
    own.keyFields = info.keyFields;
    own.filterFormula = info.filterFormula;
    own.filterEnabled = info.filterEnabled;
    own.autoIncValue = info.autoIncValue;
    own.autoIncIndex = info.autoIncIndex;
    own.deleteRowsAtOnce = info.deleteRowsAtOnce;
    own.odbcDatabase = info.odbcDatabase;
    own.odbcPassThrough = info.odbcPassThrough;
    return true;
}

bool clsRowSet::SetSourceTableInfo(const clsTableInfo& info) {
    return GetBaseRowSet()->SetTableInfo(info);
}

void clsRowSet::SetOrderBy(const clsString& orderBy) {
    GetBaseRowSet()->tableInfo_.orderBy = orderBy;
}

int clsRowSet::GetLocalFieldColumn(const clsString& name) const {
    return tableInfo_.GetFieldColumn(name);
}

int clsRowSet::TestIndex(int column, int element) const {
    if (element >= 0) return element;
    const int* current = arrayIndexes_.GetItem(column);
    return current ? *current : 0;
}

// ---------------------------------------------------------------- typed reads

clsString clsRowSet::GetTextFieldByColumn(int column, int row, int element) const {
    const clsRow* found = column < 0 ? nullptr : Row(row);
    return found ? found->GetTextFieldByColumn(column, TestIndex(column, element)) : clsString();
}

int clsRowSet::GetIntFieldByColumn(int column, int row, int element) const {
    const clsRow* found = Row(row);
    return found ? found->GetIntFieldByColumn(column, TestIndex(column, element)) : 0;
}

}  // namespace tavrile
