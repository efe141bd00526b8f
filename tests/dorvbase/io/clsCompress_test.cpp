// Tests of compressed blocks: the header bytes of both methods, string compression in place,
// round trips of random data of many sizes and levels, buffer reuse, and expansion of refused,
// random and corrupted blocks, which must fail cleanly without overrunning or throwing.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "dorvbase/io/clsCompress.h"
#include "dorvbase/text/clsString.h"
#include "support/Texts.h"

using dorvbase::clsBufferPointer;
using dorvbase::clsCompress;
using dorvbase::clsCompressLZ;
using dorvbase::clsString;

namespace {

using Bytes = std::vector<unsigned char>;

clsString StringOf(const Bytes& b) {
    // Passing the length keeps NUL bytes that a C-string constructor would stop at.
    return clsString(reinterpret_cast<const char*>(b.data()), static_cast<int>(b.size()));
}

// A view that is never null, even of no bytes.
clsBufferPointer View(const Bytes& b) {
    static const unsigned char kNone = 0;
    // An empty vector's data() may be null, and the compressors refuse a null pointer, so an empty
    // input points at this static byte instead.
    return clsBufferPointer(b.empty() ? &kNone : b.data(), b.size());
}

Bytes Output(const clsCompress& c) {
    // Copies exactly OutputLength bytes, so bytes left in a reused buffer from an earlier, larger
    // result are not included.
    return Bytes(c.Output(), c.Output() + c.OutputLength());
}

// Random bytes drawn from `alphabet` distinct values, so that small alphabets compress well.
Bytes RandomBytes(std::mt19937_64& rng, std::size_t n, int alphabet) {
    Bytes b(n);
    // With alphabet 4, every byte is one of 0 to 3.
    for (auto& x : b) x = static_cast<unsigned char>(rng() % alphabet);
    return b;
}

// The 16-byte header: method, seven zeros, the length little-endian.
Bytes Header(unsigned char method, std::uint64_t length) {
    Bytes h(16, 0);
    h[0] = method;
    // Byte i of the length goes to position 8 + i. For 1000 (0x3E8), h[8] is 0xE8, h[9] is 0x03
    // and the rest are zero.
    for (int i = 0; i < 8; ++i) h[8 + i] = static_cast<unsigned char>(length >> 8 * i);
    return h;
}

Bytes WithLength(Bytes block, std::uint64_t length) {
    // Keeps the method byte and the payload and rewrites bytes 1 to 15. The block must hold at
    // least 16 bytes.
    const Bytes h = Header(block[0], length);
    std::copy(h.begin(), h.end(), block.begin());
    return block;
}

// The block of `data` made by `c`.
Bytes BlockOf(clsCompress& c, const Bytes& data) {
    // EXPECT rather than ASSERT, so the caller still gets whatever output there is and the failure
    // is recorded.
    EXPECT_TRUE(c.Compress(View(data)));
    return Output(c);
}

}  // namespace

// ---------------------------------------------------------------- strings

TEST(clsStringCompress, ThousandLettersGiveZlibBlockAndBack) {
    const std::string letters(1000, 'a');
    clsString s(letters.c_str());
    // Compresses s in place and returns the same bytes, as the comparison below checks.
    const clsString copy = s.Compress(false);

    const Bytes header = Header(2, 1000);
    // More than the 16-byte header plus the two-byte zlib stream header.
    ASSERT_GT(s.Length(), 18);
    EXPECT_LT(s.Length(), 100);
    EXPECT_EQ(Text(s).substr(0, 16), std::string(header.begin(), header.end()));
    EXPECT_EQ(static_cast<unsigned char>(s[16]) & 0x0F, 8) << "RFC 1950 deflate method";
    EXPECT_EQ(Text(copy), Text(s));

    ASSERT_TRUE(s.Expand());
    EXPECT_EQ(Text(s), letters);
}

TEST(clsStringCompress, OnlyIfSmallerKeepsShortText) {
    clsString s("abc");
    // With true, text that would not shrink is left as it is.
    EXPECT_EQ(Text(s.Compress(true)), "abc");
    EXPECT_EQ(Text(s), "abc");
    EXPECT_FALSE(s.SmartCompress(nullptr));
    EXPECT_EQ(Text(s), "abc");

    clsString long_text(std::string(500, 'x').c_str());
    EXPECT_TRUE(long_text.SmartCompress(nullptr));
    ASSERT_TRUE(long_text.Expand());
    EXPECT_EQ(Text(long_text), std::string(500, 'x'));
}

TEST(clsStringCompress, SmartCompressUsesTheGivenCompressor) {
    const std::string text(300, 'q');
    clsCompress stored(0);  // its block is always longer than the text
    clsString s(text.c_str());
    EXPECT_FALSE(s.SmartCompress(&stored));
    EXPECT_EQ(Text(s), text);

    clsCompressLZ fast(1);
    EXPECT_TRUE(s.SmartCompress(&fast));
    // After a successful SmartCompress the string holds exactly the compressor's output.
    EXPECT_EQ(fast.OutputLength(), static_cast<std::uint64_t>(s.Length()));
    ASSERT_TRUE(s.Expand(&fast));
    EXPECT_EQ(Text(s), text);
}

TEST(clsStringCompress, EmptyStrings) {
    clsString never;  // no buffer: nothing to compress
    // A string that never had a buffer stays without one and gives back an empty result.
    EXPECT_TRUE(never.Compress(false).IsEmpty());
    EXPECT_EQ(never.Buffer(), nullptr);
    EXPECT_FALSE(never.Expand());

    clsString emptied("text");
    emptied = "";
    ASSERT_NE(emptied.Buffer(), nullptr);
    emptied.Compress(false);
    const Bytes header = Header(2, 0);
    // An emptied string still has a buffer, so it compresses to a length-0 header followed by a
    // zlib stream.
    ASSERT_GT(emptied.Length(), 16);
    EXPECT_EQ(Text(emptied).substr(0, 16), std::string(header.begin(), header.end()));
    ASSERT_TRUE(emptied.Expand());
    EXPECT_TRUE(emptied.IsEmpty());
}

TEST(clsStringCompress, ExpandOfNonBlockLeavesText) {
    clsCompressLZ lz(9);
    Bytes zlibBlock = BlockOf(lz, Bytes(40, 'z'));
    struct Case {
        const char* name;
        std::string text;
    };
    // The stored case is a well-formed block (method 0, length 1, payload "x"), yet the string's
    // Expand without a compressor refuses it. Method 3 is no known method, and the cut stream
    // lacks its last three bytes.
    const Case cases[] = {
        {"plain text", "hello, world"},
        {"fifteen bytes", std::string(15, '\2')},
        {"stored method", std::string("\0\0\0\0\0\0\0\0\1\0\0\0\0\0\0\0x", 17)},
        {"method 3", std::string(1, '\3') + std::string(zlibBlock.begin() + 1, zlibBlock.end())},
        {"cut stream", std::string(zlibBlock.begin(), zlibBlock.end() - 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clsString s(c.text.data(), static_cast<int>(c.text.size()));
        EXPECT_FALSE(s.Expand());
        // Each refused expansion leaves the bytes exactly as they were.
        EXPECT_EQ(Text(s), c.text);
    }
}

TEST(clsStringCompress, BinaryTextRoundTripsWithEitherMethod) {
    std::mt19937_64 rng(7);
    const Bytes data = RandomBytes(rng, 5000, 256);  // NUL bytes included
    clsCompress stored(0);
    clsCompressLZ lz(9);
    for (clsCompress* c : {static_cast<clsCompress*>(&stored), static_cast<clsCompress*>(&lz)}) {
        clsString s = StringOf(data);
        s.Compress(c, false);
        // Even the stored method changes the text, because it adds the header.
        EXPECT_NE(Text(s), Text(StringOf(data)));
        ASSERT_TRUE(s.Expand(c));
        EXPECT_EQ(Text(s), Text(StringOf(data)));
    }
}

// ---------------------------------------------------------------- compressors

TEST(clsCompress, StoredAbc) {
    clsCompress stored(0);
    const Bytes abc = {'a', 'b', 'c'};
    const Bytes block = BlockOf(stored, abc);
    // A stored block is the header followed by the raw bytes.
    Bytes expected = Header(0, 3);
    expected.insert(expected.end(), abc.begin(), abc.end());
    EXPECT_EQ(block, expected);

    ASSERT_TRUE(stored.Expand(View(block)));
    EXPECT_EQ(stored.OutputLength(), 3u);
    EXPECT_EQ(Output(stored), abc);
}

TEST(clsCompress, NullDataFails) {
    clsCompress stored(0);
    clsCompressLZ lz(6);
    for (clsCompress* c : {static_cast<clsCompress*>(&stored), static_cast<clsCompress*>(&lz)}) {
        ASSERT_TRUE(c->Compress(clsBufferPointer("x", 1)));
        // A null pointer fails even with a zero length, and it clears the result of the earlier
        // success.
        EXPECT_FALSE(c->Compress(clsBufferPointer(nullptr, 0)));
        EXPECT_EQ(c->OutputLength(), 0u);
        // A null pointer is refused whatever length comes with it.
        EXPECT_FALSE(c->Expand(clsBufferPointer(nullptr, 100)));
        EXPECT_EQ(c->OutputLength(), 0u);
    }
}

TEST(clsCompress, BufferIsReusedAndNeverShrinks) {
    std::mt19937_64 rng(3);
    const Bytes big = RandomBytes(rng, 10000, 256);
    const Bytes small = RandomBytes(rng, 10, 256);
    clsCompressLZ lz(9);
    ASSERT_TRUE(lz.Compress(View(big)));
    const unsigned char* first = lz.Output();
    ASSERT_TRUE(lz.Compress(View(small)));
    // The 10-byte result goes into the buffer that held the 10000-byte result, and so does the
    // expansion below.
    EXPECT_EQ(lz.Output(), first);
    const Bytes block = Output(lz);
    ASSERT_TRUE(lz.Expand(View(block)));
    EXPECT_EQ(lz.Output(), first);
    EXPECT_EQ(Output(lz), small);
}

TEST(clsCompress, RoundTripsOfManySizesAndLevels) {
    // The sizes sit on both sides of 16, 64, 256 and 65536 and include nothing at all.
    const std::size_t sizes[] = {0,  1,   2,    15,   16,    17,    63,     64,
                                 65, 255, 1000, 4096, 65535, 65536, 100000, 1 << 20};
    std::mt19937_64 rng(2024);
    clsCompress stored(0);
    // Levels outside 0 to 9 still compress and round-trip, and still write method 2.
    clsCompressLZ levels[] = {clsCompressLZ(-7), clsCompressLZ(0), clsCompressLZ(1),
                              clsCompressLZ(6),  clsCompressLZ(9), clsCompressLZ(42)};
    for (std::size_t n : sizes) {
        for (int alphabet : {4, 40, 256}) {
            SCOPED_TRACE("size " + std::to_string(n) + ", alphabet " + std::to_string(alphabet));
            const Bytes data = RandomBytes(rng, n, alphabet);
            const Bytes block = BlockOf(stored, data);
            // A stored block always adds exactly 16 bytes.
            EXPECT_EQ(block.size(), 16 + n);
            ASSERT_TRUE(stored.Expand(View(block)));
            EXPECT_EQ(Output(stored), data);
            for (clsCompressLZ& lz : levels) {
                const Bytes zblock = BlockOf(lz, data);
                EXPECT_EQ(Bytes(zblock.begin(), zblock.begin() + 16), Header(2, n));
                ASSERT_TRUE(lz.Expand(View(zblock)));
                EXPECT_EQ(Output(lz), data);
                // Each method reads only its own blocks.
                EXPECT_FALSE(stored.Expand(View(zblock)));
                EXPECT_FALSE(lz.Expand(View(block)));
            }
        }
    }
}

TEST(clsCompress, ZlibExpanderAcceptsMethodOne) {
    clsCompressLZ lz(9);
    const Bytes data(777, 'm');
    Bytes block = BlockOf(lz, data);
    // The zlib expander also accepts method byte 1.
    block[0] = 1;
    ASSERT_TRUE(lz.Expand(View(block)));
    EXPECT_EQ(Output(lz), data);
}

TEST(clsCompress, MostCompressibleDataStillExpands) {
    // 8 MiB of zeros: close to deflate's best ratio, which the length check must allow.
    const Bytes zeros(8 << 20, 0);
    clsCompressLZ lz(9);
    const Bytes block = BlockOf(lz, zeros);
    // The ratio must be above 1000 for the test to reach that limit.
    EXPECT_GT(zeros.size() / block.size(), 1000u);
    ASSERT_TRUE(lz.Expand(View(block)));
    EXPECT_EQ(lz.OutputLength(), zeros.size());
    EXPECT_EQ(Output(lz), zeros);
}

// ---------------------------------------------------------------- corrupt blocks

TEST(clsCompress, RefusesLengthsThatDoNotHold) {
    clsCompress stored(0);
    clsCompressLZ lz(9);
    const Bytes storedBlock = BlockOf(stored, Bytes(100, 's'));
    const Bytes zlibBlock = BlockOf(lz, Bytes(100, 'z'));
    // The payload is what follows the 16-byte header.
    const std::uint64_t zlibPayload = zlibBlock.size() - 16;
    constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
    struct Case {
        const char* name;
        Bytes block;
    };
    // A stated length must match a stored payload exactly. A zlib length over INT_MAX, or one more
    // than 1032 times the payload, is refused. A stream that decodes to more than the stated
    // length plus 64 bytes is refused as well (stated 10, actual 100).
    const Case cases[] = {
        {"stored, one byte past the block", WithLength(storedBlock, 101)},
        {"stored, 2^63", WithLength(storedBlock, std::uint64_t(1) << 63)},
        {"stored, largest length", WithLength(storedBlock, kMax)},
        {"stored, largest length less 63", WithLength(storedBlock, kMax - 63)},
        {"stored, header only", WithLength(Header(0, 1), 1)},
        {"zlib, above INT_MAX", WithLength(zlibBlock, std::uint64_t(INT_MAX) + 1)},
        {"zlib, beyond deflate's ratio", WithLength(zlibBlock, zlibPayload * 1032 + 1)},
        {"zlib, largest length", WithLength(zlibBlock, kMax)},
        {"zlib, header only", Header(2, 0)},
        {"zlib, stream longer than stated + 64", WithLength(zlibBlock, 10)},
        {"zlib, fifteen bytes", Bytes(zlibBlock.begin(), zlibBlock.begin() + 15)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (clsCompress* x :
             {static_cast<clsCompress*>(&stored), static_cast<clsCompress*>(&lz)}) {
            // Starts at true so that an Expand that never returned cannot pass for a failure.
            bool ok = true;
            EXPECT_NO_THROW(ok = x->Expand(View(c.block)));
            EXPECT_FALSE(ok);
            // A failed expansion leaves no output behind.
            EXPECT_EQ(x->OutputLength(), 0u);
        }
        clsString s = StringOf(c.block);
        // The string's Expand refuses the same blocks and keeps their bytes.
        EXPECT_FALSE(s.Expand());
        EXPECT_EQ(Text(s), Text(StringOf(c.block)));
    }
}

TEST(clsCompress, RandomAndDamagedBlocksNeverFault) {
    std::mt19937_64 rng(99);
    clsCompress stored(0);
    clsCompressLZ lz(9);
    clsCompress* expanders[] = {&stored, &lz};
    // Expands without faulting; a block that is accepted stays within its stated length.
    auto feed = [&](const Bytes& block) {
        for (clsCompress* x : expanders) {
            bool ok = false;
            // An ASSERT inside the lambda ends only this call of feed; the loops go on.
            ASSERT_NO_THROW(ok = x->Expand(View(block)));
            if (!ok) {
                ASSERT_EQ(x->OutputLength(), 0u);
                continue;
            }
            ASSERT_GE(block.size(), 16u);
            const std::uint64_t stated = dorvbase::cmpHeader::Read(block.data()).uncompressedLength;
            // An accepted block may yield at most 64 bytes more than its header states.
            ASSERT_LE(x->OutputLength(), stated + 64);
        }
    };

    // Random blocks with a plausible method byte and a length from small to absurd.
    for (int i = 0; i < 2000; ++i) {
        // Sizes run from 0 to 299, so some blocks are shorter than the header.
        Bytes block = RandomBytes(rng, rng() % 300, 256);
        if (block.size() >= 16) {
            // A small, a medium and an unbounded 64-bit length, one of them chosen at random.
            const std::uint64_t lengths[] = {rng() % 64, rng() % 100000, rng()};
            block = WithLength(block, lengths[rng() % 3]);
            // Method bytes 0 to 2, the ones the expanders recognise.
            block[0] = static_cast<unsigned char>(rng() % 3);
            if (block.size() > 17 && rng() % 2) {  // a real zlib header, so the stream is read on
                block[16] = 0x78;
                block[17] = 0xDA;
            }
        }
        feed(block);
    }

    // Valid blocks cut short at every length and damaged at every byte.
    const Bytes data = RandomBytes(rng, 3000, 12);
    for (clsCompress* c : expanders) {
        const Bytes block = BlockOf(*c, data);
        // The step grows with the cut, for example 3 at cut 128, so every short prefix is tried
        // and long blocks stay quick.
        for (std::size_t cut = 0; cut < block.size(); cut += 1 + cut / 64)
            feed(Bytes(block.begin(), block.begin() + cut));
        for (std::size_t at = 0; at < block.size(); at += 1 + at / 128) {
            Bytes damaged = block;
            // The XOR value runs from 1 to 255, never 0, so the chosen byte always changes.
            damaged[at] ^= static_cast<unsigned char>(1 + rng() % 255);
            feed(damaged);
        }
    }
}
