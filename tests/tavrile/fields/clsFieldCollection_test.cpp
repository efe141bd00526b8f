// clsFieldCollection_test.cpp
// The array cells: gap elements, getters of present and missing elements, exchange text in
// pieces, comparison, copies, the array record (exact bytes, scrambling per element, round trips,
// truncated and lying records) and the legacy memory form.
#include "tavrile/fields/clsFieldCollection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "dorvbase/text/SmartInt.h"
#include "dorvbase/text/TavrileCodifica.h"
#include "tavrile/fields/clsFieldValue.h"
#include "tavrile/fields/clsTField.h"
#include "tavrile/helpers/Cells.h"
#include "tavrile/helpers/Records.h"

namespace {

using dorvbase::clsCurrency;
using dorvbase::clsDateTime;
using dorvbase::clsString;
using records::Hex;
using tavrile::clsField;
using tavrile::clsFieldCollection;

// A nonzero code, so records made with it go through the scrambling; the tests run each record
// both with this code and with 0, which leaves the bytes plain.
constexpr std::uint64_t kCode = 0x0BADF00Dull;

// An array cell holding values, set through their text forms.
template <class T>
std::unique_ptr<clsFieldCollection<T>> Array(const std::vector<T>& values) {
    // Each value is formatted by a scalar cell of its type and set from that text, so this helper
    // fills arrays through the text path, not the typed setters. Elements are set in index order,
    // so each call adds exactly the next element and no gap appears.
    auto cell = std::make_unique<clsFieldCollection<T>>();
    for (int i = 0; i < static_cast<int>(values.size()); ++i) {
        tavrile::clsTField<T> value;
        value.SetValue(values[i]);
        cell->SetValueFromText(value.GetString(0), i);
    }
    return cell;
}

// Unlike Array, this sets each element through SetValueFromInt, so the int values arrive without a
// text round trip.
std::unique_ptr<clsFieldCollection<int>> Ints(const std::vector<int>& values) {
    auto cell = std::make_unique<clsFieldCollection<int>>();
    for (int i = 0; i < static_cast<int>(values.size()); ++i) cell->SetValueFromInt(values[i], i);
    return cell;
}

// A comma joins the elements so expectations read as lists; the tests cut incoming text at ';', so
// the two never mix.
std::string Joined(const clsField& cell) {
    return std::string(cell.GetValues(","));
}

// For every array letter a new cell has no element. Its record is the single count byte 0 even
// with a code, so the count itself is not scrambled.
TEST(clsFieldCollection, NewArrayIsEmpty) {
    for (const char* p = cells::kArrayLetters; *p; ++p) {
        SCOPED_TRACE(*p);
        const std::unique_ptr<clsField> cell = cells::New(*p);
        EXPECT_EQ(cell->GetCount(), 0);
        EXPECT_EQ(cell->GetString(0).Length(), 0);
        EXPECT_EQ(cell->GetValues(";").Length(), 0);
        EXPECT_EQ(Hex(records::RecordOf(*cell, kCode)), "00");
        EXPECT_EQ(cell->GetVariant(0), nullptr);
    }
}

// Setting index 3 of an empty array appends elements 0 to 2 holding the type's gap value 0. A
// negative index is ignored, and -2.5 into an int element becomes -2.
TEST(clsFieldCollection, SettersAppendGapElements) {
    clsFieldCollection<int> numbers;
    numbers.SetValueFromInt(7, 3);
    EXPECT_EQ(numbers.GetCount(), 4);
    EXPECT_EQ(Joined(numbers), "0,0,0,7");
    numbers.SetValueFromInt(9, -1);
    EXPECT_EQ(Joined(numbers), "0,0,0,7");
    numbers.SetValueFromDouble(-2.5, 1);
    EXPECT_EQ(Joined(numbers), "0,-2,0,7");

    // A value with 4 decimals stored at index 2 reads back as 1.23. The gap element 0 carries 2
    // decimals, the default a missing currency element also shows.
    clsFieldCollection<clsCurrency> money;
    clsCurrency amount(0.0, 4);
    amount.SetValue(12345);  // the value 1.2345
    money.SetValueFromCurrency(amount, 2);
    EXPECT_EQ(money.GetCount(), 3);
    EXPECT_EQ(Joined(money), "0,0,1.23");
    EXPECT_EQ(money.GetCurrency(0).GetDecimals(), 2);

    // Text elements take each setter's text form: the gap element 0 is empty, false is "0", and
    // the date prints day first as 02/01/2020.
    clsFieldCollection<clsString> texts;
    texts.SetValueFromChar('x', 1);
    texts.SetValueFromBool(false, 2);
    texts.SetValueFromDateTime(clsDateTime(2020, 1, 2, 0, 0, 0), 3);
    texts.SetValueFromU64(42, 4);
    EXPECT_EQ(Joined(texts), ",x,0,02/01/2020,42");
}

// The scalar letter is the array letter minus 32, its ASCII upper case. Element 1 and the scalar
// take the same double, including out-of-range values and NaN, and must print alike; element 0, a
// gap until then, is then compared for the largest unsigned 64-bit value.
TEST(clsFieldCollection, ElementsConvertAsTheScalarCellOfTheirType) {
    const double values[] = {1e300, -1e300, std::nan(""), 300.7, -2.5};
    for (const char* p = cells::kArrayLetters; *p; ++p) {
        for (const double value : values) {
            SCOPED_TRACE(std::string(1, *p) + " " + std::to_string(value));
            const std::unique_ptr<clsField> array = cells::New(*p);
            const std::unique_ptr<clsField> scalar = cells::New(static_cast<char>(*p - 32));
            array->SetValueFromDouble(value, 1);
            scalar->SetValueFromDouble(value, 0);
            EXPECT_EQ(std::string(array->GetString(1)), std::string(scalar->GetString(0)));
            array->SetValueFromU64(std::numeric_limits<std::uint64_t>::max(), 0);
            scalar->SetValueFromU64(std::numeric_limits<std::uint64_t>::max(), 0);
            EXPECT_EQ(std::string(array->GetString(0)), std::string(scalar->GetString(0)));
        }
    }
}

// Index 2147483647 and kMaxIndex + 1 are both ignored and leave the count at 0. kMaxIndex itself
// is accepted and fills every element before it with false.
TEST(clsFieldCollection, IndexLimits) {
    clsFieldCollection<bool> flags;
    flags.SetValueFromBool(true, 2147483647);
    flags.SetValueFromBool(true, clsFieldCollection<bool>::kMaxIndex + 1);
    EXPECT_EQ(flags.GetCount(), 0);
    flags.SetValueFromBool(true, clsFieldCollection<bool>::kMaxIndex);
    EXPECT_EQ(flags.GetCount(), clsFieldCollection<bool>::kMaxIndex + 1);
    EXPECT_TRUE(flags.GetBool(clsFieldCollection<bool>::kMaxIndex));
    EXPECT_FALSE(flags.GetBool(0));
    EXPECT_FALSE(flags.GetBool(2147483647));
}

// Double and float elements used to give their ten-decimal text to the number getters.
TEST(clsFieldCollection, DoubleAndFloatElementsGiveTheValueTheyHold) {
    // Each double, including the smallest subnormal, the smallest normal and both infinities, must
    // come back bit for bit from GetDouble.
    const double values[] = {0.1 + 0.2, 5e-324, 2.2250738585072014e-308,
                             std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity(), 2.99999999999};
    const auto reals = std::make_unique<clsFieldCollection<double>>();
    for (int i = 0; i < 6; ++i) reals->SetValueFromDouble(values[i], i);
    reals->SetValueFromDouble(std::numeric_limits<double>::quiet_NaN(), 6);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(reals->GetDouble(i), values[i]);
    }
    EXPECT_TRUE(std::isnan(reals->GetDouble(6)));
    // 2.99999999999 prints as "3", yet every integer getter truncates the held value to 2. Element
    // 0, 0.1 + 0.2, gives 30 cents, and the NaN element gives int 0.
    EXPECT_EQ(std::string(reals->GetString(5)), "3");
    EXPECT_EQ(reals->GetInt(5), 2);
    EXPECT_EQ(reals->GetI64(5), 2);
    EXPECT_EQ(reals->GetU64(5), 2u);
    EXPECT_EQ(reals->GetCurrency(0).GetValue(), 30);
    EXPECT_EQ(reals->GetInt(6), 0);
    // A float element gives back the float nearest the double it was set from, widened, not the
    // original double.
    clsFieldCollection<float> floats;
    floats.SetValueFromDouble(0.1, 0);
    floats.SetValueFromDouble(std::numeric_limits<float>::denorm_min(), 1);
    EXPECT_EQ(floats.GetDouble(0), static_cast<double>(0.1f));
    EXPECT_EQ(floats.GetDouble(1), static_cast<double>(std::numeric_limits<float>::denorm_min()));
}

// 12.5 comes in as text. Integer getters truncate it to 12, the char getter gives the character
// with code 12, and currency holds 1250 hundredths.
TEST(clsFieldCollection, GettersOfPresentAndMissingElements) {
    const auto reals = Array<double>({12.5});
    EXPECT_EQ(std::string(reals->GetString(0)), "12.5");
    EXPECT_EQ(reals->GetInt(0), 12);
    EXPECT_EQ(reals->GetI64(0), 12);  // the value, not its text digit by digit (1185)
    EXPECT_EQ(reals->GetU64(0), 12u);
    EXPECT_EQ(reals->GetChar(0), '\x0C');  // as a char element takes 12.5: its code 12
    EXPECT_DOUBLE_EQ(reals->GetDouble(0), 12.5);
    EXPECT_EQ(reals->GetCurrency(0).GetValue(), 1250);

    // Any nonzero int reads as true. -5 read as unsigned 64-bit wraps to 2^64 - 5.
    const auto numbers = Ints({0, 5, -5});
    EXPECT_FALSE(numbers->GetBool(0));
    EXPECT_TRUE(numbers->GetBool(1));
    EXPECT_EQ(numbers->GetI64(2), -5);
    EXPECT_EQ(numbers->GetU64(2), std::numeric_limits<std::uint64_t>::max() - 4);
    // An index past the end, a negative one and a far one each give their type's empty value:
    // false, 0, '\0', a currency of 0 with 2 decimals, the default date, empty text and a null
    // variant.
    for (const int missing : {3, -1, 1000}) {
        SCOPED_TRACE(missing);
        EXPECT_FALSE(numbers->GetBool(missing));
        EXPECT_EQ(numbers->GetInt(missing), 0);
        EXPECT_EQ(numbers->GetChar(missing), '\0');
        EXPECT_EQ(numbers->GetU64(missing), 0u);
        EXPECT_EQ(numbers->GetI64(missing), 0);
        EXPECT_EQ(numbers->GetDouble(missing), 0.0);
        EXPECT_EQ(numbers->GetCurrency(missing).GetValue(), 0);
        EXPECT_EQ(numbers->GetCurrency(missing).GetDecimals(), 2);
        EXPECT_EQ(numbers->GetDateTime(missing), clsDateTime());
        EXPECT_EQ(numbers->GetString(missing).Length(), 0);
        EXPECT_EQ(numbers->GetVariant(missing), nullptr);
    }

    const auto flags = Array<bool>({false, true});
    EXPECT_FALSE(flags->GetBool(0));
    EXPECT_TRUE(flags->GetBool(1));

    // A char element holding '\0' is present, and it still reads as 0 and false.
    clsFieldCollection<char> chars;
    chars.SetValueFromChar('\0', 0);
    EXPECT_EQ(chars.GetChar(0), '\0');
    EXPECT_EQ(chars.GetInt(0), 0);
    EXPECT_FALSE(chars.GetBool(0));

    // Dates are read out of the text form too.
    const auto texts = Array<clsString>({"02/01/2020 03:04"});
    // A text element is parsed as a date when a date is asked for, here day first with hours and
    // minutes.
    EXPECT_EQ(texts->GetDateTime(0), clsDateTime(2020, 1, 2, 3, 4, 0));
}

// Char, int and short arrays give a null variant even for an element that exists. The variant
// returned is then owned by the caller, as the unique_ptr wrappers below show.
TEST(clsFieldCollection, Variants) {
    for (const char letter : {'h', 'i', 's'}) {
        const std::unique_ptr<clsField> cell = cells::New(letter);
        cell->SetValueFromInt(3, 0);
        EXPECT_EQ(cell->GetVariant(0), nullptr) << letter;
    }
    const std::unique_ptr<dorvbase::clsVariant> number(Ints({4, 7})->GetVariant(1));
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->GetType(), dorvbase::clsVariant::vtInt);
    EXPECT_EQ(number->AsInt(), 7);
    const std::unique_ptr<dorvbase::clsVariant> text(Array<clsString>({"a"})->GetVariant(0));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetType(), dorvbase::clsVariant::vtString);
}

// Pieces overwrite elements from index 0 and leave later elements untouched, so "8;9" over five
// elements changes only the first two. Empty text changes nothing, and an empty piece becomes 0.
TEST(clsFieldCollection, SetValuesCutsAtTheSeparator) {
    struct Case {
        const char* name;
        std::vector<int> before;
        std::string text, separator, after;
    };
    // The separator "\\n" is the two characters backslash and n, not a newline. A separator longer
    // than one byte must match whole, and the first match from the left wins. An empty separator
    // cuts nothing, so "1;2" is one piece that reads as 0.
    const Case cases[] = {
        {"empty piece", {}, "1;;3", ";", "1,0,3"},
        {"separator at the end", {}, "1;2;", ";", "1,2"},
        {"empty text", {}, "", ";", ""},
        {"empty text over elements", {1, 2}, "", ";", "1,2"},
        {"separator alone", {}, ";", ";", "0"},
        {"prefix replaced", {1, 2, 3, 4, 5}, "8;9", ";", "8,9,3,4,5"},
        {"whole separator", {}, "1\\n22\\n333\\n", "\\n", "1,22,333"},
        {"its first byte alone cuts nothing", {}, "1;2|3", ";|", "0"},  // "1;2|3" is no number
        {"separator of more bytes at the end", {}, "4<>5<>", "<>", "4,5"},
        {"overlapping separators", {}, "1aaa2", "aa", "1,0"},  // the first from the left
        {"no separator", {}, "1;2", "", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto cell = Ints(c.before);
        cell->SetValues(c.text, c.separator);
        EXPECT_EQ(Joined(*cell), c.after);
    }
}

// An empty array came back with one element, and an empty last element was lost: a separator
// ends an empty last element, and the empty text is an array of no element.
TEST(clsFieldCollection, ExportAndImport) {
    // Each array is exported with ';' and read back into a fresh cell. countBack is the number of
    // elements the import yields, which can differ from the number exported.
    struct Case {
        const char* name;
        std::vector<clsString> values;
        std::string exported;
        int countBack;
    };
    const Case cases[] = {
        {"trailing empty element", {"a", ""}, "a;;", 2},
        {"one empty element", {""}, ";", 1},
        {"empty elements", {"", ""}, ";;", 2},
        {"leading empty element", {"", "a"}, ";a", 2},
        {"element holding the separator", {"x;y"}, "x;y", 2},
        {"empty array", {}, "", 0},
        {"plain", {"a", "b", "c"}, "a;b;c", 3},
    };
    // An element that contains the separator is exported as is, so "x;y" comes back as two
    // elements. A trailing empty element is written with a closing separator so the import keeps
    // it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto cell = Array(c.values);
        const clsString exported = cell->GetValues(";");
        EXPECT_EQ(std::string(exported), c.exported);
        clsFieldCollection<clsString> back;
        back.SetValues(exported, ";");
        EXPECT_EQ(back.GetCount(), c.countBack);
    }
    // A separator of several bytes is written whole between elements.
    EXPECT_EQ(std::string(Array<clsString>({"a", "b"})->GetValues("<sep>")), "a<sep>b");

    // Doubles and floats in digits that read back as themselves.
    clsFieldCollection<double> doubles;
    // Doubles are written in the shortest digits that read back as the same double, for example
    // 1/3 as 0.3333333333333333. Appending at GetCount adds each value at the end.
    for (const double value : {1e-11, 1.0 / 3, 0.5, 5e-324})
        doubles.SetValueFromDouble(value, doubles.GetCount());
    EXPECT_EQ(std::string(doubles.GetValues(";")), "1e-11;0.3333333333333333;0.5;5e-324");
    clsFieldCollection<float> floats;
    floats.SetValueFromDouble(static_cast<double>(std::numeric_limits<float>::denorm_min()), 0);
    floats.SetValueFromDouble(0.25, 1);
    // The float denorm_min exports as "1e-45", the shortest text of the float value rather than of
    // the double it was set from.
    EXPECT_EQ(std::string(floats.GetValues(";")), "1e-45;0.25");
}

// Arrays compare element by element. A proper prefix is smaller, the first differing element
// decides, and at equal prefixes the longer array is larger.
TEST(clsFieldCollection, CompareLexicographically) {
    struct Case {
        const char* name;
        std::vector<int> a, b;
        int expected;
    };
    const Case cases[] = {
        {"proper prefix first", {1, 2}, {1, 2, 0}, -1},
        {"first difference", {1, 3}, {1, 2, 9}, 1},
        {"both empty", {}, {}, 0},
        {"equal", {4, -4}, {4, -4}, 0},
        {"longer", {1}, {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto a = Ints(c.a), b = Ints(c.b);
        EXPECT_EQ(a->CompareTrusted(b.get()), c.expected);
        EXPECT_EQ(a->CompareChecked(b.get()), c.expected);
    }
    // CompareChecked gives 1 for a scalar of the same type, an array of another type, or null, and
    // CompareTrusted also gives 1 for null.
    const auto numbers = Ints({1});
    tavrile::clsTField<int> scalar;
    const auto reals = Array<double>({1.0});
    EXPECT_EQ(numbers->CompareChecked(&scalar), 1);
    EXPECT_EQ(numbers->CompareChecked(reals.get()), 1);
    EXPECT_EQ(numbers->CompareChecked(nullptr), 1);
    EXPECT_EQ(numbers->CompareTrusted(nullptr), 1);

    // Text elements compare without regard to case.
    const auto lower = Array<clsString>({"abc"});
    const auto upper = Array<clsString>({"ABC"});
    EXPECT_EQ(lower->CompareTrusted(upper.get()), 0);
    clsFieldCollection<double> nan;
    nan.SetValueFromDouble(std::nan(""), 0);
    clsFieldCollection<double> one;
    one.SetValueFromDouble(1.0, 0);
    // A NaN element meets nothing, as a double cell's NaN does: -1 either way (it equalled
    // every element, so [nan] equalled [1]).
    EXPECT_EQ(nan.CompareTrusted(&one), -1);
    // The NaN array is smaller than [1] from either side and even smaller than itself, so no
    // ordering holds with it.
    EXPECT_EQ(one.CompareTrusted(&nan), -1);
    EXPECT_EQ(nan.CompareTrusted(&nan), -1);
}

// The clone must be the same array class and own its own elements. Changing it leaves the original
// alone, and it stays readable after the original is destroyed.
TEST(clsFieldCollection, CloneSharesNoElement) {
    auto original = std::make_unique<clsFieldCollection<clsString>>();
    original->SetValues("a;b;c", ";");
    std::unique_ptr<clsField> copy(original->Clone());
    ASSERT_NE(dynamic_cast<clsFieldCollection<clsString>*>(copy.get()), nullptr);
    copy->SetValueFromText("changed", 1);
    EXPECT_EQ(Joined(*original), "a,b,c");
    original.reset();
    EXPECT_EQ(Joined(*copy), "a,changed,c");

    // Cloning an empty array gives an empty array.
    const clsFieldCollection<int> empty;
    const std::unique_ptr<clsField> emptyCopy(empty.Clone());
    EXPECT_EQ(emptyCopy->GetCount(), 0);
}

// Elements loaded into a row's block are destroyed in place, never deleted: a copy or an
// assignment would hand them to a collection that deletes them. Clone is the copy.
TEST(clsFieldCollection, CopyingIsDeleted) {
    // Checked at compile time: the copy constructor and copy assignment are deleted, and move
    // assignment is unavailable too, so no collection can take over another's elements.
    EXPECT_FALSE(std::is_copy_constructible_v<clsFieldCollection<int>>);
    EXPECT_FALSE(std::is_copy_assignable_v<clsFieldCollection<int>>);
    EXPECT_FALSE(std::is_copy_assignable_v<clsFieldCollection<clsString>>);
    EXPECT_FALSE(std::is_move_assignable_v<clsFieldCollection<clsDateTime>>);
}

// Layout: one count byte, then the elements. An int takes four bytes, low byte first; text is a
// length byte and its bytes, so the empty text is a single 00; a bool takes one byte.
TEST(clsFieldCollection, RecordsByteForByte) {
    EXPECT_EQ(Hex(records::RecordOf(*Ints({1, -1}), 0)), "02 01 00 00 00 FF FF FF FF");
    EXPECT_EQ(Hex(records::RecordOf(*Array<clsString>({"ab", ""}), 0)), "02 02 61 62 00");
    EXPECT_EQ(Hex(records::RecordOf(*Array<bool>({true, false, true}), 0)), "03 01 00 01");

    // With a code the count stays and every element is scrambled on its own.
    const std::string scrambled = records::RecordOf(*Ints({5, 5}), kCode);
    ASSERT_EQ(scrambled.size(), 9u);
    EXPECT_EQ(scrambled[0], '\x02');
    EXPECT_EQ(scrambled.substr(1, 4), scrambled.substr(5, 4));
    std::string five("\x05\0\0\0", 4);
    dorvbase::TavrileCodifica(five.data(), 4, static_cast<int>(kCode));
    EXPECT_EQ(scrambled.substr(1, 4), five);

    // 200 elements take a two-byte count.
    clsFieldCollection<char> many;
    many.SetValueFromChar('z', 199);
    EXPECT_EQ(Hex(records::RecordOf(many, kCode).substr(0, 2)), "C8 01");
    many.SaveTo(0, nullptr);
}

// Each array letter is filled with eight texts, some of which are no number for numeric types, and
// round-tripped with and without the code. The read must consume the whole record, compare equal,
// print alike and record to the same bytes again.
TEST(clsFieldCollection, EveryTypeRoundTrips) {
    const char* const texts[] = {"1", "-2", "0", "30000", "2.75", "02/01/2020 03:04:05", "", "x"};
    for (const std::uint64_t code : {std::uint64_t{0}, kCode}) {
        for (const char* p = cells::kArrayLetters; *p; ++p) {
            SCOPED_TRACE(std::string(1, *p) + (code ? " with code" : ""));
            const std::unique_ptr<clsField> cell = cells::New(*p);
            for (int i = 0; i < 8; ++i) cell->SetValueFromText(texts[i], i);
            const std::string record = records::RecordOf(*cell, code);
            const std::unique_ptr<clsField> back = cells::New(*p);
            EXPECT_EQ(records::ReadInto(*back, record, code), 0u);
            EXPECT_EQ(back->GetCount(), 8);
            EXPECT_EQ(back->CompareChecked(cell.get()), 0);
            EXPECT_EQ(Joined(*back), Joined(*cell));
            EXPECT_EQ(records::RecordOf(*back, code), record);
        }
    }
}

// While the OldDates flag lives, a date array reads its elements as the int day numbers these
// records hold. Day 0 reads as an element with empty text.
TEST(clsFieldCollection, OldDateRecordsInArrays) {
    const records::OldDates flag;
    const int day = clsDateTime(2020, 1, 2, 0, 0, 0).GetDays();
    const std::string record = records::RecordOf(*Ints({day, 0}), kCode);
    clsFieldCollection<clsDateTime> dates;
    EXPECT_EQ(records::ReadInto(dates, record, kCode), 0u);
    ASSERT_EQ(dates.GetCount(), 2);
    EXPECT_EQ(std::string(dates.GetString(0)), "02/01/2020");
    EXPECT_EQ(dates.GetString(1).Length(), 0);  // day 0 lies in year 0: no date
}

// A record is read after the elements already held, not over them.
TEST(clsFieldCollection, ReaderAppendsToWhatTheCellHolds) {
    auto cell = Ints({9});
    records::ReadInto(*cell, records::RecordOf(*Ints({1, 2}), 0), 0);
    EXPECT_EQ(Joined(*cell), "9,1,2");
}

// A count larger than the elements present yields gap elements for the rest. A partly present
// element keeps its gap value. An empty record or a count of 0 adds nothing, and LoadFrom with a
// null file leaves the count at 0.
TEST(clsFieldCollection, TruncatedAndLyingRecords) {
    // Count 3, then one element: three elements, the last two holding gap values.
    clsFieldCollection<int> three;
    records::ReadInto(three, std::string("\x03\x07\0\0\0", 5), 0);
    EXPECT_EQ(Joined(three), "7,0,0");
    // A half element keeps its gap value.
    clsFieldCollection<int> half;
    records::ReadInto(half, std::string("\x02\x07\0\0\0\x01\x01", 7), 0);
    EXPECT_EQ(Joined(half), "7,0");
    // A count of 0 and a missing count give nothing.
    clsFieldCollection<int> none;
    records::ReadInto(none, "", 0);
    records::ReadInto(none, std::string("\0", 1), 0);
    EXPECT_EQ(none.GetCount(), 0);
    none.LoadFrom(0, static_cast<std::FILE*>(nullptr));

    // 20 bytes that declare 2,000,000,000 elements: never more elements than bytes left.
    std::string lying("\x80\xA8\xD6\xB9\x07", 5);  // 2,000,000,000
    ASSERT_EQ(lying.size(), 5u);
    lying += std::string(15, '\x01');
    for (const char* p = cells::kArrayLetters; *p; ++p) {
        SCOPED_TRACE(*p);
        const std::unique_ptr<clsField> cell = cells::New(*p);
        records::ReadInto(*cell, lying, kCode);
        EXPECT_LE(cell->GetCount(), 15);
        EXPECT_GE(cell->GetCount(), 1);
    }
    clsFieldCollection<bool> flags;
    records::ReadInto(flags, lying, 0);
    EXPECT_EQ(flags.GetCount(), 15);
}

namespace {

// The bytes of a value, exact where the text form is not (a double's bits, NaN).
template <class T>
std::string Bits(const T& value) {
    // A currency is compared by its stored value and decimals. Every other type is compared by its
    // raw object bytes, so NaN and -0.0 compare exactly where text would not.
    if constexpr (std::same_as<T, clsCurrency>)
        return std::to_string(value.GetValue()) + "/" + std::to_string(value.GetDecimals());
    else
        return std::string(reinterpret_cast<const char*>(&value), sizeof value);
}

// The elements an array record gives read one by one: each element's record read whole or
// else a gap value, and no more elements than there were bytes after the count.
template <class T>
std::vector<std::string> ElementByElement(const std::string& bytes, std::uint64_t code) {
    // Reference reader: it reads the count, notes where the elements start and loads them one at a
    // time.
    const records::HeldFile f(bytes);
    std::int64_t count = dorvbase::SmartReadInt(f.get());
    const long start = std::ftell(f.get());
    std::vector<std::string> elements;
    bool ended = false;
    // At the first element that fails to load, that element becomes the default. The count then
    // shrinks to the bytes consumed since the elements began, so 2,000,000,000 with 15 bytes left
    // becomes at most 15, and reading stops once the index reaches it. Any element after that
    // failure is the default too.
    for (std::int64_t i = 0; i < count; ++i) {
        T element{};
        if (!ended && !tavrile::clsFieldValue<T>::Load(code, f.get(), element)) {
            ended = true;
            element = T{};
            count = std::min<std::int64_t>(count, std::ftell(f.get()) - start);
            if (i >= count) break;
        }
        elements.push_back(Bits(element));
    }
    return elements;
}

template <class T>
void ExpectCutsReadElementByElement(std::uint64_t code, int count) {
    // The values i * 7919 - 3 differ from one element to the next and take both signs. Every
    // prefix of the record, from no byte up to the whole, must read into the same element bytes
    // the reference reader gives.
    auto cell = std::make_unique<clsFieldCollection<T>>();
    for (int i = 0; i < count; ++i) cell->SetValueFromInt(i * 7919 - 3, i);
    const std::string record = records::RecordOf(*cell, code);
    for (std::size_t cut = 0; cut <= record.size(); ++cut) {
        SCOPED_TRACE(testing::Message() << "cut " << cut);
        clsFieldCollection<T> back;
        records::ReadInto(back, record.substr(0, cut), code);
        std::vector<std::string> elements;
        for (int i = 0; i < back.GetCount(); ++i) elements.push_back(Bits(*back.Elements()[i]));
        ASSERT_EQ(elements, ElementByElement<T>(record.substr(0, cut), code));
    }
}

}  // namespace

// The fixed-size elements, read a chunk at a time, come out as read one by one from every cut
// of the record, past a chunk's 256 elements too.
TEST(clsFieldCollection, CutRecordsReadElementByElement) {
    // 300 bools pass the 256 elements of one chunk, so reading continues into a second chunk,
    // including at every cut.
    for (const std::uint64_t code : {std::uint64_t{0}, kCode}) {
        SCOPED_TRACE(code);
        ExpectCutsReadElementByElement<bool>(code, 300);
        ExpectCutsReadElementByElement<char>(code, 5);
        ExpectCutsReadElementByElement<short>(code, 5);
        ExpectCutsReadElementByElement<int>(code, 10);
        ExpectCutsReadElementByElement<float>(code, 5);
        ExpectCutsReadElementByElement<double>(code, 5);
        ExpectCutsReadElementByElement<std::uint64_t>(code, 3);
        ExpectCutsReadElementByElement<clsCurrency>(code, 3);
    }
}

// The memory form fills elements already present and appends none. An empty cell takes 0 bytes,
// and the return value is the number of bytes used.
TEST(clsFieldCollection, LegacyMemoryForm) {
    const std::string bytes("\x01\x02\x03\x04\x05\x06\x07\x08", 8);
    clsFieldCollection<int> fresh;
    EXPECT_EQ(fresh.LoadFrom(kCode, bytes.data(), 8), 0);
    EXPECT_EQ(fresh.GetCount(), 0);

    // Only element 0 is loaded, from four bytes read low byte first, whatever code and third
    // argument are given; element 1 keeps 5. Doubles and dates each take eight bytes, currency
    // sixteen.
    auto numbers = Ints({0, 5});
    EXPECT_EQ(numbers->LoadFrom(kCode, bytes.data(), 1), 4);  // no code for numbers
    EXPECT_EQ(numbers->GetInt(0), 0x04030201);
    EXPECT_EQ(numbers->GetInt(1), 5);
    auto reals = Array<double>({0.0});
    EXPECT_EQ(reals->LoadFrom(0, bytes.data(), 0), 8);
    auto dates = Array<clsDateTime>({clsDateTime()});
    EXPECT_EQ(dates->LoadFrom(0, "\x07\xE4\x01\x02\x03\x04\x13\x88", 0), 8);
    EXPECT_EQ(dates->GetDateTime(0), clsDateTime(2020, 1, 2, 3, 4, 5000));
    auto money = Array<clsCurrency>({clsCurrency()});
    EXPECT_EQ(money->LoadFrom(0, "\x96\0\0\0\0\0\0\0\x02\0\0\0\0\0\0\0", 0), 16);
    EXPECT_EQ(std::string(money->GetString(0)), "1.5");

    // A text element takes the stated length of bytes, which are unscrambled with the code, and
    // replaces the old text.
    auto texts = Array<clsString>({"old"});
    std::string scrambled("hello");
    dorvbase::TavrileCodifica(scrambled.data(), 5, static_cast<int>(kCode));
    EXPECT_EQ(texts->LoadFrom(kCode, scrambled.data(), 5), 5);
    EXPECT_EQ(std::string(texts->GetString(0)), "hello");
}

}  // namespace
