// Md5.h
// MD5 of RFC 1321 over a byte stream fed in any pieces; clsString::GetMD5 writes its digest as
// hexadecimal text. The message length is kept in full 64 bits, as the RFC defines it.
#pragma once

#include <cstdint>

namespace dorvbase {

// The 64 additive constants of RFC 1321: floor(abs(sin(i + 1)) * 2^32).
inline constexpr std::uint32_t k[64] = {
    0xD76AA478, 0xE8C7B756, 0x242070DB, 0xC1BDCEEE, 0xF57C0FAF, 0x4787C62A, 0xA8304613, 0xFD469501,
    0x698098D8, 0x8B44F7AF, 0xFFFF5BB1, 0x895CD7BE, 0x6B901122, 0xFD987193, 0xA679438E, 0x49B40821,
    0xF61E2562, 0xC040B340, 0x265E5A51, 0xE9B6C7AA, 0xD62F105D, 0x02441453, 0xD8A1E681, 0xE7D3FBC8,
    0x21E1CDE6, 0xC33707D6, 0xF4D50D87, 0x455A14ED, 0xA9E3E905, 0xFCEFA3F8, 0x676F02D9, 0x8D2A4C8A,
    0xFFFA3942, 0x8771F681, 0x6D9D6122, 0xFDE5380C, 0xA4BEEA44, 0x4BDECFA9, 0xF6BB4B60, 0xBEBFBC70,
    0x289B7EC6, 0xEAA127FA, 0xD4EF3085, 0x04881D05, 0xD9D4D039, 0xE6DB99E5, 0x1FA27CF8, 0xC4AC5665,
    0xF4292244, 0x432AFF97, 0xAB9423A7, 0xFC93A039, 0x655B59C3, 0x8F0CCC92, 0xFFEFF47D, 0x85845DD1,
    0x6FA87E4F, 0xFE2CE6E0, 0xA3014314, 0x4E0811A1, 0xF7537E82, 0xBD3AF235, 0x2AD7D2BB, 0xEB86D391,
};

struct Md5Context {
    std::uint32_t state[4];   // the chaining value A, B, C, D
    std::uint64_t bytes;      // message bytes fed so far
    unsigned char block[64];  // the block being filled: bytes % 64 of them are set
};

// Starts a new digest.
void Md5Init(Md5Context& ctx);
// Feeds n bytes; full 64-byte blocks are compressed as they complete.
void Md5Update(Md5Context& ctx, const void* data, std::uint64_t n);
// Pads with the 64-bit bit length and writes the 16 digest bytes in the order of RFC 1321
// (each state word least significant byte first). Init again before further use.
void Md5Final(Md5Context& ctx, unsigned char digest[16]);

}  // namespace dorvbase
