// FieldCompare.cpp
// Cells of different classes compared by value, element by element.
#include "tavrile/fields/FieldCompare.h"

#include <cassert>

#include "tavrile/fields/CellLetters.h"
#include "tavrile/fields/ElementType.h"
#include "tavrile/fields/clsFieldCollection.h"
#include "tavrile/fields/clsFieldValue.h"
#include "tavrile/fields/clsTField.h"

namespace tavrile {

using dorvbase::clsString;

namespace {

// Calls visit(std::type_identity<T>{}, scalar, array) with the element type T of the cell's
// letter and the cell as the one of the two pointers that is not null (a formula cell as a text
// cell); false for a cell of a class no letter makes.
template <class Visit>
bool VisitElementType(const clsField& cell, Visit&& visit) {
    const char letter = LetterOf(cell);
    if (!letter) return false;
    WithElementType(ElementLetter(letter), [&](auto type) {
        using T = typename decltype(type)::type;
        if (IsArrayLetter(letter))
            visit(type, static_cast<const clsTField<T>*>(nullptr),
                  static_cast<const clsFieldCollection<T>*>(&cell));
        else
            visit(type, static_cast<const clsTField<T>*>(&cell),
                  static_cast<const clsFieldCollection<T>*>(nullptr));
    });
    return true;
}

bool IsText(const clsField& cell) {
    const char letter = LetterOf(cell);
    return letter && ElementLetter(letter) == 'T';
}

// Element i of x against the text of y's element i read into x's element type; false when x
// is of an unknown class.
bool CompareInTypeOf(const clsField& x, const clsField& y, int i, int& result) {
    return VisitElementType(x, [&](auto tag, const auto* scalar, const auto* array) {
        using T = typename decltype(tag)::type;
        clsTField<T> other;
        other.SetValueFromText(y.GetString(i), 0);
        const T& mine = scalar ? scalar->GetValue() : *array->Elements().GetItem(i);
        result = clsFieldValue<T>::Compare(mine, other.GetValue());
    });
}

}  // namespace

int CompareAcross(const clsField& a, const clsField& b) {
    const int countA = a.GetCount();
    const int countB = b.GetCount();
    const bool textAgainstTyped = IsText(a) && !IsText(b);
    for (int i = 0; i < countA; ++i) {
        if (i >= countB) return 1;
        int c = 0;
        if (textAgainstTyped && CompareInTypeOf(b, a, i, c)) {
            c = -c;
        } else {
            [[maybe_unused]] const bool known = CompareInTypeOf(a, b, i, c);
            assert(known);  // a is always one of the cell classes
        }
        if (c != 0) return c;
    }
    return countB > countA ? -1 : 0;
}

}  // namespace tavrile
