// Tests of string editing: trims, truncation, removal, blank runs,
// span substitution, replacement and ASCII case conversion.
#include <gtest/gtest.h>

#include <string>

#include "dorvbase/text/clsString.h"

using dorvbase::clsString;

// As the cases show, Trim(ch, both, right) strips both ends when both is true ("xxaxx" to "a"),
// else only the right end ("xxa") or only the left ("axx"). Trimming everything leaves an empty
// string that still has a buffer.
TEST(clsStringEdit, Trims) {
    clsString s("   ");
    s.Trim(' ', true, false);
    EXPECT_TRUE(s.IsEmpty());
    EXPECT_NE(s.Buffer(), nullptr);

    s = "xxaxx";
    EXPECT_EQ(std::string(s.Trim('x', false, false)), "axx");
    s = "xxaxx";
    EXPECT_EQ(std::string(s.Trim('x', false, true)), "xxa");
    s = "xxaxx";
    EXPECT_EQ(std::string(s.Trim('x', true, false)), "a");
    s = "  a  ";
    // LTrim edits in place, so RTrim then works on "a  ".
    EXPECT_EQ(std::string(s.LTrim(' ')), "a  ");
    EXPECT_EQ(std::string(s.RTrim(' ')), "a");

    struct Case {
        std::string text;
        bool left;
        const char* result;
    };
    // TrimRN strips trailing blanks, CR and LF, and leading ones as well when left is true.
    const Case cases[] = {
        {"abc\r\n", false, "abc"},
        {"\n", false, ""},
        {" \nabc ", true, "abc"},
        {" \nabc ", false, " \nabc"},
        {std::string("a\0b\n", 4), false, "a"},  // a NUL ends the text
        {"", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The explicit length keeps the NUL inside the stored text.
        clsString t(c.text.data(), static_cast<int>(c.text.size()));
        t.TrimRN(c.left);
        EXPECT_EQ(std::string(t), c.result);
    }
}

// TruncateLeft(n) drops the first n bytes. Past the length it leaves an empty but allocated
// string, while a negative n frees the buffer.
TEST(clsStringEdit, Truncation) {
    clsString s("abcd");
    EXPECT_EQ(std::string(s.TruncateLeft(2)), "cd");
    s = "abcd";
    EXPECT_TRUE(s.TruncateLeft(9).IsEmpty());
    EXPECT_NE(s.Buffer(), nullptr);
    s = "abcd";
    s.TruncateLeft(-1);
    EXPECT_EQ(s.Buffer(), nullptr);
    s = "abcd";
    EXPECT_EQ(std::string(s.TruncateLeft(0)), "abcd");

    // Truncate keeps the first n bytes and TruncateRight drops the last n. A larger n keeps all or
    // clears all; a negative n empties the string with Truncate but changes nothing with
    // TruncateRight.
    EXPECT_EQ(std::string(s.Truncate(2)), "ab");
    EXPECT_EQ(std::string(s.Truncate(9)), "ab");
    EXPECT_TRUE(s.Truncate(-3).IsEmpty());
    s = "abcd";
    EXPECT_EQ(std::string(s.TruncateRight(1)), "abc");
    EXPECT_EQ(std::string(s.TruncateRight(-1)), "abc");
    EXPECT_TRUE(s.TruncateRight(7).IsEmpty());
}

// Remove(pos, count) clamps the count at the end. It ignores a position at or past the end, a
// negative position and a zero count. It works over the stored length, so bytes after a NUL move
// up.
TEST(clsStringEdit, Removal) {
    clsString s("abcde");
    EXPECT_EQ(std::string(s.Remove(1, 2)), "ade");
    s = "abcde";
    EXPECT_EQ(std::string(s.Remove(3, 5)), "abc");
    s = "abcde";
    EXPECT_EQ(std::string(s.Remove(5, 1).Remove(-1, 1).Remove(0, 0)), "abcde");
    clsString nul("ab\0cd", 5);
    EXPECT_EQ(std::string(nul.Remove(0, 1)), std::string("b\0cd", 4));
    s = "a,b,,c";
    EXPECT_EQ(std::string(s.Remove(',')), "abc");
}

// Each run of blanks, CR and LF included, becomes one space, and a trailing run goes. Quoted text,
// even after an unclosed quote, is left alone. With afterPunct, blanks after a comma go too, but
// not those after '*'.
TEST(clsStringEdit, RemoveDoubleSpaces) {
    struct Case {
        const char* text;
        bool afterPunct;
        const char* result;
    };
    const Case cases[] = {
        {"  a\r\n  b", false, " a b"},
        {"x 'a  b'  y", false, "x 'a  b' y"},
        {"x \"a \r\n b\"", false, "x \"a \r\n b\""},
        {"a  ,  b", true, "a ,b"},
        {"a  *  b", true, "a * b"},
        {"a  ,  b", false, "a , b"},
        {"   ", false, ""},
        {"a\tb  ", false, "a\tb"},
        {"'open  quote", false, "'open  quote"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        clsString s(c.text);
        EXPECT_EQ(std::string(s.RemoveDoubleSpaces(c.afterPunct)), c.result);
        // NoDoubleSpaces on a temporary must give the same text as the in-place
        // RemoveDoubleSpaces.
        EXPECT_EQ(std::string(clsString(c.text).NoDoubleSpaces(c.afterPunct)), c.result);
    }
}

// Subst(pos, count, text) clamps a count that runs past the end. A negative count inserts without
// removing, and a position at the length changes nothing.
TEST(clsStringEdit, Subst) {
    clsString s("abc");
    EXPECT_EQ(std::string(s.Subst(1, 1, "xyz")), "axyzc");
    EXPECT_EQ(s.Length(), 5);
    s = "abc";
    EXPECT_EQ(std::string(s.Subst(1, 2, "")), "a");
    s = "abc";
    EXPECT_EQ(std::string(s.Subst(1, 99, "Z")), "aZ");
    s = "abc";
    EXPECT_EQ(std::string(s.Subst(1, -4, "Z")), "aZbc");
    EXPECT_EQ(std::string(s.Subst(4, 1, "Q")), "aZbc");
    // With itself as the source, the old text "aZbc" replaces its own first byte.
    s.Subst(0, 1, s);
    EXPECT_EQ(std::string(s), "aZbcZbc");
}

// Flags in order: firstOnly, caseSensitive, wordStart. Matches are taken left to right in one pass
// without overlap, so "aaa" gives "ba" and three blanks become two. wordStart accepts a match only
// after a blank or '-', never after a letter.
TEST(clsStringEdit, Replace) {
    struct Case {
        const char* text;
        const char* find;
        const char* repl;
        bool firstOnly, caseSensitive, wordStart;
        const char* result;
    };
    const Case cases[] = {
        {"aBab", "ab", "x", false, false, false, "xx"},
        {"aBab", "ab", "x", false, true, false, "aBx"},
        {"aBab", "ab", "x", true, false, false, "xab"},
        {"cab-ab", "ab", "x", false, false, true, "cab-x"},
        {"ab cab", "ab", "x", false, false, true, "x cab"},
        {"aaa", "aa", "b", false, false, false, "ba"},
        {"abc", "", "x", false, false, false, "abc"},
        {"ab", "abc", "x", false, false, false, "ab"},
        {"a.b.c", ".", "--", false, false, false, "a--b--c"},
        {"xx", "x", "", false, false, false, ""},
        // Texts without letters: caseless and exact are one.
        {"a  b   c", "  ", " ", false, false, false, "a b  c"},
        {"A\nb\n", "\n", " ", false, false, false, "A b "},
        {"1-0 a-1", "-1", "!", false, false, true, "1-0 a-1"},
        {"1-0 -1", "-1", "!", false, false, true, "1-0 !"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.find);
        const clsString s(c.text);
        // Replace on a const string returns a new one, while ReplaceThis edits in place; both must
        // agree.
        EXPECT_EQ(std::string(s.Replace(c.find, c.repl, c.firstOnly, c.caseSensitive, c.wordStart)),
                  c.result);
        clsString t(c.text);
        t.ReplaceThis(c.find, c.repl, c.firstOnly, c.caseSensitive, c.wordStart);
        EXPECT_EQ(std::string(t), c.result);
    }
    // A replacement much longer than the text outgrows the first allocation.
    const clsString many = clsString::StringOfChars('a', 300);
    // Each of the 300 bytes grows to three: 300 times 3 is 900.
    EXPECT_EQ(many.Replace("a", "bcd").Length(), 900);
}

TEST(clsStringEdit, Case) {
    // AllFirstUpper raises each word's first letter and lowers the rest, and a word led by a digit
    // stays lower. UCase and LCase change ASCII letters only and run past embedded NULs.
    EXPECT_EQ(std::string(clsString("hELLO wORLD-foo 9lives").AllFirstUpper()), "Hello World-Foo 9lives");
    EXPECT_EQ(std::string(clsString("hELLO").FirstUpper()), "HELLO");
    EXPECT_EQ(std::string(clsString("aB\xE0z").UCase()), "AB\xE0Z");
    EXPECT_EQ(std::string(clsString("aB\xC0Z").LCase()), "ab\xC0z");
    EXPECT_EQ(std::string(clsString("a\0b", 3).UCase()), std::string("A\0B", 3));
    EXPECT_TRUE(clsString().UCase().IsEmpty());
    EXPECT_TRUE(clsString().FirstUpper().IsEmpty());
}
