// Tests of the character encodings: UTF-8 read, moved over, written and validated (malformed
// sequences included), Latin-1 to and from UTF-8, the BOM-free load, the wide form and the
// std::string bridges.
#include <gtest/gtest.h>

#include <bit>
#include <cwchar>
#include <string>

#include "dorvbase/text/clsString.h"
#include "support/TempFolder.h"

using dorvbase::clsString;

namespace {

clsString Text(const std::string& bytes) {
    return clsString(bytes.data(), static_cast<int>(bytes.size()));
}

const char kE9[] = "a\xC3\xA9";  // 'aé': 61 C3 A9

}  // namespace

TEST(clsStringEncodings, ReadsCharacters) {
    struct Case {
        std::string text;
        int pos;
        unsigned int value;
    };
    const Case cases[] = {
        {"A", 0, 0x41},
        {"\xC3\xA9", 0, 0xE9},
        {"\xC3\xA9", 1, 0},  // a continuation byte starts nothing
        {"\xE2\x82\xAC", 0, 0x20AC},
        {"\xF0\x9F\x98\x80", 0, 0x1F600},
        {"\xC3\x41", 0, 3},          // cut short by a byte with bit 6 set
        {"\xE2\x82", 0, 0x82},       // cut short by the end
        {"\xF8\x88\x80\x80", 0, 0},  // five-byte leads are not read
        {"\xFF", 0, 0},
        {"ab", -1, 0},
        {"ab", 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << testing::PrintToString(c.text) << " at " << c.pos);
        EXPECT_EQ(Text(c.text).utf8Get(c.pos), c.value);
    }
    EXPECT_EQ(clsString().utf8Get(0), 0u);
}

TEST(clsStringEncodings, MovesOverCharacters) {
    struct Case {
        std::string text;
        int pos, count, result;
    };
    const Case cases[] = {
        {kE9, 0, 1, 1},
        {kE9, 1, 1, 3},
        {kE9, 2, -1, 1},
        {kE9, 0, -1, -1},
        {kE9, 0, 2, 3},
        {kE9, 0, 9, 3},   // stops at the length
        {kE9, 3, -1, 3},  // from the length nothing moves
        {kE9, 1, 0, 1},
        {kE9, -1, 1, 0},  // outside the text: one step
        {kE9, 5, -1, 4},
        {"\xF0\x9F\x98\x80x", 4, -1, 0},
        {"\xF0\x9F\x98\x80x", 0, 1, 4},
        {"x\xA9\xA9\xA9", 0, 1, 4},  // stray continuation bytes are stepped over
        {"", 0, 1, 1},
        {"", 0, -1, -1},
        {kE9, 0, -2147483647 - 1, -1},  // the most negative count ends at the start
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << testing::PrintToString(c.text) << " from " << c.pos << " by " << c.count);
        EXPECT_EQ(Text(c.text).utf8Move(c.pos, c.count), c.result);
    }

    const clsString text(kE9);
    int pos = 3;
    EXPECT_EQ(text.utf8Pop(pos), 0u);
    EXPECT_EQ(pos, 3);
    pos = -2;
    EXPECT_EQ(text.utf8Pop(pos), 0u);
    EXPECT_EQ(pos, -1);
    pos = 1;
    EXPECT_EQ(text.utf8Pop(pos), 0xE9u);
    EXPECT_EQ(pos, 3);
}

TEST(clsStringEncodings, WritesCharacters) {
    struct Case {
        unsigned int value;
        std::string bytes;
    };
    const Case cases[] = {
        {0x41, "A"},
        {0xE9, "\xC3\xA9"},
        {0x7FF, "\xDF\xBF"},
        {0x900, "\xE0\xA4\x80"},
        {0x20AC, "\xE2\x82\xAC"},
        {0x10000, "\xF0\x90\x80\x80"},
        {0x200000, "\xF8\x88\x80\x80\x80"},
        {0x7FFFFFFF, "\xFD\xBF\xBF\xBF\xBF\xBF"},
        {0x80000000, ""},  // no UTF-8 form
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        clsString s("x");
        EXPECT_EQ(s.utf8Push(c.value), static_cast<int>(c.bytes.size()));
        EXPECT_EQ(std::string(s), "x" + c.bytes);
    }

    // Every value up to four bytes reads back, validates and is one character long.
    std::mt19937 rng(7);
    for (int i = 0; i < 5000; ++i) {
        const unsigned int value = 1 + rng() % 0x1FFFFF;
        clsString s;
        const int n = s.utf8Push(value);
        ASSERT_EQ(s.utf8Get(0), value);
        ASSERT_EQ(s.ValidateUTF8(), -1);
        ASSERT_EQ(s.utf8Move(0, 1), n);
    }
}

TEST(clsStringEncodings, ValidatesUtf8) {
    struct Case {
        std::string text;
        int fault;
    };
    const Case cases[] = {
        {"", -1},
        {"plain", -1},
        {"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", -1},
        {"\xC0\x80", -1},      // overlong forms pass
        {"\xED\xA0\x80", -1},  // so do surrogates
        {"a\xA9", 1},
        {"\xC3", 1},  // the end, while a continuation byte is due
        {"\xE2\x82", 2},
        {"\xE2\x82"
         "A",
         2},
        {"\xF8\x88\x80\x80\x80", 0},
        {"ab\xFF", 2},
        {std::string("\xC3\0", 2), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text));
        EXPECT_EQ(Text(c.text).ValidateUTF8(), c.fault);
    }
    EXPECT_EQ(clsString().ValidateUTF8(), -1);
}

// A cut used to be made at the byte limit whatever stood there, splitting a character: the
// shown text was no longer UTF-8. Malformed bytes are cut at the limit, never to nothing.
TEST(clsStringEncodings, CutsAtACharacterStart) {
    const std::string e = "\xC3\xA9";             // two bytes
    const std::string euro = "\xE2\x82\xAC";      // three
    const std::string face = "\xF0\x9F\x98\x80";  // four
    std::string letters;
    for (int i = 0; i < 100; ++i) letters += e;
    struct Case {
        const char* name;
        std::string text;
        int bytes;
        std::string cut;
    };
    const Case cases[] = {
        {"short enough", "a" + e, 3, "a" + e},
        {"ASCII", "abcdef", 4, "abcd"},
        {"at a start", "a" + e + "b", 3, "a" + e},
        {"inside a two-byte letter", "a" + e + "b", 2, "a"},
        {"100 two-byte letters at 64", "a" + letters, 64, ("a" + letters).substr(0, 63)},
        {"inside a three-byte letter, second byte", "ab" + euro, 3, "ab"},
        {"inside a three-byte letter, third byte", "ab" + euro, 4, "ab"},
        {"after a three-byte letter", euro + euro, 3, euro},
        {"inside a four-byte letter", "x" + face + face, 8, "x" + face},
        {"a letter split at the first byte", e + e, 1, ""},
        {"no bytes", "abc", 0, ""},
        {"negative bytes", "abc", -5, ""},
        {"lone continuation bytes", "x\xA9\xA9\xA9\xA9\xA9", 4, "x\xA9\xA9\xA9"},
        {"all continuation bytes", std::string(300, '\x80'), 255, std::string(255, '\x80')},
        {"a letter cut short", "\xC3\xA9\xA9\xA9", 3, "\xC3\xA9\xA9"},
        {"a five-byte lead", "\xF8\x88\x80\x80\x80", 2, "\xF8\x88"},
        {"a lead then ASCII",
         "\xE2\x82"
         "A",
         2, "\xE2\x82"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(std::string(Text(c.text).utf8Left(c.bytes)), c.cut);
    }
    EXPECT_TRUE(clsString().utf8Left(-1).IsEmpty());

    // Every cut of well-formed text is well-formed and at most three bytes short.
    const clsString mixed = Text("a" + e + euro + face + "b" + face + euro + e);
    for (int bytes = 0; bytes <= mixed.Length(); ++bytes) {
        const clsString cut = mixed.utf8Left(bytes);
        ASSERT_EQ(cut.ValidateUTF8(), -1) << bytes;
        ASSERT_GE(cut.Length(), bytes - 3) << bytes;
        ASSERT_LE(cut.Length(), bytes) << bytes;
    }
}

TEST(clsStringEncodings, ConvertsLatin1) {
    EXPECT_EQ(std::string(clsString("\xE9").GetUTF8(1252)), "\xC3\xA9");
    EXPECT_EQ(std::string(clsString("a\x80z").GetUTF8(1252)), "a\xC2\x80z");
    EXPECT_TRUE(clsString("\xE9").GetUTF8(65001).IsEmpty());
    EXPECT_EQ(std::string(Text("\xC3\xA9\x41").UTF8toCP(0)), "\xE9\x41");
    EXPECT_EQ(std::string(Text("\xE2\x82\xAC!").UTF8toCP(0)), "?!");  // no Latin-1 form
    EXPECT_EQ(std::string(Text("\xA9x\xFF").UTF8toCP(0)), "x");       // bytes that start nothing go
    EXPECT_TRUE(clsString().UTF8toCP(0).IsEmpty());

    // Every byte but NUL survives the way there and back.
    std::string latin1;
    for (int b = 1; b < 256; ++b) latin1 += static_cast<char>(b);
    clsString s = Text(latin1);
    s.ConvertToUTF8(1252);
    EXPECT_EQ(s.Length(), 127 + 2 * 128);
    EXPECT_EQ(s.ValidateUTF8(), -1);
    EXPECT_EQ(std::string(s.UTF8toCP(1252)), latin1);
}

using clsStringEncodingsFile = TempFolderTest;

TEST_F(clsStringEncodingsFile, LoadsWithoutBom) {
    struct Case {
        std::string content;
        std::string text;
    };
    const Case cases[] = {
        {"\xEF\xBB\xBF", ""},
        {"\xEF\xBB\xBFh\xC3\xA9", "h\xC3\xA9"},
        {"no bom", "no bom"},
        {"\xEF\xBB", "\xEF\xBB"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.content));
        const std::string name = Write(std::to_string(n++), c.content);
        clsString s;
        EXPECT_EQ(std::string(s.utf8LoadFromFile(name.c_str())), c.text);
    }
}

TEST(clsStringEncodings, WideForm) {
    const clsString fromWide(L"h\u00E9llo \u20AC");
    EXPECT_EQ(std::string(fromWide), "h\xC3\xA9llo \xE2\x82\xAC");
    EXPECT_EQ(clsString(static_cast<const wchar_t*>(nullptr)).Buffer(), nullptr);
    EXPECT_TRUE(clsString(L"").IsEmpty());
    const wchar_t surrogate[] = {0xD800, 0};
    EXPECT_EQ(clsString(surrogate).Buffer(), nullptr);

    clsString s("h\xC3\xA9");
    s.ConvertMbsToWcs();
    const int bytes = 3 * static_cast<int>(sizeof(wchar_t));  // two characters and the zero
    EXPECT_EQ(s.Length(), bytes);
    EXPECT_EQ(s.Capacity(), bytes);
    EXPECT_EQ(std::wcscmp(static_cast<wchar_t*>(s), L"h\u00E9"), 0);
    EXPECT_EQ(std::string(s.ConvertWcsToMbs()), "h\xC3\xA9");

    clsString latin1("\xE9t\xE9");
    latin1.ConvertToWcs();
    EXPECT_EQ(std::wcscmp(static_cast<wchar_t*>(latin1), L"\u00E9t\u00E9"), 0);

    clsString invalid("a\xFF");
    invalid.ConvertMbsToWcs();
    EXPECT_EQ(invalid.Buffer(), nullptr);
    EXPECT_EQ(invalid.Length(), 0);

    clsString empty;
    EXPECT_EQ(empty.ConvertMbsToWcs().Buffer(), nullptr);
    EXPECT_EQ(empty.ConvertWcsToMbs().Buffer(), nullptr);
}

// A wide buffer is reused by later edits: a text of exactly its capacity must fit with its
// terminator (ASan reports the overrun otherwise).
TEST(clsStringEncodings, WideBufferIsReusedSafely) {
    clsString s("abc");
    s.ConvertMbsToWcs();
    const int capacity = s.Capacity();
    s.Truncate(0);
    s.FillRight('x', capacity);
    EXPECT_EQ(std::string(s), std::string(capacity, 'x'));

    // Bytes read as wide text that hold no zero wchar_t: only whole values inside the buffer
    // are read. Here 7 bytes (9 allocated) hold the 4-byte values 'A' and 'B' and no zero one.
    if constexpr (sizeof(wchar_t) == 4 && std::endian::native == std::endian::little) {
        clsString narrow(std::string("A\0\0\0B\0\0", 7));
        ASSERT_EQ(narrow.Capacity(), 7);
        EXPECT_EQ(std::string(narrow.ConvertWcsToMbs()), "AB");
    }
}

TEST(clsStringEncodings, StdStringBridges) {
    const std::string bytes("a\0b", 3);
    const clsString s(bytes);
    EXPECT_EQ(s.Length(), 3);
    EXPECT_EQ(std::string(s), bytes);
    EXPECT_EQ(clsString(std::string()).Buffer(), nullptr);
    EXPECT_EQ(std::string(clsString()), "");
    EXPECT_EQ(std::string(s.GetForAPI()), bytes);
    EXPECT_EQ(clsString().GetForAPI().Length(), 0);
}
