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
// Restores in place what TavrileCodifica scrambled with the same key and length.
void TavrileDecodifica(char* data, int n, int key);

// Separate pieces unscrambled in one call, piece i its n bytes at data, each restored as
// TavrileDecodifica(data, n, key) alone restores it. Pieces of a few bytes (a row's numbers,
// dates and short texts) take no set-up of a walk, so that the steps of one piece overlap the
// next one's.
struct TavrilePiece {
    char* data;
    int n;
};
void TavrileDecodifica(const TavrilePiece* pieces, int count, int key);

// A walk of the scrambler taken in pieces: each call goes on from the byte where the last one
// stopped, so pieces of any lengths give the bytes of one call over the whole. A stream can
// so be scrambled or unscrambled through a small buffer.
struct TavrileWalk {
    explicit TavrileWalk(int key) : key(static_cast<std::uint32_t>(key)) {}
    std::uint32_t key;
    std::uint32_t state = 0;  // the state word after the last byte walked
    int position = -1;        // that byte's place in the period of the steps; -1 before any
};
// The walk's next n bytes at data scrambled to out, which may be data.
void TavrileCodifica(TavrileWalk& walk, const char* data, int n, char* out);
// The same, written as 2n upper-case hexadecimal digits to hex (which must not overlap data).
void TavrileCodificaHex(TavrileWalk& walk, const char* data, int n, char* hex);
// The walk's next n bytes unscrambled from the 2n characters at hex, read in pairs as base-16
// numbers the way clsString::Decode(key) reads them (other characters give some byte, never
// an error), to data, which may be hex itself. The pairs become bytes first, a block at once,
// then the walk unscrambles them in place.
void TavrileDecodificaHex(TavrileWalk& walk, const char* hex, int n, char* data);

// The key-text form of clsString::Encode(key) and Decode(key) in steps, so that its
// hexadecimal text can stream to or from a file; k is the key clsString::GetIntKey derives
// for n bytes. Scrambling: KeyTextFirstPass from data to work (n bytes, which may be data),
// then TavrileCodificaHex along KeyTextSecondWalk(k) over work. Unscrambling:
// TavrileDecodificaHex along KeyTextSecondWalk(k), then KeyTextLastPass on the n bytes.
void KeyTextFirstPass(const char* data, int n, std::uint32_t k, char* work);
TavrileWalk KeyTextSecondWalk(std::uint32_t k);
void KeyTextLastPass(char* data, int n, std::uint32_t k);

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
