// Tests of the tab-separated text export and import of row sets: header lines, chosen rows,
// merging by the autoincrement key, cross tables, file and view round trips (long lines, and
// TABs and line breaks inside quoted cells), and the current row's values as a whole.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "support/TempFolder.h"
#include "tavrile/helpers/Queries.h"
#include "tavrile/helpers/Tables.h"
#include "tavrile/helpers/Views.h"

using dorvbase::clsString;
using tavrile::clsRow;
using tavrile::clsRowSet;

namespace {

struct Ints : dorvbase::clsCInts {
    Ints(std::initializer_list<int> values) {
        for (int value : values) cAdd(value, 1);
    }
};

struct Lines : dorvbase::clsCStrings {
    Lines(std::initializer_list<const char*> lines) {
        for (const char* line : lines) cAdd(line, 1);
    }
};

// Every row's column texts joined by "|", rows by ";" (a deleted row is still shown).
std::string Rows(const clsRowSet& set) {
    std::string out;
    for (int slot = 0; slot < set.GetRowsCount(); ++slot) {
        for (int column = 0; column < set.GetFieldsCount(); ++column) {
            if (column > 0) out += "|";
            out += set.GetTextFieldByColumn(column, slot, 0).c_str();
        }
        out += ";";
    }
    return out;
}

std::string Listed(const dorvbase::clsStrings& list) {
    std::string out;
    for (int i = 0; i < list.Count(); ++i) out += std::string(list.GetString(i)) + "\n";
    return out;
}

void AddNamed(clsRowSet& set, const char* name) {
    set.NewLocalDataRow()->SetTextFieldByColumn(1, name, 0);
}

}  // namespace

TEST(clsRowSetText, SaveToListWritesTheHeaderAndTheChosenRows) {
    tables::Table table("Id(+),Name(T)");
    for (const char* name : {"Ann", "Bob", "Cy"}) AddNamed(table.rowSet, name);
    table.rowSet.GetNewDataRow(true);  // slot 3, temporary
    for (auto format : {clsRow::expTab, clsRow::expSemicolon}) {
        dorvbase::clsStrings out;
        EXPECT_EQ(
            table.rowSet.SaveToList(out, false, format, "\\n", true, Ints{2, 0, 3, 9, -1}, true),
            1);
        const std::string separator = format == clsRow::expTab ? "\t" : ";";
        EXPECT_EQ(Listed(out),
                  "\"Id\"\t\"Name\"\n3" + separator + "\"Cy\"\n1" + separator + "\"Ann\"\n");
    }
    dorvbase::clsStrings all;
    table.rowSet.SaveToList(all, false, clsRow::expTab, "\\n", false, Ints{}, false);
    EXPECT_EQ(all.Count(), 3);  // the temporary row is left out
}

TEST(clsRowSetText, MergeFromListUpdatesOrAddsByTheKey) {
    tables::Table table("Id(+),Name(T)");
    for (const char* name : {"Ann", "Bob", "Cy"}) AddNamed(table.rowSet, name);
    // No statement to run again: -1, with every line merged.
    EXPECT_EQ(table.rowSet.MergeFromList(
                  Lines{"\"Id\"\t'Name'", "2\tBobby", "7\tEve", "", "\tNew", "x\tNoKey"}, false,
                  "\\n", true, false, false),
              -1);
    EXPECT_EQ(Rows(table.rowSet), "1|Ann;2|Bobby;3|Cy;7|Eve;8|New;9|NoKey;");
    EXPECT_EQ(table.rowSet.GetCurrentRow(), clsRowSet::kBof);
    // Without header by position; with clear the table starts empty.
    EXPECT_EQ(
        table.rowSet.MergeFromList(Lines{"4\tDan", "4\tDave"}, false, "\\n", false, true, false),
        -1);
    EXPECT_EQ(Rows(table.rowSet), "4|Dave;");
    // A header name that is no column drops its fields.
    table.rowSet.MergeFromList(Lines{"Nosuch\tId", "x\t4"}, false, "\\n", true, false, false);
    EXPECT_EQ(Rows(table.rowSet), "4|Dave;");
}

TEST(clsRowSetText, CrossTableGivesOneRowPerValue) {
    struct Case {
        const char* labels;
        const char* expected;
    };
    const Case cases[] = {
        {"X\tC1\tC2", "C1|R|X|1;C2|R|X|2;"},
        {"\tC1\tC2", "C1|R|1|;C2|R|2|;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.labels);
        tables::Table table("A(T),B(T),C(T),D(T)");
        EXPECT_EQ(table.rowSet.MergeFromList(Lines{c.labels, "R\t1\t2"}, false, "\\n", false, false,
                                             true),
                  -1);
        EXPECT_EQ(Rows(table.rowSet), c.expected);
    }
}

class clsRowSetTextFiles : public TempFolderTest {};

TEST_F(clsRowSetTextFiles, FileRoundTripKeepsTheValues) {
    tables::Table table("Id(+),Name(T),Qty(L)");
    table.rowSet.NewLocalDataRow()->SetTextFieldByColumn(1, "two\r\nlines", 0);
    AddNamed(table.rowSet, "Bob");
    table.rowSet.SetIntFieldByColumn(2, 5, 1, 0);
    const std::string path = Path("rows.txt");
    EXPECT_EQ(table.rowSet.SaveToTxt(path, false, clsRow::expTab, "\\n", false, Ints{}, true), 1);
    EXPECT_EQ(Read("rows.txt").substr(0, 16), "\"Id\"\t\"Name\"\t\"Qty");
    tables::Table back("Id(+),Name(T),Qty(L)");
    EXPECT_EQ(back.rowSet.MergeFromTxt(path, false, "\\n", true, false, false), -1);
    EXPECT_EQ(Rows(back.rowSet), Rows(table.rowSet));
    EXPECT_EQ(Rows(back.rowSet), "1|two\r\nlines|0;2|Bob|5;");
    // Nothing to read: nothing merged, nothing cleared.
    EXPECT_EQ(back.rowSet.MergeFromTxt(Path("missing.txt"), false, "\\n", false, true, false), -1);
    EXPECT_EQ(back.rowSet.GetRowsCount(), 2);
    // A file that cannot be written.
    EXPECT_EQ(table.rowSet.SaveToTxt(Path("no/such/folder/rows.txt"), false, clsRow::expTab, "\\n",
                                     false, Ints{}, false),
              0);
}

// The file reader handed a line longer than 64 KiB over in pieces of 65534 bytes, each merged
// as a row: a cell of 100,000 bytes came back as two rows. A line of any length is one line;
// the most a cell holds in an archive (10 MiB) is the only limit.
TEST_F(clsRowSetTextFiles, LongLinesAreReadWhole) {
    for (const int length : {100000, 1 << 21}) {
        SCOPED_TRACE(length);
        std::string text(static_cast<std::size_t>(length), 'x');
        for (std::size_t i = 0; i < text.size(); i += 65534) text[i] = '\t';  // across the pieces
        tables::Table table("Id(+),Name(T),Qty(L)");
        clsRow* row = table.rowSet.NewLocalDataRow();
        row->SetTextFieldByColumn(1, clsString(text.data(), length), 0);
        row->SetIntFieldByColumn(2, 7, 0);
        const std::string path = Path("long.txt");
        ASSERT_EQ(table.rowSet.SaveToTxt(path, false, clsRow::expTab, "\n", false, Ints{}, true),
                  1);
        tables::Table back("Id(+),Name(T),Qty(L)");
        EXPECT_EQ(back.rowSet.MergeFromTxt(path, false, "\n", true, false, false), -1);
        ASSERT_EQ(back.rowSet.GetRowsCount(), 1);
        EXPECT_TRUE(back.rowSet.GetTextFieldByColumn(1, 0, 0) == clsString(text.data(), length));
        EXPECT_EQ(back.rowSet.GetIntFieldByColumn(2, 0, 0), 7);
    }
}

namespace {

// A random cell text: printable bytes, bytes of UTF-8 characters and every other byte but
// NUL, with TAB, CR, LF and the double quote often.
std::string RandomCell(std::mt19937& rng) {
    static const char* const kOften[] = {"\t",   "\r", "\n", "\r\n", "\"",
                                         "\"\"", "|",  "é",  "€",    "𝄞"};
    std::string text;
    for (int n = static_cast<int>(rng() % 24); n > 0; --n) {
        switch (rng() % 4) {
            case 0:
                text += kOften[rng() % std::size(kOften)];
                break;
            case 1:
                text += static_cast<char>(1 + rng() % 255);
                break;
            default:
                text += static_cast<char>(' ' + rng() % 95);
        }
    }
    return text;
}

// What the line format gives back for text: every CR LF stands as lineBreak in the line, and
// every lineBreak read comes back as CR LF.
std::string ThroughLineBreak(const std::string& text, const std::string& lineBreak) {
    const auto replaced = [](const std::string& in, const std::string& from,
                             const std::string& to) {
        std::string out;
        for (std::size_t i = 0; i < in.size();) {
            if (in.compare(i, from.size(), from) == 0) {
                out += to;
                i += from.size();
            } else {
                out += in[i++];
            }
        }
        return out;
    };
    return replaced(replaced(text, "\r\n", lineBreak), lineBreak, "\r\n");
}

}  // namespace

// The reader cut at every TAB, also inside a quoted cell, and the file reader at every LF, so
// that of 20,000 random cells 1,100 came back changed. Every cell comes back as written, but
// for the line-break text it holds, which comes back as CR LF: through the file and through
// a list of lines, with the archive's line break (LF) and another.
TEST_F(clsRowSetTextFiles, RandomCellsComeBackAsWritten) {
    std::mt19937 rng(94);
    for (const char* lineBreak : {"\n", "|"}) {
        SCOPED_TRACE(testing::PrintToString(std::string(lineBreak)));
        tables::Table table("Id(+),A(T),B(T),N(L)");
        std::vector<std::string> cells;
        for (int i = 0; i < 1000; ++i) {
            clsRow* row = table.rowSet.NewLocalDataRow();
            for (const int column : {1, 2}) {
                cells.push_back(RandomCell(rng));
                const std::string& text = cells.back();
                row->SetTextFieldByColumn(column,
                                          clsString(text.data(), static_cast<int>(text.size())), 0);
            }
            row->SetIntFieldByColumn(3, i, 0);
        }
        int exact = 0;
        for (const std::string& text : cells) exact += ThroughLineBreak(text, lineBreak) == text;
        EXPECT_GT(exact, 1000);  // most cells hold no line-break text of their own

        // Through the file, and through the list of lines.
        const std::string path = Path("rows.txt");
        ASSERT_EQ(
            table.rowSet.SaveToTxt(path, false, clsRow::expTab, lineBreak, false, Ints{}, true), 1);
        tables::Table fromFile("Id(+),A(T),B(T),N(L)");
        fromFile.rowSet.MergeFromTxt(path, false, lineBreak, true, false, false);
        dorvbase::clsStrings list;
        table.rowSet.SaveToList(list, false, clsRow::expTab, lineBreak, false, Ints{}, true);
        dorvbase::clsCStrings lines;
        for (int i = 0; i < list.Count(); ++i) lines.cAdd(list.GetString(i), 1);
        tables::Table fromList("Id(+),A(T),B(T),N(L)");
        fromList.rowSet.MergeFromList(lines, false, lineBreak, true, false, false);

        for (const tables::Table* back : {&fromFile, &fromList}) {
            ASSERT_EQ(back->rowSet.GetRowsCount(), 1000);
            for (int slot = 0; slot < 1000; ++slot) {
                for (const int column : {1, 2}) {
                    const std::string& text =
                        cells[static_cast<std::size_t>(2 * slot + column - 1)];
                    const clsString got = back->rowSet.GetTextFieldByColumn(column, slot, 0);
                    ASSERT_EQ(std::string(got.c_str(), static_cast<std::size_t>(got.Length())),
                              ThroughLineBreak(text, lineBreak))
                        << "row " << slot << " column " << column << " of "
                        << testing::PrintToString(text);
                }
                ASSERT_EQ(back->rowSet.GetIntFieldByColumn(3, slot, 0), slot);
            }
        }
    }
}

namespace {

// The number kinds of the text forms, scalar and array, with a text array for its empty
// elements; column 0 is the key. (Names compare ignoring case: no two may differ only in it.)
constexpr char kNumberFields[] =
    "Id(+),F1(F),S1(S),L1(L),I1(I),U1(U),C1(C),B1(B),F2(f),S2(s),L2(l),I2(i),U2(u),C2(c),B2(b),"
    "T2(t)";

// A value of the column's kind, at an edge of its kind as often as not, into row's element
// (element 0 of a scalar).
void SetRandomValue(clsRow& row, int column, char letter, int element, std::mt19937_64& rng) {
    constexpr double kInf = std::numeric_limits<double>::infinity();
    constexpr double kDoubles[] = {0,
                                   -0.0,
                                   0.1,
                                   1.0 / 3,
                                   -2.0 / 3,
                                   1e-11,
                                   5e-324,
                                   -5e-324,
                                   2.2250738585072009e-308,
                                   std::numeric_limits<double>::min(),
                                   std::numeric_limits<double>::max(),
                                   -std::numeric_limits<double>::max(),
                                   9007199254740992.0,
                                   9007199254740994.0,
                                   18446744073709551616.0,
                                   1e22,
                                   1e23,
                                   123456.7890123456,
                                   kInf,
                                   -kInf,
                                   std::numeric_limits<double>::quiet_NaN()};
    constexpr float kFloats[] = {0.0f,
                                 -0.0f,
                                 0.1f,
                                 1.0f / 3,
                                 1e-11f,
                                 std::numeric_limits<float>::denorm_min(),
                                 std::numeric_limits<float>::min(),
                                 std::numeric_limits<float>::max(),
                                 -std::numeric_limits<float>::max(),
                                 16777216.0f,
                                 std::numeric_limits<float>::infinity(),
                                 std::numeric_limits<float>::quiet_NaN()};
    constexpr std::uint64_t kU64[] = {0,
                                      1,
                                      9007199254740992ull,
                                      9007199254740993ull,
                                      9223372036854775808ull,
                                      std::numeric_limits<std::uint64_t>::max()};
    constexpr std::int64_t kCents[] = {0, 1, -1, std::numeric_limits<std::int64_t>::max(),
                                       std::numeric_limits<std::int64_t>::min() + 1};
    constexpr int kInts[] = {0, -1, std::numeric_limits<int>::min(),
                             std::numeric_limits<int>::max()};
    const bool edge = rng() % 2 == 0;
    const auto pick = [&](const auto& values) { return values[rng() % std::size(values)]; };
    switch (letter) {
        case 'F':
        case 'f':
            row.SetDoubleFieldByColumn(column, edge ? pick(kDoubles) : std::bit_cast<double>(rng()),
                                       element);
            break;
        case 'S':
        case 's':
            row.SetDoubleFieldByColumn(
                column,
                edge ? pick(kFloats) : std::bit_cast<float>(static_cast<std::uint32_t>(rng())),
                element);
            break;
        case 'L':
        case 'l':
        case 'I':
        case 'i':
            row.SetIntFieldByColumn(column, edge ? pick(kInts) : static_cast<int>(rng()), element);
            break;
        case 'U':
        case 'u':
            row.SetU64FieldByColumn(column, edge ? pick(kU64) : rng(), element);
            break;
        case 'C':
        case 'c': {
            dorvbase::clsCurrency money(0.0, 2);
            money.SetValue(edge ? pick(kCents) : static_cast<std::int64_t>(rng()));
            row.SetCurrFieldByColumn(column, money, element);
            break;
        }
        case 'B':
        case 'b':
            row.SetBoolFieldByColumn(column, rng() % 2 == 0, element);
            break;
        default: {
            static const char* const kTexts[] = {"", "a", "x y", "0", ""};
            row.SetTextFieldByColumn(column, pick(kTexts), element);
        }
    }
}

// Element e of the column in both row sets holds the same value: the same bits of a double (a
// float widened), any NaN for a NaN; a blank when it does, else what each holds.
std::string SameValue(const clsRowSet& a, const clsRowSet& b, int column, int slot, int e) {
    const auto shown = [](auto x, auto y) {
        return testing::PrintToString(x) + " back as " + testing::PrintToString(y);
    };
    switch (a.GetFieldTypeByColumn(column)) {
        case 'F':
        case 'f':
        case 'S':
        case 's': {
            const double x = a.GetDoubleFieldByColumn(column, slot, e);
            const double y = b.GetDoubleFieldByColumn(column, slot, e);
            const bool same =
                std::isnan(x) ? std::isnan(y)
                              : std::bit_cast<std::uint64_t>(x) == std::bit_cast<std::uint64_t>(y);
            return same ? "" : shown(x, y);
        }
        case 'U':
        case 'u': {
            const std::uint64_t x = a.GetU64FieldByColumn(column, slot, e);
            const std::uint64_t y = b.GetU64FieldByColumn(column, slot, e);
            return x == y ? "" : shown(x, y);
        }
        case 'C':
        case 'c': {
            const dorvbase::clsCurrency x = a.GetCurrFieldByColumn(column, slot, e);
            const dorvbase::clsCurrency y = b.GetCurrFieldByColumn(column, slot, e);
            return x.GetValue() == y.GetValue() && x.GetDecimals() == y.GetDecimals()
                       ? ""
                       : shown(x.GetValue(), y.GetValue());
        }
        default: {
            const clsString x = a.GetTextFieldByColumn(column, slot, e);
            const clsString y = b.GetTextFieldByColumn(column, slot, e);
            return std::string(x.c_str(), x.Length()) == std::string(y.c_str(), y.Length())
                       ? ""
                       : shown(std::string(x.c_str()), std::string(y.c_str()));
        }
    }
}

}  // namespace

// The text forms wrote doubles and floats with 10 decimals: 1e-11, 5e-324 and a float 1e-45
// came back 0, 1/3 as 0.3333333333; an array without elements came back with one, and an
// empty last element was lost; an array written with a line-break text of more than one byte
// was cut at its first byte, ['a','x'] coming back as ['a','nx'] and [0.1, 1/3] as [0.1, 0].
// Random rows of every number kind at its edges (NaN, infinities, denormals, 2^53 to 2^64,
// money's largest cents, arrays empty or ending in an empty element) come back exactly,
// through the file and through a list of lines, with line-break texts of one and more bytes.
TEST_F(clsRowSetTextFiles, NumbersOfEveryKindComeBackExactly) {
    constexpr int kRows = 150;
    std::mt19937_64 rng(101);
    for (const std::string lineBreak : {"|", "\\n", "\n", "\r\n", "<>", ";;", "#|#"}) {
        SCOPED_TRACE("line break " + testing::PrintToString(lineBreak));
        tables::Table table(kNumberFields);
        clsRowSet& set = table.rowSet;
        for (int r = 0; r < kRows; ++r) {
            clsRow* row = set.NewLocalDataRow();
            for (int column = 1; column < set.GetFieldsCount(); ++column) {
                const char letter = set.GetFieldTypeByColumn(column);
                const bool array = letter >= 'a' && letter <= 'z';
                const int count = array ? static_cast<int>(rng() % 4) : 1;  // arrays empty at times
                for (int e = 0; e < count; ++e) SetRandomValue(*row, column, letter, e, rng);
            }
        }

        const clsString separator(lineBreak.c_str());
        const std::string path = Path("numbers.txt");
        ASSERT_EQ(set.SaveToTxt(path, false, clsRow::expTab, separator, false, Ints{}, true), 1);
        tables::Table fromFile(kNumberFields);
        fromFile.rowSet.MergeFromTxt(path, false, separator, true, false, false);
        dorvbase::clsStrings list;
        set.SaveToList(list, false, clsRow::expTab, separator, false, Ints{}, true);
        dorvbase::clsCStrings lines;
        for (int i = 0; i < list.Count(); ++i) lines.cAdd(list.GetString(i), 1);
        tables::Table fromList(kNumberFields);
        fromList.rowSet.MergeFromList(lines, false, separator, true, false, false);

        for (const tables::Table* back : {&fromFile, &fromList}) {
            ASSERT_EQ(back->rowSet.GetRowsCount(), kRows);
            for (int slot = 0; slot < kRows; ++slot) {
                for (int column = 1; column < set.GetFieldsCount(); ++column) {
                    SCOPED_TRACE("row " + std::to_string(slot) + " column " +
                                 std::to_string(column) + ": " +
                                 std::string(list.GetString(slot + 1).c_str()));
                    const int count = set.GetFieldArrayCount(column, slot);
                    ASSERT_EQ(back->rowSet.GetFieldArrayCount(column, slot), count);
                    for (int e = 0; e < count; ++e)
                        ASSERT_EQ(SameValue(set, back->rowSet, column, slot, e), "")
                            << "element " << e;
                }
            }
        }
    }
}

// Every reader of a line's fields honours the quotes: the key field after a quoted TAB, the
// header's names, a cross table's labels and values, and the file's lines (a quote that
// closes nowhere protects nothing, and the lines after it are read as they stand).
TEST_F(clsRowSetTextFiles, QuotedFieldsHoldTabsAndLineBreaksForEveryReader) {
    tables::Table table("Id(+),Name(T)");
    AddNamed(table.rowSet, "Ann");
    AddNamed(table.rowSet, "Bob");
    table.rowSet.MergeFromList(Lines{"\"Name\"\tId", "\"a\tb\"\t2", "\"c\nd\"\t"}, false, "|", true,
                               false, false);
    EXPECT_EQ(Rows(table.rowSet), "1|Ann;2|a\tb;3|c\nd;");

    tables::Table cross("A(T),B(T),C(T),D(T)");
    cross.rowSet.MergeFromList(Lines{"\"X\tY\"\tC1\t\"C\t2\"", "\"R\t1\"\t\"1\t1\"\t2"}, false, "|",
                               false, false, true);
    EXPECT_EQ(Rows(cross.rowSet), "C1|R\t1|X\tY|1\t1;C\t2|R\t1|X\tY|2;");

    Write("rows.txt",
          "\"Id\"\t\"Name\"\r\n"
          "5\t\"two\nlines\"\r\n"
          "6\t\"tab\tand\r\nCR LF\"\r\n"
          "7\t\"open\r\n"
          "8\tafter\t\"\"\r\n");
    tables::Table back("Id(+),Name(T)");
    EXPECT_EQ(back.rowSet.MergeFromTxt(Path("rows.txt"), false, "|", true, false, false), -1);
    EXPECT_EQ(Rows(back.rowSet), "5|two\nlines;6|tab\tand\r\nCR LF;7|open;8|after;");
}

TEST(clsRowSetText, ViewRoundTripGoesThroughItsColumns) {
    tables::Table table("Id(+),Code(T),Name(T)");
    clsRowSet& set = table.rowSet;
    tables::View view(set, {2, 0}, "Name(T),Id(L)");
    for (const char* name : {"Ann", "Bob"}) {
        clsRow* row = set.NewLocalDataRow();
        row->SetTextFieldByColumn(1, "c", 0);
        row->SetTextFieldByColumn(2, name, 0);
        view.AddReference(row);
    }
    dorvbase::clsStrings out;
    view.SaveToList(out, false, clsRow::expTab, "\\n", false, Ints{}, true);
    EXPECT_EQ(Listed(out), "\"Name\"\t\"Id\"\n\"Ann\"\t1\n\"Bob\"\t2\n");
    // Read back without header through the view's columns, the key found among them.
    EXPECT_EQ(view.MergeFromList(Lines{"Bobby\t2", "Cy\t0"}, false, "\\n", false, false, false),
              -1);
    EXPECT_EQ(Rows(set), "1|c|Ann;2|c|Bobby;3||Cy;");
    view.MergeFromList(Lines{"Id\tName", "1\tAnna"}, false, "\\n", true, false, false);
    EXPECT_EQ(Rows(set), "1|c|Anna;2|c|Bobby;3||Cy;");
}

TEST(clsRowSetText, CurrentRowValuesAsAWhole) {
    tables::Table table("Id(+),Dest(L),Name(T)");
    clsRowSet& set = table.rowSet;
    for (const char* name : {"Ann", "Bob"}) set.NewLocalDataRow()->SetTextFieldByColumn(2, name, 0);
    set.SetIntFieldByColumn(1, 7, 0, 0);
    // A master whose handle holds nothing: its column is never overwritten.
    ASSERT_EQ(set.AddMasterSource(tavrile::clsMaster(999, "IdOrder", "Dest")), 0);
    set.SetCurrentRow(0);
    set.SetAllFieldValues(Lines{"0", "5", "Anna"});
    EXPECT_EQ(Rows(set), "1|7|Anna;2|0|Bob;");  // the row keeps its own key
    set.SetAllFieldValues(Lines{"12"});
    EXPECT_EQ(Rows(set), "12|7|;2|0|Bob;");
    dorvbase::clsCStrings values;
    set.GetAllFieldValues(values);
    EXPECT_EQ(std::string(values.GetText(",", 0, 0, -1)), "12,7,");
    set.SetCurrentRow(clsRowSet::kEof);
    set.GetAllFieldValues(values);
    EXPECT_EQ(values.Count(), 3);
    set.SetAllFieldValues(Lines{"1", "1", "x"});
    EXPECT_EQ(Rows(set), "12|7|;2|0|Bob;");
}

TEST(clsRowSetText, MergeIntoAQueryRunsItAgain) {
    queries::Archive db;
    db.Table("T", "Id(+),Name(T)", "Name", {"'Cy'", "'Ann'"});
    const int handle = db.archive.SqlQuery("select * from T order by Name", "", false);
    clsRowSet& result = *db.archive.GetRowSet(handle);
    EXPECT_EQ(result.MergeFromList(Lines{"Id\tName", "1\tCyd", "\tBob"}, false, "\\n", true, false,
                                   false),
              3);
    EXPECT_EQ(queries::Lines(result), (std::vector<std::string>{"2|Ann", "3|Bob", "1|Cyd"}));
}
