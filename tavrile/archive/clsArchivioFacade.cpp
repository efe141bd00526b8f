// clsArchivioFacade.cpp
// The query facade: reading and writing a query result through its handle. Each member
// forwards to the row set behind the handle (Handle(), the one validity test), on its current
// row unless it names one, and answers a bad handle with a fixed value.
#include "tavrile/archive/clsArchivio.h"

#include <memory>

namespace tavrile {

using dorvbase::clsCInts;
using dorvbase::clsString;

// ---------------------------------------------------------------- navigation

bool clsArchivio::SqlBof(int handle) const {
    const clsRowSet* rowSet = Handle(handle);
    return rowSet ? rowSet->Bof() : true;
}

bool clsArchivio::SqlEof(int handle) const {
    const clsRowSet* rowSet = Handle(handle);
    return rowSet ? rowSet->Eof() : true;
}

int clsArchivio::SqlNext(int handle) {
    clsRowSet* rowSet = Handle(handle);
    return rowSet ? rowSet->Next() : -1;
}

int clsArchivio::SqlFirst(int handle) const {
    clsRowSet* rowSet = Handle(handle);
    return rowSet ? rowSet->First() : -1;
}

int clsArchivio::SqlRowCount(int handle) const {
    const clsRowSet* rowSet = Handle(handle);
    return rowSet ? rowSet->GetRowsCount() : -1;
}

int clsArchivio::SqlGetCurrentRow(int handle) const {
    const clsRowSet* rowSet = Handle(handle);
    return rowSet ? rowSet->GetCurrentRow() : -1;
}

int clsArchivio::SqlSetCurrentRow(int handle, int row) const {
    clsRowSet* rowSet = Handle(handle);
    return rowSet ? rowSet->SetCurrentRow(row) : -1;
}

// ---------------------------------------------------------------- getters

clsString clsArchivio::SqlGetTextFieldByName(int handle, const clsString& name, int element) const {
    const clsRowSet* rowSet = Handle(handle);
    return rowSet ? rowSet->GetTextFieldByName(name, clsRowSet::kCurrentRow, element) : clsString();
}

clsString clsArchivio::SqlGetTextFieldByColumn(int handle, int column, int element) const {
    const clsRowSet* rowSet = Handle(handle);
    return rowSet ? rowSet->GetTextFieldByColumn(column, clsRowSet::kCurrentRow, element)
                  : clsString();
}

int clsArchivio::SqlGetIntFieldByName(int handle, const clsString& name, int element) const {
    const clsRowSet* rowSet = Handle(handle);
    return rowSet ? rowSet->GetIntFieldByName(name, clsRowSet::kCurrentRow, element) : 0;
}

int clsArchivio::SqlGetIntFieldByColumn(int handle, int column, int element) const {
    const clsRowSet* rowSet = Handle(handle);
    return rowSet ? rowSet->GetIntFieldByColumn(column, clsRowSet::kCurrentRow, element) : 0;
}

// ---------------------------------------------------------------- setters

void clsArchivio::SqlSetTextFieldByName(int handle, const clsString& name, const clsString& value,
                                        int element) {
    clsRowSet* rowSet = HandleForWrite(handle);
    if (!rowSet) return;
    const int column = rowSet->GetLocalFieldColumn(name);
    if (column >= 0) rowSet->SetTextFieldByColumn(column, value, clsRowSet::kCurrentRow, element);
}

void clsArchivio::SqlSetTextFieldByColumn(int handle, int column, const clsString& value,
                                          int element) {
    clsRowSet* rowSet = HandleForWrite(handle);
    if (!rowSet) return;
    rowSet->SetTextFieldByColumn(column, value, clsRowSet::kCurrentRow, element);
}

void clsArchivio::SqlSetIntFieldByName(int handle, const clsString& name, int value, int element) {
    clsRowSet* rowSet = HandleForWrite(handle);
    if (!rowSet) return;
    const int column = rowSet->GetLocalFieldColumn(name);
    if (column >= 0) rowSet->SetIntFieldByColumn(column, value, clsRowSet::kCurrentRow, element);
}

void clsArchivio::SqlSetIntFieldByColumn(int handle, int column, int value, int element) {
    clsRowSet* rowSet = HandleForWrite(handle);
    if (!rowSet) return;
    rowSet->SetIntFieldByColumn(column, value, clsRowSet::kCurrentRow, element);
}

namespace {

// The row form: the cursor is put on row and read() runs on the current row only when that
// worked; the cursor then goes back. T{} when row cannot be made current.
template <class T, class Read>
T AtRow(clsRowSet& rowSet, int row, Read read) {
    const int saved = rowSet.GetCurrentRow();
    T value{};
    if (rowSet.SetCurrentRow(row) >= 0) value = read();
    rowSet.SetCurrentRow(saved);
    return value;
}

}  // namespace

// Marks the archive modified for a valid handle (before any field lookup); its row set.
clsRowSet* clsArchivio::HandleForWrite(int handle) {
    clsRowSet* rowSet = Handle(handle);
    if (rowSet) SetModified();
    return rowSet;
}

// ---------------------------------------------------------------- more rows

int clsArchivio::SqlPrevious(int handle) {
    clsRowSet* r = Handle(handle);
    return r ? r->Previous() : -1;
}

int clsArchivio::SqlLast(int handle) const {
    clsRowSet* r = Handle(handle);
    return r ? r->Last() : -1;
}

unsigned int clsArchivio::SqlGetRowIdObj(int handle, int row) const {
    const clsRowSet* r = Handle(handle);
    return r ? r->GetRowIdObj(row) : 0;
}

int clsArchivio::SqlFindRowByIdObj(int handle, unsigned int id) const {
    const clsRowSet* r = Handle(handle);
    return r ? r->FindRowByIdObj(id) : -1;
}

int clsArchivio::SqlNewDataRow(int handle, bool temporary) {
    clsRowSet* r = Handle(handle);
    return r ? r->GetNewDataRow(temporary) : -1;
}

int clsArchivio::SqlDuplicateRow(int handle, int row, bool temporary) {
    clsRowSet* r = Handle(handle);
    return r ? r->DuplicateRow(row, temporary) : -1;
}

int clsArchivio::SqlCopyRow(int handle, int row1, int row2) {
    clsRowSet* r = Handle(handle);
    return r ? r->CopyRow(row1, row2) : -1;
}

bool clsArchivio::SqlDeleteRow(int handle, int row) {
    clsRowSet* r = Handle(handle);
    return r ? r->DeleteRow(row) : false;
}

bool clsArchivio::SqlDeleteRows(int handle, const clsCInts& rows) {
    clsRowSet* r = Handle(handle);
    return r ? r->DeleteRows(rows) : false;
}

bool clsArchivio::SqlGetDeleted(int handle, int row) {
    const clsRowSet* r = Handle(handle);
    return r ? r->GetDeleted(row) : false;
}

int clsArchivio::SqlMoveRow(int handle, int from, int to, const clsString& orderField) {
    clsRowSet* r = Handle(handle);
    return r ? r->MoveRow(from, to, orderField) : 0;
}

int clsArchivio::SqlGetRowHeight(int handle, int row) const {
    const clsRowSet* r = Handle(handle);
    return r ? r->GetRowHeight(row) : 0;
}

void clsArchivio::SqlSetRowHeight(int handle, int height, int row) {
    if (clsRowSet* r = Handle(handle)) r->SetRowHeight(height, row);
}

void clsArchivio::SqlGetAllFieldValues(int handle, dorvbase::clsCStrings& out) const {
    if (const clsRowSet* r = Handle(handle)) r->GetAllFieldValues(out);
}

void clsArchivio::SqlSetAllFieldValues(int handle, const dorvbase::clsCStrings& values) {
    if (clsRowSet* r = Handle(handle)) r->SetAllFieldValues(values);
}

// ---------------------------------------------------------------- field metadata

int clsArchivio::SqlColCount(int handle) const {
    const clsRowSet* r = Handle(handle);
    return r ? r->GetFieldsCount() : -1;
}

int clsArchivio::SqlGetFieldTypeByColumn(int handle, int col) const {
    const clsRowSet* r = Handle(handle);
    return r ? r->GetFieldTypeByColumn(col) : -1;
}

char clsArchivio::SqlGetFieldTypeByName(int handle, const clsString& name) const {
    const clsRowSet* r = Handle(handle);
    return r ? r->GetFieldTypeByName(name) : 'T';
}

clsString clsArchivio::SqlGetFieldName(int handle, int col) const {
    const clsRowSet* r = Handle(handle);
    return r ? r->GetFieldName(col) : clsString();
}

int clsArchivio::SqlGetFieldColumn(int handle, const clsString& name) const {
    const clsRowSet* r = Handle(handle);
    return r ? r->GetLocalFieldColumn(name) : -1;
}

int clsArchivio::SqlGetFields(int handle, dorvbase::clsStrings& names, clsString& types) const {
    const clsRowSet* r = Handle(handle);
    if (!r) return -1;
    names.SetText(r->GetFields(), ',', dorvbase::clsStrings::ssOnlyValue, false, false, false, 0,
                  false, false);
    types = r->GetFieldTypes();
    return 0;
}

int clsArchivio::SqlGetLinkedFields(int handle, dorvbase::clsStrings& list) const {
    const clsRowSet* r = Handle(handle);
    if (!r) return -1;
    list.SetText(r->GetLinkedFields(), ',', dorvbase::clsStrings::ssKeyFromValue, false, true,
                 false, 0, false, false);
    return 0;
}

clsString clsArchivio::SqlGetLinkedFields(int handle) const {
    const clsRowSet* r = Handle(handle);
    return r ? r->GetLinkedFields() : clsString();
}

void clsArchivio::SqlSetLinkedFields(int handle, const clsString& text) {
    if (clsRowSet* r = Handle(handle)) r->SetLinkedFields(text);
}

int clsArchivio::SqlGetColWidth(int handle, int col) const {
    const clsRowSet* r = Handle(handle);
    return r ? r->GetFieldWidth(col) : 80;
}

int clsArchivio::SqlSetColWidth(int handle, int col, int width) {
    if (clsRowSet* r = Handle(handle)) r->SetFieldWidth(col, width);
    return 0;
}

int clsArchivio::SqlGetMaxColumnWidth(int handle, int col) {
    const clsRowSet* r = Handle(handle);
    return r ? r->GetMaxColumnWidth(col) : 0;
}

bool clsArchivio::SqlIsArray(int handle, int col) {
    const clsRowSet* r = Handle(handle);
    return r ? r->IsArray(col) : false;
}

int clsArchivio::SqlSetFieldArrayIndex(int handle, int col, int index) {
    clsRowSet* r = Handle(handle);
    return r ? r->SetArrayIndex(col, index) : -1;
}

int clsArchivio::SqlGetFieldArrayIndex(int handle, int col) const {
    const clsRowSet* r = Handle(handle);
    return r ? r->GetArrayIndex(col) : -1;
}

int clsArchivio::SqlGetFieldArrayCount(int handle, int col, int row) {
    const clsRowSet* r = Handle(handle);
    return r ? r->GetFieldArrayCount(col, row) : -1;
}

int clsArchivio::SqlInsRemFieldArrayElements(int, int, int, int, int) {
    return 0;
}

int clsArchivio::SqlAddField(int handle, const clsString& name, char type, const clsString& formula,
                             bool temporary) {
    clsRowSet* r = Handle(handle);
    return r ? r->AddField(name, type, formula, temporary) : -1;
}

int clsArchivio::SqlExchangeFields(int handle, int col1, int col2) {
    clsRowSet* r = Handle(handle);
    return r ? r->ExchangeFields(col1, col2) : 0;
}

int clsArchivio::SqlMoveField(int handle, int from, int to) {
    clsRowSet* r = Handle(handle);
    return r ? r->MoveField(from, to) : 0;
}

int clsArchivio::SqlSplitColumn(int handle, const clsString& name, char separator, bool flag,
                                const clsCInts& rows) {
    clsRowSet* r = Handle(handle);
    return r ? r->SplitColumn(name, separator, flag, rows) : 0;
}

// ---------------------------------------------------------------- typed getters

constexpr int kCurrent = clsRowSet::kCurrentRow;

clsString clsArchivio::SqlGetTextFieldByNameRow(int handle, int row, const clsString& name,
                                                int idx) const {
    const clsRowSet* r = Handle(handle);
    return r ? r->GetTextFieldByName(name, row, idx) : clsString();
}

clsString clsArchivio::SqlGetTextFieldByRowColumn(int handle, int row, int col, int idx) const {
    const clsRowSet* r = Handle(handle);
    return r ? r->GetTextFieldByColumn(col, row, idx) : clsString();
}

char clsArchivio::SqlGetCharFieldByName(int handle, const clsString& name, int idx) const {
    const clsRowSet* r = Handle(handle);
    return r ? r->GetCharFieldByName(name, kCurrent, idx) : 0;
}

char clsArchivio::SqlGetCharFieldByColumn(int handle, int col, int idx) const {
    const clsRowSet* r = Handle(handle);
    return r ? r->GetCharFieldByColumn(col, kCurrent, idx) : 0;
}

int clsArchivio::SqlGetShortFieldByName(int handle, const clsString& name, int idx) const {
    const clsRowSet* r = Handle(handle);
    return r ? r->GetIntFieldByName(name, kCurrent, idx) : 0;
}

std::uint64_t clsArchivio::SqlGetU64FieldByName(int handle, const clsString& name, int idx) const {
    const clsRowSet* r = Handle(handle);
    return r ? r->GetU64FieldByName(name, kCurrent, idx) : 0;
}

std::uint64_t clsArchivio::SqlGetU64FieldByColumn(int handle, int col, int idx) const {
    const clsRowSet* r = Handle(handle);
    return r ? r->GetU64FieldByColumn(col, kCurrent, idx) : 0;
}

double clsArchivio::SqlGetDoubleFieldByName(int handle, const clsString& name, int idx) const {
    const clsRowSet* r = Handle(handle);
    return r ? r->GetDoubleFieldByName(name, kCurrent, idx) : 0.0;
}

double clsArchivio::SqlGetDoubleFieldByColumn(int handle, int col, int idx) const {
    const clsRowSet* r = Handle(handle);
    return r ? r->GetDoubleFieldByColumn(col, kCurrent, idx) : 0.0;
}

dorvbase::clsCurrency clsArchivio::SqlGetCurrFieldByName(int handle, const clsString& name,
                                                         int idx) const {
    const clsRowSet* r = Handle(handle);
    return r ? r->GetCurrFieldByName(name, kCurrent, idx) : dorvbase::clsCurrency(0.0, 2);
}

dorvbase::clsCurrency clsArchivio::SqlGetCurrFieldByColumn(int handle, int col, int idx) const {
    const clsRowSet* r = Handle(handle);
    return r ? r->GetCurrFieldByColumn(col, kCurrent, idx) : dorvbase::clsCurrency(0.0, 2);
}

dorvbase::clsDateTime clsArchivio::SqlGetDateFieldByName(int handle, const clsString& name,
                                                         int idx) const {
    const clsRowSet* r = Handle(handle);
    return r ? r->GetDateFieldByName(name, kCurrent, idx) : dorvbase::clsDateTime();
}

dorvbase::clsDateTime clsArchivio::SqlGetDateFieldByColumn(int handle, int col, int idx) const {
    const clsRowSet* r = Handle(handle);
    return r ? r->GetDateFieldByColumn(col, kCurrent, idx) : dorvbase::clsDateTime();
}

dorvbase::clsVariant* clsArchivio::SqlGetVariantByName(int handle, const clsString& name, int idx) {
    const clsRowSet* r = Handle(handle);
    return r ? r->GetVariantByName(name, kCurrent, idx) : nullptr;
}

dorvbase::clsVariant* clsArchivio::SqlGetVariantByColumn(int handle, int col, int idx) {
    const clsRowSet* r = Handle(handle);
    return r ? r->GetVariantByColumn(col, kCurrent, idx) : nullptr;
}

char clsArchivio::SqlGetCharFieldByNameRow(int handle, int row, const clsString& name, int idx) {
    clsRowSet* r = Handle(handle);
    if (!r) return 0;
    return AtRow<char>(*r, row, [&] { return r->GetCharFieldByName(name, kCurrent, idx); });
}

int clsArchivio::SqlGetIntFieldByNameRow(int handle, int row, const clsString& name, int idx) {
    clsRowSet* r = Handle(handle);
    if (!r) return 0;
    return AtRow<int>(*r, row, [&] { return r->GetIntFieldByName(name, kCurrent, idx); });
}

std::uint64_t clsArchivio::SqlGetU64FieldByNameRow(int handle, int row, const clsString& name,
                                                   int idx) {
    clsRowSet* r = Handle(handle);
    if (!r) return 0;
    return AtRow<std::uint64_t>(*r, row, [&] { return r->GetU64FieldByName(name, kCurrent, idx); });
}

// ---------------------------------------------------------------- typed setters

void clsArchivio::SqlSetTextFieldByRowColumn(int handle, int row, int col, const clsString& value,
                                             int idx) {
    if (clsRowSet* r = HandleForWrite(handle)) r->SetTextFieldByColumn(col, value, row, idx);
}

void clsArchivio::SqlSetIntFieldByNameRow(int handle, int row, const clsString& name, int value,
                                          int idx) {
    clsRowSet* r = Handle(handle);
    if (!r) return;
    AtRow<int>(*r, row, [&] {
        SetModified();
        const int col = r->GetLocalFieldColumn(name);
        if (col >= 0) r->SetIntFieldByColumn(col, value, kCurrent, idx);
        return 0;
    });
}

void clsArchivio::SqlSetU64FieldByName(int handle, const clsString& name, std::uint64_t value,
                                       int idx) {
    clsRowSet* r = HandleForWrite(handle);
    const int col = r ? r->GetLocalFieldColumn(name) : -1;
    if (col >= 0) r->SetU64FieldByColumn(col, value, kCurrent, idx);
}

void clsArchivio::SqlSetU64FieldByColumn(int handle, int col, std::uint64_t value, int idx) {
    if (clsRowSet* r = HandleForWrite(handle)) r->SetU64FieldByColumn(col, value, kCurrent, idx);
}

void clsArchivio::SqlSetDoubleFieldByName(int handle, const clsString& name, double value,
                                          int idx) {
    clsRowSet* r = HandleForWrite(handle);
    const int col = r ? r->GetLocalFieldColumn(name) : -1;
    if (col >= 0) r->SetDoubleFieldByColumn(col, value, kCurrent, idx);
}

void clsArchivio::SqlSetDoubleFieldByColumn(int handle, int col, double value, int idx) {
    if (clsRowSet* r = HandleForWrite(handle)) r->SetDoubleFieldByColumn(col, value, kCurrent, idx);
}

void clsArchivio::SqlSetCurrFieldByName(int handle, const clsString& name,
                                        const dorvbase::clsCurrency& value, int idx) {
    clsRowSet* r = HandleForWrite(handle);
    const int col = r ? r->GetLocalFieldColumn(name) : -1;
    if (col >= 0) r->SetCurrFieldByColumn(col, value, kCurrent, idx);
}

void clsArchivio::SqlSetCurrFieldByColumn(int handle, int col, const dorvbase::clsCurrency& value,
                                          int idx) {
    if (clsRowSet* r = HandleForWrite(handle)) r->SetCurrFieldByColumn(col, value, kCurrent, idx);
}

void clsArchivio::SqlSetDateFieldByName(int handle, const clsString& name,
                                        const dorvbase::clsDateTime& value, int idx) {
    clsRowSet* r = HandleForWrite(handle);
    const int col = r ? r->GetLocalFieldColumn(name) : -1;
    if (col >= 0) r->SetDateFieldByColumn(col, value, kCurrent, idx);
}

void clsArchivio::SqlSetDateFieldByColumn(int handle, int col, const dorvbase::clsDateTime& value,
                                          int idx) {
    if (clsRowSet* r = HandleForWrite(handle)) r->SetDateFieldByColumn(col, value, kCurrent, idx);
}

void clsArchivio::SqlSetCharFieldByName(int handle, const clsString& name, char value, int idx) {
    clsRowSet* r = HandleForWrite(handle);
    const int col = r ? r->GetLocalFieldColumn(name) : -1;
    if (col >= 0) r->SetCharFieldByColumn(col, value, kCurrent, idx);
}

// ---------------------------------------------------------------- searches

int clsArchivio::SqlFindRow(int handle, const dorvbase::clsCStrings& values, bool fromNext) const {
    clsRowSet* r = Handle(handle);
    return r ? r->FindRow(values, fromNext, true) : -1;
}

int clsArchivio::SqlFindRow(int handle, const clsString& lowField, const clsString& highField,
                            const clsField* value, bool fromNext, bool setCurrent) {
    clsRowSet* r = Handle(handle);
    return r ? r->FindRow(lowField, highField, value, fromNext, setCurrent) : -1;
}

int clsArchivio::SqlFindRowByColumn(int handle, int col, int value, bool fromNext,
                                    bool setCurrent) {
    clsRowSet* r = Handle(handle);
    return r ? r->FindRowByColumn(col, value, fromNext, setCurrent) : -1;
}

int clsArchivio::SqlFindRowByColumn(int handle, int col, const clsString& value, bool fromNext,
                                    bool setCurrent) {
    clsRowSet* r = Handle(handle);
    return r ? r->FindRowByColumn(col, value, fromNext, setCurrent) : -1;
}

int clsArchivio::SqlFindRowByName(int handle, const clsString& name, int value, bool fromNext,
                                  bool setCurrent) {
    clsRowSet* r = Handle(handle);
    return r ? r->FindRowByName(name, value, fromNext, setCurrent) : -1;
}

int clsArchivio::SqlFindRowByName(int handle, const clsString& name, const clsString& value,
                                  bool fromNext, bool setCurrent) {
    clsRowSet* r = Handle(handle);
    return r ? r->FindRowByName(name, value, fromNext, setCurrent) : -1;
}

int clsArchivio::SqlFindRowByColumns(int handle, const clsCInts& cols, const clsCInts& values,
                                     bool fromNext, bool setCurrent) {
    clsRowSet* r = Handle(handle);
    return r ? r->FindRowByColumns(cols, values, fromNext, setCurrent) : -1;
}

// ---------------------------------------------------------------- expressions

int clsArchivio::SqlAddVariables(int handle, const clsString& prefix) {
    clsRowSet* r = Handle(handle);
    return r ? r->AddVariables(prefix, kCurrent) : -1;
}

int clsArchivio::SqlFilterRows(int handle, const clsString& expression) {
    clsRowSet* r = Handle(handle);
    return r ? r->FilterRows(expression) : 0;
}

int clsArchivio::SqlDistinctRows(int handle, const clsString& keys, const clsString& valueField,
                                 const clsString& separator, bool allRows, const clsCInts& rows) {
    clsRowSet* r = Handle(handle);
    return r ? r->DistinctRows(keys, valueField, separator, allRows, rows) : 0;
}

int clsArchivio::SqlMergeColumn(int handle, const clsString& name, const clsString& separator,
                                bool allRows, const clsCInts& rows) {
    clsRowSet* r = Handle(handle);
    return r ? r->MergeColumn(name, separator, allRows, rows) : 0;
}

int clsArchivio::SqlMergeColumn(int handle, const clsString& name, char separator, bool allRows,
                                const clsCInts& rows) {
    return SqlMergeColumn(handle, name, clsString(separator), allRows, rows);
}

int clsArchivio::SqlUpdateField(int handle, const clsString& name, const clsString& expression,
                                bool allRows, bool flag, bool numbering, const clsCInts& rows) {
    clsRowSet* r = Handle(handle);
    return r ? r->UpdateField(name, expression, allRows, flag, numbering, rows) : 0;
}

int clsArchivio::SqlGetFieldValues(int handle, const clsString& fields,
                                   dorvbase::clsStrings& out) const {
    const clsRowSet* r = Handle(handle);
    return r ? r->GetFieldValues(fields, out) : 0;
}

int clsArchivio::SqlGetRecords(int handle, const clsString& fields,
                               dorvbase::clsCollection<dorvbase::clsStrings>& out) const {
    clsRowSet* r = Handle(handle);
    if (!r) return 0;
    for (r->First(); !r->Eof(); r->Next()) {
        auto record = std::make_unique<dorvbase::clsStrings>();
        r->GetFieldValues(fields, *record);
        if (out.Add(record.get(), false) < 0) break;
        record.release();  // out's now; a list that does not own its items leaves it to the caller
    }
    return out.Count();
}

int clsArchivio::SqlGetHash(int handle, const clsString& name, int hash, clsCInts& rows) {
    const clsRowSet* r = Handle(handle);
    return r ? r->GetHash(name, hash, rows) : 0;
}

// ---------------------------------------------------------------- linked fields

clsString clsArchivio::SqlGetLinkedFieldValue(int handle, const clsString& field,
                                              const clsString& key) const {
    const clsRowSet* r = Handle(handle);
    return r ? r->GetLinkedFieldValue(field, key) : clsString();
}

clsString clsArchivio::SqlGetLinkedFieldKey(int handle, const clsString& field,
                                            const clsString& value) const {
    const clsRowSet* r = Handle(handle);
    return r ? r->GetLinkedFieldKey(field, value) : clsString();
}

int clsArchivio::SqlReloadLinkedField(int handle, const clsString& field, int option) {
    clsRowSet* r = Handle(handle);
    return r ? r->ReloadLinkedField(field, option) : 0;
}

int clsArchivio::SqlGetLinkedFieldValues(int handle, const clsString& field,
                                         dorvbase::clsStrings& out) const {
    const clsRowSet* r = Handle(handle);
    return r ? r->GetLinkedFieldValues(field, out) : 0;
}

int clsArchivio::SqlMergeLinkedFieldValues(int handle, const clsString& text) {
    clsRowSet* r = Handle(handle);
    return r ? r->MergeLinkedFields(text) : 0;
}

// ---------------------------------------------------------------- master sources

int clsArchivio::SqlAddMasterSource(int handle, const clsMaster& master) {
    clsRowSet* r = Handle(handle);
    return r ? r->AddMasterSource(master) : -1;
}

int clsArchivio::SqlGetMasterDestFields(int handle, clsCInts& out) const {
    const clsRowSet* r = Handle(handle);
    return r ? r->GetMasterDestFields(out) : 0;
}

void clsArchivio::SqlClearMasterSources(int handle) {
    if (clsRowSet* r = Handle(handle)) r->ClearMasterSources();
}

// ---------------------------------------------------------------- text export and import

bool clsArchivio::SqlSaveToTxt(int handle, const clsString& path, bool trim,
                               clsRow::expFormat format, bool useRows, const clsCInts& rows,
                               bool header) const {
    const clsRowSet* r = Handle(handle);
    return r && r->SaveToTxt(path, trim, format, arraySeparator_, useRows, rows, header) > 0;
}

bool clsArchivio::SqlSaveToList(int handle, dorvbase::clsStrings& out, bool trim,
                                clsRow::expFormat format, bool useRows, const clsCInts& rows,
                                bool header) const {
    const clsRowSet* r = Handle(handle);
    return r && r->SaveToList(out, trim, format, arraySeparator_, useRows, rows, header) > 0;
}

bool clsArchivio::SqlMergeFromTxt(int handle, const clsString& path, bool trim, bool header,
                                  bool clear, bool crossTab) {
    clsRowSet* r = Handle(handle);
    return r && r->MergeFromTxt(path, trim, arraySeparator_, header, clear, crossTab) > 0;
}

bool clsArchivio::SqlMergeFromList(int handle, const dorvbase::clsCStrings& lines, bool trim,
                                   bool header, bool clear, bool crossTab) {
    clsRowSet* r = Handle(handle);
    return r && r->MergeFromList(lines, trim, arraySeparator_, header, clear, crossTab) > 0;
}

}  // namespace tavrile
