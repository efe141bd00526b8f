// clsRowData.cpp
// The data row: its cells, the cell factory, typed writes and the structural operations.
// The record forms are in clsRowDataRecords.cpp.
#include "tavrile/fields/clsRowData.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

#include "tavrile/archive/clsArchivio.h"
#include "tavrile/fields/clsFieldCollection.h"
#include "tavrile/fields/clsTFormulaField.h"
#include "tavrile/rowsets/clsRowSet.h"
#include "tavrile/rowsets/clsTableInfo.h"

namespace tavrile {

using dorvbase::clsString;

namespace {

constexpr char kArrayLetters[] = "bcdfhilstu";

// An empty cell of the element type an upper-case letter names; any other letter a text cell.
template <template <class> class Cell>
clsField* NewOf(char upper) {
    switch (upper) {
        case 'B':
            return new Cell<bool>;
        case 'C':
            return new Cell<dorvbase::clsCurrency>;
        case 'D':
            return new Cell<dorvbase::clsDateTime>;
        case 'F':
            return new Cell<double>;
        case 'H':
            return new Cell<char>;
        case 'I':
            return new Cell<short>;
        case 'L':
            return new Cell<int>;
        case 'S':
            return new Cell<float>;
        case 'U':
            return new Cell<std::uint64_t>;
        default:
            return new Cell<clsString>;
    }
}

// The cell of a type letter for row (clsField.h).
clsField* NewCell(char letter, clsRow* row, const clsString& formula) {
    if (letter == '=') return new clsTFormulaField<clsString>(row, formula);
    if (letter != 0 && std::strchr(kArrayLetters, letter))
        return NewOf<clsFieldCollection>(static_cast<char>(letter - 'a' + 'A'));
    return NewOf<clsTField>(letter);
}

}  // namespace

clsRowData::clsRowData(clsRowSet* owner, bool createCells) : clsRow(owner) {
    if (createCells && owner) CreateFields(owner->TableInfo());
    flags_ = kModified;
}

clsField* clsRowData::GetFieldByName(const clsString&) const {
    throw "clsRowData: Error in GetField";
}

void clsRowData::Clear() {
    SetModified();
    cells_.Clear(true, false);
}

bool clsRowData::CopyFrom(const clsRow* source, int startColumn, bool copyId) {
    // 1, 2.
    if (!source) return false;
    SetModified();
    // 3, 4. The values, or the deleted state alone.
    if (source->GetDeleted()) {
        SetDeleted();
    } else {
        for (int j = 0; j < source->GetFieldsCount(); ++j) {
            const int target = startColumn + j;
            clsField* cell = GetFieldByColumn(target);
            if (!cell) continue;
            if (const clsField* from = source->GetFieldByColumn(j))
                cells_.SetItem(target, from->Clone(), false);
            else
                cell->SetValueFromText(clsString(), 0);
        }
    }
    // 5. The id as it is; the archive's counter stays.
    if (copyId) idObj_ = source->GetIdObj();
    return true;
}

int clsRowData::AddUpdateField(clsArchivio* archive, clsRowSet*, const clsString&, char type,
                               const clsString& formula, bool add, bool flag, int column) {
    // A new formula cell keeps the formula, so that it shows its value as later rows do.
    clsField* cell =
        add ? AddField(type, type == '=' ? formula : clsString()) : GetFieldByColumn(column);
    if (!cell) return -1;
    clsString value;
    clsUser* user = archive ? archive->GetCurrentUser() : nullptr;
    if (!flag && !formula.IsEmpty() && user) user->Risolvi(formula, value, false, false);
    SetModified();
    cell->SetValueFromText(value, 0);
    return column;
}

// ---------------------------------------------------------------- typed writes

clsField* clsRowData::CellToWrite(int column) {
    clsField* cell = GetFieldByColumn(column);
    if (cell) SetModified();
    return cell;
}

void clsRowData::SetTextFieldByColumn(int column, const clsString& value, int idx) {
    if (clsField* cell = CellToWrite(column)) cell->SetValueFromText(value, idx);
}

void clsRowData::SetIntFieldByColumn(int column, int value, int idx) {
    if (clsField* cell = CellToWrite(column)) cell->SetValueFromInt(value, idx);
}

void clsRowData::SetCharFieldByColumn(int column, char value, int idx) {
    if (clsField* cell = CellToWrite(column)) cell->SetValueFromChar(value, idx);
}

void clsRowData::SetBoolFieldByColumn(int column, bool value, int idx) {
    if (clsField* cell = CellToWrite(column)) cell->SetValueFromBool(value, idx);
}

void clsRowData::SetU64FieldByColumn(int column, std::uint64_t value, int idx) {
    if (clsField* cell = CellToWrite(column)) cell->SetValueFromU64(value, idx);
}

void clsRowData::SetDoubleFieldByColumn(int column, double value, int idx) {
    if (clsField* cell = CellToWrite(column)) cell->SetValueFromDouble(value, idx);
}

void clsRowData::SetCurrFieldByColumn(int column, const dorvbase::clsCurrency& value, int idx) {
    if (clsField* cell = CellToWrite(column)) cell->SetValueFromCurrency(value, idx);
}

void clsRowData::SetDateFieldByColumn(int column, const dorvbase::clsDateTime& value, int idx) {
    if (clsField* cell = CellToWrite(column)) cell->SetValueFromDateTime(value, idx);
}

// ---------------------------------------------------------------- structure

int clsRowData::AddField(clsField* cell) {
    SetModified();
    return cells_.Add(cell, -1);
}

clsField* clsRowData::AddField(char letter, const clsString& formula) {
    SetModified();
    std::unique_ptr<clsField> cell(NewCell(letter, this, formula));
    if (cells_.Add(cell.get(), -1) < 0) return nullptr;
    return cell.release();
}

bool clsRowData::RemoveField(int column) {
    SetModified();
    return cells_.Remove(column, true);
}

bool clsRowData::ExchangeFields(int a, int b) {
    SetModified();
    const int n = cells_.Count();
    if (a < 0 || b < 0 || a >= n || b >= n) return false;
    std::swap(cells_.Items()[a], cells_.Items()[b]);
    return true;
}

bool clsRowData::MoveField(int from, int to) {
    SetModified();
    const int n = cells_.Count();
    if (from < 0 || to < 0 || from >= n || to >= n || from == to) return false;
    clsField** cells = cells_.Items();
    if (from < to)
        std::rotate(cells + from, cells + from + 1, cells + to + 1);
    else
        std::rotate(cells + to, cells + from, cells + from + 1);
    return true;
}

int clsRowData::CreateFields(const clsTableInfo& info) {
    // 1, 2. Modified, no cells.
    SetModified();
    cells_.Clear(true, false);
    // 3, 4. No letters: no cells; else room for all of them at once.
    const int n = info.fieldTypes.Length();
    if (n == 0) return 0;
    cells_.Resize(n);
    // 5. One cell per letter.
    for (int i = 0; i < n; ++i) {
        const char letter = info.fieldTypes.c_str()[i];
        AddField(letter,
                 letter == '=' ? info.formulas.GetString(info.GetFieldName(i)) : clsString::sEmpty);
    }
    return cells_.Count();
}

bool clsRowData::TrimAll() {
    SetModified();
    for (int i = 0; i < cells_.Count(); ++i) {
        auto* cell = dynamic_cast<clsTField<clsString>*>(cells_.GetItem(i));
        if (!cell) continue;
        clsString text = cell->GetString(0);
        cell->SetValueFromText(text.RTrim(), 0);
    }
    return true;
}

// ---------------------------------------------------------------- values as a whole

void clsRowData::SetAllFieldValues(const dorvbase::clsCStrings& values,
                                   const dorvbase::clsCInts& skip) {
    for (int i = 0; i < cells_.Count(); ++i) {
        clsField* cell = cells_.GetItem(i);
        if (!cell) continue;
        bool skipped = false;
        for (int k = 0; k < skip.Count() && !skipped; ++k)
            skipped = skip.GetItem(k) && *skip.GetItem(k) == i;
        if (skipped) continue;
        const clsString* value = values.GetItem(i);
        cell->SetValueFromText(value ? *value : clsString::sEmpty, 0);
    }
}

void clsRowData::GetAllFieldValues(dorvbase::clsCStrings& out) const {
    for (int i = 0; i < cells_.Count(); ++i)
        if (const clsField* cell = cells_.GetItem(i)) out.cAdd(cell->GetString(0), 1);
}

int clsRowData::GetFieldWidth(int column) const {
    return owner_ ? owner_->TableInfo().GetColWidth(column) : clsTableInfo::kDefaultWidth;
}

int clsRowData::SetFieldWidth(int column, int width) {
    return owner_ ? owner_->tableInfo_.SetColWidth(column, width) : 0;
}

std::uint32_t clsRowData::GetHash(int column) const {
    const clsField* cell = GetFieldByColumn(column);
    if (!cell) return 0;
    clsString text = cell->GetString(0);
    return text.Trim().GetHash();
}

}  // namespace tavrile
