// FormulaValue.h
// A cell's value as the formula language reads it: the value of a row variable, and of a where
// clause's formula operand, which the clause compares as the formula itself would.
#pragma once

#include <cassert>
#include <cstdint>

#include "tavrile/fields/CellLetters.h"
#include "tavrile/fields/clsField.h"
#include "tavrile/fields/clsTField.h"
#include "tavrile/fields/clsTFormulaField.h"
#include "tavrile/formula/clsOperando.h"

namespace tavrile {

// The value of cell, of the field type letter given (0 for a class no letter makes), into out
// reusing its buffer: a number for the numeric scalar letters, read typed; an unsigned integer
// for "U"; for "D" the day number and fraction of the day, the empty date the empty text, both
// marked as dates (clsOperando::SetDate); for "=" the formula's value in its own kind
// (clsTFormulaField::GetFormulaValue); a text cell its text; any other cell the text of its
// element. Inline: a row loop reads every variable of every row through it.
inline void ReadFormulaValue(const clsField& cell, char letter, int element, clsOperando& out);

// The value of cell, of class clsTField<T>.
template <class T>
const T& TypedValue(const clsField& cell) {
    return static_cast<const clsTField<T>&>(cell).GetValue();
}

inline void ReadFormulaValue(const clsField& cell, char letter, int element, clsOperando& out) {
    assert(!letter || IsCellOf(cell, letter));
    if (letter == '=') {
        static_cast<const clsTFormulaField<dorvbase::clsString>&>(cell).GetFormulaValue(out);
        return;
    }
    switch (letter && IsScalarLetter(letter) ? ElementLetter(letter) : 0) {
        case 'L':
            out = TypedValue<int>(cell);
            return;
        case 'I':
            out = static_cast<int>(TypedValue<short>(cell));
            return;
        case 'B':
            out = TypedValue<bool>(cell) ? 1 : 0;
            return;
        case 'F':
            out = TypedValue<double>(cell);
            return;
        case 'S':
            out = static_cast<double>(TypedValue<float>(cell));
            return;
        case 'C':
            out = TypedValue<dorvbase::clsCurrency>(cell).Double();
            return;
        case 'U':
            out = TypedValue<std::uint64_t>(cell);
            return;
        case 'D':
            out.SetDate(TypedValue<dorvbase::clsDateTime>(cell));
            return;
        case 'T':
            out = TypedValue<dorvbase::clsString>(cell);
            return;
        default:
            out = cell.GetString(element);
            return;
    }
}

}  // namespace tavrile
