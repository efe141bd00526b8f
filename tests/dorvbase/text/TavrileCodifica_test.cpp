// Tests of the keyed scrambler: round trips over random buffers and keys, the positional state,
// the key-text form with its hexadecimal text, and fixed outputs that stored files depend on.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "dorvbase/text/TavrileCodifica.h"
#include "dorvbase/text/clsString.h"

using dorvbase::clsString;
using dorvbase::TavrileCodifica;
using dorvbase::TavrileDecodifica;

namespace {

clsString Text(const std::string& bytes) {
    return clsString(bytes.data(), static_cast<int>(bytes.size()));
}

// The scrambler as first written, one state step per byte with the position's three
// remainders: the oracle that the table-driven loop must match byte for byte.
void ReferenceWalk(std::string& data, int key, bool scramble) {
    const auto k = static_cast<std::uint32_t>(key);
    std::uint32_t state = k;
    for (int i = 0; i < static_cast<int>(data.size()); ++i) {
        const char in = data[static_cast<std::size_t>(i)];
        const char out = static_cast<char>(in ^ static_cast<char>(state));
        data[static_cast<std::size_t>(i)] = out;
        const auto v = static_cast<std::uint32_t>(static_cast<signed char>(scramble ? out : in));
        const std::uint32_t t = state ^ (v + k);
        std::uint32_t u =
            t ^ static_cast<std::uint32_t>(static_cast<std::int32_t>(t + 0x6D2B79F5) >> 1);
        if (i % 3 != 0) ++u;
        if (i % 5 != 0) --u;
        state = i % 7 == 0 ? u : u ^ 0x2B;
    }
}

// Decode reads each pair of characters as the text number reader reads a two-character text
// in base 16: the reader, code of its own, is the oracle for every pair.
char PairByte(char high, char low) {
    const char pair[2] = {high, low};
    return static_cast<char>(clsString(pair, 2).GetU64(16, false));
}

std::string Hex(const std::string& bytes) {
    static const char* const kDigits = "0123456789ABCDEF";
    std::string hex;
    for (const char c : bytes) {
        hex += kDigits[static_cast<unsigned char>(c) >> 4];
        hex += kDigits[static_cast<unsigned char>(c) & 15];
    }
    return hex;
}

}  // namespace

TEST(TavrileCodifica, RoundTripsRandomBuffersAndKeys) {
    std::mt19937 rng(20240611);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> length(0, 300);
    for (int round = 0; round < 10000; ++round) {
        std::string original(length(rng), '\0');
        for (char& c : original) c = static_cast<char>(byte(rng));
        const int key = static_cast<int>(rng());
        SCOPED_TRACE(testing::Message() << "round " << round << " key " << key);

        std::string data = original;
        TavrileCodifica(data.data(), static_cast<int>(data.size()), key);
        if (!data.empty()) {
            // The first byte is XORed with the key's low byte, whatever follows.
            ASSERT_EQ(static_cast<char>(data[0] ^ original[0]), static_cast<char>(key));
        }
        TavrileDecodifica(data.data(), static_cast<int>(data.size()), key);
        ASSERT_EQ(data, original);

        clsString s = Text(original);
        const std::uint64_t code = std::uint64_t(rng()) << 32 | static_cast<std::uint32_t>(key);
        ASSERT_EQ(std::string(s.Encode(code).Decode(code)), original);

        std::string keyText(round % 12, '\0');
        for (char& c : keyText) c = static_cast<char>(byte(rng));
        s.Encode(Text(keyText));
        ASSERT_EQ(s.Length(), 2 * static_cast<int>(original.size()));
        ASSERT_EQ(std::string(s.Decode(Text(keyText))), original);
    }
}

TEST(TavrileCodifica, StateRestartsWithEveryCall) {
    const std::string original = "two halves of one buffer";
    const int key = 0x2468ACE1;

    std::string whole = original;
    TavrileCodifica(whole.data(), static_cast<int>(whole.size()), key);
    std::string halves = original;
    TavrileCodifica(halves.data(), 12, key);
    TavrileCodifica(halves.data() + 12, static_cast<int>(halves.size()) - 12, key);
    EXPECT_EQ(halves.substr(0, 12), whole.substr(0, 12));
    EXPECT_NE(halves.substr(12), whole.substr(12));

    // Code 0 starts from a zero state: the first byte stays, the rest is scrambled.
    std::string zero = original;
    TavrileCodifica(zero.data(), static_cast<int>(zero.size()), 0);
    EXPECT_EQ(zero[0], original[0]);
    EXPECT_NE(zero.substr(1), original.substr(1));

    // A length of 0 or below touches nothing.
    std::string untouched = original;
    TavrileCodifica(untouched.data(), 0, key);
    TavrileCodifica(untouched.data(), -5, key);
    TavrileDecodifica(untouched.data(), -1, key);
    EXPECT_EQ(untouched, original);
}

TEST(TavrileCodifica, KeyTextFormGivesHexadecimal) {
    clsString one("Z");
    one.Encode(clsString("k"));
    EXPECT_EQ(one.Length(), 2);

    clsString s("secret value");
    s.Encode(clsString("key"));
    ASSERT_EQ(s.Length(), 24);
    EXPECT_EQ(std::string(s).find_first_not_of("0123456789ABCDEF"), std::string::npos);

    clsString wrong(s);
    EXPECT_NE(std::string(wrong.Decode(clsString("kez"))), "secret value");
    EXPECT_EQ(wrong.Length(), 12);
    EXPECT_EQ(std::string(s.Decode(clsString("key"))), "secret value");

    // The key also depends on the text's length.
    EXPECT_NE(clsString("abc").GetIntKey(clsString("key")),
              clsString("abcd").GetIntKey(clsString("key")));
    EXPECT_EQ(clsString("abc").GetIntKey(clsString()),
              dorvbase::codes[3] ^ dorvbase::kScrambleStartMask);

    clsString empty;
    EXPECT_TRUE(empty.Encode(clsString("key")).IsEmpty());
    EXPECT_TRUE(empty.Decode(clsString("key")).IsEmpty());
    clsString odd("A");
    EXPECT_TRUE(odd.Decode(clsString("key")).IsEmpty());
    clsString trailing = clsString("abc").Encode(clsString("key")) + "F";
    // An odd last digit is dropped.
    EXPECT_EQ(std::string(trailing.Decode(clsString("key"))), "abc");
}

TEST(TavrileCodifica, MatchesTheReferenceStepAcrossPeriods) {
    std::mt19937 rng(46);
    std::uniform_int_distribution<int> byte(0, 255);
    // Lengths around the 105-byte period of the position steps, and a long run.
    const int lengths[] = {1, 2, 104, 105, 106, 209, 210, 211, 1000, 65537};
    for (const int length : lengths) {
        for (int round = 0; round < 20; ++round) {
            std::string original(static_cast<std::size_t>(length), '\0');
            for (char& c : original) c = static_cast<char>(byte(rng));
            const int key = static_cast<int>(rng());
            SCOPED_TRACE(testing::Message() << "length " << length << " key " << key);

            std::string expected = original;
            ReferenceWalk(expected, key, true);
            std::string data = original;
            TavrileCodifica(data.data(), length, key);
            ASSERT_EQ(Hex(data), Hex(expected));

            std::string restored = expected;
            ReferenceWalk(restored, key, false);
            ASSERT_EQ(restored, original);
            TavrileDecodifica(data.data(), length, key);
            ASSERT_EQ(data, original);
        }
    }
}

// Pairs worked out by hand from the digit rule: a character up to '9' (as a signed byte)
// counts its code - '0', any other its code - 55, a '-' anywhere negates, and the byte is the
// low eight bits. So "ff" is 47 * 16 + 47 = 0x31F, "a0" 42 * 16 = 0x2A0, " 1" -16 * 16 + 1 =
// -255, "z9" 67 * 16 + 9 = 0x439, and the byte 0xFF counts -49. Decode must give what the
// upper-case pair of that byte gives.
TEST(TavrileCodifica, DecodeReadsOtherPairsByTheDigitRule) {
    struct Case {
        const char* pair;
        unsigned char byte;
    };
    const Case cases[] = {
        {"00", 0x00}, {"7F", 0x7F}, {"ff", 0x1F}, {"a0", 0xA0},    {"0a", 0x2A}, {"-1", 0xFF},
        {"1-", 0xFF}, {"--", 0x00}, {"-A", 0xF6}, {"G0", 0x00},    {"0G", 0x10}, {" 1", 0x01},
        {"1 ", 0x00}, {"z9", 0x39}, {":0", 0x30}, {"\3770", 0xF0}, {"9:", 0x93}, {"@@", 0x99},
    };
    const clsString key("key");
    const auto decoded = [&](const std::string& text) {
        clsString s = Text(text);
        return std::string(s.Decode(key));
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pair);
        EXPECT_EQ(static_cast<unsigned char>(PairByte(c.pair[0], c.pair[1])), c.byte);
        EXPECT_EQ(Hex(decoded(c.pair)),
                  Hex(decoded(Hex(std::string(1, static_cast<char>(c.byte))))));
    }
}

TEST(TavrileCodifica, DecodeReadsEveryCharacterPair) {
    const clsString key("key");
    const int k = static_cast<int>(clsString("x").GetIntKey(key));  // a one-byte text's key
    for (int high = 1; high < 256; ++high) {
        for (int low = 1; low < 256; ++low) {
            const char pair[2] = {static_cast<char>(high), static_cast<char>(low)};
            char expected = PairByte(pair[0], pair[1]);
            TavrileDecodifica(&expected, 1, k ^ static_cast<int>(dorvbase::kScrambleSecondPass));
            TavrileDecodifica(&expected, 1, k);
            clsString text(pair, 2);
            text.Decode(key);
            ASSERT_EQ(text.Length(), 1) << high << " " << low;
            ASSERT_EQ(text[0], expected) << high << " " << low;
        }
    }
}

// The text is read a block of 64 pairs at a time where all are upper-case digits: any other
// character (each of the 256 values) at a block's first or last place or in the tail gives
// the bytes that reading pair by pair gives, written elsewhere or over the text itself.
TEST(TavrileCodifica, DecodeReadsOtherCharactersInAnyBlock) {
    std::mt19937 rng(4647);
    const int n = 2 * 64 + 5;  // two whole blocks and a tail
    std::string bytes(static_cast<std::size_t>(n), '\0');
    for (char& c : bytes) c = static_cast<char>(rng());
    const std::string digits = Hex(bytes);
    const int key = 0x3C5A7E91;
    for (const int place : {0, 1, 127, 128, 255, 256, 2 * n - 1}) {
        for (int c = 0; c < 256; ++c) {
            SCOPED_TRACE(testing::Message() << "place " << place << " character " << c);
            std::string text = digits;
            text[static_cast<std::size_t>(place)] = static_cast<char>(c);
            std::string expected(static_cast<std::size_t>(n), '\0');
            for (std::size_t j = 0; j < expected.size(); ++j)
                expected[j] = PairByte(text[2 * j], text[2 * j + 1]);
            ReferenceWalk(expected, key, false);

            dorvbase::TavrileWalk walk(key);
            if (c % 2 == 0) {
                std::string out(static_cast<std::size_t>(n), '\0');
                dorvbase::TavrileDecodificaHex(walk, text.data(), n, out.data());
                ASSERT_EQ(Hex(out), Hex(expected));
            } else {
                dorvbase::TavrileDecodificaHex(walk, text.data(), n, text.data());
                ASSERT_EQ(Hex(text.substr(0, expected.size())), Hex(expected));
            }
        }
    }
}

// The key-text form is two reference walks with the first and last byte swapped between
// them, written as hexadecimal; Decode reads any characters back through the same walks.
TEST(TavrileCodifica, KeyTextFormMatchesTheReferenceWalks) {
    std::mt19937 rng(4646);
    std::uniform_int_distribution<int> byte(0, 255);
    const std::string odd = "0123456789ABCDEFabcz-G \xff";  // digits and other characters
    std::uniform_int_distribution<std::size_t> pick(0, odd.size() - 1);
    const int lengths[] = {1, 2, 15, 16, 17, 31, 104, 105, 106, 211, 1000, 4099};
    for (const int length : lengths) {
        for (int round = 0; round < 10; ++round) {
            std::string keyText(static_cast<std::size_t>(round), '\0');
            for (char& c : keyText) c = static_cast<char>(byte(rng));
            const clsString key = Text(keyText);
            const auto n = static_cast<std::size_t>(length);
            const int k = static_cast<int>(clsString(std::string(n, 'x').c_str()).GetIntKey(key));
            const int second = k ^ static_cast<int>(dorvbase::kScrambleSecondPass);
            SCOPED_TRACE(testing::Message() << "length " << length << " round " << round);

            std::string original(n, '\0');
            for (char& c : original) c = static_cast<char>(byte(rng));
            std::string expected = original;
            ReferenceWalk(expected, k, true);
            std::swap(expected[0], expected[n - 1]);
            ReferenceWalk(expected, second, true);
            clsString encoded = Text(original);
            ASSERT_EQ(std::string(encoded.Encode(key)), Hex(expected));

            std::string text(2 * n, '\0');
            for (char& c : text) c = odd[pick(rng)];
            std::string bytes(n, '\0');
            for (std::size_t j = 0; j < n; ++j) bytes[j] = PairByte(text[2 * j], text[2 * j + 1]);
            ReferenceWalk(bytes, second, false);
            std::swap(bytes[0], bytes[n - 1]);
            ReferenceWalk(bytes, k, false);
            clsString decoded = Text(text);
            ASSERT_EQ(Hex(std::string(decoded.Decode(key))), Hex(bytes));
        }
    }
}

// A walk taken in pieces of any lengths, group and period boundaries crossed anywhere, gives
// the bytes of one whole call, plain or hexadecimal, and unscrambles them back.
TEST(TavrileCodifica, WalksInPiecesMatchTheWholeCall) {
    std::mt19937 rng(4649);
    std::uniform_int_distribution<int> byte(0, 255);
    const int lengths[] = {1, 2, 14, 15, 16, 104, 105, 106, 1000, 4099};
    for (const int length : lengths) {
        for (int round = 0; round < 20; ++round) {
            const auto n = static_cast<std::size_t>(length);
            std::string original(n, '\0');
            for (char& c : original) c = static_cast<char>(byte(rng));
            const int key = static_cast<int>(rng());
            // Piece ends: one at random, one a byte from the end, the rest small or long.
            std::vector<int> ends;
            std::uniform_int_distribution<int> piece(round % 2 == 0 ? 1 : 16, round % 2 ? 250 : 17);
            for (int end = 0; end < length;)
                ends.push_back(end = std::min(length, end + piece(rng)));
            SCOPED_TRACE(testing::Message() << "length " << length << " round " << round);

            std::string whole = original;
            TavrileCodifica(whole.data(), length, key);
            dorvbase::TavrileWalk plain(key);
            dorvbase::TavrileWalk hex(key);
            std::string pieces(n, '\0');
            std::string text(2 * n, '\0');
            int from = 0;
            for (const int end : ends) {
                dorvbase::TavrileCodifica(plain, original.data() + from, end - from,
                                          pieces.data() + from);
                dorvbase::TavrileCodificaHex(hex, original.data() + from, end - from,
                                             text.data() + 2 * from);
                from = end;
            }
            ASSERT_EQ(Hex(pieces), Hex(whole));
            ASSERT_EQ(text, Hex(whole));

            dorvbase::TavrileWalk back(key);
            std::string restored(n, '\0');
            from = 0;
            for (const int end : ends) {
                dorvbase::TavrileDecodificaHex(back, text.data() + 2 * from, end - from,
                                               restored.data() + from);
                from = end;
            }
            ASSERT_EQ(restored, original);
        }
    }
}

// Pieces unscrambled in one call come out as each alone: every length from 0 to past two
// groups (the fixed sizes 1, 2, 4, 8 and 16 among them), in mixed rows of pieces.
TEST(TavrileCodifica, PiecesMatchSeparateCalls) {
    std::mt19937 rng(5150);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> length(0, 40);
    for (int round = 0; round < 2000; ++round) {
        const int key = static_cast<int>(rng());
        const int count = round % 9;
        std::vector<std::string> originals;
        for (int i = 0; i < count; ++i) {
            // Lengths in order at first, so that each one up to 40 is met; then at random.
            std::string piece(round < 41 ? (round + i) % 41 : length(rng), '\0');
            for (char& c : piece) c = static_cast<char>(byte(rng));
            originals.push_back(piece);
        }
        std::vector<std::string> scrambled = originals;
        std::vector<dorvbase::TavrilePiece> pieces;
        for (std::string& piece : scrambled) {
            ReferenceWalk(piece, key, true);
            pieces.push_back({piece.data(), static_cast<int>(piece.size())});
        }
        SCOPED_TRACE(testing::Message() << "round " << round << " key " << key);
        TavrileDecodifica(pieces.data(), count, key);
        EXPECT_EQ(scrambled, originals);
    }
}

// Stored files depend on these bytes: a change of any scrambler constant shows here.
TEST(TavrileCodifica, FixedOutputs) {
    std::string data = "Velmora archive";
    TavrileCodifica(data.data(), static_cast<int>(data.size()), 0x12345678);
    EXPECT_EQ(Hex(data), "2ED24316BB504C0E07477C5FC8D451");

    clsString s("secret value");
    EXPECT_EQ(std::string(s.Encode(clsString("key"))), "E85773E0D577D0D113A1B902");
    EXPECT_EQ(clsString("abc").GetIntKey(clsString("key")), 1158021177u);
}
