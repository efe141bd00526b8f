// Ascii.h
// Character classes of the C locale for the ASCII range only: bytes of 128
// and above are never letters, digits, punctuation or white space.
#pragma once

#include <string_view>

namespace dorvbase {

constexpr bool IsAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}
constexpr bool IsAsciiAlpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
constexpr bool IsAsciiAlnum(char c) {
    return IsAsciiDigit(c) || IsAsciiAlpha(c);
}
constexpr bool IsAsciiPunct(char c) {
    return c > 32 && c < 127 && !IsAsciiAlnum(c);
}
// Space, TAB, LF, VT, FF and CR.
constexpr bool IsAsciiSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}
// Space, TAB, LF and CR: the blanks of number texts, formulas, statements and XML, where a
// vertical tab or a form feed is an ordinary byte.
constexpr bool IsAsciiBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}
// Whether text is white space only (IsAsciiSpace), or empty: what the line readers of
// positions, openings and games take for a blank line.
constexpr bool IsAsciiSpaces(std::string_view text) {
    for (const char c : text)
        if (!IsAsciiSpace(c)) return false;
    return true;
}

}  // namespace dorvbase
