// clsStringHashes.cpp
// Fixed-size values computed from a text: the word signature, the SHA-1 and MD5 digests and
// the 16-bit checksum; and the block-wise and byte-wise reversal of a text in place.
#include "dorvbase/text/clsString.h"

#include <algorithm>

#include "dorvbase/text/Ascii.h"
#include "dorvbase/text/BaseUtils.h"
#include "dorvbase/text/HashTable.h"
#include "dorvbase/text/Md5.h"
#include "dorvbase/text/Sha1.h"

namespace dorvbase {

namespace {

// The checksum without word XOR starts from one of these, chosen by the length modulo 4.
constexpr std::uint16_t kChecksumStarts[4] = {0x1D0F, 0x4C11, 0x9E37, 0xB5AD};
constexpr std::uint16_t kChecksumMix = 0x1021;

}  // namespace

// ---------------------------------------------------------------- word signature

std::uint32_t clsString::GetHash() const {
    std::uint32_t accumulator = 0;
    std::uint32_t result = 0;
    int counter = 1;
    for (const char* p = c_str(); *p != 0; ++p) {
        if (!IsAsciiAlnum(*p)) {
            accumulator = 0;
            counter = 1;
            continue;
        }
        const int factor = counter + 1;
        accumulator ^= static_cast<std::uint32_t>(static_cast<signed char>(*p) * factor);
        counter += 2;
        // The second character of a word closes its signature bit.
        if (factor == 4) {
            result |= HashTable[accumulator & 31];
            counter = 5;
        }
    }
    return result;
}

// ---------------------------------------------------------------- digests

clsString clsString::GetSHA1() const {
    SHA1_CTX ctx;
    _sha1_init(&ctx);
    _sha1_update(&ctx, reinterpret_cast<const unsigned char*>(c_str()), length_);
    clsString digest;
    digest.ChangeLength(20, false);
    _sha1_final(&ctx, reinterpret_cast<unsigned char*>(digest.buffer_));
    return digest;
}

clsString clsString::GetMD5(bool bLower) const {
    Md5Context ctx;
    Md5Init(ctx);
    Md5Update(ctx, c_str(), length_);
    unsigned char digest[16];
    Md5Final(ctx, digest);

    return clsString(reinterpret_cast<const char*>(digest), 16).GetHex(clsString(), bLower);
}

// ---------------------------------------------------------------- checksum

std::uint16_t clsString::GetChecksum16(bool bWordXor) const {
    if (bWordXor) {
        std::uint16_t value = 0;
        for (int i = 0; i < length_; i += 2) {
            const auto low = static_cast<unsigned char>(buffer_[i]);
            const auto high = i + 1 < length_ ? static_cast<unsigned char>(buffer_[i + 1]) : 0;
            value ^= static_cast<std::uint16_t>(low | high << 8);
        }
        return value;
    }
    std::uint16_t value = kChecksumStarts[length_ % 4];
    for (int i = 0; i < length_; ++i) {
        const auto byte = static_cast<std::uint16_t>(static_cast<signed char>(buffer_[i]));
        value = static_cast<std::uint16_t>(((value ^ byte) << 1) ^ kChecksumMix);
    }
    return value;
}

// ---------------------------------------------------------------- reversal

clsString& clsString::Reverse(int n) {
    if (n < 1 || length_ / 2 < n) return *this;
    for (int end = n; end <= length_ - end; end += n)
        std::swap_ranges(buffer_ + end - n, buffer_ + end, buffer_ + length_ - end);
    return *this;
}

clsString& clsString::Reverse() {
    ReverseBytes(buffer_, static_cast<std::uint64_t>(length_));
    return *this;
}

clsString& clsString::Invert() {
    return Reverse();
}

}  // namespace dorvbase
