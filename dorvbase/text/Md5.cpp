// Md5.cpp
// MD5 (RFC 1321): the four rounds of the block compression and the buffering and padding.
#include "dorvbase/text/Md5.h"

#include <bit>
#include <cstring>

namespace dorvbase {

namespace {

// Left rotations of each round, four per round.
constexpr int kShifts[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

std::uint32_t LoadLittleEndian(const unsigned char* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

void StoreLittleEndian(unsigned char* p, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        p[i] = static_cast<unsigned char>(value);
        value >>= 8;
    }
}

// One step: a = b + rotl(a + f(b, c, d) + k[i] + m[g], s), then the words turn.
template <typename F>
inline void Step(std::uint32_t& a, std::uint32_t& b, std::uint32_t& c, std::uint32_t& d, F f,
                 std::uint32_t word, int i) {
    const std::uint32_t rotated = std::rotl(a + f(b, c, d) + k[i] + word, kShifts[i / 16][i & 3]);
    a = d;
    d = c;
    c = b;
    b += rotated;
}

void Compress(std::uint32_t state[4], const unsigned char* block) {
    std::uint32_t m[16];
    for (int i = 0; i < 16; ++i) m[i] = LoadLittleEndian(block + 4 * i);

    // The auxiliary functions F, G, H and I of RFC 1321.
    const auto f = [](std::uint32_t x, std::uint32_t y, std::uint32_t z) {
        return z ^ (x & (y ^ z));
    };
    const auto g = [](std::uint32_t x, std::uint32_t y, std::uint32_t z) {
        return y ^ (z & (x ^ y));
    };
    const auto h = [](std::uint32_t x, std::uint32_t y, std::uint32_t z) { return x ^ y ^ z; };
    const auto ii = [](std::uint32_t x, std::uint32_t y, std::uint32_t z) { return y ^ (x | ~z); };

    // Each round in its own loop, so that every step unrolls to constants.
    std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
#pragma GCC unroll 16
    for (int i = 0; i < 16; ++i) Step(a, b, c, d, f, m[i], i);
#pragma GCC unroll 16
    for (int i = 16; i < 32; ++i) Step(a, b, c, d, g, m[(5 * i + 1) & 15], i);
#pragma GCC unroll 16
    for (int i = 32; i < 48; ++i) Step(a, b, c, d, h, m[(3 * i + 5) & 15], i);
#pragma GCC unroll 16
    for (int i = 48; i < 64; ++i) Step(a, b, c, d, ii, m[(7 * i) & 15], i);
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

}  // namespace

void Md5Init(Md5Context& ctx) {
    ctx.state[0] = 0x67452301;
    ctx.state[1] = 0xEFCDAB89;
    ctx.state[2] = 0x98BADCFE;
    ctx.state[3] = 0x10325476;
    ctx.bytes = 0;
}

void Md5Update(Md5Context& ctx, const void* data, std::uint64_t n) {
    if (n == 0) return;
    const auto* in = static_cast<const unsigned char*>(data);
    std::uint32_t used = ctx.bytes & 63;
    ctx.bytes += n;
    if (used > 0) {
        const std::uint64_t take = n < 64 - used ? n : 64 - used;
        std::memcpy(ctx.block + used, in, take);
        in += take;
        n -= take;
        used += static_cast<std::uint32_t>(take);
        if (used < 64) return;
        Compress(ctx.state, ctx.block);
    }
    for (; n >= 64; n -= 64, in += 64) Compress(ctx.state, in);
    if (n > 0) std::memcpy(ctx.block, in, n);
}

void Md5Final(Md5Context& ctx, unsigned char digest[16]) {
    const std::uint64_t bits = ctx.bytes * 8;
    std::uint32_t used = ctx.bytes & 63;
    ctx.block[used++] = 0x80;
    // No room for the 8-byte length: this block is compressed first.
    if (used > 56) {
        std::memset(ctx.block + used, 0, 64 - used);
        Compress(ctx.state, ctx.block);
        used = 0;
    }
    std::memset(ctx.block + used, 0, 56 - used);
    StoreLittleEndian(ctx.block + 56, bits, 8);
    Compress(ctx.state, ctx.block);
    for (int i = 0; i < 4; ++i) StoreLittleEndian(digest + 4 * i, ctx.state[i], 4);
}

}  // namespace dorvbase
