// clsFieldValue.h
// The rules of one element type T, shared by the scalar cell clsTField<T> and the array cell
// clsFieldCollection<T>: the text form, the conversions of the setters, the order of two
// values and the value records. T is one of the ten element types of the field type letters
// (clsField.h); the instances are made in clsFieldValue.cpp.
#pragma once

#include <concepts>
#include <cstdint>
#include <cstdio>
#include <limits>

#include "dorvbase/collections/clsPCollection.h"
#include "dorvbase/text/clsString.h"
#include "dorvbase/values/clsCurrency.h"
#include "dorvbase/values/clsDateTime.h"
#include "dorvbase/values/clsVariant.h"

namespace tavrile {

class clsField;

// Texts and dates are written as text records (SaveData); the others as a fixed block.
template <class T>
concept FixedRecord =
    !std::same_as<T, dorvbase::clsString> && !std::same_as<T, dorvbase::clsDateTime>;

template <class T>
class clsFieldValue {
public:
    static constexpr bool kFixedSize = FixedRecord<T>;
    // The bytes of a fixed-size value's record: money 16, the others their size; 0 otherwise.
    static constexpr int kRecordBytes = std::same_as<T, dorvbase::clsCurrency> ? 16
                                        : kFixedSize ? static_cast<int>(sizeof(T))
                                                     : 0;

    // The text form every getter reads its result out of: decimal integers ('-' for negatives),
    // the character itself (empty for NUL), "1" or "0", doubles and floats and money amounts
    // with up to 10 decimals and trailing zeros removed, the date text, the text itself.
    static dorvbase::clsString TextForm(const T& value);
    // The form of a value in a row text line (the cells' GetValues), which reads back as the
    // value: the text form, but a double or float that its text form would give back as
    // another value (1/3, 1e-11, a denormal) in the fewest digits that give back the value
    // itself ("0.3333333333333333", "1e-11", "5e-324"; a float by its own digits, "1e-45").
    static dorvbase::clsString ExchangeForm(const T& value);

    // Conversions of the setters. The integer types take any number by one rule, whatever
    // its kind (a double, money, a text, an unsigned or an int, a date's day number): truncated
    // toward zero, an int clamped to its range, a short and a char the low 16 and 8 bits of
    // that int, the unsigned type a negative number as its two's complement, clamped to
    // [-2^63, 2^64 - 1]; NaN gives 0. A bool is true for any non-zero value, NaN included.
    // A date becomes its day number (0 for the empty date); numbers become dates as day
    // numbers. Money takes numbers to the cent, the nearest money beyond its range.
    static T FromInt(int value);
    static T FromChar(char value);  // the character as a signed 8-bit number; text: itself
    static T FromBool(bool value);
    static T FromU64(std::uint64_t value);
    static T FromDouble(double value);
    static T FromDateTime(const dorvbase::clsDateTime& value);
    // Money into the integer types by its whole amount, exactly, by the rule above; into a
    // bool its being other than 0; into a date its amount as a day number; into the others as
    // a text of its digits reads (AssignText of clsCurrency::Format).
    static T FromCurrency(const dorvbase::clsCurrency& value);
    // The text read as T (clsString::AssignTo: the one number reader, clsNumberText), stored
    // into value: an integer type by the rule above (0 when it is no number), a float or
    // double the nearest, an infinity beyond; money its digits to the cent, the nearest money
    // beyond its range; a char the first character.
    static void AssignText(const dorvbase::clsString& text, T& value);

    // -1, 0 or 1. Numbers by value (a NaN on either side gives -1), money exactly across
    // decimals, dates chronologically, texts ignoring letter case.
    static int Compare(const T& a, const T& b);
    // -1, 0 or 1 of two arrays, element by element by Compare (so a NaN element meets nothing),
    // a proper prefix first.
    static int CompareArrays(const dorvbase::clsPCollection<T>& a,
                             const dorvbase::clsPCollection<T>& b);

    // The variant kind of T filled through the cell's getters at idx; null for char, short and
    // float. The caller owns it.
    static dorvbase::clsVariant* NewVariant(const clsField& cell, int idx);

    // Value records
    // Writes value's record; nothing for a null file.
    static void Save(std::uint64_t code, std::FILE* file, const T& value);
    // Reads one record into value; true when it was read whole. A short fixed-size record
    // keeps the old bytes of value where none were read. Takes no lock of file: the calling
    // thread holds it (dorvbase::platform::StreamHold).
    static bool Load(std::uint64_t code, std::FILE* file, T& value);
    // Load of a fixed-size value in two halves, for a reader that unscrambles many records at
    // once: ReadRecord reads the record into block (kRecordBytes; where the record is short, the
    // rest is value's own bytes) and says whether it was whole; FromRecord is the value of the
    // unscrambled block.
    static bool ReadRecord(std::FILE* file, const T& value,
                           unsigned char* block) requires FixedRecord<T>;
    static T FromRecord(const unsigned char* block) requires FixedRecord<T>;
    // The legacy in-memory form: fixed-size values take their record bytes from data as they
    // stand (no code; bytes that make no valid date give the empty date) and return the record
    // size, 8 for a date; a text takes length bytes, unscrambled with a code, and returns its
    // length.
    static int LoadMemory(std::uint64_t code, const char* data, int length, T& value);
};

// The text form of a double or float written into out, reusing its buffer.
inline void DoubleTextForm(double value, dorvbase::clsString& out) {
    out.SetDouble(value, -1, false, false);
}

// A double as the integer types take it: truncated toward zero, NaN 0; NumberToInt clamped to
// the int range, NumberToI64 to the signed 64-bit range; NumberToU64 takes a negative value as
// its 64-bit two's complement and saturates at 2^64 - 1 and -2^63.
int NumberToInt(double value);
std::int64_t NumberToI64(double value);
std::uint64_t NumberToU64(double value);
// A text's number (dorvbase::clsNumberText) as a signed 64-bit integer by the same rule,
// exactly; 0 when the text is no number.
std::int64_t TextToI64(const dorvbase::clsString& text);

// value (of an element type T) as a cell of R takes it by the setter of T's kind
// (SetValueFromInt for an int or a short, SetValueFromChar, SetValueFromBool, SetValueFromU64,
// SetValueFromDouble for a double or a float, SetValueFromCurrency, SetValueFromDateTime,
// SetValueFromText for a text): the one reading of a value as another type, by which every
// cell's getter of R reads it. So GetInt reads a date as its day number and a char as its code,
// GetBool is a number's being other than 0, GetChar a number's code and a text's first
// character, GetCurrency money to the cent. Money becomes a double or float through
// clsFieldValue<R>::FromCurrency alone.
template <class R, class T>
R ValueAs(const T& value) {
    using To = clsFieldValue<R>;
    if constexpr (std::same_as<T, R> && !std::same_as<T, dorvbase::clsCurrency>) {
        return value;  // money into money keeps 2 decimals, as its setter does
    } else if constexpr (std::same_as<T, int> || std::same_as<T, short>) {
        return To::FromInt(value);
    } else if constexpr (std::same_as<T, char>) {
        return To::FromChar(value);
    } else if constexpr (std::same_as<T, bool>) {
        return To::FromBool(value);
    } else if constexpr (std::same_as<T, std::uint64_t>) {
        return To::FromU64(value);
    } else if constexpr (std::floating_point<T>) {
        return To::FromDouble(static_cast<double>(value));
    } else if constexpr (std::same_as<T, dorvbase::clsCurrency>) {
        if constexpr (std::same_as<R, dorvbase::clsString>)
            return value.Format(false, false);  // a text cell takes its digits
        else
            return To::FromCurrency(value);
    } else if constexpr (std::same_as<T, dorvbase::clsDateTime>) {
        return To::FromDateTime(value);
    } else {
        R result{};
        To::AssignText(value, result);
        return result;
    }
}

// value read as a signed 64-bit integer by the integer types' rule: a number truncated toward
// zero and clamped to the range (NaN 0), money's whole amount, a date's day number, a char's
// code, a text's number (0 when it is none).
template <class T>
std::int64_t ValueAsI64(const T& value) {
    if constexpr (std::same_as<T, std::uint64_t>)
        return value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
                   ? std::numeric_limits<std::int64_t>::max()
                   : static_cast<std::int64_t>(value);
    else if constexpr (std::integral<T>)
        return ValueAs<int>(value);
    else if constexpr (std::floating_point<T>)
        return NumberToI64(static_cast<double>(value));
    else if constexpr (std::same_as<T, dorvbase::clsCurrency>)
        return static_cast<std::int64_t>(clsFieldValue<std::uint64_t>::FromCurrency(value));
    else if constexpr (std::same_as<T, dorvbase::clsDateTime>)
        return NumberToI64(static_cast<double>(value));
    else
        return TextToI64(value);
}

extern template class clsFieldValue<int>;
extern template class clsFieldValue<short>;
extern template class clsFieldValue<char>;
extern template class clsFieldValue<bool>;
extern template class clsFieldValue<std::uint64_t>;
extern template class clsFieldValue<float>;
extern template class clsFieldValue<double>;
extern template class clsFieldValue<dorvbase::clsCurrency>;
extern template class clsFieldValue<dorvbase::clsDateTime>;
extern template class clsFieldValue<dorvbase::clsString>;

}  // namespace tavrile
