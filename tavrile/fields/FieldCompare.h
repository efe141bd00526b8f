// FieldCompare.h
// Comparison of two cells of different classes, by value: the cells' CompareTrusted falls back
// on it when the other cell is not of its own class, so that where clauses, finds and joins
// compare a column with a constant or another column of any type soundly.
#pragma once

#include "tavrile/fields/clsField.h"

namespace tavrile {

// -1, 0 or 1 of a against b, element by element as arrays compare (a scalar cell is one
// element; a proper prefix comes first). Two elements compare in one type: when one side is a
// text, it is read into the other side's type ("007" equals the int 7); otherwise b's text is
// read into a's type.
int CompareAcross(const clsField& a, const clsField& b);

}  // namespace tavrile
