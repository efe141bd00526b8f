// ElementType.h
// The element type an upper-case field type letter names (clsField.h), for code written once
// for all ten types and chosen by a column's letter.
#pragma once

#include <cstdint>
#include <type_traits>

#include "dorvbase/text/clsString.h"
#include "dorvbase/values/clsCurrency.h"
#include "dorvbase/values/clsDateTime.h"

namespace tavrile {

// f(std::type_identity<T>{}) for the element type T an upper-case letter names; any other
// letter names the text.
template <class F>
decltype(auto) WithElementType(char upper, F&& f) {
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

}  // namespace tavrile
