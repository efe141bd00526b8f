// Tests of the compact and fixed-width integer codes: every code of the format table written
// to a real temporary file and to a buffer, compared byte by byte and read back; truncated
// and random files read without a fault.
#include "dorvbase/text/SmartInt.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <vector>

#include "dorvbase/platform/StreamHold.h"
#include "support/TempFile.h"

using namespace dorvbase;
using platform::StreamHold;
using Bytes = std::vector<unsigned char>;

// Each value is checked three ways: the length a null-file call reports, the exact bytes written,
// and a read that gives the value back. The table uses seven bits per byte, low group first, with
// 0x80 marking that more follow. For example, 300 gives low group 0x2C, plus 0x80 makes 0xAC, then
// 300 >> 7 = 2. Negative ints take their 32-bit pattern, so -1 needs five bytes, the last holding
// the remaining four bits, 0x0F.
TEST(SmartInt, SevenBitIntCodes) {
    struct Case {
        int value;
        Bytes bytes;
    };
    const Case cases[] = {
        {0, {0x00}},
        {127, {0x7F}},
        {128, {0x80, 0x01}},
        {300, {0xAC, 0x02}},
        {16383, {0xFF, 0x7F}},
        {16384, {0x80, 0x80, 0x01}},
        {10485760, {0x80, 0x80, 0x80, 0x05}},
        {2147483647, {0xFF, 0xFF, 0xFF, 0xFF, 0x07}},
        {-1, {0xFF, 0xFF, 0xFF, 0xFF, 0x0F}},
        {-300, {0xD4, 0xFD, 0xFF, 0xFF, 0x0F}},
        {std::numeric_limits<int>::min(), {0x80, 0x80, 0x80, 0x80, 0x08}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        TempFile<Bytes> f;
        const StreamHold hold(f.get());
        // A null file writes nothing; the call must still return the code's length, equal to what
        // the file call writes.
        EXPECT_EQ(SmartSaveInt(nullptr, c.value), static_cast<int>(c.bytes.size()));
        EXPECT_EQ(SmartSaveInt(f.get(), c.value), static_cast<int>(c.bytes.size()));
        EXPECT_EQ(f.All(), c.bytes);
        EXPECT_EQ(SmartReadInt(f.get()), c.value);
        EXPECT_EQ(std::fgetc(f.get()), EOF);  // the reader stops at the code's last byte
    }
}

// A 64-bit value needs up to ten bytes: nine full groups cover 63 bits, and ~0 leaves one bit,
// 0x01, for the tenth byte.
TEST(SmartInt, SevenBitU64Codes) {
    struct Case {
        std::uint64_t value;
        Bytes bytes;
    };
    const Case cases[] = {
        {0, {0x00}},
        {300, {0xAC, 0x02}},
        {std::uint64_t{1} << 32, {0x80, 0x80, 0x80, 0x80, 0x10}},
        {~std::uint64_t{0}, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        TempFile<Bytes> f;
        EXPECT_EQ(SmartSaveU64(nullptr, c.value), static_cast<int>(c.bytes.size()));
        EXPECT_EQ(SmartSaveU64(f.get(), c.value), static_cast<int>(c.bytes.size()));
        EXPECT_EQ(f.All(), c.bytes);
        EXPECT_EQ(SmartReadU64(f.get()), c.value);
        // The same bytes in a buffer, nothing written past them.
        Bytes buffer(kSevenBitMaxBytes + 1, 0xEE);
        ASSERT_EQ(SmartWriteSevenBit(buffer.data(), c.value), static_cast<int>(c.bytes.size()));
        EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + c.bytes.size()), c.bytes);
        EXPECT_EQ(buffer[c.bytes.size()], 0xEE);
    }
}

TEST(SmartInt, SevenBitCodesOfOverlongRuns) {
    // Groups past the value's width are read to the code's end and add nothing.
    TempFile<Bytes> f;
    // 0x81 gives 1. The fifth group, 0xF0, lands at shift 28, where only its low four bits (all
    // zero) fit in 32 bits. 0x7F ends the code, and 0x05 stays for the next read.
    f.Write({0x81, 0x80, 0x80, 0x80, 0xF0, 0x7F, 0x05});
    const StreamHold hold(f.get());
    EXPECT_EQ(SmartReadInt(f.get()), 1);
    EXPECT_EQ(std::fgetc(f.get()), 0x05);

    TempFile<Bytes> g;
    g.Write({0x82, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0x05});
    // 0x82 gives 2. The ten 0xFF groups at shifts 7 through 70 set bits 7 to 63, and the rest fall
    // off the top, so the value is 2 plus every bit from 7 up.
    EXPECT_EQ(SmartReadU64(g.get()), 2 + (~std::uint64_t{0} << 7));
    EXPECT_EQ(std::fgetc(g.get()), 0x05);
}

// The counted form is a count byte, then that many value bytes, lowest first, and zero takes the
// count byte alone. For example, 300 is 0x012C, so count 2, then 0x2C, 0x01.
TEST(SmartInt, CountedBytesOnFile) {
    struct Case {
        std::uint64_t value;
        Bytes bytes;
    };
    const Case cases[] = {
        {0, {0x00}},
        {127, {0x01, 0x7F}},
        {300, {0x02, 0x2C, 0x01}},
        {65536, {0x03, 0x00, 0x00, 0x01}},
        {~std::uint64_t{0}, {0x08, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        TempFile<Bytes> f;
        EXPECT_EQ(SmartSaveBytes(nullptr, c.value), static_cast<int>(c.bytes.size()));
        EXPECT_EQ(SmartSaveBytes(f.get(), c.value), static_cast<int>(c.bytes.size()));
        EXPECT_EQ(f.All(), c.bytes);
        EXPECT_EQ(SmartReadBytes(f.get()), c.value);
    }

    TempFile<Bytes> refused;
    refused.Write({0x20, 0x01, 0x02});
    // A count of 0x20 is more than the eight bytes of a 64-bit value, and it reads as 0.
    EXPECT_EQ(SmartReadBytes(refused.get()), 0u);
}

// The buffer form keeps the sign in the count byte. A negative count means that many bytes of the
// magnitude of a negative value, so -300 is 0xFE (-2), then 0x2C, 0x01. 128 takes one byte because
// the magnitude is stored, not a two's-complement byte. The int64 minimum's magnitude, 2^63, fits
// eight unsigned bytes.
TEST(SmartInt, SignedCountedBytesInBuffer) {
    struct Case {
        std::int64_t value;
        Bytes bytes;
    };
    const Case cases[] = {
        {0, {0x00}},
        {127, {0x01, 0x7F}},
        {128, {0x01, 0x80}},
        {300, {0x02, 0x2C, 0x01}},
        {-1, {0xFF, 0x01}},
        {-300, {0xFE, 0x2C, 0x01}},
        {std::numeric_limits<std::int64_t>::min(),
         {0xF8, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80}},
        {std::numeric_limits<std::int64_t>::max(),
         {0x08, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        unsigned char buf[kSmartIntMaxBytes + 1] = {};
        const int n = SmartWriteInt(buf, static_cast<std::uint64_t>(c.value));
        ASSERT_EQ(n, static_cast<int>(c.bytes.size()));
        EXPECT_EQ(Bytes(buf, buf + n), c.bytes);

        // The outputs are seeded with 12345 and 7 so that the refused read below shows it left
        // them untouched.
        std::uint64_t value = 12345;
        int used = 0;
        ASSERT_TRUE(SmartReadInt(buf, n, value, used));
        EXPECT_EQ(static_cast<std::int64_t>(value), c.value);
        EXPECT_EQ(used, n);
        // One byte short is refused and leaves the outputs alone.
        value = 12345;
        used = 7;
        EXPECT_FALSE(SmartReadInt(buf, n - 1, value, used));
        EXPECT_EQ(value, 12345u);
        EXPECT_EQ(used, 7);
    }

    // Counts of nine or more either way (0x09, and 0xF7 as -9), and 0x7F and 0x80, are refused
    // even though sixteen bytes are available. The value keeps its 5.
    for (unsigned char count : {0x09, 0xF7, 0x7F, 0x80}) {
        SCOPED_TRACE(static_cast<int>(count));
        unsigned char buf[16] = {count};
        std::uint64_t value = 5;
        int used = 0;
        EXPECT_FALSE(SmartReadInt(buf, sizeof buf, value, used));
        EXPECT_EQ(value, 5u);
    }
}

// SaveInt writes the low n bytes, lowest first. ReadInt sign-extends only when the highest byte
// read is 0xFF, so -2 in one byte reads 254, and -32768 (0x00, 0x80) reads 32768. Widths 0 and 5
// write nothing, so their reads are skipped.
TEST(SmartInt, FixedWidthIntegers) {
    struct Case {
        int value, n;
        Bytes bytes;
        int readBack;
    };
    const Case cases[] = {
        {-2, 1, {0xFE}, 254},       // 0xFE does not extend
        {-1, 2, {0xFF, 0xFF}, -1},  // a highest byte of 0xFF does
        {-256, 2, {0x00, 0xFF}, -256},
        {-32768, 2, {0x00, 0x80}, 32768},
        {0x123456, 3, {0x56, 0x34, 0x12}, 0x123456},
        {-5, 4, {0xFB, 0xFF, 0xFF, 0xFF}, -5},
        {5, 0, {}, 0},
        {5, 5, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " in " << c.n);
        TempFile<Bytes> f;
        SaveInt(f.get(), c.value, c.n);
        EXPECT_EQ(f.All(), c.bytes);
        if (c.n >= 1 && c.n <= 4) {
            EXPECT_EQ(ReadInt(f.get(), c.n), c.readBack);
        }
    }

    TempFile<Bytes> f;
    f.Write({0x01, 0x02});
    // A width of 5 is refused before any byte is taken, which the ftell check confirms. A width of
    // 3 over two bytes reads 0.
    EXPECT_EQ(ReadInt(f.get(), 5), 0);
    EXPECT_EQ(std::ftell(f.get()), 0);  // nothing read
    EXPECT_EQ(ReadInt(f.get(), 3), 0);  // short read

    TempFile<Bytes> four;
    // The default widths are four bytes for SaveInt and eight for SaveLongInt, both lowest first:
    // -300 is 0xFFFFFED4. The reads after the last value hit end of file and give 0.
    SaveInt(four.get(), -300);
    SaveLongInt(four.get(), -0x0102030405060708);
    EXPECT_EQ(four.All(),
              (Bytes{0xD4, 0xFE, 0xFF, 0xFF, 0xF8, 0xF8, 0xF9, 0xFA, 0xFB, 0xFC, 0xFD, 0xFE}));
    EXPECT_EQ(ReadInt(four.get()), -300);
    EXPECT_EQ(ReadLongInt(four.get()), -0x0102030405060708);
    EXPECT_EQ(ReadInt(four.get()), 0);  // end of file
    EXPECT_EQ(ReadLongInt(four.get()), 0);
}

TEST(SmartInt, RoundTripsAcrossTheRange) {
    // A fixed seed keeps the run repeatable. Shifting each value right by a random 0 to 63 spreads
    // values over every bit length, so every code length occurs.
    std::mt19937_64 rng(7);
    TempFile<Bytes> f;
    std::vector<std::uint64_t> values = {
        0, 1, 127, 128, std::uint64_t{1} << 32, std::uint64_t{1} << 63, ~std::uint64_t{0}};
    for (int i = 0; i < 2000; ++i) values.push_back(rng() >> (rng() % 64));
    const StreamHold hold(f.get());
    // Three codes per value are interleaved in one file, so each reader must take exactly its own
    // bytes, or every later read goes wrong.
    for (std::uint64_t v : values) {
        // The cast keeps the low 32 bits, and the read-back is compared with the same cast.
        SmartSaveInt(f.get(), static_cast<int>(v));
        SmartSaveU64(f.get(), v);
        SmartSaveBytes(f.get(), v);
    }
    std::rewind(f.get());
    for (std::uint64_t v : values) {
        SCOPED_TRACE(v);
        ASSERT_EQ(SmartReadInt(f.get()), static_cast<int>(v));
        ASSERT_EQ(SmartReadU64(f.get()), v);
        ASSERT_EQ(SmartReadBytes(f.get()), v);

        // The buffer is sized by kSmartIntMaxBytes, enough for the longest signed-count code, a
        // count byte and eight bytes.
        unsigned char buf[kSmartIntMaxBytes];
        const int n = SmartWriteInt(buf, v);
        std::uint64_t back = 0;
        int used = 0;
        ASSERT_TRUE(SmartReadInt(buf, n, back, used));
        ASSERT_EQ(back, v);
    }
}

TEST(SmartInt, TruncatedAndRandomFilesReadWithoutFault) {
    // Every cut of a full-length code ends inside it and reads as 0.
    TempFile<Bytes> whole;
    // ~0 gives the longest seven-bit code, ten bytes, so cuts 0 through 9 each end inside it.
    // Every reader is restarted by rewind and must give 0 for a code cut short.
    SmartSaveU64(whole.get(), ~std::uint64_t{0});
    const Bytes code = whole.All();
    for (std::size_t cut = 0; cut < code.size(); ++cut) {
        SCOPED_TRACE(cut);
        TempFile<Bytes> f;
        f.Write(Bytes(code.begin(), code.begin() + cut));
        const StreamHold hold(f.get());
        EXPECT_EQ(SmartReadU64(f.get()), 0u);
        std::rewind(f.get());
        EXPECT_EQ(SmartReadInt(f.get()), 0);
        std::rewind(f.get());
        EXPECT_EQ(SmartReadBytes(f.get()), 0u);
    }

    std::mt19937 rng(11);
    // Fifty noise files of 1 to 200 bytes are read until end of file, so each reader must stop at
    // EOF and not spin or fault on any byte pattern.
    for (int round = 0; round < 50; ++round) {
        Bytes noise(1 + rng() % 200);
        for (unsigned char& b : noise) b = static_cast<unsigned char>(rng());
        TempFile<Bytes> f;
        f.Write(noise);
        const StreamHold hold(f.get());
        while (!std::feof(f.get())) {
            SmartReadInt(f.get());
            SmartReadU64(f.get());
            SmartReadBytes(f.get());
            ReadInt(f.get(), 1 + static_cast<int>(rng() % 4));
            ReadLongInt(f.get());
        }
        // At every offset, the buffer reader, whenever it accepts, must report a used count that
        // stays within the bytes that remain.
        for (std::size_t at = 0; at < noise.size(); ++at) {
            std::uint64_t value = 0;
            int used = 0;
            if (SmartReadInt(noise.data() + at, static_cast<int>(noise.size() - at), value, used)) {
                EXPECT_LE(at + used, noise.size());
            }
        }
    }
}
