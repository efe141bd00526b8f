// FormulaValue.h
// A cell's value as the formula language reads it, the value of a row variable, and two cells
// compared by those values: a where clause compares a formula operand so, as the formula itself
// would compare it.
#pragma once

#include "tavrile/fields/clsField.h"
#include "tavrile/formula/clsOperando.h"

namespace tavrile {

// The value of cell, of the field type letter given (0 for a class no letter makes), into out
// reusing its buffer: a number for the numeric scalar letters, read typed; an unsigned integer
// for "U"; for "D" the day number and fraction of the day, the empty date the empty text, both
// marked as dates (clsOperando::SetDate); for "=" the formula's value in its own kind
// (clsTFormulaField::GetFormulaValue); a text cell its text; any other cell the text of its
// element.
void ReadFormulaValue(const clsField& cell, char letter, int element, clsOperando& out);

// -1, 0 or 1: a against b as the formula language compares their values (ReadFormulaValue of
// element 0, clsOperando::Compare: a's kind decides).
int CompareFormulaValues(const clsField& a, const clsField& b);

}  // namespace tavrile
