// TextTables.h
// Read-only tables of the string conversions: the XML entity pairs, the Base64 alphabet and
// the two-digit hexadecimal texts of every byte value.
#pragma once

namespace dorvbase {

class clsString;

// Five (character, entity) pairs: & ' " < >, ampersand first so that escaping in table order
// never escapes the ampersand of an entity it has just written.
extern const clsString xmlReplaces[10];

// RFC 4648 alphabet; the padding character is '='.
inline constexpr char b64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// shex[b] is the C text of byte b as two hexadecimal digits: "00" to "FF" (shexlcase: "ff").
struct HexTable {
    char pairs[256][3];
    constexpr const char* operator[](unsigned char b) const { return pairs[b]; }
};

constexpr HexTable MakeHexTable(const char* digits) {
    HexTable t{};
    for (int b = 0; b < 256; ++b) {
        t.pairs[b][0] = digits[b >> 4];
        t.pairs[b][1] = digits[b & 15];
        t.pairs[b][2] = 0;
    }
    return t;
}

inline constexpr HexTable shex = MakeHexTable("0123456789ABCDEF");
inline constexpr HexTable shexlcase = MakeHexTable("0123456789abcdef");

}  // namespace dorvbase
