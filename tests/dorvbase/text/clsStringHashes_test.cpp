// Tests of the word signature, the 16-bit checksums, block reversal and the digests as the
// archive library's self-test uses them.
#include <gtest/gtest.h>

#include <string>

#include "dorvbase/text/HashTable.h"
#include "dorvbase/text/clsString.h"

using dorvbase::clsString;

TEST(clsStringHashes, WordSignature) {
    // One bit per word of two or more characters, from its first two: ((2 c1) ^ (4 c2)) & 31.
    const std::uint32_t ab = dorvbase::HashTable[((2 * 'a') ^ (4 * 'b')) & 31];
    const std::uint32_t cd = dorvbase::HashTable[((2 * 'c') ^ (4 * 'd')) & 31];
    struct Case {
        const char* text;
        std::uint32_t signature;
    };
    const Case cases[] = {
        {"", 0},
        {"a b c", 0},  // one-character words count for nothing
        {"ab", ab},
        {"ab ab", ab},  // repetition does not count
        {"x ab", ab},
        {"abz", ab},  // only the first two characters count
        {"ab,cd", ab | cd},
        {"cd-ab", ab | cd},  // nor does the order
        {"ab\xE9"
         "cd",
         ab | cd},  // 8-bit bytes separate words, as in the C locale
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(clsString(c.text).GetHash(), c.signature);
    }
    EXPECT_EQ(clsString().GetHash(), 0u);
    EXPECT_EQ(clsString("\0ab", 3).GetHash(), 0u);  // the text ends at its first NUL
    EXPECT_EQ(clsString("ab\0cd", 5).GetHash(), ab);
}

TEST(clsStringHashes, Checksum16) {
    EXPECT_EQ(clsString("AB").GetChecksum16(true), 0x4241);
    EXPECT_EQ(clsString("A").GetChecksum16(true), 0x0041);
    EXPECT_EQ(clsString("ABAB").GetChecksum16(true), 0);
    EXPECT_EQ(clsString().GetChecksum16(true), 0);

    // Without word XOR the values are fixed: stored check codes depend on them. Bytes are
    // sign-extended, and the start value follows the length modulo 4.
    EXPECT_EQ(clsString("AB").GetChecksum16(false), 0x493F);
    EXPECT_EQ(clsString("\xFF").GetChecksum16(false), 0x77FD);
    EXPECT_EQ(clsString().GetChecksum16(false), 0x1D0F);
    EXPECT_NE(clsString("AB").GetChecksum16(false), clsString("BA").GetChecksum16(false));
}

TEST(clsStringHashes, ReversesBlocks) {
    struct Case {
        const char* text;
        int n;
        const char* result;
    };
    const Case cases[] = {
        {"abcdef", 2, "efcdab"},     {"abcde", 2, "decab"},       {"abcdefgh", 3, "fghdeabc"},
        {"abcdefgh", 5, "abcdefgh"}, {"abcdefgh", 4, "efghabcd"}, {"abc", 1, "cba"},
        {"abc", 0, "abc"},           {"abc", -1, "abc"},          {"", 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.text << " by " << c.n);
        clsString s(c.text);
        EXPECT_EQ(std::string(s.Reverse(c.n)), c.result);
    }
    clsString s("a\0b", 3);
    EXPECT_EQ(std::string(s.Reverse()), std::string("b\0a", 3));
    EXPECT_EQ(std::string(s.Invert()), std::string("a\0b", 3));
    EXPECT_TRUE(clsString().Reverse().IsEmpty());
}

TEST(clsStringHashes, DigestsOfTheSelfTest) {
    // "0123456789" with x inserted at 3, inverted, then its MD5 in lower case.
    clsString text("0123456789");
    text.InsertChar(3, 'x');
    text.Invert();
    EXPECT_EQ(std::string(text), "9876543x210");
    EXPECT_EQ(std::string(text.GetMD5(true)), "d3dc28d2869773449bd9e1d85b695d85");
    EXPECT_EQ(std::string(clsString().GetMD5(true)), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(clsString().GetSHA1().Length(), 20);
}
