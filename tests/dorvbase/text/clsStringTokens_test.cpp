// Tests of tokens and splitting: the cursor tokeniser with empty tokens, skipping and quotes,
// the left/right cuts, delimited and skipping tokens, the marker extractor, the fixed-width
// splitter and the in-place cuts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dorvbase/text/clsString.h"

using dorvbase::clsString;

namespace {

// Passing the length keeps embedded NUL bytes, which a C text would cut off.
clsString Bytes(const std::string& text) {
    return clsString(text.data(), static_cast<int>(text.size()));
}

// Every token of text with the cursor, and the cursor after each.
std::vector<std::string> AllTokens(const clsString& text, char sep, bool quotes, bool skip) {
    std::vector<std::string> out;
    // The loop ends once Token sets the cursor to -1. Each entry records the token and the cursor
    // it left, as "token@cursor".
    for (int pos = 0; pos >= 0;) {
        const clsString token = text.Token(sep, pos, quotes, skip);
        out.push_back(std::string(token) + "@" + std::to_string(pos));
    }
    return out;
}

}  // namespace

// Token returns the text up to the next separator and moves the cursor past it, or sets the cursor
// to -1 on the last token. With "a,,b" the empty token between the commas leaves the cursor at 3.
// A trailing separator adds no final empty token. skip drops empty tokens, and quotes keeps
// separators inside quotes, quote marks included.
TEST(clsStringTokens, Token) {
    struct Case {
        std::string text;
        bool quotes, skip;
        std::vector<std::string> tokens;  // token@cursor after the call
    };
    const Case cases[] = {
        {"a,,b", false, false, {"a@2", "@3", "b@-1"}},
        {"a,,b", false, true, {"a@2", "b@-1"}},
        {"a,", false, false, {"a@-1"}},
        {",a", false, false, {"@1", "a@-1"}},
        {",,", false, false, {"@1", "@-1"}},
        {",,", false, true, {"@-1"}},
        {"", false, false, {"@-1"}},
        {"abc", false, false, {"abc@-1"}},
        {"'x,y',z", true, false, {"'x,y'@6", "z@-1"}},
        {"'x,y',z", false, false, {"'x@3", "y'@6", "z@-1"}},
        {"\"it's,ok\",z", true, false, {"\"it's,ok\"@10", "z@-1"}},
        {"'open,", true, false, {"'open@-1"}},  // the last byte ends the token even in quotes
        {"a,\"b,c\"", true, false, {"a@2", "\"b,c\"@-1"}},
        {std::string("ab\0cd,e", 7), false, false, {"ab@-1"}},  // a NUL ends the text
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(AllTokens(Bytes(c.text), ',', c.quotes, c.skip), c.tokens);

        // The same tokens into one string, whose buffer, large enough, is kept.
        clsString token("a buffer larger than every token");
        // Only the address is kept, to check afterwards that TokenInto wrote into the same
        // storage.
        const char* const buffer = token.Buffer();
        std::vector<std::string> into;
        for (int pos = 0; pos >= 0;) {
            Bytes(c.text).TokenInto(token, ',', pos, c.quotes, c.skip);
            into.push_back(std::string(token) + "@" + std::to_string(pos));
        }
        EXPECT_EQ(into, c.tokens);
        EXPECT_EQ(token.Buffer(), buffer);
    }

    const clsString s("a,b");
    // A cursor of -1, a cursor at the length, or a string with no text all give an empty token and
    // leave the cursor at -1.
    int pos = -1;
    EXPECT_TRUE(s.Token(',', pos).IsEmpty());
    EXPECT_EQ(pos, -1);
    pos = 3;
    EXPECT_TRUE(s.Token(',', pos).IsEmpty());
    EXPECT_EQ(pos, -1);
    pos = 0;
    EXPECT_TRUE(clsString().Token(',', pos).IsEmpty());
    EXPECT_EQ(pos, -1);
}

// TokenLeft and TokenRight cut at the first separator; the two TokenLastLeft forms and
// TokenLastRight cut at the last one. With no separator, TokenLeft, TokenLastLeft(false) and
// TokenLastRight return the whole text, while TokenRight and TokenLastLeft(true) return empty. The
// cuts from the left stop at a NUL, but TokenLastRight also cuts at one: "ab\0c" gives "c".
TEST(clsStringTokens, LeftAndRightCuts) {
    struct Case {
        std::string text;
        char sep;
        const char *left, *right, *lastLeft, *lastLeftOrEmpty, *lastRight;
    };
    const Case cases[] = {
        {"key:value", ':', "key", "value", "key", "key", "value"},
        {"key:", ':', "key", "", "key", "key", ""},
        {":value", ':', "", "value", "", "", "value"},
        {"a/b/c", '/', "a", "b/c", "a/b", "a/b", "c"},
        {"abc", '/', "abc", "", "abc", "", "abc"},
        {"", '/', "", "", "", "", ""},
        {std::string("a/b\0c", 5), '/', "a", "b", "a/b", "a/b", "c"},  // NUL: end or separator
        {std::string("ab\0c", 4), '/', "ab", "", "ab", "ab", "c"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const clsString s = Bytes(c.text);
        EXPECT_EQ(std::string(s.TokenLeft(c.sep)), c.left);
        EXPECT_EQ(std::string(s.TokenRight(c.sep)), c.right);
        EXPECT_EQ(std::string(s.TokenLastLeft(c.sep, false)), c.lastLeft);
        EXPECT_EQ(std::string(s.TokenLastLeft(c.sep, true)), c.lastLeftOrEmpty);
        EXPECT_EQ(std::string(s.TokenLastRight(c.sep)), c.lastRight);
    }
}

// An empty text without a buffer and one that keeps its buffer give empty tokens and empty
// cuts; TokenLastRight once stepped back from the null buffer (clang's UBSan stops there).
TEST(clsStringTokens, EmptyTextsGiveEmptyTokens) {
    // Truncate keeps the buffer, and the ASSERT makes sure the two loop cases really differ.
    clsString emptied("abc");
    emptied.Truncate(0);
    ASSERT_NE(emptied.Buffer(), nullptr);
    for (const clsString& s : {clsString(), emptied}) {
        SCOPED_TRACE(s.Buffer() ? "with a buffer" : "without a buffer");
        int pos = 0;
        EXPECT_TRUE(s.Token('/', pos, true, true).IsEmpty());
        EXPECT_EQ(pos, -1);
        EXPECT_TRUE(s.TokenLeft('/').IsEmpty());
        EXPECT_TRUE(s.TokenRight('/').IsEmpty());
        EXPECT_TRUE(s.TokenLastLeft('/', false).IsEmpty());
        EXPECT_TRUE(s.TokenLastLeft('/', true).IsEmpty());
        EXPECT_TRUE(s.TokenLastRight('/').IsEmpty());
        EXPECT_TRUE(s.TokenLastRight('\0').IsEmpty());
        pos = 0;
        EXPECT_TRUE(s.TokenDelimited('[', ']', pos).IsEmpty());
        EXPECT_EQ(pos, -1);
        pos = 0;
        EXPECT_TRUE(s.TokenSkipping('/', pos, 1).IsEmpty());
        EXPECT_TRUE(s.TokenSubString("<b>", "</b>", 0, true).IsEmpty());
        EXPECT_TRUE(s.Split(2, "-").IsEmpty());
        // Each of the six in-place cuts, chosen by index, must return 0 and leave an empty string.
        for (int cut = 0; cut < 6; ++cut) {
            SCOPED_TRACE(cut);
            clsString t = s;
            const int length = cut == 0   ? t.SplitLeft('/', true)
                               : cut == 1 ? t.SplitRight('/')
                               : cut == 2 ? t.SplitLastLeft('/', false)
                               : cut == 3 ? t.SplitLastLeft('/', true)
                               : cut == 4 ? t.SplitLastRight('/')
                                          : t.SplitLastRight('\0');
            EXPECT_EQ(length, 0);
            EXPECT_TRUE(t.IsEmpty());
        }
    }
}

// TokenDelimited with an opening and a closing byte returns the text between them and moves the
// cursor past the closer, so "ab" leaves it at 5. It sets -1 when the closer is the last byte.
TEST(clsStringTokens, DelimitedAndSkipping) {
    const clsString s("x[ab]y[cd]");
    int pos = 0;
    EXPECT_EQ(std::string(s.TokenDelimited('[', ']', pos)), "ab");
    EXPECT_EQ(pos, 5);
    EXPECT_EQ(std::string(s.TokenDelimited('[', ']', pos)), "cd");
    EXPECT_EQ(pos, -1);
    EXPECT_TRUE(s.TokenDelimited('[', ']', pos).IsEmpty());
    EXPECT_EQ(pos, -1);

    struct Case {
        const char* text;
        int from;
        const char* token;
        int pos;
    };
    // With one byte, that byte both opens and closes. Starting at 7, the closer of "hi" opens "
    // and ", which ends at index 13 and leaves the cursor at 14. A start past the length gives
    // empty and -1.
    const Case delimited[] = {
        {"say |hi| and |yo|", 0, "hi", 8},
        {"say |hi| and |yo|", 7, " and ", 14},
        {"say |hi| and |yo|", 8, "yo", -1},
        {"no marks", 0, "", -1},
        {"open |end", 0, "end", -1},  // no closing byte: up to the end
        {"last|", 0, "", -1},
        {"|a|", 9, "", -1},
    };
    for (const Case& c : delimited) {
        SCOPED_TRACE(c.text);
        int p = c.from;
        EXPECT_EQ(std::string(clsString(c.text).TokenDelimited('|', p)), c.token);
        EXPECT_EQ(p, c.pos);
    }

    // TokenSkipping skips the given number of tokens and returns the next. Skipping 2 from 0 gives
    // "c" and leaves the cursor at 6, the start of "d".
    const clsString list("a,b,c,d");
    pos = 0;
    EXPECT_EQ(std::string(list.TokenSkipping(',', pos, 2)), "c");
    EXPECT_EQ(pos, 6);
    EXPECT_EQ(std::string(list.TokenSkipping(',', pos, 0)), "d");
    pos = 0;
    EXPECT_TRUE(list.TokenSkipping(',', pos, 9).IsEmpty());
    EXPECT_EQ(pos, -1);
    // A negative count gives empty and leaves the cursor where it was, unlike a count past the
    // end, which sets -1.
    pos = 2;
    EXPECT_TRUE(list.TokenSkipping(',', pos, -1).IsEmpty());
    EXPECT_EQ(pos, 2);
}

// TokenSubString finds the start marker and returns the text up to the next end marker, matching
// both without regard to case. With quotes on, a start marker inside quotes is skipped. A missing
// end marker, a negative start, a start past the only marker, or a marker longer than the text all
// give empty.
TEST(clsStringTokens, TokenSubString) {
    struct Case {
        const char* text;
        const char *start, *end;
        int from;
        bool quotes;
        const char* result;
    };
    const Case cases[] = {
        {"SELECT a FROM t WHERE x", "select", "from", 0, false, " a "},
        {"<b>bold</b>", "<B>", "</b>", 0, false, "bold"},
        {"x='<b>' <b>y</b>", "<b>", "</b>", 0, true, "y"},
        {"x='<b>' <b>y</b>", "<b>", "</b>", 0, false, "' <b>y"},
        {"<b></b>", "<b>", "</b>", 0, false, ""},
        {"<b>open", "<b>", "</b>", 0, false, ""},
        {"<b>y</b>", "<b>", "</b>", 1, false, ""},
        {"<b>y</b>", "<b>", "</b>", -1, false, ""},
        {"ab", "abc", "c", 0, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(std::string(clsString(c.text).TokenSubString(c.start, c.end, c.from, c.quotes)),
                  c.result);
    }
}

// Split writes the separator after every piece of n bytes, the last piece included, even when that
// piece is shorter. A width of 0 or an empty separator leaves the text as is.
TEST(clsStringTokens, Split) {
    EXPECT_EQ(std::string(clsString("abcde").Split(2, "-")), "ab-cd-e-");
    EXPECT_EQ(std::string(clsString("abcdefg").Split(3, "|")), "abc|def|g|");
    EXPECT_EQ(std::string(clsString("abcdef").Split(3, "|")), "abc|def|");
    EXPECT_EQ(std::string(clsString("abc").Split(0, "|")), "abc");
    EXPECT_EQ(std::string(clsString("abc").Split(1, "")), "abc");
    EXPECT_EQ(std::string(clsString("abc").Split(5, "\r\n")), "abc\r\n");
    EXPECT_TRUE(clsString().Split(2, "-").IsEmpty());
}

// Each case restarts from the same text. SplitLeft keeps the text before the first ','; with true
// it skips commas inside a quote only when the quote opens the text, so "x'a,b'" still cuts at
// "x'a". SplitRight keeps the text after the first ',' and ignores quotes. SplitLastLeft and
// SplitLastRight keep the text before and after the last ','.
TEST(clsStringTokens, CuttingInPlace) {
    struct Case {
        std::string text;
        const char* splitLeft;
        const char* splitLeftQuoted;
        const char* splitRight;
        const char* splitLastLeft;
        const char* splitLastRight;
    };
    const Case cases[] = {
        {"'a,b',c", "'a", "'a,b'", "b',c", "'a,b'", "c"},
        {"x'a,b',c", "x'a", "x'a", "b',c", "x'a,b'", "c"},
        {"\"a,b\",c", "\"a", "\"a,b\"", "b\",c", "\"a,b\"", "c"},
        {"'a,b,", "'a", "'a,b", "b,", "'a,b", ""},  // the last byte always cuts
        {"abc", "abc", "abc", "abc", "abc", "abc"},
        {",", "", "", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        clsString s = Bytes(c.text);
        // The return value is the new length.
        EXPECT_EQ(s.SplitLeft(',', false), static_cast<int>(std::string(c.splitLeft).size()));
        EXPECT_EQ(std::string(s), c.splitLeft);
        s = Bytes(c.text);
        s.SplitLeft(',', true);
        EXPECT_EQ(std::string(s), c.splitLeftQuoted);
        s = Bytes(c.text);
        s.SplitRight(',');
        EXPECT_EQ(std::string(s), c.splitRight);
        s = Bytes(c.text);
        s.SplitLastLeft(',', false);
        EXPECT_EQ(std::string(s), c.splitLastLeft);
        s = Bytes(c.text);
        s.SplitLastRight(',');
        EXPECT_EQ(std::string(s), c.splitLastRight);
    }

    // The releasing cases leave no buffer.
    clsString s("abc");
    // With true and no separator, SplitLastLeft empties the string and releases the buffer.
    EXPECT_EQ(s.SplitLastLeft(',', true), 0);
    EXPECT_EQ(s.Buffer(), nullptr);
    s = "abc,";
    EXPECT_EQ(s.SplitLastRight(','), 0);
    EXPECT_EQ(s.Buffer(), nullptr);
    // SplitRight to an empty tail keeps the buffer, while SplitLastRight above releases it.
    s = "a,";
    EXPECT_EQ(s.SplitRight(','), 0);
    EXPECT_NE(s.Buffer(), nullptr);
    clsString none;
    EXPECT_EQ(none.SplitLeft(',', true), 0);
    EXPECT_EQ(none.SplitLastRight(','), 0);
}

TEST(clsStringTokens, TokenisingIsLinearInPieces) {
    // Ten thousand fields each come back once; the cursor never goes backwards.
    std::string line;
    for (int i = 0; i < 10000; ++i) line += std::to_string(i) + ",";
    const clsString s = Bytes(line);
    int pos = 0;
    int count = 0;
    for (int last = 0; pos >= 0; ++count) {
        const clsString field = s.Token(',', pos);
        ASSERT_EQ(std::string(field), std::to_string(count));
        // The cursor must rise strictly, so no field is read twice.
        ASSERT_TRUE(pos == -1 || pos > last);
        last = pos;
    }
    EXPECT_EQ(count, 10000);
}
