// Tests of the MD5 digest: the RFC 1321 test suite, padding boundaries, input fed in pieces and
// a message longer than 2^32 bits, whose length needs the full 64-bit field.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "dorvbase/text/Md5.h"
#include "dorvbase/text/clsString.h"
#include "support/Digests.h"

using dorvbase::clsString;

namespace {

std::string Upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return text;
}

// An MD5 context from start to digest.
struct Md5Digest {
    Md5Digest() { dorvbase::Md5Init(ctx); }
    void Update(const unsigned char* bytes, std::size_t n) { dorvbase::Md5Update(ctx, bytes, n); }
    std::string Hex() {
        unsigned char digest[16];
        dorvbase::Md5Final(ctx, digest);
        return LowerHex(digest, 16);
    }
    dorvbase::Md5Context ctx;
};

// RFC 1321 appendix A.5, then lengths around the 56-byte padding limit and the block size.
const std::vector<DigestVector>& Vectors() {
    static const std::vector<DigestVector> vectors = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"1234567890123456789012345678901234567890"
         "1234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
        {std::string(55, 'a'), "ef1772b6dff9a122358552954ad0df65"},
        {std::string(56, 'a'), "3b0c8ac703f828b04c6c197006d17218"},
        {std::string(63, 'a'), "b06521f39153d618550606be297466d5"},
        {std::string(64, 'a'), "014842d480b571495a4a0363793f7367"},
        {std::string(65, 'a'), "c743a45e0d2e6a95cb859adae0248435"},
        {std::string(119, 'a'), "8a7bd0732ed6a28ce75f6dabc90e1613"},
        {std::string(120, 'a'), "5f61c0ccad4cac44c75ff505e1f1e537"},
        {std::string("a\0b", 3), "70350f6027bce3713f6b76473084309b"},  // NUL hashed too
    };
    return vectors;
}

}  // namespace

TEST(Md5, MatchesReferenceDigests) {
    for (const DigestVector& v : Vectors()) {
        SCOPED_TRACE(v.message.size());
        const clsString text(v.message.data(), static_cast<int>(v.message.size()));
        EXPECT_EQ(std::string(text.GetMD5(true)), v.digest);
        EXPECT_EQ(std::string(text.GetMD5(false)), Upper(v.digest));
    }
}

TEST(Md5, PiecesGiveTheSameDigest) {
    ExpectPiecesGiveTheDigest<Md5Digest>(Vectors());
}

// 2^29 + 5 bytes: their bit count does not fit 32 bits.
TEST(Md5, KeepsTheFull64BitLength) {
    const std::vector<unsigned char> zeros(1 << 20);
    Md5Digest md5;
    for (int i = 0; i < 512; ++i) md5.Update(zeros.data(), zeros.size());
    md5.Update(zeros.data(), 5);
    EXPECT_EQ(md5.Hex(), "53f83c490b7435d7e205466bfd984882");
}
