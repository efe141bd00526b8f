// clsVariantNumeric.cpp
// The numeric variant template, compiled here for its nine field types.
#include "dorvbase/values/clsVariantNumeric.h"

#include <bit>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <type_traits>

#include "dorvbase/values/clsVariantConvert.h"

namespace dorvbase {

namespace {

using variant_internal::FromDouble;

// value as the type U: integers wrap as two's-complement integers do, a double converts by
// FromDouble.
template <typename U, typename T>
U As(T value) {
    // A static_cast from a double outside U's range is undefined behaviour, so doubles go through
    // FromDouble. Casts between integers are defined and keep the low bits: 300 as std::uint8_t
    // gives 300 - 256 = 44, and -1 as std::uint16_t gives 65535.
    if constexpr (std::is_same_v<T, double>) {
        return FromDouble<U>(value);
    } else {
        return static_cast<U>(value);
    }
}

// The other variant's As operation of type T.
template <typename T>
T OtherAs(const clsVariant& other) {
    // The As operation that matches T is chosen at compile time. int takes AsInt rather than
    // AsInt32. The static_assert in the last branch makes any further field type fail to compile
    // instead of quietly reading AsUInt8.
    if constexpr (std::is_same_v<T, double>) {
        return other.AsDouble();
    } else if constexpr (std::is_same_v<T, int>) {
        return other.AsInt();
    } else if constexpr (std::is_same_v<T, std::int64_t>) {
        return other.AsInt64();
    } else if constexpr (std::is_same_v<T, std::uint64_t>) {
        return other.AsUInt64();
    } else if constexpr (std::is_same_v<T, unsigned int>) {
        return other.AsUInt32();
    } else if constexpr (std::is_same_v<T, short>) {
        return other.AsInt16();
    } else if constexpr (std::is_same_v<T, unsigned short>) {
        return other.AsUInt16();
    } else if constexpr (std::is_same_v<T, signed char>) {
        return other.AsInt8();
    } else {
        static_assert(std::is_same_v<T, unsigned char>);
        return other.AsUInt8();
    }
}

}  // namespace

// ---------------------------------------------------------------- reset, assignment, compare

template <typename T>
clsVariant& clsVariantNumeric<T>::Clear() {
    // The literal 0 converts to every field type, so a double field becomes 0.0.
    value_ = 0;
    return *this;
}

template <typename T>
clsVariant& clsVariantNumeric<T>::operator=(const clsVariant& other) {
    // Kinds built on clsVariantNumericKind override this with their own kAs. Here the other's As
    // of T is stored, so an int field assigned from a text "12.9" takes that text's AsInt, which
    // is 12.
    value_ = OtherAs<T>(other);
    return *this;
}

template <typename T>
int clsVariantNumeric<T>::Compare(const clsVariant* other) const {
    assert(other);
    // Both sides go through AsDouble, so the order is numeric even against a text variant.
    // Integers beyond 2^53 can compare equal when they differ by less than one double step. x is
    // the other and y this value: with this 3 and other 5, x > y gives -1.
    const double x = other->AsDouble();
    const double y = AsDouble();
    // A NaN on either side gives 1, so a NaN never compares equal, not even to itself.
    if (std::isnan(x) || std::isnan(y)) return 1;
    if (x == y) return 0;
    return x > y ? -1 : 1;
}

// ---------------------------------------------------------------- the value as other types

template <typename T>
clsString clsVariantNumeric<T>::AsString() const {
    // The narrow types widen to int first so that one integer constructor serves all of them and a
    // char-sized value is printed as a number.
    if constexpr (std::is_same_v<T, double>) {
        return clsString(value_, -1, false);
    } else if constexpr (std::is_same_v<T, std::int64_t> || std::is_same_v<T, std::uint64_t>) {
        return clsString(value_, 10, 0);
    } else if constexpr (std::is_same_v<T, unsigned int>) {
        return clsString(value_);
    } else {
        return clsString(static_cast<int>(value_), 0);
    }
}

template <typename T>
int clsVariantNumeric<T>::AsInt() const {
    // AsInt and AsInt32 give the same result through As<int>.
    return As<int>(value_);
}

template <typename T>
bool clsVariantNumeric<T>::AsBool() const {
    // Going through AsDouble keeps integer and double fields on one rule: any nonzero integer
    // gives a nonzero double, so the result is value != 0.
    return AsDouble() != 0.0;
}

template <typename T>
std::int64_t clsVariantNumeric<T>::AsInt64() const {
    return As<std::int64_t>(value_);
}

template <typename T>
std::uint64_t clsVariantNumeric<T>::AsUInt64() const {
    return As<std::uint64_t>(value_);
}

template <typename T>
int clsVariantNumeric<T>::AsInt32() const {
    return As<int>(value_);
}

template <typename T>
std::uint32_t clsVariantNumeric<T>::AsUInt32() const {
    return As<std::uint32_t>(value_);
}

template <typename T>
std::int16_t clsVariantNumeric<T>::AsInt16() const {
    return As<std::int16_t>(value_);
}

template <typename T>
std::uint16_t clsVariantNumeric<T>::AsUInt16() const {
    return As<std::uint16_t>(value_);
}

template <typename T>
std::int8_t clsVariantNumeric<T>::AsInt8() const {
    return As<std::int8_t>(value_);
}

template <typename T>
std::uint8_t clsVariantNumeric<T>::AsUInt8() const {
    return As<std::uint8_t>(value_);
}

template <typename T>
double clsVariantNumeric<T>::AsDouble() const {
    // Integers above 2^53 round to the nearest double, so 2^53 + 1 becomes 2^53. This value feeds
    // Compare, AsBool, AsDateTime, AsCurrency and every comparison operator.
    return static_cast<double>(value_);
}

template <typename T>
clsDateTime clsVariantNumeric<T>::AsDateTime() const {
    return clsDateTime(AsDouble());
}

template <typename T>
clsCurrency clsVariantNumeric<T>::AsCurrency() const {
    return clsCurrency(AsDouble(), 2);
}

// ---------------------------------------------------------------- setting

template <typename T>
clsVariant& clsVariantNumeric<T>::SetFromString(const clsString& value) {
    // The text is read as a double, with 0.0 as the default, and then passes through FromDouble.
    // For an integer field, "12.9" stores 12.
    return SetFromDouble(value.GetDouble(0.0));
}

template <typename T>
clsVariant& clsVariantNumeric<T>::SetFromInt(int value) {
    // The integer setters share this cast: each wraps to the field's width, so SetFromInt(-1) on
    // an unsigned 16-bit field stores 65535.
    value_ = static_cast<T>(value);
    return *this;
}

template <typename T>
clsVariant& clsVariantNumeric<T>::SetFromBool(bool value) {
    // true stores 1 and false stores 0 in every field type.
    value_ = static_cast<T>(value ? 1 : 0);
    return *this;
}

template <typename T>
clsVariant& clsVariantNumeric<T>::SetFromInt64(std::int64_t value) {
    value_ = static_cast<T>(value);
    return *this;
}

template <typename T>
clsVariant& clsVariantNumeric<T>::SetFromUInt64(std::uint64_t value) {
    value_ = static_cast<T>(value);
    return *this;
}

template <typename T>
clsVariant& clsVariantNumeric<T>::SetFromInt32(int value) {
    value_ = static_cast<T>(value);
    return *this;
}

template <typename T>
clsVariant& clsVariantNumeric<T>::SetFromUInt32(std::uint32_t value) {
    value_ = static_cast<T>(value);
    return *this;
}

template <typename T>
clsVariant& clsVariantNumeric<T>::SetFromInt16(std::int16_t value) {
    value_ = static_cast<T>(value);
    return *this;
}

template <typename T>
clsVariant& clsVariantNumeric<T>::SetFromUInt16(std::uint16_t value) {
    value_ = static_cast<T>(value);
    return *this;
}

template <typename T>
clsVariant& clsVariantNumeric<T>::SetFromInt8(std::int8_t value) {
    value_ = static_cast<T>(value);
    return *this;
}

template <typename T>
clsVariant& clsVariantNumeric<T>::SetFromUInt8(std::uint8_t value) {
    value_ = static_cast<T>(value);
    return *this;
}

template <typename T>
clsVariant& clsVariantNumeric<T>::SetFromDouble(double value) {
    // The text, date-time and currency setters all end here, so they share FromDouble's
    // truncation, saturation and NaN rule.
    value_ = FromDouble<T>(value);
    return *this;
}

template <typename T>
clsVariant& clsVariantNumeric<T>::SetFromDateTime(const clsDateTime& value) {
    return SetFromDouble(static_cast<double>(value));
}

template <typename T>
clsVariant& clsVariantNumeric<T>::SetFromCurrency(const clsCurrency& value) {
    return SetFromDouble(value.Double());
}

// ---------------------------------------------------------------- serialised form

template <typename T>
bool clsVariantNumeric<T>::Export(clsString& buffer, int& pos) const {
    // For a double, bit_cast keeps the exact IEEE bit pattern. An integer is widened to 64 bits,
    // and WriteLE writes only sizeof(T) bytes of it: an int16 of -2 becomes the two bytes FE FF.
    // The && stops before any value bytes if the type letter fails.
    std::uint64_t bits;
    if constexpr (std::is_same_v<T, double>) {
        bits = std::bit_cast<std::uint64_t>(value_);
    } else {
        bits = static_cast<std::uint64_t>(value_);
    }
    return ExportType(buffer, pos) && variant_internal::WriteLE(buffer, pos, bits, sizeof(T));
}

template <typename T>
bool clsVariantNumeric<T>::Import(const clsString& buffer, int& pos) {
    // A wrong or missing letter resets the value to 0 and returns false. A failed value read
    // returns false and leaves value_ as it was.
    if (!ImportType(buffer, pos)) {
        value_ = 0;
        return false;
    }
    std::uint64_t bits;
    if (!variant_internal::ReadLE(buffer, pos, sizeof(T), bits)) return false;
    if constexpr (std::is_same_v<T, double>) {
        value_ = std::bit_cast<double>(bits);
    } else {
        // The cast to T keeps the low sizeof(T) bytes, which restores the sign: the bytes FE FF
        // read as 0xFFFE and become -2 in a short.
        value_ = static_cast<T>(bits);
    }
    return true;
}

template <typename T>
clsString clsVariantNumeric<T>::GetSqlString() const {
    // The SQL text is the plain number, with no quotes.
    return AsString();
}

// ---------------------------------------------------------------- comparison operators

template <typename T>
bool clsVariantNumeric<T>::operator==(const clsVariant& other) const {
    // All five operators compare AsDouble values, so any NaN makes them false, while Compare gives
    // 1 for a NaN.
    return AsDouble() == other.AsDouble();
}

template <typename T>
bool clsVariantNumeric<T>::operator>(const clsVariant& other) const {
    return AsDouble() > other.AsDouble();
}

template <typename T>
bool clsVariantNumeric<T>::operator<(const clsVariant& other) const {
    return AsDouble() < other.AsDouble();
}

template <typename T>
bool clsVariantNumeric<T>::operator>=(const clsVariant& other) const {
    return AsDouble() >= other.AsDouble();
}

template <typename T>
bool clsVariantNumeric<T>::operator<=(const clsVariant& other) const {
    return AsDouble() <= other.AsDouble();
}

// These definitions match the extern template declarations in the header. Removing one leaves that
// field type without the code it needs at link time.
template class clsVariantNumeric<int>;
template class clsVariantNumeric<std::int64_t>;
template class clsVariantNumeric<std::uint64_t>;
template class clsVariantNumeric<unsigned int>;
template class clsVariantNumeric<short>;
template class clsVariantNumeric<unsigned short>;
template class clsVariantNumeric<signed char>;
template class clsVariantNumeric<unsigned char>;
template class clsVariantNumeric<double>;

}  // namespace dorvbase
