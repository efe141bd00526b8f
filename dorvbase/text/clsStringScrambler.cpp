// clsStringScrambler.cpp
// The keyed scrambler applied to a string: in place under a numeric code, or under a key text
// in two passes that leave upper-case hexadecimal text (reversible obfuscation only).
#include "dorvbase/text/clsString.h"

#include <climits>
#include <new>
#include <utility>

#include "dorvbase/text/TavrileCodifica.h"

namespace dorvbase {

namespace {

int KeyOfCode(std::uint64_t code) {
    return static_cast<int>(static_cast<std::uint32_t>(code));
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
    clsString hex;
    hex.Realloc(2 * n, false, false);

    const std::uint32_t k = GetIntKey(key);
    KeyTextFirstPass(buffer_, n, k, buffer_);
    TavrileWalk walk = KeyTextSecondWalk(k);
    TavrileCodificaHex(walk, buffer_, n, hex.buffer_);
    hex.length_ = 2 * n;
    hex.buffer_[hex.length_] = 0;
    std::swap(buffer_, hex.buffer_);
    std::swap(length_, hex.length_);
    std::swap(capacity_, hex.capacity_);
    return *this;
}

clsString& clsString::Decode(const clsString& key) {
    if (length_ == 0) return *this;
    const int n = length_ / 2;
    // The key depends on the length of the bytes.
    length_ = n;
    const std::uint32_t k = GetIntKey(key);
    TavrileWalk walk = KeyTextSecondWalk(k);
    TavrileDecodificaHex(walk, buffer_, n, buffer_);
    buffer_[n] = 0;
    KeyTextLastPass(buffer_, n, k);
    return *this;
}

}  // namespace dorvbase
