// clsStringScrambler.cpp
// The keyed scrambler applied to a string: in place under a numeric code, or under a key text
// in two passes that leave upper-case hexadecimal text (reversible obfuscation only).
#include "dorvbase/text/clsString.h"

#include <array>
#include <climits>
#include <cstring>
#include <new>
#include <utility>

#include "dorvbase/text/TavrileCodifica.h"
#include "dorvbase/text/TextTables.h"

namespace dorvbase {

namespace {

int KeyOfCode(std::uint64_t code) {
    return static_cast<int>(static_cast<std::uint32_t>(code));
}

// Two characters read as a base-16 number the way numbers are read from text: a character up
// to '9' counts code - '0', any other code - 55, and a '-' negates. Upper-case hexadecimal
// digits give their byte; other characters give some byte, never an error.
char HexPairByte(char high, char low) {
    std::uint64_t value = 0;
    bool negative = false;
    for (const char c : {high, low}) {
        if (c == '-') {
            negative = true;
            continue;
        }
        const int digit = static_cast<signed char>(c) <= '9' ? c - '0' : c - 55;
        value = value * 16 + static_cast<std::uint64_t>(digit);
    }
    if (negative) value = ~value + 1;
    return static_cast<char>(value);
}

// The value of an upper-case hexadecimal digit, -1 for any other character.
constexpr std::array<signed char, 256> MakeDigits() {
    std::array<signed char, 256> digits{};
    for (int c = 0; c < 256; ++c) {
        digits[static_cast<std::size_t>(c)] = static_cast<signed char>(
            c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1);
    }
    return digits;
}

constexpr std::array<signed char, 256> kDigits = MakeDigits();

// HexPairByte, with the pair of two upper-case digits (all that Encode writes) looked up.
inline char PairByte(char high, char low) {
    const int h = kDigits[static_cast<unsigned char>(high)];
    const int l = kDigits[static_cast<unsigned char>(low)];
    return (h | l) >= 0 ? static_cast<char>(h << 4 | l) : HexPairByte(high, low);
}

}  // namespace

clsString& clsString::Encode(std::uint64_t code) {
    TavrileCodifica(buffer_, length_, KeyOfCode(code));
    return *this;
}

clsString& clsString::Decode(std::uint64_t code) {
    TavrileDecodifica(buffer_, length_, KeyOfCode(code));
    return *this;
}

std::uint32_t clsString::GetIntKey(const clsString& key) const {
    std::uint32_t k = codes[length_ % 7] ^ kScrambleStartMask;
    for (int i = 0; i < key.length_; ++i) {
        const auto c = static_cast<std::uint32_t>(static_cast<signed char>(key.buffer_[i]));
        k = ((k + c) * kScrambleKeyMultiplier) ^ (c + kScrambleKeyAddend);
    }
    return k;
}

clsString& clsString::Encode(const clsString& key) {
    if (length_ == 0) return *this;
    // Room for the hexadecimal text first: a failed allocation leaves the text as it was.
    const int n = length_;
    if (n > (INT_MAX - 2) / 2) throw std::bad_alloc();
    Realloc(2 * n, true, false);

    const std::uint32_t k = GetIntKey(key);
    TavrileCodifica(buffer_, n, static_cast<int>(k));
    std::swap(buffer_[0], buffer_[n - 1]);
    TavrileCodifica(buffer_, n, static_cast<int>(k ^ kScrambleSecondPass));

    // Widen from the end, so no byte is overwritten before it is read.
    for (int i = n - 1; i >= 0; --i) {
        std::memcpy(buffer_ + 2 * i, shex[static_cast<unsigned char>(buffer_[i])], 2);
    }
    length_ = 2 * n;
    buffer_[length_] = 0;
    return *this;
}

clsString& clsString::Decode(const clsString& key) {
    if (length_ == 0) return *this;
    const int n = length_ / 2;
    for (int j = 0; j < n; ++j) buffer_[j] = PairByte(buffer_[2 * j], buffer_[2 * j + 1]);
    length_ = n;
    buffer_[n] = 0;
    if (n == 0) return *this;

    const std::uint32_t k = GetIntKey(key);
    TavrileDecodifica(buffer_, n, static_cast<int>(k ^ kScrambleSecondPass));
    std::swap(buffer_[0], buffer_[n - 1]);
    TavrileDecodifica(buffer_, n, static_cast<int>(k));
    return *this;
}

}  // namespace dorvbase
