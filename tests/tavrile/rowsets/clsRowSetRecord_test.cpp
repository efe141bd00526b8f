// Tests of the table record: the bytes the writer makes for temporary, modified, deleted and
// unstored rows and for widths; round trips over every type letter with and without a code;
// the reader's rules by format version; damage, recovery and write failures; and the legacy
// record of versions 1 to 6, whose fixtures the tests write themselves.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "dorvbase/text/TavrileCodifica.h"
#include "tavrile/fields/clsRowData.h"
#include "tavrile/fields/clsTFormulaField.h"
#include "tavrile/helpers/Records.h"
#include "tavrile/helpers/Tables.h"
#include "tavrile/rowsets/clsRowSet.h"

using dorvbase::clsString;
using records::Hex;
using records::Int;
using records::RawInt;
using tavrile::clsRow;
using tavrile::clsRowSet;
using tavrile::clsTableInfo;
using namespace std::string_literals;

namespace {

constexpr std::uint64_t kCode = 0x5A17C3E9;
constexpr int kCurrent = 35;

// The record rowSet writes; result receives SaveToKzo's result.
std::string Save(const clsRowSet& rowSet, std::uint64_t code, bool structureOnly,
                 bool modifiedOnly, int* result = nullptr) {
    records::File f = records::NewFile();
    const int r = rowSet.SaveToKzo(f.get(), code, structureOnly, modifiedOnly);
    if (result) *result = r;
    return records::Bytes(f.get());
}

// A row set that has read bytes with LoadFromKzo: the result and what the reader left.
struct Loaded {
    Loaded(const std::string& bytes, int version, bool recover = false, std::uint64_t code = 0) {
        records::File f = records::FileWith(bytes);
        result = rowSet.LoadFromKzo(f.get(), code, version, recover);
        for (int c; (c = std::fgetc(f.get())) != EOF;) rest += static_cast<char>(c);
    }
    tavrile::clsArchivio archive;
    clsRowSet rowSet{&archive, nullptr};
    int result = 0;
    std::string rest;  // the bytes after the reader's position
};

// A row record: 'T', the id, the cells' bytes and the end byte.
std::string RowRecord(unsigned int id, const std::string& cells) {
    return "T" + Int(static_cast<int>(id)) + cells + "\xAA";
}

// A table record of the current form built byte by byte: texts scrambled for versions above
// 26, a width of 80 per column with flag 0x2.
struct Record {
    int version = kCurrent;
    std::uint64_t code = 0;
    int flags = 0x2;
    std::string name = "T";
    int fieldCount = 2;
    std::string names = "A,B";
    std::string letters = "LT";
    std::vector<std::string> rows;
    int folder = 1;
    std::string orderBy;  // with flag 0x1
    std::string tail;     // the fields after the widths, as the test writes them
    std::string end = Int(clsRowSet::kEndMarker);

    std::string Text(const std::string& text) const {
        return records::Text(text, version > 26, code);
    }
    std::string Bytes() const {
        std::string bytes = Int(clsRowSet::kStartMarker) + Int(flags) + Text(name) +
                            Int(fieldCount) + Int(static_cast<int>(rows.size())) + Text(names) +
                            Text(letters);
        for (const std::string& row : rows) bytes += row;
        bytes += Int(folder);
        if (flags & 0x1) bytes += Text(orderBy);
        if (flags & 0x2)
            for (int i = 0; i < fieldCount; ++i) bytes += Int(80);
        return bytes + tail + end;
    }
};

std::string Text(const char* text, std::uint64_t code = 0) {
    return records::Text(text, true, code);
}

}  // namespace

// ---------------------------------------------------------------- writing

TEST(clsRowSetRecord, TemporaryRowsAreLeftOut) {
    tables::Table table("Id(+),Name(T)");
    clsRow* kept = table.rowSet.NewLocalDataRow();
    kept->SetTextFieldByColumn(1, "a", 0);
    table.rowSet.NewLocalDataRow()->SetTemporary();
    int result = 0;
    const std::string bytes = Save(table.rowSet, 0, false, false, &result);
    EXPECT_EQ(result, 1);
    // Flags: widths and the autoincrement column; folder 2; counter 2 after two new rows.
    const std::string expected = Int(clsRowSet::kStartMarker) + Int(0x2 | 0x8) + Text("T") +
                                 Int(2) + Int(1) + Text("Id,Name") + Text("LT") +
                                 RowRecord(kept->GetIdObj(), RawInt(1) + records::Text("a")) +
                                 Int(2) + Int(80) + Int(80) + Int(0) + Int(2) +
                                 Int(clsRowSet::kEndMarker);
    EXPECT_EQ(Hex(bytes), Hex(expected));
}

TEST(clsRowSetRecord, NothingModifiedWritesOnlyTheSkipMarker) {
    tables::Table table("A(L)");
    table.rowSet.NewLocalDataRow()->ResetModified();
    int result = 0;
    EXPECT_EQ(Hex(Save(table.rowSet, kCode, false, true, &result)), "CB B4 A1 C3 07");
    EXPECT_EQ(result, 1);
    table.rowSet.NewLocalDataRow();  // modified, but no rows go with the structure
    EXPECT_EQ(Hex(Save(table.rowSet, kCode, true, true)), "CB B4 A1 C3 07");
}

TEST(clsRowSetRecord, StructureOnlyWritesNoRowsAndUsableWidths) {
    tables::Table table("X(T)");
    const int widths[] = {750, 0, 120};
    ASSERT_TRUE(table.rowSet.SetTableInfo(clsTableInfo(nullptr, "T", "A,B,C", "LTT", "", "",
                                                       "", false, widths, 2, -1, 0, false,
                                                       nullptr, "", false, nullptr, nullptr,
                                                       nullptr, nullptr)));
    table.rowSet.NewLocalDataRow();
    const std::string expected = Int(clsRowSet::kStartMarker) + Int(0x2) + Text("T") + Int(3) +
                                 Int(0) + Text("A,B,C") + Text("LTT") + Int(2) + Int(80) +
                                 Int(80) + Int(120) + Int(clsRowSet::kEndMarker);
    EXPECT_EQ(Hex(Save(table.rowSet, 0, true, false)), Hex(expected));
}

TEST(clsRowSetRecord, ModifiedOnlyWritesChangedAndDeletedRows) {
    tables::Table table("A(L)");
    table.rowSet.NewLocalDataRow()->ResetModified();
    clsRow* changed = table.rowSet.NewLocalDataRow();
    changed->SetIntFieldByColumn(0, 5, 0);
    clsRow* deleted = table.rowSet.NewLocalDataRow();
    deleted->SetDeleted();
    table.rowSet.NewLocalDataRow()->SetTemporary();
    const std::string bytes = Save(table.rowSet, 0, false, true);
    const std::string expected = Int(clsRowSet::kStartMarker) + Int(0x2) + Text("T") + Int(1) +
                                 Int(2) + Text("A") + Text("L") +
                                 RowRecord(changed->GetIdObj(), RawInt(5)) + "E" +
                                 Int(static_cast<int>(deleted->GetIdObj())) + Int(2) + Int(80) +
                                 Int(clsRowSet::kEndMarker);
    EXPECT_EQ(Hex(bytes), Hex(expected));

    Loaded read(bytes, kCurrent);
    ASSERT_EQ(read.result, clsRowSet::kStartMarker);
    EXPECT_EQ(read.rowSet.GetIntFieldByColumn(0, 0, 0), 5);
    EXPECT_FALSE(read.rowSet.GetDeleted(0));
    EXPECT_TRUE(read.rowSet.GetDeleted(1));
    EXPECT_EQ(read.rowSet.GetRowIdObj(1), deleted->GetIdObj());
}

TEST(clsRowSetRecord, FailedWritesGiveZero) {
    tables::Table table("A(L),B(T)");
    table.rowSet.NewLocalDataRow()->SetTextFieldByColumn(1, "value", 0);
    std::FILE* full = std::fopen("/dev/full", "w");
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(table.rowSet.SaveToKzo(full, 0, false, false), 0);
    std::clearerr(full);
    EXPECT_EQ(table.rowSet.SaveToKzo(full, 0, false, true), 0);
    std::fclose(full);

    table.rowSet.SetTableName("");
    records::File f = records::NewFile();
    EXPECT_EQ(table.rowSet.SaveToKzo(f.get(), 0, false, false), 0);
    EXPECT_EQ(records::Bytes(f.get()), "");
}

// ---------------------------------------------------------------- round trips

namespace {

// Every type letter, the formula letter first, with a value per scalar letter.
constexpr char kEveryLetter[] = "=BCDFHILSTUbcdfhilstu";
const char* SampleOf(char letter) {
    switch (letter & ~0x20) {
        case 'B':
            return "1";
        case 'C':
            return "12.34";
        case 'D':
            return "";  // set as a date
        case 'F':
            return "2.5";
        case 'H':
            return "x";
        case 'I':
            return "-12";
        case 'L':
            return "3";
        case 'S':
            return "1.25";
        case 'U':
            return "18446744073709551615";
        default:
            return "text\r\n\"quoted\"";
    }
}

// A table with a column of every letter (C0 .. C20; C7 the autoincrement column) and every
// definition part the record carries; two rows, the second of height 300.
struct EveryLetter : tables::Table {
    EveryLetter() : tables::Table("X(T)") {
        std::string fields;
        for (std::size_t i = 0; i + 1 < sizeof kEveryLetter; ++i)
            fields += (i ? ",C" : "C") + std::to_string(i);
        const int widths[21] = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110,
                                120, 130, 140, 150, 160, 170, 180, 190, 200, 700};
        clsTableInfo info(nullptr, "Items", fields.c_str(), kEveryLetter, "C1", "C2 desc",
                          "C7>0", true, widths, 4, 7, 5, false, nullptr, "db", true, nullptr,
                          "C8=Other.Id:Name", "ext", "C0=C7*2");
        EXPECT_TRUE(rowSet.SetTableInfo(info));
        for (int r = 0; r < 2; ++r) {
            clsRow* row = rowSet.NewLocalDataRow();
            for (int column = 1; column < 21; ++column) {
                const char letter = kEveryLetter[column];
                for (int element = 0; element < (letter >= 'a' ? 2 : 1); ++element) {
                    if ((letter & ~0x20) == 'D')
                        row->SetDateFieldByColumn(
                            column, dorvbase::clsDateTime(2024, 5, 6 + r, 7, 8, 9000), element);
                    else
                        row->SetTextFieldByColumn(column, SampleOf(letter), element);
                }
            }
            row->SetHeight(r * 300);
        }
    }
};

}  // namespace

TEST(clsRowSetRecord, RecordsRoundTripOverEveryLetter) {
    for (std::uint64_t code : {std::uint64_t{0}, kCode}) {
        SCOPED_TRACE(code);
        EveryLetter table;
        const std::string bytes = Save(table.rowSet, code, false, false);
        Loaded read(bytes + "next", kCurrent, false, code);
        ASSERT_EQ(read.result, clsRowSet::kStartMarker);
        EXPECT_EQ(read.rest, "next");
        EXPECT_FALSE(read.rowSet.IsCorrupted());

        // The same bytes again, and no row modified.
        EXPECT_EQ(Hex(Save(read.rowSet, code, false, false)), Hex(bytes));
        EXPECT_EQ(Hex(Save(read.rowSet, code, false, true)), "CB B4 A1 C3 07");

        const clsTableInfo& a = table.rowSet.TableInfo();
        const clsTableInfo& b = read.rowSet.TableInfo();
        EXPECT_EQ(std::string(b.name), "Items");
        EXPECT_EQ(std::string(b.GetFieldNames()), std::string(a.GetFieldNames()));
        EXPECT_EQ(std::string(b.fieldTypes), kEveryLetter);
        EXPECT_EQ(std::string(b.keyFields), "C1");
        EXPECT_EQ(std::string(b.orderBy), "C2 desc");
        EXPECT_EQ(std::string(b.filterFormula), "C7>0");
        EXPECT_TRUE(b.filterEnabled);
        EXPECT_EQ(std::string(b.GetColWidths()), std::string(a.GetColWidths()));
        EXPECT_EQ(b.folderId, 4);
        EXPECT_EQ(b.autoIncIndex, 7);
        EXPECT_EQ(b.autoIncValue, 7);  // 5 before the two new rows
        EXPECT_EQ(std::string(b.odbcDatabase), "db");
        EXPECT_TRUE(b.odbcPassThrough);
        EXPECT_EQ(std::string(b.GetLinkedFields()), "C8=Other.Id:Name");
        EXPECT_EQ(std::string(b.externalName), "ext");
        EXPECT_EQ(std::string(b.GetFormulas()), "C0=C7*2");
        ASSERT_EQ(read.rowSet.GetRowsCount(), 2);
        for (int row = 0; row < 2; ++row) {
            EXPECT_EQ(read.rowSet.GetRowIdObj(row), table.rowSet.GetRowIdObj(row));
            for (int column = 0; column < 21; ++column)
                for (int element = 0; element < 2; ++element)
                    EXPECT_EQ(std::string(read.rowSet.GetTextFieldByColumn(column, row, element)),
                              std::string(table.rowSet.GetTextFieldByColumn(column, row, element)))
                        << "row " << row << " column " << column << " element " << element;
        }
    }
}
