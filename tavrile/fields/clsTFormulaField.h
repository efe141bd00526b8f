// clsTFormulaField.h
// The formula cell of a "=" column: a text cell that keeps its column's formula and the row
// it belongs to. Its value is the formula's result, computed by the archive's current user
// each time it is read, with the cell's own row published under the table name (T.Price*T.Qty)
// in a variable level the cell opens and closes; "" on an error or when the row belongs to no
// row set. For a row in no slot of its row set (a where clause's constant) the row bound to
// the parser's innermost bound scope is published: the row under test. Its value record carries the
// formula text (a text record), never a value, and the setters that go through SetValue change
// nothing. Clone gives a plain text cell holding the text that SetValueFromText stored. Made by the
// cell factory (clsRowData::AddField with the letter "="), the only instance being clsString's.
#pragma once

#include <cstdint>
#include <cstdio>

#include "dorvbase/text/clsString.h"
#include "tavrile/fields/clsTField.h"

namespace tavrile {

class clsRow;

template <class T>
class clsTFormulaField : public clsTField<T> {
public:
    // A cell of row (not owned) holding a copy of formula.
    clsTFormulaField(clsRow* row, const dorvbase::clsString& formula)
        : row_(row), formula_(formula) {}
    ~clsTFormulaField() override = default;

    // The formula text as a text record, scrambled with a code.
    using clsTField<T>::LoadFrom;
    void LoadFrom(std::uint64_t code, std::FILE* file) override;
    void SaveTo(std::uint64_t code, std::FILE* file) const override;

    // The formula's value, computed now; it stays valid until the cell is read again.
    const T& GetValue() const override;
    void SetValue(const T&) override {}

    clsRow* GetRow() const { return row_; }
    const dorvbase::clsString& GetFormula() const { return formula_; }

private:
    clsRow* row_;                  // the row that made the cell
    dorvbase::clsString formula_;  // the column's formula
    mutable T shown_{};            // the value last computed
};

extern template class clsTFormulaField<dorvbase::clsString>;

}  // namespace tavrile
