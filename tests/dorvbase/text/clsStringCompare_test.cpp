// Tests of string comparison and matching: ordering, Confronta, the modes
// of Is with their empty-side rules and patterns, Like, searches and filters.
#include <gtest/gtest.h>

#include <string>

#include "dorvbase/text/clsString.h"

using dorvbase::clsString;
using dorvbase::tagStringCompare;

namespace {


// Lets the cases give modes as plain numbers, including combined flags such as 258, which is 256 |
// 2.
tagStringCompare Mode(int m) {
    return static_cast<tagStringCompare>(m);
}

}  // namespace

TEST(clsStringCompare, OrderingIgnoresAsciiCase) {
    const clsString abc("abc");
    EXPECT_TRUE(abc == "ABC");
    EXPECT_TRUE(abc == clsString("ABC"));
    EXPECT_FALSE(abc != "AbC");
    // Case folding covers ASCII letters only; the bytes 0xC0 and 0xE0 stay different.
    EXPECT_FALSE(clsString("\xC0") == "\xE0");
    EXPECT_TRUE(clsString("ab") < abc);
    EXPECT_TRUE(clsString("abcd") > abc);
    EXPECT_TRUE(clsString("ABD") > abc);
    EXPECT_TRUE(clsString("ab") < "abc");
    EXPECT_TRUE(abc <= "ABC");
    EXPECT_TRUE(abc >= clsString("abc"));

    const clsString empty;
    EXPECT_TRUE(empty < "a");
    EXPECT_TRUE(empty < abc);
    EXPECT_TRUE(abc > empty);
    EXPECT_TRUE(empty == "");
    EXPECT_FALSE(empty == abc);
    // Bytes after an embedded NUL count, so the longer string is not equal.
    EXPECT_FALSE(clsString("ab\0x", 4) == clsString("ab", 2));
}

TEST(clsStringCompare, Confronta) {
    const clsString abc("abc"), empty;
    EXPECT_EQ(empty.Confronta(""), 0);
    EXPECT_LT(empty.Confronta("x"), 0);
    EXPECT_GT(abc.Confronta(static_cast<const char*>(nullptr)), 0);
    EXPECT_EQ(abc.Confronta("ABC"), 0);
    // The first argument is the start index in this string: from index 1, "bc" matches "BC"; from
    // -1 there is no match and the result is positive.
    EXPECT_EQ(abc.Confronta(1, "BC"), 0);
    EXPECT_GT(abc.Confronta(-1, "BC"), 0);
    EXPECT_EQ(abc.Confronta(3, ""), 0);
    // A start past the length compares as empty text, so it sorts before "a".
    EXPECT_LT(abc.Confronta(5, "a"), 0);
    EXPECT_EQ(empty.Confronta(clsString()), 0);
    EXPECT_GT(abc.Confronta(clsString()), 0);
    EXPECT_LT(empty.Confronta(abc), 0);
    EXPECT_LT(abc.Confronta(clsString("abcd")), 0);
    EXPECT_EQ(abc.Confronta(2, clsString("C")), 0);
}

TEST(clsStringCompare, IsModes) {
    struct Case {
        const char* text;
        const char* arg;
        int mode;
        int result;
    };
    const Case cases[] = {
        {"Hello World", "WORLD", 16, 1},
        {"Hello World", "say hello world twice", 1024, 1},
        {"Hello World", "", 32, 0},
        {"Hello World", "", 16, 1},
        {"Hello World", "hello", 32, 1},
        {"Hello World", "WORLD", 64, 1},
        {"Hello World", "Hello", 64, 0},
        {"abc  ", "abc", 2, 0},
        {"abc  ", "abc", 258, 1},
        {"abc  ", "ABC ", 272, 1},
        {"abc", "ABC", 512, 0},
        {"abc", "abc", 512, 1},
        {"", "", 2, 1},
        {"", "", 1, 0},
        {"", "x", 1, -1},
        {"x", "", 1, 1},
        {"", "x", 2, 0},
        {"", "x", 16, 0},
        {"", "", 16, 1},
        {"", "", 32, 0},
        {"", "", 64, 0},
        {"", "", 1024, 0},
        {"", "", 128, 1},
        {"abc", "abc", 256, 0},
        {"abc", "a", 1024, 0},
        {"b", "abc", 1024, 1},
        // Patterns: start, middle and end parts tested on their own.
        {"abc", "a%c", 128, 1},
        {"aXYc", "a%c", 128, 1},
        {"ac", "a%c", 128, 1},
        {"abd", "a%c", 128, 0},
        {"abc", "%b%", 128, 1},
        {"abXab", "ab", 128, 1},
        {"abX", "ab", 128, 0},
        {"x", "%", 128, 1},
        {"", "%", 128, 0},
        {"abcd", "ab%", 128, 1},
        {"abcd", "%zz%d", 128, 0},
        {"abcd", "a%c%x%d", 128, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " | " + c.arg + " | " + std::to_string(c.mode));
        const clsString s(c.text);
        const int got = s.Is(c.arg, Mode(c.mode));
        // Mode 1 yields an ordering, of which only the sign is fixed; the other modes yield 0 or
        // 1.
        if (c.mode == 1)
            EXPECT_EQ((got > 0) - (got < 0), c.result);
        else
            EXPECT_EQ(got, c.result);
        // The clsString overload must agree in sign with the C-string one.
        const int viaString = s.Is(clsString(c.arg), Mode(c.mode));
        EXPECT_EQ((viaString > 0) - (viaString < 0), (got > 0) - (got < 0));
    }
}

TEST(clsStringCompare, IsLimitsArgumentAndHandlesNuls) {
    const clsString abc("abc");
    // The last argument caps how much of the argument is used, so only "ab" of "abx" is compared.
    EXPECT_EQ(abc.Is("abx", Mode(32), 2), 1);
    // A null argument acts as an empty one: it matches only an empty string.
    EXPECT_EQ(abc.Is(nullptr, Mode(2)), 0);
    EXPECT_EQ(clsString().Is(nullptr, Mode(2)), 1);
    // Exact comparison sees bytes after a NUL; the other modes stop there.
    const clsString a("ab\0x", 4), b("ab\0y", 4);
    EXPECT_EQ(a.Is(b, Mode(512)), 0);
    EXPECT_EQ(a.Is(a, Mode(512)), 1);
    EXPECT_EQ(a.Is(b, Mode(2)), 1);
    EXPECT_EQ(abc.Is("abc", Mode(256)), 0);
}

TEST(clsStringCompare, Like) {
    struct Case {
        const char* text;
        const char* pattern;
        bool result;
    };
    // From these cases, '%' works only at the start or end of the pattern, a middle '%' must match
    // literally, a lone '%' matches nothing and "%%" matches anything.
    const Case cases[] = {
        {"abc", "%c", true},    {"abc", "a%", true},   {"abc", "%b%", true}, {"", "%%", true},
        {"abc", "%%", true},    {"abc", "%", false},   {"", "%", false},     {"ABC", "abc", true},
        {"abcd", "abc", false}, {"abc", "a%c", false}, {"a%c", "a%c", true}, {"", "", true},
        {"x", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " like " + c.pattern);
        EXPECT_EQ(clsString(c.text).Like(c.pattern, '%'), c.result);
    }
    // With wildcard 0 an empty pattern still matches, and '%' is never a wildcard.
    EXPECT_TRUE(clsString("x").Like("", 0));
    EXPECT_FALSE(clsString("abc").Like("a%", 0));
}

TEST(clsStringCompare, Searching) {
    const clsString text("'x' x");
    // With a quote character, the 'x' inside quotes at index 1 is skipped and the search finds
    // index 4; with no quote characters it finds index 1.
    EXPECT_EQ(text.FindStringQ("x", 0, '\'', '"'), 4);
    EXPECT_EQ(text.FindStringQ("x", 0, 0, 0), 1);
    // The search ignores case and begins at the given index.
    EXPECT_EQ(text.FindStringQ("X", 2, 0, 0), 4);
    EXPECT_EQ(text.FindStringQ("x", -1, 0, 0), -1);
    EXPECT_EQ(text.FindStringQ("toolong", 0, 0, 0), -1);
    // The first "\"b" at index 1 starts a quoted part, so only the one at index 3 is returned.
    EXPECT_EQ(clsString("a\"b\"b").FindStringQ("\"b", 0, '"', 0), 3);

    const clsString abc("abcabc");
    EXPECT_EQ(abc.FindChar('c'), 2);
    EXPECT_EQ(abc.FindChar('c', 3), 5);
    EXPECT_EQ(abc.FindChar('c', 6), -1);
    EXPECT_EQ(abc.FindChar(0), -1);
    // FindChar stops at an embedded NUL, while FindChars below searches the whole length.
    EXPECT_EQ(clsString("ab\0c", 4).FindChar('c'), -1);
    EXPECT_EQ(abc.FindChars("xc", 0), 2);
    EXPECT_EQ(abc.FindChars("", 0), -1);
    EXPECT_EQ(abc.FindChars("z", 0), -1);
    EXPECT_EQ(clsString("ab\0c", 4).FindChars("c", 0), 3);

    EXPECT_EQ(clsString("00012").CountChar('0', clsString::ccLeading), 3);
    EXPECT_EQ(clsString("12000").CountChar('0', clsString::ccTrailing), 3);
    EXPECT_EQ(clsString("10203").CountChar('0', clsString::ccAll), 2);
    // A count mode outside the named ones counts nothing.
    EXPECT_EQ(clsString("000").CountChar('0', static_cast<clsString::enCountChars>(3)), 0);

    EXPECT_EQ(clsString::MinLen("abc", 2), 2);
    EXPECT_EQ(clsString::MinLen("abc", 9), 3);
    EXPECT_EQ(clsString::MinLen(nullptr, 9), 0);
    EXPECT_TRUE(clsString().IsSpaces());
    EXPECT_TRUE(clsString("   ").IsSpaces());
    // Only the space character counts; a tab does not.
    EXPECT_FALSE(clsString("\t").IsSpaces());
    EXPECT_TRUE(clsString("Hello").Contains("LL"));
}

TEST(clsStringCompare, Filters) {
    clsString s("a-b c");
    // The argument replaces each character that is not a letter or digit; 0 removes them instead.
    EXPECT_EQ(std::string(s.ValidateAlNum('_')), "a_b_c");
    s = "a-b c";
    EXPECT_EQ(std::string(s.ValidateAlNum(0)), "abc");
    s = "a\tb";
    EXPECT_EQ(std::string(s.ValidatePrintable('?')), "a?b");
    s = "hello";
    // Validate keeps only the listed characters, so "hello" with "lo" keeps "llo", and an empty
    // list with '.' replaces every character.
    EXPECT_EQ(std::string(s.Validate("lo", 0)), "llo");
    s = "hello";
    EXPECT_EQ(std::string(s.Validate("", '.')), ".....");
    clsString none;
    EXPECT_TRUE(none.ValidateAlNum('_').IsEmpty());
}
