// CellLetters.h
// Cells told apart by the field type letter of their column (clsField.h): a row's cells are
// made by its row set's letters and stay of those classes, so code that treats classes apart
// reads the letter, once per column, instead of probing each cell's type. Here are the cells
// a letter makes, the one test of a cell's class (for debug checks, the save and rows without
// a row set) and the copy of a value between cells of any two letters.
#pragma once

#include "tavrile/fields/clsField.h"

namespace tavrile {

// The 21 column type letters, in the order they are listed to whoever gave another.
inline constexpr const char* kTypeLetters = "=BCDFHILSTUbcdfhilstu";

// Whether the letter is a column type letter: a formula, a scalar type or an array type. A
// column is defined only with one of them; the records of older files are read with any other
// as a text column's.
constexpr bool IsTypeLetter(char letter) {
    for (const char* p = kTypeLetters; *p != 0; ++p)
        if (*p == letter) return true;
    return false;
}

// An array cell's letter: an element type's letter in lower case.
constexpr bool IsArrayLetter(char letter) {
    switch (letter) {
        case 'b':
        case 'c':
        case 'd':
        case 'f':
        case 'h':
        case 'i':
        case 'l':
        case 's':
        case 't':
        case 'u':
            return true;
        default:
            return false;
    }
}
// A scalar cell's letter: neither a formula ("=") nor an array; any other letter a text cell's.
constexpr bool IsScalarLetter(char letter) {
    return letter != '=' && !IsArrayLetter(letter);
}

// The upper-case letter of the element type a letter's cell holds (ElementType.h): an array's
// letter in upper case, "T" for a formula and for any letter outside the table.
constexpr char ElementLetter(char letter) {
    const char upper = IsArrayLetter(letter) ? static_cast<char>(letter - 'a' + 'A') : letter;
    switch (upper) {
        case 'B':
        case 'C':
        case 'D':
        case 'F':
        case 'H':
        case 'I':
        case 'L':
        case 'S':
        case 'U':
            return upper;
        default:
            return 'T';
    }
}

// A new empty scalar or array cell of the letter (the caller owns it); "=" gives a text cell:
// a formula cell is made by its row (clsRowData::AddField).
clsField* NewPlainCell(char letter);

// Cell is of the class the letter makes (a text cell for any letter outside the table).
bool IsCellOf(const clsField& cell, char letter);
// The letter of cell's class (0 for a class no letter makes), found by its type: for the cells
// of a row without row set, whose letters nobody keeps, and for cells met alone.
char LetterOf(const clsField& cell);

// Cell (of letter) takes the value of from (of fromLetter) by the rules of setting cell's
// column from that value (a letter 0, an unknown class: through the text): a plain copy for the
// same scalar letter, else each element through the setter of from's element type (text into an int
// cell as the text reads, an int into a text cell as its text, a date as its day number...); an
// array gives its element 0 to a scalar cell, a scalar becomes element 0 of an array. A formula
// cell keeps its formula and takes nothing; a formula source gives its value. Null when cell holds
// the value now; else a new cell of cell's own class that holds it (an array cell, whose elements
// cannot shrink), for the caller to put in cell's place.
[[nodiscard]] clsField* CopyCellValue(const clsField& from, char fromLetter, clsField& cell,
                                      char letter);

// The length of the longest text the record of cell under a column of letter holds: a text
// cell's text, a formula cell's formula, a text array's longest element (a cell of another class
// by its text); 0 for a letter whose record holds no text. A save checks it against
// clsString::kMaxStoredLength.
int LongestStoredText(const clsField& cell, char letter);

// The copy of a plain scalar value between two cells of the same scalar letter, without a
// virtual call; null for any other pair of letters (CopyCellValue copies those).
using PlainCopy = void (*)(const clsField& from, clsField& cell);
PlainCopy PlainCopyFor(char fromLetter, char letter);

}  // namespace tavrile
