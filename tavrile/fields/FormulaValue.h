// FormulaValue.h
// A cell's value as the formula language reads it: the value of a row variable; and how a
// formula's value goes back into a cell.
#pragma once

#include <cstdint>

#include "tavrile/fields/CellElements.h"
#include "tavrile/fields/CellLetters.h"
#include "tavrile/fields/clsField.h"
#include "tavrile/fields/clsTFormulaField.h"
#include "tavrile/formula/clsOperando.h"

namespace tavrile {

// The value of cell, of the field type letter given (0 for a class no letter makes), into out
// reusing its buffer: a number for the numeric letters, read typed; an unsigned integer for
// "U"; for "C" the amount, marked as money (clsOperando::SetMoney); for "D" the day number and
// fraction of the day, the empty date the empty text, both marked as dates (clsOperando::SetDate);
// a text for "T" and a char's one-character text for
// "H"; for "=" the formula's value in its own kind (clsTFormulaField::GetFormulaValue); for an
// array its element `element` as its element type's scalar would give it, or that type's empty
// value (0, the empty text, the empty date) where it has none; any other cell the text of its
// element. Inline: a row loop reads every variable of every row through it.
inline void ReadFormulaValue(const clsField& cell, char letter, int element, clsOperando& out);

// How a formula's value (clsParser's result in its own kind) goes into a cell of letter, by
// the rules of setting the column from that value as a copy of a cell does. Into a text cell
// every value goes as its text (money as a money cell prints it: every cent). A date goes into
// a date cell as the date (day and milliseconds). Money goes into every other cell as money
// (SetValueFromCurrency: its digits, so every cent reaches a money cell and the whole amount
// an integer cell). A number goes by value into the cells of numbers, bools, chars and dates
// (F S L I H U B D and their arrays), whose text form keeps 10 decimals: as a double, or as
// its exact unsigned value where it is a decimal integer literal beyond what the double holds
// (2^53 + 1); an unsigned integer by value into them. So an integer cell takes every kind of
// number by one rule (clsFieldValue.h), and a char cell a number as its code. Every other
// value, and a number into a money cell, goes as its text (a money cell takes the decimals it
// has; a char cell the first character).
enum class FormulaWrite { kText, kDouble, kUnsigned, kMoney, kDate };
inline FormulaWrite HowFormulaValueWrites(const clsOperando& value, char letter) {
    const char element = ElementLetter(letter);
    if (element == 'T') return FormulaWrite::kText;
    if (element == 'D' && value.IsDate()) return FormulaWrite::kDate;
    if (value.IsMoney()) return FormulaWrite::kMoney;
    if (element == 'C') return FormulaWrite::kText;
    switch (value.GetType()) {
        case clsOperando::kNumber:
            return value.GetUInt64() == clsOperando::ToUnsigned(value.GetDouble())
                       ? FormulaWrite::kDouble
                       : FormulaWrite::kUnsigned;
        case clsOperando::kUnsigned:
            return FormulaWrite::kUnsigned;
        default:
            return FormulaWrite::kText;
    }
}

// use(cell) with a plain scalar cell holding a formula's value (clsParser's result in its own
// kind), for the typed getters of a formula cell: money as a money cell, a number (a date's day
// number too) as a double cell, an unsigned integer and a decimal integer literal beyond what
// the double holds as an unsigned cell, any other value (the empty date too) as a text cell of
// its text. So a getter reads the value whole, as a statement writes it into a cell of the
// getter's type (HowFormulaValueWrites) and the where compares it: 2^53 + 1 as itself, money to
// the cent. A date's own getter reads the date itself (clsOperando::GetDate) instead.
template <class Use>
decltype(auto) WithFormulaValueCell(const clsOperando& value, Use&& use) {
    if (value.IsMoney()) {
        clsTField<dorvbase::clsCurrency> cell;
        cell.SetValue(value.GetMoney());
        return use(cell);
    }
    switch (value.GetType()) {
        case clsOperando::kNumber:
            if (HowFormulaValueWrites(value, 'U') == FormulaWrite::kDouble) {
                clsTField<double> cell;
                cell.SetValue(value.GetDouble());
                return use(cell);
            }
            [[fallthrough]];
        case clsOperando::kUnsigned: {
            clsTField<std::uint64_t> cell;
            cell.SetValue(value.GetUInt64());
            return use(cell);
        }
        default: {
            clsTField<dorvbase::clsString> cell;
            dorvbase::clsString scratch;
            cell.SetValue(value.TextOf(scratch));
            return use(cell);
        }
    }
}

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
    out.SetMoney(value);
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
