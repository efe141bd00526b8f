// Sha1.cpp
// SHA-1 (FIPS 180-4): the block compression and the buffering and padding around it.
#include "dorvbase/text/Sha1.h"

#include <bit>
#include <cstring>

namespace dorvbase {

namespace {

// The initial chaining value and the four round constants of FIPS 180-4; _sha1_init copies the
// constants into each context, and _sha1_transform reads them from there.
constexpr std::uint32_t kInitialState[5] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476,
                                            0xC3D2E1F0};
constexpr std::uint32_t kRoundConstants[4] = {0x5A827999, 0x6ED9EBA1, 0x8F1BBCDC, 0xCA62C1D6};

std::uint32_t LoadBigEndian(const unsigned char* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 |
           std::uint32_t(p[3]);
}

// Writes the low bytes of value, most significant first: for bytes 4 and 0x01020304, p gets 01 02
// 03 04.
void StoreBigEndian(unsigned char* p, std::uint64_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) {
        p[i] = static_cast<unsigned char>(value);
        value >>= 8;
    }
}

}  // namespace

void _sha1_init(SHA1_CTX* ctx) {
    ctx->datalen = 0;
    ctx->bitlen = 0;
    std::memcpy(ctx->state, kInitialState, sizeof ctx->state);
    std::memcpy(ctx->k, kRoundConstants, sizeof ctx->k);
}

void _sha1_transform(SHA1_CTX* ctx, const unsigned char* block) {
    // The message schedule lives in a ring of 16 words.
    std::uint32_t w[16];
    for (int i = 0; i < 16; ++i) w[i] = LoadBigEndian(block + 4 * i);
    // For i >= 16 the slot i & 15 still holds word i - 16, and (i + 13), (i + 8) and (i + 2)
    // masked by 15 reach words i - 3, i - 8 and i - 14; for i = 16 that is w[13], w[8], w[2] and
    // w[0].
    const auto schedule = [&w](int i) {
        if (i >= 16) {
            const std::uint32_t x =
                w[(i + 13) & 15] ^ w[(i + 8) & 15] ^ w[(i + 2) & 15] ^ w[i & 15];
            w[i & 15] = std::rotl(x, 1);
        }
        return w[i & 15];
    };

    std::uint32_t a = ctx->state[0], b = ctx->state[1], c = ctx->state[2], d = ctx->state[3],
                  e = ctx->state[4];
    // The arguments are evaluated before the call, so f reads the b, c and d of the previous step
    // before they turn.
    const auto step = [&](std::uint32_t f, std::uint32_t k, std::uint32_t word) {
        const std::uint32_t temp = std::rotl(a, 5) + f + e + k + word;
        e = d;
        d = c;
        c = std::rotl(b, 30);
        b = a;
        a = temp;
    };
    // Each group of 20 steps in its own loop, so that every step unrolls to constants.
#pragma GCC unroll 20
    for (int i = 0; i < 20; ++i) step(d ^ (b & (c ^ d)), ctx->k[0], schedule(i));
#pragma GCC unroll 20
    for (int i = 20; i < 40; ++i) step(b ^ c ^ d, ctx->k[1], schedule(i));
#pragma GCC unroll 20
    // The majority function; steps 60 to 79 reuse the parity function of steps 20 to 39.
    for (int i = 40; i < 60; ++i) step((b & c) | (d & (b | c)), ctx->k[2], schedule(i));
#pragma GCC unroll 20
    for (int i = 60; i < 80; ++i) step(b ^ c ^ d, ctx->k[3], schedule(i));
    ctx->state[0] += a;
    ctx->state[1] += b;
    ctx->state[2] += c;
    ctx->state[3] += d;
    ctx->state[4] += e;
}

void _sha1_update(SHA1_CTX* ctx, const unsigned char* data, std::uint64_t n) {
    while (n > 0) {
        // Whole blocks go straight from the input when nothing is buffered.
        if (ctx->datalen == 0 && n >= 64) {
            _sha1_transform(ctx, data);
            ctx->bitlen += 512;
            data += 64;
            n -= 64;
            continue;
        }
        // take fills the buffer at most to 64 bytes, so datalen never exceeds 64 and a full buffer
        // is compressed and emptied at once.
        const std::uint64_t take = n < 64 - ctx->datalen ? n : 64 - ctx->datalen;
        std::memcpy(ctx->data + ctx->datalen, data, take);
        ctx->datalen += static_cast<std::uint32_t>(take);
        data += take;
        n -= take;
        if (ctx->datalen == 64) {
            _sha1_transform(ctx, ctx->data);
            ctx->bitlen += 512;
            ctx->datalen = 0;
        }
    }
}

void _sha1_final(SHA1_CTX* ctx, unsigned char* digest) {
    // bitlen holds only compressed bits, so the datalen bytes still buffered are added here.
    const std::uint64_t bits = ctx->bitlen + std::uint64_t(ctx->datalen) * 8;
    std::uint32_t i = ctx->datalen;
    ctx->data[i++] = 0x80;
    // No room for the 8-byte length: this block is compressed first.
    if (i > 56) {
        // For example datalen 56 leaves i at 57 after the 0x80 byte, too close to the end for the
        // length, so a zero-filled block is compressed and the length goes into a fresh one.
        std::memset(ctx->data + i, 0, 64 - i);
        _sha1_transform(ctx, ctx->data);
        i = 0;
    }
    std::memset(ctx->data + i, 0, 56 - i);
    StoreBigEndian(ctx->data + 56, bits, 8);
    _sha1_transform(ctx, ctx->data);
    for (int w = 0; w < 5; ++w) StoreBigEndian(digest + 4 * w, ctx->state[w], 4);
}

}  // namespace dorvbase
