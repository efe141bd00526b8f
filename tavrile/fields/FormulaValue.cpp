// FormulaValue.cpp
// Cells read as formula values, by their letters.
#include "tavrile/fields/FormulaValue.h"

#include <cassert>
#include <cstdint>

#include "tavrile/fields/CellLetters.h"
#include "tavrile/fields/clsTField.h"
#include "tavrile/fields/clsTFormulaField.h"

namespace tavrile {

using dorvbase::clsString;

namespace {

// The value of a cell of class clsTField<T>.
template <class T>
const T& CellValue(const clsField& cell) {
    return static_cast<const clsTField<T>&>(cell).GetValue();
}

}  // namespace

void ReadFormulaValue(const clsField& cell, char letter, int element, clsOperando& out) {
    assert(!letter || IsCellOf(cell, letter));
    if (letter == '=') {
        static_cast<const clsTFormulaField<clsString>&>(cell).GetFormulaValue(out);
        return;
    }
    switch (letter && IsScalarLetter(letter) ? ElementLetter(letter) : 0) {
        case 'L':
            out = CellValue<int>(cell);
            return;
        case 'I':
            out = static_cast<int>(CellValue<short>(cell));
            return;
        case 'B':
            out = CellValue<bool>(cell) ? 1 : 0;
            return;
        case 'F':
            out = CellValue<double>(cell);
            return;
        case 'S':
            out = static_cast<double>(CellValue<float>(cell));
            return;
        case 'C':
            out = CellValue<dorvbase::clsCurrency>(cell).Double();
            return;
        case 'U':
            out = CellValue<std::uint64_t>(cell);
            return;
        case 'D':
            out.SetDate(CellValue<dorvbase::clsDateTime>(cell));
            return;
        case 'T':
            out = CellValue<clsString>(cell);
            return;
        default:
            out = cell.GetString(element);
            return;
    }
}

int CompareFormulaValues(const clsField& a, const clsField& b) {
    // Locals: a formula operand may run a where clause of its own while it is read.
    clsOperando left;
    clsOperando right;
    ReadFormulaValue(a, LetterOf(a), 0, left);
    ReadFormulaValue(b, LetterOf(b), 0, right);
    const int c = left.Compare(right);
    return c > 0 ? 1 : c < 0 ? -1 : 0;
}

}  // namespace tavrile
