// Tests of the owning value arrays and the plain string, int and double arrays: copies in and
// out, splitting and joining text, and the files of lines.
#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "dorvbase/collections/clsC.h"
#include "support/TempFile.h"
#include "support/TempFolder.h"

using dorvbase::clsC;
using dorvbase::clsC_GetSet_Interface;
using dorvbase::clsCDoubles;
using dorvbase::clsCInts;
using dorvbase::clsCStrings;
using dorvbase::clsString;

namespace {


// The items as text, "_" for an empty slot.
template <class Collection>
std::vector<std::string> Items(const Collection& c) {
    std::vector<std::string> items;
    for (int i = 0; i < c.Count(); ++i) {
        // c[i] is a pointer to the slot's item, and a null one marks an empty slot; writing it as
        // "_" lets the expected lists show where the gaps are.
        if (!c[i]) {
            items.push_back("_");
        } else if constexpr (std::is_same_v<std::remove_pointer_t<decltype(c[i])>, clsString>) {
            // The is_same test is decided at compile time, so only arrays of clsString build this
            // branch, and their text goes through std::string instead of a stream.
            items.push_back(std::string(*c[i]));
        } else {
            // Every other item type (int or double here) is written with its stream operator, so
            // 0.5 reads "0.5".
            std::ostringstream text;
            text << *c[i];
            items.push_back(text.str());
        }
    }
    return items;
}

// An int array of the values; -1 stands for an empty slot.
void Fill(clsC<int>& c, std::initializer_list<int> values) {
    for (int v : values) {
        // A negative value stands for an empty slot, added as a null item; Fill(col, {1, -1, 3})
        // gives three slots with the middle one empty, so only values of 0 or more can be stored.
        if (v < 0)
            c.Add(nullptr, -1);
        else
            c.cAdd(v, 1);
    }
}

void Fill(clsCStrings& c, std::initializer_list<const char*> values) {
    for (const char* v : values) {
        // A null pointer gives an empty slot, which differs from "", a stored empty string.
        if (v)
            c.cAdd(v, 1);
        else
            c.Add(nullptr, -1);
    }
}

using Texts = std::vector<std::string>;

}  // namespace

// ---------------------------------------------------------------- owning value array

TEST(clsC, AddsCopies) {
    clsC<int> c;
    EXPECT_TRUE(c.IsOwner());
    // cAdd(value, n) adds n separate copies and returns the index of the first; with n of 0
    // nothing is added and the result is -1.
    EXPECT_EQ(c.cAdd(7, 3), 0);
    EXPECT_EQ(Items(c), (Texts{"7", "7", "7"}));
    // Distinct pointers show that each slot owns a copy of its own.
    EXPECT_NE(c[0], c[1]);
    EXPECT_EQ(c.cAdd(8, 2), 3);
    EXPECT_EQ(c.cAdd(9, 0), -1);
    EXPECT_EQ(c.Count(), 5);

    clsCStrings strings;
    clsString value("abc");
    strings.cAdd(value, 1);
    // Changing the source after cAdd leaves the stored copy at "abc".
    value = "changed";
    EXPECT_EQ(std::string(*strings[0]), "abc");

    // Assigning one owning array to another copies the strings.
    clsCStrings copy;
    copy.cAdd("dropped", 1);
    // The assignment replaces the old "dropped" item, and the target gets a string of its own, as
    // the differing pointers show.
    copy = strings;
    ASSERT_EQ(Items(copy), Texts{"abc"});
    EXPECT_NE(copy[0], strings[0]);
}

TEST(clsC, InsertsCopies) {
    struct Case {
        std::initializer_list<int> before;
        int pos, n;
        Texts after;
    };
    // cInsert(pos, n, 9) adds n slots in the cases that change anything; with pos 4 on three items
    // the count becomes 5, the fourth slot stays empty and only the fifth gets 9.
    const Case cases[] = {
        {{1, 2, 3}, 1, 2, {"1", "9", "9", "2", "3"}},
        {{1, 2, 3}, 0, 1, {"9", "1", "2", "3"}},
        {{1, 2, 3}, 3, 2, {"1", "2", "3", "9", "9"}},
        {{1, 2, 3}, 4, 2, {"1", "2", "3", "_", "9"}},  // beyond the count
        {{1, -1, 3}, 1, 1, {"1", "9", "_", "3"}},
        {{}, 0, 2, {}},  // nothing to insert into
        {{1, 2}, 0, 0, {"1", "2"}},
        {{1, 2}, -1, 1, {"1", "2"}},
    };
    for (const Case& c : cases) {
        clsC<int> col;
        Fill(col, c.before);
        SCOPED_TRACE(testing::Message() << "pos " << c.pos << " n " << c.n);
        col.cInsert(c.pos, c.n, 9);
        EXPECT_EQ(Items(col), c.after);
    }
}

TEST(clsC, SetsForced) {
    struct Case {
        std::initializer_list<int> before;
        int i;
        Texts after;
    };
    // cSetForced pads with copies of its third argument up to the index; index 4 on one item gives
    // 1, 0, 0, 0, 5, while a negative index changes nothing.
    const Case cases[] = {
        {{1}, 4, {"1", "0", "0", "0", "5"}},
        {{1}, 0, {"5"}},
        {{1, -1, 3}, 1, {"1", "5", "3"}},  // an empty slot gets a copy
        {{1}, -1, {"1"}},
    };
    for (const Case& c : cases) {
        clsC<int> col;
        Fill(col, c.before);
        SCOPED_TRACE(c.i);
        col.cSetForced(c.i, 5, 0);
        EXPECT_EQ(Items(col), c.after);
    }

    clsC<int> empty;
    empty.cSetForced(-1, 5, 0);  // refused before anything is allocated
    // A null Items() shows that the refused call left the array without storage.
    EXPECT_EQ(empty.Items(), nullptr);
}

TEST(clsC, PopsTheLastValue) {
    clsCStrings c;
    Fill(c, {"a", "b"});
    EXPECT_EQ(std::string(c.cPop()), "b");
    EXPECT_EQ(Items(c), Texts{"a"});

    clsCStrings gap;
    Fill(gap, {"a", nullptr, "b"});
    // Popping "b" from a, empty, b leaves one item, because the empty slot that became last is
    // removed as well.
    EXPECT_EQ(std::string(gap.cPop()), "b");
    EXPECT_EQ(gap.Count(), 1);  // the trailing empty slot went too

    clsCStrings empty;
    // An empty array pops an empty string or 0 rather than failing.
    EXPECT_TRUE(empty.cPop().IsEmpty());
    clsC<int> ints;
    EXPECT_EQ(ints.cPop(), 0);
}

// ---------------------------------------------------------------- splitting and joining

TEST(clsCStrings, SplitsText) {
    struct Case {
        const char* text;
        Texts constructed;  // every part, a trailing empty one included
        Texts set;          // SetText: no empty part after a trailing separator
    };
    // The constructor keeps the empty part after a trailing separator, while SetText drops it and
    // replaces the old items, empty slots included; an empty text gives one empty part against
    // none.
    const Case cases[] = {
        {"a,,b,", {"a", "", "b", ""}, {"a", "", "b"}},
        {"", {""}, {}},
        {"a", {"a"}, {"a"}},
        {",", {"", ""}, {""}},
        {",a", {"", "a"}, {"", "a"}},
        {" a , b", {" a ", " b"}, {" a ", " b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Items(clsCStrings(c.text, ',')), c.constructed);
        clsCStrings set;
        Fill(set, {"old", nullptr});
        EXPECT_EQ(set.SetText(c.text, ',', false), static_cast<int>(c.set.size()));
        EXPECT_EQ(Items(set), c.set);
    }

    clsCStrings trimmed;
    // With trim set, the blanks around each part go, so "  " becomes "".
    EXPECT_EQ(trimmed.SetText(" a , b ,  ,c", ',', true), 4);
    EXPECT_EQ(Items(trimmed), (Texts{"a", "b", "", "c"}));
    EXPECT_EQ(Items(clsCStrings(clsString(), ';')), Texts{""});
    // A clsString given its length splits across the embedded NUL and keeps it inside the first
    // part.
    EXPECT_EQ(Items(clsCStrings(clsString("a\0b;c", 5), ';')),
              (Texts{std::string("a\0b", 3), "c"}));
}

TEST(clsCInts, ReadsNumbers) {
    struct Case {
        const char* text;
        bool trim;
        Texts values;
    };
    // A part that is not a number as a whole stores 0 ("x", "", "12abc", "3 4"). Values are cut to
    // their low 32 bits: 4294967297 is 2^32 + 1 and gives 1. 99999999999999999999 is clamped to
    // the largest 64-bit value, whose low 32 bits are all ones, giving -1. Fractions lose their
    // decimals toward zero, so -2.9 gives -2.
    const Case cases[] = {
        {"1, -2,x,, 7", true, {"1", "-2", "0", "0", "7"}},
        {"1, -2,x,, 7", false, {"1", "-2", "0", "0", "7"}},
        {"+5;12abc; 3 4", false, {"5", "0", "0"}},  // a part is a number whole or 0
        {"1e3;2.5e+3;0x1F;-2.9", false, {"1000", "2500", "31", "-2"}},
        {"4294967297", false, {"1"}},             // low 32 bits
        {"-2147483649", false, {"2147483647"}},   // low 32 bits
        {"99999999999999999999", false, {"-1"}},  // clamped to 64 bits, cut to 32
        {"", false, {}},
        {"7,", false, {"7"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        clsCInts ints;
        // Each case is split at ";" when its text holds one, else at ",".
        const char sep = std::string(c.text).find(';') != std::string::npos ? ';' : ',';
        EXPECT_EQ(ints.SetText(c.text, sep, c.trim), static_cast<int>(c.values.size()));
        EXPECT_EQ(Items(ints), c.values);
    }
}

TEST(clsCStrings, JoinsItems) {
    struct Case {
        const char* sep;
        char quote;
        int from, to;
        const char* result;
    };
    // Items from through to are joined, with -1 meaning the last item; a from past to or past the
    // end gives "", and a quote of 0 writes the items bare.
    const Case cases[] = {
        {";", '\'', 0, -1, "'1';'2';'3'"},
        {";", 0, 0, -1, "1;2;3"},
        {";", 0, 2, 1, ""},
        {";", 0, 1, 9, "2;3"},  // to clipped to the last item
        {";", 0, 3, -1, ""},
        {", ", 0, 0, 1, "1, 2"},
        {"", '"', 2, 2, "\"3\""},
    };
    clsCStrings strings;
    Fill(strings, {"1", "2", "3"});
    clsCInts ints;
    Fill(ints, {1, 2, 3});
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << ".." << c.to << " quote " << c.quote);
        EXPECT_EQ(std::string(strings.GetText(c.sep, c.quote, c.from, c.to)), c.result);
        EXPECT_EQ(std::string(ints.GetText(c.sep, c.quote, c.from, c.to)), c.result);
    }

    clsCStrings gaps;
    Fill(gaps, {nullptr, "O'K", nullptr, "x"});
    // The missing first item is skipped but the next written item still gets its separator.
    EXPECT_EQ(std::string(gaps.GetText(",", '\'', 0, -1)), ",'O''K','x'");
    // Starting at the written item, the empty slot between it and "x" adds no separator of its
    // own, and the quote inside O'K stays single without quoting.
    EXPECT_EQ(std::string(gaps.GetText(",", 0, 1, -1)), "O'K,x");
    clsCInts negative;
    Fill(negative, {0});
    // The literal 2147483648 does not fit an int, so the smallest int is written as -2147483647 -
    // 1.
    negative.cAdd(-2147483647 - 1, 1);
    EXPECT_EQ(std::string(negative.GetText("|", 0, 0, -1)), "0|-2147483648");
}

TEST(clsCStrings, FillsThroughTheInterface) {
    clsCStrings strings;
    clsCInts ints;
    clsC_GetSet_Interface* arrays[] = {&strings, &ints};
    for (clsC_GetSet_Interface* a : arrays) {
        EXPECT_EQ(a->SetText("4;05;6", ';', false), 3);
        // Through the base interface the int array reads "05" as 5, while the string array keeps
        // the text "05".
        EXPECT_EQ(std::string(a->GetText("+", 0, 1, -1)), a == &ints ? "5+6" : "05+6");
    }
    EXPECT_EQ(clsCStrings::ssEmpty.Count(), 0);
    EXPECT_TRUE(clsCStrings::ssEmpty.IsOwner());
    clsCDoubles doubles;
    EXPECT_EQ(doubles.cAdd(0.5, 2), 0);
    EXPECT_EQ(*doubles[1], 0.5);
}

// ---------------------------------------------------------------- editing

TEST(clsCStrings, RemovesEmptyRows) {
    clsCStrings c;
    Fill(c, {nullptr, "a", "", "   ", "b", nullptr, " "});
    // Null slots, empty strings and items of only blanks are removed, leaving "a" and "b".
    c.RemoveEmptyRows(true);
    EXPECT_EQ(Items(c), (Texts{"a", "b"}));
}

TEST(clsCStrings, TrimsLineEndsAndSpaces) {
    struct Case {
        const char* item;
        bool both, right;
        const char* result;
    };
    // A final CR is removed first and then a final LF. With right false only the left blanks go;
    // with right true, both adds the left side. Null slots stay empty.
    const Case cases[] = {
        {"x\n\r", true, true, "x"},    // CR first, then LF
        {"x\r\n", true, true, "x\r"},  // only the LF is last
        {"   ", true, true, ""},       {"  a  \r", false, false, "a  "}, {"  a  ", true, true, "a"},
        {"  a  ", false, true, "  a"}, {"  a  ", true, false, "a  "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        clsCStrings col;
        Fill(col, {c.item, nullptr, c.item});
        col.Trim(c.both, c.right);
        EXPECT_EQ(Items(col), (Texts{c.result, "_", c.result}));
    }
}

// ---------------------------------------------------------------- files of lines

// A file of lines in the test's folder.
class clsCStringsFile : public TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        // Each test gets its own path inside its temporary folder.
        path_ = Path("lines.txt");
    }

    std::string path_;
};

TEST_F(clsCStringsFile, SavesAndLoadsLines) {
    struct Case {
        const char* sep;
        Texts loaded;
    };
    // A null slot is saved as an empty line. Loading splits at LF only, so the CR of each "\r\n"
    // line stays in its item.
    const Case cases[] = {
        {"\n", {"a", "", "b c"}},
        {"\r\n", {"a\r", "\r", "b c\r"}},  // POSIX keeps the CR of each line
    };
    clsCStrings saved;
    Fill(saved, {"a", nullptr, "b c"});
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.sep)));
        ASSERT_TRUE(saved.SaveToFile(path_.c_str(), c.sep, true));
        clsCStrings loaded;
        Fill(loaded, {"stale"});
        ASSERT_TRUE(loaded.LoadFromFile(path_.c_str()));
        EXPECT_EQ(Items(loaded), c.loaded);
    }

    // With false the lines are appended after what the loop's last save left, the "\r\n" lines
    // checked below.
    ASSERT_TRUE(saved.SaveToFile(path_.c_str(), "|", false));  // appended
    EXPECT_EQ(Read(path_), "a\r\n\r\nb c\r\na||b c|");
    const TempFile<> file;  // the same lines at an open file's position
    ASSERT_TRUE(saved.SaveToFile(file.get(), "|"));
    EXPECT_EQ(file.All(), "a||b c|");
    clsCStrings empty;
    // Saving an empty array with truncation leaves an empty file.
    ASSERT_TRUE(empty.SaveToFile(path_.c_str(), "\n", true));
    EXPECT_EQ(Read(path_), "");
}

TEST_F(clsCStringsFile, MergesLines) {
    struct Case {
        const char* name;
        std::string bytes;
        Texts lines;
    };
    // A line longer than 64 KiB came in pieces of 65534 bytes, each an item of its own.
    const std::string longLine(200000, 'x');
    const std::string chunkLine(65535, 'y');  // its LF the last byte of the first read
    // MergeFromFile appends the file's lines after the existing "kept" item. A last line without
    // LF is still an item, and "\n\n" gives two empty lines.
    const Case cases[] = {
        {"no final LF", "one\ntwo", {"one", "two"}},
        {"empty lines", "\n\n", {"", ""}},
        {"empty file", "", {}},
        {"long lines whole", longLine + "\nz\n" + longLine, {longLine, "z", longLine}},
        {"a line up to a read's end",
         chunkLine + "\n" + chunkLine + "\r\n",
         {chunkLine, chunkLine + "\r"}},
        {"NUL bytes kept", std::string("a\0b\nc", 5), {std::string("a\0b", 3), "c"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Write(path_, c.bytes);
        clsCStrings merged;
        Fill(merged, {"kept"});
        ASSERT_TRUE(merged.MergeFromFile(path_.c_str()));
        Texts expected{"kept"};
        expected.insert(expected.end(), c.lines.begin(), c.lines.end());
        EXPECT_EQ(Items(merged), expected);
    }
}

TEST_F(clsCStringsFile, ReportsFailures) {
    clsCStrings c;
    Fill(c, {"a"});
    const std::string missing = testing::TempDir() + "no/such/folder/file.txt";
    EXPECT_FALSE(c.SaveToFile(missing.c_str(), "\n", true));
    EXPECT_FALSE(c.LoadFromFile(missing.c_str()));
    // The failed load still leaves the array empty.
    EXPECT_EQ(c.Count(), 0);
    EXPECT_FALSE(c.MergeFromFile(testing::TempDir().c_str()));  // a folder opens but cannot be read

    // The device accepts the open but no byte: the failed write or close is reported.
    if (std::FILE* full = std::fopen("/dev/full", "wb")) {
        std::fclose(full);
        // The failed load above emptied the array, so it gets a line again before the save.
        Fill(c, {"a"});
        EXPECT_FALSE(c.SaveToFile("/dev/full", "\n", true));
    }
}
