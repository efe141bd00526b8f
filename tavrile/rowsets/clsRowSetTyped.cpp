// clsRowSetTyped.cpp
// The row set's typed interface: one cell of one row read or written as a value type, by
// column or by name; the column metadata; and the linear searches by cell values.
#include "tavrile/rowsets/clsRowSet.h"

#include <algorithm>
#include <memory>
#include <type_traits>

#include "tavrile/fields/CellLetters.h"
#include "tavrile/fields/clsRowLetters.h"
#include "tavrile/fields/clsTField.h"

namespace tavrile {

using dorvbase::clsCurrency;
using dorvbase::clsDateTime;
using dorvbase::clsString;
using dorvbase::clsVariant;

namespace {

// The row's reading of column as T through get, or missing without the row.
template <class T>
T Read(const clsRow* row, T (clsRow::*get)(int, int) const, int column, int element, T missing) {
    // A null row, which is what Row gives for a slot it cannot resolve, yields the caller's
    // missing value (0, false, an empty string or a zero date, depending on the type) without
    // calling the getter.
    return row ? (row->*get)(column, element) : missing;
}

// Whether a value written into column of row lands somewhere: not without the row, nor for a
// proxy that has no cell there (a view column outside the map or whose table column was
// removed).
bool Writable(const clsRow* row, int column) {
    // A row whose key is itself is a data row and always holds a cell for the column. Any other
    // row is a proxy, and it takes the write only when GetFieldByColumn finds a cell there.
    return row && (row->GetKey() == row || row->GetFieldByColumn(column));
}

// Hands value to the row's setter: 0, or -1 where it is not Writable.
template <class V>
int Write(clsRow* row, void (clsRow::*set)(int, V, int), int column, std::type_identity_t<V> value,
          int element) {
    // V comes from the setter pointer alone, because type_identity_t keeps value out of deduction.
    // An int passed to the bool or char setter therefore converts instead of failing to compile.
    // Nothing is written when the target is not Writable.
    if (!Writable(row, column)) return -1;
    (row->*set)(column, value, element);
    return 0;
}

}  // namespace

// ---------------------------------------------------------------- typed reads

clsVariant* clsRowSet::GetVariantByName(const clsString& name, int row, int element) const {
    // The by-name readers resolve the name to a column of this row set through
    // GetLocalFieldColumn, then defer to the by-column reader. An unknown name gives a negative
    // column, because HasField treats only columns of 0 and above as present.
    return GetVariantByColumn(GetLocalFieldColumn(name), row, element);
}

clsVariant* clsRowSet::GetVariantByColumn(int column, int row, int element) const {
    // A negative column, such as an unknown name produces, returns null before the row is looked
    // up.
    if (column < 0) return nullptr;
    // As in every typed accessor here, TestIndex turns the requested element into the one passed
    // to the row. GetArrayIndex reads the same function with -1.
    return Read<clsVariant*>(Row(row), &clsRow::GetVariantByColumn, column,
                             TestIndex(column, element), nullptr);
}

clsString clsRowSet::GetTextFieldByName(const clsString& name, int row, int element) const {
    return GetTextFieldByColumn(GetLocalFieldColumn(name), row, element);
}

clsString clsRowSet::GetTextFieldByColumn(int column, int row, int element) const {
    // A negative column reads as the empty string, without asking the row.
    if (column < 0) return clsString();
    return Read(Row(row), &clsRow::GetTextFieldByColumn, column, TestIndex(column, element),
                clsString());
}

char clsRowSet::GetCharFieldByName(const clsString& name, int row, int element) const {
    return GetCharFieldByColumn(GetLocalFieldColumn(name), row, element);
}

char clsRowSet::GetCharFieldByColumn(int column, int row, int element) const {
    // With no row, the character read is 0.
    return Read(Row(row), &clsRow::GetCharFieldByColumn, column, TestIndex(column, element),
                char{0});
}

int clsRowSet::GetIntFieldByName(const clsString& name, int row, int element) const {
    return GetIntFieldByColumn(GetLocalFieldColumn(name), row, element);
}

int clsRowSet::GetIntFieldByColumn(int column, int row, int element) const {
    // With no row, the int read is 0.
    return Read(Row(row), &clsRow::GetIntFieldByColumn, column, TestIndex(column, element), 0);
}

std::uint64_t clsRowSet::GetU64FieldByName(const clsString& name, int row, int element) const {
    return GetU64FieldByColumn(GetLocalFieldColumn(name), row, element);
}

std::uint64_t clsRowSet::GetU64FieldByColumn(int column, int row, int element) const {
    // With no row, the value read is 0.
    return Read(Row(row), &clsRow::GetU64FieldByColumn, column, TestIndex(column, element),
                std::uint64_t{0});
}

bool clsRowSet::GetBoolFieldByName(const clsString& name, int row, int element) const {
    return GetBoolFieldByColumn(GetLocalFieldColumn(name), row, element);
}

bool clsRowSet::GetBoolFieldByColumn(int column, int row, int element) const {
    // With no row, the value read is false.
    return Read(Row(row), &clsRow::GetBoolFieldByColumn, column, TestIndex(column, element), false);
}

double clsRowSet::GetDoubleFieldByName(const clsString& name, int row, int element) const {
    return GetDoubleFieldByColumn(GetLocalFieldColumn(name), row, element);
}

double clsRowSet::GetDoubleFieldByColumn(int column, int row, int element) const {
    // With no row, the value read is 0.0.
    return Read(Row(row), &clsRow::GetDoubleFieldByColumn, column, TestIndex(column, element), 0.0);
}

clsCurrency clsRowSet::GetCurrFieldByName(const clsString& name, int row, int element) const {
    return GetCurrFieldByColumn(GetLocalFieldColumn(name), row, element);
}

clsCurrency clsRowSet::GetCurrFieldByColumn(int column, int row, int element) const {
    // With no row, the value read is a zero currency built as shown.
    return Read(Row(row), &clsRow::GetCurrFieldByColumn, column, TestIndex(column, element),
                clsCurrency(0.0, 2));
}

clsDateTime clsRowSet::GetDateFieldByName(const clsString& name, int row, int element) const {
    return GetDateFieldByColumn(GetLocalFieldColumn(name), row, element);
}

clsDateTime clsRowSet::GetDateFieldByColumn(int column, int row, int element) const {
    // With no row, the value read is the date built from 0.0.
    return Read(Row(row), &clsRow::GetDateFieldByColumn, column, TestIndex(column, element),
                clsDateTime(0.0));
}

// ---------------------------------------------------------------- typed writes

int clsRowSet::SetTextFieldByName(const clsString& name, const clsString& value, int row,
                                  int element) {
    // The by-name writers resolve the column locally and return whatever the by-column writer
    // returns.
    return SetTextFieldByColumn(GetLocalFieldColumn(name), value, row, element);
}

int clsRowSet::SetTextFieldByColumn(int column, const clsString& value, int row, int element) {
    // The result is -1 when the row is missing or is a proxy without that cell, and 0 once the
    // row's setter has run.
    return Write(Row(row), &clsRow::SetTextFieldByColumn, column, value,
                 TestIndex(column, element));
}

int clsRowSet::SetFormulaValueByColumn(int column, const clsOperando& value, int row, int element) {
    clsRow* target = Row(row);
    // This writer checks Writable itself instead of going through Write, because the row's setter
    // also takes the cell's letter.
    if (!Writable(target, column)) return -1;
    // The letter is worked out from the target row and the column by clsRowLetters before the
    // value is stored.
    target->SetFormulaValueByColumn(column, clsRowLetters::Letter(*target, column), value,
                                    TestIndex(column, element));
    return 0;
}

int clsRowSet::SetIntFieldByName(const clsString& name, int value, int row, int element) {
    return SetIntFieldByColumn(GetLocalFieldColumn(name), value, row, element);
}

int clsRowSet::SetIntFieldByColumn(int column, int value, int row, int element) {
    return Write(Row(row), &clsRow::SetIntFieldByColumn, column, value, TestIndex(column, element));
}

int clsRowSet::SetCharFieldByColumn(int column, char value, int row, int element) {
    return Write(Row(row), &clsRow::SetCharFieldByColumn, column, value,
                 TestIndex(column, element));
}

int clsRowSet::SetBoolFieldByName(const clsString& name, bool value, int row, int element) {
    // Unlike SetBoolFieldByColumn, the by-name form writes through the int setter, storing 1 for
    // true and 0 for false.
    return SetIntFieldByName(name, value ? 1 : 0, row, element);
}

int clsRowSet::SetBoolFieldByColumn(int column, bool value, int row, int element) {
    return Write(Row(row), &clsRow::SetBoolFieldByColumn, column, value,
                 TestIndex(column, element));
}

int clsRowSet::SetU64FieldByName(const clsString& name, std::uint64_t value, int row, int element) {
    return SetU64FieldByColumn(GetLocalFieldColumn(name), value, row, element);
}

int clsRowSet::SetU64FieldByColumn(int column, std::uint64_t value, int row, int element) {
    return Write(Row(row), &clsRow::SetU64FieldByColumn, column, value, TestIndex(column, element));
}

int clsRowSet::SetDoubleFieldByName(const clsString& name, double value, int row, int element) {
    return SetDoubleFieldByColumn(GetLocalFieldColumn(name), value, row, element);
}

int clsRowSet::SetDoubleFieldByColumn(int column, double value, int row, int element) {
    return Write(Row(row), &clsRow::SetDoubleFieldByColumn, column, value,
                 TestIndex(column, element));
}

int clsRowSet::SetCurrFieldByName(const clsString& name, const clsCurrency& value, int row,
                                  int element) {
    return SetCurrFieldByColumn(GetLocalFieldColumn(name), value, row, element);
}

int clsRowSet::SetCurrFieldByColumn(int column, const clsCurrency& value, int row, int element) {
    return Write(Row(row), &clsRow::SetCurrFieldByColumn, column, value,
                 TestIndex(column, element));
}

int clsRowSet::SetDateFieldByName(const clsString& name, const clsDateTime& value, int row,
                                  int element) {
    return SetDateFieldByColumn(GetLocalFieldColumn(name), value, row, element);
}

int clsRowSet::SetDateFieldByColumn(int column, const clsDateTime& value, int row, int element) {
    return Write(Row(row), &clsRow::SetDateFieldByColumn, column, value,
                 TestIndex(column, element));
}

// ---------------------------------------------------------------- column metadata

clsString clsRowSet::GetFieldName(int column) const {
    // Names come from this row set's own table info, so a view reports its own columns.
    return tableInfo_.GetFieldName(column);
}

clsString clsRowSet::GetFields() const {
    return tableInfo_.GetFieldNames();
}

bool clsRowSet::HasField(const clsString& name) const {
    return GetLocalFieldColumn(name) >= 0;
}

char clsRowSet::GetFieldTypeByColumn(int column) const {
    // A column outside 0 to count minus 1 reads as type 'T'. An unknown name therefore reports
    // 'T'.
    return column < 0 || column >= GetFieldsCount() ? 'T' : tableInfo_.GetFieldTypeByColumn(column);
}

char clsRowSet::GetFieldTypeByName(const clsString& name) const {
    // "DummyROWID" reports 'L' before any lookup, whether or not the table has a column of that
    // name.
    if (name == "DummyROWID") return 'L';
    return GetFieldTypeByColumn(GetLocalFieldColumn(name));
}

clsString clsRowSet::GetLinkedFields() const {
    // Linked fields live in the base row set's table info, so the base and every row set that
    // resolves to it share one setting.
    return GetBaseRowSet()->tableInfo_.GetLinkedFields();
}

void clsRowSet::SetLinkedFields(const clsString& linkedFields) {
    GetBaseRowSet()->tableInfo_.SetLinkedFields(linkedFields);
}

int clsRowSet::GetFieldWidth(int column) const {
    // Widths are kept per base column. The base's first row answers when there is one; otherwise
    // the table info's column width does.
    column = BaseColumn(column);
    const clsRowSet* base = GetBaseRowSet();
    const clsRow* first = base->rows_.GetItem(0);
    return first ? first->GetFieldWidth(column) : base->tableInfo_.GetColWidth(column);
}

int clsRowSet::SetFieldWidth(int column, int width) {
    column = BaseColumn(column);
    // When the base has no rows, nothing is stored and the result is 0.
    clsRow* first = GetBaseRowSet()->rows_.GetItem(0);
    return first ? first->SetFieldWidth(column, width) : 0;
}

int clsRowSet::GetMaxColumnWidth(int column) const {
    int widest = 0;
    // The widest text of element 0 over this row set's own rows, skipping null slots. The column
    // goes to each row as given, unmapped, and an empty row set gives 0.
    for (int slot = 0; slot < rows_.Count(); ++slot)
        if (const clsRow* row = rows_[slot])
            widest = std::max(widest, row->GetTextFieldByColumn(column, 0).Length());
    return widest;
}

int clsRowSet::GetRowHeight(int row) const {
    const clsRow* found = Row(row);
    // A missing row has height 0.
    return found ? found->GetHeight() : 0;
}

void clsRowSet::SetRowHeight(int height, int row) {
    if (clsRow* found = Row(row)) found->SetHeight(height);
}

int clsRowSet::GetFieldArrayCount(int column, int row) const {
    const clsRow* found = Row(row);
    // A missing row reports -1 elements.
    return found ? found->GetFieldArrayCount(column) : -1;
}

int clsRowSet::GetArrayIndex(int column) const {
    return TestIndex(column, -1);
}

bool clsRowSet::SetArrayIndex(int column, int element) {
    // A column with no stored index is ignored, and the result is still true.
    if (int* current = arrayIndexes_.GetItem(column)) *current = element;
    return true;
}

// ---------------------------------------------------------------- searches

int clsRowSet::SearchStart(bool fromNext) const {
    // Searching on from the current row starts just after it: current row 4 starts at slot 5. A
    // negative current row, or fromNext false, starts at slot 0.
    return fromNext && currentRow_ >= 0 ? currentRow_ + 1 : 0;
}

template <class Match>
int clsRowSet::Search(int start, bool setCurrent, Match match) {
    // The first matching slot at or after start wins, and null slots are skipped. With setCurrent,
    // the current row takes the result even when it is kNotFound.
    int found = kNotFound;
    for (int slot = start; slot < rows_.Count() && found == kNotFound; ++slot)
        if (const clsRow* row = rows_[slot]; row && match(*row)) found = slot;
    if (setCurrent) currentRow_ = found;
    return found;
}

int clsRowSet::FindRowByColumns(const dorvbase::clsCInts& columns, const dorvbase::clsCInts& values,
                                bool fromNext, bool setCurrent) {
    return Search(SearchStart(fromNext), setCurrent, [&](const clsRow& row) {
        // Every listed column must equal its value, read as an int at element -1. An empty column
        // list matches the first non-null row.
        for (int k = 0; k < columns.Count(); ++k) {
            const int* column = columns[k];
            const int* value = values[k];
            // A missing column entry is read as column -1, and a missing value entry compares as
            // 0. Values beyond the column count are not looked at.
            if (row.GetIntFieldByColumn(column ? *column : -1, -1) != (value ? *value : 0))
                return false;
        }
        return true;
    });
}

int clsRowSet::FindRowByColumn(int column, const clsField* cell, bool fromNext, bool setCurrent) {
    // Only an exact comparison result of 0 counts as a match.
    return Search(SearchStart(fromNext), setCurrent,
                  [&](const clsRow& row) { return row.CompareFields(column, cell) == 0; });
}

int clsRowSet::FindRowByColumn(int column, const clsString& text, bool fromNext, bool setCurrent) {
    // The text read as a cell of the column reads it, as a keyed write reads its key: "0.1"
    // names the float a float cell makes of it.
    const std::unique_ptr<clsField> probe(NewPlainCell(GetFieldTypeByColumn(column)));
    // The probe's type follows the column, so an unknown column gets a text probe. The text is
    // converted exactly as that cell type would store it before the comparison.
    probe->SetValueFromText(text, 0);
    return FindRowByColumn(column, probe.get(), fromNext, setCurrent);
}

int clsRowSet::FindRowByColumn(int column, int value, bool fromNext, bool setCurrent) {
    // A plain int cell serves as the probe, whatever the column's type.
    clsTField<int> probe;
    probe.SetValue(value);
    return FindRowByColumn(column, &probe, fromNext, setCurrent);
}

int clsRowSet::FindRowByName(const clsString& name, int value, bool fromNext, bool setCurrent) {
    return FindRowByColumn(GetLocalFieldColumn(name), value, fromNext, setCurrent);
}

int clsRowSet::FindRowByName(const clsString& name, const clsString& text, bool fromNext,
                             bool setCurrent) {
    return FindRowByColumn(GetLocalFieldColumn(name), text, fromNext, setCurrent);
}

int clsRowSet::FindRow(const dorvbase::clsCStrings& values, bool fromNext, bool setCurrent) {
    // Each row decides for itself whether the listed values match, through TestFieldValues.
    return Search(SearchStart(fromNext), setCurrent,
                  [&](const clsRow& row) { return row.TestFieldValues(values); });
}

int clsRowSet::FindRow(const clsString& lowName, const clsString& highName, const clsField* cell,
                       bool, bool setCurrent) {
    const int low = GetLocalFieldColumn(lowName);
    const int high = GetLocalFieldColumn(highName);
    // This search always scans from slot 0, whatever the fourth argument says.
    return Search(0, setCurrent, [&](const clsRow& row) {
        // A row matches when comparing its low column with the cell gives at most 0 and comparing
        // its high column gives at least 0. In other words, the cell lies within the row's low and
        // high values, both ends included.
        return row.CompareFields(low, cell) <= 0 && row.CompareFields(high, cell) >= 0;
    });
}

}  // namespace tavrile
