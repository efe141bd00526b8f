// Tests of the keyed string list's text and file forms: separated text, joining, the URL,
// message and SQL parsers, the line and ini files, and the scrambled binary form with its
// truncated and corrupted files.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "dorvbase/text/clsStrings.h"
#include "support/TempFile.h"
#include "support/TempFolder.h"
#include "support/Texts.h"

using dorvbase::clsString;
using dorvbase::clsStrings;

namespace {

using Texts = std::vector<std::string>;

// Each case runs twice on the same arguments. AddText appends to a list that already holds "kept"
// and returns the list's new total, not the number of parts it added. SetText then replaces the
// whole list, so "kept" is gone.
TEST(clsStringsText, AddTextSplitsPartsAsTheModeSays) {
    // AddText's arguments after the text: a plain split at commas unless the case says.
    struct Split {
        char sep = ',';
        clsStrings::ssSetVars mode = clsStrings::ssOnlyValue;
        bool trim = false, quotes = false, stripQuotes = false;
        // Left at 0, the quote still protects single-quoted text, as the "quotes protect
        // separators" case shows; the "double quote" case sets '"' instead.
        char quote = 0;
        bool prefixKey = false, unescapeURL = false;
    };
    struct Case {
        const char* name;
        const char* text;
        Split split;
        Texts entries;
    };
    using S = clsStrings;
    // A trailing separator adds no empty part, but a leading or doubled one does. With quotes off,
    // "x='1,2'" splits inside the quotes, and the keyless part "2'" becomes "2'=". With
    // ssKeyFromValue and prefixKey, "name=x" keeps the whole part as its value under key ";name",
    // which gives ";name=name=x".
    const Case cases[] = {
        {"empty part kept", "a,b,,c", {}, {"a", "b", "", "c"}},
        {"final separator", "a,b,", {}, {"a", "b"}},
        {"leading separator", ",a", {}, {"", "a"}},
        {"quotes protect separators",
         "x='1,2',y=3",
         {.mode = S::ssKeyEqualsValue, .quotes = true},
         {"x='1,2'", "y=3"}},
        {"quotes stripped",
         "x='1,2',y=3",
         {.mode = S::ssKeyEqualsValue, .quotes = true, .stripQuotes = true},
         {"x=1,2", "y=3"}},
        {"quotes unset split anyway", "x='1,2'", {.mode = S::ssKeyEqualsValue}, {"x='1", "2'="}},
        {"trimmed",
         "  a = 1 ,  b = 2  ",
         {.mode = S::ssKeyEqualsValue, .trim = true},
         {"a=1", "b=2"}},
        {"tail of spaces", "a,   ", {.trim = true}, {"a"}},
        {"value as key", "p,q", {.mode = S::ssValueAsKey}, {"p=p", "q=q"}},
        {"key from value",
         "name=x;y",
         {.sep = ';', .mode = S::ssKeyFromValue, .prefixKey = true},
         {";name=name=x", ";y=y"}},
        {"no equals", "k", {.mode = S::ssKeyEqualsValue}, {"k="}},
        {"prefix and URL decoding",
         "a=%41%20",
         {.sep = '&', .mode = S::ssKeyEqualsValue, .prefixKey = true, .unescapeURL = true},
         {"&a=A "}},
        {"double quote",
         "a=\"1;2\";b",
         {.sep = ';',
          .mode = S::ssKeyEqualsValue,
          .quotes = true,
          .stripQuotes = true,
          .quote = '"'},
         {"a=1;2", "b="}},
        {"unknown mode adds nothing", "a,b", {.mode = static_cast<S::ssSetVars>(7)}, {}},
        {"empty text", "", {}, {}},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        clsStrings list;
        // This entry shows whether AddText appends or the later SetText replaces.
        list.AddString(clsString("kept"));
        const Split& o = t.split;
        const int count = list.AddText(clsString(t.text), o.sep, o.mode, o.trim, o.quotes,
                                       o.stripQuotes, o.quote, o.prefixKey, o.unescapeURL);
        Texts expected{"kept"};
        expected.insert(expected.end(), t.entries.begin(), t.entries.end());
        EXPECT_EQ(Entries(list), expected);
        // The return value equals Count(), so for the unknown mode it is 1 even though nothing was
        // parsed.
        EXPECT_EQ(count, list.Count());
        list.SetText(clsString(t.text), o.sep, o.mode, o.trim, o.quotes, o.stripQuotes, o.quote,
                     o.prefixKey, o.unescapeURL);
        EXPECT_EQ(Entries(list), t.entries);
    }
}

// The key ends at the first '=' even when a NUL byte comes before it. For "p\0=1,q=\0" that gives
// key "p\0" with value "1", then key "q" with value "\0".
TEST(clsStringsText, KeysEndAtTheFirstEqualsSignEvenPastANul) {
    // Key and value of each part, NUL bytes included; a part written back as key=value is
    // read the same way again.
    struct Case {
        const char* name;
        std::string text;
        Texts keysAndValues;
    };
    const std::string nul(1, '\0');
    const Case cases[] = {
        {"NUL in the key", "a" + nul + "b=c", {"a" + nul + "b", "c"}},
        {"NUL in the value", "k=v" + nul + "w", {"k", "v" + nul + "w"}},
        {"NUL and no equals sign", "x" + nul + "y", {"x" + nul + "y", ""}},
        {"two parts", "p" + nul + "=1,q=" + nul, {"p" + nul, "1", "q", nul}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Keys come out the same in both modes. Values are checked only under ssKeyEqualsValue,
        // because ssKeyFromValue keeps the whole part as the value.
        for (const clsStrings::ssSetVars mode :
             {clsStrings::ssKeyEqualsValue, clsStrings::ssKeyFromValue}) {
            clsStrings list;
            // Passing the length explicitly keeps the bytes after a NUL, which a C-string
            // constructor would drop.
            list.SetText(clsString(c.text.data(), static_cast<int>(c.text.size())), ',', mode,
                         false, false, false, 0, false, false);
            // Two expected strings per entry means each case must yield the same entry count in
            // both modes.
            ASSERT_EQ(2 * list.Count(), static_cast<int>(c.keysAndValues.size()));
            for (int i = 0; i < list.Count(); ++i) {
                EXPECT_EQ(Text(list.GetKeyAsString(i)), c.keysAndValues[2 * i]);
                if (mode != clsStrings::ssKeyEqualsValue) continue;
                const clsString* value = list.GetItem(i);
                ASSERT_NE(value, nullptr);
                EXPECT_EQ(Text(*value), c.keysAndValues[2 * i + 1]);
            }
        }
        clsStrings list;
        list.SetText(clsString(c.text.data(), static_cast<int>(c.text.size())), ',',
                     clsStrings::ssKeyEqualsValue, false, false, false, 0, false, false);
        // From 0 to -1 with separators and keys on joins the whole list as key=value text.
        const clsString once = list.GetText(",", true, true, 0, -1);
        list.SetText(once, ',', clsStrings::ssKeyEqualsValue, false, false, false, 0, false,
                     false);
        const clsString twice = list.GetText(",", true, true, 0, -1);
        // The second join is compared with the first, not with the input. That lets the first
        // parse normalise parts such as "x\0y", which have no '='.
        EXPECT_EQ(Text(twice), Text(once));
    }
}

TEST(clsStringsText, SetTextLinesReplacesTheListWithLines) {
    clsStrings list("old", ',');
    // CRLF and LF both end a line. The empty line becomes the entry "=" and "c" becomes "c=", for
    // 4 entries, and "old" is replaced.
    EXPECT_EQ(list.SetTextLines(clsString("a=1\r\nb=2\n\nc"), clsStrings::ssKeyEqualsValue, false),
              4);
    EXPECT_EQ(Entries(list), (Texts{"a=1", "b=2", "=", "c="}));
    // Empty text clears the list and returns 0.
    EXPECT_EQ(list.SetTextLines(clsString(), clsStrings::ssOnlyValue, false), 0);
    EXPECT_EQ(list.Count(), 0);
}

// The entries a=1 and the keyless 2, the empty slot of a removed entry, then c=value.
clsStrings ListWithAGap(const char* value) {
    clsStrings list;
    list.AddString("a", clsString("1"), false, false);
    list.AddString(clsString("2"));
    list.AddString(clsString("gone"));
    list.AddString("c", clsString(value), false, false);
    // Remove with these flags empties index 2 but keeps the slot; the range cases below still find
    // c at index 3.
    list.Remove(2, false, false, false);
    return list;
}

// From and to are inclusive indices, and empty slots add no text. For 2..9, the slot at the start
// adds nothing, yet c still gets a leading separator, giving ",3". For 1..2, the trailing slot
// adds nothing, giving "2". A start past the end gives "".
TEST(clsStringsText, GetTextJoinsARange) {
    const clsStrings list = ListWithAGap("3");

    struct Case {
        const char* sep;
        bool withSep, withKeys;
        int from, to;
        const char* text;
    };
    const Case cases[] = {
        {",", true, true, 0, -1, "a=1,=2,c=3"}, {",", true, false, 0, -1, "1,2,3"},
        {",", false, false, 0, -1, "123"},      {"; ", true, false, 1, 2, "2"},
        {",", true, false, 2, 9, ",3"},         {",", true, false, 4, -1, ""},
        {",", true, true, 3, 3, "c=3"},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(testing::Message() << t.from << ".." << t.to);
        EXPECT_EQ(list.GetText(clsString(t.sep), t.withSep, t.withKeys, t.from, t.to), t.text);
    }
}

// Returns the path before '?' and adds the query parts split at '&'. The unescape flag decodes
// %41, and the prefix flag puts '&' before each key. "x" with no '=' gets an empty value, and a
// bare "?" adds nothing.
TEST(clsStringsText, SetFromURLAddsTheQueryString) {
    struct Case {
        const char* url;
        bool unescape, prefix;
        const char* path;
        Texts entries;
    };
    const Case cases[] = {
        {"/p?a=1&b=%41", true, false, "/p", {"a=1", "b=A"}},
        {"/p?a=1&b=%41", false, true, "/p", {"&a=1", "&b=%41"}},
        {"/p", true, false, "/p", {}},
        {"/p?", true, false, "/p", {}},
        {"/p?x&y=", false, false, "/p", {"x=", "y="}},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.url);
        clsStrings list;
        EXPECT_EQ(list.SetFromURL(clsString(t.url), t.unescape, t.prefix), t.path);
        EXPECT_EQ(Entries(list), t.entries);
    }
}

// The start line and the body are stored under the one-byte keys the cases show. Headers split at
// their first colon, with the blank after it dropped. A body entry exists only after an empty line
// ended by LF, and it keeps its inner CRLF. The return value is the new count, and "old" is
// replaced.
TEST(clsStringsText, SetFromHTTPMessageSplitsStartLineHeadersAndBody) {
    struct Case {
        const char* name;
        std::string message;
        Texts entries;
    };
    const Case cases[] = {
        {"request with body",
         "GET / HTTP/1.1\r\nHost: x\r\n\r\nbody",
         {"\x01=GET / HTTP/1.1", "Host=x", "\x02=body"}},
        {"empty body after the empty line",
         "HTTP/1.1 200 OK\nA: 1\n\n",
         {"\x01=HTTP/1.1 200 OK", "A=1", "\x02="}},
        {"no empty line, no body", "GET /\r\nA: 1\r\n", {"\x01=GET /", "A=1"}},
        {"empty line without LF", "GET /\r\nA: 1\r\n\r", {"\x01=GET /", "A=1"}},
        {"header without colon or blank",
         "GET /\nNoColon\nB:2\nC:\n\nx\r\ny",
         {"\x01=GET /", "NoColon=", "B=2", "C=", "\x02=x\r\ny"}},
        {"empty message", "", {}},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        clsStrings list("old", ',');
        EXPECT_EQ(list.SetFromHTTPMessage(clsString(t.message)),
                  static_cast<int>(t.entries.size()));
        EXPECT_EQ(Entries(list), t.entries);
    }
    clsStrings list;
    list.SetFromHTTPMessage(clsString("POST / HTTP/1.1\r\nContent-Length: 4\r\n\r\nabcd"));
    // Header keys are found regardless of case.
    EXPECT_EQ(list.GetString(clsString("content-length")), "4");
}

// Columns pair with values by position. A missing value becomes empty and extra values are
// dropped. A doubled quote inside quotes becomes one quote, while quoted commas and parentheses
// stay in the value. A text that isn't parsed returns "" but still clears "old".
TEST(clsStringsText, SetFromSQLInsertIntoPairsColumnsWithValues) {
    struct Case {
        const char* sql;
        const char* table;
        Texts entries;
    };
    const Case cases[] = {
        {"insert into T (a, b) values ('x, y', 2)", "T", {"a=x, y", "b=2"}},
        {"INSERT INTO t (a, b) VALUES (1)", "t", {"a=1", "b="}},
        {"insert into t (a) values ('it''s', 9)", "t", {"a=it's"}},
        {"insert into t (a,b,) values ('p)q','r',)", "t", {"a=p)q", "b=r"}},
        // Blanks around a quoted value: trimmed before the quotes come off (they used to give
        // "x'"), while blanks inside the quotes stay.
        {"insert into t (a, b) values ('x' ,  ' y ' )", "t", {"a=x", "b= y "}},
        {"select * from t", "", {}},
        {"insert  into t (a) values (1)", "", {}},
        {"insert into  (a) values (1)", "", {}},
        {"insert into t", "t", {}},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.sql);
        clsStrings list("old", ',');
        EXPECT_EQ(list.SetFromSQLInsertInto(clsString(t.sql)), t.table);
        EXPECT_EQ(Entries(list), t.entries);
    }
}

// The list's file in the test's folder.
class clsStringsFile : public TempFolderTest {
protected:
    static constexpr const char* kFile = "list.txt";
    clsString Name() const { return clsString(Path(kFile).c_str()); }
};

// Each entry becomes one CRLF line and the keyless entry is written as "=2". The empty slot writes
// nothing, so 3 entries come back. "c=x=y" reads back whole because the key ends at the first '='.
TEST_F(clsStringsFile, TextFormRoundTripsThroughTheIniReader) {
    const clsStrings list = ListWithAGap("x=y");
    ASSERT_TRUE(list.SaveToIni(clsString(), Name(), false));
    EXPECT_EQ(Read(kFile), "a=1\r\n=2\r\nc=x=y\r\n");

    clsStrings back;
    EXPECT_EQ(back.LoadFromIni(clsString(), Name()), 3);
    EXPECT_EQ(Entries(back), (Texts{"a=1", "=2", "c=x=y"}));
}

TEST_F(clsStringsFile, TextFormWritesEachVariant) {
    clsStrings list;
    list.AddString("k\\", clsString("v\"w"), false, false);
    struct Case {
        bool withKeys, quoted;
        char sep;
        const char* bytes;
    };
    // A 0 separator writes the key and value with nothing between them. In the quoted form, each
    // text is wrapped in double quotes, a backslash is doubled and a double quote inside is
    // doubled.
    const Case cases[] = {
        {true, false, ':', "k\\:v\"w\r\n"},
        {true, false, 0, "k\\v\"w\r\n"},
        {false, false, ':', "v\"w\r\n"},
        {true, true, '=', "\"k\\\\\"=\"v\"\"w\"\r\n"},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.bytes);
        ASSERT_TRUE(list.SaveToFile(Name(), t.withKeys, t.quoted, true, t.sep));
        EXPECT_EQ(Read(kFile), t.bytes);
    }
    ASSERT_TRUE(list.SaveToFile(Name(), false, false, false, 0));  // appends
    EXPECT_EQ(Read(kFile), std::string(cases[3].bytes) + "v\"w\r\n");
    // Saving an empty list with the replace flag set leaves the file empty.
    ASSERT_TRUE(clsStrings().SaveToFile(Name(), true, false, true, '='));
    EXPECT_EQ(Read(kFile), "");
}

// Fails for a missing folder, for a path that is itself a folder, and for /dev/full, where every
// write fails for lack of space.
TEST_F(clsStringsFile, SavingWhereNoFileCanBeMadeFails) {
    const clsStrings list("a", ',');
    EXPECT_FALSE(list.SaveToFile(clsString((testing::TempDir() + "no/such/dir/f").c_str()), true,
                                 false, true, '='));
    EXPECT_FALSE(list.SaveToFile(clsString(testing::TempDir().c_str()), true, false, true, '='));
    EXPECT_FALSE(list.SaveToFile(clsString("/dev/full"), false, false, true, 0));
}

TEST_F(clsStringsFile, LoadFromFileReadsLinesOrChunks) {
    Write(kFile, "abcdefghij");
    clsStrings list("old", ',');
    // A positive size cuts the file into chunks of that many bytes, so 10 bytes in 4s gives 4, 4
    // and 2. Load replaces "old".
    ASSERT_TRUE(list.LoadFromFile(Name(), 4));
    EXPECT_EQ(Entries(list), (Texts{"abcd", "efgh", "ij"}));
    // Merge appends; all 10 bytes fit one chunk of 20, so 3 + 1 = 4 entries.
    ASSERT_TRUE(list.MergeFromFile(Name(), 20));
    EXPECT_EQ(list.Count(), 4);

    Write(kFile, "one\r\ntwo\n\nthree\n");
    // A size of 0 reads lines. The empty line is kept, while the final LF adds no entry.
    ASSERT_TRUE(list.LoadFromFile(Name(), 0));
    EXPECT_EQ(Entries(list), (Texts{"one", "two", "", "three"}));

    Write(kFile, "");
    // An empty file, even when merged, leaves the list with no entries.
    ASSERT_TRUE(list.MergeFromFile(Name(), 0));
    EXPECT_EQ(list.Count(), 0);
}

TEST_F(clsStringsFile, AnUnreadableFileIsAFailureThatChangesNothing) {
    clsStrings list("keep", ',');
    // A missing file or a folder makes Merge return false and leaves "keep" in place.
    EXPECT_FALSE(list.MergeFromFile(Name(), 0));  // never written
    EXPECT_FALSE(list.MergeFromFile(clsString(testing::TempDir().c_str()), 4));
    EXPECT_EQ(Entries(list), (Texts{"keep"}));
    // LoadFromIni on a missing file returns 0 and still empties the list.
    EXPECT_EQ(list.LoadFromIni(clsString(), Name()), 0);
    EXPECT_EQ(list.Count(), 0);
}

// ---------------------------------------------------------------- binary form

clsStrings SampleList() {
    clsStrings list;
    list.AddString("key", clsString("value"), false, false);
    list.AddString(clsString("no key"));
    list.AddString(clsString("popped"));
    list.AddString("", clsString("empty key"), false, false);
    list.AddString("bytes", clsString(std::string("a\0b\xff", 4)), false, false);
    // Five slots remain, with index 2 empty. They cover a keyed entry, a keyless one, an empty
    // key, and a value holding NUL and 0xFF.
    list.Remove(2, false, false, false);
    return list;
}

TEST(clsStringsBinary, TheExampleBytes) {
    clsStrings list;
    list.AddString("a", clsString("bc"), false, false);
    TempFile file;
    // This overload writes a binary form to an open stream, scrambled with the given code.
    ASSERT_TRUE(list.SaveToFile(file.get(), true, 12345));
    const std::string bytes = file.All();
    ASSERT_EQ(bytes.size(), 6u);
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(bytes[1], 1);
    EXPECT_EQ(bytes[3], 2);
    clsString a("a");
    // The key's byte is the output of clsString::Encode with the same code, so the saved text is
    // scrambled rather than plain. The 1s and the 2 match the one entry, the key's length and the
    // length of "bc".
    EXPECT_EQ(bytes.substr(2, 1), std::string(a.Encode(12345)));

    TempFile empty;
    ASSERT_TRUE(clsStrings().SaveToFile(empty.get(), true, 1));
    // An empty list saves as a single zero byte.
    EXPECT_EQ(empty.All(), std::string(1, '\0'));
}

TEST(clsStringsBinary, RoundTripsWithTheSameFlagAndCode) {
    const clsStrings list = SampleList();
    for (bool withKeys : {true, false}) {
        SCOPED_TRACE(withKeys);
        TempFile file;
        ASSERT_TRUE(list.SaveToFile(file.get(), withKeys, 0xDEADBEEF12345678ull));
        // The save leaves the stream at its end, and the load reads from the current position, so
        // the stream must be rewound first.
        std::rewind(file.get());
        clsStrings back("first", ',');
        // Load appends after "first" instead of replacing it.
        ASSERT_TRUE(back.LoadFromFile(file.get(), withKeys, 0xDEADBEEF12345678ull));
        // The empty slot comes back as an empty entry, with an empty key under keys.
        const Texts expected =
            withKeys
                ? Texts{"first", "key=value",  "=no key",
                        "=",     "=empty key", "bytes=" + std::string("a\0b\xff", 4)}
                : Texts{"first", "value", "no key", "", "empty key", std::string("a\0b\xff", 4)};
        EXPECT_EQ(Entries(back), expected);
    }
}

// A value or key above the stored-length limit used to be written, and then the whole list
// failed to load. The save refuses it before writing a byte; at the limit it reads back.
TEST(clsStringsBinary, ATextNoLoadReadsFailsTheSaveFirst) {
    const clsString longest(std::string(clsString::kMaxStoredLength, 'v'));
    const clsString over(std::string(clsString::kMaxStoredLength + 1, 'v'));
    for (const bool inKey : {false, true}) {
        SCOPED_TRACE(inKey);
        clsStrings list;
        list.AddString("a", clsString("b"), false, false);
        if (inKey)
            list.AddString(over, clsString("x"), false, false);
        else
            list.AddString("k", over, false, false);
        TempFile file;
        // The refusal comes before any byte is written, so the file stays empty.
        EXPECT_FALSE(list.SaveToFile(file.get(), true, 3));
        EXPECT_EQ(file.All(), "");
    }
    clsStrings list;
    list.AddString(longest, longest, false, false);
    TempFile file;
    // A key and a value exactly at the limit both save and read back.
    ASSERT_TRUE(list.SaveToFile(file.get(), true, 3));
    std::rewind(file.get());
    clsStrings back;
    ASSERT_TRUE(back.LoadFromFile(file.get(), true, 3));
    ASSERT_EQ(back.Count(), 1);
    EXPECT_EQ(back.GetItem(0)->Length(), clsString::kMaxStoredLength);
    // Without keys a long key is not written, and nothing is refused.
    clsStrings keyed;
    keyed.AddString(over, clsString("x"), false, false);
    TempFile values;
    EXPECT_TRUE(keyed.SaveToFile(values.get(), false, 3));
}

TEST(clsStringsBinary, AnotherFlagOrCodeReadsOtherEntries) {
    const clsStrings list = SampleList();
    TempFile file;
    ASSERT_TRUE(list.SaveToFile(file.get(), true, 77));
    std::rewind(file.get());
    clsStrings sameFlagOtherCode;
    // A different code still loads (it returns true) but yields different texts. A different flag
    // gives other entries too, and its result is not checked.
    ASSERT_TRUE(sameFlagOtherCode.LoadFromFile(file.get(), true, 78));
    EXPECT_NE(Entries(sameFlagOtherCode), Entries(SampleList()));
    std::rewind(file.get());
    clsStrings otherFlag;
    (void)otherFlag.LoadFromFile(file.get(), false, 77);
    EXPECT_NE(Entries(otherFlag), Entries(SampleList()));
}

TEST(clsStringsBinary, EveryTruncationFailsAndKeepsWhatWasRead) {
    TempFile full;
    ASSERT_TRUE(SampleList().SaveToFile(full.get(), true, 5));
    const std::string bytes = full.All();
    // Every strict prefix of the file fails to load, from 0 bytes up to one short of the end. The
    // entries read before the cut stay, which is fewer than the five saved.
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        SCOPED_TRACE(n);
        TempFile cut(bytes.substr(0, n));
        clsStrings list;
        EXPECT_FALSE(list.LoadFromFile(cut.get(), true, 5));
        EXPECT_LE(list.Count(), 4);
    }
    clsStrings none;
    // A null stream fails.
    EXPECT_FALSE(none.LoadFromFile(nullptr, true, 5));
}

TEST(clsStringsBinary, ACorruptCountOrLengthFailsFast) {
    struct Case {
        const char* name;
        std::string bytes;
        bool loaded;
        int count;
    };
    // Case names give what each byte run encodes. A huge count stops at the first record it can't
    // read and keeps the one read before it. A count that reads as -1 loads nothing and succeeds.
    // A length past the remaining bytes fails with nothing added.
    const Case cases[] = {
        {"count 2^31 - 1, one record", std::string("\xFF\xFF\xFF\xFF\x07\x01x\x01y", 9), false, 1},
        {"count 2^32 - 1 reads as -1: nothing", std::string("\xFF\xFF\xFF\xFF\x0F", 5), true, 0},
        {"count cut", std::string("\x81", 1), false, 0},
        {"length beyond the file", std::string("\x01\x7F\x01", 3), false, 0},
        {"length code cut", std::string("\x01\x80", 2), false, 0},
        {"10 MB length, 1 byte", std::string("\x01\x80\x80\x80\x05x", 6), false, 0},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        TempFile file(t.bytes);
        clsStrings list;
        EXPECT_EQ(list.LoadFromFile(file.get(), true, 0), t.loaded);
        EXPECT_EQ(list.Count(), t.count);
    }

    TempFile huge(std::string("\x01\x81\x80\x80\x05", 5));  // 10 MB + 1
    clsStrings list;
    // A length one past the 10 MB case throws a const char* instead of returning false, here in
    // values-only mode.
    EXPECT_THROW((void)list.LoadFromFile(huge.get(), false, 0), const char*);
}

TEST(clsStringsBinary, AFailedWriteIsReported) {
    // A read-only stream makes every write fail, so the save reports false; a null stream does
    // too.
    std::FILE* readOnly = std::fopen("/dev/null", "rb");
    ASSERT_NE(readOnly, nullptr);
    EXPECT_FALSE(SampleList().SaveToFile(readOnly, true, 1));
    std::fclose(readOnly);
    EXPECT_FALSE(SampleList().SaveToFile(nullptr, true, 1));
}

}  // namespace
