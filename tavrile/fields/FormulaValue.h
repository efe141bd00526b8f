// FormulaValue.h
// A cell's value as the formula language reads it: the value of a row variable.
#pragma once

#include <cstdint>

#include "tavrile/fields/CellElements.h"
#include "tavrile/fields/clsField.h"
#include "tavrile/fields/clsTFormulaField.h"
#include "tavrile/formula/clsOperando.h"

namespace tavrile {

// The value of cell, of the field type letter given (0 for a class no letter makes), into out
// reusing its buffer: a number for the numeric letters, read typed; an unsigned integer for
// "U"; for "D" the day number and fraction of the day, the empty date the empty text, both
// marked as dates (clsOperando::SetDate); a text for "T" and a char's one-character text for
// "H"; for "=" the formula's value in its own kind (clsTFormulaField::GetFormulaValue); for an
// array its element `element` as its element type's scalar would give it, or that type's empty
// value (0, the empty text, the empty date) where it has none; any other cell the text of its
// element. Inline: a row loop reads every variable of every row through it.
inline void ReadFormulaValue(const clsField& cell, char letter, int element, clsOperando& out);

// A value of an element type into out as ReadFormulaValue gives it.
inline void SetFormulaValue(int value, clsOperando& out) {
    out = value;
}
inline void SetFormulaValue(short value, clsOperando& out) {
    out = static_cast<int>(value);
}
inline void SetFormulaValue(bool value, clsOperando& out) {
    out = value ? 1 : 0;
}
inline void SetFormulaValue(double value, clsOperando& out) {
    out = value;
}
inline void SetFormulaValue(float value, clsOperando& out) {
    out = static_cast<double>(value);
}
inline void SetFormulaValue(const dorvbase::clsCurrency& value, clsOperando& out) {
    out = value.Double();
}
inline void SetFormulaValue(std::uint64_t value, clsOperando& out) {
    out = value;
}
inline void SetFormulaValue(const dorvbase::clsDateTime& value, clsOperando& out) {
    out.SetDate(value);
}
inline void SetFormulaValue(const dorvbase::clsString& value, clsOperando& out) {
    out = value;
}
inline void SetFormulaValue(char value, clsOperando& out) {
    out.SetText(&value, value ? 1 : 0);
}

inline void ReadFormulaValue(const clsField& cell, char letter, int element, clsOperando& out) {
    if (letter == '=') {
        static_cast<const clsTFormulaField<dorvbase::clsString>&>(cell).GetFormulaValue(out);
        return;
    }
    if (!letter) {
        out = cell.GetString(element);
        return;
    }
    WithElements(cell, letter, element, [&out](const auto& value) { SetFormulaValue(value, out); });
}

}  // namespace tavrile
