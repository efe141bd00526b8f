// clsVariantString.cpp
// The text variant: a clsString compared without regard to ASCII case, read as numbers by
// the one number reader (clsNumberText), and stored as a length code followed by its bytes.
#include "dorvbase/values/clsVariantString.h"

#include <cassert>
#include <cstdint>
#include <limits>
#include <string_view>

#include "dorvbase/text/clsNumberText.h"

namespace dorvbase {

namespace {

// The text's number truncated toward zero, saturated at the signed 64-bit range; 0 when it
// is no number. The narrower kinds keep its low bits.
std::int64_t Whole(const clsString& text) {
    // The view takes Length() bytes from the buffer rather than stopping at the first zero byte.
    return clsNumberText(std::string_view(text.c_str(), static_cast<std::size_t>(text.Length())))
        .ClampedInteger(std::numeric_limits<std::int64_t>::min(),
                        std::numeric_limits<std::int64_t>::max());
}

// SetDouble with up to ten decimals, trailing zeros and a bare point dropped.
clsString DoubleText(double value) {
    // Used by the unsigned 8- to 32-bit setters and by the double, date-time and currency setters.
    // The signed ones go through SetInt instead.
    clsString text;
    text.SetDouble(value, -1, false, false);
    return text;
}

}  // namespace

clsVariantString& clsVariantString::operator=(const clsVariantString& other) {
    // A text variant copies the text directly, without going through AsString.
    value_ = other.value_;
    return *this;
}

// ---------------------------------------------------------------- reset, assignment, compare

clsVariant& clsVariantString::Clear() {
    value_.ClearExt(true, false);
    return *this;
}

clsVariant* clsVariantString::Clone() const {
    return new clsVariantString(value_);
}

// Any variant is stored as its AsString, so numbers arrive in their own text forms.
clsVariant& clsVariantString::operator=(const clsVariant& other) {
    value_ = other.AsString();
    return *this;
}

int clsVariantString::Compare(const clsVariant* other) const {
    assert(other);
    // scratch lives in this frame, so the reference that OtherText returns stays valid for the
    // whole CompareText call.
    clsString scratch;
    return CompareText(OtherText(*other, scratch));
}

int clsVariantString::CompareText(const clsString& text) const {
    return value_.Is(text, scThreeWay);
}

// Keys of a keyed collection are mostly texts: compared in place, without a copy.
const clsString& clsVariantString::OtherText(const clsVariant& other, clsString& scratch) const {
    // A text variant hands back a reference to its own value_, with no copy. Any other variant is
    // converted into scratch, so the returned reference lives only as long as the caller's
    // scratch.
    if (const auto* text = dynamic_cast<const clsVariantString*>(&other)) return text->value_;
    scratch = other.AsString();
    return scratch;
}

// ---------------------------------------------------------------- the value as other types

clsString clsVariantString::AsString() const {
    return value_;
}

int clsVariantString::AsInt() const {
    // Whole saturates at the signed 64-bit range, and the cast then keeps the low 32 bits.
    // "5000000000" gives 705032704, "12.9" gives 12 and "-3.7" gives -3.
    return static_cast<int>(Whole(value_));
}

bool clsVariantString::AsBool() const {
    return value_.GetBool(false);
}

std::int64_t clsVariantString::AsInt64() const {
    return Whole(value_);
}

std::uint64_t clsVariantString::AsUInt64() const {
    // This reads through GetUInt64 with default 0 rather than Whole, so it is not bound by Whole's
    // signed 64-bit saturation.
    return value_.GetUInt64(0);
}

int clsVariantString::AsInt32() const {
    return static_cast<int>(Whole(value_));
}

std::uint32_t clsVariantString::AsUInt32() const {
    // A negative text wraps: "-1" gives 4294967295.
    return static_cast<std::uint32_t>(Whole(value_));
}

std::int16_t clsVariantString::AsInt16() const {
    return static_cast<std::int16_t>(Whole(value_));
}

std::uint16_t clsVariantString::AsUInt16() const {
    return static_cast<std::uint16_t>(Whole(value_));
}

std::int8_t clsVariantString::AsInt8() const {
    return static_cast<std::int8_t>(Whole(value_));
}

std::uint8_t clsVariantString::AsUInt8() const {
    return static_cast<std::uint8_t>(Whole(value_));
}

double clsVariantString::AsDouble() const {
    // Doubles are read by clsString::GetDouble with default 0.0, not by clsNumberText.
    return value_.GetDouble(0.0);
}

clsDateTime clsVariantString::AsDateTime() const {
    return clsDateTime(value_);
}

clsCurrency clsVariantString::AsCurrency() const {
    return value_.GetCurrency();
}

// ---------------------------------------------------------------- setting

clsVariant& clsVariantString::SetFromString(const clsString& value) {
    value_ = value;
    return *this;
}

clsVariant& clsVariantString::SetFromInt(int value) {
    value_.SetInt(value);
    return *this;
}

clsVariant& clsVariantString::SetFromBool(bool value) {
    // These match the 1 and 0 that the numeric kinds store for true and false.
    value_ = value ? "1" : "0";
    return *this;
}

clsVariant& clsVariantString::SetFromInt64(std::int64_t value) {
    // The 64-bit setters use the base-10 clsString constructor, and the signed 8- to 32-bit
    // setters use SetInt.
    value_ = clsString(value, 10, 0);
    return *this;
}

clsVariant& clsVariantString::SetFromUInt64(std::uint64_t value) {
    value_ = clsString(value, 10, 0);
    return *this;
}

clsVariant& clsVariantString::SetFromInt32(int value) {
    value_.SetInt(value);
    return *this;
}

clsVariant& clsVariantString::SetFromUInt32(std::uint32_t value) {
    // Every 32-bit unsigned value converts to a double exactly, so the text is the whole number
    // without a point.
    value_ = DoubleText(value);
    return *this;
}

clsVariant& clsVariantString::SetFromInt16(std::int16_t value) {
    value_.SetInt(value);
    return *this;
}

clsVariant& clsVariantString::SetFromUInt16(std::uint16_t value) {
    value_ = DoubleText(value);
    return *this;
}

clsVariant& clsVariantString::SetFromInt8(std::int8_t value) {
    value_.SetInt(value);
    return *this;
}

clsVariant& clsVariantString::SetFromUInt8(std::uint8_t value) {
    value_ = DoubleText(value);
    return *this;
}

clsVariant& clsVariantString::SetFromDouble(double value) {
    value_ = DoubleText(value);
    return *this;
}

clsVariant& clsVariantString::SetFromDateTime(const clsDateTime& value) {
    value_ = DoubleText(static_cast<double>(value));
    return *this;
}

clsVariant& clsVariantString::SetFromCurrency(const clsCurrency& value) {
    value_ = DoubleText(value.Double());
    return *this;
}

// ---------------------------------------------------------------- serialised form

bool clsVariantString::Export(clsString& buffer, int& pos) const {
    // The layout is the type letter, then the length as a SmartImportInt code, then exactly n
    // bytes. An empty text writes code 0 and no bytes.
    const int n = value_.Length();
    return ExportType(buffer, pos) && buffer.SmartImportInt(static_cast<std::uint64_t>(n), pos) &&
           buffer.Import(value_.Buffer(), n, pos);
}

bool clsVariantString::Import(const clsString& buffer, int& pos) {
    // 1. Empty the text, then check the letter.
    Clear();
    if (!ImportType(buffer, pos)) return false;

    // 2. The length: unreadable, zero or negative gives the empty text.
    std::uint64_t code = 0;
    if (!buffer.SmartExportInt(code, pos)) return true;
    // A code with its top bit set becomes negative here and so reads as the empty text: the code
    // 2^64 - 1 gives -1.
    const auto length = static_cast<std::int64_t>(code);
    if (length <= 0) return true;

    // 3. The text bytes, no more than remain behind pos.
    const int rest = buffer.Length() - pos;
    const int n = length < rest ? static_cast<int>(length) : rest;
    value_ = buffer.xMid(pos, n);
    pos += n;
    return true;
}

clsString clsVariantString::GetSqlString() const {
    return value_.Quote('\'');
}

// ---------------------------------------------------------------- comparison operators

bool clsVariantString::operator==(const clsVariant& other) const {
    // The five operators use clsString's relational operators, not the Is call that Compare makes.
    clsString scratch;
    return value_ == OtherText(other, scratch);
}

bool clsVariantString::operator>(const clsVariant& other) const {
    clsString scratch;
    return value_ > OtherText(other, scratch);
}

bool clsVariantString::operator<(const clsVariant& other) const {
    clsString scratch;
    return value_ < OtherText(other, scratch);
}

bool clsVariantString::operator>=(const clsVariant& other) const {
    clsString scratch;
    return value_ >= OtherText(other, scratch);
}

bool clsVariantString::operator<=(const clsVariant& other) const {
    clsString scratch;
    return value_ <= OtherText(other, scratch);
}

}  // namespace dorvbase
