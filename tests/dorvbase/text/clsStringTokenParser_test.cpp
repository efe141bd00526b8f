// Tests of the string members that fill lists: the general tokeniser with quotes and blocks,
// the keyword splitter and the replacement of keyed macros.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dorvbase/collections/clsC.h"
#include "dorvbase/text/clsString.h"
#include "dorvbase/text/clsStrings.h"

using dorvbase::clsCStrings;
using dorvbase::clsString;
using dorvbase::clsStrings;

namespace {

using Texts = std::vector<std::string>;

// A null entry in the list is shown as "_", so it cannot be confused with an empty token.
Texts Tokens(const clsCStrings& out) {
    Texts tokens;
    for (int i = 0; i < out.Count(); ++i) tokens.push_back(out[i] ? std::string(*out[i]) : "_");
    return tokens;
}

// The separators come back as tokens of their own, and the list always ends with an empty end
// token unless the text stops inside an unclosed quote or block. Text around a token is trimmed,
// but a block's content is kept untrimmed.
TEST(clsStringTokenParser, SplitsAtSeparatorsQuotesAndBlocks) {
    // TokenParser's arguments after the separators: quote tokens kept whole, the two quote
    // characters and the bounds of a block, as the case says.
    struct Options {
        bool quoteTokens = false;
        char q1 = '"', q2 = '"';
        const char* blockStart = "";
        const char* blockEnd = "";
    };
    struct Case {
        const char* name;
        std::string text;
        const char* seps;
        Options options;
        Texts tokens;
    };
    // Designated initializers set only the block bounds; quoteTokens and the quote characters keep
    // their defaults from Options.
    const Options cdata{.blockStart = "<![CDATA[", .blockEnd = "]]>"};
    // In "quote tokens", the space after the closing quote is trimmed into the empty token before
    // the ','. In "quote token from the token start", the quote token keeps the space before it
    // because it starts where the token starts.
    const Case cases[] = {
        {"tags", "<a>x</a>", "<>", {}, {"<", "a", ">", "x", "<", "/a", ">", ""}},
        {"CDATA block",
         "<a>x<![CDATA[<y>]]></a>",
         "<>",
         cdata,
         {"<", "a", ">", "x", "<y>", "<", "/a", ">", ""}},
        {"empty block, untrimmed block",
         "<![CDATA[]]>< ![CDATA[ b ]]>",
         "<>",
         cdata,
         {"", "<", "![CDATA[ b ]]", ">", ""}},
        {"quote tokens",
         "a,'b,c' ,d",
         ",",
         {.quoteTokens = true, .q1 = '\''},
         {"a", ",", "'b,c'", "", ",", "d", ""}},
        {"quote token from the token start",
         "a, 'b,c' ,d",
         ",",
         {.quoteTokens = true, .q1 = '\''},
         {"a", ",", " 'b,c'", "", ",", "d", ""}},
        {"quotes only protect", "k=\"a b\" x", " ", {}, {"k=\"a b\"", " ", "x", ""}},
        {"doubled quote stays inside",
         "'it''s',x",
         ",",
         {.quoteTokens = true, .q1 = '\'', .q2 = 0},
         {"'it''s'", ",", "x", ""}},
        {"pending text is trimmed", "  a  ,   ,", ",", {.q1 = 0, .q2 = 0}, {"a", ",", "", ",", ""}},
        {"unterminated quote token",
         "a,'bc",
         ",",
         {.quoteTokens = true, .q1 = '\'', .q2 = 0},
         {"a", ",", "'bc"}},
        {"unterminated quote dropped", "a,'bc", ",", {.q1 = '\'', .q2 = 0}, {"a", ","}},
        {"unterminated block", "a<![CDATA[xyz", "<>", cdata, {"a"}},
        {"empty block end", "a<![CDATA[x]]>", "<>", {.blockStart = "<![CDATA["}, {"a"}},
        {"block start inside quotes", "\"a<![CDATA[b]]>", "<>", cdata, {"\"a", "b", ""}},
        {"NUL acts as a separator",
         std::string("a\0b", 3),
         ",",
         {.q1 = 0, .q2 = 0},
         {"a", "", "b", ""}},
        {"null seps", "a,b", nullptr, {.q1 = 0, .q2 = 0}, {"a,b", ""}},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        clsCStrings out;
        // The list starts out non-empty. Since no "stale" entry appears in the results, each case
        // also shows that TokenParser clears the list before filling it.
        out.cAdd(clsString("stale"), 2);
        const Options& o = t.options;
        const int count = clsString(t.text).TokenParser(
            t.seps, out, o.quoteTokens, o.q1, o.q2, clsString(o.blockStart), clsString(o.blockEnd));
        EXPECT_EQ(Tokens(out), t.tokens);
        // The return value is the count of entries in the list, end token included.
        EXPECT_EQ(count, out.Count());
    }
    // An empty text with a buffer gives the end token alone; without one, nothing.
    clsString empty("x");
    // Truncate(0) empties the text but keeps its buffer, which is what makes this string differ
    // from a default clsString.
    empty.Truncate(0);
    clsCStrings out;
    EXPECT_EQ(empty.TokenParser(",", out, false, 0, 0, clsString(), clsString()), 1);
    EXPECT_EQ(Tokens(out), Texts{""});
    // Reusing out shows that a string with no buffer still clears the list, leaving it empty.
    EXPECT_EQ(clsString().TokenParser(",", out, false, 0, 0, clsString(), clsString()), 0);
    EXPECT_EQ(out.Count(), 0);
}

// TokenDelimiters matches the keywords without regard to case and never inside quotes. It stores
// each keyword as a key, with the text up to the next keyword as its value, and drops the text
// before the first keyword. It appends to the list instead of clearing it.
TEST(clsStringTokenParser, TokenDelimitersCutsAtKeywordsOutsideQuotes) {
    const clsCStrings keywords(clsString("SELECT,FROM,WHERE"), ',');
    struct Case {
        const char* text;
        std::vector<std::string> entries;  // "key=value"
    };
    // In "where first select after", a WHERE before SELECT is not cut, and no WHERE follows
    // SELECT, so only the SELECT entry comes out.
    const Case cases[] = {
        {"select a, b from t where x = 'from'", {"SELECT= a, b ", "FROM= t ", "WHERE= x = 'from'"}},
        {"pre SELECT x WHERE y", {"SELECT= x ", "WHERE= y"}},
        {"where first select after", {"SELECT= after"}},
        {"\"select\" nothing", {}},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.text);
        clsStrings out;
        out.AddString("kept", clsString("1"), false, false);
        // The count includes the "kept" entry already in the list, hence the added one.
        EXPECT_EQ(clsString(t.text).TokenDelimiters(keywords, out),
                  static_cast<int>(t.entries.size()) + 1);
        std::vector<std::string> entries;
        // Starting at 1 skips the "kept" entry.
        for (int i = 1; i < out.Count(); ++i)
            entries.push_back(std::string(out.GetKeyAsString(i)) + "=" +
                              std::string(out.GetString(i)));
        EXPECT_EQ(entries, t.entries);
    }
}

// ReplaceMacros applies the entries in list order, each to the result of the ones before it. Keys
// match without regard to case, and the result is a new string.
TEST(clsStringTokenParser, ReplaceMacrosAppliesEntriesInOrder) {
    clsStrings twoFirst;
    twoFirst.AddString("two", clsString("one"), false, false);
    twoFirst.AddString("one", clsString("1"), false, false);
    // "one two" first becomes "one one" and then "1 1"; in the other order, "1 two" becomes "1
    // one".
    EXPECT_EQ(clsString("one two").ReplaceMacros(twoFirst), "1 1");

    clsStrings oneFirst;
    oneFirst.AddString("one", clsString("1"), false, false);
    oneFirst.AddString("two", clsString("one"), false, false);
    EXPECT_EQ(clsString("one two").ReplaceMacros(oneFirst), "1 one");

    clsStrings macros;
    macros.AddString("%Name%", clsString("Ada"), false, false);
    // Entries with no key or an empty key change nothing, and "name" without the percent signs is
    // not a key match.
    macros.AddString(clsString("no key"));
    macros.AddString("", clsString("empty key"), false, false);
    const clsString text("Hi %NAME%, %name%! name");
    EXPECT_EQ(text.ReplaceMacros(macros), "Hi Ada, Ada! name");
    // The source text itself stays as it was.
    EXPECT_EQ(text, "Hi %NAME%, %name%! name");
    EXPECT_EQ(text.ReplaceMacros(clsStrings::ssEmpty), text);
}

}  // namespace
