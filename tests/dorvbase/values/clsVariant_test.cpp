// clsVariant_test.cpp
// The variant family as a whole: the factory, the byte form of every kind (written, read
// back, short and foreign input, random buffers), the file form, and the conversion and
// comparison matrices across kinds.
#include "dorvbase/values/clsVariant.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "dorvbase/values/clsVariantCurrency.h"
#include "dorvbase/values/clsVariantDateTime.h"
#include "dorvbase/values/clsVariantInt.h"
#include "dorvbase/values/clsVariantInt8.h"
#include "dorvbase/values/clsVariantString.h"
#include "dorvbase/values/clsVariantUInt16.h"

namespace {

using dorvbase::clsCurrency;
using dorvbase::clsDateTime;
using dorvbase::clsString;
using dorvbase::clsVariant;
using VariantPtr = std::unique_ptr<clsVariant>;

// Every letter the factory test expects a kind for, in order; 'A' and 'P' fall outside.
constexpr char kLetters[] = "BCDEFGHIJKLMNO";
// Used for the uint64 cases and to build expected values near the top of the unsigned range.
constexpr std::uint64_t kU64Max = std::numeric_limits<std::uint64_t>::max();
const double kNaN = std::nan("");

VariantPtr Make(char letter) {
    // GetVariant gives a new variant of the kind named by the letter, or nullptr for an unknown
    // letter; ownership passes to the unique_ptr.
    return VariantPtr(clsVariant::GetVariant(static_cast<clsVariant::enVariantTypes>(letter)));
}

// A fresh variant of the kind of letter, given its value by set; Fresh leaves it as made.
using Setter = void (*)(clsVariant&);
// Builds the kind, then lets set give it a value, so tables can hold a letter and a setter side by
// side.
VariantPtr Make(char letter, Setter set) {
    VariantPtr v = Make(letter);
    set(*v);
    return v;
}
void Fresh(clsVariant&) {}

// Bytes from hexadecimal pairs separated by blanks ("43 05 00").
clsString Bytes(const std::string& hex) {
    // Each pair is two hex digits followed by one blank, so the loop steps three characters; an
    // empty text gives an empty buffer.
    clsString out;
    for (std::size_t i = 0; i < hex.size(); i += 3) {
        const char c = static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
        // Importing at the current length appends the byte; the EXPECT catches a failed append.
        int pos = out.Length();
        EXPECT_TRUE(out.Import(&c, 1, pos));
    }
    return out;
}

// Writes the bytes in the same lowercase, blank-separated form that Bytes reads, so forms can be
// compared as text with the tables.
std::string Hex(const clsString& bytes) {
    std::string out;
    for (int i = 0; i < bytes.Length(); ++i) {
        char pair[4];
        // The cast to unsigned char stops bytes above 0x7f from printing as sign-extended negative
        // values.
        std::snprintf(pair, sizeof pair, "%02x", static_cast<unsigned char>(bytes[i]));
        if (i > 0) out += ' ';
        out += pair;
    }
    return out;
}

// 1 January 2000 12:00, day number 730484.5; packed 07 D0 01 01 0C 00 00 00.
const clsDateTime kNoon2000(2000, 1, 1, 12, 0, 0);
// Same packed form as in the date-time tests, the value the date-time kind gives for kNoon2000.
constexpr std::uint64_t kNoon2000Packed = 0x0000000C0101D007;

// A money variant made by the factory, taking the decimals of the amount given.
VariantPtr MakeMoney(double amount, int decimals) {
    VariantPtr v = Make('N');
    v->SetFromCurrency(clsCurrency(amount, decimals));
    return v;
}

// ---------------------------------------------------------------- factory

TEST(clsVariant, FactoryGivesEachKindByLetter) {
    for (const char* p = kLetters; *p; ++p) {
        SCOPED_TRACE(*p);
        const VariantPtr v = Make(*p);
        ASSERT_NE(v, nullptr);
        // The factory's kind must report its own letter as its type.
        EXPECT_EQ(v->GetType(), *p);
        EXPECT_EQ(v->AsDouble(), 0.0);
        // A fresh kind is zero: its number kinds print "0", while text and date-time print empty.
        EXPECT_TRUE(v->AsString().IsEmpty() || v->AsString() == "0");
        const VariantPtr copy(v->Clone());
        EXPECT_EQ(copy->GetType(), *p);
    }
    // Letters just below and above the range, and the zero character, give no variant.
    EXPECT_EQ(Make('A'), nullptr);
    EXPECT_EQ(Make('P'), nullptr);
    EXPECT_EQ(Make(0), nullptr);
}

// ---------------------------------------------------------------- serialised form

struct FormCase {
    const char* name;
    char letter;
    Setter set;            // the value of a fresh variant of that kind
    const char* bytes;     // the exported form
    const char* imported;  // AsString of a fresh variant of the kind reading it back
};

// Shared by the export test, the file test and the random-input test. Each form starts with the
// kind's letter, which the file test uses to rebuild the receiver. The bool kind writes the whole
// int it holds, so 5 comes back as 5.
const FormCase kForms[] = {
    {"bool true", 'B', [](clsVariant& v) { v.SetFromBool(true); }, "42 01 00 00 00", "1"},
    {"bool holding 5", 'B', [](clsVariant& v) { v.SetFromInt(5); }, "42 05 00 00 00", "5"},
    {"int 5", 'C', [](clsVariant& v) { v.SetFromInt(5); }, "43 05 00 00 00", "5"},
    {"int -2", 'C', [](clsVariant& v) { v.SetFromInt(-2); }, "43 fe ff ff ff", "-2"},
    {"int64", 'D', [](clsVariant& v) { v.SetFromInt64(-9000000000); }, "44 00 e6 8e e7 fd ff ff ff",
     "-9000000000"},
    {"uint64 max", 'E', [](clsVariant& v) { v.SetFromUInt64(kU64Max); },
     "45 ff ff ff ff ff ff ff ff", "18446744073709551615"},
    {"int32 258", 'F', [](clsVariant& v) { v.SetFromInt32(258); }, "46 02 01 00 00", "258"},
    {"uint32", 'G', [](clsVariant& v) { v.SetFromUInt32(3000000000u); }, "47 00 5e d0 b2",
     "3000000000"},
    {"int16 -2", 'H', [](clsVariant& v) { v.SetFromInt16(-2); }, "48 fe ff", "-2"},
    {"uint16 258", 'I', [](clsVariant& v) { v.SetFromUInt16(258); }, "49 02 01", "258"},
    {"int8 -56", 'J', [](clsVariant& v) { v.SetFromInt8(-56); }, "4a c8", "-56"},
    {"uint8 200", 'K', [](clsVariant& v) { v.SetFromUInt8(200); }, "4b c8", "200"},
    {"double 1.5", 'L', [](clsVariant& v) { v.SetFromDouble(1.5); }, "4c 00 00 00 00 00 00 f8 3f",
     "1.5"},
    {"double -0.0", 'L', [](clsVariant& v) { v.SetFromDouble(-0.0); }, "4c 00 00 00 00 00 00 00 80",
     "-0"},
    {"text ab", 'M', [](clsVariant& v) { v.SetFromString("ab"); }, "4d 01 02 61 62", "ab"},
    {"empty text", 'M', Fresh, "4d 00", ""},
    {"text with NUL", 'M', [](clsVariant& v) { v.SetFromString(clsString("a\0b", 3)); },
     "4d 01 03 61 00 62", "a"},
    // The decimals are not written: the fresh receiver reads 123456 at its own 2 decimals.
    {"money 4 decimals", 'N', [](clsVariant& v) { v.SetFromCurrency(clsCurrency(12.3456, 4)); },
     "4e 40 e2 01 00 00 00 00 00", "1234.56"},
    {"money -1", 'N', [](clsVariant& v) { v.SetFromCurrency(clsCurrency(-1, 2)); },
     "4e 9c ff ff ff ff ff ff ff", "-1"},
    {"date-time", 'O', [](clsVariant& v) { v.SetFromDateTime(kNoon2000); },
     "4f 07 d0 01 01 0c 00 00 00", "01/01/2000 12:00:00"},
    {"empty date-time", 'O', Fresh, "4f 00 00 00 00 00 00 00 00", ""},
};

TEST(clsVariant, ExportsEachKindByteExactAndImportsItBack) {
    for (const FormCase& c : kForms) {
        SCOPED_TRACE(c.name);
        // Each case's variant is a fresh kind given its value by the table's setter.
        const VariantPtr v = Make(c.letter, c.set);
        clsString buffer;
        int pos = 0;
        ASSERT_TRUE(v->Export(buffer, pos));
        EXPECT_EQ(Hex(buffer), c.bytes);
        // Export advances pos past what it wrote, here to the end of the new buffer.
        EXPECT_EQ(pos, buffer.Length());

        // The receiver is rebuilt from the type the exporter reports, so GetType must match the
        // letter the form was made with.
        const VariantPtr back = Make(static_cast<char>(v->GetType()));
        back->SetFromInt(7);  // a value the import must replace
        int readPos = 0;
        ASSERT_TRUE(back->Import(buffer, readPos));
        // Import must consume exactly the bytes Export wrote.
        EXPECT_EQ(readPos, pos);
        // EXPECT_STREQ on c_str compares up to the first NUL, which is why the text with a NUL
        // reads back as "a".
        EXPECT_STREQ(back->AsString().c_str(), c.imported);
    }
}

TEST(clsVariant, LongTextLengthCode) {
    // 300 characters need a length of more than one byte, unlike the short texts in the table.
    clsVariant* v = new dorvbase::clsVariantString(clsString::StringOfChars('x', 300));
    const VariantPtr owner(v);
    clsString buffer;
    int pos = 0;
    ASSERT_TRUE(v->Export(buffer, pos));
    // One letter, one count byte, two length bytes and the 300 characters: 1 + 1 + 2 + 300 = 304.
    EXPECT_EQ(pos, 304);
    EXPECT_EQ(Hex(buffer.xLeft(5)), "4d 02 2c 01 78");

    dorvbase::clsVariantString back;
    pos = 0;
    ASSERT_TRUE(back.Import(buffer, pos));
    // Import reads the same length code and lands at the same position.
    EXPECT_EQ(pos, 304);
    EXPECT_EQ(back.AsString().Length(), 300);
}

TEST(clsVariant, ExportOverwritesInsideABufferWithoutShorteningIt) {
    dorvbase::clsVariantInt v;
    v.SetFromInt(5);
    clsString buffer("ABCDEFGHIJ");
    int pos = 2;
    // An int form is five bytes, so writing at 2 overwrites positions 2 to 6 and leaves pos at 7.
    // The ten-byte buffer keeps its length and its last three bytes.
    ASSERT_TRUE(v.Export(buffer, pos));
    EXPECT_EQ(pos, 7);
    EXPECT_EQ(Hex(buffer), "41 42 43 05 00 00 00 48 49 4a");

    // Past the end the gap is zero-filled; before the start nothing is written.
    pos = 12;
    // Writing at 12 in a ten-byte buffer first fills positions 10 and 11 with zeros, then writes
    // five bytes, so the buffer grows to 17.
    ASSERT_TRUE(v.Export(buffer, pos));
    EXPECT_EQ(Hex(buffer.xMid(10)), "00 00 43 05 00 00 00");
    pos = -1;
    // A negative position is refused, and the buffer stays at 17 bytes.
    EXPECT_FALSE(v.Export(buffer, pos));
    EXPECT_EQ(buffer.Length(), 17);
}

TEST(clsVariant, ValuesBackToBackInOneBuffer) {
    dorvbase::clsVariantString text(clsString("key"));
    dorvbase::clsVariantUInt16 small;
    small.SetFromInt(258);
    clsString buffer;
    int pos = 0;
    ASSERT_TRUE(text.Export(buffer, pos));
    // The second Export starts where the first left pos, so the two forms sit back to back.
    ASSERT_TRUE(small.Export(buffer, pos));
    EXPECT_EQ(Hex(buffer), "4d 01 03 6b 65 79 49 02 01");

    dorvbase::clsVariantString text2;
    dorvbase::clsVariantUInt16 small2;
    pos = 0;
    ASSERT_TRUE(text2.Import(buffer, pos));
    // Read in the same order, each Import picks up where the last stopped, and the last one ends
    // at the buffer's end.
    ASSERT_TRUE(small2.Import(buffer, pos));
    EXPECT_EQ(pos, buffer.Length());
    EXPECT_EQ(text2.AsString(), "key");
    EXPECT_EQ(small2.AsInt(), 258);
}

struct ShortCase {
    const char* name;
    char kind;
    const char* bytes;
    int startPos;
    bool result;
    int endPos;
    const char* value;  // AsString after the import; the receiver held 7 before
};

TEST(clsVariant, ImportOfForeignOrShortInput) {
    // A wrong letter or a position outside the buffer fails, clears the value and moves on exactly
    // one byte: 0 to 1, 5 to 6, -3 to -2. A numeric kind with too few payload bytes also fails but
    // keeps its 7, while money and date-time clear. The text kind succeeds once it has its letter
    // and keeps the bytes it can reach. A length of 5 with two bytes behind it gives "ab" at the
    // buffer's end; a negative length stops after the length byte, at 3.
    const ShortCase cases[] = {
        // A wrong letter clears every kind and moves one byte on.
        {"C form into D", 'D', "43 05 00 00 00", 0, false, 1, "0"},
        {"F form into C", 'C', "46 05 00 00 00", 0, false, 1, "0"},
        {"C form into text", 'M', "43 05 00 00 00", 0, false, 1, ""},
        {"C form into money", 'N', "43 05 00 00 00", 0, false, 1, "0"},
        {"C form into date", 'O', "43 05 00 00 00", 0, false, 1, ""},
        {"at the end", 'C', "43 05 00 00 00", 5, false, 6, "0"},
        {"before the start", 'C', "43 05 00 00 00", -3, false, -2, "0"},
        {"empty buffer", 'K', "", 0, false, 1, "0"},
        // Short payloads: numeric kinds keep their value, money and date-time clear.
        {"int, two bytes", 'C', "43 05 00", 0, false, 1, "7"},
        {"uint64, seven bytes", 'E', "45 01 02 03 04 05 06 07", 0, false, 1, "7"},
        {"int8, no byte", 'J', "4a", 0, false, 1, "7"},
        {"money, seven bytes", 'N', "4e 01 02 03 04 05 06 07", 0, false, 1, "0"},
        {"date, seven bytes", 'O', "4f 07 d0 01 01 0c 00 00", 0, false, 1, ""},
        // Text: empties first, then takes what it can.
        {"letter only", 'M', "4d", 0, true, 1, ""},
        {"length code cut", 'M', "4d 02 05", 0, true, 1, ""},
        {"count byte above 8", 'M', "4d 09 01 01 01 01 01 01 01 01 01", 0, true, 1, ""},
        {"negative length", 'M', "4d ff 01 61", 0, true, 3, ""},
        {"length past the end", 'M', "4d 01 05 61 62", 0, true, 5, "ab"},
        {"length past int", 'M', "4d 08 00 00 00 00 00 00 00 01 61 62", 0, true, 12, "ab"},
        {"length at the very end", 'M', "4d 01 03", 0, true, 3, ""},
        // Eight whole bytes that are no valid date: empty, but read.
        {"invalid date bytes", 'O', "4f ff ff ff ff ff ff ff ff", 0, true, 9, ""},
    };
    for (const ShortCase& c : cases) {
        SCOPED_TRACE(c.name);
        const VariantPtr v = Make(c.kind);
        // The date-time kind starts from a real date, because SetFromInt(7) would leave it empty
        // and a clearing import could not be seen.
        if (c.kind == 'O')
            v->SetFromDateTime(kNoon2000);
        else
            v->SetFromInt(7);
        const clsString buffer = Bytes(c.bytes);
        int pos = c.startPos;
        // Each case checks the result and the final position, failed imports included.
        EXPECT_EQ(v->Import(buffer, pos), c.result);
        EXPECT_EQ(pos, c.endPos);
        EXPECT_STREQ(v->AsString().c_str(), c.value);
    }
}

TEST(clsVariant, FailedMoneyImportKeepsTheDecimals) {
    const VariantPtr v = MakeMoney(1.5, 4);
    int pos = 0;
    // A form of another kind fails and clears the amount, but the scale stays at 4 decimals.
    EXPECT_FALSE(v->Import(Bytes("43 00"), pos));
    EXPECT_EQ(v->AsCurrency().GetValue(), 0);
    EXPECT_EQ(v->AsCurrency().GetDecimals(), 4);
}

// Random and truncated buffers: no read outside the buffer (ASan), and the position stays
// within one byte past the end.
TEST(clsVariant, ImportSurvivesRandomAndTruncatedBuffers) {
    // A fixed seed, so every run feeds the same inputs and a failure repeats.
    std::mt19937 random(20240305);
    std::vector<clsString> inputs;
    for (const FormCase& c : kForms) {
        clsString form;
        int pos = 0;
        ASSERT_TRUE(Make(c.letter, c.set)->Export(form, pos));
        // Every prefix of every valid form, from zero bytes to the whole form, reaches each kind's
        // short-input paths.
        for (int n = 0; n <= form.Length(); ++n) inputs.push_back(form.xLeft(n));
    }
    for (int i = 0; i < 2000; ++i) {
        // Random buffers of 0 to 23 bytes.
        const int n = static_cast<int>(random() % 24);
        std::string bytes(n, '\0');
        for (char& b : bytes) b = static_cast<char>(random());
        // Half the time the first byte becomes one of the kind letters, so the payload readers run
        // and not only the wrong-letter path.
        if (n > 0 && random() % 2) bytes[0] = kLetters[random() % 14];
        // Half the time the second byte becomes a small or negative count. random() % 11 - 2 is
        // unsigned, so 0 and 1 wrap, and the cast to char makes them -2 and -1; the range is -2 to
        // 8.
        if (n > 1 && random() % 2) bytes[1] = static_cast<char>(random() % 11 - 2);
        inputs.emplace_back(bytes);
    }

    for (const clsString& input : inputs) {
        for (const char* p = kLetters; *p; ++p) {
            const VariantPtr v = Make(*p);
            // Starts run from one before the buffer to one past its end, covering both
            // out-of-range positions.
            for (int start = -1; start <= input.Length() + 1; ++start) {
                int pos = start;
                const bool ok = v->Import(input, pos);
                // Every Import moves pos on by at least one byte.
                ASSERT_GE(pos, start + 1);
                // pos ends at most at one byte past the start or at the buffer's end, whichever is
                // further.
                ASSERT_LE(pos, std::max(start + 1, input.Length()));
                if (ok) {
                    // A successful import never ends past the buffer.
                    ASSERT_LE(pos, input.Length());
                }
            }
        }
    }
}

TEST(clsVariant, SetFromVariant) {
    dorvbase::clsVariantInt8 v;
    v.SetFromInt(5);
    // A null source clears the value to 0.
    v.SetFromVariant(nullptr);
    EXPECT_EQ(v.AsInt(), 0);

    dorvbase::clsVariantString text(clsString("300"));
    // The text "300" is read at the receiver's width, so the signed byte holds 44; assignment from
    // the base type gives the same.
    v.SetFromVariant(&text);
    dorvbase::clsVariantInt8 w;
    w = static_cast<const clsVariant&>(text);
    EXPECT_EQ(v.AsInt(), 44);
    EXPECT_EQ(w.AsInt(), 44);

    const VariantPtr money = MakeMoney(2.5, 4);
    money->SetFromVariant(nullptr);  // amount 0, decimals kept
    EXPECT_EQ(money->AsCurrency().GetDecimals(), 4);
    EXPECT_EQ(money->AsCurrency().GetValue(), 0);
}

// ---------------------------------------------------------------- file form

class clsVariantFile : public ::testing::Test {
protected:
    // Each file test gets its own temporary file, which the C library removes when it is closed.
    void SetUp() override {
        file_ = std::tmpfile();
        ASSERT_NE(file_, nullptr);
    }
    void TearDown() override { std::fclose(file_); }

    std::FILE* file_ = nullptr;
    // Scratch buffer that the file calls fill with the form they write or read.
    clsString work_;
};

TEST_F(clsVariantFile, SavesAndLoadsEveryKindBackToBack) {
    std::vector<clsString> forms;
    for (const FormCase& c : kForms) {
        SCOPED_TRACE(c.name);
        const VariantPtr v = Make(c.letter, c.set);
        // SaveToFile writes the form to the file, leaves it in work_ and returns its byte count.
        const int n = v->SaveToFile(file_, work_);
        EXPECT_EQ(Hex(work_), c.bytes);
        EXPECT_EQ(n, work_.Length());
        forms.push_back(work_);
    }
    // The values were written one after another, so reading from the start meets them in the same
    // order.
    std::rewind(file_);
    for (std::size_t i = 0; i < std::size(kForms); ++i) {
        const FormCase& c = kForms[i];
        SCOPED_TRACE(c.name);
        // The first byte of each saved form is its kind letter, so the receiver is built from it.
        const VariantPtr back = Make(forms[i][0]);
        ASSERT_NE(back, nullptr);
        // LoadFromFile returns the number of bytes it read, which must match the form written.
        EXPECT_EQ(back->LoadFromFile(file_, work_), forms[i].Length());
        EXPECT_STREQ(back->AsString().c_str(), c.imported);
    }
    // Nothing is left after the last value, so every load read exactly its own form.
    EXPECT_EQ(std::fgetc(file_), EOF);
}

TEST(clsVariant, IncompleteOrForeignFileValuesLoadAsNothing) {
    clsString work;
    struct Case {
        const char* name;
        char kind;
        const char* bytes;
    };
    // Each file holds a form that is cut short, belongs to another kind, or carries a text length
    // that cannot be met; each load must return 0 and leave the value empty or zero.
    const Case cases[] = {
        {"empty file", 'C', ""},
        {"foreign letter", 'C', "44 05 00 00 00 00 00 00 00"},
        {"int cut short", 'C', "43 05 00 00"},
        {"money cut short", 'N', "4e 01"},
        {"date cut short", 'O', "4f 07 d0 01"},
        {"text without length", 'M', "4d"},
        {"text length cut", 'M', "4d 02 05"},
        {"text bytes cut", 'M', "4d 01 05 61 62"},
        {"negative text length", 'M', "4d ff 01 61"},
        {"count byte above 8", 'M', "4d 09 01 01 01 01 01 01 01 01 01"},
        // A length of 2^40 with two bytes behind it: refused without reserving the memory.
        {"huge text length", 'M', "4d 06 00 00 00 00 00 01 61 62"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::FILE* f = std::tmpfile();
        ASSERT_NE(f, nullptr);
        const clsString bytes = Bytes(c.bytes);
        // An empty file gets no write at all.
        if (bytes.Length() > 0) {
            ASSERT_EQ(std::fwrite(bytes.Buffer(), 1, bytes.Length(), f),
                      static_cast<std::size_t>(bytes.Length()));
        }
        // Rewinding makes the load start at the first byte just written.
        std::rewind(f);
        const VariantPtr v = Make(c.kind);
        // The 7 set first must not survive a failed load.
        v->SetFromInt(7);
        EXPECT_EQ(v->LoadFromFile(f, work), 0);
        EXPECT_TRUE(v->AsString().IsEmpty() || v->AsString() == "0");
        std::fclose(f);
    }
}

TEST_F(clsVariantFile, NullStreamFails) {
    dorvbase::clsVariantInt v;
    v.SetFromInt(3);
    // Both calls return 0 for a null stream.
    EXPECT_EQ(v.SaveToFile(nullptr, work_), 0);
    EXPECT_EQ(v.LoadFromFile(nullptr, work_), 0);
    // The failed load also clears the value that was 3.
    EXPECT_EQ(v.AsInt(), 0);
}

// ---------------------------------------------------------------- conversion matrices

// Every As operation of one variant per kind.
struct AsCase {
    const char* name;
    char letter;
    Setter set;  // the value of a fresh variant of that kind
    const char* text;
    int asInt;
    bool asBool;
    std::int64_t i64;
    std::uint64_t u64;
    std::uint32_t u32;
    std::int16_t i16;
    std::uint16_t u16;
    std::int8_t i8;
    std::uint8_t u8;
    double dbl;
    std::uint64_t datePacked;  // AsDateTime().GetU64()
    std::int64_t money;        // AsCurrency() scaled, at money decimals
    int moneyDecimals;
};

TEST(clsVariant, AsMatrix) {
    // The int64 -9000000000 has low 32 bits 3884901888 (-9000000000 + 3 × 2^32), which is
    // -410065408 as an int. Its low 16 bits are 58880, or -6656 signed, and its low byte is 0. The
    // uint32 3000000000 has low 16 bits 24064 and low byte 0. The uint64 max gives the double 2^64
    // and saturates money at the int64 max. The text date reads 0 as a number and false.
    const AsCase cases[] = {
        {"bool holding 5", 'B', [](clsVariant& v) { v.SetFromInt(5); }, "5", 5, true, 5, 5, 5, 5, 5,
         5, 5, 5.0, 0, 500, 2},
        {"int -1", 'C', [](clsVariant& v) { v.SetFromInt(-1); }, "-1", -1, true, -1, kU64Max,
         4294967295u, -1, 65535, -1, 255, -1.0, 0, -100, 2},
        {"int64", 'D', [](clsVariant& v) { v.SetFromInt64(-9000000000); }, "-9000000000",
         -410065408, true, -9000000000, 18446744064709551616u, 3884901888u, -6656, 58880, 0, 0,
         -9e9, 0, -900000000000, 2},
        {"uint64 max", 'E', [](clsVariant& v) { v.SetFromUInt64(kU64Max); }, "18446744073709551615",
         -1, true, -1, kU64Max, 4294967295u, -1, 65535, -1, 255, 18446744073709551616.0, 0,
         std::numeric_limits<std::int64_t>::max(), 2},
        {"int32 -70000", 'F', [](clsVariant& v) { v.SetFromInt32(-70000); }, "-70000", -70000, true,
         -70000, kU64Max - 69999, 4294897296u, -4464, 61072, -112, 144, -70000.0, 0, -7000000, 2},
        {"uint32", 'G', [](clsVariant& v) { v.SetFromUInt32(3000000000u); }, "3000000000",
         -1294967296, true, 3000000000, 3000000000, 3000000000u, 24064, 24064, 0, 0, 3e9, 0,
         300000000000, 2},
        {"int16 -2", 'H', [](clsVariant& v) { v.SetFromInt16(-2); }, "-2", -2, true, -2,
         kU64Max - 1, 4294967294u, -2, 65534, -2, 254, -2.0, 0, -200, 2},
        {"uint16 258", 'I', [](clsVariant& v) { v.SetFromUInt16(258); }, "258", 258, true, 258, 258,
         258, 258, 258, 2, 2, 258.0, 0, 25800, 2},
        {"int8 -56", 'J', [](clsVariant& v) { v.SetFromInt8(-56); }, "-56", -56, true, -56,
         kU64Max - 55, 4294967240u, -56, 65480, -56, 200, -56.0, 0, -5600, 2},
        {"uint8 200", 'K', [](clsVariant& v) { v.SetFromUInt8(200); }, "200", 200, true, 200, 200,
         200, 200, 200, -56, 200, 200.0, 0, 20000, 2},
        {"double", 'L', [](clsVariant& v) { v.SetFromDouble(730484.5); }, "730484.5", 730484, true,
         730484, 730484, 730484, 9588, 9588, 116, 116, 730484.5, kNoon2000Packed, 73048450, 2},
        {"double -1.5", 'L', [](clsVariant& v) { v.SetFromDouble(-1.5); }, "-1.5", -1, true, -1,
         kU64Max, 4294967295u, -1, 65535, -1, 255, -1.5, 0, -150, 2},
        {"text 300", 'M', [](clsVariant& v) { v.SetFromString("300"); }, "300", 300, true, 300, 300,
         300, 300, 300, 44, 44, 300.0, 0, 30000, 2},
        {"text ' -5'", 'M', [](clsVariant& v) { v.SetFromString(" -5"); }, " -5", -5, true, -5, 0,
         4294967291u, -5, 65531, -5, 251, -5.0, 0, -500, 2},
        {"text date", 'M', [](clsVariant& v) { v.SetFromString("01/01/2000 12:00"); },
         "01/01/2000 12:00", 0, false, 0, 0, 0, 0, 0, 0, 0, 0.0, kNoon2000Packed, 0, 2},
        {"money -2.5", 'N', [](clsVariant& v) { v.SetFromCurrency(clsCurrency(-2.5, 2)); }, "-2.5",
         -2, true, -2, kU64Max - 1, 4294967294u, -2, 65534, -2, 254, -2.5, 0, -250, 2},
        {"money 4 decimals", 'N',
         [](clsVariant& v) { v.SetFromCurrency(clsCurrency(730484.5, 4)); }, "730484.5", 730484,
         true, 730484, 730484, 730484, 9588, 9588, 116, 116, 730484.5, kNoon2000Packed, 7304845000,
         4},
        // The date-time kind's numbers are its packed form.
        {"date-time", 'O', [](clsVariant& v) { v.SetFromDateTime(kNoon2000); },
         "01/01/2000 12:00:00", 16896007, true, 51556503559, 51556503559, 16896007, -12281, 53255,
         7, 7, 51556503559.0, kNoon2000Packed, 5155650355900, 2},
        {"empty date-time", 'O', Fresh, "", 0, false, 0, 0, 0, 0, 0, 0, 0, 0.0, 0, 0, 2},
    };
    for (const AsCase& c : cases) {
        SCOPED_TRACE(c.name);
        const VariantPtr v = Make(c.letter, c.set);
        EXPECT_STREQ(v->AsString().c_str(), c.text);
        EXPECT_EQ(v->AsInt(), c.asInt);
        // In every case AsInt32 agrees with AsInt.
        EXPECT_EQ(v->AsInt32(), c.asInt);
        EXPECT_EQ(v->AsBool(), c.asBool);
        EXPECT_EQ(v->AsInt64(), c.i64);
        // A negative text reads 0 as uint64, while ' -5' wraps at 32 bits and below.
        EXPECT_EQ(v->AsUInt64(), c.u64);
        EXPECT_EQ(v->AsUInt32(), c.u32);
        EXPECT_EQ(v->AsInt16(), c.i16);
        EXPECT_EQ(v->AsUInt16(), c.u16);
        EXPECT_EQ(v->AsInt8(), c.i8);
        EXPECT_EQ(v->AsUInt8(), c.u8);
        EXPECT_EQ(v->AsDouble(), c.dbl);
        // The text date parses to kNoon2000Packed, the double and money 730484.5 give the same
        // value as a day number, and the date-time kind gives its own packed form.
        EXPECT_EQ(v->AsDateTime().GetU64(), c.datePacked);
        EXPECT_EQ(v->AsCurrency().GetValue(), c.money);
        // Every case except the 4-decimal money reads at the default 2 decimals.
        EXPECT_EQ(v->AsCurrency().GetDecimals(), c.moneyDecimals);
    }
}

// Every setter into a fresh variant of every kind, seen through AsString.
TEST(clsVariant, SetFromMatrix) {
    struct NamedSetter {
        const char* name;
        Setter set;
    };
    // One setter per column, applied to a fresh variant of each row's kind.
    const NamedSetter setters[] = {
        {"string 12.9", [](clsVariant& v) { v.SetFromString("12.9"); }},
        {"string date", [](clsVariant& v) { v.SetFromString("05/03/2024 09:07"); }},
        {"int -1", [](clsVariant& v) { v.SetFromInt(-1); }},
        {"bool", [](clsVariant& v) { v.SetFromBool(true); }},
        {"int64", [](clsVariant& v) { v.SetFromInt64(-9000000000); }},
        {"uint64", [](clsVariant& v) { v.SetFromUInt64(kU64Max); }},
        {"int32 300", [](clsVariant& v) { v.SetFromInt32(300); }},
        {"uint32", [](clsVariant& v) { v.SetFromUInt32(4294967295u); }},
        {"int16", [](clsVariant& v) { v.SetFromInt16(-2); }},
        {"uint16", [](clsVariant& v) { v.SetFromUInt16(65535); }},
        {"int8", [](clsVariant& v) { v.SetFromInt8(-56); }},
        {"uint8", [](clsVariant& v) { v.SetFromUInt8(200); }},
        {"double", [](clsVariant& v) { v.SetFromDouble(-1.5); }},
        {"date-time", [](clsVariant& v) { v.SetFromDateTime(kNoon2000); }},
        {"money", [](clsVariant& v) { v.SetFromCurrency(clsCurrency(2.5, 2)); }},
    };
    // Number of setters, the column count of each row below.
    constexpr int kSetters = std::size(setters);
    struct Row {
        char kind;
        const char* want[kSetters];
    };
    // Rows 'B', 'C' and 'F' match: int64 -9000000000 reads -410065408 and uint64 max reads -1. The
    // unsigned rows wrap negative inputs, so 'E' from int8 -56 is 2^64 - 56. The narrow rows cut
    // the day number 730484 that a date-time gives: 9588 in 16 bits and 116 in 8. The integer rows
    // read "12.9" as 12, money 2.5 as 2 and the date text as 0.
    const Row rows[] = {
        {'B',
         {"12", "0", "-1", "1", "-410065408", "-1", "300", "-1", "-2", "65535", "-56", "200", "-1",
          "730484", "2"}},
        {'C',
         {"12", "0", "-1", "1", "-410065408", "-1", "300", "-1", "-2", "65535", "-56", "200", "-1",
          "730484", "2"}},
        {'D',
         {"12", "0", "-1", "1", "-9000000000", "-1", "300", "4294967295", "-2", "65535", "-56",
          "200", "-1", "730484", "2"}},
        {'E',
         {"12", "0", "18446744073709551615", "1", "18446744064709551616", "18446744073709551615",
          "300", "4294967295", "18446744073709551614", "65535", "18446744073709551560", "200",
          "18446744073709551615", "730484", "2"}},
        {'F',
         {"12", "0", "-1", "1", "-410065408", "-1", "300", "-1", "-2", "65535", "-56", "200", "-1",
          "730484", "2"}},
        {'G',
         {"12", "0", "4294967295", "1", "3884901888", "4294967295", "300", "4294967295",
          "4294967294", "65535", "4294967240", "200", "4294967295", "730484", "2"}},
        {'H',
         {"12", "0", "-1", "1", "-6656", "-1", "300", "-1", "-2", "-1", "-56", "200", "-1", "9588",
          "2"}},
        {'I',
         {"12", "0", "65535", "1", "58880", "65535", "300", "65535", "65534", "65535", "65480",
          "200", "65535", "9588", "2"}},
        {'J',
         {"12", "0", "-1", "1", "0", "-1", "44", "-1", "-2", "-1", "-56", "-56", "-1", "116", "2"}},
        {'K',
         {"12", "0", "255", "1", "0", "255", "44", "255", "254", "255", "200", "200", "255", "116",
          "2"}},
        {'L',
         {"12.9", "0", "-1", "1", "-9000000000", "18446744073709551616", "300", "4294967295", "-2",
          "65535", "-56", "200", "-1.5", "730484.5", "2.5"}},
        {'M',
         {"12.9", "05/03/2024 09:07", "-1", "1", "-9000000000", "18446744073709551615", "300",
          "4294967295", "-2", "65535", "-56", "200", "-1.5", "730484.5", "2.5"}},
        // Money keeps its 2 decimals; uint64 max saturates the scaled value; a date gives
        // its day number; a text that is no number (the date) gives 0.
        {'N',
         {"12.9", "0", "-1", "1", "-9000000000", "92233720368547758.07", "300", "4294967295", "-2",
          "65535", "-56", "200", "-1.5", "730484", "2.5"}},
        // Numbers are packed forms here, and none of these is a valid one.
        {'O',
         {"", "05/03/2024 09:07:00", "", "", "", "", "", "", "", "", "", "", "",
          "01/01/2000 12:00:00", ""}},
    };
    for (const Row& row : rows) {
        for (int i = 0; i < kSetters; ++i) {
            // Names each cell in a failure by the row's kind and the setter's name.
            SCOPED_TRACE(std::string(1, row.kind) + " from " + setters[i].name);
            const VariantPtr v = Make(row.kind);
            setters[i].set(*v);
            EXPECT_STREQ(v->AsString().c_str(), row.want[i]);
        }
    }
}

// Assignment between kinds takes the other's As operation of the receiver's type.
TEST(clsVariant, AssignmentAcrossKinds) {
    dorvbase::clsVariantDateTime noon;
    noon.SetFromDateTime(kNoon2000);
    dorvbase::clsVariantInt8 int8;
    int8.SetFromInt(200);
    const VariantPtr money = MakeMoney(2.5, 4);
    struct Case {
        const char* name;
        char receiver;
        const clsVariant* other;
        const char* text;
    };
    // Each receiver takes the other's reading of its own type. The int takes the low 32 bits of
    // the packed date, the text takes the date text, and the double takes the packed form as a
    // number. The money 2.5 is no valid packed form, so the date-time ends empty.
    const Case cases[] = {
        {"int from date-time: low 32 packed bits", 'C', &noon, "16896007"},
        {"uint8 from int8 -56", 'K', &int8, "200"},
        {"bool from int8", 'B', &int8, "1"},
        {"text from date-time", 'M', &noon, "01/01/2000 12:00:00"},
        {"date-time from money", 'O', money.get(), ""},
        {"money from money, decimals included", 'N', money.get(), "2.5"},
        {"double from date-time", 'L', &noon, "51556503559"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const VariantPtr v = Make(c.receiver);
        *v = *c.other;
        EXPECT_STREQ(v->AsString().c_str(), c.text);
    }
    dorvbase::clsVariantCurrency copy;
    copy = *money;
    // Money assigned from money carries its 4 decimals across, whereas the byte form leaves them
    // behind.
    EXPECT_EQ(copy.AsCurrency().GetDecimals(), 4);
}

// ---------------------------------------------------------------- comparisons across kinds

TEST(clsVariant, ComparisonMatrix) {
    // Helpers build receivers and others of each kind. number goes through SetFromDouble, so it
    // truncates and saturates as in the numeric tests.
    const auto text = [](const char* s) -> VariantPtr {
        return VariantPtr(new dorvbase::clsVariantString(clsString(s)));
    };
    const auto number = [](char kind, double value) {
        VariantPtr v = Make(kind);
        v->SetFromDouble(value);
        return v;
    };
    const auto date = [](const clsDateTime& d) {
        VariantPtr v = Make('O');
        v->SetFromDateTime(d);
        return v;
    };
    struct Case {
        const char* name;
        VariantPtr receiver, other;
        int sign;  // of Compare
        bool eq, gt, lt, ge, le;
    };
    // The receiver's kind decides. A text receiver compares the other's text without case, so
    // "3.0" sorts after "3" and "10" before "9". A number receiver reads the text as a number, so
    // 3 equals "3.0", 9 is below 10, and "abc" is 0. 2e19 exceeds the uint64 range and saturates
    // at its max, which still compares above -1.
    const Case cases[] = {
        {"text, other case", text("abc"), text("ABC"), 0, true, false, false, true, true},
        {"text abc < abd", text("abc"), text("abd"), -1, false, false, true, false, true},
        {"text prefix first", text("ab"), text("abc"), -1, false, false, true, false, true},
        {"int 2 = double 2.0", number('C', 2), number('L', 2.0), 0, true, false, false, true, true},
        {"int 2 = text '2'", number('C', 2), text("2"), 0, true, false, false, true, true},
        {"text '2' = int 2", text("2"), number('C', 2), 0, true, false, false, true, true},
        {"int 3 = text '3.0'", number('C', 3), text("3.0"), 0, true, false, false, true, true},
        {"text '3.0' > int 3", text("3.0"), number('C', 3), 1, false, true, false, true, false},
        {"int 3 > text 'abc'", number('C', 3), text("abc"), 1, false, true, false, true, false},
        // Asymmetric: each receiver finds itself the smaller.
        {"text '10' < int 9", text("10"), number('C', 9), -1, false, false, true, false, true},
        {"int 9 < text '10'", number('C', 9), text("10"), -1, false, false, true, false, true},
        // NaN: Compare says 1 both ways, every operator false.
        {"int 1 against NaN", number('C', 1), number('L', kNaN), 1, false, false, false, false,
         false},
        {"NaN against int 1", number('L', kNaN), number('C', 1), 1, false, false, false, false,
         false},
        {"NaN against NaN", number('L', kNaN), number('L', kNaN), 1, false, false, false, false,
         false},
        {"NaN against text 'nan'", number('L', kNaN), text("nan"), 1, false, false, false, false,
         false},
        {"uint64 max > int64 -1", number('E', 2e19), number('D', -1), 1, false, true, false, true,
         false},
        // Through doubles: 2^53 + 1 and 2^53 meet as one value.
        {"int64 beyond 2^53", Make('D', [](clsVariant& v) { v.SetFromInt64(9007199254740993); }),
         number('D', 9007199254740992.0), 0, true, false, false, true, true},
        {"bool holding 5 = int 5", Make('B', [](clsVariant& v) { v.SetFromInt(5); }),
         number('C', 5), 0, true, false, false, true, true},
        {"money 3.0000 = money 3.00", MakeMoney(3, 4), MakeMoney(3, 2), 0, true, false, false, true,
         true},
        {"money 2.50 > int 2", MakeMoney(2.5, 2), number('C', 2), 1, false, true, false, true,
         false},
        // Compare reads NaN as money 0; the operators see the NaN.
        {"money against NaN", MakeMoney(2.5, 2), number('L', kNaN), 1, false, false, false, false,
         false},
        {"date later", date(kNoon2000), date(clsDateTime(2000, 1, 1, 0, 0, 0)), 1, false, true,
         false, true, false},
        {"date = parsed text", date(kNoon2000), text("01/01/2000 12:00"), 0, true, false, false,
         true, true},
        {"date > empty", date(kNoon2000), Make('O'), 1, false, true, false, true, false},
        {"empty date = int 0", Make('O'), number('C', 0), 0, true, false, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Compare takes the other by pointer; only its sign is checked.
        const int got = c.receiver->Compare(c.other.get());
        EXPECT_EQ((got > 0) - (got < 0), c.sign);
        // The operators go through the base references, and each is tested on its own, since under
        // NaN all five are false.
        EXPECT_EQ(*c.receiver == *c.other, c.eq);
        EXPECT_EQ(*c.receiver > *c.other, c.gt);
        EXPECT_EQ(*c.receiver < *c.other, c.lt);
        EXPECT_EQ(*c.receiver >= *c.other, c.ge);
        EXPECT_EQ(*c.receiver <= *c.other, c.le);
    }
}

}  // namespace
