// clsRow.cpp
// What every row has: identity, typed reads over the virtual cell access, the comparisons and
// the where-clause test.
#include "tavrile/fields/clsRow.h"

#include <cmath>
#include <typeinfo>
#include <utility>

#include "tavrile/fields/clsTField.h"
#include "tavrile/rowsets/clsRowSet.h"

namespace tavrile {

using dorvbase::clsString;
using dorvbase::tagStringCompare;

clsRow::clsRow(clsRowSet* owner) : owner_(owner), idObj_(owner ? owner->GetNewIdObj() : kNoIdObj) {}

void clsRow::operator delete(clsRow* row, std::destroying_delete_t) {
    const std::uint32_t bytes = row->storeBytes_;
    clsRowSet* owner = row->owner_;
    void* block = dynamic_cast<void*>(row);
    row->~clsRow();
    if (bytes == 0)
        ::operator delete(block);
    else
        owner->rowStore_.Release(block, bytes);
}

void clsRow::SetIdObj(unsigned int id) {
    if (owner_) owner_->UpdateIdObj(id);
    idObj_ = id;
}

int clsRow::GetFieldArrayCount(int column) const {
    const clsField* cell = GetFieldByColumn(column);
    return cell ? cell->GetCount() : -1;
}

// ---------------------------------------------------------------- text line

namespace {

// The separator written before every value but the first; 0 for a format that writes none.
char SeparatorOf(clsRow::expFormat format) {
    switch (format) {
        case clsRow::expTab:
            return '\t';
        case clsRow::expSemicolon:
            return ';';
        default:
            return 0;
    }
}

}  // namespace

bool clsRow::SaveColumnsTo(clsString& line, bool trim, expFormat format, const clsString& lineBreak,
                           int columns) const {
    try {
        // The line is built anew.
        line.ClearExt(false, false);
        const char separator = SeparatorOf(format);
        // Any other format appends nothing.
        if (separator == 0) return true;
        for (int column = 0; column < columns; ++column) {
            const clsField* cell = GetFieldByColumn(column);
            clsString value = cell ? cell->GetValues(lineBreak) : clsString();
            if (trim) value.Trim(' ', true, false);
            if (column > 0) line.AddChar(separator);
            line += value;
        }
        return true;
    } catch (...) {
        return false;
    }
}

// ---------------------------------------------------------------- where clause

namespace {

// The text of a text cell (a formula cell too) without a copy; null for other cells.
const clsString* TextOf(const clsField& cell) {
    if (typeid(cell) == typeid(clsTField<clsString>))
        return &static_cast<const clsTField<clsString>&>(cell).GetValue();
    const auto* text = dynamic_cast<const clsTField<clsString>*>(&cell);
    return text ? &text->GetValue() : nullptr;
}

// The text test of TestFields: first against second (exchanged when asked), the pattern the
// left one tested against the right one. Text cells are read in place, so the common case
// allocates nothing.
bool TestTexts(const clsField& first, const clsField& second, tagStringCompare mode,
               bool exchange) {
    const clsString* left = TextOf(first);
    const clsString* right = TextOf(second);
    clsString leftCopy;
    clsString rightCopy;
    if (!left || mode == dorvbase::scPattern) {
        leftCopy = first.GetString(0);
        leftCopy.RTrim();  // Is would keep the blanks inside the parts of a pattern
        left = &leftCopy;
    }
    if (!right || mode == dorvbase::scPattern) {
        rightCopy = second.GetString(0);
        rightCopy.RTrim();
        right = &rightCopy;
    }
    if (exchange) std::swap(left, right);
    if (mode == dorvbase::scPattern) std::swap(left, right);  // the right one is tested
    return left->Is(*right, mode | dorvbase::scNoTrailSpaces) != 0;
}

// 'F' for a double cell, 'S' for a float cell, 0 for the other classes. The class last asked
// about is kept: a row loop testing one column pays one test of its class, since a test against
// another class compares the classes' names.
char FloatingKind(const clsField& cell) {
    thread_local const std::type_info* lastType = nullptr;
    thread_local char lastKind = 0;
    const std::type_info& type = typeid(cell);
    if (&type != lastType) {
        lastKind = type == typeid(clsTField<double>) ? 'F'
                   : type == typeid(clsTField<float>) ? 'S'
                                                      : 0;
        lastType = &type;
    }
    return lastKind;
}

// Whether cell is a double or float cell holding a NaN, which orders with no value.
bool HoldsNaN(const clsField& cell) {
    switch (FloatingKind(cell)) {
        case 'F':
            return std::isnan(static_cast<const clsTField<double>&>(cell).GetValue());
        case 'S':
            return std::isnan(static_cast<const clsTField<float>&>(cell).GetValue());
        default:
            return false;
    }
}

// Whether a NaN takes part in a comparison whose order came out c: CompareTrusted puts a NaN
// first among cells of its class (c = -1), so only a lower c or two classes (where the other
// class reads the NaN through its text, as 0) need the look at the cells.
bool MeetsNaN(const clsField& first, const clsField& second, int c) {
    if (c >= 0 && typeid(first) == typeid(second)) return false;
    return HoldsNaN(first) || HoldsNaN(second);
}

}  // namespace

bool clsRow::TestFields(int a, int b, int op,
                        const dorvbase::clsPCollection<clsField>& constants) const {
    // Always true.
    if (op & kAlwaysTrue) return true;
    // Both operands, or false.
    const auto operand = [&](int n) { return n >= 0 ? GetFieldByColumn(n) : constants[~n]; };
    const clsField* first = operand(a);
    const clsField* second = operand(b);
    if (!first || !second) return false;

    bool result;
    if (op & kAsText) {
        // One text test, letter case ignored, trailing blanks of both sides ignored.
        const tagStringCompare mode = op & kLess      ? dorvbase::scStartsWith
                                      : op & kGreater ? dorvbase::scEndsWith
                                      : op & kPattern ? dorvbase::scPattern
                                                      : dorvbase::scContains;
        result = TestTexts(*first, *second, mode, (op & kExchange) != 0);
    } else {
        // Typed: the first operand's order against the second. A NaN, which that order puts
        // somewhere, is unordered: of less, equal and greater only "less or greater" (not
        // equal) holds for it.
        const int c = first->CompareTrusted(second);
        result = ((op & kLess) && c < 0) || ((op & kEqual) && c == 0) || ((op & kGreater) && c > 0);
        if (result && MeetsNaN(*first, *second, c))
            result = (op & (kLess | kEqual | kGreater)) == (kLess | kGreater);
    }
    // Negation.
    return (op & kNegate) ? !result : result;
}

// ---------------------------------------------------------------- comparisons

int clsRow::CompareFields(int column, const clsRow* other, int otherColumn) const {
    if (!GetRowSet()) return -1;
    const clsField* mine = GetFieldByColumn(column);
    const clsField* theirs = other ? other->GetFieldByColumn(otherColumn) : nullptr;
    if (!mine) return theirs ? -1 : 0;
    return mine->CompareTrusted(theirs);
}

int clsRow::CompareFields(int column, const clsField* cell) const {
    const clsField* mine = GetFieldByColumn(column);
    return mine ? mine->CompareTrusted(cell) : -1;
}

bool clsRow::TestFieldValues(const dorvbase::clsCStrings& values) const {
    for (int i = 0; i < values.Count(); ++i) {
        const clsString* value = values.GetItem(i);
        if (!value) continue;
        const clsField* cell = GetFieldByColumn(i);
        if (!cell || cell->GetString(0) != *value) return false;
    }
    return true;
}

// ---------------------------------------------------------------- typed reads

dorvbase::clsVariant* clsRow::GetVariantByColumn(int column, int idx) const {
    const clsField* cell = GetFieldByColumn(column);
    return cell ? cell->GetVariant(idx) : nullptr;
}

clsString clsRow::GetTextFieldByColumn(int column, int idx) const {
    const clsField* cell = GetFieldByColumn(column);
    return cell ? cell->GetString(idx) : clsString();
}

int clsRow::GetIntFieldByColumn(int column, int idx) const {
    const clsField* cell = GetFieldByColumn(column);
    return cell ? cell->GetInt(idx) : 0;
}

char clsRow::GetCharFieldByColumn(int column, int idx) const {
    const clsField* cell = GetFieldByColumn(column);
    return cell ? cell->GetChar(idx) : 0;
}

bool clsRow::GetBoolFieldByColumn(int column, int idx) const {
    const clsField* cell = GetFieldByColumn(column);
    return cell ? cell->GetBool(idx) : false;
}

std::uint64_t clsRow::GetU64FieldByColumn(int column, int idx) const {
    const clsField* cell = GetFieldByColumn(column);
    return cell ? cell->GetU64(idx) : 0;
}

double clsRow::GetDoubleFieldByColumn(int column, int idx) const {
    const clsField* cell = GetFieldByColumn(column);
    return cell ? cell->GetDouble(idx) : 0.0;
}

dorvbase::clsCurrency clsRow::GetCurrFieldByColumn(int column, int idx) const {
    const clsField* cell = GetFieldByColumn(column);
    return cell ? cell->GetCurrency(idx) : dorvbase::clsCurrency(0.0, 2);
}

dorvbase::clsDateTime clsRow::GetDateFieldByColumn(int column, int idx) const {
    const clsField* cell = GetFieldByColumn(column);
    return cell ? cell->GetDateTime(idx) : dorvbase::clsDateTime(0.0);
}

}  // namespace tavrile
