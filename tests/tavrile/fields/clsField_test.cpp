// clsField_test.cpp
// The text and date value records every cell uses: exact bytes, scrambling of the bytes but
// never of the length, the memory form, the old 4-byte date form and damaged records.
#include "tavrile/fields/clsField.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "dorvbase/text/TavrileCodifica.h"
#include "tavrile/helpers/Records.h"

namespace {

using dorvbase::clsDateTime;
using dorvbase::clsString;
using records::Hex;

constexpr std::uint64_t kCode = 0x1234567890ABCDEFull;  // only the low 32 bits count

std::string Scrambled(std::string bytes, std::uint64_t code) {
    dorvbase::TavrileCodifica(bytes.data(), static_cast<int>(bytes.size()),
                              static_cast<int>(static_cast<std::uint32_t>(code)));
    return bytes;
}

std::string TextRecord(const clsString& text, std::uint64_t code) {
    records::File f = records::NewFile();
    tavrile::SaveData(code, f.get(), text);
    return records::Bytes(f.get());
}

std::string DateRecord(const clsDateTime& date, std::uint64_t code) {
    records::File f = records::NewFile();
    tavrile::SaveData(code, f.get(), date);
    return records::Bytes(f.get());
}

clsDateTime ReadDate(const std::string& bytes, std::uint64_t code) {
    const records::HeldFile f(bytes);
    clsDateTime date(2001, 1, 1, 0, 0, 0);  // replaced whatever the record holds
    tavrile::LoadData(code, f.get(), date);
    return date;
}

TEST(clsField, TextRecordScramblesTheBytesNotTheLength) {
    const clsString text("abc");
    EXPECT_EQ(Hex(TextRecord(text, 0)), "03 61 62 63");

    const std::string scrambled = TextRecord(text, kCode);
    EXPECT_EQ(Hex(scrambled.substr(0, 1)), "03");
    EXPECT_EQ(scrambled.substr(1), Scrambled("abc", kCode));
    EXPECT_EQ(text, "abc");  // a copy was scrambled

    const records::HeldFile f(scrambled);
    clsString back;
    EXPECT_TRUE(tavrile::LoadData(kCode, f.get(), back));
    EXPECT_EQ(std::string(back), "abc");
}

TEST(clsField, TextRecordFromMemoryTakesExactlyTheLength) {
    clsString text;
    EXPECT_EQ(tavrile::LoadData(0, "abc\0def", text, 7), 7);
    EXPECT_EQ(std::string(text), std::string("abc\0def", 7));
    EXPECT_EQ(tavrile::LoadData(0, "abc\0def", text, -1), 3);  // up to the NUL
    EXPECT_EQ(std::string(text), "abc");
    const std::string scrambled = Scrambled("hello", kCode);
    EXPECT_EQ(tavrile::LoadData(kCode, scrambled.data(), text, 5), 5);
    EXPECT_EQ(std::string(text), "hello");
    EXPECT_EQ(tavrile::LoadData(0, "", text, 0), 0);
}

TEST(clsField, DamagedTextRecords) {
    clsString text("old");
    const records::HeldFile shortFile("\005ab");  // octal: hex would take in a, b
    EXPECT_FALSE(tavrile::LoadData(0, shortFile.get(), text));
    EXPECT_TRUE(text.IsEmpty());

    // A stored length above 10485760 bytes: 0x80 0x80 0x80 0x06 (in octal) is 6 * 2^21.
    const records::HeldFile huge("\200\200\200\006abc");
    EXPECT_THROW(tavrile::LoadData(0, huge.get(), text), const char*);

    EXPECT_FALSE(tavrile::LoadData(0, nullptr, text));
    tavrile::SaveData(0, nullptr, text);  // nothing to write to
}

TEST(clsField, DateRecordIsTheTextRecordOfThePackedBytes) {
    const clsDateTime date(2020, 1, 2, 3, 4, 5000);
    EXPECT_EQ(Hex(DateRecord(date, 0)), "08 07 E4 01 02 03 04 13 88");
    EXPECT_EQ(Hex(DateRecord(clsDateTime(), 0)), "00");
    EXPECT_EQ(Hex(DateRecord(clsDateTime(), kCode)), "00");

    const std::string scrambled = DateRecord(date, kCode);
    EXPECT_EQ(Hex(scrambled.substr(0, 1)), "08");
    EXPECT_EQ(scrambled.substr(1), Scrambled(DateRecord(date, 0).substr(1), kCode));
    EXPECT_EQ(ReadDate(scrambled, kCode), date);
    EXPECT_EQ(ReadDate("\x00", 0), clsDateTime());
    // Bytes that make no valid date (month 13) give the empty date.
    EXPECT_EQ(ReadDate("\x08\x07\xE4\x0D\x02\x03\x04\x13\x88", 0), clsDateTime());
}

// Every date record reads as the text record of its bytes taken by SetFromBuffer: the value,
// whether it was whole, and where the file is left; the usual length 8 and the odd ones.
TEST(clsField, DateRecordReadsAsItsTextRecord) {
    const std::string packed = DateRecord(clsDateTime(2020, 1, 2, 3, 4, 5000), 0).substr(1);
    const std::string cases[] = {
        "\x08" + packed,                         // a set date
        "\x08" + packed + "\x05",                // a record before more bytes
        "\x08" + packed.substr(0, 5),            // short
        std::string("\x08", 1),                  // the bytes missing
        "\x08\x07\xE4\x0D\x02\x03\x04\x13\x88",  // month 13
        std::string("\x00", 1),                  // the empty date
        "",                                      // no record
        "\x03" + packed.substr(0, 3),            // shorter than a date
        "\x09" + packed + "\x01",                // longer
        "\x0A" + packed.substr(0, 4),            // longer and short
        "\x80",                                  // the length cut off
    };
    for (const std::uint64_t code : {std::uint64_t{0}, kCode}) {
        for (const std::string& plain : cases) {
            // The bytes after the length scrambled with code, as the writer does.
            const std::string bytes =
                plain.empty() ? plain : plain.substr(0, 1) + Scrambled(plain.substr(1), code);
            SCOPED_TRACE(Hex(bytes) + (code ? " scrambled" : ""));
            const records::HeldFile asText(bytes);
            clsString text;
            const bool textWhole = tavrile::LoadData(code, asText.get(), text);
            clsDateTime expected(2001, 1, 1, 0, 0, 0);
            expected.SetFromBuffer(text);

            const records::HeldFile asDate(bytes);
            clsDateTime date(2001, 1, 1, 0, 0, 0);
            EXPECT_EQ(tavrile::LoadData(code, asDate.get(), date), textWhole);
            EXPECT_EQ(date, expected);
            EXPECT_EQ(std::ftell(asDate.get()), std::ftell(asText.get()));
        }
    }
    // A length above the limit throws as the text reader does.
    const records::HeldFile huge("\xFF\xFF\xFF\x7F");
    clsDateTime date;
    EXPECT_THROW(tavrile::LoadData(0, huge.get(), date), const char*);
}

TEST(clsField, OldDateRecordIsAFourByteDayNumber) {
    const clsDateTime day(2020, 1, 2, 0, 0, 0);
    const int days = day.GetDays();
    std::string old(4, '\0');
    for (int i = 0; i < 4; ++i) old[i] = static_cast<char>(days >> (8 * i));

    // Without the flag the same bytes are a length code and text: too short for a date.
    EXPECT_EQ(ReadDate(old, 0), clsDateTime());
    {
        const records::OldDates flag;
        EXPECT_EQ(ReadDate(old, 0), day);
        EXPECT_EQ(ReadDate(Scrambled(old, kCode), kCode), day);
        // A short record leaves the missing high bytes 0: day 0x41FF lies in year 46.
        EXPECT_EQ(ReadDate(old.substr(0, 2), 0).GetYear(), 46);
        EXPECT_EQ(ReadDate(std::string("\xFF\xFF\xFF\xFF", 4), 0), clsDateTime());  // day -1
        // Writing keeps the current form.
        EXPECT_EQ(Hex(DateRecord(day, 0)), "08 07 E4 01 02 00 00 00 00");
    }
}

}  // namespace
