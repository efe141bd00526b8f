// Tests of the row records of a data row: the bytes of live and deleted rows with and without
// a height, reading them back (the 'U' kind, the status byte, bad end bytes, ids that raise the
// archive's counter), write failures, and the two legacy memory records.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tavrile/fields/clsRowData.h"
#include "tavrile/helpers/Records.h"
#include "tavrile/helpers/Tables.h"
#include "tavrile/helpers/Views.h"

using dorvbase::clsString;
using records::Hex;
using tavrile::clsRow;
using tavrile::clsRowData;
using namespace std::string_literals;

namespace {

// Columns of six kinds: L, T, F, D, B and an int array.
constexpr const char* kSixKinds = "A(L),B(T),C(F),D(D),E(B),F(l)";

// A row of kSixKinds holding 7, "ab", 1.5, the empty date, true and {1, 2}, with id 5.
clsRow* FillSixKinds(tavrile::clsRowSet& rowSet) {
    // The new row draws its id from the archive's counter. SetIdObj below replaces it with 5,
    // which shows up as the 05 after the kind byte. Column 3, the date, is never set.
    clsRow* row = rowSet.NewLocalDataRow();
    row->SetIntFieldByColumn(0, 7, 0);
    row->SetTextFieldByColumn(1, "ab", 0);
    row->SetDoubleFieldByColumn(2, 1.5, 0);
    row->SetBoolFieldByColumn(4, true, 0);
    // Setting element 1 after element 0 grows the array to two. kSixCells holds it as 02 followed
    // by two four-byte ints.
    row->SetIntFieldByColumn(5, 1, 0);
    row->SetIntFieldByColumn(5, 2, 1);
    row->SetIdObj(5);
    return row;
}

// The bytes row writes.
std::string RecordOf(const clsRow& row, std::uint64_t code, bool writeDeleted) {
    // The write's result is checked inside the helper, so a failed SaveTo is reported but whatever
    // bytes reached the file are still returned.
    records::File f = records::NewFile();
    EXPECT_TRUE(row.SaveTo(code, f.get(), writeDeleted));
    return records::Bytes(f.get());
}

// Reads bytes into row; the result and the bytes left unread.
bool ReadRecord(clsRow& row, const std::string& bytes, bool statusByte, std::size_t* left) {
    const records::HeldFile f(bytes);
    // After LoadFrom, the bytes still unread in the file are counted. That tells exactly how far
    // the reader went, which matters for the cases that stop early.
    const bool result = row.LoadFrom(0, f.get(), statusByte);
    *left = 0;
    while (std::fgetc(f.get()) != EOF) ++*left;
    return result;
}

// The cells of kSixKinds after the kind and the id, as FillSixKinds sets them.
const std::string kSixCells =
    "07 00 00 00 02 61 62 00 00 00 00 00 00 F8 3F 00 01 02 01 00 00 00 02 00 00 00";
// The bytes of those cells after A and B: C 1.5, D empty, E true, F {1, 2}.
const std::string kSixCellsTail = "\0\0\0\0\0\0\xF8\x3F\0\x01\x02\x01\0\0\0\x02\0\0\0"s;

}  // namespace

// Each height is written after the cells, and then comes the end byte AA. For 300 the tail is B0,
// then the low seven bits 0x2C with the high bit set (AC), then 300 >> 7 = 02. A zero or negative
// height writes only AA.
TEST(clsRowDataRecords, LiveRowsEndWithTheirHeight) {
    struct Case {
        int height;
        std::string tail;
    };
    const Case cases[] = {{300, "B0 AC 02 AA"}, {0, "AA"}, {-4, "AA"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        tables::Table table(kSixKinds);
        clsRow* row = FillSixKinds(table.rowSet);
        row->SetHeight(c.height);
        // Kind byte 54 marks a live row that carries an id. It is followed by the id 05, the cells
        // and the height tail.
        EXPECT_EQ(Hex(RecordOf(*row, 0, false)), "54 05 " + kSixCells + " " + c.tail);
    }
}

TEST(clsRowDataRecords, DeletedRowsWriteTheirIdOnlyWhenAsked) {
    tables::Table table(kSixKinds);
    clsRow* row = FillSixKinds(table.rowSet);
    row->SetDeleted();
    // A deleted row writes nothing unless asked. When asked, it writes only kind 45 and its id,
    // with no cells.
    EXPECT_EQ(Hex(RecordOf(*row, 0, false)), "");
    EXPECT_EQ(Hex(RecordOf(*row, 0, true)), "45 05");
}

TEST(clsRowDataRecords, RecordsReadBackWithAndWithoutCode) {
    // The record is read back under the same code it was written with, once with code 0 and once
    // with a nonzero code.
    for (std::uint64_t code : {std::uint64_t{0}, std::uint64_t{0x5A17C3E9}}) {
        SCOPED_TRACE(code);
        tables::Table table(kSixKinds);
        clsRow* row = FillSixKinds(table.rowSet);
        row->SetHeight(300);
        const std::string bytes = RecordOf(*row, code, false);

        clsRowData copy(&table.rowSet, true);
        // The flag is cleared first so that the check below shows LoadFrom itself marks the copy
        // as modified.
        copy.ResetModified();
        // The appended "tail" proves the reader stops at the end byte and does not consume what
        // follows.
        const records::HeldFile f(bytes + "tail");
        ASSERT_TRUE(copy.LoadFrom(code, f.get(), false));
        EXPECT_EQ(std::fgetc(f.get()), 't');  // the record and nothing more
        EXPECT_EQ(copy.GetIdObj(), 5u);
        EXPECT_EQ(copy.GetHeight(), 300);
        EXPECT_TRUE(copy.GetModified());
        EXPECT_FALSE(copy.GetDeleted());
        // Every column is compared through its values joined by "|", so the array column is
        // compared too.
        for (int column = 0; column < row->GetFieldsCount(); ++column)
            EXPECT_EQ(std::string(copy.GetFieldByColumn(column)->GetValues("|")),
                      std::string(row->GetFieldByColumn(column)->GetValues("|")))
                << "column " << column;
    }
}

TEST(clsRowDataRecords, KindsAndStatusBytes) {
    const std::string cells = "07 00 00 00 00";  // A(L) = 7, B(T) empty
    struct Case {
        const char* name;
        std::string record;  // as hexadecimal pairs
        bool statusByte;
        bool result;
        bool deleted;
        bool ownId;            // the row keeps the id it drew
        int a;                 // column A afterwards
        // Only the unknown-kind case leaves bytes behind. From 58 09 07 00 00 00 00 AA, the kind
        // byte is read and the other 7 bytes stay unread.
        std::size_t left = 0;  // bytes not read
    };
    const Case cases[] = {
        {"live", "54 09 " + cells + " AA", false, true, false, false, 7},
        {"without id", "55 " + cells + " AA", false, true, false, true, 7},
        {"deleted: nothing more is read", "45 09", false, true, true, false, 0},
        {"status 2 deletes", "54 09 02 " + cells + " AA", true, true, true, false, 7},
        {"status 1 keeps", "54 09 01 " + cells + " AA", true, true, false, false, 7},
        {"unknown kind: nothing more is read", "58 09 " + cells + " AA", false, false, false, true,
         0, 7},
        {"empty file", "", false, false, false, true, 0},
        {"bad end byte keeps the values", "54 09 " + cells + " AB", false, false, false, false, 7},
        {"bad byte after the height", "54 09 " + cells + " B0 05 AB", false, false, false, false,
         7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tables::Table table("A(L),B(T)");
        clsRow* row = table.rowSet.NewLocalDataRow();
        row->ResetModified();
        const unsigned int drawn = row->GetIdObj();
        std::string bytes;
        // Each pair plus its separating blank takes three characters. The i + 1 < size test reads
        // the last pair, which has no blank after it, and reads nothing for the empty record.
        for (std::size_t i = 0; i + 1 < c.record.size(); i += 3)
            bytes += static_cast<char>(std::stoi(c.record.substr(i, 2), nullptr, 16));
        std::size_t left = 0;
        EXPECT_EQ(ReadRecord(*row, bytes, c.statusByte, &left), c.result);
        EXPECT_EQ(left, c.left);
        // The row is marked modified in every case, including failures and the empty file.
        EXPECT_TRUE(row->GetModified());
        EXPECT_EQ(row->GetDeleted(), c.deleted);
        // Every record that carries an id carries 9. Kind 55, the unknown kind and the empty file
        // leave the row with the id it drew.
        EXPECT_EQ(row->GetIdObj(), c.ownId ? drawn : 9u);
        EXPECT_EQ(row->GetIntFieldByColumn(0, 0), c.a);
    }
}

TEST(clsRowDataRecords, AnIdReadRaisesTheArchiveCounter) {
    tables::Table table("A(L)");
    clsRow* row = table.rowSet.NewLocalDataRow();
    std::size_t left = 0;
    // The record is kind 54, the id 1000, four zero bytes for A's int, then the end byte AA.
    ASSERT_TRUE(ReadRecord(*row, "\x54"s + records::Int(1000) + "\0\0\0\0\xAA"s, false, &left));
    EXPECT_EQ(row->GetIdObj(), 1000u);
    // The next row drawn gets 1001, one past the id just read.
    EXPECT_EQ(table.rowSet.NewLocalDataRow()->GetIdObj(), 1001u);
}

TEST(clsRowDataRecords, AFailedWriteGivesFalse) {
    tables::Table table(kSixKinds);
    clsRow* row = FillSixKinds(table.rowSet);
    // Opening /dev/full succeeds, but every write to it fails. Turning off buffering makes the
    // failure surface inside SaveTo rather than at fclose.
    std::FILE* full = std::fopen("/dev/full", "w");
    ASSERT_NE(full, nullptr);
    std::setvbuf(full, nullptr, _IONBF, 0);  // every byte reaches the device
    EXPECT_FALSE(row->SaveTo(0, full, false));
    std::fclose(full);
    // A null file gives false for both writing and reading.
    EXPECT_FALSE(row->SaveTo(0, nullptr, false));
    EXPECT_FALSE(row->LoadFrom(0, nullptr, false));
}

TEST(clsRowDataRecords, LegacyMemoryRecordFillsTheCellsInOrder) {
    tables::Table table("A(L),B(F),C(T)");
    const std::string record = records::RawInt(-3) + "\0\0\0\0\0\0\xF8\x3F"s + "never read";
    ASSERT_TRUE(table.rowSet.AddDataRow(record.c_str()));
    ASSERT_EQ(table.rowSet.GetRowsCount(), 1);
    EXPECT_EQ(table.rowSet.GetIntFieldByColumn(0, 0, 0), -3);
    // B(F) is read back through its text, which shows that the eight bytes after the int were
    // taken as the double 1.5.
    EXPECT_EQ(std::string(table.rowSet.GetTextFieldByColumn(1, 0, 0)), "1.5");
    EXPECT_EQ(std::string(table.rowSet.GetTextFieldByColumn(2, 0, 0)), "");  // length 0
}

TEST(clsRowDataRecords, FixedLegacyRecordReadsFieldsBetweenEndOffsets) {
    tables::Table table("A(L),B(T),C(T),D(T)");
    clsRow* row = table.rowSet.NewLocalDataRow();
    row->SetTextFieldByColumn(2, "kept", 0);
    row->ResetModified();
    // Four end offsets (8 bytes), then A from 8 to 12, B "xyz" to 15, C empty, D "q" to 16.
    const std::string record = "\x0C\x00\x0F\x00\x0F\x00\x10\x00"s + records::RawInt(42) + "xyzq";
    // Field 0 starts where the offset table ends. Field 2 starts at 15, the end offset of field 1.
    EXPECT_EQ(row->PosizioneCampo_Ottobre2002(record.data(), 0, 4), record.data() + 8);
    EXPECT_EQ(row->PosizioneCampo_Ottobre2002(record.data(), 2, 4), record.data() + 15);
    ASSERT_TRUE(row->LoadFrom_Ottobre2002(record.data()));
    EXPECT_EQ(row->GetIntFieldByColumn(0, 0), 42);
    EXPECT_EQ(std::string(row->GetTextFieldByColumn(1, 0)), "xyz");
    // C's start and end are both 15, so it is empty and the cell keeps its earlier "kept".
    EXPECT_EQ(std::string(row->GetTextFieldByColumn(2, 0)), "kept");  // an empty field
    EXPECT_EQ(std::string(row->GetTextFieldByColumn(3, 0)), "q");
    // The legacy load does not set the modified flag.
    EXPECT_FALSE(row->GetModified());
}

TEST(clsRowDataRecords, ProxyRowsPassRecordsToTheirTargets) {
    tables::Table table(kSixKinds);
    clsRow* target = FillSixKinds(table.rowSet);
    // The view shows B then A, yet the proxy's record below still follows the target's own column
    // order.
    tables::View view(table.rowSet, {1, 0}, "B(T),A(L)");
    view.AddReference(target);
    clsRow* proxy = view.Row(0);
    ASSERT_NE(proxy, target);
    EXPECT_EQ(Hex(RecordOf(*proxy, 0, false)), Hex(RecordOf(*target, 0, false)));
    clsString line;
    ASSERT_TRUE(proxy->SaveTo(line, false, clsRow::expTab, "|"));
    // In the tab export the text is quoted, the empty date is blank, true becomes 1 and the
    // array's elements are joined by the given "|".
    EXPECT_EQ(std::string(line), "7\t\"ab\"\t1.5\t\t1\t1|2");

    std::size_t left = 0;
    ASSERT_TRUE(ReadRecord(
        *proxy, "\x54\x09" + records::RawInt(8) + "\x01x" + kSixCellsTail + "\xAA", false, &left));
    EXPECT_EQ(target->GetIntFieldByColumn(0, 0), 8);
    EXPECT_EQ(std::string(target->GetTextFieldByColumn(1, 0)), "x");
    // The target takes the record's id as well as its values.
    EXPECT_EQ(target->GetIdObj(), 9u);
}

TEST(clsRowDataRecords, ReadingATableRecordDropsTheSource) {
    tables::Table table("A(L)");
    table.rowSet.NewLocalDataRow()->SetIntFieldByColumn(0, 4, 0);
    records::File f = records::NewFile();
    // One row is written.
    ASSERT_EQ(table.rowSet.SaveToKzo(f.get(), 0, false, false), 1);
    std::rewind(f.get());
    tables::View view(table.rowSet, {}, "A(L)");
    view.AddReference(table.rowSet.NewLocalDataRow());
    // After the load the view is its own base and no longer refers to the table.
    ASSERT_EQ(view.LoadFromKzo(f.get(), 0, 35, false), tavrile::clsRowSet::kStartMarker);
    EXPECT_EQ(view.GetBaseRowSet(), &view);
    EXPECT_EQ(view.GetIntFieldByColumn(0, 0, 0), 4);
    // The table still holds its two rows: the one that was saved and the one made for the view's
    // reference.
    EXPECT_EQ(table.rowSet.GetRowsCount(), 2);  // the table keeps its rows
}
