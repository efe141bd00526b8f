// clsArchivioFacade.cpp
// The query facade: reading and writing a query result through its handle. Each member
// forwards to the row set behind the handle (Handle(), the one validity test), on its current
// row unless it names one, and answers a bad handle with a fixed value.
#include "tavrile/archive/clsArchivio.h"

#include <memory>

#include "dorvbase/collections/HandOver.h"

namespace tavrile {

using dorvbase::clsCInts;
using dorvbase::clsString;

namespace {

// The members' one shape: what ask() answers from the row set behind a handle, or the
// fixed answer for a bad handle (no row set); typed as `rowSet ? ask(*rowSet) : badHandle`.
template <class T, class Ask>
auto Answer(clsRowSet* rowSet, T badHandle, Ask ask) {
    // ask runs only when rowSet is non-null, so none of the lambdas below needs a null test of its
    // own. Both arms of the conditional are converted to one common type. A badHandle of nullptr
    // therefore takes the pointer type ask returns. An int badHandle such as the 0 in
    // SqlGetCharFieldByName makes the result int, which the member's own return type then narrows
    // back to char.
    return rowSet ? ask(*rowSet) : badHandle;
}

}  // namespace

// ---------------------------------------------------------------- navigation

bool clsArchivio::SqlBof(int handle) const {
    // A bad handle answers true here and in SqlEof. A loop that runs while neither is set
    // therefore stops before its first pass instead of reading fields through a handle with no row
    // set.
    return Answer(Handle(handle), true, [](auto& r) { return r.Bof(); });
}

bool clsArchivio::SqlEof(int handle) const {
    return Answer(Handle(handle), true, [](auto& r) { return r.Eof(); });
}

int clsArchivio::SqlNext(int handle) {
    // -1 for a bad handle. For a valid one, Next's own answer is passed on unchanged, so what its
    // other values mean is up to the row set.
    return Answer(Handle(handle), -1, [](auto& r) { return r.Next(); });
}

int clsArchivio::SqlFirst(int handle) const {
    // Answer takes a non-const clsRowSet*, so Handle gives one even from this const member. First
    // can therefore change the row set's state while the archive itself stays const.
    return Answer(Handle(handle), -1, [](auto& r) { return r.First(); });
}

int clsArchivio::SqlRowCount(int handle) const {
    // -1 is a value no row count takes, so it tells a bad handle apart from a row set holding no
    // rows.
    return Answer(Handle(handle), -1, [](auto& r) { return r.GetRowsCount(); });
}

int clsArchivio::SqlGetCurrentRow(int handle) const {
    return Answer(Handle(handle), -1, [](auto& r) { return r.GetCurrentRow(); });
}

int clsArchivio::SqlSetCurrentRow(int handle, int row) const {
    // row goes to the row set unchecked. Only a bad handle gives the fixed -1; any other answer,
    // including for a row out of range, is SetCurrentRow's own.
    return Answer(Handle(handle), -1, [&](auto& r) { return r.SetCurrentRow(row); });
}

// ---------------------------------------------------------------- getters

clsString clsArchivio::SqlGetTextFieldByName(int handle, const clsString& name, int element) const {
    return Answer(Handle(handle), clsString(), [&](auto& r) {
        // The read is always on the current row. To read another row, make it current with
        // SqlSetCurrentRow first, or use SqlGetTextFieldByNameRow, which names the row.
        return r.GetTextFieldByName(name, clsRowSet::kCurrentRow, element);
    });
}

clsString clsArchivio::SqlGetTextFieldByColumn(int handle, int column, int element) const {
    return Answer(Handle(handle), clsString(), [&](auto& r) {
        // column is passed unchecked, so the row set decides what an unknown column gives; only a
        // bad handle yields the fixed empty text.
        return r.GetTextFieldByColumn(column, clsRowSet::kCurrentRow, element);
    });
}

int clsArchivio::SqlGetIntFieldByName(int handle, const clsString& name, int element) const {
    // A bad handle reads as 0, the same as a field that really holds 0. A caller that must tell
    // them apart checks the handle first, for example with SqlColCount, which gives -1 for a bad
    // handle.
    return Answer(Handle(handle), 0, [&](auto& r) {
        return r.GetIntFieldByName(name, clsRowSet::kCurrentRow, element);
    });
}

int clsArchivio::SqlGetIntFieldByColumn(int handle, int column, int element) const {
    return Answer(Handle(handle), 0, [&](auto& r) {
        return r.GetIntFieldByColumn(column, clsRowSet::kCurrentRow, element);
    });
}

// ---------------------------------------------------------------- setters

void clsArchivio::SqlSetTextFieldByName(int handle, const clsString& name, const clsString& value,
                                        int element) {
    // HandleForWrite marks the archive modified before the name is looked up. A name the row set
    // does not have still leaves the archive marked modified, while no field changes.
    clsRowSet* rowSet = HandleForWrite(handle);
    if (!rowSet) return;
    // The name is resolved to a column once, and the write then goes by column; a negative column
    // (an unknown name) makes the member do nothing more.
    const int column = rowSet->GetLocalFieldColumn(name);
    if (column >= 0) rowSet->SetTextFieldByColumn(column, value, clsRowSet::kCurrentRow, element);
}

void clsArchivio::SqlSetFormulaValueByName(int handle, const clsString& name,
                                           const clsOperando& value, int element) {
    // Same shape as SqlSetTextFieldByName: the archive is marked modified for any valid handle,
    // then a formula value is written only when the name resolves to a column.
    clsRowSet* rowSet = HandleForWrite(handle);
    if (!rowSet) return;
    const int column = rowSet->GetLocalFieldColumn(name);
    if (column >= 0)
        rowSet->SetFormulaValueByColumn(column, value, clsRowSet::kCurrentRow, element);
}

void clsArchivio::SqlSetTextFieldByColumn(int handle, int column, const clsString& value,
                                          int element) {
    // There is no name lookup here: the column goes to the row set as given, so the row set's own
    // checks alone decide what an unknown column does.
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
    // The cursor is saved so it can be restored whatever happens below; to the caller, the row
    // set's current row looks untouched after the call.
    const int saved = rowSet.GetCurrentRow();
    T value{};
    // A negative answer from SetCurrentRow means row could not be made current. read then never
    // runs and value stays T{}, which is 0 for the int, char and uint64_t uses below.
    if (rowSet.SetCurrentRow(row) >= 0) value = read();
    // Example: with row 3 current, AtRow for row 10 makes row 10 current, reads it, then sets row
    // 3 again. If row 10 cannot be made current, the result is T{} and row 3 is set again all the
    // same.
    rowSet.SetCurrentRow(saved);
    return value;
}

}  // namespace

// Marks the archive modified for a valid handle (before any field lookup); its row set.
clsRowSet* clsArchivio::HandleForWrite(int handle) {
    // A null result means a bad handle, and it leaves the archive's modified mark as it was.
    clsRowSet* rowSet = Handle(handle);
    // SetModified runs before any lookup or write, so a write that later finds no column still
    // counts as a change.
    if (rowSet) SetModified();
    return rowSet;
}

// ---------------------------------------------------------------- more rows

int clsArchivio::SqlPrevious(int handle) {
    // Mirrors SqlNext: -1 for a bad handle, the row set's own answer otherwise.
    return Answer(Handle(handle), -1, [](auto& r) { return r.Previous(); });
}

int clsArchivio::SqlLast(int handle) const {
    return Answer(Handle(handle), -1, [](auto& r) { return r.Last(); });
}

unsigned int clsArchivio::SqlGetRowIdObj(int handle, int row) const {
    // 0 is the bad-handle answer for a row's object id; row is passed unchecked.
    return Answer(Handle(handle), 0, [&](auto& r) { return r.GetRowIdObj(row); });
}

int clsArchivio::SqlFindRowByIdObj(int handle, unsigned int id) const {
    // The reverse of SqlGetRowIdObj, from an object id to a row, with -1 for a bad handle.
    return Answer(Handle(handle), -1, [&](auto& r) { return r.FindRowByIdObj(id); });
}

int clsArchivio::SqlNewDataRow(int handle, bool temporary) {
    // -1 for a bad handle, otherwise GetNewDataRow's answer. The blob code of this archive reads
    // that answer as a slot, with a negative value meaning no row was made.
    return Answer(Handle(handle), -1, [&](auto& r) { return r.GetNewDataRow(temporary); });
}

int clsArchivio::SqlDuplicateRow(int handle, int row, bool temporary) {
    return Answer(Handle(handle), -1, [&](auto& r) { return r.DuplicateRow(row, temporary); });
}

int clsArchivio::SqlCopyRow(int handle, int row1, int row2) {
    return Answer(Handle(handle), -1, [&](auto& r) { return r.CopyRow(row1, row2); });
}

bool clsArchivio::SqlDeleteRow(int handle, int row) {
    // false is both the bad-handle answer and a refused delete, so this answer alone does not tell
    // the two apart.
    return Answer(Handle(handle), false, [&](auto& r) { return r.DeleteRow(row); });
}

bool clsArchivio::SqlDeleteRows(int handle, const clsCInts& rows) {
    return Answer(Handle(handle), false, [&](auto& r) { return r.DeleteRows(rows); });
}

bool clsArchivio::SqlGetDeleted(int handle, int row) {
    // A deleted row still holds its slot, as FindLiveBlob and VisitBlobRows show by skipping such
    // rows, so callers walking slots test this. A bad handle reads as not deleted.
    return Answer(Handle(handle), false, [&](auto& r) { return r.GetDeleted(row); });
}

int clsArchivio::SqlMoveRow(int handle, int from, int to, const clsString& orderField) {
    // orderField goes to MoveRow as given; 0 for a bad handle.
    return Answer(Handle(handle), 0, [&](auto& r) { return r.MoveRow(from, to, orderField); });
}

int clsArchivio::SqlGetRowHeight(int handle, int row) const {
    return Answer(Handle(handle), 0, [&](auto& r) { return r.GetRowHeight(row); });
}

void clsArchivio::SqlSetRowHeight(int handle, int height, int row) {
    // With no answer to give, a bad handle simply makes the call do nothing.
    if (clsRowSet* r = Handle(handle)) r->SetRowHeight(height, row);
}

void clsArchivio::SqlGetAllFieldValues(int handle, dorvbase::clsCStrings& out) const {
    // For a bad handle, out is left as it was, not cleared, so a caller reusing a list cannot rely
    // on this member to empty it.
    if (const clsRowSet* r = Handle(handle)) r->GetAllFieldValues(out);
}

void clsArchivio::SqlSetAllFieldValues(int handle, const dorvbase::clsCStrings& values) {
    if (clsRowSet* r = Handle(handle)) r->SetAllFieldValues(values);
}

// ---------------------------------------------------------------- field metadata

int clsArchivio::SqlColCount(int handle) const {
    // -1 for a bad handle, like the row count, since no real column count is negative.
    return Answer(Handle(handle), -1, [](auto& r) { return r.GetFieldsCount(); });
}

int clsArchivio::SqlGetFieldTypeByColumn(int handle, int col) const {
    // -1 for a bad handle, while SqlGetFieldTypeByName answers 'T'; the two members also differ in
    // return type, int against char.
    return Answer(Handle(handle), -1, [&](auto& r) { return r.GetFieldTypeByColumn(col); });
}

char clsArchivio::SqlGetFieldTypeByName(int handle, const clsString& name) const {
    // Both arms are char, so Answer yields char here with no conversion.
    return Answer(Handle(handle), 'T', [&](auto& r) { return r.GetFieldTypeByName(name); });
}

clsString clsArchivio::SqlGetFieldName(int handle, int col) const {
    return Answer(Handle(handle), clsString(), [&](auto& r) { return r.GetFieldName(col); });
}

int clsArchivio::SqlGetFieldColumn(int handle, const clsString& name) const {
    // The same lookup the name-based setters use before writing, with -1 for a bad handle.
    return Answer(Handle(handle), -1, [&](auto& r) { return r.GetLocalFieldColumn(name); });
}

int clsArchivio::SqlGetFields(int handle, dorvbase::clsStrings& names, clsString& types) const {
    const clsRowSet* r = Handle(handle);
    // A bad handle returns -1 and touches neither names nor types; a valid one returns 0, whatever
    // the field lists hold.
    if (!r) return -1;
    // The row set's field list is one comma-separated text, split here into names; the other
    // arguments are SetText's options, passed as they stand.
    names.SetText(r->GetFields(), ',', dorvbase::clsStrings::ssOnlyValue, false, false, false, 0,
                  false, false);
    // types is the row set's field-type text taken whole, not split like names.
    types = r->GetFieldTypes();
    return 0;
}

int clsArchivio::SqlGetLinkedFields(int handle, dorvbase::clsStrings& list) const {
    const clsRowSet* r = Handle(handle);
    if (!r) return -1;
    // Linked fields are split at commas as well, but with other SetText options than SqlGetFields
    // uses: ssKeyFromValue, and true as the fifth argument.
    list.SetText(r->GetLinkedFields(), ',', dorvbase::clsStrings::ssKeyFromValue, false, true,
                 false, 0, false, false);
    return 0;
}

clsString clsArchivio::SqlGetLinkedFields(int handle) const {
    // This overload gives the same list unsplit, as one text, with an empty text for a bad handle.
    return Answer(Handle(handle), clsString(), [](auto& r) { return r.GetLinkedFields(); });
}

void clsArchivio::SqlSetLinkedFields(int handle, const clsString& text) {
    // The text goes back as given, so the unsplit form from the overload above can be passed
    // straight back.
    if (clsRowSet* r = Handle(handle)) r->SetLinkedFields(text);
}

int clsArchivio::SqlGetColWidth(int handle, int col) const {
    // 80 is the width a bad handle reads as.
    return Answer(Handle(handle), 80, [&](auto& r) { return r.GetFieldWidth(col); });
}

int clsArchivio::SqlSetColWidth(int handle, int col, int width) {
    if (clsRowSet* r = Handle(handle)) r->SetFieldWidth(col, width);
    // Always 0, whether or not the handle was valid, so the answer says nothing about the write.
    return 0;
}

int clsArchivio::SqlGetMaxColumnWidth(int handle, int col) {
    return Answer(Handle(handle), 0, [&](auto& r) { return r.GetMaxColumnWidth(col); });
}

bool clsArchivio::SqlIsArray(int handle, int col) {
    return Answer(Handle(handle), false, [&](auto& r) { return r.IsArray(col); });
}

int clsArchivio::SqlSetFieldArrayIndex(int handle, int col, int index) {
    return Answer(Handle(handle), -1, [&](auto& r) { return r.SetArrayIndex(col, index); });
}

int clsArchivio::SqlGetFieldArrayIndex(int handle, int col) const {
    return Answer(Handle(handle), -1, [&](auto& r) { return r.GetArrayIndex(col); });
}

int clsArchivio::SqlGetFieldArrayCount(int handle, int col, int row) {
    return Answer(Handle(handle), -1, [&](auto& r) { return r.GetFieldArrayCount(col, row); });
}

int clsArchivio::SqlInsRemFieldArrayElements(int, int, int, int, int) {
    return 0;
}

int clsArchivio::SqlAddField(int handle, const clsString& name, char type, const clsString& formula,
                             bool temporary) {
    // name, type, formula and temporary go to AddField as given; -1 for a bad handle.
    return Answer(Handle(handle), -1,
                  [&](auto& r) { return r.AddField(name, type, formula, temporary); });
}

int clsArchivio::SqlExchangeFields(int handle, int col1, int col2) {
    return Answer(Handle(handle), 0, [&](auto& r) { return r.ExchangeFields(col1, col2); });
}

int clsArchivio::SqlMoveField(int handle, int from, int to) {
    return Answer(Handle(handle), 0, [&](auto& r) { return r.MoveField(from, to); });
}

int clsArchivio::SqlSplitColumn(int handle, const clsString& name, char separator, bool flag,
                                const clsCInts& rows) {
    // rows is passed on as given; 0 for a bad handle.
    return Answer(Handle(handle), 0,
                  [&](auto& r) { return r.SplitColumn(name, separator, flag, rows); });
}

// ---------------------------------------------------------------- typed getters

constexpr int kCurrent = clsRowSet::kCurrentRow;

// Unlike SqlGetTextFieldByName, this names the row and passes it straight to the row set; no
// cursor move is made here.
clsString clsArchivio::SqlGetTextFieldByNameRow(int handle, int row, const clsString& name,
                                                int idx) const {
    return Answer(Handle(handle), clsString(),
                  [&](auto& r) { return r.GetTextFieldByName(name, row, idx); });
}

clsString clsArchivio::SqlGetTextFieldByRowColumn(int handle, int row, int col, int idx) const {
    // The member takes the row before the column, but GetTextFieldByColumn takes the column first,
    // so the order is swapped here.
    return Answer(Handle(handle), clsString(),
                  [&](auto& r) { return r.GetTextFieldByColumn(col, row, idx); });
}

char clsArchivio::SqlGetCharFieldByName(int handle, const clsString& name, int idx) const {
    // The 0 makes Answer's common type int, which the return narrows back to char.
    return Answer(Handle(handle), 0,
                  [&](auto& r) { return r.GetCharFieldByName(name, kCurrent, idx); });
}

char clsArchivio::SqlGetCharFieldByColumn(int handle, int col, int idx) const {
    return Answer(Handle(handle), 0,
                  [&](auto& r) { return r.GetCharFieldByColumn(col, kCurrent, idx); });
}

int clsArchivio::SqlGetShortFieldByName(int handle, const clsString& name, int idx) const {
    return Answer(Handle(handle), 0,
                  [&](auto& r) { return r.GetIntFieldByName(name, kCurrent, idx); });
}

std::uint64_t clsArchivio::SqlGetU64FieldByName(int handle, const clsString& name, int idx) const {
    // The int 0 and the uint64_t read meet in uint64_t, so a bad handle gives 0 of that type.
    return Answer(Handle(handle), 0,
                  [&](auto& r) { return r.GetU64FieldByName(name, kCurrent, idx); });
}

std::uint64_t clsArchivio::SqlGetU64FieldByColumn(int handle, int col, int idx) const {
    return Answer(Handle(handle), 0,
                  [&](auto& r) { return r.GetU64FieldByColumn(col, kCurrent, idx); });
}

double clsArchivio::SqlGetDoubleFieldByName(int handle, const clsString& name, int idx) const {
    // 0.0 keeps the common type double, so no value read is narrowed.
    return Answer(Handle(handle), 0.0,
                  [&](auto& r) { return r.GetDoubleFieldByName(name, kCurrent, idx); });
}

double clsArchivio::SqlGetDoubleFieldByColumn(int handle, int col, int idx) const {
    return Answer(Handle(handle), 0.0,
                  [&](auto& r) { return r.GetDoubleFieldByColumn(col, kCurrent, idx); });
}

dorvbase::clsCurrency clsArchivio::SqlGetCurrFieldByName(int handle, const clsString& name,
                                                         int idx) const {
    // The fixed answer is built on every call, good handle or bad, because Answer takes it as an
    // argument before it tests the row set.
    return Answer(Handle(handle), dorvbase::clsCurrency(0.0, 2),
                  [&](auto& r) { return r.GetCurrFieldByName(name, kCurrent, idx); });
}

dorvbase::clsCurrency clsArchivio::SqlGetCurrFieldByColumn(int handle, int col, int idx) const {
    return Answer(Handle(handle), dorvbase::clsCurrency(0.0, 2),
                  [&](auto& r) { return r.GetCurrFieldByColumn(col, kCurrent, idx); });
}

dorvbase::clsDateTime clsArchivio::SqlGetDateFieldByName(int handle, const clsString& name,
                                                         int idx) const {
    return Answer(Handle(handle), dorvbase::clsDateTime(),
                  [&](auto& r) { return r.GetDateFieldByName(name, kCurrent, idx); });
}

dorvbase::clsDateTime clsArchivio::SqlGetDateFieldByColumn(int handle, int col, int idx) const {
    return Answer(Handle(handle), dorvbase::clsDateTime(),
                  [&](auto& r) { return r.GetDateFieldByColumn(col, kCurrent, idx); });
}

dorvbase::clsVariant* clsArchivio::SqlGetVariantByName(int handle, const clsString& name, int idx) {
    // nullptr for a bad handle. The pointer comes from the row set; this member neither makes nor
    // frees it.
    return Answer(Handle(handle), nullptr,
                  [&](auto& r) { return r.GetVariantByName(name, kCurrent, idx); });
}

dorvbase::clsVariant* clsArchivio::SqlGetVariantByColumn(int handle, int col, int idx) {
    return Answer(Handle(handle), nullptr,
                  [&](auto& r) { return r.GetVariantByColumn(col, kCurrent, idx); });
}

char clsArchivio::SqlGetCharFieldByNameRow(int handle, int row, const clsString& name, int idx) {
    clsRowSet* r = Handle(handle);
    if (!r) return 0;
    // AtRow makes row current, so kCurrent inside the read names that row, and the cursor is put
    // back afterwards. SqlGetTextFieldByNameRow instead passes row to the row set itself.
    return AtRow<char>(*r, row, [&] { return r->GetCharFieldByName(name, kCurrent, idx); });
}

int clsArchivio::SqlGetIntFieldByNameRow(int handle, int row, const clsString& name, int idx) {
    clsRowSet* r = Handle(handle);
    if (!r) return 0;
    // Example: a row that cannot be made current reads as 0, the same as a bad handle, and the
    // cursor ends where it was.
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
    // The row goes straight to the setter, with no cursor move. HandleForWrite has already marked
    // the archive modified, even if the row or column is refused.
    if (clsRowSet* r = HandleForWrite(handle)) r->SetTextFieldByColumn(col, value, row, idx);
}

void clsArchivio::SqlSetIntFieldByNameRow(int handle, int row, const clsString& name, int value,
                                          int idx) {
    // This uses Handle, not HandleForWrite: the archive is marked modified only inside the read,
    // that is, only once row has been made current.
    clsRowSet* r = Handle(handle);
    if (!r) return;
    AtRow<int>(*r, row, [&] {
        // A row that cannot be made current therefore leaves the modified mark unchanged, while an
        // unknown name on a good row still sets it.
        SetModified();
        const int col = r->GetLocalFieldColumn(name);
        if (col >= 0) r->SetIntFieldByColumn(col, value, kCurrent, idx);
        // The 0 only fills AtRow's value of type int; the member discards it.
        return 0;
    });
}

void clsArchivio::SqlSetU64FieldByName(int handle, const clsString& name, std::uint64_t value,
                                       int idx) {
    clsRowSet* r = HandleForWrite(handle);
    // A bad handle gives col -1, which also guards the null r, so no write is tried through it.
    const int col = r ? r->GetLocalFieldColumn(name) : -1;
    // The archive is already marked modified by HandleForWrite, even when col is -1 for an unknown
    // name.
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
    // The third argument to FindRow is fixed at true here; the caller cannot change it.
    return Answer(Handle(handle), -1, [&](auto& r) { return r.FindRow(values, fromNext, true); });
}

int clsArchivio::SqlFindRow(int handle, const clsString& lowField, const clsString& highField,
                            const clsField* value, bool fromNext, bool setCurrent) {
    return Answer(Handle(handle), -1, [&](auto& r) {
        // fromNext and setCurrent go to the row set as given; -1 for a bad handle.
        return r.FindRow(lowField, highField, value, fromNext, setCurrent);
    });
}

int clsArchivio::SqlFindRowByColumn(int handle, int col, int value, bool fromNext,
                                    bool setCurrent) {
    return Answer(Handle(handle), -1,
                  [&](auto& r) { return r.FindRowByColumn(col, value, fromNext, setCurrent); });
}

int clsArchivio::SqlFindRowByColumn(int handle, int col, const clsString& value, bool fromNext,
                                    bool setCurrent) {
    return Answer(Handle(handle), -1,
                  [&](auto& r) { return r.FindRowByColumn(col, value, fromNext, setCurrent); });
}

int clsArchivio::SqlFindRowByName(int handle, const clsString& name, int value, bool fromNext,
                                  bool setCurrent) {
    return Answer(Handle(handle), -1,
                  [&](auto& r) { return r.FindRowByName(name, value, fromNext, setCurrent); });
}

int clsArchivio::SqlFindRowByName(int handle, const clsString& name, const clsString& value,
                                  bool fromNext, bool setCurrent) {
    return Answer(Handle(handle), -1,
                  [&](auto& r) { return r.FindRowByName(name, value, fromNext, setCurrent); });
}

int clsArchivio::SqlFindRowByColumns(int handle, const clsCInts& cols, const clsCInts& values,
                                     bool fromNext, bool setCurrent) {
    return Answer(Handle(handle), -1,
                  [&](auto& r) { return r.FindRowByColumns(cols, values, fromNext, setCurrent); });
}

// ---------------------------------------------------------------- expressions

int clsArchivio::SqlAddVariables(int handle, const clsString& prefix) {
    // Variables are made from the current row only, so the caller moves the cursor first.
    return Answer(Handle(handle), -1, [&](auto& r) { return r.AddVariables(prefix, kCurrent); });
}

int clsArchivio::SqlFilterRows(int handle, const clsString& expression) {
    // The expression goes to FilterRows as text; 0 for a bad handle.
    return Answer(Handle(handle), 0, [&](auto& r) { return r.FilterRows(expression); });
}

int clsArchivio::SqlDistinctRows(int handle, const clsString& keys, const clsString& valueField,
                                 const clsString& separator, bool allRows, const clsCInts& rows) {
    return Answer(Handle(handle), 0, [&](auto& r) {
        return r.DistinctRows(keys, valueField, separator, allRows, rows);
    });
}

int clsArchivio::SqlMergeColumn(int handle, const clsString& name, const clsString& separator,
                                bool allRows, const clsCInts& rows) {
    return Answer(Handle(handle), 0,
                  [&](auto& r) { return r.MergeColumn(name, separator, allRows, rows); });
}

int clsArchivio::SqlMergeColumn(int handle, const clsString& name, char separator, bool allRows,
                                const clsCInts& rows) {
    // The char separator is made into a one-character text and goes through the text overload, so
    // both forms share one path and one bad-handle answer.
    return SqlMergeColumn(handle, name, clsString(separator), allRows, rows);
}

int clsArchivio::SqlUpdateField(int handle, const clsString& name, const clsString& expression,
                                bool allRows, bool flag, bool numbering, const clsCInts& rows) {
    return Answer(Handle(handle), 0, [&](auto& r) {
        return r.UpdateField(name, expression, allRows, flag, numbering, rows);
    });
}

int clsArchivio::SqlGetFieldValues(int handle, const clsString& fields,
                                   dorvbase::clsStrings& out) const {
    return Answer(Handle(handle), 0, [&](auto& r) { return r.GetFieldValues(fields, out); });
}

int clsArchivio::SqlGetRecords(int handle, const clsString& fields,
                               dorvbase::clsCollection<dorvbase::clsStrings>& out) const {
    clsRowSet* r = Handle(handle);
    if (!r) return 0;
    // Walks every row from First until Eof, moving the cursor. Unlike AtRow, it does not put the
    // cursor back: the cursor is left where Eof became true.
    for (r->First(); !r->Eof(); r->Next()) {
        // Each row gets a list of its own, filled with the asked fields and handed to out.
        auto record = std::make_unique<dorvbase::clsStrings>();
        r->GetFieldValues(fields, *record);
        // out's from here; a list that does not own its items leaves it to the caller.
        if (dorvbase::HandOver(out, std::move(record), false) < 0) break;
    }
    // This counts everything out holds, including items it had before the call. With 2 items
    // already in out and 3 rows read, the answer is 5. After a refused HandOver, only the records
    // handed over before it are added.
    return out.Count();
}

int clsArchivio::SqlGetHash(int handle, const clsString& name, int hash, clsCInts& rows) {
    return Answer(Handle(handle), 0, [&](auto& r) { return r.GetHash(name, hash, rows); });
}

// ---------------------------------------------------------------- linked fields

clsString clsArchivio::SqlGetLinkedFieldValue(int handle, const clsString& field,
                                              const clsString& key) const {
    return Answer(Handle(handle), clsString(),
                  [&](auto& r) { return r.GetLinkedFieldValue(field, key); });
}

clsString clsArchivio::SqlGetLinkedFieldKey(int handle, const clsString& field,
                                            const clsString& value) const {
    // The reverse of SqlGetLinkedFieldValue: from a shown value back to its key, with an empty
    // text for a bad handle.
    return Answer(Handle(handle), clsString(),
                  [&](auto& r) { return r.GetLinkedFieldKey(field, value); });
}

int clsArchivio::SqlReloadLinkedField(int handle, const clsString& field, int option) {
    return Answer(Handle(handle), 0, [&](auto& r) { return r.ReloadLinkedField(field, option); });
}

int clsArchivio::SqlGetLinkedFieldValues(int handle, const clsString& field,
                                         dorvbase::clsStrings& out) const {
    return Answer(Handle(handle), 0, [&](auto& r) { return r.GetLinkedFieldValues(field, out); });
}

int clsArchivio::SqlMergeLinkedFieldValues(int handle, const clsString& text) {
    // The member hands text to MergeLinkedFields; 0 for a bad handle.
    return Answer(Handle(handle), 0, [&](auto& r) { return r.MergeLinkedFields(text); });
}

// ---------------------------------------------------------------- master sources

int clsArchivio::SqlAddMasterSource(int handle, const clsMaster& master) {
    return Answer(Handle(handle), -1, [&](auto& r) { return r.AddMasterSource(master); });
}

int clsArchivio::SqlGetMasterDestFields(int handle, clsCInts& out) const {
    // out is left untouched for a bad handle, which answers 0.
    return Answer(Handle(handle), 0, [&](auto& r) { return r.GetMasterDestFields(out); });
}

void clsArchivio::SqlClearMasterSources(int handle) {
    if (clsRowSet* r = Handle(handle)) r->ClearMasterSources();
}

// ---------------------------------------------------------------- text export and import

bool clsArchivio::SqlSaveToTxt(int handle, const clsString& path, bool trim,
                               clsRow::expFormat format, bool useRows, const clsCInts& rows,
                               bool header) const {
    const clsRowSet* r = Handle(handle);
    // Success needs both a valid handle and a positive answer from SaveToTxt. The archive's
    // arraySeparator_ is passed, so every export here uses the one separator the archive holds.
    return r && r->SaveToTxt(path, trim, format, arraySeparator_, useRows, rows, header) > 0;
}

bool clsArchivio::SqlSaveToList(int handle, dorvbase::clsStrings& out, bool trim,
                                clsRow::expFormat format, bool useRows, const clsCInts& rows,
                                bool header) const {
    const clsRowSet* r = Handle(handle);
    // Same test as SqlSaveToTxt, but the lines go into out instead of a file.
    return r && r->SaveToList(out, trim, format, arraySeparator_, useRows, rows, header) > 0;
}

bool clsArchivio::SqlMergeFromTxt(int handle, const clsString& path, bool trim, bool header,
                                  bool clear, bool crossTab) {
    clsRowSet* r = Handle(handle);
    // The merges pass the same arraySeparator_ as the exports; true needs a valid handle and a
    // positive answer from MergeFromTxt.
    return r && r->MergeFromTxt(path, trim, arraySeparator_, header, clear, crossTab) > 0;
}

bool clsArchivio::SqlMergeFromList(int handle, const dorvbase::clsCStrings& lines, bool trim,
                                   bool header, bool clear, bool crossTab) {
    clsRowSet* r = Handle(handle);
    // Same shape as SqlMergeFromTxt, reading from the lines given instead of a file.
    return r && r->MergeFromList(lines, trim, arraySeparator_, header, clear, crossTab) > 0;
}

}  // namespace tavrile
