// FieldCompare.cpp
// Cells of different classes compared by value, element by element.
#include "tavrile/fields/FieldCompare.h"

#include <cassert>

#include "tavrile/fields/clsFieldCollection.h"
#include "tavrile/fields/clsFieldValue.h"
#include "tavrile/fields/clsTField.h"

namespace tavrile {

using dorvbase::clsCurrency;
using dorvbase::clsDateTime;
using dorvbase::clsString;

namespace {

template <class T>
struct TypeTag {
    using type = T;
};

// Calls visit(TypeTag<T>{}, scalar, array) when the cell holds elements of type T, with the
// cell as the one of the two pointers that is not null.
template <class T, class Visit>
bool VisitAs(const clsField& cell, Visit& visit) {
    if (const auto* scalar = dynamic_cast<const clsTField<T>*>(&cell)) {
        visit(TypeTag<T>{}, scalar, static_cast<const clsFieldCollection<T>*>(nullptr));
        return true;
    }
    if (const auto* array = dynamic_cast<const clsFieldCollection<T>*>(&cell)) {
        visit(TypeTag<T>{}, static_cast<const clsTField<T>*>(nullptr), array);
        return true;
    }
    return false;
}

// Visits the cell with its element type; false for a cell of none of the known classes.
template <class Visit>
bool VisitElementType(const clsField& cell, Visit&& visit) {
    return VisitAs<clsString>(cell, visit) || VisitAs<int>(cell, visit) ||
           VisitAs<double>(cell, visit) || VisitAs<std::uint64_t>(cell, visit) ||
           VisitAs<bool>(cell, visit) || VisitAs<clsDateTime>(cell, visit) ||
           VisitAs<clsCurrency>(cell, visit) || VisitAs<short>(cell, visit) ||
           VisitAs<char>(cell, visit) || VisitAs<float>(cell, visit);
}

bool IsText(const clsField& cell) {
    return dynamic_cast<const clsTField<clsString>*>(&cell) ||
           dynamic_cast<const clsFieldCollection<clsString>*>(&cell);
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
