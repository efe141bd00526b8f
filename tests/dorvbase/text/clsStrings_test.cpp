// Tests of the keyed string list: the command-line settings, adding with and without
// duplicates, lookup, editing, copying and comparison.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dorvbase/text/clsStrings.h"
#include "support/SelfAssign.h"
#include "support/Texts.h"

using dorvbase::clsString;
using dorvbase::clsStrings;

namespace {

using Texts = std::vector<std::string>;

TEST(clsStrings, CommandLineSettingsAreFoundByKeyInAnyCase) {
    // Each argument splits at its first '='; "verbose" has none and becomes a key alone, found at
    // index 5.
    const char* argv[] = {"-use=tourney", "-ini=t.xml", "book=my.vlk",
                          "memory=256",   "-USE=match", "verbose"};
    clsStrings settings;
    for (const char* argument : argv) {
        const clsString text(argument);
        // With both flags false, duplicate keys are all kept, so the list holds all 6 entries.
        settings.AddString(text.TokenLeft('='), text.TokenRight('='), false, false);
    }
    EXPECT_EQ(settings.GetString(clsString("-USE")), "tourney");  // the first duplicate wins
    EXPECT_EQ(settings.GetString(clsString("-Ini")), "t.xml");
    EXPECT_EQ(settings.GetString(clsString("BOOK")), "my.vlk");
    EXPECT_EQ(settings.GetString(clsString("memory")).GetInteger(), 256);
    EXPECT_EQ(settings.Search(clsString("VERBOSE")), 5);
    // "-use=" matches no key, so the result is empty.
    EXPECT_EQ(settings.GetString(clsString("-use=")), "");

    // The engine keeps its own copy.
    const clsStrings engine(settings);
    // The copy made at construction keeps "tourney" after the original changes.
    settings.SetString(clsString("-use"), clsString("other"));
    EXPECT_EQ(engine.GetString(clsString("-use")), "tourney");
    EXPECT_EQ(Entries(engine), Entries(clsStrings(engine)));
    EXPECT_EQ(engine.Count(), 6);
}

TEST(clsStrings, SecondAddUnderTheSameKeyFollowsTheFlags) {
    struct Case {
        bool replace, onlyIfNew;
        int index;  // of the second add
        Texts entries;
    };
    // With neither flag, the second add is appended at index 1. Replace overwrites index 0,
    // including the key's spelling "K". Only-if-new drops the second add and returns the existing
    // index 0, and it wins when both flags are set.
    const Case cases[] = {
        {false, false, 1, {"k=first", "K=second"}},
        {true, false, 0, {"K=second"}},
        {false, true, 0, {"k=first"}},
        {true, true, 0, {"k=first"}},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(testing::Message() << t.replace << t.onlyIfNew);
        clsStrings list;
        EXPECT_EQ(list.AddString("k", clsString("first"), t.replace, t.onlyIfNew), 0);
        EXPECT_EQ(list.AddString("K", clsString("second"), t.replace, t.onlyIfNew), t.index);
        EXPECT_EQ(Entries(list), t.entries);
        // substr(2) strips the one-letter key and its '='. The lookup matches "K" as well, because
        // keys ignore case.
        EXPECT_EQ(list.GetString(clsString("k")), t.entries[0].substr(2));
    }
}

TEST(clsStrings, AddStringsSplitsAtTheSeparator) {
    struct Case {
        const char* text;
        Texts entries;
    };
    // A trailing separator adds no entry, so "," alone gives one empty entry. Null and "" give
    // none.
    const Case cases[] = {
        {"a,,b,", {"a", "", "b"}},
        {",a", {"", "a"}},
        {"a", {"a"}},
        {",", {""}},
        {"", {}},
        {nullptr, {}},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.text ? t.text : "null");
        clsStrings list;
        EXPECT_EQ(list.AddStrings(t.text, ','), static_cast<int>(t.entries.size()));
        EXPECT_EQ(Entries(list), t.entries);
        EXPECT_EQ(Entries(clsStrings(t.text, ',')), t.entries);
    }
}

TEST(clsStrings, AddingFormsStoreCopies) {
    clsStrings list;
    clsString value("v");
    list.AddString(value);
    value = "changed";
    // The count takes the first 3 characters, and -1 takes the whole text.
    list.AddString("abcdef", 3);
    list.AddString("whole", -1);
    list.AddInt("n", -42);
    list.AddDouble("d", 2.5);
    // A whole double is written without decimals, as "3".
    list.AddDouble("e", 3.0);
    EXPECT_EQ(Entries(list), (Texts{"v", "abc", "whole", "n=-42", "d=2.5", "e=3"}));

    const char* texts[] = {"x", nullptr, "z"};
    // A null pointer in the array becomes an empty entry, and a count of 0 adds nothing.
    EXPECT_EQ(Entries(clsStrings(texts, 3)), (Texts{"x", "", "z"}));
    EXPECT_EQ(clsStrings(texts, 0).Count(), 0);
    EXPECT_EQ(clsStrings::ssEmpty.Count(), 0);

    // SetChars replaces the list with one entry per character; true keys each entry by its own
    // character.
    EXPECT_EQ(list.SetChars(clsString("ab"), true), 2);
    EXPECT_EQ(Entries(list), (Texts{"a=a", "b=b"}));
    EXPECT_EQ(list.SetChars(clsString("ab"), false), 2);
    EXPECT_EQ(Entries(list), (Texts{"a", "b"}));
}

TEST(clsStrings, AddStringsOfAListSkipsKnownKeysOrValues) {
    clsStrings other;
    other.AddString("a", clsString("1"), false, false);
    other.AddString(clsString("no key"));
    other.AddString("b", clsString("X"), false, false);
    other.AddString("c", clsString("3"), false, false);

    struct Case {
        bool skipKeys, skipValues;
        Texts entries;
    };
    // Skipping keys drops "a", because "A" already exists and keys ignore case. Skipping values
    // drops "X", because the value "x" exists. The keyless entry of other appears in none of the
    // results. The return value is the total count.
    const Case cases[] = {
        {false, false, {"A=old", "y=x", "a=1", "b=X", "c=3"}},
        {true, false, {"A=old", "y=x", "b=X", "c=3"}},
        {false, true, {"A=old", "y=x", "a=1", "c=3"}},
        {true, true, {"A=old", "y=x", "c=3"}},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(testing::Message() << t.skipKeys << t.skipValues);
        clsStrings list;
        list.AddString("A", clsString("old"), false, false);
        list.AddString("y", clsString("x"), false, false);
        EXPECT_EQ(list.AddStrings(other, t.skipKeys, t.skipValues),
                  static_cast<int>(t.entries.size()));
        EXPECT_EQ(Entries(list), t.entries);
    }
}

TEST(clsStrings, GetValueReadsNameValueTextsAndTheLastMatchWins) {
    struct Case {
        Texts entries;
        const char* name;
        const char* value;
    };
    // GetValue parses "name=value" entry texts, ignoring case. The last match wins and the value
    // keeps any later '='. "x" alone gives "", and "x" does not match "xy=2".
    const Case cases[] = {
        {{"x=1", "y=2", "X=3"}, "x", "3"}, {{"x"}, "x", ""},   {{"x=1", "xy=2"}, "xy", "2"},
        {{"x=a=b"}, "X", "a=b"},           {{"y=2"}, "x", ""},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        clsStrings list;
        for (const std::string& e : t.entries) list.AddString(clsString(e));
        EXPECT_EQ(list.GetValue(t.name), t.value);
    }
}

TEST(clsStrings, PopStringLeavesAnEmptySlot) {
    clsStrings list;
    for (const char* k : {"a", "b", "c"}) list.AddString(k, clsString(k).UCase(), false, false);
    // PopString returns the value and empties the slot; the count stays 3 and a second pop finds
    // nothing.
    EXPECT_EQ(list.PopString(clsString("B")), "B");
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(list.GetString(1), "");
    EXPECT_EQ(list.PopString(clsString("B")), "");
    EXPECT_EQ(Entries(list), (Texts{"a=A", "_", "c=C"}));
    // An empty slot and an index past the end both refuse SetString.
    EXPECT_FALSE(list.SetString(1, clsString("x")));
    EXPECT_TRUE(list.SetString(2, clsString("x")));
    EXPECT_FALSE(list.SetString(3, clsString("x")));
    EXPECT_EQ(list.GetString(clsString("c")), "x");
    EXPECT_EQ(list.GetString(-1), "");
    EXPECT_EQ(list.Search(clsString("")), -1);  // an empty slot has no key
}

TEST(clsStrings, RemoveStringsClosesTheGapsOrLeavesEmptySlots) {
    for (bool close : {false, true}) {
        SCOPED_TRACE(close);
        clsStrings list("a,b,a,A,c", ',');
        // Removal matches values regardless of case, so all three a's go. When the gaps are not
        // closed, the removed entries stay as empty slots.
        EXPECT_EQ(list.RemoveStrings(clsString("A"), close), 3);
        const Texts expected = close ? Texts{"b", "c"} : Texts{"_", "b", "_", "_", "c"};
        EXPECT_EQ(Entries(list), expected);
    }
    clsStrings list(" ,a,,  ,b", ',');
    list.Remove(1, false, false, false);
    // With true, entries of only spaces are dropped too, along with empty texts and slots.
    list.RemoveEmptyRows(true);
    EXPECT_EQ(Entries(list), (Texts{"b"}));
}

TEST(clsStrings, SearchStringUsesTheComparisonModes) {
    const clsStrings list("alpha,Beta,gamma", ',');
    // scEqual ignores case, and scExact does not.
    EXPECT_EQ(list.SearchString(clsString("BETA"), dorvbase::scEqual), 1);
    EXPECT_EQ(list.SearchString(clsString("mm"), dorvbase::scContains), 2);
    EXPECT_EQ(list.SearchString(clsString("be"), dorvbase::scStartsWith), 1);
    EXPECT_EQ(list.SearchString(clsString("BETA"), dorvbase::scExact), -1);
    EXPECT_EQ(list.SearchString(clsString("delta"), dorvbase::scEqual), -1);
}

TEST(clsStrings, TrimChoosesTheEnds) {
    struct Case {
        bool both, right;
        const char* text;
    };
    // Worked from the cases: the second flag alone trims the right end, both flags trim both ends,
    // and either no flag or the first alone trims the left end.
    const Case cases[] = {
        {false, false, "x  "},
        {true, true, "x"},
        {false, true, "  x"},
        {true, false, "x  "},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(testing::Message() << t.both << t.right);
        clsStrings list;
        list.AddString(clsString("  x  "));
        list.Trim(t.both, t.right);
        EXPECT_EQ(list.GetString(0), t.text);
    }
}

TEST(clsStrings, CompareLooksAtThisListsLengthOnly) {
    struct Case {
        const char *a, *b;
        int sign;
    };
    // Only this list's length is walked, so "a" equals "a,b". Entries compare ignoring case.
    const Case cases[] = {
        {"", "", 0},     {"", "a", -1},     {"a,b", "a", 1},
        {"a", "a,b", 0}, {"A,b", "a,B", 0}, {"a,b", "a,c", -1},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(testing::Message() << t.a << " vs " << t.b);
        const clsStrings a(t.a, ','), b(t.b, ',');
        const int c = a.Compare(b);
        EXPECT_EQ((c > 0) - (c < 0), t.sign);
    }
}

TEST(clsStrings, CopiesAreIndependentAndMergeAppends) {
    clsStrings source;
    source.AddString("k", clsString("v"), false, false);
    source.AddString(clsString("plain"));
    source.AddString(clsString("popped"));
    source.Remove(2, false, false, false);

    clsStrings copy;
    copy.AddString(clsString("old"));
    // Assignment replaces "old" and does not carry over the empty slot, so the copy has 2 entries.
    copy = source;
    EXPECT_EQ(Entries(copy), (Texts{"k=v", "plain"}));
    copy.SetString(0, clsString("changed"));
    EXPECT_EQ(source.GetString(0), "v");

    SelfAssign(copy);
    EXPECT_EQ(copy.Count(), 2);
    // Merging a list into itself doubles it.
    copy.Merge(copy);
    EXPECT_EQ(Entries(copy), (Texts{"k=changed", "plain", "k=changed", "plain"}));
    copy.Set(source);
    EXPECT_EQ(Entries(copy), (Texts{"k=v", "plain"}));
}

TEST(clsStrings, SetKeysKeysEveryEntryByItsText) {
    clsStrings list("b,a,c,e,d,f,g", ',');
    // SetKeys keys every entry by its own text, and lookups ignore case.
    list.SetKeys();
    EXPECT_EQ(list.Search(clsString("D")), 4);
    list.Sort(false);
    EXPECT_TRUE(list.IsSorted());
    EXPECT_EQ(list.Search(clsString("D")), 3);
    list.SetString(3, clsString("z"));
    list.SetKeys();  // "z" now sits among the d's place: no longer in key order
    EXPECT_FALSE(list.IsSorted());
    // The list is not sorted, yet Search still finds "z" at index 3.
    EXPECT_EQ(list.Search(clsString("Z")), 3);
    EXPECT_EQ(list.GetString(clsString("G")), "g");
}

}  // namespace
