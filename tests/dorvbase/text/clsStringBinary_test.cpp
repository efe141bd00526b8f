// Tests of the string as a byte buffer: raw bytes and integers at a moving position, compact
// codes, smart codes, the RFC 4648 Base64 vectors, hex text and dump, random fill, and the
// binary file record of one string on real temporary files.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "dorvbase/platform/StreamHold.h"
#include "dorvbase/text/HexDump.h"
#include "dorvbase/text/SmartInt.h"
#include "dorvbase/text/clsString.h"
#include "support/TempFile.h"

using dorvbase::clsString;
using dorvbase::platform::StreamHold;

namespace {

// Builds the string from the full std::string size, so embedded NULs and high bytes survive where
// a C-string constructor would stop at the first NUL.
clsString Bytes(const std::string& text) {
    return clsString(text.data(), static_cast<int>(text.size()));
}

}  // namespace

// Import and Export move bytes at a caller-held position that advances by the count on success and
// stays put on failure.
TEST(clsStringBinary, ExportImportAndSetBytes) {
    clsString s;
    int pos = 0;
    ASSERT_TRUE(s.Import("abc", 3, pos));
    EXPECT_EQ(std::string(s), "abc");
    EXPECT_EQ(pos, 3);
    pos = 1;
    ASSERT_TRUE(s.Import("XY", 2, pos));
    EXPECT_EQ(std::string(s), "aXY");
    EXPECT_EQ(pos, 3);
    pos = 5;  // past the length: the gap is zero-filled
    ASSERT_TRUE(s.Import("z", 1, pos));
    EXPECT_EQ(std::string(s), std::string("aXY\0\0z", 6));
    pos = 2;
    // The source overlaps the destination: "aXY\0" copied from index 0 to index 2 of "aXY\0\0z"
    // gives "aXaXY\0", so the copy uses the source bytes as they were before the write rather than
    // bytes it has already overwritten.
    ASSERT_TRUE(s.Import(s.c_str(), 4, pos));  // from its own text, growing
    EXPECT_EQ(std::string(s), std::string("aXaXY\0", 6));

    // A negative position fails for a real copy, yet a zero count still succeeds there.
    pos = -1;
    EXPECT_FALSE(s.Import("q", 1, pos));
    EXPECT_TRUE(s.Import("q", 0, pos));
    pos = 0;
    EXPECT_FALSE(s.Import("q", -1, pos));
    EXPECT_EQ(pos, 0);

    char out[4] = {};
    pos = 1;
    // Reads three bytes from index 1 of "aXaXY\0" and leaves the position just past them.
    ASSERT_TRUE(s.Export(out, 3, pos));
    EXPECT_EQ(std::string(out, 3), "XaX");
    EXPECT_EQ(pos, 4);
    pos = -5;
    EXPECT_TRUE(s.Export(out, 0, pos));  // count 0 succeeds anywhere
    EXPECT_EQ(pos, -5);
    // Reading one byte at the length fails because the read would end past the text.
    pos = s.Length();
    EXPECT_FALSE(s.Export(out, 1, pos));
    EXPECT_EQ(pos, s.Length());

    clsString part("old");
    pos = 0;
    // Exporting into a string replaces its old content instead of appending to it.
    ASSERT_TRUE(s.Export(part, 2, pos));
    EXPECT_EQ(std::string(part), "aX");
    pos = 0;
    // Exporting into the string itself leaves only the three bytes taken from the front.
    ASSERT_TRUE(s.Export(s, 3, pos));  // into itself
    EXPECT_EQ(std::string(s), "aXa");

    // SetBytes overwrites in place from the start index, so "aXa" becomes "abc".
    EXPECT_TRUE(s.SetBytes(1, 2, "bc"));
    EXPECT_EQ(std::string(s), "abc");
    // Index 2 plus two bytes would end past length 3, so the call is refused and nothing changes.
    EXPECT_FALSE(s.SetBytes(2, 2, "zz"));  // never grows
    EXPECT_FALSE(s.SetBytes(-1, 1, "z"));
    EXPECT_FALSE(s.SetBytes(0, -1, "z"));
    EXPECT_EQ(std::string(s), "abc");
}

// The flag picks the byte order: false reads the lowest byte first, true the highest.
TEST(clsStringBinary, FixedWidthIntegers) {
    const clsString s = Bytes(std::string("\x01\x02\x03\x04\x05\x06\x07\x08\x09", 9));
    int pos = 0;
    EXPECT_EQ(s.TokenBinaryInteger16(pos, false), 0x0201u);
    EXPECT_EQ(pos, 2);
    pos = 0;
    EXPECT_EQ(s.TokenBinaryInteger16(pos, true), 0x0102u);
    pos = 1;
    EXPECT_EQ(s.TokenBinaryInteger32(pos, false), 0x05040302u);
    EXPECT_EQ(pos, 5);
    pos = 1;
    // Eight bytes from index 1, 02 through 09, read highest first give 0x0203040506070809.
    EXPECT_EQ(s.TokenBinaryInteger64(pos, true), 0x0203040506070809u);
    EXPECT_EQ(pos, 9);
    // Too few bytes left gives 0 and no move, the same result as a negative position.
    pos = 6;  // three bytes left
    EXPECT_EQ(s.TokenBinaryInteger32(pos, false), 0u);
    EXPECT_EQ(pos, 6);
    pos = -1;
    EXPECT_EQ(s.TokenBinaryInteger16(pos, false), 0u);
    EXPECT_EQ(pos, -1);
    pos = 0;
    EXPECT_EQ(clsString().TokenBinaryInteger16(pos, false), 0u);
    // Four 0xFF bytes must come back as 0xFFFFFFFF with no sign bits from char spilling into the
    // result.
    EXPECT_EQ(Bytes("\xFF\xFF\xFF\xFF").TokenBinaryInteger32(pos, false), 0xFFFFFFFFu);
}

// Signed values are passed as their unsigned bit pattern and cast back, so the extremes of int64
// test the widest codes.
TEST(clsStringBinary, CompactCodesInText) {
    const std::int64_t values[] = {0,
                                   1,
                                   -1,
                                   300,
                                   -300,
                                   std::numeric_limits<std::int64_t>::min(),
                                   std::numeric_limits<std::int64_t>::max()};
    clsString s("T");
    int pos = 1;
    for (std::int64_t v : values) ASSERT_TRUE(s.SmartImportInt(static_cast<std::uint64_t>(v), pos));
    EXPECT_EQ(pos, s.Length());
    // The fixed prefix pins the exact bytes of the first codes after the leading "T", so any
    // change of the format fails here.
    EXPECT_EQ(std::string(s).substr(0, 8), std::string("T\0\1\1\xFF\1\2\x2C", 8));
    pos = 1;
    for (std::int64_t v : values) {
        std::uint64_t back = 99;
        ASSERT_TRUE(s.SmartExportInt(back, pos));
        EXPECT_EQ(static_cast<std::int64_t>(back), v);
    }
    std::uint64_t value = 99;
    // Reading at the length fails and also clears the output value to 0.
    EXPECT_FALSE(s.SmartExportInt(value, pos));  // at the length
    EXPECT_EQ(value, 0u);
    pos = -1;
    EXPECT_FALSE(s.SmartExportInt(value, pos));
    EXPECT_EQ(pos, -1);

    clsString cut = Bytes("\x02\x2C");  // a code longer than the text
    pos = 0;
    // A code that runs past the end fails without moving the position.
    EXPECT_FALSE(cut.SmartExportInt(value, pos));
    EXPECT_EQ(pos, 0);
}

// The cases show 31 values per digit: 30 is the last one-letter code, 31 gives "YZ" and 31 * 31 +
// 1 gives "YZY", with Y as one and Z as zero.
TEST(clsStringBinary, SmartCodes) {
    struct Case {
        std::uint64_t value;
        int minDigits;
        const char* code;
    };
    const Case cases[] = {
        {0, 0, "Z"},  {30, 0, "U"}, {31, 0, "YZ"}, {5, 3, "ZZ5"},
        {18, 0, "X"}, {19, 0, "W"}, {24, 0, "V"},  {31 * 31 + 1, 0, "YZY"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        clsString s;
        // minDigits pads on the left with the zero digit Z, so 5 with three digits becomes "ZZ5".
        EXPECT_EQ(std::string(s.SetSmartCode(c.value, c.minDigits)), c.code);
    }
    clsString s;
    s.SetSmartCode(~std::uint64_t{0}, 0);
    // The longest code, from a value with all bits set, must contain none of 0, 1, I, J or O.
    EXPECT_EQ(s.FindChars("01IJO"), -1);
}

TEST(clsStringBinary, Base64) {
    // RFC 4648, section 10.
    const std::pair<const char*, const char*> vectors[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [plain, encoded] : vectors) {
        SCOPED_TRACE(plain);
        clsString s(plain);
        // A line length of 0 means no wrapping.
        EXPECT_EQ(std::string(s.EncodeBase64(0, "\n")), encoded);
        EXPECT_EQ(std::string(s.DecodeBase64()), plain);
    }

    clsString s("abc");
    // A last line that exactly fills the length still gets the separator.
    EXPECT_EQ(std::string(s.EncodeBase64(4, "\n")), "YWJj\n");
    s = "abc";
    EXPECT_EQ(std::string(s.EncodeBase64(4, nullptr)), "YWJj");
    s = "abcdefg";
    // Twelve code characters wrap after eight; the short last line gets no separator.
    EXPECT_EQ(std::string(s.EncodeBase64(8, "\r\n")), "YWJjZGVm\r\nZw==");

    std::mt19937 rng(29);
    std::string bytes(1000, 0);
    for (char& c : bytes) c = static_cast<char>(rng());
    clsString wrapped = Bytes(bytes);
    wrapped.EncodeBase64(76, "\r\n");
    clsString flat = Bytes(bytes);
    flat.EncodeBase64(0, "");
    // 1000 bytes encode to 1336 characters, which is 17 full lines of 76 and a line of 44, so 17
    // CRLF pairs are added.
    EXPECT_EQ(wrapped.Length(), flat.Length() + 17 * 2);
    EXPECT_EQ(std::string(wrapped.DecodeBase64()), bytes);  // line breaks are ignored
    EXPECT_EQ(std::string(flat.DecodeBase64()), bytes);

    clsString odd("Zm9v!");  // a stray character counts 0; an incomplete byte is dropped
    EXPECT_EQ(std::string(odd.DecodeBase64()), "foo");
}

TEST(clsStringBinary, HexTextAndDump) {
    const clsString bytes = Bytes("\x01\xAB");
    // The separator follows every byte, the last one included; the flag picks lower-case digits.
    EXPECT_EQ(std::string(bytes.GetHex(":", false)), "01:AB:");
    EXPECT_EQ(std::string(bytes.GetHex("", true)), "01ab");
    EXPECT_EQ(std::string(clsString().GetHex(":", false)), "");

    struct Case {
        std::string hex, bytes;
    };
    // A trailing odd digit is dropped: "A" gives nothing and "4A4b0" gives "JK".
    const Case cases[] = {
        {"A", ""},   {"4a", "J"}, {"4A4b0", "JK"}, {"00ff", std::string("\0\xFF", 2)},
        {"zz", "S"},  // other characters count by the same rule: (35 * 16 + 35) % 256
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hex);
        clsString s = Bytes(c.hex);
        EXPECT_EQ(std::string(s.ConvertFromHex()), c.bytes);
        // The byte one past the terminator of the result must also be zero.
        EXPECT_EQ(s.Buffer()[s.Length() + 1], 0);
    }

    unsigned char data[17];
    for (int i = 0; i < 17; ++i) data[i] = static_cast<unsigned char>(i * 15);
    TempFile f;
    // Each row starts with a newline, then the prefix, two spaces, a four-digit offset and up to
    // 16 bytes; byte 16 is 16 * 15 = 240, shown as f0 on the second row.
    EXPECT_GT(dorvbase::hexdump(f.get(), "#", data, 17), 0);
    EXPECT_EQ(f.All(),
              "\n#  0000 00 0f 1e 2d 3c 4b 5a 69 78 87 96 a5 b4 c3 d2 e1"
              "\n#  0010 f0\n");
    TempFile empty;
    // With no bytes only the closing newline is written.
    dorvbase::hexdump(empty.get(), "#", data, 0);
    EXPECT_EQ(empty.All(), "\n");
    EXPECT_EQ(dorvbase::hexdump(nullptr, "#", data, 1), -1);
}

TEST(clsStringBinary, RandomFill) {
    clsString s("old");
    // Replaces the old text with 64 bytes drawn from the inclusive range 'a' to 'c', followed by a
    // terminator.
    s.RandomFill(64, 'a', 'c');
    ASSERT_EQ(s.Length(), 64);
    for (int i = 0; i < 64; ++i) EXPECT_TRUE(s[i] >= 'a' && s[i] <= 'c');
    EXPECT_EQ(s.Buffer()[64], 0);
    // A count of 0 leaves the string as it was.
    s.RandomFill(0, 0, 255);
    EXPECT_EQ(s.Length(), 64);
}

// A binary record is a length code followed by the raw bytes: 300 is 0x12C, written as 0xAC (the
// low seven bits 0x2C with the top bit set) and then 300 >> 7 = 2.
TEST(clsStringBinary, FileRecords) {
    struct Case {
        std::string text, record;
    };
    const Case cases[] = {
        {"", std::string(1, '\0')},
        {"abc",
         "\x03"
         "abc"},
        {std::string("a\0b", 3), std::string("\x03"
                                             "a\0b",
                                             4)},
        {std::string(300, 'x'), "\xAC\x02" + std::string(300, 'x')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record.size());
        TempFile f;
        const StreamHold hold(f.get());
        const clsString s = Bytes(c.text);
        // A null file only counts the bytes a save would write.
        EXPECT_EQ(s.SaveToFile(nullptr, true), static_cast<int>(c.record.size()));
        EXPECT_EQ(s.SaveToFile(f.get(), true), static_cast<int>(c.record.size()));
        EXPECT_EQ(f.All(), c.record);
        clsString back("previous");
        EXPECT_TRUE(back.GetFromFile(f.get()));
        EXPECT_EQ(std::string(back), c.text);
        // A failed read of a record also empties the string.
        EXPECT_FALSE(back.GetFromFile(f.get()));  // nothing left: no record
        EXPECT_TRUE(back.IsEmpty());
    }

    // The text form stops at a NUL and counts what it writes.
    TempFile text;
    const clsString withNul = Bytes(std::string("ab\0c", 4));
    EXPECT_EQ(withNul.SaveToFile(nullptr, false), 2);
    EXPECT_EQ(withNul.SaveToFile(text.get(), false), 2);
    EXPECT_EQ(clsString().SaveToFile(text.get(), false), 0);
    EXPECT_EQ(text.All(), "ab");

    // Raw reads of a given length.
    TempFile raw;
    raw.Write("abcdef");
    const StreamHold rawHold(raw.get());
    clsString s;
    EXPECT_TRUE(s.GetFromFile(raw.get(), 4));
    EXPECT_EQ(std::string(s), "abcd");
    EXPECT_TRUE(s.GetFromFile(raw.get(), 0));
    EXPECT_TRUE(s.IsEmpty());
    // A short raw read fails and frees the buffer, leaving it null rather than an empty text.
    EXPECT_FALSE(s.GetFromFile(raw.get(), 3));  // two bytes left
    EXPECT_EQ(s.Buffer(), nullptr);
    EXPECT_FALSE(s.GetFromFile(raw.get(), -1));
    EXPECT_FALSE(s.GetFromFile(nullptr));
}

TEST(clsStringBinary, StoredLengthLimit) {
    // 10485760 bytes are read; one more is refused before anything changes.
    TempFile largest;
    // 10485760 is 5 * 128^3, so its code holds three empty seven-bit groups with the top bit set
    // and then 5.
    dorvbase::SmartSaveInt(largest.get(), clsString::kMaxStoredLength);
    const std::string body(clsString::kMaxStoredLength, 'q');
    std::fwrite(body.data(), 1, body.size(), largest.get());
    std::rewind(largest.get());
    char code[4];
    ASSERT_EQ(std::fread(code, 1, 4, largest.get()), 4u);
    EXPECT_EQ(std::string(code, 4), "\x80\x80\x80\x05");
    std::rewind(largest.get());
    const StreamHold largestHold(largest.get());
    clsString s;
    ASSERT_TRUE(s.GetFromFile(largest.get()));
    EXPECT_EQ(s.Length(), clsString::kMaxStoredLength);

    TempFile tooLong;
    // The first group is raised to 1, which makes the length one past the limit; this is thrown as
    // a message before the string is touched.
    tooLong.Write("\x81\x80\x80\x05xyz");
    const StreamHold tooLongHold(tooLong.get());
    clsString kept("kept");
    try {
        kept.GetFromFile(tooLong.get());
        ADD_FAILURE() << "no exception";
    } catch (const char* message) {
        EXPECT_STREQ(message, "clsString: length overflow!");
    }
    EXPECT_EQ(std::string(kept), "kept");

    TempFile negative;
    // These five groups decode to 0xFFFFFFFF, all 32 bits set, which the test treats as a negative
    // length.
    negative.Write(
        "\xFF\xFF\xFF\xFF\x0F"
        "abc");
    const StreamHold negativeHold(negative.get());
    EXPECT_FALSE(kept.GetFromFile(negative.get()));
    EXPECT_TRUE(kept.IsEmpty());

    TempFile shortBody;
    shortBody.Write(
        "\x05"
        "ab");
    const StreamHold shortBodyHold(shortBody.get());
    kept = "kept";
    // The code asks for five bytes but only two follow.
    EXPECT_FALSE(kept.GetFromFile(shortBody.get()));
    EXPECT_EQ(kept.Buffer(), nullptr);
}

TEST(clsStringBinary, ReadersTakeRandomInputWithoutFault) {
    std::mt19937 rng(31);
    for (int round = 0; round < 2000; ++round) {
        std::string noise(rng() % 40, 0);
        for (char& c : noise) c = static_cast<char>(rng());
        clsString s = Bytes(noise);
        s.DecodeBase64();
        // Decoding keeps six bits per input character, so the output is at most three quarters of
        // the input plus one.
        EXPECT_LE(s.Length(), static_cast<int>(noise.size()) * 3 / 4 + 1);
        s = Bytes(noise);
        s.ConvertFromHex();
        const clsString buffer = Bytes(noise);
        // The loop ends only because each successful read moves the position forward.
        for (int pos = 0; pos >= 0 && pos < buffer.Length();) {
            std::uint64_t value = 0;
            if (!buffer.SmartExportInt(value, pos)) break;
        }
        // Only one round in ten also builds a file, and each file gets four reads so that reads
        // continue after the first failure or end of data.
        if (round % 10 != 0) continue;
        TempFile f;
        f.Write(noise);
        const StreamHold hold(f.get());
        clsString record;
        for (int i = 0; i < 4; ++i) {
            try {
                record.GetFromFile(f.get());
            } catch (const char*) {
                // a huge stored length
            }
        }
    }
}
