// TavrileCodifica.h
// The keyed byte scrambler under stored values, key-value list files, archive records and blobs.
// It is reversible obfuscation that hides text from a casual reader, NOT encryption: anyone with
// the code can undo it, so it must never be the only protection of a secret. Every constant here
// is part of the stored formats; changing one makes existing files unreadable.
#pragma once

#include <cstdint>

namespace dorvbase {

// Scrambles n bytes at data in place under key; nothing for n <= 0. The state starts afresh
// from key on every call, so data must be unscrambled with the same key and the same n.
void TavrileCodifica(char* data, int n, int key);
// TavrileCodifica of the n bytes at data written as 2n upper-case hexadecimal digits to hex
// (which must not overlap data); data stays as it was.
void TavrileCodificaHex(const char* data, int n, int key, char* hex);
// Restores in place what TavrileCodifica scrambled with the same key and length.
void TavrileDecodifica(char* data, int n, int key);
// TavrileDecodifica of the n bytes that the 2n characters at data give read in pairs as
// base-16 numbers (clsString::Decode(key) of the hexadecimal text); the bytes go to the first
// n places of data. One walk: the reading hides behind the state steps.
void TavrileDecodificaHex(char* data, int n, int key);

// The key table of clsString::GetIntKey, one word chosen by the text's length modulo 7.
inline constexpr std::uint32_t codes[7] = {0x5A17C3E9, 0x8D2B4F61, 0x1E9A7C35, 0xC46B0D8F,
                                           0x73E5A129, 0xB0F8362D, 0x2C91E4B7};
// Key derivation from a key text: start = codes[length % 7] ^ start mask; then per key byte c
// (signed): key = ((key + c) * multiplier) ^ (c + addend).
inline constexpr std::uint32_t kScrambleStartMask = 0xA5C3E1F7;
inline constexpr std::uint32_t kScrambleKeyMultiplier = 31;
inline constexpr std::uint32_t kScrambleKeyAddend = 0x9E3779B9;
// XORed into the low byte of the derived key for the second pass of clsString::Encode(key).
inline constexpr std::uint32_t kScrambleSecondPass = 0x5C;

}  // namespace dorvbase
