// Sha1.h
// SHA-1 of FIPS 180-4 as free functions over a context: init, feed bytes in any pieces, final.
// clsString::GetSHA1 runs them over a text; they serve any byte stream on their own.
#pragma once

#include <cstdint>

namespace dorvbase {

struct SHA1_CTX {
    unsigned char data[64];  // the block being filled
    std::uint32_t datalen;   // bytes in data
    std::uint64_t bitlen;    // message bits already compressed
    std::uint32_t state[5];  // the chaining value
    std::uint32_t k[4];      // the round constants, set by _sha1_init
};

// Starts a new digest.
void _sha1_init(SHA1_CTX* ctx);
// Feeds n bytes; full 64-byte blocks are compressed as they complete.
void _sha1_update(SHA1_CTX* ctx, const unsigned char* data, std::uint64_t n);
// Pads, compresses the rest and writes the 20-byte digest (each state word big-endian).
// The context must be initialised again before further use.
void _sha1_final(SHA1_CTX* ctx, unsigned char* digest);
// Compresses one 64-byte block into ctx->state.
void _sha1_transform(SHA1_CTX* ctx, const unsigned char* block);

}  // namespace dorvbase
