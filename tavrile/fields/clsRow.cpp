// clsRow.cpp
// What every row has: identity, typed reads over the virtual cell access, the comparisons and
// the where-clause test.
#include "tavrile/fields/clsRow.h"

#include <compare>
#include <typeinfo>
#include <utility>

#include "tavrile/fields/FieldCompare.h"
#include "tavrile/fields/FormulaValue.h"
#include "tavrile/fields/LineFields.h"
#include "tavrile/fields/clsTField.h"
#include "tavrile/formula/ComparisonHolds.h"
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

// ---------------------------------------------------------------- flags

void clsRow::Mark(std::uint32_t set, std::uint32_t clear) {
    flags_ = (flags_ & ~clear) | set | kModified;
    if (owner_) ++owner_->changes_;
}

void clsRow::SetModified() {
    Mark(0, 0);
}

void clsRow::SetDeleted() {
    Mark(kDeleted, 0);
}

void clsRow::ResetDeleted() {
    Mark(0, kDeleted);
}

void clsRow::SetTemporary() {
    Mark(kTemporary, 0);
}

void clsRow::ResetTemporary() {
    Mark(0, kTemporary);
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
            if (column > 0) line.AddChar(separator);
            if (cell) line += LineValue(*cell, trim, lineBreak);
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

// The text test of TestFields: element ea of first against element eb of second (exchanged
// when asked), the pattern the left one tested against the right one. Text cells are read in
// place, so the common case allocates nothing.
bool TestTexts(const clsField& first, int ea, const clsField& second, int eb, tagStringCompare mode,
               bool exchange) {
    const clsString* left = TextOf(first);
    const clsString* right = TextOf(second);
    clsString leftCopy;
    clsString rightCopy;
    if (!left || mode == dorvbase::scPattern) {
        leftCopy = first.GetString(ea);
        leftCopy.RTrim();  // Is would keep the blanks inside the parts of a pattern
        left = &leftCopy;
    }
    if (!right || mode == dorvbase::scPattern) {
        rightCopy = second.GetString(eb);
        rightCopy.RTrim();
        right = &rightCopy;
    }
    if (exchange) std::swap(left, right);
    if (mode == dorvbase::scPattern) std::swap(left, right);  // the right one is tested
    return left->Is(*right, mode | dorvbase::scNoTrailSpaces) != 0;
}

}  // namespace

// A where word's typed bits, shifted down, are what ComparisonHolds asks for.
constexpr int kAskShift = 4;
static_assert((clsRow::kEqual >> kAskShift) == kAskEqual &&
              (clsRow::kLess >> kAskShift) == kAskLess &&
              (clsRow::kGreater >> kAskShift) == kAskGreater);

bool clsRow::TestFields(int a, int b, int op,
                        const dorvbase::clsPCollection<clsField>& constants) const {
    // Always true.
    if (op & kAlwaysTrue) return true;
    // Both operands, or false.
    const auto operand = [&](int n) { return n >= 0 ? GetFieldByColumn(n) : constants[~n]; };
    const clsField* first = operand(a);
    const clsField* second = operand(b);
    if (!first || !second) return false;

    // An array column is read at its current element, a constant at its first.
    const clsRowSet* set = GetRowSet();
    const auto element = [set](int n) { return n >= 0 && set ? set->TestIndex(n, -1) : 0; };
    bool result;
    if (op & kAsText) {
        // One text test, letter case ignored, trailing blanks of both sides ignored.
        const tagStringCompare mode = op & kLess      ? dorvbase::scStartsWith
                                      : op & kGreater ? dorvbase::scEndsWith
                                      : op & kPattern ? dorvbase::scPattern
                                                      : dorvbase::scContains;
        result = TestTexts(*first, element(a), *second, element(b), mode, (op & kExchange) != 0);
    } else {
        // Typed: the two values by the one rule of values (FieldCompare.h), the outcome by the
        // one rule of comparisons.
        const std::partial_ordering order =
            CompareElements(*first, element(a), *second, element(b));
        result = ComparisonHolds(order, static_cast<unsigned>(op) >> kAskShift);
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

// ---------------------------------------------------------------- formula values

void clsRow::SetFormulaValueByColumn(int column, char letter, const clsOperando& value, int idx) {
    switch (HowFormulaValueWrites(value, letter)) {
        case FormulaWrite::kDouble:
            SetDoubleFieldByColumn(column, value.GetDouble(), idx);
            return;
        case FormulaWrite::kUnsigned:
            SetU64FieldByColumn(column, value.GetUInt64(), idx);
            return;
        case FormulaWrite::kMoney:
            SetCurrFieldByColumn(column, value.GetMoney(), idx);
            return;
        case FormulaWrite::kDate:
            SetDateFieldByColumn(column, value.GetDate(), idx);
            return;
        case FormulaWrite::kText: {
            clsString scratch;
            SetTextFieldByColumn(column, value.TextOf(scratch), idx);
            return;
        }
    }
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
