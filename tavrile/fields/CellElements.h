// CellElements.h
// The values of a cell read by its field type letter, without a virtual call: the one reading
// of a scalar's value and an array's elements for every path that reads cells as typed values
// (the comparisons of FieldCompare, the joins' keys, the formula language's row variables).
#pragma once

#include <cassert>
#include <type_traits>

#include "tavrile/fields/CellLetters.h"
#include "tavrile/fields/ElementType.h"
#include "tavrile/fields/clsField.h"
#include "tavrile/fields/clsFieldCollection.h"
#include "tavrile/fields/clsTField.h"

namespace tavrile {

// scalar(value) for a scalar cell of letter (a type letter, neither "=" nor 0), array(elements)
// for an array cell (its clsPCollection<T>, no empty slots).
template <class Scalar, class Array>
void WithCellOfLetter(const clsField& cell, char letter, Scalar&& scalar, Array&& array) {
    assert(IsCellOf(cell, letter));
    WithElementType(ElementLetter(letter), [&](auto type) {
        using T = typename decltype(type)::type;
        if (IsArrayLetter(letter))
            array(static_cast<const clsFieldCollection<T>&>(cell).Elements());
        else
            scalar(static_cast<const clsTField<T>&>(cell).clsTField<T>::GetValue());
    });
}

// use(value) with element e of cell, of letter: a scalar's one value whatever e, an array's
// element e, or its element type's empty value (0, the empty text, the empty date) where it has
// none.
template <class Use>
void WithElement(const clsField& cell, char letter, int e, Use&& use) {
    WithCellOfLetter(cell, letter, use, [&](const auto& elements) {
        using T = std::remove_cvref_t<decltype(*elements.GetItem(0))>;
        if (e >= 0 && e < elements.Count())
            use(*elements.GetItem(e));
        else
            use(T{});
    });
}

// use(value) for each element of cell, of letter: a scalar's one value, an array's elements in
// order.
template <class Use>
void ForEachElement(const clsField& cell, char letter, Use&& use) {
    WithCellOfLetter(cell, letter, use, [&](const auto& elements) {
        for (int e = 0; e < elements.Count(); ++e) use(*elements.GetItem(e));
    });
}

}  // namespace tavrile
