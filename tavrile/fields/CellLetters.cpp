// CellLetters.cpp
// The cells of the letters, their one type test and the copies between letters.
#include "tavrile/fields/CellLetters.h"

#include <algorithm>
#include <concepts>
#include <memory>
#include <typeinfo>

#include "tavrile/fields/ElementType.h"
#include "tavrile/fields/clsFieldCollection.h"
#include "tavrile/fields/clsTFormulaField.h"

namespace tavrile {

using dorvbase::clsString;

namespace {

// The value of a scalar cell of T: a formula's as it computes it now, any other read without
// a virtual call.
template <class T>
const T& ScalarValue(const clsField& from, char fromLetter) {
    const auto& cell = static_cast<const clsTField<T>&>(from);
    return fromLetter == '=' ? cell.GetValue() : cell.clsTField<T>::GetValue();
}

// Element idx of cell set from a value of T through the setter of T's kind.
template <class T>
void SetElement(clsField& cell, const T& value, int idx) {
    if constexpr (std::same_as<T, int> || std::same_as<T, short>)
        cell.SetValueFromInt(value, idx);
    else if constexpr (std::same_as<T, char>)
        cell.SetValueFromChar(value, idx);
    else if constexpr (std::same_as<T, bool>)
        cell.SetValueFromBool(value, idx);
    else if constexpr (std::same_as<T, std::uint64_t>)
        cell.SetValueFromU64(value, idx);
    else if constexpr (std::same_as<T, float> || std::same_as<T, double>)
        cell.SetValueFromDouble(value, idx);
    else if constexpr (std::same_as<T, dorvbase::clsCurrency>)
        cell.SetValueFromCurrency(value, idx);
    else if constexpr (std::same_as<T, dorvbase::clsDateTime>)
        cell.SetValueFromDateTime(value, idx);
    else
        cell.SetValueFromText(value, idx);
}

template <class T>
void CopyPlain(const clsField& from, clsField& cell) {
    using Cell = clsTField<T>;
    static_cast<Cell&>(cell).Cell::SetValue(static_cast<const Cell&>(from).Cell::GetValue());
}

}  // namespace

clsField* NewPlainCell(char letter) {
    return WithElementType(ElementLetter(letter), [letter](auto type) -> clsField* {
        using T = typename decltype(type)::type;
        if (IsArrayLetter(letter)) return new clsFieldCollection<T>;
        return new clsTField<T>;
    });
}

bool IsCellOf(const clsField& cell, char letter) {
    if (letter == '=') return typeid(cell) == typeid(clsTFormulaField<clsString>);
    return WithElementType(ElementLetter(letter), [&cell, letter](auto type) {
        using T = typename decltype(type)::type;
        return IsArrayLetter(letter) ? typeid(cell) == typeid(clsFieldCollection<T>)
                                     : typeid(cell) == typeid(clsTField<T>);
    });
}

char LetterOf(const clsField& cell) {
    for (const char letter : {'T', 'L', 'F', 'D', 'U', 'B', 'C', 'I', 'H', 'S', '=',
                              't', 'l', 'f', 'd', 'u', 'b', 'c', 'i', 'h', 's'})
        if (IsCellOf(cell, letter)) return letter;
    return 0;
}

clsField* CopyCellValue(const clsField& from, char fromLetter, clsField& cell, char letter) {
    // 1. A formula cell keeps its own; a class no letter makes takes the text; one class
    // copies as a clone would.
    if (letter == '=') return nullptr;
    if (!fromLetter || !letter) {
        cell.SetValueFromText(from.GetString(0), 0);
        return nullptr;
    }
    if (const PlainCopy copy = PlainCopyFor(fromLetter, letter)) {
        copy(from, cell);
        return nullptr;
    }
    if (fromLetter == letter && IsArrayLetter(letter)) return from.Clone();
    // 2. Element by element through the setters; an array into a cell of its own.
    const bool toArray = IsArrayLetter(letter);
    std::unique_ptr<clsField> fresh(toArray ? NewPlainCell(letter) : nullptr);
    clsField& target = toArray ? *fresh : cell;
    WithElementType(ElementLetter(fromLetter), [&](auto type) {
        using T = typename decltype(type)::type;
        if (!IsArrayLetter(fromLetter)) {
            SetElement(target, ScalarValue<T>(from, fromLetter), 0);
            return;
        }
        const auto& elements = static_cast<const clsFieldCollection<T>&>(from).Elements();
        const int count = toArray ? elements.Count() : std::min(elements.Count(), 1);
        for (int i = 0; i < count; ++i) SetElement(target, *elements.GetItem(i), i);
        if (count == 0 && !toArray) target.SetValueFromText(clsString(), 0);
    });
    return fresh.release();
}

int LongestStoredText(const clsField& cell, char letter) {
    // A formula column of a cell of another class writes the column's formula, which the
    // table's formula text holds.
    if (letter == '=') {
        return IsCellOf(cell, '=')
                   ? static_cast<const clsTFormulaField<clsString>&>(cell).GetFormula().Length()
                   : 0;
    }
    if (ElementLetter(letter) != 'T') return 0;
    if (IsCellOf(cell, letter)) {
        if (!IsArrayLetter(letter))
            return static_cast<const clsTField<clsString>&>(cell)
                .clsTField<clsString>::GetValue()
                .Length();
        const auto& elements = static_cast<const clsFieldCollection<clsString>&>(cell).Elements();
        int longest = 0;
        for (int i = 0; i < elements.Count(); ++i)
            longest = std::max(longest, elements.GetItem(i)->Length());
        return longest;
    }
    int longest = 0;
    for (int i = 0; i < cell.GetCount(); ++i)
        longest = std::max(longest, cell.GetString(i).Length());
    return longest;
}

PlainCopy PlainCopyFor(char fromLetter, char letter) {
    const char element = ElementLetter(letter);
    if (!fromLetter || !letter || !IsScalarLetter(fromLetter) || !IsScalarLetter(letter) ||
        ElementLetter(fromLetter) != element)
        return nullptr;
    return WithElementType(
        element, [](auto type) -> PlainCopy { return CopyPlain<typename decltype(type)::type>; });
}

}  // namespace tavrile
