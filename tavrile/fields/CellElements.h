// CellElements.h
// The values of a cell read by its field type letter, without a virtual call: the one reading
// of a scalar's value and an array's elements for every path that reads cells as typed values
// (the comparisons of FieldCompare, the joins' keys, the formula language's row variables).
#pragma once

#include <cassert>
#include <climits>

#include "tavrile/fields/CellLetters.h"
#include "tavrile/fields/ElementType.h"
#include "tavrile/fields/clsField.h"
#include "tavrile/fields/clsFieldCollection.h"
#include "tavrile/fields/clsTField.h"

namespace tavrile {

// The cell of letter (a type letter, neither "=" nor 0) as its class, for T the element type.
template <class T>
const clsTField<T>& ScalarOf(const clsField& cell) {
    return static_cast<const clsTField<T>&>(cell);
}
template <class T>
const dorvbase::clsPCollection<T>& ElementsOf(const clsField& cell) {
    return static_cast<const clsFieldCollection<T>&>(cell).Elements();
}

// The element that stands for every element (WithElements).
inline constexpr int kEveryElement = INT_MIN;

// use(value) with element e of cell, of letter: a scalar's one value whatever e; an array's
// element e, or its element type's empty value (0, the empty text, the empty date) where it has
// none; with kEveryElement each of an array's elements in order.
template <class Use>
void WithElements(const clsField& cell, char letter, int e, Use&& use) {
    assert(IsCellOf(cell, letter));
    WithElementType(ElementLetter(letter), [&](auto type) {
        using T = typename decltype(type)::type;
        if (!IsArrayLetter(letter)) {
            use(ScalarOf<T>(cell).clsTField<T>::GetValue());
            return;
        }
        const auto& elements = ElementsOf<T>(cell);
        if (e == kEveryElement)
            for (int i = 0; i < elements.Count(); ++i) use(*elements.GetItem(i));
        else if (e >= 0 && e < elements.Count())
            use(*elements.GetItem(e));
        else
            use(T{});
    });
}

}  // namespace tavrile
