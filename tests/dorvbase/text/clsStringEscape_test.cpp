// Tests of escaping and quoting: the forms of the XML, URL, HTML, binary and C escapes and of
// SQL and CSV quoting, their round trips over random bytes, and the un-escapers fed random
// input.
#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <string>

#include "dorvbase/text/TextTables.h"
#include "dorvbase/text/clsString.h"

using dorvbase::clsString;

namespace {


// Builds from the data and size, so NUL bytes stay part of the text.
clsString Bytes(const std::string& text) {
    return clsString(text.data(), static_cast<int>(text.size()));
}

// Random bytes, drawn from alphabet when it is given.
std::string Noise(std::mt19937& rng, const std::string& alphabet = "") {
    // Lengths run from 0 to 47, so empty texts are drawn too.
    std::string s(rng() % 48, ' ');
    for (char& c : s)
        c = alphabet.empty() ? static_cast<char>(rng()) : alphabet[rng() % alphabet.size()];
    return s;
}

}  // namespace

// EscapeXML writes the five XML characters as entities. The first flag wraps the result in double
// quotes. The second writes each byte from 0x80 up as a decimal reference (0xE8 is 232); by
// default these bytes are left raw.
TEST(clsStringEscape, XmlForms) {
    const clsString text("a<b & 'c'");
    EXPECT_EQ(std::string(text.EscapeXML()), "a&lt;b &amp; &apos;c&apos;");
    EXPECT_EQ(std::string(text.EscapeXML(true, false)), "\"a&lt;b &amp; &apos;c&apos;\"");
    EXPECT_EQ(std::string(clsString("\"x\">").EscapeXML()), "&quot;x&quot;&gt;");
    EXPECT_EQ(std::string(clsString("caff\xE8").EscapeXML(false, true)), "caff&#232;");
    EXPECT_EQ(std::string(clsString("\x80\xFF").EscapeXML(false, true)), "&#128;&#255;");
    EXPECT_EQ(std::string(clsString("\xE8").EscapeXML()), "\xE8");
    EXPECT_EQ(std::string(clsString().EscapeXML(true, false)), "\"\"");
    EXPECT_EQ(std::string(dorvbase::xmlReplaces[1]), "&amp;");

    struct Case {
        std::string text, plain;
    };
    // UnEscapeXML decodes one level only. An unknown or broken entity loses just its '&'. A
    // numeric one is taken modulo 256 (321 - 256 = 65, 'A'), and without ';' its digits run to the
    // end.
    const Case cases[] = {
        {"x&amp;lt;y", "x&lt;y"},  // one level only
        {"&#65;&#66;", "AB"},
        {"&#321;", "A"},  // modulo 256
        {"&#65", "A"},    // without ';' the number runs to the end
        {"&#;", std::string(1, '\0')},
        {"&AMP;", "AMP;"},
        {"a & b", "a  b"},
        {"&nbsp;x", "nbsp;x"},
        {"&am", "am"},
        {"&quot;&apos;&lt;&gt;", "\"'<>"},
        {"&#x41;", std::string(1, static_cast<char>(('x' - '0') * 100 + 40 + 1))},
    };
    // "&#x41;" is read as decimal, each character counting as its code minus '0'. So 'x' gives 72
    // and the number is 7241, which as a char is 73.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(std::string(Bytes(c.text).UnEscapeXML()), c.plain);
    }

    // QuoteXML wraps the escaped text in the tag. An empty tag gives the escaped text alone, and
    // an empty text gives an empty element.
    EXPECT_EQ(std::string(clsString("1<2").QuoteXML("v")), "<v>1&lt;2</v>");
    EXPECT_EQ(std::string(clsString("1<2").QuoteXML("")), "1&lt;2");
    EXPECT_EQ(std::string(clsString().QuoteXML("v")), "<v></v>");
}

// QuoteXML wrote any tag as it stood: "a b" gave "<a b>x</a b>", which reads back as an
// attribute b and a bad end tag. A tag must be an XML name.
TEST(clsStringEscape, XmlNames) {
    // A valid name starts with a letter, '_' or ':' (UTF-8 letter bytes included) and goes on with
    // those or with digits, '-' and '.'. Blanks, markup characters, '!', '/', '?' and NUL are
    // refused.
    struct Case {
        std::string name;
        bool xmlName;
    };
    const Case cases[] = {
        {"a", true},
        {"_x", true},
        {":x", true},
        {"zt:include", true},
        {"a-b.c_d:1", true},
        {"a--b", true},
        {"\xC3\xA9t\xC3\xA9", true},  // UTF-8 letters
        {"", false},
        {"1a", false},
        {"-a", false},
        {".a", false},
        {"a b", false},
        {"a>b", false},
        {"a<b", false},
        {"a\"b", false},
        {"a'b", false},
        {"a&b", false},
        {"a=b", false},
        {"a/", false},
        {"a?", false},
        {"!x", false},
        {"-->", false},
        {"a\tb", false},
        {std::string("a\0b", 3), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Bytes(c.name).IsXmlName(), c.xmlName);
        // The empty name is skipped because QuoteXML takes it as no tag at all.
        if (c.xmlName || c.name.empty()) continue;
        try {
            (void)clsString("x").QuoteXML(Bytes(c.name));
            ADD_FAILURE() << "quoted";
        } catch (const std::invalid_argument& refused) {
            const std::string told = "the tag \"" + c.name + "\" is no XML name";
            EXPECT_STREQ(refused.what(), told.c_str());  // up to a NUL of the name
        }
    }
}

// EscapeURL keeps letters, digits, - _ . ! * ( ) and, as the cases show, 0x7F. It writes every
// other byte as '%' with two upper-case hex digits, and each escaped form must read back to its
// text.
TEST(clsStringEscape, UrlAndHtmlForms) {
    struct Case {
        std::string text, escaped;
    };
    const Case urls[] = {
        {"a b/c~d", "a%20b%2Fc%7Ed"},
        {"\xC3", "%C3"},
        {"A-Z_0.9!*()", "A-Z_0.9!*()"},
        {"\x7F", "\x7F"},
        {std::string("\n\0", 2), "%0A%00"},
        {"\"#$%&'+,:;<=>?@[\\]^`{|}",
         "%22%23%24%25%26%27%2B%2C%3A%3B%3C%3D%3E%3F%40%5B%5C%5D%5E%60%7B%7C%7D"},
    };
    for (const Case& c : urls) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(std::string(Bytes(c.text).EscapeURL()), c.escaped);
        EXPECT_EQ(std::string(Bytes(c.escaped).UnEscapeURL()), c.text);
    }
    // UnEscapeURL accepts lower-case hex, drops a '%' that lacks two digits and leaves '+' as it
    // is.
    const Case unescapes[] = {
        {"%41%62c", "Abc"}, {"100%2", "100"}, {"a+b", "a+b"}, {"%4a%4A", "JJ"}, {"%", ""},
    };
    for (const Case& c : unescapes) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(std::string(Bytes(c.text).UnEscapeURL()), c.escaped);
    }

    // In EscapeHTML the flag adds enclosing double quotes. The five XML characters become
    // entities, while tab, 0x7F and high bytes become %XX.
    EXPECT_EQ(std::string(clsString("5 > 3").EscapeHTML(true)), "\"5 &gt; 3\"");
    EXPECT_EQ(std::string(clsString("\t").EscapeHTML(false)), "%09");
    EXPECT_EQ(std::string(clsString("<a href='x'>&\"\x7F\xE8").EscapeHTML(false)),
              "&lt;a href=&apos;x&apos;&gt;&amp;&quot;%7F%E8");
    EXPECT_EQ(std::string(clsString().EscapeHTML(false)), "");
}

TEST(clsStringEscape, BinaryAndCForms) {
    // EscapeBinary writes bytes 0 and 1 as the marker byte 1 followed by the byte plus 0x80, and
    // leaves other bytes as they are.
    EXPECT_EQ(std::string(Bytes(std::string("\0\1\2", 3)).EscapeBinary()), "\1\x80\1\x81\2");
    EXPECT_EQ(std::string(clsString("plain").EscapeBinary()), "plain");
    EXPECT_EQ(std::string(clsString("\1").UnEscapeBinary()), "\1");  // a lone marker at the end stays

    struct Case {
        std::string text, escaped;
    };
    // EscapeToC uses the short C escapes where one exists, and \xHH with upper-case hex for other
    // control bytes, 0x7F and high bytes; blank and '~' stay.
    const Case cases[] = {
        {"\r\n", "\\r\\n"},
        {"\xFF", "\\xFF"},
        {std::string("\t\v\b\f\0", 5), "\\t\\v\\b\\f\\0"},
        {"\\'\"", "\\\\\\'\\\""},
        {"\x01~ \x7F", "\\x01~ \\x7F"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.escaped);
        EXPECT_EQ(std::string(Bytes(c.text).EscapeToC()), c.escaped);
    }
    // Each 0xFF byte grows to four characters: 10 times 4 is 40.
    EXPECT_EQ(Bytes(std::string(10, '\xFF')).EscapeToC().Length(), 40);
}

TEST(clsStringEscape, Quoting) {
    // Quote doubles each inner quote and encloses the text, and a zero quote character returns the
    // text unchanged. QuoteV appends a comma to the single-quoted form.
    EXPECT_EQ(std::string(clsString("O'K").Quote('\'')), "'O''K'");
    EXPECT_EQ(std::string(clsString().Quote('\'')), "''");
    EXPECT_EQ(std::string(clsString("O'K").Quote(0)), "O'K");
    EXPECT_EQ(std::string(clsString("x").QuoteV()), "'x',");

    struct CsvCase {
        std::string text;
        char sep;
        bool quote, oneLine;
        std::string field;
    };
    // QuoteCSV(sep, quote, oneLine) appends sep unless it is 0. A CR forces quoting unless oneLine
    // is set. quote forces quoting and doubles inner double quotes; oneLine alone doubles them
    // without enclosing and turns each CR LF into a blank.
    const CsvCase csv[] = {
        {"a;b", ';', false, false, "a;b;"},
        {"a\rb", ';', false, false, "\"a\rb\";"},
        {"x\"y", ',', true, false, "\"x\"\"y\","},
        {"x\"y", 0, false, false, "x\"y"},
        {"\"say hi\"", 0, false, true, "\"\"say hi\"\""},
        {"a\r\nb\r\n", 0, true, true, "\"a b \""},
        {"a\rb", ',', false, true, "a\rb,"},
        {"", ',', false, false, ","},
    };
    for (const CsvCase& c : csv) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(std::string(Bytes(c.text).QuoteCSV(c.sep, c.quote, c.oneLine)), c.field);
    }

    struct StripCase {
        std::string text;
        bool enclosing;
        char q;
        std::string result;
    };
    // Doubled quotes collapse to one, and enclosing also removes the outermost pair only. A given
    // q limits the work to that quote character. A lone quote or an empty pair leaves nothing.
    const StripCase strips[] = {
        {"'O''K'", false, 0, "'O'K'"},
        {"'O''K'", true, 0, "O'K"},
        {"\"x\"", true, '\'', "\"x\""},
        {"'a' 'b'", true, 0, "a' 'b"},
        {"\"it's\"\"\"", true, 0, "it's\""},
        {"''", true, 0, ""},
        {"'", true, 0, ""},
        {"a\"\"b''c", false, '"', "a\"b''c"},
        {"", true, 0, ""},
    };
    for (const StripCase& c : strips) {
        SCOPED_TRACE(c.text);
        clsString s = Bytes(c.text);
        EXPECT_EQ(std::string(s.StripQuotes(c.enclosing, c.q)), c.result);
    }
}

TEST(clsStringEscape, RoundTripsOverRandomBytes) {
    // The XML check text: the five characters together, then each followed by a blank.
    const clsString xml("&'\"<>& ' \" < > ");
    EXPECT_EQ(std::string(xml.EscapeXML(false, false).UnEscapeXML()), std::string(xml));

    std::mt19937 rng(17);
    for (int round = 0; round < 2000; ++round) {
        const clsString s = Bytes(Noise(rng));
        // Traces the bytes in hex so a failing draw can be seen.
        SCOPED_TRACE(std::string(s.GetHex("", false)));
        const bool quote = round % 2 == 0;
        std::string expected = std::string(s);
        if (quote) expected = '"' + expected + '"';
        // With quoting, the enclosing quotes are literal text rather than entities, so they
        // survive the unescape.
        ASSERT_EQ(std::string(s.EscapeXML(quote, true).UnEscapeXML()), expected);
        ASSERT_EQ(std::string(s.EscapeXML().UnEscapeXML()), std::string(s));
        ASSERT_EQ(std::string(s.EscapeURL().UnEscapeURL()), std::string(s));
        const clsString binary = s.EscapeBinary();
        // The escaped form must hold no NUL byte and must restore the input exactly.
        ASSERT_EQ(binary.CountChar('\0', clsString::ccAll), 0);
        ASSERT_EQ(std::string(binary.UnEscapeBinary()), std::string(s));
        for (char q : {'\'', '"'}) {
            clsString quoted = s.Quote(q);
            ASSERT_EQ(std::string(quoted.StripQuotes(true, q)), std::string(s));
        }
        // A field with no separator and forced quoting must be undone by StripQuotes with the
        // double quote.
        clsString field = s.QuoteCSV(0, true, false);
        ASSERT_EQ(std::string(field.StripQuotes(true, '"')), std::string(s));
    }
}

TEST(clsStringEscape, UnescapersTakeRandomInputWithoutFault) {
    std::mt19937 rng(23);
    for (int round = 0; round < 3000; ++round) {
        // Odd rounds draw any byte. Even rounds draw from the characters the un-escapers act on,
        // so entity, percent and marker paths are hit often.
        const clsString s = Bytes(round % 2 ? Noise(rng) : Noise(rng, "&#;0123amplgtquos%1\x01"));
        // No un-escaper and no quote strip may lengthen its input.
        EXPECT_LE(s.UnEscapeXML().Length(), s.Length());
        EXPECT_LE(s.UnEscapeURL().Length(), s.Length());
        EXPECT_LE(s.UnEscapeBinary().Length(), s.Length());
        clsString t = s;
        t.StripQuotes(round % 3 == 0, round % 4 == 0 ? '\'' : 0);
        EXPECT_LE(t.Length(), s.Length());
    }
}
