// clsVariantCurrency.cpp
// The money variant: a clsCurrency compared exactly by Compare and as a double by the
// operators, converted to integers through its amount as a double, and stored as its scaled
// 64-bit value without the decimals.
#include "dorvbase/values/clsVariantCurrency.h"

#include <cassert>
#include <cstdint>

#include "dorvbase/values/clsVariantConvert.h"

namespace dorvbase {

using variant_internal::FromDouble;

// Copies the whole clsCurrency, its decimals as well as its amount.
clsVariantCurrency& clsVariantCurrency::operator=(const clsVariantCurrency& other) {
    value_ = other.value_;
    return *this;
}

// ---------------------------------------------------------------- reset, assignment, compare

clsVariant& clsVariantCurrency::Clear() {
    // Sets the scaled value to zero and leaves the decimals as they were, so later number setters
    // still round at the same place.
    value_.SetValue(0);
    return *this;
}

clsVariant* clsVariantCurrency::Clone() const {
    return new clsVariantCurrency(*this);
}

// Takes the other's AsCurrency as a whole, so this variant adopts whatever decimals that
// conversion carries.
clsVariant& clsVariantCurrency::operator=(const clsVariant& other) {
    value_ = other.AsCurrency();
    return *this;
}

// Only the sign of clsCurrency::Compare is kept and folded to -1, 0 or 1, so a raw 17 becomes 1.
int clsVariantCurrency::Compare(const clsVariant* other) const {
    assert(other);
    const int c = value_.Compare(other->AsCurrency());
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// ---------------------------------------------------------------- the value as other types

clsString clsVariantCurrency::AsString() const {
    return clsString(value_);  // its digits, exactly
}

// Every integer conversion goes through the amount as a double, so fractions truncate toward zero
// and out-of-range amounts saturate. For example, 12.99 gives 12 and -0.50 gives 0.
int clsVariantCurrency::AsInt() const {
    return FromDouble<int>(value_.Double());
}

// Any nonzero amount, even 0.01, counts as true.
bool clsVariantCurrency::AsBool() const {
    return value_.Double() != 0.0;
}

std::int64_t clsVariantCurrency::AsInt64() const {
    return FromDouble<std::int64_t>(value_.Double());
}

// A negative amount wraps instead of clamping at zero: -1.50 truncates to -1 and gives 2^64-1.
std::uint64_t clsVariantCurrency::AsUInt64() const {
    return FromDouble<std::uint64_t>(value_.Double());
}

int clsVariantCurrency::AsInt32() const {
    return FromDouble<int>(value_.Double());
}

std::uint32_t clsVariantCurrency::AsUInt32() const {
    return FromDouble<std::uint32_t>(value_.Double());
}

// The amount first becomes a saturated int and then keeps its low 16 bits, so 70000.00 gives 4464.
std::int16_t clsVariantCurrency::AsInt16() const {
    return FromDouble<std::int16_t>(value_.Double());
}

std::uint16_t clsVariantCurrency::AsUInt16() const {
    return FromDouble<std::uint16_t>(value_.Double());
}

std::int8_t clsVariantCurrency::AsInt8() const {
    return FromDouble<std::int8_t>(value_.Double());
}

std::uint8_t clsVariantCurrency::AsUInt8() const {
    return FromDouble<std::uint8_t>(value_.Double());
}

double clsVariantCurrency::AsDouble() const {
    return value_.Double();
}

clsDateTime clsVariantCurrency::AsDateTime() const {
    return clsDateTime(value_);
}

clsCurrency clsVariantCurrency::AsCurrency() const {
    return value_;
}

// ---------------------------------------------------------------- setting

clsVariant& clsVariantCurrency::SetFromString(const clsString& value) {
    value_ = value;
    return *this;
}

// Every number setter funnels into SetFromDouble, so the result rounds at the decimals already
// held. 64-bit values above 2^53 lose precision in the double first.
clsVariant& clsVariantCurrency::SetFromInt(int value) {
    return SetFromDouble(value);
}

// Stores 1 or 0 at the current decimals.
clsVariant& clsVariantCurrency::SetFromBool(bool value) {
    return SetFromDouble(value ? 1.0 : 0.0);
}

clsVariant& clsVariantCurrency::SetFromInt64(std::int64_t value) {
    return SetFromDouble(static_cast<double>(value));
}

clsVariant& clsVariantCurrency::SetFromUInt64(std::uint64_t value) {
    return SetFromDouble(static_cast<double>(value));
}

clsVariant& clsVariantCurrency::SetFromInt32(int value) {
    return SetFromDouble(value);
}

clsVariant& clsVariantCurrency::SetFromUInt32(std::uint32_t value) {
    return SetFromDouble(value);
}

clsVariant& clsVariantCurrency::SetFromInt16(std::int16_t value) {
    return SetFromDouble(value);
}

clsVariant& clsVariantCurrency::SetFromUInt16(std::uint16_t value) {
    return SetFromDouble(value);
}

clsVariant& clsVariantCurrency::SetFromInt8(std::int8_t value) {
    return SetFromDouble(value);
}

clsVariant& clsVariantCurrency::SetFromUInt8(std::uint8_t value) {
    return SetFromDouble(value);
}

clsVariant& clsVariantCurrency::SetFromDouble(double value) {
    value_ = value;  // rounded at the decimals held
    return *this;
}

clsVariant& clsVariantCurrency::SetFromDateTime(const clsDateTime& value) {
    value_ = value;
    return *this;
}

clsVariant& clsVariantCurrency::SetFromCurrency(const clsCurrency& value) {
    value_ = value;
    return *this;
}

// ---------------------------------------------------------------- serialised form

bool clsVariantCurrency::Export(clsString& buffer, int& pos) const {
    // Writes the scaled 64-bit integer as eight little-endian bytes after the type marker. The
    // decimals are not written, so the reader's own decimals decide the scale.
    return ExportType(buffer, pos) &&
           variant_internal::WriteLE(buffer, pos, static_cast<std::uint64_t>(value_.GetValue()), 8);
}

bool clsVariantCurrency::Import(const clsString& buffer, int& pos) {
    std::uint64_t bits = 0;
    // A failure of either the type marker or the eight bytes resets the amount to 0 and reports
    // false.
    if (!ImportType(buffer, pos) || !variant_internal::ReadLE(buffer, pos, 8, bits)) {
        Clear();
        return false;
    }
    // The raw scaled value is taken as is. Read into a variant with 2 decimals, a stored 1234
    // means 12.34.
    value_.SetValue(static_cast<std::int64_t>(bits));
    return true;
}

clsString clsVariantCurrency::GetSqlString() const {
    return AsString();
}

// ---------------------------------------------------------------- comparison operators

bool clsVariantCurrency::operator==(const clsVariant& other) const {
    // Unlike Compare, these operators compare doubles, so amounts too close for a double to tell
    // apart test equal here. A NaN from the other's AsDouble makes every operator false.
    return value_.Double() == other.AsDouble();
}

bool clsVariantCurrency::operator>(const clsVariant& other) const {
    return value_.Double() > other.AsDouble();
}

bool clsVariantCurrency::operator<(const clsVariant& other) const {
    return value_.Double() < other.AsDouble();
}

bool clsVariantCurrency::operator>=(const clsVariant& other) const {
    return value_.Double() >= other.AsDouble();
}

bool clsVariantCurrency::operator<=(const clsVariant& other) const {
    return value_.Double() <= other.AsDouble();
}

}  // namespace dorvbase
