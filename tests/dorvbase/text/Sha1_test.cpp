// Tests of the SHA-1 functions and clsString::GetSHA1: the FIPS 180 examples, padding
// boundaries, the RFC 6455 handshake example and input fed in pieces.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "dorvbase/text/Sha1.h"
#include "dorvbase/text/clsString.h"
#include "support/Digests.h"

using dorvbase::clsString;

namespace {

// Hashes through clsString::GetSHA1, which yields the raw 20-byte digest, and turns it into
// lower-case hex so it compares with the table. EXPECT rather than ASSERT on the length lets the
// comparison still report the wrong digest.
std::string Sha1Hex(const clsString& text) {
    const clsString digest = text.GetSHA1();
    EXPECT_EQ(digest.Length(), 20);
    return LowerHex(reinterpret_cast<const unsigned char*>(digest.Buffer()), digest.Length());
}

// The table is built once, on first call, and shared by both digest tests. 55 'a' is the longest
// message that fits one 64-byte block with its 0x80 byte and 8-byte length (55 + 1 + 8 = 64), and
// 56 spills into a second block. 119 and 120 are the same edge for two blocks. "a\0b" checks that
// an embedded zero is hashed.
const std::vector<DigestVector>& Vectors() {
    static const std::vector<DigestVector> vectors = {
        {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
        {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqr"
         "lmnopqrsmnopqrstnopqrstu",
         "a49b2446a02c645bf419f995b67091253a04a259"},
        {std::string(55, 'a'), "c1c8bbdc22796e28c0e15163d20899b65621d65a"},
        {std::string(56, 'a'), "c2db330f6083854c99d4b5bfb6e8f29f201be699"},
        {std::string(63, 'a'), "03f09f5b158a7a8cdad920bddc29b81c18a551f5"},
        {std::string(64, 'a'), "0098ba824b5c16427bd7a1122a5a442a25ec644d"},
        {std::string(65, 'a'), "11655326c708d70319be2610e8a57d9a5b959d3b"},
        {std::string(119, 'a'), "ee971065aaa017e0632a8ca6c77bb3bf8b1dfc56"},
        {std::string(120, 'a'), "f34c1488385346a55709ba056ddd08280dd4c6d6"},
        {std::string("a\0b", 3), "4a3dec2d1f8245280855c42db0ee4239f917fdb8"},
        // RFC 6455 section 1.3: the sample key followed by the protocol GUID.
        {"dGhlIHNhbXBsZSBub25jZQ==258EAFA5-E914-47DA-95CA-C5AB0DC85B11",
         "b37a4f2cc0624f1690f64606cf385945b2bec4ea"},
    };
    return vectors;
}

// A SHA-1 context from start to digest.
struct Sha1Digest {
    // The context is initialised in the constructor, fed by Update and closed by Hex. Hex runs
    // final, so each object gives one digest only.
    Sha1Digest() { dorvbase::_sha1_init(&ctx); }
    void Update(const unsigned char* bytes, std::size_t n) {
        dorvbase::_sha1_update(&ctx, bytes, n);
    }
    std::string Hex() {
        unsigned char digest[20];
        dorvbase::_sha1_final(&ctx, digest);
        return LowerHex(digest, 20);
    }
    dorvbase::SHA1_CTX ctx;
};

}  // namespace

TEST(Sha1, MatchesReferenceDigests) {
    for (const DigestVector& v : Vectors()) {
        SCOPED_TRACE(v.message);
        // The length is passed explicitly so the message with an embedded zero byte keeps all
        // three bytes.
        EXPECT_EQ(Sha1Hex(clsString(v.message.data(), static_cast<int>(v.message.size()))),
                  v.digest);
    }
    // FIPS 180 long example: a million 'a'.
    EXPECT_EQ(Sha1Hex(clsString::StringOfChars('a', 1000000)),
              "34aa973cd4c4daa4f61eeb2bdbad27316534016f");
}

TEST(Sha1, PiecesGiveTheSameDigest) {
    // Feeding the same messages in pieces must give the same digest as feeding each whole.
    ExpectPiecesGiveTheDigest<Sha1Digest>(Vectors());
}

TEST(Sha1, ContextCountsBlocksAndBits) {
    dorvbase::SHA1_CTX ctx;
    dorvbase::_sha1_init(&ctx);
    // k[0] and k[3] are the first and last of SHA-1's four round constants, set by init.
    EXPECT_EQ(ctx.k[0], 0x5A827999u);
    EXPECT_EQ(ctx.k[3], 0xCA62C1D6u);
    const std::string text(130, 'x');
    dorvbase::_sha1_update(&ctx, reinterpret_cast<const unsigned char*>(text.data()), 130);
    // 130 bytes compress two whole 64-byte blocks, so the counter holds 2 × 512 = 1024 bits, not
    // 130 × 8 = 1040. The other 2 bytes wait in the buffer, as datalen shows.
    EXPECT_EQ(ctx.bitlen, 1024u);
    EXPECT_EQ(ctx.datalen, 2u);
}
