// FormulaValue.cpp
// Cells read as formula values, by their letters.
#include "tavrile/fields/FormulaValue.h"

#include "tavrile/fields/CellLetters.h"

namespace tavrile {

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
