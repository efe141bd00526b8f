// Cells.h
// A new empty cell for a field type letter, as the tests need one of every kind.
#pragma once

#include <cstdint>
#include <memory>

#include "tavrile/fields/clsFieldCollection.h"
#include "tavrile/fields/clsTField.h"

namespace cells {

// The ten letters of the scalar cells and the ten of the array cells.
inline constexpr char kScalarLetters[] = "BCDFHILSTU";
inline constexpr char kArrayLetters[] = "bcdfhilstu";

template <template <class> class Cell>
std::unique_ptr<tavrile::clsField> NewOf(char upper) {
    switch (upper) {
        case 'B':
            return std::make_unique<Cell<bool>>();
        case 'C':
            return std::make_unique<Cell<dorvbase::clsCurrency>>();
        case 'D':
            return std::make_unique<Cell<dorvbase::clsDateTime>>();
        case 'F':
            return std::make_unique<Cell<double>>();
        case 'H':
            return std::make_unique<Cell<char>>();
        case 'I':
            return std::make_unique<Cell<short>>();
        case 'L':
            return std::make_unique<Cell<int>>();
        case 'S':
            return std::make_unique<Cell<float>>();
        case 'U':
            return std::make_unique<Cell<std::uint64_t>>();
        default:
            return std::make_unique<Cell<dorvbase::clsString>>();
    }
}

// Upper case: a scalar cell; lower case: an array cell of the same element type.
inline std::unique_ptr<tavrile::clsField> New(char letter) {
    if (letter >= 'a' && letter <= 'z') return NewOf<tavrile::clsFieldCollection>(letter - 32);
    return NewOf<tavrile::clsTField>(letter);
}

}  // namespace cells
