// CellKind.h
// The kind of a cell: which cell class it is, named by the field type letter that makes it
// (clsField.h). Code that treats some cell classes apart (plain copies, sort keys, text reads,
// comparisons across classes) reads the kind once and maps it to its element type through the
// one switch of WithElementType, instead of probing the cell's type.
#pragma once

#include "tavrile/fields/ElementType.h"

namespace tavrile {

// The tests below rely on the letters' order: kOther and kFormula lie below the upper-case
// letters, the lower-case ones above them.
enum class CellKind : char {
    kOther = 0,      // a class of none of the kinds below
    kFormula = '=',  // clsTFormulaField<clsString>, a text cell
    // A plain clsTField<T>: T's upper-case letter.
    kBool = 'B',
    kCurrency = 'C',
    kDateTime = 'D',
    kDouble = 'F',
    kChar = 'H',
    kShort = 'I',
    kInt = 'L',
    kFloat = 'S',
    kText = 'T',
    kU64 = 'U',
    // clsFieldCollection<T>: T's letter in lower case.
    kBoolArray = 'b',
    kCurrencyArray = 'c',
    kDateTimeArray = 'd',
    kDoubleArray = 'f',
    kCharArray = 'h',
    kShortArray = 'i',
    kIntArray = 'l',
    kFloatArray = 's',
    kTextArray = 't',
    kU64Array = 'u',
};

// The kinds of the plain scalar cell and of the array cell of element type T.
template <class T>
inline constexpr CellKind kPlainKind = static_cast<CellKind>(kElementLetter<T>);
template <class T>
inline constexpr CellKind kArrayKind = static_cast<CellKind>(kElementLetter<T> - 'A' + 'a');

// An array cell's kind.
constexpr bool IsArrayKind(CellKind kind) {
    return kind >= CellKind::kBoolArray;
}

// The upper-case letter of the element type a kind holds (a formula cell's is the text's);
// 0 for kOther.
constexpr char ElementLetterOf(CellKind kind) {
    if (kind == CellKind::kFormula) return kElementLetter<dorvbase::clsString>;
    const char letter = static_cast<char>(kind);
    return IsArrayKind(kind) ? static_cast<char>(letter - 'a' + 'A') : letter;
}

// f(std::type_identity<T>{}) for the kind of a plain clsTField<T>; otherwise, without calling
// f, for every other kind.
template <class R, class F>
R WithPlainType(CellKind kind, R otherwise, F&& f) {
    if (kind < CellKind::kBool || IsArrayKind(kind)) return otherwise;
    return WithElementType(static_cast<char>(kind), f);
}

}  // namespace tavrile
