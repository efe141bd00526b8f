// Digests.h
// Test helpers of the message digests: a digest's bytes in lower-case hex, a message with its
// published digest, and the check that a message fed in pieces gives that digest.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "dorvbase/text/clsString.h"

// A message and its digest in lower-case hex.
struct DigestVector {
    std::string message;
    const char* digest;
};

inline std::string LowerHex(const unsigned char* bytes, int n) {
    const dorvbase::clsString digest(reinterpret_cast<const char*>(bytes), n);
    return std::string(digest.GetHex(dorvbase::clsString(), true));
}

// Each message fed to a fresh Digest in two pieces, split at every place, then byte by byte,
// gives its digest. Digest() starts a context, Update(bytes, n) feeds it and Hex() ends it.
template <class Digest>
void ExpectPiecesGiveTheDigest(const std::vector<DigestVector>& vectors) {
    for (const DigestVector& v : vectors) {
        SCOPED_TRACE(testing::PrintToString(v.message));
        const auto* bytes = reinterpret_cast<const unsigned char*>(v.message.data());
        const std::size_t n = v.message.size();
        for (std::size_t split = 0; split <= n; ++split) {
            Digest twoPieces;
            twoPieces.Update(bytes, split);
            twoPieces.Update(bytes + split, n - split);
            ASSERT_EQ(twoPieces.Hex(), v.digest) << "split at " << split;
        }
        Digest byteByByte;
        for (std::size_t i = 0; i < n; ++i) byteByByte.Update(bytes + i, 1);
        EXPECT_EQ(byteByByte.Hex(), v.digest);
    }
}
