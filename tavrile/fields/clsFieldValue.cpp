// clsFieldValue.cpp
// The element-type rules of the cells, one branch per type, and the ten instances.
#include "tavrile/fields/clsFieldValue.h"

#include <bit>
#include <cassert>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string_view>

#include "dorvbase/platform/platform.h"
#include "dorvbase/text/TavrileCodifica.h"
#include "dorvbase/text/clsNumberText.h"
#include "dorvbase/values/clsVariantBool.h"
#include "dorvbase/values/clsVariantCurrency.h"
#include "dorvbase/values/clsVariantDateTime.h"
#include "dorvbase/values/clsVariantDouble.h"
#include "dorvbase/values/clsVariantInt.h"
#include "dorvbase/values/clsVariantString.h"
#include "dorvbase/values/clsVariantUInt64.h"
#include "tavrile/fields/clsField.h"

namespace tavrile {

using dorvbase::clsCurrency;
using dorvbase::clsDateTime;
using dorvbase::clsString;

namespace {

// This sizes the stack blocks of Save, Load and ReadRecord; money's record fills it exactly.
constexpr int kMaxRecord = 16;  // the largest fixed-size record: money
constexpr int kMaxInt = std::numeric_limits<int>::max();
constexpr int kMinInt = std::numeric_limits<int>::min();
constexpr std::int64_t kMaxMoney = std::numeric_limits<std::int64_t>::max();  // its scaled value

// Record bytes of a fixed-size type.
template <class T>
constexpr int RecordSize() {
    return clsFieldValue<T>::kRecordBytes;
}

// The record sizes fix the stored layout: changing any kRecordBytes changes the bytes Save writes
// and Load reads.
static_assert(RecordSize<int>() == 4 && RecordSize<short>() == 2 && RecordSize<char>() == 1 &&
              RecordSize<bool>() == 1 && RecordSize<std::uint64_t>() == 8 &&
              RecordSize<float>() == 4 && RecordSize<double>() == 8 &&
              RecordSize<clsCurrency>() == kMaxRecord);

// Only the low 32 bits of code form the key, so codes 5 and 0x100000005 scramble alike.
int KeyOf(std::uint64_t code) {
    return static_cast<int>(static_cast<std::uint32_t>(code));
}

// The low n bytes of bits at out, lowest first.
void PutBytes(unsigned char* out, std::uint64_t bits, int n) {
    // Bytes go out little-endian whatever the host order: bits 0x0102 with n 2 give the bytes 02
    // then 01.
    for (int i = 0; i < n; ++i) out[i] = static_cast<unsigned char>(bits >> (8 * i));
}

std::uint64_t GetBytes(const unsigned char* in, int n) {
    std::uint64_t bits = 0;
    // This is the inverse of PutBytes and zero-extends. A signed value gets its sign back in
    // Decode's cast: short -1 stored as FF FF gives 0xFFFF, which casts back to -1.
    for (int i = 0; i < n; ++i) bits |= static_cast<std::uint64_t>(in[i]) << (8 * i);
    return bits;
}

// The record block of a fixed-size value; padding bytes are 0.
template <class T>
void Encode(const T& value, unsigned char* block) {
    if constexpr (std::same_as<T, clsCurrency>) {
        // Money takes 16 bytes: the scaled value in 8, the decimals in 4, and 4 zero bytes.
        PutBytes(block, static_cast<std::uint64_t>(value.GetValue()), 8);
        PutBytes(block + 8, static_cast<std::uint32_t>(value.GetDecimals()), 4);
        PutBytes(block + 12, 0, 4);
    } else if constexpr (std::same_as<T, float>) {
        // Floating values keep their exact bits, including NaN payloads and the sign of zero.
        PutBytes(block, std::bit_cast<std::uint32_t>(value), 4);
    } else if constexpr (std::same_as<T, double>) {
        PutBytes(block, std::bit_cast<std::uint64_t>(value), 8);
    } else if constexpr (std::same_as<T, bool>) {
        // A bool is written as 1 or 0 whatever its object representation.
        block[0] = value ? 1 : 0;
    } else {
        // Integers keep their low RecordSize bytes: int -2 gives FE FF FF FF.
        PutBytes(block, static_cast<std::uint64_t>(value), RecordSize<T>());
    }
}

template <class T>
T Decode(const unsigned char* block) {
    if constexpr (std::same_as<T, clsCurrency>) {
        // Decimals outside 0 to 18 (a damaged record) become 2.
        clsCurrency money(0.0, static_cast<std::int32_t>(GetBytes(block + 8, 4)));
        // The scaled value is set after the decimals, so it is taken as stored and not recomputed
        // from a number.
        money.SetValue(static_cast<std::int64_t>(GetBytes(block, 8)));
        return money;
    } else if constexpr (std::same_as<T, float>) {
        return std::bit_cast<float>(static_cast<std::uint32_t>(GetBytes(block, 4)));
    } else if constexpr (std::same_as<T, double>) {
        return std::bit_cast<double>(GetBytes(block, 8));
    } else if constexpr (std::same_as<T, bool>) {
        // Any nonzero byte reads as true.
        return block[0] != 0;
    } else {
        // The cast keeps the low bits, which gives back a negative short, char or int.
        return static_cast<T>(GetBytes(block, RecordSize<T>()));
    }
}

// Rounded to the nearest float: every value short of the largest float and half its last
// step is finite (3.4028235e38 is the largest float); from there on an infinity of the sign.
float ToFloat(double value) {
    // kFloatEnd is the largest float plus half its last step, and a value at or beyond it becomes
    // an infinity. The tests keep static_cast away from values out of float's range, whose
    // conversion is undefined.
    constexpr double kFloatEnd = 0x1.ffffffp127;
    if (value >= kFloatEnd) return std::numeric_limits<float>::infinity();
    if (value <= -kFloatEnd) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}

}  // namespace

// ---------------------------------------------------------------- text form

template <class T>
clsString clsFieldValue<T>::TextForm(const T& value) {
    // There is one branch per element type. short and int reach the last branch and are formatted
    // as int.
    if constexpr (std::same_as<T, clsString>)
        return value;
    else if constexpr (std::same_as<T, clsDateTime>)
        return value.GetDateTime();
    else if constexpr (std::same_as<T, clsCurrency> || std::same_as<T, char> ||
                       std::same_as<T, bool>)
        return clsString(value);
    else if constexpr (std::same_as<T, std::uint64_t>)
        return clsString(value, 10, 0);
    else if constexpr (std::same_as<T, float> || std::same_as<T, double>) {
        clsString text;
        // A float is widened to double first, so both types share DoubleTextForm.
        DoubleTextForm(static_cast<double>(value), text);
        return text;
    } else
        return clsString(static_cast<int>(value), 0);
}

namespace {

// Whether text reads back (clsNumberText, as a cell of R reads it) as value itself: the same
// bits, or a NaN for a NaN.
template <std::floating_point R>
bool ReadsBackAs(const clsString& text, R value) {
    R back = 0;
    const dorvbase::clsNumberText number(std::string_view(text.c_str(), text.Length()));
    // The text is read at the element's own width, so a float is checked as a float and not as the
    // double it widens to.
    if constexpr (std::same_as<R, float>)
        number.ToFloat(back);
    else
        number.ToDouble(back);
    if (std::isnan(value)) return std::isnan(back);
    // Bits are compared, so -0.0 and 0.0 differ here although == counts them equal.
    return std::memcmp(&back, &value, sizeof value) == 0;
}

// The decimals that a number text of std::to_chars spans: "0.125" 3, "1.5e-11" 12, "2e+20"
// -20, "nan" 0.
int DecimalsOf(std::string_view text) {
    // Trace of "1.5e-11": the mantissa "1.5" has 1 decimal, and the exponent -11 adds 11, giving
    // 12.
    const std::size_t e = text.find('e');
    const std::string_view mantissa = text.substr(0, e);
    const std::size_t point = mantissa.find('.');
    int decimals =
        point == std::string_view::npos ? 0 : static_cast<int>(mantissa.size() - point - 1);
    // A text with no 'e', such as "nan" or "inf", keeps the mantissa's count as it is.
    if (e != std::string_view::npos) {
        std::size_t from = e + 1;
        // std::from_chars takes no leading '+', so it is skipped.
        if (from < text.size() && text[from] == '+') ++from;
        int exponent = 0;
        std::from_chars(text.data() + from, text.data() + text.size(), exponent);
        decimals -= exponent;
    }
    return decimals;
}

}  // namespace

template <class T>
clsString clsFieldValue<T>::ExchangeForm(const T& value) {
    if constexpr (std::floating_point<T>) {
        char digits[32];  // the longest shortest form: "-2.2250738585072014e-308"
        // With no format given, std::to_chars writes the shortest text that reads back as the same
        // value.
        const auto written = std::to_chars(digits, digits + sizeof digits, value);
        assert(written.ec == std::errc());
        const int length = static_cast<int>(written.ptr - digits);
        // The shortest digits are the coarsest that give the value back: when they go past the
        // 10th decimal, no text of 10 decimals does, and the text form is not built.
        if (DecimalsOf({digits, static_cast<std::size_t>(length)}) <= 10) {
            clsString text = TextForm(value);
            // The text form is kept when it reads back bit for bit; otherwise the shortest digits
            // are. For example, 1e-11 spans 11 decimals, so "1e-11" is used without building the
            // text form.
            if (ReadsBackAs(text, value)) return text;
        }
        return clsString(digits, length);
    } else {
        // Other types exchange as their text form.
        return TextForm(value);
    }
}

// ---------------------------------------------------------------- number getters

int NumberToInt(double value) {
    // NaN gives 0, and values beyond int's range clamp to its ends, so the cast below only sees
    // values it can convert.
    if (std::isnan(value)) return 0;
    if (value >= 2147483648.0) return std::numeric_limits<int>::max();
    // The lower bound is -2^31 - 1, not -2^31: a value such as -2147483648.5 truncates to
    // -2147483648, which is still in range.
    if (value <= -2147483649.0) return std::numeric_limits<int>::min();
    // The cast truncates toward zero: 2.9 gives 2 and -2.9 gives -2.
    return static_cast<int>(value);
}

std::int64_t NumberToI64(double value) {
    // kTwo63 is 2^63, exact as a double. -2^63 itself is the minimum, so the cast only sees values
    // inside the range.
    constexpr double kTwo63 = 9223372036854775808.0;
    if (std::isnan(value)) return 0;
    if (value >= kTwo63) return std::numeric_limits<std::int64_t>::max();
    if (value <= -kTwo63) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(value);
}

std::uint64_t NumberToU64(double value) {
    constexpr double kTwo63 = 9223372036854775808.0;
    if (std::isnan(value)) return 0;
    // 2^64 and above clamp to the largest value.
    if (value >= 2 * kTwo63) return std::numeric_limits<std::uint64_t>::max();
    if (value >= 0) return static_cast<std::uint64_t>(value);
    if (value < -kTwo63)
        return static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::min());
    // A negative value from -2^63 up is truncated as a signed value and kept as its two's
    // complement, so -1.0 gives 18446744073709551615. Values below -2^63 give the bits of the
    // int64 minimum.
    return static_cast<std::uint64_t>(static_cast<std::int64_t>(value));
}

namespace {

dorvbase::clsNumberText NumberOf(const clsString& text) {
    return dorvbase::clsNumberText(std::string_view(text.c_str(), text.Length()));
}

}  // namespace

std::int64_t TextToI64(const clsString& text) {
    // The text is read with the int64 range as ClampedInteger's bounds.
    return NumberOf(text).ClampedInteger(std::numeric_limits<std::int64_t>::min(),
                                         std::numeric_limits<std::int64_t>::max());
}

// ---------------------------------------------------------------- conversions

template <class T>
T clsFieldValue<T>::FromInt(int value) {
    // These are the per-type rules for an int input; FromChar and FromBool reduce to them, and so
    // do the other converters for short and char.
    if constexpr (std::same_as<T, clsString>)
        return clsString(value, 0);
    else if constexpr (std::same_as<T, bool>)
        return value != 0;
    else if constexpr (std::same_as<T, std::uint64_t>)
        return static_cast<std::uint64_t>(static_cast<std::int64_t>(value));
    else if constexpr (std::same_as<T, clsCurrency>)
        return clsCurrency(value, 2);
    else if constexpr (std::same_as<T, clsDateTime>)
        return clsDateTime(static_cast<double>(value));
    else
        return static_cast<T>(value);  // the low bits, or the number as a float or double
}

template <class T>
T clsFieldValue<T>::FromChar(char value) {
    if constexpr (std::same_as<T, clsString>)
        return clsString(value);
    else
        return FromInt(static_cast<signed char>(value));
}

template <class T>
T clsFieldValue<T>::FromBool(bool value) {
    // Text gets the bool's own text form; every other type takes it as 1 or 0.
    if constexpr (std::same_as<T, clsString>)
        return clsString(value);
    else
        return FromInt(value ? 1 : 0);
}

template <class T>
T clsFieldValue<T>::FromU64(std::uint64_t value) {
    if constexpr (std::same_as<T, clsString>) {
        return clsString(value, 10, 0);
    } else if constexpr (std::same_as<T, bool>) {
        return value != 0;
    } else if constexpr (std::same_as<T, clsCurrency>) {
        // Exactly, to the largest money.
        constexpr std::uint64_t kCents = 100;
        clsCurrency money;
        // The check against kMaxMoney / 100 comes before the multiply, so the multiply cannot
        // overflow. 5 gives a scaled 500, and anything above 92233720368547758 gives kMaxMoney.
        money.SetValue(value > static_cast<std::uint64_t>(kMaxMoney) / kCents
                           ? kMaxMoney
                           : static_cast<std::int64_t>(value * kCents));
        return money;
    } else if constexpr (std::same_as<T, clsDateTime>) {
        return clsDateTime(static_cast<double>(value));
    } else if constexpr (std::same_as<T, std::uint64_t> || std::floating_point<T>) {
        return static_cast<T>(value);  // itself, or the nearest float or double
    } else {
        // short, int and char clamp at int's maximum first; FromInt then keeps the low bits for
        // short and char.
        return FromInt(value > kMaxInt ? kMaxInt : static_cast<int>(value));
    }
}

template <class T>
T clsFieldValue<T>::FromDouble(double value) {
    if constexpr (std::same_as<T, clsString>)
        return clsString(value, -1, false);
    else if constexpr (std::same_as<T, bool>)
        return value != 0;  // NaN is true
    else if constexpr (std::same_as<T, std::uint64_t>)
        return NumberToU64(value);
    else if constexpr (std::same_as<T, float>)
        return ToFloat(value);
    else if constexpr (std::same_as<T, double>)
        return value;
    else if constexpr (std::same_as<T, clsCurrency>)
        return clsCurrency(value, 2);
    else if constexpr (std::same_as<T, clsDateTime>)
        return clsDateTime(value);
    else
        return FromInt(NumberToInt(value));
}

template <class T>
T clsFieldValue<T>::FromDateTime(const clsDateTime& value) {
    // A date stored into text takes the same GetDateTime text as a date element's TextForm.
    if constexpr (std::same_as<T, clsString>)
        return value.GetDateTime();
    else if constexpr (std::same_as<T, clsDateTime>)
        return value;
    else
        return FromDouble(static_cast<double>(value));  // the empty date is day 0
}

template <class T>
T clsFieldValue<T>::FromCurrency(const clsCurrency& value) {
    if constexpr (std::same_as<T, bool>) {
        return value.GetValue() != 0;
    } else if constexpr (std::same_as<T, clsDateTime>) {
        return clsDateTime(value);
    } else if constexpr (std::integral<T>) {
        // The whole amount, truncated toward zero as a number is: every 64-bit value of money
        // has one.
        const int decimals = value.GetDecimals();
        // Integer division truncates toward zero, so -1999 at 2 decimals gives -19. Decimals
        // outside the table's range give 0.
        const std::int64_t whole = decimals >= 0 && decimals < clsCurrency::MaxDigits
                                       ? value.GetValue() / dorvbase::DorvPow10[decimals]
                                       : 0;
        if constexpr (std::same_as<T, std::uint64_t>)
            return static_cast<std::uint64_t>(whole);  // a negative as its two's complement
        else
            return FromInt(whole > kMaxInt   ? kMaxInt
                           : whole < kMinInt ? kMinInt
                                             : static_cast<int>(whole));
    } else {
        // Its digits, as a text of them reads.
        T result{};
        // float, double and text elements parse the money's formatted digits just as they parse
        // text input.
        AssignText(value.Format(false, false), result);
        return result;
    }
}

template <class T>
void clsFieldValue<T>::AssignText(const clsString& text, T& value) {
    // Each type's text parse is the clsString::AssignTo overload for it.
    text.AssignTo(value);
}

// ---------------------------------------------------------------- order and variants

template <class T>
int clsFieldValue<T>::Compare(const T& a, const T& b) {
    if constexpr (std::same_as<T, clsCurrency>) {
        // Money's own result is passed on as given; the date and text results below are brought to
        // -1, 0 or 1.
        return a.Compare(b);
    } else if constexpr (std::same_as<T, clsDateTime>) {
        const int c = a.Compare(b);
        return c > 0 ? 1 : c < 0 ? -1 : 0;
    } else if constexpr (std::same_as<T, clsString>) {
        const int c = a.Confronta(b);  // one pass: == and > are Confronta too
        return c > 0 ? 1 : c < 0 ? -1 : 0;
    } else {
        if constexpr (std::floating_point<T>) {
            // A NaN on either side gives -1 before the == test, whichever order the arguments come
            // in.
            if (std::isnan(a) || std::isnan(b)) return -1;
        }
        if (a == b) return 0;
        return a > b ? 1 : -1;
    }
}

template <class T>
int clsFieldValue<T>::CompareArrays(const dorvbase::clsPCollection<T>& a,
                                    const dorvbase::clsPCollection<T>& b) {
    // The pointer arrays hold no empty slots, so elements are dereferenced without a null check.
    const T* const* x = a.Items();  // no empty slots
    const T* const* y = b.Items();
    for (int e = 0; e < a.Count(); ++e) {
        // When b runs out first, a is the larger: [1, 2, 3] against [1, 2] gives 1.
        if (e == b.Count()) return 1;
        if (const int c = Compare(*x[e], *y[e])) return c;
    }
    // When all shared elements are equal, the longer array is the larger: [1, 2] against [1, 2, 3]
    // gives -1.
    return b.Count() > a.Count() ? -1 : 0;
}

template <class T>
dorvbase::clsVariant* clsFieldValue<T>::NewVariant(const clsField& cell, int idx) {
    if constexpr (std::same_as<T, clsString>) {
        // Each variant is filled through the cell's getters at idx, so it carries the cell's
        // conversion; the caller owns the new object.
        return new dorvbase::clsVariantString(cell.GetString(idx));
    } else if constexpr (std::same_as<T, int>) {
        auto* variant = new dorvbase::clsVariantInt;
        variant->SetFromInt(cell.GetInt(idx));
        return variant;
    } else if constexpr (std::same_as<T, bool>) {
        auto* variant = new dorvbase::clsVariantBool;
        variant->SetFromBool(cell.GetBool(idx));
        return variant;
    } else if constexpr (std::same_as<T, std::uint64_t>) {
        auto* variant = new dorvbase::clsVariantUInt64;
        variant->SetFromUInt64(cell.GetU64(idx));
        return variant;
    } else if constexpr (std::same_as<T, double>) {
        auto* variant = new dorvbase::clsVariantDouble;
        variant->SetFromDouble(cell.GetDouble(idx));
        return variant;
    } else if constexpr (std::same_as<T, clsCurrency>) {
        auto* variant = new dorvbase::clsVariantCurrency;
        variant->SetFromCurrency(cell.GetCurrency(idx));
        return variant;
    } else if constexpr (std::same_as<T, clsDateTime>) {
        auto* variant = new dorvbase::clsVariantDateTime;
        variant->SetFromDateTime(cell.GetDateTime(idx));
        return variant;
    } else {
        return nullptr;  // char, short and float have no variant kind
    }
}

// ---------------------------------------------------------------- records

template <class T>
void clsFieldValue<T>::Save(std::uint64_t code, std::FILE* file, const T& value) {
    if (!file) return;
    if constexpr (kFixedSize) {
        // kMaxRecord bytes serve every fixed-size type, and only RecordSize<T>() of them are
        // written.
        unsigned char block[kMaxRecord];
        Encode(value, block);
        // A zero code writes the record as encoded.
        if (code != 0)
            dorvbase::TavrileCodifica(reinterpret_cast<char*>(block), RecordSize<T>(), KeyOf(code));
        std::fwrite(block, 1, RecordSize<T>(), file);
    } else {
        // Text and date values use their own SaveData form.
        SaveData(code, file, value);
    }
}

template <class T>
bool clsFieldValue<T>::Load(std::uint64_t code, std::FILE* file, T& value) {
    if (!file) return false;
    if constexpr (kFixedSize) {
        unsigned char block[kMaxRecord];
        // On a short read, ReadRecord fills the rest of block from the old value, so the decode
        // below still sees a whole record.
        const bool whole = ReadRecord(file, value, block);
        if (code != 0)
            dorvbase::TavrileDecodifica(reinterpret_cast<char*>(block), RecordSize<T>(),
                                        KeyOf(code));
        // The value is replaced even after a short read; the result tells the caller whether the
        // record was whole.
        value = FromRecord(block);
        return whole;
    } else {
        return LoadData(code, file, value);
    }
}

template <class T>
int clsFieldValue<T>::LoadMemory(std::uint64_t code, const char* data, int length, T& value) {
    if constexpr (kFixedSize) {
        // A fixed-size value decodes straight from data, and its record size is reported as the
        // bytes used.
        value = Decode<T>(reinterpret_cast<const unsigned char*>(data));
        return RecordSize<T>();
    } else if constexpr (std::same_as<T, clsDateTime>) {
        // A date takes 8 packed bytes through SetFromBuffer.
        constexpr int kPacked = 8;
        value.SetFromBuffer(clsString(data, kPacked));
        return kPacked;
    } else {
        // Text goes to LoadData, which gets both the code and the length.
        return LoadData(code, data, value, length);
    }
}

// The text and date instances come before the fixed-record halves they lack: an explicit
// instance makes only the members defined before it, and clang 14 would make even those whose
// constraint fails.
template class clsFieldValue<clsDateTime>;
template class clsFieldValue<clsString>;

template <class T>
bool clsFieldValue<T>::ReadRecord(std::FILE* file, const T& value,
                                  unsigned char* block) requires FixedRecord<T> {
    // After a partial read, this holds the count of bytes actually read.
    const std::size_t read = dorvbase::platform::ReadStream(block, RecordSize<T>(), file);
    if (read == RecordSize<T>()) return true;
    // A short read keeps the old value's remaining bytes.
    unsigned char old[kMaxRecord];
    Encode(value, old);
    // For example, when 2 of an int's 4 bytes are read, bytes 2 and 3 come from the old value's
    // encoding.
    std::memcpy(block + read, old + read, RecordSize<T>() - read);
    return false;
}

template <class T>
T clsFieldValue<T>::FromRecord(const unsigned char* block) requires FixedRecord<T> {
    // This is the inverse of Encode.
    return Decode<T>(block);
}

// These fixed-size instances come after ReadRecord and FromRecord, so their explicit instances
// make those too.
template class clsFieldValue<int>;
template class clsFieldValue<short>;
template class clsFieldValue<char>;
template class clsFieldValue<bool>;
template class clsFieldValue<std::uint64_t>;
template class clsFieldValue<float>;
template class clsFieldValue<double>;
template class clsFieldValue<clsCurrency>;

}  // namespace tavrile
