// Ascii.h
// Character classes of the C locale for the ASCII range only: bytes of 128
// and above are never letters, digits or punctuation.
#pragma once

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

}  // namespace dorvbase
