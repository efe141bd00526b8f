// clsRowReference.cpp
// Forwarding to the target, with the view's column translation where a column is addressed,
// and the answers of a detached proxy.
#include "tavrile/fields/clsRowReference.h"

#include <cassert>
#include <new>

#include "tavrile/fields/clsRowStore.h"
#include "tavrile/rowsets/clsRowSet.h"
#include "tavrile/rowsets/clsTableInfo.h"

namespace tavrile {

using dorvbase::clsString;

// The base row is built with the view as owner, so owner_ is already the view when Register reads
// it. The target's object id then replaces the one the base row drew, so the proxy and its target
// share an id.
clsRowReference::clsRowReference(clsRowSet* view, clsRow* target) : clsRow(view), target_(target) {
    // The proxy's own flags hold only kProxy. Modified, deleted and temporary are always read and
    // written on the target through the overrides below.
    flags_ = kProxy;
    // The check comes before Register, which would otherwise dereference a null target.
    if (!target) throw "Error in clsRowReference";
    Register(target);
    idObj_ = target->GetIdObj();
}

// The block size is rounded at compile time, the same way the store rounds it. storeBytes_ keeps
// that size so the block can later be returned with the size it was given with; debug builds check
// that size on release.
clsRowReference* clsRowReference::NewInStore(clsRowSet* view, clsRow* target) {
    assert(view);
    constexpr std::size_t bytes = clsRowStore::RoundUp(sizeof(clsRowReference));
    clsRowReference* const proxy = view->rowStore_.Construct<clsRowReference>(bytes, view, target);
    proxy->storeBytes_ = bytes;
    return proxy;
}

// Register runs before target_ changes, so if it throws the proxy is left as it was. A null other
// target detaches this proxy without registering anything. owner_ is not copied, so the proxy
// stays in its own view.
clsRowReference& clsRowReference::operator=(const clsRowReference& other) {
    if (other.target_) Register(other.target_);
    target_ = other.target_;
    return *this;
}

// Nothing is registered when there is no view or the target has no row set. A failed RegisterView
// throws, which leaves the view unable to be detached in time.
void clsRowReference::Register(const clsRow* target) {
    clsRowSet* holder = target->GetRowSet();
    if (owner_ && holder && !holder->RegisterView(owner_)) throw "not enough memory";
}

// A proxy without a view passes column through unchanged. Otherwise the view maps it, and the
// target is passed along so that a merged set can pick the map kept for the target's row set.
int clsRowReference::GetSourceColumn(int column) const {
    return owner_ ? owner_->ProxyColumn(column, target_) : column;
}

// ---------------------------------------------------------------- cells and identity

clsField* clsRowReference::GetFieldByColumn(int column) const {
    // If the target is itself a proxy it translates again through its own view. A view of a view
    // therefore applies each level's map once, down to the data row.
    return target_ ? target_->GetFieldByColumn(GetSourceColumn(column)) : nullptr;
}

// Names need no translation and go to the target as given.
clsField* clsRowReference::GetFieldByName(const clsString& name) const {
    return target_ ? target_->GetFieldByName(name) : nullptr;
}

// Only the pointer is dropped; the target and its cells are untouched. The target's row set calls
// this before destroying the rows the proxies point at.
void clsRowReference::Clear() {
    target_ = nullptr;
}

bool clsRowReference::CopyFrom(const clsRow* source, int startColumn, bool copyId) {
    return target_ && target_->CopyFrom(source, startColumn, copyId);
}

int clsRowReference::AddUpdateField(clsArchivio* archive, clsRowSet* rowSet, const clsString& name,
                                    char type, const clsString& formula, bool add, bool flag,
                                    int column) {
    return target_
               ? target_->AddUpdateField(archive, rowSet, name, type, formula, add, flag, column)
               : -1;
}

clsRowSet* clsRowReference::GetSourceRowSet() const {
    return target_ ? target_->GetSourceRowSet() : nullptr;
}

const clsRow* clsRowReference::GetKey() const {
    return target_ ? target_->GetKey() : nullptr;
}

// ---------------------------------------------------------------- flags

bool clsRowReference::GetModified() const {
    return target_ && target_->GetModified();
}

void clsRowReference::SetModified() {
    if (target_) target_->SetModified();
}

void clsRowReference::ResetModified() {
    if (target_) target_->ResetModified();
}

// A detached proxy reads as deleted, and as temporary below, just as a missing row would. Modified
// reads false.
bool clsRowReference::GetDeleted() const {
    return !target_ || target_->GetDeleted();
}

void clsRowReference::SetDeleted() {
    if (target_) target_->SetDeleted();
}

void clsRowReference::ResetDeleted() {
    if (target_) target_->ResetDeleted();
}

bool clsRowReference::GetTemporary() const {
    return !target_ || target_->GetTemporary();
}

void clsRowReference::SetTemporary() {
    if (target_) target_->SetTemporary();
}

void clsRowReference::ResetTemporary() {
    if (target_) target_->ResetTemporary();
}

// ---------------------------------------------------------------- records

bool clsRowReference::LoadFrom(std::uint64_t code, std::FILE* file, bool statusByte) {
    // Records cover the whole target row in the target's column order, with no translation. A
    // detached proxy loads nothing and returns false.
    return target_ && target_->LoadFrom(code, file, statusByte);
}

bool clsRowReference::LoadFrom(std::uint64_t code, const char* data) {
    return target_ && target_->LoadFrom(code, data);
}

bool clsRowReference::LoadFrom(const clsString& line, bool trim, const clsString& lineBreak,
                               bool useMap, const dorvbase::clsCInts& columnMap,
                               int autoIncColumn) {
    return target_ && target_->LoadFrom(line, trim, lineBreak, useMap, columnMap, autoIncColumn);
}

bool clsRowReference::SaveTo(std::uint64_t code, std::FILE* file, bool writeDeleted) const {
    // This is the opposite of LoadFrom: a detached proxy writes nothing and reports success, as a
    // row that is not there.
    return !target_ || target_->SaveTo(code, file, writeDeleted);
}

bool clsRowReference::SaveTo(clsString& line, bool trim, expFormat format,
                             const clsString& lineBreak) const {
    // A detached proxy yields an empty line and succeeds.
    if (target_) return target_->SaveTo(line, trim, format, lineBreak);
    line = clsString();
    return true;
}

// ---------------------------------------------------------------- typed writes

void clsRowReference::SetTextFieldByColumn(int column, const clsString& value, int idx) {
    // Each typed write translates its column the way reads do. A detached proxy drops the write
    // without reporting it.
    if (target_) target_->SetTextFieldByColumn(GetSourceColumn(column), value, idx);
}

void clsRowReference::SetIntFieldByColumn(int column, int value, int idx) {
    if (target_) target_->SetIntFieldByColumn(GetSourceColumn(column), value, idx);
}

void clsRowReference::SetCharFieldByColumn(int column, char value, int idx) {
    if (target_) target_->SetCharFieldByColumn(GetSourceColumn(column), value, idx);
}

void clsRowReference::SetBoolFieldByColumn(int column, bool value, int idx) {
    if (target_) target_->SetBoolFieldByColumn(GetSourceColumn(column), value, idx);
}

void clsRowReference::SetU64FieldByColumn(int column, std::uint64_t value, int idx) {
    if (target_) target_->SetU64FieldByColumn(GetSourceColumn(column), value, idx);
}

void clsRowReference::SetDoubleFieldByColumn(int column, double value, int idx) {
    if (target_) target_->SetDoubleFieldByColumn(GetSourceColumn(column), value, idx);
}

void clsRowReference::SetCurrFieldByColumn(int column, const dorvbase::clsCurrency& value,
                                           int idx) {
    if (target_) target_->SetCurrFieldByColumn(GetSourceColumn(column), value, idx);
}

void clsRowReference::SetDateFieldByColumn(int column, const dorvbase::clsDateTime& value,
                                           int idx) {
    if (target_) target_->SetDateFieldByColumn(GetSourceColumn(column), value, idx);
}

// ---------------------------------------------------------------- cells as a whole

int clsRowReference::AddField(clsField* cell) {
    // The -1 tells the caller the cell was not taken and remains theirs.
    return target_ ? target_->AddField(cell) : -1;
}

bool clsRowReference::RemoveField(int column) {
    return target_ && target_->RemoveField(column);
}

void clsRowReference::SetAllFieldValues(const dorvbase::clsCStrings& values,
                                        const dorvbase::clsCInts& skip) {
    if (target_) target_->SetAllFieldValues(values, skip);
}

void clsRowReference::GetAllFieldValues(dorvbase::clsCStrings& out) const {
    if (target_) target_->GetAllFieldValues(out);
}

int clsRowReference::GetSourceFieldsCount() const {
    return target_ ? target_->GetSourceFieldsCount() : 0;
}

int clsRowReference::GetFieldsCount() const {
    // The count is the column count of the target's row set, not the view's and not the target
    // row's own cells. It is 0 when detached or when the target has no row set.
    const clsRowSet* set = target_ ? target_->GetRowSet() : nullptr;
    return set ? set->GetFieldsCount() : 0;
}

int clsRowReference::GetFieldWidth(int column) const {
    // A detached proxy answers with the table's default width.
    return target_ ? target_->GetFieldWidth(GetSourceColumn(column)) : clsTableInfo::kDefaultWidth;
}

int clsRowReference::SetFieldWidth(int column, int width) {
    return target_ ? target_->SetFieldWidth(GetSourceColumn(column), width) : 0;
}

int clsRowReference::GetHeight() const {
    return target_ ? target_->GetHeight() : 0;
}

void clsRowReference::SetHeight(int height) {
    if (target_) target_->SetHeight(height);
}

const char* clsRowReference::PosizioneCampo_Ottobre2002(const char* record, int i, int n) const {
    return target_ ? target_->PosizioneCampo_Ottobre2002(record, i, n) : nullptr;
}

bool clsRowReference::LoadFrom_Ottobre2002(const char* record) {
    return target_ && target_->LoadFrom_Ottobre2002(record);
}

int clsRowReference::CreateFields(const clsTableInfo& info) {
    return target_ ? target_->CreateFields(info) : 0;
}

bool clsRowReference::TrimAll() {
    return target_ && target_->TrimAll();
}

bool clsRowReference::ExchangeFields(int a, int b) {
    return target_ && target_->ExchangeFields(a, b);
}

bool clsRowReference::MoveField(int from, int to) {
    return target_ && target_->MoveField(from, to);
}

// The hash uses the untranslated column, unlike the typed writes and GetFieldByColumn.
std::uint32_t clsRowReference::GetHash(int column) const {
    return target_ ? target_->GetHash(column) : 0;
}

}  // namespace tavrile
