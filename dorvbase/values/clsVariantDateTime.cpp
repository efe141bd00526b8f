// clsVariantDateTime.cpp
// The date-time variant: a clsDateTime whose number conversions use the 64-bit packed form,
// compared chronologically, and stored as its eight packed bytes.
#include "dorvbase/values/clsVariantDateTime.h"

#include <cassert>
#include <cstdint>

#include "dorvbase/values/clsVariantConvert.h"

namespace dorvbase {

// Copies the clsDateTime value, replacing the current one.
clsVariantDateTime& clsVariantDateTime::operator=(const clsVariantDateTime& other) {
    value_ = other.value_;
    return *this;
}

// ---------------------------------------------------------------- reset, assignment, compare

clsVariant& clsVariantDateTime::Clear() {
    value_.Clear();
    return *this;
}

clsVariant* clsVariantDateTime::Clone() const {
    return new clsVariantDateTime(*this);
}

clsVariant& clsVariantDateTime::operator=(const clsVariant& other) {
    value_ = other.AsDateTime();
    return *this;
}

int clsVariantDateTime::Compare(const clsVariant* other) const {
    assert(other);
    return value_.Compare(other->AsDateTime());
}

// ---------------------------------------------------------------- the value as other types

clsString clsVariantDateTime::AsString() const {
    // The text comes from clsDateTime::GetDateTime.
    return value_.GetDateTime();
}

int clsVariantDateTime::AsInt() const {
    // Every integer conversion casts the 64-bit packed form, not a day number, and keeps only the
    // target's low bits. AsInt therefore sees the low 32 bits.
    return static_cast<int>(value_.GetU64());
}

bool clsVariantDateTime::AsBool() const {
    return value_.IsOk();
}

std::int64_t clsVariantDateTime::AsInt64() const {
    // The packed form is reinterpreted as signed, so values with bit 63 set come out negative.
    return static_cast<std::int64_t>(value_.GetU64());
}

std::uint64_t clsVariantDateTime::AsUInt64() const {
    return value_.GetU64();
}

int clsVariantDateTime::AsInt32() const {
    return static_cast<int>(value_.GetU64());
}

std::uint32_t clsVariantDateTime::AsUInt32() const {
    return static_cast<std::uint32_t>(value_.GetU64());
}

std::int16_t clsVariantDateTime::AsInt16() const {
    return static_cast<std::int16_t>(value_.GetU64());
}

std::uint16_t clsVariantDateTime::AsUInt16() const {
    return static_cast<std::uint16_t>(value_.GetU64());
}

std::int8_t clsVariantDateTime::AsInt8() const {
    return static_cast<std::int8_t>(value_.GetU64());
}

std::uint8_t clsVariantDateTime::AsUInt8() const {
    return static_cast<std::uint8_t>(value_.GetU64());
}

// Packed forms above 2^53 lose low bits in the double.
double clsVariantDateTime::AsDouble() const {
    return static_cast<double>(value_.GetU64());
}

clsDateTime clsVariantDateTime::AsDateTime() const {
    return value_;
}

clsCurrency clsVariantDateTime::AsCurrency() const {
    // The packed form as a double, kept at 2 decimals, so it is not a money value derived from the
    // date.
    return clsCurrency(AsDouble(), 2);
}

// ---------------------------------------------------------------- setting

clsVariant& clsVariantDateTime::SetFromString(const clsString& value) {
    value_.TokenDate(value);
    return *this;
}

// Signed setters widen to int64 and then reinterpret as unsigned, so -1 arrives as the packed form
// 2^64-1.
clsVariant& clsVariantDateTime::SetFromInt(int value) {
    return SetFromInt64(value);
}

clsVariant& clsVariantDateTime::SetFromBool(bool value) {
    // True leaves the stored value untouched; only false changes it.
    if (!value) value_.Clear();
    return *this;
}

clsVariant& clsVariantDateTime::SetFromInt64(std::int64_t value) {
    value_.SetU64(static_cast<std::uint64_t>(value));
    return *this;
}

clsVariant& clsVariantDateTime::SetFromUInt64(std::uint64_t value) {
    value_.SetU64(value);
    return *this;
}

clsVariant& clsVariantDateTime::SetFromInt32(int value) {
    return SetFromInt64(value);
}

clsVariant& clsVariantDateTime::SetFromUInt32(std::uint32_t value) {
    // Unsigned setters widen with zeros in the high bits.
    return SetFromUInt64(value);
}

clsVariant& clsVariantDateTime::SetFromInt16(std::int16_t value) {
    return SetFromInt64(value);
}

clsVariant& clsVariantDateTime::SetFromUInt16(std::uint16_t value) {
    return SetFromUInt64(value);
}

clsVariant& clsVariantDateTime::SetFromInt8(std::int8_t value) {
    return SetFromInt64(value);
}

clsVariant& clsVariantDateTime::SetFromUInt8(std::uint8_t value) {
    return SetFromUInt64(value);
}

clsVariant& clsVariantDateTime::SetFromDouble(double value) {
    // The double is truncated toward zero through TruncUInt64: NaN gives 0, negatives wrap, and
    // 2^64 and above saturate to all ones.
    return SetFromUInt64(variant_internal::TruncUInt64(value));
}

clsVariant& clsVariantDateTime::SetFromDateTime(const clsDateTime& value) {
    value_ = value;
    return *this;
}

clsVariant& clsVariantDateTime::SetFromCurrency(const clsCurrency& value) {
    // Goes through the amount as a double, so 12.75 becomes the packed form 12.
    return SetFromDouble(value.Double());
}

// ---------------------------------------------------------------- serialised form

bool clsVariantDateTime::Export(clsString& buffer, int& pos) const {
    // Writes the type marker, then the packed form as eight little-endian bytes.
    return ExportType(buffer, pos) && variant_internal::WriteLE(buffer, pos, value_.GetU64(), 8);
}

bool clsVariantDateTime::Import(const clsString& buffer, int& pos) {
    std::uint64_t bits = 0;
    // A failed type marker or a short buffer empties the value and reports false.
    if (!ImportType(buffer, pos) || !variant_internal::ReadLE(buffer, pos, 8, bits)) {
        Clear();
        return false;
    }
    value_.SetU64(bits);  // an invalid form leaves the empty value
    return true;
}

clsString clsVariantDateTime::GetSqlString() const {
    // GetTimeStamp(false) gives the text, which is wrapped in single quotes for the SQL literal.
    return value_.GetTimeStamp(false).Quote('\'');
}

// ---------------------------------------------------------------- comparison operators

bool clsVariantDateTime::operator==(const clsVariant& other) const {
    // ==, > and < use clsDateTime's own operators on the other's AsDateTime.
    return value_ == other.AsDateTime();
}

bool clsVariantDateTime::operator>(const clsVariant& other) const {
    return value_ > other.AsDateTime();
}

bool clsVariantDateTime::operator<(const clsVariant& other) const {
    return value_ < other.AsDateTime();
}

bool clsVariantDateTime::operator>=(const clsVariant& other) const {
    // >= and <= instead compare both sides after converting each clsDateTime to double.
    return static_cast<double>(value_) >= static_cast<double>(other.AsDateTime());
}

bool clsVariantDateTime::operator<=(const clsVariant& other) const {
    return static_cast<double>(value_) <= static_cast<double>(other.AsDateTime());
}

}  // namespace dorvbase
