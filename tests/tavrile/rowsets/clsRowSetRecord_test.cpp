// Tests of the table record: the bytes the writer makes for temporary, modified, deleted and
// unstored rows and for widths; round trips over every type letter with and without a code;
// the reader's rules by format version; damage, recovery and write failures; and the legacy
// record of versions 1 to 6, whose fixtures the tests write themselves.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "dorvbase/text/TavrileCodifica.h"
#include "support/Mutator.h"
#include "support/RowValues.h"
#include "tavrile/fields/clsRowData.h"
#include "tavrile/fields/clsTFormulaField.h"
#include "tavrile/helpers/Records.h"
#include "tavrile/helpers/Tables.h"
#include "tavrile/rowsets/clsRowSet.h"

using dorvbase::clsString;
using records::Hex;
using records::Int;
using records::RawInt;
using rowvalues::Letters;
using rowvalues::SetScalar;
using tavrile::clsRow;
using tavrile::clsRowSet;
using tavrile::clsTableInfo;
using namespace std::string_literals;

namespace {

constexpr std::uint64_t kCode = 0x5A17C3E9;
constexpr int kCurrent = 35;

// The record rowSet writes; result receives SaveToKzo's result.
std::string Save(const clsRowSet& rowSet, std::uint64_t code, bool structureOnly, bool modifiedOnly,
                 int* result = nullptr) {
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
    std::string record(1, 'T');  // appended piece by piece: g++ 12 warns falsely on "T" + ...
    record += Int(static_cast<int>(id));
    record += cells;
    record += '\xAA';
    return record;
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
    int rowCount = -1;  // the row count the record states; -1: rows.size()
    int folder = 1;
    std::string orderBy;  // with flag 0x1
    std::string tail;     // the fields after the widths, as the test writes them
    std::string end = Int(clsRowSet::kEndMarker);

    std::string Text(const std::string& text) const {
        return records::Text(text, version > 26, code);
    }
    std::string Bytes() const {
        std::string bytes = Int(clsRowSet::kStartMarker) + Int(flags) + Text(name) +
                            Int(fieldCount) +
                            Int(rowCount >= 0 ? rowCount : static_cast<int>(rows.size())) +
                            Text(names) + Text(letters);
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
    const std::string expected =
        Int(clsRowSet::kStartMarker) + Int(0x2 | 0x8) + Text("T") + Int(2) + Int(1) +
        Text("Id,Name") + Text("LT") + RowRecord(kept->GetIdObj(), RawInt(1) + records::Text("a")) +
        Int(2) + Int(80) + Int(80) + Int(0) + Int(2) + Int(clsRowSet::kEndMarker);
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
    ASSERT_TRUE(table.rowSet.SetTableInfo(clsTableInfo(nullptr, "T", "A,B,C", "LTT", "", "", "",
                                                       false, widths, 2, -1, 0, false, nullptr, "",
                                                       false, nullptr, nullptr, nullptr, nullptr)));
    table.rowSet.NewLocalDataRow();
    const std::string expected = Int(clsRowSet::kStartMarker) + Int(0x2) + Text("T") + Int(3) +
                                 Int(0) + Text("A,B,C") + Text("LTT") + Int(2) + Int(80) + Int(80) +
                                 Int(120) + Int(clsRowSet::kEndMarker);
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
    const std::string expected =
        Int(clsRowSet::kStartMarker) + Int(0x2) + Text("T") + Int(1) + Int(2) + Text("A") +
        Text("L") + RowRecord(changed->GetIdObj(), RawInt(5)) + "E" +
        Int(static_cast<int>(deleted->GetIdObj())) + Int(2) + Int(80) + Int(clsRowSet::kEndMarker);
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
        const int widths[21] = {10,  20,  30,  40,  50,  60,  70,  80,  90,  100, 110,
                                120, 130, 140, 150, 160, 170, 180, 190, 200, 700};
        clsTableInfo info(nullptr, "Items", fields.c_str(), kEveryLetter, "C1", "C2 desc", "C7>0",
                          true, widths, 4, 7, 5, false, nullptr, "db", true, nullptr,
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

// ---------------------------------------------------------------- files of every shape

namespace {

// The shapes file (tests/tavrile/data/rows-every-shape.kzr) holds the records of ShapeTables,
// each saved with code 0 and then with 1965, as a build before the typed cell reader wrote
// them.
constexpr const char* kShapesFile = VELMORA_TAVRILE_DATA "/rows-every-shape.kzr";
constexpr std::uint64_t kShapeCodes[] = {0, 1965};

// Letters of the wide table, more columns than the reader unscrambles at once.
constexpr const char* kWideLetters = "LTFDBCHISULTFDBCHISULTFDBCHISULTFDBCHISU";

// The tables of the shapes file, in its order.
struct ShapeTables {
    ShapeTables() {
        // Every scalar letter, with long texts and dates twice.
        Add("Scalars", "BCDFHILSTUTD", "", 6,
            [](clsRow& row, int c, char letter, int r) { SetScalar(row, c, letter, r, c == 10); });
        // Every array letter, row r with r elements, and an int.
        Add("Arrays", "bcdfhilstuL", "", 4, [](clsRow& row, int c, char letter, int r) {
            if (letter == 'L') return row.SetIntFieldByColumn(c, r, 0);
            for (int e = 0; e < r; ++e) {
                if (letter == 'd')
                    row.SetDateFieldByColumn(c, dorvbase::clsDateTime(2000 + e, 1 + r, 2, 3, 4, 5),
                                             e);
                else if (letter == 't')
                    row.SetTextFieldByColumn(c, Letters(r + e, e * 3).c_str(), e);
                else
                    row.SetIntFieldByColumn(c, r * 100 - e, e);
            }
        });
        // A formula column among scalar ones.
        Add("Formula", "L=T", "C1=C0*2", 3, [](clsRow& row, int c, char letter, int r) {
            if (letter != '=') SetScalar(row, c, letter, r, false);
        });
        Add("Wide", kWideLetters, "", 3,
            [](clsRow& row, int c, char letter, int r) { SetScalar(row, c, letter, r, false); });
    }

    template <class SetCell>
    void Add(const char* name, const std::string& letters, const char* formulas, int rows,
             SetCell set) {
        std::string fields;
        for (std::size_t c = 0; c < letters.size(); ++c) {
            if (c > 0) fields += ',';
            fields += 'C';
            fields += std::to_string(c);
        }
        auto table = std::make_unique<tables::Table>("X(T)");
        EXPECT_TRUE(table->rowSet.SetTableInfo(clsTableInfo(
            nullptr, name, fields.c_str(), letters.c_str(), "", "", "", false, nullptr, 2, -1, 0,
            false, nullptr, "", false, nullptr, nullptr, nullptr, formulas)));
        for (int r = 0; r < rows; ++r) {
            clsRow* row = table->rowSet.NewLocalDataRow();
            for (std::size_t c = 0; c < letters.size(); ++c)
                set(*row, static_cast<int>(c), letters[c], r);
            row->SetHeight(r * 100);
        }
        all.push_back(std::move(table));
    }

    // Every table's record under each code in turn, as the shapes file holds them.
    std::string Bytes() const {
        std::string bytes;
        for (const std::uint64_t code : kShapeCodes)
            for (const auto& table : all) bytes += Save(table->rowSet, code, false, false);
        return bytes;
    }

    std::vector<std::unique_ptr<tables::Table>> all;
};

std::string FileBytes(const char* path) {
    records::File f(std::fopen(path, "rb"));
    return f ? records::Bytes(f.get()) : std::string();
}

}  // namespace

// Whatever the rows hold, each column is written as its letter says, so that the record loads:
// a letter changed under the rows, a column the rows have no cell for, a formula column of a
// row that holds a text cell.
TEST(clsRowSetRecord, RowsAreWrittenByTheirColumnsLetters) {
    struct Case {
        const char* name;
        const char* fields;   // the definition given after the rows were made
        const char* column1;  // column 1's texts after the load, joined by ","
        const char* letters;  // as loaded
    };
    const Case cases[] = {
        {"text to int", "Id(+),Qty(L)", "12,0", "LL"},
        {"text to money", "Id(+),Qty(C)", "12,0", "LC"},
        {"text to array", "Id(+),Qty(l)", "12,0", "Ll"},
        {"column without cells", "Id(+),Qty(T),More(F)", "12,x", "LTF"},
    };
    for (const Case& c : cases) {
        for (const std::uint64_t code : {std::uint64_t{0}, kCode}) {
            SCOPED_TRACE(testing::Message() << c.name << " code " << code);
            tables::Table table("Id(+),Qty(T)");
            for (const char* qty : {"12", "x"})
                table.rowSet.NewLocalDataRow()->SetTextFieldByColumn(1, qty, 0);
            ASSERT_TRUE(table.rowSet.SetTableInfo(clsTableInfo("T", c.fields, "", "", "")));
            const Loaded loaded(Save(table.rowSet, code, false, false), kCurrent, false, code);
            ASSERT_EQ(loaded.result, clsRowSet::kStartMarker);
            EXPECT_FALSE(loaded.rowSet.IsCorrupted());
            EXPECT_EQ(std::string(loaded.rowSet.GetFieldTypes()), c.letters);
            ASSERT_EQ(loaded.rowSet.GetRowsCount(), 2);
            EXPECT_EQ(std::string(loaded.rowSet.GetTextFieldByColumn(1, 0, 0)) + "," +
                          loaded.rowSet.GetTextFieldByColumn(1, 1, 0).c_str(),
                      c.column1);
        }
    }
    // A formula column over rows whose cells are texts keeps its formula.
    tables::Table table("Id(+),Qty(L),Total(T)");
    table.rowSet.NewLocalDataRow()->SetIntFieldByColumn(1, 3, 0);
    clsTableInfo info(table.rowSet.TableInfo());
    info.fieldTypes = "LL=";
    info.formulas.SetString("Total", "T.Qty*2");
    ASSERT_TRUE(table.rowSet.SetTableInfo(info));
    const Loaded loaded(Save(table.rowSet, 0, false, false), kCurrent);
    ASSERT_EQ(loaded.result, clsRowSet::kStartMarker);
    EXPECT_EQ(std::string(loaded.rowSet.GetFieldTypes()), "LL=");
    EXPECT_EQ(std::string(loaded.rowSet.GetTextFieldByColumn(2, 0, 0)), "6");
}

// The shapes file was saved before the typed cell reader: tables of every shape save to the
// same bytes today, and the file loads into the same tables, which save its bytes again.
TEST(clsRowSetRecord, FileOfEveryShapeSavesAndLoadsAsBefore) {
    const std::string stored = FileBytes(kShapesFile);
    ASSERT_FALSE(stored.empty());
    const ShapeTables tables;
    EXPECT_TRUE(tables.Bytes() == stored);

    records::File f = records::FileWith(stored);
    tavrile::clsArchivio archive;
    for (const std::uint64_t code : kShapeCodes)
        for (const auto& table : tables.all) {
            SCOPED_TRACE(testing::Message() << table->rowSet.GetTableName() << " code " << code);
            clsRowSet read(&archive, nullptr);
            ASSERT_EQ(read.LoadFromKzo(f.get(), code, kCurrent, false), clsRowSet::kStartMarker);
            ASSERT_EQ(read.GetRowsCount(), table->rowSet.GetRowsCount());
            for (int r = 0; r < read.GetRowsCount(); ++r)
                for (int c = 0; c < read.GetFieldsCount(); ++c)
                    EXPECT_EQ(std::string(read.GetTextFieldByColumn(c, r, 0)),
                              std::string(table->rowSet.GetTextFieldByColumn(c, r, 0)))
                        << "row " << r << " column " << c;
            EXPECT_TRUE(Save(read, code, false, false) == Save(table->rowSet, code, false, false));
        }
    EXPECT_EQ(std::fgetc(f.get()), EOF);
}

namespace {

// Texts for the loaded-values test: empty, short, with NULs, at and past a text cell's room,
// long, long with NULs, and longer than a row store's pooled block.
clsString LoadedText(int seed) {
    switch (seed % 8) {
        case 0:
            return clsString();
        case 1:
            return "short";
        case 2:
            return clsString("a\0b", 3);
        case 3:
            return Letters(seed, 22).c_str();
        case 4:
            return Letters(seed, 23).c_str();
        case 5:
            return Letters(seed, 300).c_str();
        case 6: {
            std::string text = Letters(seed, 1000);
            text[10] = text[500] = '\0';
            return clsString(text.data(), static_cast<int>(text.size()));
        }
        default:
            return Letters(seed, 5000).c_str();
    }
}

// Row r's values in a table of Code(L),Name(T) and, with arrays, Words(t),Ints(l),Days(d),
// Money(c): some arrays empty, one of ints longer than a pooled block.
void SetLoadedRow(clsRow& row, int r, bool arrays) {
    row.SetIntFieldByColumn(0, r, 0);
    row.SetTextFieldByColumn(1, LoadedText(r), 0);
    if (!arrays) return;
    for (int e = 0; e < r % 3; ++e) row.SetTextFieldByColumn(2, LoadedText(r + e + 3), e);
    const int ints = r % 4 == 3 ? 1100 : r % 4;
    for (int e = 0; e < ints; ++e) row.SetIntFieldByColumn(3, r * 1000 + e, e);
    for (int e = 0; e < r % 2 * 2; ++e)
        row.SetDateFieldByColumn(4, dorvbase::clsDateTime(2000 + r, 1 + e, 2, 3, 4, 5), e);
    if (r % 2 == 0) row.SetTextFieldByColumn(5, "12.34", 0);
}

// The changes made to a table after its load: texts grown past their bytes and shrunk, array
// elements changed and arrays grown, a row deleted and a new one added.
void ChangeLoadedRows(clsRowSet& rowSet, bool arrays) {
    for (int r = 0; r < rowSet.GetRowsCount(); ++r) {
        const clsString name = rowSet.GetTextFieldByColumn(1, r, 0);
        rowSet.SetTextFieldByColumn(1, r % 2 == 0 ? name + Letters(r, 40).c_str() : clsString("x"),
                                    r, 0);
        if (!arrays) continue;
        const int words = rowSet.GetFieldArrayCount(2, r);
        rowSet.SetTextFieldByColumn(2, Letters(r, 2000).c_str(), r, 0);
        rowSet.SetTextFieldByColumn(2, "more", r, words + 2);
        const int ints = rowSet.GetFieldArrayCount(3, r);
        if (ints > 0) rowSet.SetIntFieldByColumn(3, -1, r, ints - 1);
        rowSet.SetIntFieldByColumn(3, 7, r, ints + 3);
    }
    rowSet.DeleteTheRow(2);
    SetLoadedRow(*rowSet.NewLocalDataRow(), 99, arrays);
}

}  // namespace

// A loaded row keeps its long texts and array elements in its row store block: they read back
// as saved, NULs and all, and stay changeable (a text growing past its bytes, an array
// growing) as the values of rows made in memory, and the bytes go back with the rows.
TEST(clsRowSetRecord, LoadedTextsAndArraysStayChangeable) {
    for (const bool arrays : {false, true}) {
        for (const std::uint64_t code : {std::uint64_t{0}, kCode}) {
            SCOPED_TRACE(testing::Message() << (arrays ? "arrays" : "scalars") << " code " << code);
            tables::Table made(arrays ? "Code(L),Name(T),Words(t),Ints(l),Days(d),Money(c)"
                                      : "Code(L),Name(T)");
            for (int r = 0; r < 24; ++r) SetLoadedRow(*made.rowSet.NewLocalDataRow(), r, arrays);
            const std::string bytes = Save(made.rowSet, code, false, false);
            Loaded read(bytes, kCurrent, false, code);
            ASSERT_EQ(read.result, clsRowSet::kStartMarker);
            ASSERT_EQ(read.rowSet.GetRowsCount(), 24);
            for (int r = 0; r < 24; ++r) {
                const clsString name = read.rowSet.GetTextFieldByColumn(1, r, 0);
                const clsString expected = LoadedText(r);
                EXPECT_EQ(std::string(name.c_str(), name.Length()),
                          std::string(expected.c_str(), expected.Length()))
                    << "row " << r;
            }
            EXPECT_TRUE(Save(read.rowSet, code, false, false) == bytes);

            ChangeLoadedRows(made.rowSet, arrays);
            ChangeLoadedRows(read.rowSet, arrays);
            EXPECT_TRUE(Save(read.rowSet, code, false, false) ==
                        Save(made.rowSet, code, false, false));
        }
    }
}

// ---------------------------------------------------------------- reading by version

TEST(clsRowSetRecord, BadColumnsLeaveTheTableDamaged) {
    struct Case {
        const char* name;
        int fieldCount;
        const char* names;
        const char* letters;
        const char* typesAfter;
        int columnsAfter;
    };
    const Case cases[] = {
        {"unknown letter X", 2, "A,B", "TX", "TX", 2},
        {"too few letters", 2, "A,B", "T", "", 0},
        {"too many letters", 2, "A,B", "TTT", "", 0},
        {"names for another count", 3, "A,B", "TTT", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Record record;
        record.fieldCount = c.fieldCount;
        record.names = c.names;
        record.letters = c.letters;
        Loaded read(record.Bytes(), kCurrent);
        EXPECT_EQ(read.result, 0);
        EXPECT_TRUE(read.rowSet.IsCorrupted());
        EXPECT_EQ(std::string(read.rowSet.TableInfo().fieldTypes), c.typesAfter);
        EXPECT_EQ(read.rowSet.TableInfo().GetFieldsCount(), c.columnsAfter);
    }
}

TEST(clsRowSetRecord, AnOverstatedRowCountKeepsTheRowsRead) {
    // The loader makes room for the stated rows ahead; a count far beyond the file's rows
    // costs no more than a failed read.
    for (const int stated : {3, 1000, 2000000000}) {
        SCOPED_TRACE(stated);
        Record record;
        record.rows = {RowRecord(3, RawInt(1) + records::Text("a")),
                       RowRecord(4, RawInt(2) + records::Text("b"))};
        record.rowCount = stated;
        Loaded read(record.Bytes(), kCurrent);
        EXPECT_EQ(read.result, 0);
        EXPECT_TRUE(read.rowSet.IsCorrupted());
        ASSERT_GE(read.rowSet.GetRowsCount(), 2);
        EXPECT_EQ(read.rowSet.GetIntFieldByColumn(0, 0, 0), 1);
        EXPECT_EQ(std::string(read.rowSet.GetTextFieldByColumn(1, 1, 0)), "b");
    }
}

TEST(clsRowSetRecord, BadColumnsLeaveNoOldLetters) {
    tables::Table table("X(L),Y(L),Z(L)");
    Record record;
    record.letters.assign(1, 'T');  // not = "T": g++ 12 warns falsely on that assignment here
    records::File f = records::FileWith(record.Bytes());
    EXPECT_EQ(table.rowSet.LoadFromKzo(f.get(), 0, kCurrent, false), 0);
    EXPECT_EQ(table.rowSet.TableInfo().GetFieldsCount(), 0);
    EXPECT_EQ(std::string(table.rowSet.TableInfo().fieldTypes), "");
}

TEST(clsRowSetRecord, OlderVersionsReadDatesAsDoublesAndPlainTexts) {
    Record record;
    record.version = 12;
    record.fieldCount = 3;
    record.names = "A,B,C";
    record.letters = "TDd";
    const std::string two = "\0\0\0\0\0\0\0\x40"s;                 // the double 2.0
    record.rows = {RowRecord(7, records::Text("x") + two + two)};  // "d" too becomes "F"
    Loaded read(record.Bytes(), 12);
    ASSERT_EQ(read.result, clsRowSet::kStartMarker);
    EXPECT_EQ(std::string(read.rowSet.TableInfo().fieldTypes), "TFF");
    EXPECT_EQ(std::string(read.rowSet.GetTableName()), "T");
    EXPECT_EQ(std::string(read.rowSet.GetTextFieldByColumn(1, 0, 0)), "2");
    EXPECT_EQ(std::string(read.rowSet.GetTextFieldByColumn(2, 0, 0)), "2");
}

TEST(clsRowSetRecord, RepeatedStartMarkersReadAsOne) {
    Record record;
    record.rows = {RowRecord(3, RawInt(1) + records::Text("a"))};
    Loaded read(Int(clsRowSet::kStartMarker) + record.Bytes(), kCurrent);
    EXPECT_EQ(read.result, clsRowSet::kStartMarker);
    EXPECT_EQ(read.rowSet.GetIntFieldByColumn(0, 0, 0), 1);
    EXPECT_EQ(read.rest, "");
}

TEST(clsRowSetRecord, OtherFirstIntsAreReturned) {
    for (int first : {clsRowSet::kSkipMarker, 0x33774400}) {
        Loaded read(Int(first) + "x", kCurrent);
        EXPECT_EQ(read.result, first);
        EXPECT_EQ(read.rowSet.IsCorrupted(), first != clsRowSet::kSkipMarker);
        EXPECT_EQ(read.rest, "x");
    }
}

TEST(clsRowSetRecord, DamagedRecordsAreSkippedToTheNextEndMarker) {
    struct Case {
        const char* name;
        int version;
        bool recover;
        bool recovered;
    };
    const Case cases[] = {
        {"ZSYSBLOBS", 20, false, true},  {"zsysblobs", 22, false, true},
        {"ZSYSBLOBS", 23, false, false}, {"T", 35, true, true},
        {"T", 20, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.version));
        Record damaged;
        damaged.version = c.version;
        damaged.name = c.name;
        damaged.end = Int(7);  // no end marker
        Record next;
        next.version = c.version;
        next.name = "Next";
        const std::string after = next.Bytes() + "more";
        Loaded read(damaged.Bytes() + after, c.version, c.recover);
        EXPECT_TRUE(read.rowSet.IsCorrupted());
        EXPECT_EQ(read.result, c.recovered ? clsRowSet::kEndMarker : 0);
        EXPECT_EQ(Hex(read.rest), Hex(c.recovered ? "more" : after));
    }
}

TEST(clsRowSetRecord, RecoveryStopsAtTheSameByteAsAByteWalk) {
    // A marker read with a longer code (its fifth byte 0x9B goes on to 0x01) counts too, and
    // so does one spread over the chunks of the scan.
    const std::string marker = "\x80\xFC\xB7\xD6\x9B\x81\x01"s;
    for (std::size_t lead : {std::size_t{0}, std::size_t{65534}, std::size_t{70000}}) {
        SCOPED_TRACE(lead);
        Record damaged;
        damaged.end = Int(7);
        const std::string junk(lead, '\x80');
        Loaded read(damaged.Bytes() + junk + marker + "rest", kCurrent, true);
        EXPECT_EQ(read.result, clsRowSet::kEndMarker);
        EXPECT_EQ(read.rest, "rest");
    }
    Record damaged;
    damaged.end = Int(7);
    Loaded unfinished(damaged.Bytes() + "\x80\xFC\xB7\xD6\x8B\x80"s, kCurrent, true);
    EXPECT_EQ(unfinished.result, 0);  // the file ended inside the code
    Loaded none(damaged.Bytes() + "no marker here", kCurrent, true);
    EXPECT_EQ(none.result, 0);
    EXPECT_EQ(none.rest, "");
}

TEST(clsRowSetRecord, FilterFormulaByVersion) {
    struct Case {
        int version;
        int flags;
        const char* stored;  // nullptr: no text in the record
        const char* filter;
        bool enabled;
    };
    const Case cases[] = {
        {13, 0x2, nullptr, "", false}, {14, 0x2, "A>1", "A>1", false}, {16, 0x2, "", "", false},
        {17, 0x2, nullptr, "", false}, {17, 0x42, "A>1", "A>1", true}, {35, 0x42, "", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        Record record;
        record.version = c.version;
        record.flags = c.flags;
        if (c.stored) record.tail = record.Text(c.stored);
        Loaded read(record.Bytes(), c.version);
        ASSERT_EQ(read.result, clsRowSet::kStartMarker);
        EXPECT_EQ(std::string(read.rowSet.TableInfo().filterFormula), c.filter);
        EXPECT_EQ(read.rowSet.TableInfo().filterEnabled, c.enabled);
    }
}

TEST(clsRowSetRecord, AutoIncrementCounterRisesToTheRows) {
    struct Case {
        int version;
        std::string tail;
        int rowValue;
        int column;
        int counter;
    };
    const Case cases[] = {
        {8, Int(5), 9, 0, 9},           // versions 7 and 8: the counter alone, column 0
        {9, Int(0) + Int(5), 3, 0, 5},  // the counter stays above the rows
        {35, Int(0) + Int(5), 12, 0, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        Record record;
        record.version = c.version;
        record.flags = 0x2 | 0x8;
        record.rows = {RowRecord(3, RawInt(c.rowValue) + records::Text("a"))};
        record.tail = c.tail;
        Loaded read(record.Bytes(), c.version);
        ASSERT_EQ(read.result, clsRowSet::kStartMarker);
        EXPECT_EQ(read.rowSet.TableInfo().autoIncIndex, c.column);
        EXPECT_EQ(read.rowSet.TableInfo().autoIncValue, c.counter);
    }
}

TEST(clsRowSetRecord, StatusBytesAndRightsRecordsOfOldFiles) {
    Record record;
    record.flags = 0x2 | 0x4 | 0x10 | 0x20;
    record.rows = {"T" + Int(3) + "\x02" + RawInt(1) + records::Text("a") + "\xAA",
                   "T" + Int(4) + "\x00"s + RawInt(2) + records::Text("b") + "\xAA"};
    record.tail = Int(2) + Int(1) + Int(2) + Int(300) + Int(-1) + record.Text("A");
    Loaded read(record.Bytes(), kCurrent);
    ASSERT_EQ(read.result, clsRowSet::kStartMarker);
    EXPECT_TRUE(read.rowSet.GetDeleted(0));
    EXPECT_FALSE(read.rowSet.GetDeleted(1));
    EXPECT_EQ(std::string(read.rowSet.TableInfo().keyFields), "A");

    // A count of rights records beyond the file ends at its end.
    record.tail = Int(0x7FFFFFFF) + Int(1) + Int(2);
    Loaded wrong(record.Bytes(), kCurrent);
    EXPECT_EQ(wrong.result, 0);
    EXPECT_TRUE(wrong.rowSet.IsCorrupted());
}

TEST(clsRowSetRecord, ADamagedRowKeepsTheRowsBefore) {
    Record record;
    // Ids above those the archive's system tables took.
    record.rows = {RowRecord(1003, RawInt(1) + records::Text("a")),
                   "T" + Int(1004) + RawInt(2) + records::Text("b") + "\xAB",
                   RowRecord(1005, RawInt(3) + records::Text("c"))};
    Loaded read(record.Bytes(), kCurrent);
    EXPECT_EQ(read.result, 0);
    EXPECT_TRUE(read.rowSet.IsCorrupted());
    ASSERT_EQ(read.rowSet.GetRowsCount(), 2);
    EXPECT_EQ(read.rowSet.GetIntFieldByColumn(0, 1, 0), 2);  // read before the bad end byte
    EXPECT_EQ(read.archive.GetNewIdObj(), 1005u);            // ids 1003 and 1004 were read
}

TEST(clsRowSetRecord, RecoveryAgreesWithAByteWalkOverRandomBytes) {
    // The reader stands right after the damaged record's last int, where the junk begins.
    Record damaged;
    damaged.end = Int(7);
    const std::string head = damaged.Bytes();
    const unsigned char alphabet[] = {0x80, 0xFC, 0xB7, 0xD6, 0x0B, 0x9B, 0x8B, 0x01, 0x41};
    std::mt19937 random(30);
    for (int trial = 0; trial < 300; ++trial) {
        std::string junk;
        for (int i = 0; i < 120; ++i)
            junk += static_cast<char>(alphabet[random() % sizeof alphabet]);
        // The byte walk: the first position whose seven-bit code reads the end marker.
        std::string expected;  // the rest after it; none found: ""
        for (std::size_t p = 0; p < junk.size(); ++p) {
            std::uint32_t value = 0;
            std::size_t q = p;
            int shift = 0;
            for (; q < junk.size(); ++q, shift += 7) {
                const auto byte = static_cast<unsigned char>(junk[q]);
                if (shift < 32) value |= static_cast<std::uint32_t>(byte & 0x7F) << shift;
                if ((byte & 0x80) == 0) break;
            }
            if (q < junk.size() && value == 0xBACDFE00u) {
                expected = junk.substr(q + 1);
                break;
            }
        }
        Loaded read(head + junk, kCurrent, true);
        ASSERT_EQ(read.rest, expected) << "trial " << trial;
    }
}

// ---------------------------------------------------------------- legacy record

namespace {

// A legacy record of versions 1 to 6, built as the tests need it: columns A and B, written with
// the letters "IF" (versions up to 5 read them as "LS"), rows of A = 42 + i and B = 2.5.
struct Legacy {
    int version = 5;
    std::uint64_t code = 0;
    int flags = 0x1 | 0x2 | 0x8;
    int rows = 2;
    std::string letters = "IF";
    std::string orderBy = "B";
    int widths[2] = {120, 90};
    int counter = 7;
    std::string fixedRowOverride;  // versions 1 to 3: a row record of the test's own

    std::string Text(const std::string& text) const {
        return version >= 4 ? records::Text(text) : RawInt(static_cast<int>(text.size())) + text;
    }
    // A fixed-size cell's bytes in a row record: scrambled on their own with a code.
    std::string Cell(std::string bytes) const {
        if (code != 0)
            dorvbase::TavrileCodifica(bytes.data(), static_cast<int>(bytes.size()),
                                      static_cast<int>(code));
        return bytes;
    }
    // Row i as a fixed legacy record, scrambled whole with a code, behind its length.
    std::string FixedRow(int i) const {
        // End offsets 8 and 12 after the two offsets, then A (L) and B (S).
        std::string bytes = "\x08\x00\x0C\x00"s + RawInt(42 + i) + "\x00\x00\x20\x40"s;
        if (!fixedRowOverride.empty()) bytes = fixedRowOverride;
        const int length = static_cast<int>(bytes.size());
        if (code != 0) dorvbase::TavrileCodifica(bytes.data(), length, static_cast<int>(code));
        std::string check = version >= 2 ? RawInt(length ^ 0x5651) : "";
        return RawInt(length) + check + bytes;
    }
    std::string Bytes() const {
        std::string bytes = RawInt(0x02011965);
        if (version >= 5) bytes += RawInt(flags);
        bytes += Text("Old") + RawInt(2) + RawInt(rows);
        bytes += version == 1 ? RawInt(4) + "A\0B\0"s : Text("A,B");
        bytes += letters;
        if (version == 1) bytes += "?";
        for (int i = 0; i < rows; ++i)
            bytes += version >= 4 ? RowRecord(10 + i, Cell(RawInt(42 + i)) + Cell("\0\0\x20\x40"s))
                                  : FixedRow(i);
        bytes += RawInt(0);  // folder
        if (version <= 3) bytes += RawInt(11) + RawInt(12);
        if (version <= 4) bytes += RawInt(flags);
        if (flags & 0x1) bytes += Text(orderBy);
        if (flags & 0x2)
            for (int width : widths) {
                bytes += RawInt(width);
                if (version <= 3)
                    bytes += RawInt(1) + RawInt(2) + RawInt(3) + RawInt(4) + RawInt(5);
            }
        if (flags & 0x8) bytes += RawInt(counter);
        return bytes;
    }
};

}  // namespace

TEST(clsRowSetRecord, LegacyRecordsOfEveryVersion) {
    for (int version = 1; version <= 6; ++version) {
        for (std::uint64_t code : {std::uint64_t{0}, kCode}) {
            SCOPED_TRACE("version " + std::to_string(version) + " code " + std::to_string(code));
            Legacy legacy;
            legacy.version = version;
            legacy.code = code;
            if (version == 6) legacy.letters = "LS";  // version 6 keeps its letters
            // A marker after the record: a legacy record read whole starts no recovery.
            Loaded read(legacy.Bytes() + Int(clsRowSet::kEndMarker) + "next", version, true, code);
            ASSERT_EQ(read.result, 1);
            EXPECT_FALSE(read.rowSet.IsCorrupted());
            EXPECT_EQ(Hex(read.rest), Hex(Int(clsRowSet::kEndMarker) + "next"));
            const clsTableInfo& info = read.rowSet.TableInfo();
            EXPECT_EQ(std::string(info.name), "Old");
            EXPECT_EQ(std::string(info.GetFieldNames()), "A,B");
            EXPECT_EQ(std::string(info.fieldTypes), "LS");
            EXPECT_EQ(info.folderId, 1);
            EXPECT_EQ(std::string(info.orderBy), "B");
            EXPECT_EQ(std::string(info.GetColWidths()), "120,90");
            EXPECT_EQ(info.autoIncValue, 7);
            ASSERT_EQ(read.rowSet.GetRowsCount(), 2);
            for (int row = 0; row < 2; ++row) {
                EXPECT_EQ(read.rowSet.GetIntFieldByColumn(0, row, 0), 42 + row);
                EXPECT_EQ(std::string(read.rowSet.GetTextFieldByColumn(1, row, 0)), "2.5");
            }
            // Rows read from a file are not modified.
            EXPECT_EQ(Hex(Save(read.rowSet, 0, false, true)), "CB B4 A1 C3 07");
        }
    }
}

TEST(clsRowSetRecord, LegacyDefaultsWithoutFlags) {
    Legacy legacy;
    legacy.flags = 0;
    Loaded read(legacy.Bytes(), 5);
    ASSERT_EQ(read.result, 1);
    EXPECT_EQ(std::string(read.rowSet.TableInfo().GetColWidths()), "80,80");
    EXPECT_EQ(std::string(read.rowSet.TableInfo().orderBy), "");
    EXPECT_EQ(read.rowSet.TableInfo().autoIncValue, 0);
}

TEST(clsRowSetRecord, BrokenLegacyRecordsAreDamage) {
    const std::string good = "\x08\x00\x0C\x00"s + RawInt(1) + RawInt(2);
    struct Case {
        const char* name;
        int version;
        std::string bytes;  // the whole record
    };
    auto with = [](int version, auto change) {
        Legacy legacy;
        legacy.version = version;
        change(legacy);
        return legacy.Bytes();
    };
    std::string badCheck = with(2, [](Legacy&) {});
    badCheck[badCheck.find(RawInt(12 ^ 0x5651))] ^= 1;
    std::string longRow = with(1, [](Legacy& l) { l.rows = 1; });
    longRow.replace(longRow.find(RawInt(12)), 4, RawInt(5000));
    std::string hugeName = with(2, [](Legacy&) {});
    hugeName.replace(hugeName.find(RawInt(3) + "Old"), 4, RawInt(0x7FFFFFFF));
    const Case cases[] = {
        {"bad magic", 5, "\x66\x19\x01\x02" + with(5, [](Legacy&) {}).substr(4)},
        {"negative flags", 5, with(5, [](Legacy& l) { l.flags = -1; })},
        {"negative later flags", 4, with(4, [](Legacy& l) { l.flags = -1; })},
        {"wrong check word", 2, badCheck},
        {"row longer than the file", 1, longRow},
        {"name longer than the file", 2, hugeName},
        {"unknown letter", 6, with(6, [](Legacy& l) { l.letters = "LX"; })},
        {"offsets going back", 3,
         with(
             3,
             [&](Legacy& l) { l.fixedRowOverride = "\x0C\x00\x08\x00"s + RawInt(1) + RawInt(2); })},
        {"offset past the record", 3,
         with(
             3,
             [&](Legacy& l) { l.fixedRowOverride = "\x08\x00\x0D\x00"s + RawInt(1) + RawInt(2); })},
        {"offset into the offsets", 3,
         with(
             3,
             [&](Legacy& l) { l.fixedRowOverride = "\x03\x00\x0C\x00"s + RawInt(1) + RawInt(2); })},
        {"record shorter than its offsets", 3,
         with(3, [&](Legacy& l) { l.fixedRowOverride = "\x02"; })},
        {"good fixed row", 3, with(3, [&](Legacy& l) { l.fixedRowOverride = good; })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Loaded read(c.bytes, c.version, true);
        const bool ok = std::string(c.name) == "good fixed row";
        EXPECT_EQ(read.result, ok ? 1 : 0);
        EXPECT_EQ(read.rowSet.IsCorrupted(), !ok);
    }
}

// ---------------------------------------------------------------- damage

TEST(clsRowSetRecord, EveryCutRecordIsDamaged) {
    EveryLetter table;
    const std::string bytes = Save(table.rowSet, kCode, false, false);
    tavrile::clsArchivio archive;
    for (bool recover : {false, true})
        for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
            records::File f = records::FileWith(bytes.substr(0, cut));
            clsRowSet rowSet(&archive, nullptr);
            ASSERT_EQ(rowSet.LoadFromKzo(f.get(), kCode, kCurrent, recover), 0) << cut;
            ASSERT_TRUE(rowSet.IsCorrupted()) << cut;
        }
    for (int version = 1; version <= 6; ++version) {
        Legacy legacy;
        legacy.version = version;
        const std::string old = legacy.Bytes();
        for (std::size_t cut = 0; cut < old.size(); ++cut) {
            records::File f = records::FileWith(old.substr(0, cut));
            clsRowSet rowSet(&archive, nullptr);
            ASSERT_EQ(rowSet.LoadFromKzo(f.get(), 0, version, true), 0) << version << " " << cut;
            ASSERT_TRUE(rowSet.IsCorrupted()) << version << " " << cut;
        }
    }
}

TEST(clsRowSetRecord, FlippedBytesNeverBreakTheReader) {
    EveryLetter table;
    struct Sample {
        int version;
        std::string bytes;
    };
    Legacy fixed;
    fixed.version = 2;
    fixed.code = kCode;
    Legacy records;
    records.version = 5;
    const Sample samples[] = {{kCurrent, Save(table.rowSet, kCode, false, false)},
                              {fixed.version, fixed.Bytes()},
                              {records.version, records.Bytes()}};
    tavrile::clsArchivio archive;
    Mutator mutator(30);
    for (const Sample& sample : samples)
        for (int trial = 0; trial < 600; ++trial) {
            const std::string bytes = mutator.Flip(sample.bytes, 3);
            records::File f = records::FileWith(bytes);
            clsRowSet rowSet(&archive, nullptr);
            rowSet.LoadFromKzo(f.get(), kCode, sample.version, trial % 2);
            // The row set stays usable; one read without damage writes a readable record.
            const std::string again = Save(rowSet, 0, false, false);
            if (!rowSet.IsCorrupted() && !rowSet.GetTableName().IsEmpty()) {
                Loaded read(again, kCurrent);
                EXPECT_EQ(read.result, clsRowSet::kStartMarker) << "trial " << trial;
            }
        }
}
