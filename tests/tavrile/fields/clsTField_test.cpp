// clsTField_test.cpp
// The scalar cells of the ten element types: getters through the text form, setters of every
// argument kind, out-of-range numbers, exchange texts, variants, comparisons, clones and the
// value records, byte for byte and round trip.
#include "tavrile/fields/clsTField.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>

#include "dorvbase/text/TavrileCodifica.h"
#include "dorvbase/values/clsVariant.h"
#include "tavrile/helpers/Cells.h"
#include "tavrile/helpers/Records.h"

namespace {

using dorvbase::clsCurrency;
using dorvbase::clsDateTime;
using dorvbase::clsString;
using records::Hex;
using tavrile::clsField;
using tavrile::clsFieldCollection;
using tavrile::clsTField;

constexpr std::uint64_t kCode = 0xFEDCBA9876543210ull;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr std::uint64_t kU64Max = std::numeric_limits<std::uint64_t>::max();

clsCurrency Money(std::int64_t scaled, int decimals) {
    clsCurrency money(0.0, decimals);
    money.SetValue(scaled);
    return money;
}

template <class T>
clsTField<T> Cell(const T& value) {
    clsTField<T> cell;
    cell.SetValue(value);
    return cell;
}

// A money cell holding 1.234 with 3 decimals, as only a record can give it.
clsTField<clsCurrency> MoneyWithThreeDecimals() {
    const std::string record("\xD2\x04\0\0\0\0\0\0\x03\0\0\0\0\0\0\0", 16);
    clsTField<clsCurrency> cell;
    cell.LoadFrom(0, record.data(), 16);
    return cell;
}

// ---------------------------------------------------------------- getters

// GetString gives the text form; the other getters read the value as a cell of their type takes
// it: GetChar a number as its code and a text as its first character (65 once gave '6'), the
// number getters a char as its code and a date as its day number with the time as its fraction
// (once 0, read from the date's text), a text as the number it holds.
TEST(clsTField, GettersReadTheValueAsACellOfTheirTypeTakesIt) {
    struct Case {
        const char* name;
        std::function<std::unique_ptr<clsField>()> make;
        std::string text;
        int asInt;
        char asChar;
        bool asBool;
        double asDouble;
    };
    const auto of = [](auto value) {
        return [value] { return std::unique_ptr<clsField>(Cell(value).Clone()); };
    };
    // 2 January 2020 03:04:05, day 737790.
    constexpr double kDay = 737790 + (3 * 3600 + 4 * 60 + 5) / 86400.0;
    const Case cases[] = {
        {"int 65", of(65), "65", 65, 'A', true, 65.0},
        {"int -5", of(-5), "-5", -5, static_cast<char>(-5), true, -5.0},
        {"int 0", of(0), "0", 0, '\0', false, 0.0},
        {"int 300", of(300), "300", 300, static_cast<char>(44), true, 300.0},  // its low 8 bits
        {"short -300", of(short{-300}), "-300", -300, static_cast<char>(-44), true, -300.0},
        {"char A", of('A'), "A", 65, 'A', true, 65.0},
        {"char 7", of('7'), "7", 55, '7', true, 55.0},
        {"char NUL", of('\0'), "", 0, '\0', false, 0.0},
        {"bool true", of(true), "1", 1, '\1', true, 1.0},
        // An int past its range is the nearest int, as an int cell takes the number; a char
        // the low 8 bits of that int.
        {"u64 max", of(kU64Max), "18446744073709551615", 2147483647, static_cast<char>(-1), true,
         18446744073709551615.0},
        // A number cell's bool is its value's being other than 0 (0.5 once read false by the
        // "0" of its text).
        {"double 0.5", of(0.5), "0.5", 0, '\0', true, 0.5},
        {"double 2.9", of(2.9), "2.9", 2, '\2', true, 2.9},
        {"double 100", of(100.0), "100", 100, 'd', true, 100.0},
        {"double 1/3", of(1.0 / 3), "0.3333333333", 0, '\0', true, 1.0 / 3},
        {"double -1e-12", of(-1e-12), "-0", 0, '\0', true, -1e-12},
        {"double 0", of(0.0), "0", 0, '\0', false, 0.0},
        {"float 0.1", of(0.1f), "0.1000000015", 0, '\0', true, double{0.1f}},
        {"money 1.5", of(Money(150, 2)), "1.5", 1, '\1', true, 1.5},
        {"money 0.01", of(Money(1, 2)), "0.01", 0, '\0', true, 0.01},
        {"date", of(clsDateTime(2020, 1, 2, 3, 4, 5000)), "02/01/2020 03:04:05", 737790,
         static_cast<char>(737790 & 0xFF), true, kDay},
        {"empty date", of(clsDateTime()), "", 0, '\0', false, 0.0},
        {"text 007", of(clsString("007")), "007", 7, '0', true, 7.0},
        {"text 1e3", of(clsString(" 1e3 ")), " 1e3 ", 1000, ' ', true, 1000.0},
        {"text 0.0", of(clsString("0.0")), "0.0", 0, '0', false, 0.0},
        {"text 0.5", of(clsString("0.5")), "0.5", 0, '0', true, 0.5},
        {"text blank first", of(clsString(" 42x")), " 42x", 0, ' ', false, 0.0},
        {"text true", of(clsString("true")), "true", 0, 't', true, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<clsField> cell = c.make();
        EXPECT_EQ(std::string(cell->GetString(0)), c.text);
        EXPECT_EQ(cell->GetInt(0), c.asInt);
        EXPECT_EQ(cell->GetChar(0), c.asChar);
        EXPECT_EQ(cell->GetBool(0), c.asBool);
        EXPECT_DOUBLE_EQ(cell->GetDouble(0), c.asDouble);
        EXPECT_EQ(cell->GetCount(), 1);
    }
}

// The integer getters read a text's number as the number getters read a double: truncated,
// saturated at 64 bits (an int at its own range, as an int cell takes the number), a negative as
// the unsigned two's complement ("12.5" once read as the unsigned 1185, the point counting as
// the digit -2; "5e9" as the int 705032704, its low 32 bits).
TEST(clsTField, IntegerGettersReadTheTextsNumber) {
    EXPECT_EQ(Cell(-5).GetU64(0), kU64Max - 4);
    EXPECT_EQ(Cell(-5).GetI64(0), -5);
    EXPECT_EQ(Cell(kU64Max).GetI64(0), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(Cell(12.5).GetI64(0), 12);
    EXPECT_EQ(Cell(clsString("12.5")).GetU64(0), 12u);
    EXPECT_EQ(Cell(clsString("  -42")).GetI64(0), -42);
    EXPECT_EQ(Cell(clsString("-  42")).GetI64(0), 0);
    EXPECT_EQ(Cell(clsString("1e30")).GetU64(0), kU64Max);
    EXPECT_EQ(Cell(clsString("-1e30")).GetU64(0), 1ull << 63);
    EXPECT_EQ(Cell(clsString("1.8446744073709551615e19")).GetU64(0), kU64Max);
    EXPECT_EQ(Cell(clsString("-1e30")).GetI64(0), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(Cell(clsString("5e9")).GetInt(0), std::numeric_limits<int>::max());
    EXPECT_EQ(Cell(clsString("-5e9")).GetInt(0), std::numeric_limits<int>::min());
}

// The number getters of a double or float cell used to read its ten-decimal text: 0.1 + 0.2
// came back 0.3, the smallest numbers 0, the infinities and NaN 0 or -0, 2.99999999999 as the
// int 3 and 12.5 as the unsigned 1185. They give the value held; the text keeps ten decimals.
TEST(clsTField, DoubleAndFloatCellsGiveTheValueTheyHold) {
    constexpr double kInf = std::numeric_limits<double>::infinity();
    constexpr double kTwo63 = 9223372036854775808.0;
    constexpr std::int64_t kI64Max = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t kI64Min = std::numeric_limits<std::int64_t>::min();
    constexpr int kIntMax = std::numeric_limits<int>::max();
    constexpr int kIntMin = std::numeric_limits<int>::min();
    struct Case {
        const char* name;
        double value;
        const char* text;
        int asInt;
        std::int64_t asI64;
        std::uint64_t asU64;
        std::int64_t cents;  // GetCurrency, 2 decimals
    };
    const Case cases[] = {
        {"0.1 + 0.2", 0.1 + 0.2, "0.3", 0, 0, 0, 30},
        {"smallest denormal", 5e-324, "0", 0, 0, 0, 0},
        {"smallest normal", 2.2250738585072014e-308, "0", 0, 0, 0, 0},
        {"just below 3", 2.99999999999, "3", 2, 2, 2, 300},
        {"negative half", -5.5, "-5.5", -5, -5, kU64Max - 4, -550},
        {"negative zero", -0.0, "-0", 0, 0, 0, 0},
        // The cents of the double's own value (the double product of it and 100 once gave
        // 56 cents).
        {"2^53 + 2", 9007199254740994.0, "9007199254740994", kIntMax, 9007199254740994,
         9007199254740994u, 900719925474099400},
        {"2^63", kTwo63, "9223372036854775808", kIntMax, kI64Max, 9223372036854775808u, kI64Max},
        {"1e20", 1e20, "100000000000000000000", kIntMax, kI64Max, kU64Max, kI64Max},
        {"infinity", kInf, "inf", kIntMax, kI64Max, kU64Max, kI64Max},
        {"-infinity", -kInf, "-inf", kIntMin, kI64Min, 9223372036854775808u, kI64Min},
        {"NaN", kNaN, "nan", 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const clsTField<double> cell = Cell(c.value);
        const double back = cell.GetDouble(0);
        EXPECT_EQ(std::bit_cast<std::uint64_t>(back), std::bit_cast<std::uint64_t>(c.value));
        EXPECT_EQ(std::string(cell.GetString(0)), c.text);
        EXPECT_EQ(cell.GetInt(0), c.asInt);
        EXPECT_EQ(cell.GetI64(0), c.asI64);
        EXPECT_EQ(cell.GetU64(0), c.asU64);
        EXPECT_EQ(cell.GetCurrency(0).GetValue(), c.cents);
        EXPECT_EQ(cell.GetCurrency(0).GetDecimals(), 2);
        const std::unique_ptr<dorvbase::clsVariant> variant(cell.GetVariant(0));
        ASSERT_NE(variant, nullptr);
        EXPECT_EQ(std::bit_cast<std::uint64_t>(variant->AsDouble()),
                  std::bit_cast<std::uint64_t>(c.value));
    }
    // A float widened; its smallest denormal and its infinities too.
    for (const float f : {0.1f, std::numeric_limits<float>::denorm_min(),
                          std::numeric_limits<float>::max(), -std::numeric_limits<float>::infinity()}) {
        SCOPED_TRACE(f);
        EXPECT_EQ(Cell(f).GetDouble(0), static_cast<double>(f));
    }
    EXPECT_TRUE(std::isnan(Cell(std::numeric_limits<float>::quiet_NaN()).GetDouble(0)));
    EXPECT_EQ(Cell(-2.5f).GetU64(0), kU64Max - 1);
}

// A float cell holds every value that rounds to a finite float: 3.4028235e38, the largest
// float as written, once became an infinity by SetValueFromDouble and by text, a double just
// above FLT_MAX.
TEST(clsTField, AFloatCellTakesEveryValueThatRoundsToAFiniteFloat) {
    constexpr float kMax = std::numeric_limits<float>::max();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    constexpr double kEnd = 0x1.ffffffp127;  // the largest float and half its last step
    struct Case {
        double value;
        float held;
    };
    const Case cases[] = {
        {3.4028235e38, kMax},
        {-3.4028235e38, -kMax},
        {static_cast<double>(kMax), kMax},
        {std::nextafter(kEnd, 0.0), kMax},
        {kEnd, kInf},  // half way: to the even neighbour, an infinity
        {-kEnd, -kInf},
        {1e39, kInf},
        {1e-50, 0.0f},
        {std::numeric_limits<double>::infinity(), kInf},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        clsTField<float> cell;
        cell.SetValueFromDouble(c.value, 0);
        EXPECT_EQ(cell.GetValue(), c.held);
        clsFieldCollection<float> array;
        array.SetValueFromDouble(c.value, 0);
        EXPECT_EQ(array.GetDouble(0), static_cast<double>(c.held));
    }
    for (const char* text : {"3.4028235e38", "3.40282356e38"}) {
        SCOPED_TRACE(text);
        clsTField<float> cell;
        cell.SetValueFromText(text, 0);
        EXPECT_EQ(cell.GetValue(), kMax);
    }
}

// A money cell reads a decimal text to its cents exactly, over the whole 64-bit range, and
// gives its digits back as written: through a double "12345678.12" came back
// 12345678.1199999992, "1234567890123456.78" as ...56.75, and "92233720368547758.07" was
// refused by a limit checked on a double.
TEST(clsTField, AMoneyCellHoldsItsDigits) {
    struct Case {
        const char* text;
        std::int64_t cents;
        const char* back;
    };
    const Case cases[] = {
        {"12345678.12", 1234567812, "12345678.12"},
        {"1234567890123456.78", 123456789012345678, "1234567890123456.78"},
        {"92233720368547758.07", std::numeric_limits<std::int64_t>::max(), "92233720368547758.07"},
        {"-92233720368547758.08", std::numeric_limits<std::int64_t>::min(),
         "-92233720368547758.08"},
        // Beyond: the nearest money (once 0).
        {"92233720368547758.08", std::numeric_limits<std::int64_t>::max(), "92233720368547758.07"},
        {"-1e30", std::numeric_limits<std::int64_t>::min(), "-92233720368547758.08"},
        {"0.005", 1, "0.01"},  // halves away from zero
        {"-0.005", -1, "-0.01"},
        {"12.50", 1250, "12.5"},
        {"1.5e3", 150000, "1500"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        clsTField<clsCurrency> cell;
        cell.SetValueFromText(c.text, 0);
        EXPECT_EQ(cell.GetValue().GetValue(), c.cents);
        EXPECT_EQ(std::string(cell.GetString(0)), c.back);
        clsTField<clsCurrency> again;  // the text form reads back as the same value
        again.SetValueFromText(cell.GetString(0), 0);
        EXPECT_EQ(again.GetValue().GetValue(), c.cents);
        clsFieldCollection<clsCurrency> array;
        array.SetValueFromText(c.text, 0);
        EXPECT_EQ(std::string(array.GetString(0)), c.back);
    }
    // An unsigned goes in exactly (2^53 + 1 once went through its double), the largest money
    // beyond.
    clsTField<clsCurrency> exact;
    exact.SetValueFromU64(9007199254740993u, 0);
    EXPECT_EQ(std::string(exact.GetString(0)), "9007199254740993");
    exact.SetValueFromU64(kU64Max, 0);
    EXPECT_EQ(exact.GetValue().GetValue(), std::numeric_limits<std::int64_t>::max());
    // Money passed between cells keeps its digits.
    clsTField<clsCurrency> from;
    from.SetValueFromText("1234567890123456.78", 0);
    clsTField<clsCurrency> to;
    to.SetValueFromCurrency(from.GetValue(), 0);
    EXPECT_EQ(std::string(to.GetString(0)), "1234567890123456.78");
}

TEST(clsTField, MoneyGettersKeepTwoDecimalsButTheTextKeepsAll) {
    const clsTField<clsCurrency> cell = MoneyWithThreeDecimals();
    EXPECT_EQ(cell.GetValue().GetDecimals(), 3);
    EXPECT_EQ(std::string(cell.GetString(0)), "1.234");
    const clsCurrency money = cell.GetCurrency(0);
    EXPECT_EQ(money.GetValue(), 123);
    EXPECT_EQ(money.GetDecimals(), 2);
    EXPECT_EQ(Cell(7).GetCurrency(0).GetValue(), 700);
}

TEST(clsTField, DateGetterTakesNumbersAsDayNumbers) {
    const clsDateTime noon(2020, 1, 2, 12, 0, 0);
    const double day = static_cast<double>(noon);
    EXPECT_EQ(Cell(static_cast<int>(day)).GetDateTime(0), clsDateTime(2020, 1, 2, 0, 0, 0));
    EXPECT_EQ(Cell(day).GetDateTime(0), noon);
    EXPECT_EQ(Cell(static_cast<float>(day)).GetDateTime(0), noon);
    EXPECT_EQ(Cell(static_cast<std::uint64_t>(day)).GetDateTime(0).GetDay(), 2);
    EXPECT_EQ(Cell(Money(static_cast<std::int64_t>(day * 100), 2)).GetDateTime(0), noon);
    EXPECT_EQ(Cell(noon).GetDateTime(0), noon);
    EXPECT_EQ(Cell(clsString("02/01/2020 12:00")).GetDateTime(0), noon);
    EXPECT_EQ(Cell(clsString("not a date")).GetDateTime(0), clsDateTime());
    EXPECT_EQ(Cell(kNaN).GetDateTime(0), clsDateTime());
    EXPECT_EQ(Cell(-1).GetDateTime(0), clsDateTime());
}

// ---------------------------------------------------------------- setters

// The integer cells take every kind of number by one rule: an unsigned past the int range is the
// largest int, whose low bits a short and a char keep (once the unsigned's own low bits), and
// money goes into a char as its whole amount, a code (once its text's first character).
TEST(clsTField, EveryArgumentKindIntoEveryType) {
    // The text form after each setter, in the order of the columns below.
    struct Case {
        char letter;
        std::string fromInt, fromChar, fromBool, fromU64, fromDouble, fromDate, fromMoney, fromText;
    };
    const Case cases[] = {
        {'B', "1", "1", "1", "1", "1", "1", "1", "1"},
        {'C', "70000", "-1", "1", "4294967361", "300.7", "737790.5", "12.38", "42.5"},
        {'D', "28/08/0191", "", "", "", "", "02/01/2020 12:00:00", "", ""},
        {'F', "70000", "-1", "1", "4294967361", "300.7", "737790.5", "12.375", "42.5"},
        {'H', "p", "\xFF", "\x01", "\xFF", ",", "\xFE", "\f", "4"},
        {'I', "4464", "-1", "1", "-1", "300", "16894", "12", "42"},
        {'L', "70000", "-1", "1", "2147483647", "300", "737790", "12", "42"},
        {'S', "70000", "-1", "1", "4294967296", "300.700012207", "737790.5", "12.375", "42.5"},
        {'T', "70000", "\xFF", "1", "4294967361", "300.7", "02/01/2020 12:00:00", "12.375", "42.5"},
        {'U', "70000", "18446744073709551615", "1", "4294967361", "300", "737790", "12", "42"},
    };
    const clsDateTime noon(2020, 1, 2, 12, 0, 0);  // day 737790.5
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("type ") + c.letter);
        const auto after = [&](const std::function<void(clsField&)>& set) {
            const std::unique_ptr<clsField> cell = cells::New(c.letter);
            set(*cell);
            return std::string(cell->GetString(0));
        };
        EXPECT_EQ(after([](clsField& f) { f.SetValueFromInt(70000, 0); }), c.fromInt);
        EXPECT_EQ(after([](clsField& f) { f.SetValueFromChar('\xFF', 0); }), c.fromChar);
        EXPECT_EQ(after([](clsField& f) { f.SetValueFromBool(true, 0); }), c.fromBool);
        EXPECT_EQ(after([](clsField& f) { f.SetValueFromU64(4294967361ull, 0); }), c.fromU64);
        EXPECT_EQ(after([](clsField& f) { f.SetValueFromDouble(300.7, 0); }), c.fromDouble);
        EXPECT_EQ(after([&](clsField& f) { f.SetValueFromDateTime(noon, 0); }), c.fromDate);
        EXPECT_EQ(after([](clsField& f) { f.SetValueFromCurrency(Money(12375, 3), 0); }),
                  c.fromMoney);
        EXPECT_EQ(after([](clsField& f) { f.SetValueFromText("42.5", 0); }), c.fromText);
    }
}

TEST(clsTField, NewCellsHoldWhatTheEmptyTextGives) {
    for (const char* p = cells::kScalarLetters; *p; ++p) {
        SCOPED_TRACE(*p);
        const std::unique_ptr<clsField> fresh = cells::New(*p);
        const std::unique_ptr<clsField> fromEmpty = cells::New(*p);
        fromEmpty->SetValueFromText("", 0);
        EXPECT_EQ(fresh->CompareChecked(fromEmpty.get()), 0);
        EXPECT_EQ(fresh->GetCurrency(0).GetDecimals(), 2);
    }
    EXPECT_EQ(clsTField<clsString>(true).GetString(0).Length(), 0);
    EXPECT_EQ(clsTField<clsString>(false).GetString(0).Length(), 0);
}

// An unsigned cell set from text holds what an int cell holds for the same text wherever both
// can hold it: the whole text's number, truncated toward zero; 0 for a text that is no number.
// Every byte once counted as a digit ("1_000" read 50000, "abc" 4674), then the digits up to
// the first other byte were taken ("1e3" read 1, "12abc" 12).
TEST(clsTField, UnsignedCellsReadTextAsIntCellsDo) {
    struct Case {
        const char* text;
        int value;
    };
    const Case cases[] = {
        {"42", 42},    {"1_000", 0},      {"abc", 0},
        {"12]", 0},    {"0x1F", 31},      {"0b101", 5},
        {" 42", 42},   {"\t7x", 0},       {"+5", 5},
        {"1-2", 0},    {"007", 7},        {"12.9", 12},
        {"1e3", 1000}, {"1,5", 1},        {"2.5e+3", 2500},
        {".5e1", 5},   {"2024-02-29", 0}, {"9 lives", 0},
        {"", 0},       {"-0", 0},         {"2147483647", 2147483647},
        {"12\x80", 0}, {"x12", 0},        {"  ", 0},
        {"0", 0},      {"\r\n7\t", 7},    {"\v7", 0},  // a VT or FF is no blank
        {"7\f", 0},
    };
    for (const char* letters : {"LU", "lu"}) {  // scalar cells, then array cells
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << letters << " '" << c.text << "'");
            const std::unique_ptr<clsField> whole = cells::New(letters[0]);
            const std::unique_ptr<clsField> unsignedCell = cells::New(letters[1]);
            whole->SetValueFromText(c.text, 0);
            unsignedCell->SetValueFromText(c.text, 0);
            EXPECT_EQ(whole->GetInt(0), c.value);
            EXPECT_EQ(unsignedCell->GetU64(0), static_cast<std::uint64_t>(c.value));
        }
    }
    // Where the cell cannot hold the value, as it takes the number of a double: a negative one
    // as its two's complement, one past 2^64 - 1 as 2^64 - 1 (both once 0).
    struct UCase {
        const char* text;
        std::uint64_t value;
    };
    for (const UCase& c :
         {UCase{"-42", kU64Max - 41}, UCase{"-1e3", kU64Max - 999},
          UCase{"18446744073709551615", kU64Max}, UCase{"99999999999999999999", kU64Max},
          UCase{"1e19", 10000000000000000000u}, UCase{"4294967296x", 0}, UCase{"-1e30", 1ull << 63},
          UCase{"nan", 0}}) {
        SCOPED_TRACE(c.text);
        clsTField<std::uint64_t> cell;
        cell.SetValueFromText(c.text, 0);
        EXPECT_EQ(cell.GetValue(), c.value);
    }
}

TEST(clsTField, TextAndMoneySetters) {
    struct Case {
        const char* text;
        bool value;
    };
    for (const Case& c : {Case{"true", true}, Case{"no", false}, Case{" x", false},
                          Case{"F", false}, Case{"", false}, Case{"yes", true}, Case{"0.5", true},
                          Case{"0x1F", true}, Case{"-0", false}, Case{" 2 ", true}}) {
        SCOPED_TRACE(c.text);
        clsTField<bool> cell;
        cell.SetValueFromText(c.text, 0);
        EXPECT_EQ(cell.GetValue(), c.value);
    }

    clsTField<clsCurrency> money;
    money.SetValueFromCurrency(Money(12375, 3), 0);  // halves away from zero
    EXPECT_EQ(money.GetValue().GetValue(), 1238);
    EXPECT_EQ(money.GetValue().GetDecimals(), 2);
    money.SetValueFromCurrency(Money(-12375, 3), 0);
    EXPECT_EQ(money.GetValue().GetValue(), -1238);
    clsTField<int> whole;
    whole.SetValueFromCurrency(Money(12375, 3), 0);
    EXPECT_EQ(whole.GetValue(), 12);

    clsTField<char> small;
    small.SetValueFromDouble(300.7, 0);
    EXPECT_EQ(small.GetValue(), 44);
    clsTField<short> medium;
    medium.SetValueFromDouble(300.7, 0);
    EXPECT_EQ(medium.GetValue(), 300);
    // Beyond a short: the low 16 bits of the int, as a double or an int goes in (once 0).
    medium.SetValueFromText("70000", 0);
    EXPECT_EQ(medium.GetValue(), 4464);
    medium.SetValueFromText("-32768", 0);
    EXPECT_EQ(medium.GetValue(), -32768);
}

TEST(clsTField, OutOfRangeNumbersSaturateAndNaNGivesZero) {
    struct Case {
        double value;
        int asInt;
        short asShort;
        char asChar;
        std::uint64_t asU64;
    };
    const Case cases[] = {
        {1e300, 2147483647, -1, -1, kU64Max},
        {-1e300, -2147483647 - 1, 0, 0, std::uint64_t{1} << 63},
        {kNaN, 0, 0, 0, 0},
        {std::numeric_limits<double>::infinity(), 2147483647, -1, -1, kU64Max},
        {-2147483648.9, -2147483647 - 1, 0, 0, kU64Max - 2147483647},
        {18446744073709551616.0, 2147483647, -1, -1, kU64Max},
        {9223372036854775808.0, 2147483647, -1, -1, std::uint64_t{1} << 63},
        {-1.5, -1, -1, -1, kU64Max},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        clsTField<int> i;
        clsTField<short> s;
        clsTField<char> ch;
        clsTField<std::uint64_t> u;
        clsTField<bool> b;
        clsTField<float> f;
        for (clsField* cell :
             {static_cast<clsField*>(&i), static_cast<clsField*>(&s), static_cast<clsField*>(&ch),
              static_cast<clsField*>(&u), static_cast<clsField*>(&b), static_cast<clsField*>(&f)})
            cell->SetValueFromDouble(c.value, 0);
        EXPECT_EQ(i.GetValue(), c.asInt);
        EXPECT_EQ(s.GetValue(), c.asShort);
        EXPECT_EQ(ch.GetValue(), c.asChar);
        EXPECT_EQ(u.GetValue(), c.asU64);
        EXPECT_TRUE(b.GetValue());  // NaN too
        EXPECT_EQ(std::isnan(f.GetValue()), std::isnan(c.value));
    }
    clsTField<float> f;
    f.SetValueFromDouble(1e300, 0);
    EXPECT_EQ(f.GetValue(), std::numeric_limits<float>::infinity());

    // The empty date is the number 0.
    clsTField<int> i(Cell(5));
    i.SetValueFromDateTime(clsDateTime(), 0);
    EXPECT_EQ(i.GetValue(), 0);
    clsTField<clsCurrency> m;
    m.SetValueFromDateTime(clsDateTime(), 0);
    EXPECT_EQ(m.GetValue().GetValue(), 0);
}

TEST(clsTField, NaNGivesItselfAndItsText) {
    const clsTField<double> nan = Cell(kNaN);
    EXPECT_EQ(std::string(nan.GetString(0)), "nan");
    EXPECT_TRUE(std::isnan(nan.GetDouble(0)));
    EXPECT_TRUE(nan.GetBool(0));  // not 0, as SetValueFromDouble takes it
    EXPECT_EQ(nan.GetInt(0), 0);
    EXPECT_EQ(nan.GetDateTime(0), clsDateTime());
}

// ---------------------------------------------------------------- exchange text and variants

TEST(clsTField, ExchangeText) {
    struct Case {
        const char* name;
        std::string value, separator, exchange, back;
    };
    const Case cases[] = {
        {"line break", "a\r\nb", ";", "\"a;b\"", "a\r\nb"},
        {"quotes", "say \"hi\"", ";", "\"say \"\"hi\"\"\"", "say \"hi\""},
        {"separator inside", "a;b", ";", "\"a;b\"", "a\r\nb"},
        {"long separator", "a\r\nb", "<br>", "\"a<br>b\"", "a\r\nb"},
        {"separator case", "x\r\ny", "AB", "\"xABy\"", "x\r\ny"},
        {"empty", "", ";", "\"\"", ""},
        {"empty separator", "a\r\nb", "", "\"a\r\nb\"", "a\r\nb"},  // CR LF was dropped
        // The separator is matched byte for byte: "C:\New" once came back as "C:", CR LF, "ew".
        {"separator in other case", "C:\\New\r\n", "\\n", "\"C:\\New\\n\"", "C:\\New\r\n"},
        {"letters in other case", "xaby", "AB", "\"xaby\"", "xaby"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const clsTField<clsString> cell = Cell(clsString(c.value));
        const clsString exchange = cell.GetValues(c.separator);
        EXPECT_EQ(std::string(exchange), c.exchange);
        clsTField<clsString> back;
        back.SetValues(exchange, c.separator);
        EXPECT_EQ(std::string(back.GetValue()), c.back);
    }
    // Other types: the text form as it is, read back without unquoting.
    EXPECT_EQ(std::string(Cell(-7).GetValues(";")), "-7");
    clsTField<int> number;
    number.SetValues("\"7\"", ";");
    EXPECT_EQ(number.GetValue(), 0);
    number.SetValues("12", ";");
    EXPECT_EQ(number.GetValue(), 12);
    EXPECT_EQ(std::string(Cell(clsDateTime(2020, 1, 2, 0, 0, 0)).GetValues(";")), "02/01/2020");
}

// The exchange text kept 10 decimals of a double or float: 1e-11, 5e-324 and a float 1e-45
// came back 0 and 1/3 as 0.3333333333. A number that its 10 decimals do not give back is
// written in the fewest digits that do; one they give back keeps its text.
TEST(clsTField, ExchangeTextGivesBackEveryNumber) {
    constexpr double kInf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        double value;
        bool isFloat;  // the value is a float's, in a float cell
        const char* exchange;
    };
    const Case cases[] = {
        {"10 decimals hold it", 0.1, false, "0.1"},
        {"a half", 12.5, false, "12.5"},
        {"a large integer", 1e20, false, "100000000000000000000"},
        {"NaN", kNaN, false, "nan"},
        {"infinities", -kInf, false, "-inf"},
        {"zero", 0, false, "0"},
        {"negative zero", -0.0, false, "-0"},
        {"a third", 1.0 / 3, false, "0.3333333333333333"},
        {"past 10 decimals", 1e-11, false, "1e-11"},
        {"ten decimals and more", 0.12345678901, false, "0.12345678901"},
        {"the least denormal", 5e-324, false, "5e-324"},
        {"the largest denormal", 2.2250738585072009e-308, false, "2.225073858507201e-308"},
        {"a float's least denormal", static_cast<double>(std::numeric_limits<float>::denorm_min()),
         true, "1e-45"},
        {"a float's tenth", static_cast<double>(0.1f), true, "0.1000000015"},
        {"a float's third", static_cast<double>(1.0f / 3), true, "0.3333333433"},
        {"a float that 10 decimals do not hold", static_cast<double>(1e-11f), true, "1e-11"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<clsField> cell = cells::New(c.isFloat ? 'S' : 'F');
        cell->SetValueFromDouble(c.value, 0);
        const clsString exchange = cell->GetValues(";");
        EXPECT_EQ(std::string(exchange), c.exchange);
        const std::unique_ptr<clsField> back = cells::New(c.isFloat ? 'S' : 'F');
        back->SetValues(exchange, ";");
        const double got = back->GetDouble(0);
        if (std::isnan(c.value)) {
            EXPECT_TRUE(std::isnan(got));
        } else {
            EXPECT_EQ(std::bit_cast<std::uint64_t>(got), std::bit_cast<std::uint64_t>(c.value))
                << got;
        }
    }
}

TEST(clsTField, VariantsOfTheSevenKinds) {
    struct Case {
        std::function<std::unique_ptr<clsField>()> make;
        char kind;  // 0: no variant
        std::string text;
    };
    const auto of = [](auto value) {
        return [value] { return std::unique_ptr<clsField>(Cell(value).Clone()); };
    };
    const Case cases[] = {
        {of(7), 'C', "7"},
        {of(true), 'B', "1"},
        {of(kU64Max), 'E', "18446744073709551615"},
        {of(2.5), 'L', "2.5"},
        {of(Money(150, 2)), 'N', "1.5"},
        {of(clsDateTime(2020, 1, 2, 0, 0, 0)), 'O', "02/01/2020"},
        {of(clsString("Abc")), 'M', "Abc"},
        {of('x'), 0, ""},
        {of(short{3}), 0, ""},
        {of(1.5f), 0, ""},
    };
    for (const Case& c : cases) {
        const std::unique_ptr<clsField> cell = c.make();
        SCOPED_TRACE(std::string(cell->GetString(0)));
        const std::unique_ptr<dorvbase::clsVariant> variant(cell->GetVariant(0));
        if (c.kind == 0) {
            EXPECT_EQ(variant, nullptr);
            continue;
        }
        ASSERT_NE(variant, nullptr);
        EXPECT_EQ(variant->GetType(), c.kind);
        EXPECT_EQ(std::string(variant->AsString()), c.text);
    }
    const std::unique_ptr<dorvbase::clsVariant> money(Cell(Money(150, 2)).GetVariant(0));
    EXPECT_EQ(money->AsCurrency().GetValue(), 150);
}

// ---------------------------------------------------------------- comparison and copies

TEST(clsTField, CompareValuesOfOneType) {
    struct Case {
        const char* name;
        std::function<std::unique_ptr<clsField>()> a, b;
        int expected;
    };
    const auto of = [](auto value) {
        return [value] { return std::unique_ptr<clsField>(Cell(value).Clone()); };
    };
    const Case cases[] = {
        {"int", of(-3), of(2), -1},
        {"int equal", of(4), of(4), 0},
        {"char signed", of('\x80'), of('\x01'), -1},
        {"short", of(short{300}), of(short{-300}), 1},
        {"bool", of(false), of(true), -1},
        {"u64 unsigned", of(kU64Max), of(std::uint64_t{1}), 1},
        {"double", of(2.5), of(2.25), 1},
        {"double NaN first", of(kNaN), of(1.0), -1},
        {"double NaN second", of(1.0), of(kNaN), -1},
        {"double NaN both", of(kNaN), of(kNaN), -1},
        {"float", of(1.5f), of(1.5f), 0},
        {"money across decimals", of(Money(15, 1)), of(Money(150, 2)), 0},
        {"money", of(Money(-1, 2)), of(Money(0, 5)), -1},
        {"date", of(clsDateTime(2020, 1, 2, 0, 0, 0)), of(clsDateTime(2019, 12, 31, 0, 0, 0)), 1},
        {"empty date first", of(clsDateTime()), of(clsDateTime(1, 1, 1, 0, 0, 0)), -1},
        {"text case", of(clsString("abc")), of(clsString("ABC")), 0},
        {"text order", of(clsString("abd")), of(clsString("ABC")), 1},
        {"text prefix", of(clsString("ab")), of(clsString("abc")), -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<clsField> a = c.a(), b = c.b();
        EXPECT_EQ(a->CompareTrusted(b.get()), c.expected);
        EXPECT_EQ(a->CompareChecked(b.get()), c.expected);
        EXPECT_EQ(a->CompareTrusted(nullptr), 1);
        EXPECT_EQ(a->CompareChecked(nullptr), 1);
    }
}

TEST(clsTField, CompareCheckedRefusesOtherClasses) {
    const clsTField<int> number = Cell(7);
    const clsTField<short> small = Cell(short{7});
    const clsTField<clsString> text = Cell(clsString("7"));
    EXPECT_EQ(number.CompareChecked(&small), 1);
    EXPECT_EQ(small.CompareChecked(&number), 1);
    EXPECT_EQ(number.CompareChecked(&text), 1);
    EXPECT_EQ(text.CompareChecked(&number), 1);
}

TEST(clsTField, CloneCopiesTheStoredValue) {
    const clsTField<clsCurrency> money = MoneyWithThreeDecimals();
    const std::unique_ptr<clsField> copy(money.Clone());
    auto* typed = dynamic_cast<clsTField<clsCurrency>*>(copy.get());
    ASSERT_NE(typed, nullptr);
    EXPECT_EQ(typed->GetValue().GetValue(), 1234);
    EXPECT_EQ(typed->GetValue().GetDecimals(), 3);

    clsTField<clsString> text = Cell(clsString("one"));
    const std::unique_ptr<clsField> textCopy(text.Clone());
    text.SetValueFromText("two", 0);
    EXPECT_EQ(std::string(textCopy->GetString(0)), "one");
}

// ---------------------------------------------------------------- records

TEST(clsTField, RecordsByteForByte) {
    struct Case {
        const char* name;
        std::function<std::unique_ptr<clsField>()> make;
        std::string hex;
    };
    const auto of = [](auto value) {
        return [value] { return std::unique_ptr<clsField>(Cell(value).Clone()); };
    };
    const Case cases[] = {
        {"bool", of(true), "01"},
        {"char", of('A'), "41"},
        {"short", of(short{-2}), "FE FF"},
        {"int", of(1), "01 00 00 00"},
        {"int -1", of(-1), "FF FF FF FF"},
        {"float", of(1.0f), "00 00 80 3F"},
        {"double", of(1.0), "00 00 00 00 00 00 F0 3F"},
        {"u64", of(kU64Max - 1), "FE FF FF FF FF FF FF FF"},
        {"money 1.50", of(Money(150, 2)), "96 00 00 00 00 00 00 00 02 00 00 00 00 00 00 00"},
        {"money negative", of(Money(-1, 18)), "FF FF FF FF FF FF FF FF 12 00 00 00 00 00 00 00"},
        {"date", of(clsDateTime(2020, 1, 2, 3, 4, 5000)), "08 07 E4 01 02 03 04 13 88"},
        {"empty date", of(clsDateTime()), "00"},
        {"text", of(clsString("abc")), "03 61 62 63"},
        {"empty text", of(clsString()), "00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Hex(records::RecordOf(*c.make(), 0)), c.hex);
    }
    Cell(1).SaveTo(0, nullptr);  // nothing to write to
}

TEST(clsTField, CodeScramblesEachFixedBlockWhole) {
    const clsTField<clsCurrency> money = Cell(Money(150, 2));
    std::string plain = records::RecordOf(money, 0);
    dorvbase::TavrileCodifica(plain.data(), 16, static_cast<int>(kCode & 0xFFFFFFFF));
    EXPECT_EQ(records::RecordOf(money, kCode), plain);
    EXPECT_EQ(money.GetValue().GetValue(), 150);  // the cell's own value stays
}

TEST(clsTField, EveryTypeRoundTrips) {
    const clsDateTime date(2020, 1, 2, 3, 4, 5000);
    const std::function<std::unique_ptr<clsField>()> makers[] = {
        [] { return std::unique_ptr<clsField>(Cell(true).Clone()); },
        [] { return std::unique_ptr<clsField>(Cell('\xE9').Clone()); },
        [] { return std::unique_ptr<clsField>(Cell(short{-12345}).Clone()); },
        [] { return std::unique_ptr<clsField>(Cell(-123456789).Clone()); },
        [] { return std::unique_ptr<clsField>(Cell(-0.1f).Clone()); },
        [] { return std::unique_ptr<clsField>(Cell(1.0 / 3).Clone()); },
        [] { return std::unique_ptr<clsField>(Cell(kU64Max - 7).Clone()); },
        [] { return std::unique_ptr<clsField>(Cell(Money(-987654321, 7)).Clone()); },
        [&] { return std::unique_ptr<clsField>(Cell(date).Clone()); },
        [] { return std::unique_ptr<clsField>(Cell(clsString("a\0b\r\n", 5)).Clone()); },
    };
    for (const std::uint64_t code : {std::uint64_t{0}, kCode}) {
        for (const auto& make : makers) {
            const std::unique_ptr<clsField> cell = make();
            SCOPED_TRACE(std::string(cell->GetString(0)) + (code ? " with code" : ""));
            const std::string record = records::RecordOf(*cell, code);
            const std::unique_ptr<clsField> back(cell->Clone());
            back->SetValueFromText("1", 0);
            EXPECT_EQ(records::ReadInto(*back, record, code), 0u);
            EXPECT_EQ(back->CompareChecked(cell.get()), 0);
            EXPECT_EQ(std::string(back->GetString(0)), std::string(cell->GetString(0)));
            EXPECT_EQ(records::RecordOf(*back, code), record);
        }
    }
}

TEST(clsTField, OldDateFlagChangesOnlyTheDateRecord) {
    const records::OldDates flag;
    for (const std::uint64_t code : {std::uint64_t{0}, kCode}) {
        clsTField<int> number;
        records::ReadInto(number, records::RecordOf(Cell(-42), code), code);
        EXPECT_EQ(number.GetValue(), -42);
        clsTField<clsString> text;
        records::ReadInto(text, records::RecordOf(Cell(clsString("abc")), code), code);
        EXPECT_EQ(std::string(text.GetValue()), "abc");
        // The old date record is the int record of the day number.
        const clsDateTime day(2020, 1, 2, 0, 0, 0);
        clsTField<clsDateTime> date;
        EXPECT_EQ(records::ReadInto(date, records::RecordOf(Cell(day.GetDays()), code), code), 0u);
        EXPECT_EQ(date.GetValue(), day);
    }
}

TEST(clsTField, DamagedRecords) {
    // A short record keeps the old bytes where none were read.
    clsTField<int> number = Cell(0x11223344);
    EXPECT_EQ(records::ReadInto(number, "\xAA\xBB", 0), 0u);
    EXPECT_EQ(number.GetValue(), 0x1122BBAA);
    // Any non-zero byte is true.
    clsTField<bool> flag;
    records::ReadInto(flag, "\x02", 0);
    EXPECT_TRUE(flag.GetValue());
    EXPECT_EQ(std::string(records::RecordOf(flag, 0)), "\x01");
    // Decimals outside 0 to 18 become 2.
    clsTField<clsCurrency> money;
    records::ReadInto(money, std::string("\x05\0\0\0\0\0\0\0\x28\0\0\0\0\0\0\0", 16), 0);
    EXPECT_EQ(money.GetValue().GetValue(), 5);
    EXPECT_EQ(money.GetValue().GetDecimals(), 2);
    // A text longer than a stored text may be.
    clsTField<clsString> text;
    EXPECT_THROW(records::ReadInto(text, "\x80\x80\x80\x06", 0), const char*);
    text.LoadFrom(0, static_cast<std::FILE*>(nullptr));
}

TEST(clsTField, LegacyMemoryForm) {
    const std::string bytes("\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A\x0B\x0C\x0D\x0E\x0F\x10", 16);
    clsTField<int> number;
    EXPECT_EQ(number.LoadFrom(kCode, bytes.data(), 1), 4);  // no code, whatever the length
    EXPECT_EQ(number.GetValue(), 0x04030201);
    clsTField<short> small;
    EXPECT_EQ(small.LoadFrom(0, bytes.data(), 0), 2);
    clsTField<char> ch;
    EXPECT_EQ(ch.LoadFrom(0, bytes.data(), 0), 1);
    clsTField<bool> flag;
    EXPECT_EQ(flag.LoadFrom(0, bytes.data(), 0), 1);
    EXPECT_TRUE(flag.GetValue());
    clsTField<double> real;
    EXPECT_EQ(real.LoadFrom(0, bytes.data(), 0), 8);
    clsTField<float> single;
    EXPECT_EQ(single.LoadFrom(0, bytes.data(), 0), 4);
    clsTField<std::uint64_t> big;
    EXPECT_EQ(big.LoadFrom(0, bytes.data(), 0), 8);
    EXPECT_EQ(big.GetValue(), 0x0807060504030201u);
    clsTField<clsCurrency> money;
    EXPECT_EQ(money.LoadFrom(0, "\x96\0\0\0\0\0\0\0\x02\0\0\0\xAA\xAA\xAA\xAA", 0), 16);
    EXPECT_EQ(money.GetValue().GetValue(), 150);
    clsTField<clsDateTime> date;
    EXPECT_EQ(date.LoadFrom(0, "\x07\xE4\x01\x02\x03\x04\x13\x88", 0), 8);
    EXPECT_EQ(date.GetValue(), clsDateTime(2020, 1, 2, 3, 4, 5000));
    EXPECT_EQ(date.LoadFrom(0, "\x07\xE4\x0D\x02\x03\x04\x13\x88", 0), 8);  // month 13
    EXPECT_EQ(date.GetValue(), clsDateTime());

    clsTField<clsString> text;
    std::string scrambled("hello");
    dorvbase::TavrileCodifica(scrambled.data(), 5, static_cast<int>(kCode & 0xFFFFFFFF));
    EXPECT_EQ(text.LoadFrom(kCode, scrambled.data(), 5), 5);
    EXPECT_EQ(std::string(text.GetValue()), "hello");
    EXPECT_EQ(text.LoadFrom(0, "abcdef", 3), 3);
    EXPECT_EQ(std::string(text.GetValue()), "abc");
}

}  // namespace
