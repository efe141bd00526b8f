// FieldCompare.h
// Cells of different classes compared by the one order of values (formula/ValueOrder.h), for
// every comparison that meets two classes of cells: the cells' CompareTrusted across classes,
// the where clause's row test (clsRow::TestFields, formula operands included) and the joins.
// Values of one element type keep their type's order (NaN unordered, a char by its signed
// code); any other pair meets as the rule says: a text (or a char, as its one-character text)
// meets a number as the number it reads as and a date as the date it reads as; numbers,
// money (by its amount), bools (0 and 1) and dates (by their day number and fraction, the
// empty date 0) compare as numbers, by value and exactly (money to the cent, and against a
// double as the double nearest it).
// A formula cell compares by its value in its own kind: a number, a text or a date.
#pragma once

#include <compare>
#include <concepts>
#include <cstdint>

#include "dorvbase/text/clsString.h"
#include "dorvbase/values/clsCurrency.h"
#include "dorvbase/values/clsDateTime.h"
#include "tavrile/fields/clsField.h"
#include "tavrile/fields/clsFieldValue.h"
#include "tavrile/formula/ValueOrder.h"

namespace tavrile {

// The number of a value of a numeric element type (not text, char nor date).
inline Number NumberOf(int value) {
    return Number::Integer(value);
}
inline Number NumberOf(short value) {
    return Number::Integer(value);
}
inline Number NumberOf(bool value) {
    return Number::Integer(value ? 1 : 0);
}
inline Number NumberOf(std::uint64_t value) {
    return Number::Unsigned(value);
}
inline Number NumberOf(double value) {
    return Number::Floating(value);
}
inline Number NumberOf(float value) {
    return Number::Floating(value);
}
inline Number NumberOf(const dorvbase::clsCurrency& value) {
    const int decimals = value.GetDecimals();
    if (decimals < 0 || decimals >= dorvbase::clsCurrency::MaxDigits)
        return Number::Floating(value.Double());
    return Number::Money(value.GetValue(), decimals, value.Double());
}

// use(value) with a value of an element type, or of the rule's own (Number, Day, a text), as
// the rule reads it: a Number, a Day or a text (a char its one-character text); its result.
template <class T, class Use>
decltype(auto) WithRuleValue(const T& value, Use&& use) {
    if constexpr (std::same_as<T, dorvbase::clsString> || std::same_as<T, Number> ||
                  std::same_as<T, Day>) {
        return use(value);
    } else if constexpr (std::same_as<T, char>) {
        const dorvbase::clsString text = clsFieldValue<char>::TextForm(value);
        return use(text);
    } else if constexpr (std::same_as<T, dorvbase::clsDateTime>) {
        return use(Day{static_cast<double>(value)});
    } else {
        return use(NumberOf(value));
    }
}

// The order of a value of X against one of Y (element types, or the rule's own): one element
// type in its own order, any other pair by the rule.
template <class X, class Y>
std::partial_ordering CompareValues(const X& a, const Y& b) {
    if constexpr (std::same_as<X, Y> && !std::same_as<X, Number> && !std::same_as<X, Day>) {
        if constexpr (std::floating_point<X>)
            return a <=> b;
        else
            return clsFieldValue<X>::Compare(a, b) <=> 0;
    } else {
        return WithRuleValue(a, [&b](const auto& x) {
            return WithRuleValue(b, [&x](const auto& y) { return OrderValues(x, y); });
        });
    }
}

// The order of element ea of a (a cell of letter la) against element eb of b (of lb): a scalar
// cell is its one value whatever the element asked for, an array the element, or its type's
// empty value (0, the empty text, the empty date) where it has none; a formula cell its value
// now. A letter 0 (a class no letter makes) reads the cell by its text. Unordered for a NaN.
std::partial_ordering CompareElements(const clsField& a, char la, int ea, const clsField& b,
                                      char lb, int eb);

// The same for two cells whose letters are not at hand: found by their classes, the last ones
// asked about kept, so that a row loop over the same columns finds them at once.
std::partial_ordering CompareElements(const clsField& a, int ea, const clsField& b, int eb);

// -1, 0 or 1 of a against b, cells of different classes, element by element as arrays
// compare (a scalar cell is one element; a proper prefix comes first), each pair of elements
// by the rule above; a NaN pair gives -1.
int CompareAcross(const clsField& a, const clsField& b);

}  // namespace tavrile
