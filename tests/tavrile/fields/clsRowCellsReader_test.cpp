// Tests of the reader of a standard layout's cells: a row of a standard layout (made in its
// row set's store) reads every row record into exactly the cells that a row with its own cell
// array reads, cell by cell through LoadFrom: whole records, records cut at every byte, bytes
// flipped at random, odd date lengths, a text above its limit and the old date form; with code
// 0 and a code, over one group of columns and over more.
#include "tavrile/fields/clsRowCellsReader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "support/Mutator.h"
#include "support/RowValues.h"
#include "tavrile/fields/ElementType.h"
#include "tavrile/fields/clsRowData.h"
#include "tavrile/fields/clsTField.h"
#include "tavrile/helpers/Records.h"
#include "tavrile/helpers/Tables.h"

using dorvbase::clsString;
using tavrile::clsRow;
using tavrile::clsRowData;

namespace {

constexpr std::uint64_t kCode = 0x5A17C3E9;
constexpr std::uint64_t kCodes[] = {0, kCode};

// Every scalar letter, texts and dates twice; and more columns than one group.
constexpr const char* kEveryScalar = "BCDFHILSTUTD";
const std::string kManyColumns = [] {
    std::string letters;
    while (letters.size() < tavrile::clsRowCellsReader::kGroupColumns + 9) letters += "LTFDBCHISU";
    return letters;
}();

// The definition of columns C0, C1, ... of the letters.
std::string Fields(const std::string& letters) {
    std::string fields;
    for (std::size_t i = 0; i < letters.size(); ++i) {
        if (i > 0) fields += ',';
        fields += 'C';
        fields += std::to_string(i);
        fields += '(';
        fields += letters[i];
        fields += ')';
    }
    return fields;
}

// The seed's values in every column (RowValues): seeds 0 to 2 hold ordinary values, empty
// dates and NaNs between them, seed 2 long texts.
void Fill(clsRow& row, const std::string& letters, int seed) {
    for (int c = 0; c < static_cast<int>(letters.size()); ++c)
        rowvalues::SetScalar(row, c, letters[static_cast<std::size_t>(c)], seed, seed == 2);
}

// The bytes of a cell's value, exact where its text form is not (a double's bits, NaN).
std::string ValueBytes(const tavrile::clsField& cell, char letter) {
    return tavrile::WithElementType(letter, [&](auto type) {
        using T = typename decltype(type)::type;
        const T& value = static_cast<const tavrile::clsTField<T>&>(cell).GetValue();
        if constexpr (std::same_as<T, clsString>)
            return std::string(value.c_str(), static_cast<std::size_t>(value.Length()));
        else if constexpr (std::same_as<T, dorvbase::clsDateTime>)
            return std::to_string(value.GetU64());
        else if constexpr (std::same_as<T, dorvbase::clsCurrency>)
            return std::to_string(value.GetValue()) + "/" + std::to_string(value.GetDecimals());
        else
            return std::string(reinterpret_cast<const char*>(&value), sizeof value);
    });
}

// A new row of table's standard layout and a row with its own cell array, both holding the
// seed's values and id 1, read bytes under code: the same result, the same position in the
// file after, the same id, height and values.
void ExpectSameRead(tables::Table& table, const std::string& letters, const std::string& bytes,
                    std::uint64_t code, int seed) {
    clsRow* layoutRow = table.rowSet.NewLocalDataRow();
    clsRowData cellArrayRow(&table.rowSet, true);
    clsRow* rows[] = {layoutRow, &cellArrayRow};
    bool results[2] = {};
    bool threw[2] = {};
    long at[2] = {};  // the file's position after the read
    for (int r = 0; r < 2; ++r) {
        Fill(*rows[r], letters, seed);
        rows[r]->SetIdObj(1);
        const records::HeldFile f(bytes);
        try {
            results[r] = rows[r]->LoadFrom(code, f.get(), false);
        } catch (...) {
            threw[r] = true;
        }
        at[r] = std::ftell(f.get());
    }
    EXPECT_EQ(results[0], results[1]);
    EXPECT_EQ(threw[0], threw[1]);
    EXPECT_EQ(at[0], at[1]);
    EXPECT_EQ(layoutRow->GetIdObj(), cellArrayRow.GetIdObj());
    EXPECT_EQ(layoutRow->GetHeight(), cellArrayRow.GetHeight());
    for (int c = 0; c < static_cast<int>(letters.size()); ++c)
        ASSERT_EQ(
            ValueBytes(*layoutRow->GetFieldByColumn(c), letters[static_cast<std::size_t>(c)]),
            ValueBytes(*cellArrayRow.GetFieldByColumn(c), letters[static_cast<std::size_t>(c)]))
            << "column " << c;
}

// The record of a row of letters holding the seed's values, with id 9 and height 4.
std::string RecordOf(const std::string& letters, int seed, std::uint64_t code) {
    tables::Table table(Fields(letters).c_str());
    clsRow* row = table.rowSet.NewLocalDataRow();
    Fill(*row, letters, seed);
    row->SetIdObj(9);
    row->SetHeight(4);
    records::File f = records::NewFile();
    EXPECT_TRUE(row->SaveTo(code, f.get(), false));
    return records::Bytes(f.get());
}

}  // namespace

TEST(clsRowCellsReader, CutRecordsReadAsCellByCell) {
    for (const std::string& letters : {std::string(kEveryScalar), kManyColumns}) {
        tables::Table table(Fields(letters).c_str());
        for (const std::uint64_t code : kCodes)
            for (int seed = 0; seed < 3; ++seed) {
                const std::string bytes = RecordOf(letters, seed, code);
                for (std::size_t cut = 0; cut <= bytes.size(); ++cut) {
                    SCOPED_TRACE(testing::Message() << letters << " code " << code << " seed "
                                                    << seed << " cut " << cut);
                    // Before the cut, other values: a short record keeps some old bytes.
                    ExpectSameRead(table, letters, bytes.substr(0, cut), code, (seed + 1) % 3);
                }
            }
    }
}

TEST(clsRowCellsReader, OddRecordsReadAsCellByCell) {
    using records::Int;
    const std::string letters = "LDTDF";
    const std::string eight = "\x07\xE8\x03\x05\x09\x07\x0B\xE5";
    struct Case {
        const char* name;
        std::string cells;  // of the columns letters
    };
    const Case cases[] = {
        {"dates of lengths 0 and 3", records::RawInt(5) + Int(0) + records::Text("ab") + Int(3) +
                                         "xyz" + std::string(8, '\x11')},
        {"a date of length 9 and an empty text",
         records::RawInt(6) + Int(9) + eight + "z" + Int(0) + Int(8) + eight + "12345678"},
        {"a text above its limit", records::RawInt(7) + Int(8) + eight + Int(10485761) + "abc"},
        {"a text of length 0 at the end", records::RawInt(8) + Int(8) + eight + Int(0)},
        {"a date cut in its bytes", records::RawInt(9) + Int(8) + "\x07\xE8\x03"},
    };
    tables::Table table(Fields(letters).c_str());
    for (const Case& c : cases)
        for (const std::uint64_t code : kCodes)
            for (const bool oldDates : {false, true}) {
                SCOPED_TRACE(testing::Message()
                             << c.name << " code " << code << " old dates " << oldDates);
                std::string bytes = 'T' + Int(3) + c.cells;
                bytes += '\xAA';
                const std::unique_ptr<records::OldDates> old(oldDates ? new records::OldDates
                                                                      : nullptr);
                ExpectSameRead(table, letters, bytes, code, 0);
            }
}

TEST(clsRowCellsReader, FlippedBytesReadAsCellByCell) {
    Mutator mutator(61);
    for (const std::string& letters : {std::string(kEveryScalar), kManyColumns}) {
        tables::Table table(Fields(letters).c_str());
        for (const std::uint64_t code : kCodes) {
            const std::string records[] = {RecordOf(letters, 0, code), RecordOf(letters, 1, code),
                                           RecordOf(letters, 2, code)};
            for (int trial = 0; trial < 200; ++trial) {
                const std::string bytes = mutator.Flip(records[trial % 3], 3);
                SCOPED_TRACE(testing::Message()
                             << letters << " code " << code << " trial " << trial);
                ExpectSameRead(table, letters, bytes, code, 1);
            }
        }
    }
}
