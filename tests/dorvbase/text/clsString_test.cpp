// Tests of the string value: storage rules, construction, assignment,
// concatenation, appending, fixed-width forms, caller buffers and substrings.
#include "dorvbase/text/clsString.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <sstream>
#include <string>

using dorvbase::clsString;

namespace {

// The terminator always sits at the length, inside the capacity.
void ExpectTerminated(const clsString& s) {
    // A null buffer is only valid with zero length and zero capacity.
    if (s.Buffer() == nullptr) {
        EXPECT_EQ(s.Length(), 0);
        EXPECT_EQ(s.Capacity(), 0);
        return;
    }
    EXPECT_LE(s.Length(), s.Capacity());
    EXPECT_EQ(s.Buffer()[s.Length()], 0);
}

// Caller bytes for UseBuffer standing in a row's block, n text bytes and the terminator's two,
// with a guard after them: under ASan a delete of them, or a write past them into the guard,
// is reported.
template <int n>
struct GuardedBytes {
    GuardedBytes() { std::memset(guard, '#', sizeof guard); }
    bool GuardKept() const { return std::string(guard, sizeof guard) == "######"; }

    char bytes[n + 2];
    char guard[6];
};

}  // namespace

// A default string has no buffer; one emptied by assignment keeps a buffer holding just the
// terminator. The two compare equal, and both equal a null pointer.
TEST(clsString, EmptyWithAndWithoutBuffer) {
    clsString fresh;
    EXPECT_TRUE(fresh.IsEmpty());
    EXPECT_EQ(fresh.Buffer(), nullptr);

    clsString emptied("abc");
    emptied = "";
    EXPECT_TRUE(emptied.IsEmpty());
    ASSERT_NE(emptied.Buffer(), nullptr);
    EXPECT_EQ(emptied.Buffer()[0], 0);
    EXPECT_TRUE(fresh == emptied);
    EXPECT_TRUE(fresh == nullptr);

    // A null C text empties the string. A null source with a count gives empty, and a count of 0
    // gives no buffer at all.
    emptied = static_cast<const char*>(nullptr);
    EXPECT_TRUE(emptied.IsEmpty());
    EXPECT_TRUE(clsString(static_cast<const char*>(nullptr), 5).IsEmpty());
    EXPECT_EQ(clsString("abc", 0).Buffer(), nullptr);
    EXPECT_TRUE(clsString(static_cast<const clsString*>(nullptr)).IsEmpty());
    EXPECT_TRUE(clsString::sEmpty.IsEmpty());
}

// A '\0' char builds an empty string, but AddChar('\0') stores the NUL as text and raises the
// length to 3. Construction with a count and copying both keep embedded NULs, and a count of -1
// takes the C length.
TEST(clsString, CharactersAndNulBytes) {
    EXPECT_TRUE(clsString('\0').IsEmpty());
    EXPECT_EQ(std::string(clsString('x')), "x");

    clsString ab("ab");
    ab.AddChar('\0');
    EXPECT_EQ(ab.Length(), 3);
    EXPECT_EQ(ab.GetLast(), 0);
    ExpectTerminated(ab);

    clsString withNul("a\0b", 3);
    EXPECT_EQ(std::string(withNul), std::string("a\0b", 3));
    clsString copy(withNul);
    EXPECT_EQ(std::string(copy), std::string("a\0b", 3));
    EXPECT_EQ(std::string(clsString("hello", -1)), "hello");

    char c = 'q';
    clsString assigned;
    assigned = c;
    EXPECT_EQ(std::string(assigned), "q");
    c = 0;
    assigned = c;
    EXPECT_TRUE(assigned.IsEmpty());
}

// '+' always concatenates. '&' joins only when both sides have text, and gives empty otherwise.
TEST(clsString, ConcatenationAndJoin) {
    const clsString a("ab"), b("cd"), empty;
    EXPECT_EQ(std::string(a + "cd"), "abcd");
    EXPECT_EQ(std::string(a + b), "abcd");
    EXPECT_EQ(std::string("x" + b), "xcd");
    EXPECT_EQ(std::string(empty + ""), "");

    EXPECT_EQ(std::string("id=" & clsString("7")), "id=7");
    EXPECT_TRUE(("" & a).IsEmpty());
    EXPECT_TRUE((a & "").IsEmpty());
    EXPECT_TRUE((empty & "x").IsEmpty());
    EXPECT_TRUE((empty & b).IsEmpty());
    EXPECT_EQ(std::string(a & b), "abcd");
    EXPECT_EQ(std::string(a & "!"), "ab!");
}

// Each call reads from its own string. The results show the source is read in full before the
// string grows or changes, so self-appends do not read freed or moved bytes.
TEST(clsString, AppendingToItself) {
    clsString s("ab");
    s += s;
    EXPECT_EQ(std::string(s), "abab");
    s.Add(s.Buffer() + 1, 2);
    EXPECT_EQ(std::string(s), "ababba");
    s.Insert(0, s);  // inserting into itself does nothing
    EXPECT_EQ(std::string(s), "ababba");
    s.Set(s, 0);
    EXPECT_EQ(std::string(s), "ababba");
    // Three bytes from index 2 of "ababba" are "abb".
    s.GetCharsFrom(s.Buffer() + 2, 3);
    EXPECT_EQ(std::string(s), "abb");
    ExpectTerminated(s);
}

TEST(clsString, AddAndAppend) {
    clsString s;
    s.Add("xyz", -1);  // on an empty string a negative count takes the C text
    EXPECT_EQ(std::string(s), "xyz");
    s.Add("qq", -1);  // on a non-empty one it appends nothing
    EXPECT_EQ(std::string(s), "xyz");
    s.Add(nullptr, 3);
    s.Add("a\0b", 3);
    EXPECT_EQ(std::string(s), std::string("xyza\0b", 6));

    struct Case {
        const char* start;
        const char* text;
        const char* result;
    };
    // Append puts the separator only between two non-empty parts.
    const Case cases[] = {{"", "b", "b"}, {"a", "b", "a, b"}, {"a", "", "a"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start + std::string("|") + c.text);
        clsString t(c.start);
        t.Append(c.text, ", ");
        EXPECT_EQ(std::string(t), c.result);
        clsString u(c.start);
        u.Append(c.text, clsString(", "));
        EXPECT_EQ(std::string(u), c.result);
    }
}

// Insert at the length appends, so 5 in "abcde" adds 'f'. Positions past the length or negative
// are ignored, as is empty text.
TEST(clsString, InsertAndMove) {
    clsString s("ace");
    s.Insert(1, "b").Insert(3, "d").Insert(5, "f");
    EXPECT_EQ(std::string(s), "abcdef");
    s.Insert(7, "x").Insert(-1, "x").Insert(2, "");
    EXPECT_EQ(std::string(s), "abcdef");
    // InsertChar returns the char even when the position is out of range and nothing is inserted.
    EXPECT_EQ(s.InsertChar(0, '>'), '>');
    EXPECT_EQ(s.InsertChar(99, '?'), '?');
    EXPECT_EQ(std::string(s), ">abcdef");
    // MoveChar takes the byte at the first index and puts it at the second. An index at or past
    // the length makes it do nothing.
    s.MoveChar(0, 6);
    EXPECT_EQ(std::string(s), "abcdef>");
    s.MoveChar(6, 0).MoveChar(0, 0).MoveChar(0, 7);
    EXPECT_EQ(std::string(s), ">abcdef");
    ExpectTerminated(s);
}

// PushChar adds 16 bytes of capacity whenever 3 or fewer are free before the push. Growth comes at
// lengths 0, 13, 29, 45, 61, 77 and 93, so 100 bytes end in 7 * 16 = 112.
TEST(clsString, PushCharGrowsInStepsOfSixteen) {
    clsString s;
    int expected = 0;
    for (int i = 0; i < 100; ++i) {
        if (expected - s.Length() <= 3) expected += 16;
        s.PushChar(static_cast<char>('a' + i % 26));
        EXPECT_EQ(s.Capacity(), expected) << "after " << i + 1 << " bytes";
        ExpectTerminated(s);
    }
    EXPECT_EQ(s.Length(), 100);
    EXPECT_EQ(s.Capacity(), 112);
}

// Realloc sets the capacity exactly, never lower than it was. The first flag keeps the text, and
// the second fills the bytes after it with zeros. Compact leaves an empty string's capacity as it
// is.
TEST(clsString, ReallocIsExactAndNeverShrinks) {
    clsString s("abc");
    EXPECT_TRUE(s.Realloc(10, true, true));
    EXPECT_EQ(s.Capacity(), 10);
    EXPECT_EQ(std::string(s), "abc");
    EXPECT_EQ(std::memcmp(s.Buffer() + 3, "\0\0\0\0\0\0\0\0", 8), 0);
    EXPECT_TRUE(s.Realloc(5, true, false));
    EXPECT_EQ(s.Capacity(), 10);
    EXPECT_TRUE(s.Realloc(5, false, false));
    EXPECT_TRUE(s.IsEmpty());
    EXPECT_EQ(s.Capacity(), 10);
    s.Compact();
    EXPECT_EQ(s.Capacity(), 10);

    clsString none;
    // With no buffer, a size of 0 returns false; a size of 4 makes a buffer and leaves the string
    // empty.
    EXPECT_FALSE(none.Realloc(0, true, false));
    EXPECT_TRUE(none.Realloc(4, true, false));
    EXPECT_TRUE(none.IsEmpty());
    ExpectTerminated(none);

    clsString reused;
    reused = "a long text to set the buffer";
    const int capacity = reused.Capacity();
    // Assigning a shorter text reuses the existing capacity.
    reused = "short";
    EXPECT_EQ(reused.Capacity(), capacity);
}

TEST(clsString, AUsedBufferHoldsTheTextUntilItGrows) {
    const auto block = std::make_unique<GuardedBytes<8>>();
    char* const bytes = block->bytes;

    clsString s("freed first");
    // UseBuffer drops the string's own text and buffer and takes the caller bytes, with a capacity
    // of n text bytes.
    s.UseBuffer(bytes, 8);
    EXPECT_TRUE(s.IsEmpty());
    EXPECT_EQ(s.Capacity(), 8);
    s = "1234567";
    EXPECT_EQ(s.Buffer(), bytes);
    s += "8";  // the capacity, exactly
    EXPECT_EQ(s.Buffer(), bytes);
    EXPECT_EQ(std::string(s), "12345678");
    ExpectTerminated(s);

    const clsString copy(s);  // an own buffer
    EXPECT_NE(copy.Buffer(), bytes);
    s.PushChar('9');  // past the capacity: the text moves to the heap
    EXPECT_NE(s.Buffer(), bytes);
    EXPECT_EQ(std::string(s), "123456789");
    EXPECT_EQ(std::string(copy), "12345678");
    // An intact guard shows no write went past the caller bytes, even while exactly 8 bytes were
    // held.
    EXPECT_TRUE(block->GuardKept());
    ExpectTerminated(s);

    // Converted in place, freed, wiped: the used bytes are never deleted.
    clsString converted;
    // ConvertToUTF8 from code page 1252 turns 0xE9 into the two bytes C3 A9. The result fits in
    // the 8 bytes.
    converted.UseBuffer(bytes, 8);
    converted = "caf\xe9";
    converted.ConvertToUTF8(1252);
    EXPECT_EQ(std::string(converted), "caf\xc3\xa9");
    clsString freed;
    freed.UseBuffer(bytes, 8);
    freed = "x";
    // ClearExt with release, and Wipe, both leave a null buffer without deleting the caller bytes.
    freed.ClearExt(true, false);
    EXPECT_EQ(freed.Buffer(), nullptr);
    freed.UseBuffer(bytes, 8);
    freed = "y";
    freed.Wipe();
    EXPECT_EQ(freed.Buffer(), nullptr);
}

// A used buffer with no room for text is the caller's all the same: nothing the string does
// frees it or hands it to another string (under ASan a delete of it is reported).
TEST(clsString, AUsedBufferWithNoRoomForTextStaysTheCallers) {
    // Zero text bytes: any text at all has to leave the caller block.
    const auto block = std::make_unique<GuardedBytes<0>>();
    struct Case {
        const char* name;
        // Plain function pointers, so the lambdas capture nothing, and the string and bytes come
        // in as arguments.
        void (*use)(clsString& s, const char* bytes);
    };
    const Case cases[] = {
        {"grown",
         [](clsString& s, const char* bytes) {
             s = "x";
             EXPECT_NE(s.Buffer(), bytes);
         }},
        {"freed", [](clsString& s, const char*) { s.ClearExt(true, false); }},
        {"wiped", [](clsString& s, const char*) { s.Wipe(); }},
        {"swapped",
         [](clsString& s, const char* bytes) {
             clsString own("own");
             s.Swap(own);
             EXPECT_NE(own.Buffer(), bytes);
             EXPECT_EQ(std::string(s), "own");
         }},
        {"converted", [](clsString& s, const char*) { s.ConvertToUTF8(1252); }},
        {"destroyed", [](clsString&, const char*) {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            clsString s("freed first");
            // Even with capacity 0, the buffer points at the caller bytes.
            s.UseBuffer(block->bytes, 0);
            EXPECT_EQ(s.Buffer(), block->bytes);
            EXPECT_EQ(s.Capacity(), 0);
            EXPECT_TRUE(s.IsEmpty());
            c.use(s, block->bytes);
        }
        EXPECT_TRUE(block->GuardKept());
    }
}

// Swap hands own buffers over as they are; a used buffer stays with its string, which takes a
// copy of the other text (in place while it fits) and gives one.
TEST(clsString, SwapHandsOverOwnBuffersAndKeepsUsedOnes) {
    // The embedded NUL checks that Swap carries the lengths and not just the C text.
    clsString a(std::string("a\0b", 3).c_str(), 3);
    clsString b("longer text");
    const char* const aBytes = a.Buffer();
    const char* const bBytes = b.Buffer();
    a.Swap(b);
    EXPECT_EQ(a.Buffer(), bBytes);
    EXPECT_EQ(b.Buffer(), aBytes);
    EXPECT_EQ(std::string(a.Buffer(), a.Length()), "longer text");
    EXPECT_EQ(std::string(b.Buffer(), b.Length()), std::string("a\0b", 3));
    // Swapping with itself changes nothing.
    a.Swap(a);
    EXPECT_EQ(std::string(a), "longer text");
    clsString empty;
    empty.Swap(a);
    EXPECT_TRUE(a.IsEmpty());
    EXPECT_EQ(empty.Buffer(), bBytes);

    // Ten bytes with capacity 8: text bytes plus the terminator's two.
    char bytes[10];
    clsString used;
    used.UseBuffer(bytes, 8);
    used = "short";
    clsString own("own");
    used.Swap(own);
    EXPECT_EQ(used.Buffer(), bytes);
    EXPECT_EQ(std::string(used), "own");
    EXPECT_EQ(std::string(own), "short");
    EXPECT_NE(own.Buffer(), bytes);
    clsString big("more than eight");
    big.Swap(used);  // too long for the used bytes: the text moves to the heap
    EXPECT_EQ(std::string(used), "more than eight");
    EXPECT_NE(used.Buffer(), bytes);
    EXPECT_EQ(std::string(big), "own");
    ExpectTerminated(used);
    ExpectTerminated(big);
}

TEST(clsString, ChangeLengthAndClearing) {
    clsString s("abc");
    // ChangeLength returns a pointer for writing into the new bytes. A shorter length cuts the
    // text, and -1 changes nothing.
    char* p = s.ChangeLength(6, true);
    ASSERT_NE(p, nullptr);
    std::memcpy(p + 3, "def", 3);
    EXPECT_EQ(std::string(s), "abcdef");
    s.ChangeLength(2, true);
    EXPECT_EQ(std::string(s), "ab");
    s.ChangeLength(-1, true);
    EXPECT_EQ(std::string(s), "ab");

    // SetNull writes a terminator at the index without changing Length, so c_str reads "a" while
    // the length stays 2.
    EXPECT_FALSE(s.SetNull(1));
    EXPECT_STREQ(s.c_str(), "a");
    EXPECT_EQ(s.Length(), 2);

    s = "secret";
    // With these flags ClearExt empties the text, keeps the buffer, and zeros its whole capacity.
    s.ClearExt(false, true);
    EXPECT_TRUE(s.IsEmpty());
    for (int i = 0; i < s.Capacity(); ++i) EXPECT_EQ(s.Buffer()[i], 0);
    s.ClearExt(true, false);
    EXPECT_EQ(s.Buffer(), nullptr);

    s = "wipe me";
    // WipeTail leaves the text itself untouched.
    s.WipeTail();
    EXPECT_EQ(std::string(s), "wipe me");
    s.Wipe();
    EXPECT_EQ(s.Buffer(), nullptr);
    EXPECT_EQ(s.MaxLen(), 4);
}

// SetStringN copies at most n bytes, and -1 takes the whole C text. Flag 1 turns each CR and LF
// into a space, flag 2 trims both ends, and flag 4 drops a space beside another space or beside a
// non-word byte but keeps a single space between words and a space at the first byte. Text in
// quotes is copied as is.
TEST(clsString, SetStringNFilters) {
    struct Case {
        const char* name;
        const char* text;
        int flags;
        const char* result;
    };
    // "a\r\nb" with flag 1 gives two spaces, one for each of CR and LF.
    const Case cases[] = {
        {"raw", "a b", 0, "a b"},
        {"one line", "  a \r\n b  ", 7, "a b"},
        {"quoted kept", "x 'a \r\n  b' y", 7, "x'a \r\n  b'y"},
        {"trim only", "  a  b  ", 2, "a  b"},
        {"line breaks", "a\r\nb", 1, "a  b"},
        {"spaces between words", "a  b + c", 4, "a b+c"},
        {"single space kept", "ab cd", 4, "ab cd"},
        {"first byte space", " ab", 4, " ab"},
        {"breaks and spaces", "a\r\n\r\nb", 5, "a b"},
        {"only spaces", "    ", 6, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clsString s("previous");
        s.SetStringN(-1, c.text, c.flags);
        EXPECT_EQ(std::string(s), c.result);
        ExpectTerminated(s);
    }
    // A count of 0 or a null text gives an empty string.
    clsString s;
    s.SetStringN(3, "abcdef", 0);
    EXPECT_EQ(std::string(s), "abc");
    s.SetStringN(0, "abc", 0);
    EXPECT_TRUE(s.IsEmpty());
    s.SetStringN(2, nullptr, 0);
    EXPECT_TRUE(s.IsEmpty());
    // flag 4 looks at the next byte only within the n given bytes
    s.SetStringN(2, "a bc", 4);
    EXPECT_EQ(std::string(s), "a");
}

// FixedLen with a negative width fills on the left and keeps the rightmost bytes; with a positive
// width it fills on the right and keeps the leftmost. A width of 0 leaves the text as is.
TEST(clsString, FixedWidth) {
    struct Case {
        const char* text;
        int fill, width;
        const char* result;
    };
    const Case cases[] = {
        {"42", '0', -5, "00042"},  {"12345", '0', -2, "45"}, {"ab", '.', 4, "ab.."},
        {"abcdef", '.', 3, "abc"}, {"abc", '.', 0, "abc"},   {"", '*', 2, "**"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " " + std::to_string(c.width));
        clsString s(c.text);
        s.FixedLen(c.fill, c.width);
        EXPECT_EQ(std::string(s), c.result);
        ExpectTerminated(s);
    }
    clsString s("abc");
    // A width of -1 in FillRight or 0 in FillLeft empties the string instead of leaving it.
    EXPECT_TRUE(s.FillRight('x', -1).IsEmpty());
    s = "abc";
    EXPECT_TRUE(s.FillLeft('x', 0).IsEmpty());
    s = "abc";
    EXPECT_EQ(std::string(s.FillLeft('-', 5)), "--abc");
    EXPECT_EQ(std::string(clsString::StringOfChars('z', 3)), "zzz");
    EXPECT_TRUE(clsString::StringOfChars('z', 0).IsEmpty());
}

// CopyTo(dst, n, true) copies at most n - 1 bytes and writes a terminator. With false it copies up
// to n bytes and writes no terminator, even when the text is shorter. A null destination is
// ignored.
TEST(clsString, CopyToCallerBuffers) {
    char dst[12];
    std::memset(dst, '#', sizeof dst);
    clsString("abcdef").CopyTo(dst, 4, true);
    EXPECT_EQ(std::string(dst, 5), std::string("abc\0#", 5));

    std::memset(dst, '#', sizeof dst);
    clsString("abcdef").CopyTo(dst, 4, false);
    EXPECT_EQ(std::string(dst, 5), "abcd#");

    std::memset(dst, '#', sizeof dst);
    clsString("ab").CopyTo(dst, 10, false);
    EXPECT_EQ(std::string(dst, 3), "ab#");

    std::memset(dst, '#', sizeof dst);
    // With n of 1 only the terminator fits.
    clsString("ab").CopyTo(dst, 1, true);
    EXPECT_EQ(dst[0], 0);
    EXPECT_EQ(dst[1], '#');

    std::memset(dst, '#', sizeof dst);
    clsString().CopyTo(dst, 5, true);
    EXPECT_EQ(dst[0], 0);
    clsString("x").CopyTo(nullptr, 5, true);

    // This form copies from the offset through the terminator; an offset past the length writes
    // just the terminator.
    clsString("abcdef").CopyTo(2, dst);
    EXPECT_STREQ(dst, "cdef");
    clsString("abcdef").CopyTo(7, dst);
    EXPECT_STREQ(dst, "");
}

// xLeft clips to the length, but xRight asking for more than the length gives empty. xMid with -1
// runs to the end, and a count past the end is clipped. A start at the length or below 0 gives
// empty.
TEST(clsString, Substrings) {
    const clsString abc("abc"), abcd("abcd");
    EXPECT_EQ(std::string(abc.xLeft(5)), "abc");
    EXPECT_EQ(std::string(abc.xLeft(2)), "ab");
    EXPECT_TRUE(abc.xRight(5).IsEmpty());
    EXPECT_EQ(std::string(abc.xRight(2)), "bc");
    EXPECT_TRUE(abc.xRight(0).IsEmpty());
    EXPECT_EQ(std::string(abcd.xMid(1, -1)), "bcd");
    EXPECT_EQ(std::string(abcd.xMid(1, 2)), "bc");
    EXPECT_EQ(std::string(abcd.xMid(2, 10)), "cd");
    EXPECT_TRUE(abcd.xMid(4).IsEmpty());
    EXPECT_TRUE(abcd.xMid(-1, 2).IsEmpty());
    // xLast(n) returns the text from index n, so 3 on "abcd" gives "d".
    EXPECT_EQ(std::string(abcd.xLast(3)), "d");
    EXPECT_TRUE(abcd.xLast(4).IsEmpty());

    const clsString nul("ab\0cd", 5);
    // A count of -1 stops at the first NUL; an explicit count keeps it.
    EXPECT_EQ(std::string(nul.xLeft(-1)), "ab");
    EXPECT_EQ(std::string(nul.xLeft(5)), std::string("ab\0cd", 5));
    EXPECT_EQ(abc.GetFirst(), 'a');
    EXPECT_EQ(abc.GetLast(), 'c');
    EXPECT_EQ(clsString().GetFirst(), 0);
}

// Output stops at the first NUL, and an empty string writes nothing.
TEST(clsString, StreamOutputStopsAtNul) {
    std::ostringstream os;
    os << clsString("ab\0cd", 5) << '|' << clsString() << '|' << clsString("x");
    EXPECT_EQ(os.str(), "ab||x");
}

// Ten thousand appends of 10 bytes each must match the same text built with std::string.
TEST(clsString, LongTextsBuiltPieceByPiece) {
    clsString s;
    std::string expected;
    for (int i = 0; i < 10000; ++i) {
        s += "0123456789";
        expected += "0123456789";
    }
    EXPECT_EQ(std::string(s), expected);
    ExpectTerminated(s);
}
