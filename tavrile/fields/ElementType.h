// ElementType.h
// The element type an upper-case field type letter names (clsField.h), for code written once
// for all ten types and chosen by a column's letter, and the letter an element type has.
#pragma once

#include <concepts>
#include <cstdint>
#include <type_traits>

#include "dorvbase/text/clsString.h"
#include "dorvbase/values/clsCurrency.h"
#include "dorvbase/values/clsDateTime.h"

namespace tavrile {

// f(std::type_identity<T>{}) for the element type T an upper-case letter names; any other
// letter names the text.
template <class F>
constexpr decltype(auto) WithElementType(char upper, F&& f) {
    switch (upper) {
        case 'B':
            return f(std::type_identity<bool>{});
        case 'C':
            return f(std::type_identity<dorvbase::clsCurrency>{});
        case 'D':
            return f(std::type_identity<dorvbase::clsDateTime>{});
        case 'F':
            return f(std::type_identity<double>{});
        case 'H':
            return f(std::type_identity<char>{});
        case 'I':
            return f(std::type_identity<short>{});
        case 'L':
            return f(std::type_identity<int>{});
        case 'S':
            return f(std::type_identity<float>{});
        case 'U':
            return f(std::type_identity<std::uint64_t>{});
        default:
            return f(std::type_identity<dorvbase::clsString>{});
    }
}

// The upper-case letter of element type T, found through WithElementType; 0 for none.
template <class T>
inline constexpr char kElementLetter = [] {
    for (const char letter : {'B', 'C', 'D', 'F', 'H', 'I', 'L', 'S', 'T', 'U'}) {
        const auto isT = [](auto type) { return std::same_as<typename decltype(type)::type, T>; };
        if (WithElementType(letter, isT)) return letter;
    }
    return '\0';
}();

}  // namespace tavrile
