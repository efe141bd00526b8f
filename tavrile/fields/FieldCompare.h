// FieldCompare.h
// The one rule by which values of two types compare, for every comparison that meets two
// classes of cells: the cells' CompareTrusted across classes, the where clause's row test
// (clsRow::TestFields) and the joins. Values of one type keep their type's order (NaN
// unordered); a text (or a char, as its one-character text) meets a value of another type read
// as that type reads a text ("007" is the int 7, "7.5" the int 7, a text that is no date the
// empty date) and meets a char as a text; any two other types compare as numbers, by value and
// exactly: integers, unsigned integers, floating values, money by its amount, bools as 0 and 1,
// dates by their day number and fraction, the empty date below every number. A formula cell
// compares by its value in its own kind: a number, an unsigned integer, a text or a date.
#pragma once

#include <compare>
#include <cstdint>

#include "dorvbase/text/clsString.h"
#include "dorvbase/values/clsCurrency.h"
#include "dorvbase/values/clsDateTime.h"
#include "tavrile/fields/clsField.h"

namespace tavrile {

// A number as that rule compares it: an integer of either sign exactly, a floating value, or
// the empty date, below every other number.
struct Number {
    enum class Kind : unsigned char { kBottom, kInteger, kFloating };

    static Number Integer(std::int64_t value) {
        return {
            Kind::kInteger, value < 0,
            value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value),
            0};
    }
    static Number Unsigned(std::uint64_t value) { return {Kind::kInteger, false, value, 0}; }
    static Number Floating(double value) { return {Kind::kFloating, false, 0, value}; }
    static Number Bottom() { return {Kind::kBottom, false, 0, 0}; }

    Kind kind;
    bool negative;            // kInteger: below 0
    std::uint64_t magnitude;  // kInteger
    double floating;          // kFloating
};

// The order of two numbers; unordered when either is a NaN.
std::partial_ordering CompareNumbers(const Number& a, const Number& b);

// The number of a value of a numeric element type (not text nor char).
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
    return Number::Floating(value.Double());
}
inline Number NumberOf(const dorvbase::clsDateTime& value) {
    return value.GetDays() != 0 ? Number::Floating(static_cast<double>(value)) : Number::Bottom();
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
