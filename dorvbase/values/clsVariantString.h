// clsVariantString.h
// The text variant, letter 'M': a clsString compared without regard to ASCII letter case, the
// key of every keyed collection searched by name.
#pragma once

#include <cstdint>

#include "dorvbase/text/clsString.h"
#include "dorvbase/values/clsVariant.h"

namespace dorvbase {

// A text compared without regard to ASCII letter case; the key of every keyed collection
// searched by name. Reads numbers by clsNumberText: the integer kinds truncated toward zero and
// saturated at the signed 64-bit range, then cut to their width.
class clsVariantString : public clsVariant {
public:
    clsVariantString() = default;  // the empty text without buffer
    explicit clsVariantString(const clsString& text) : value_(text) {}
    clsVariantString(const clsVariantString&) = default;
    ~clsVariantString() override = default;
    clsVariantString& operator=(const clsVariantString& other);

    // Kind, reset, copy, assignment and comparison
    enVariantTypes GetType() const override { return vtString; }
    clsVariant& Clear() override;  // releases the buffer
    clsVariant* Clone() const override;
    clsVariant& operator=(const clsVariant& other) override;  // AsString
    // clsString::Is in three-way mode against the other's AsString; only the sign counts.
    int Compare(const clsVariant* other) const override;
    int CompareText(const clsString& text) const;  // the same against a text, without a copy

    // The value as other types
    clsString AsString() const override;
    int AsInt() const override;
    bool AsBool() const override;
    std::int64_t AsInt64() const override;
    std::uint64_t AsUInt64() const override;
    int AsInt32() const override;
    std::uint32_t AsUInt32() const override;
    std::int16_t AsInt16() const override;
    std::uint16_t AsUInt16() const override;
    std::int8_t AsInt8() const override;
    std::uint8_t AsUInt8() const override;
    double AsDouble() const override;
    clsDateTime AsDateTime() const override;
    clsCurrency AsCurrency() const override;

    // Setting: numbers become their decimal text; a date-time its day number and fraction
    clsVariant& SetFromString(const clsString& value) override;
    clsVariant& SetFromInt(int value) override;
    clsVariant& SetFromBool(bool value) override;
    clsVariant& SetFromInt64(std::int64_t value) override;
    clsVariant& SetFromUInt64(std::uint64_t value) override;
    clsVariant& SetFromInt32(int value) override;
    clsVariant& SetFromUInt32(std::uint32_t value) override;
    clsVariant& SetFromInt16(std::int16_t value) override;
    clsVariant& SetFromUInt16(std::uint16_t value) override;
    clsVariant& SetFromInt8(std::int8_t value) override;
    clsVariant& SetFromUInt8(std::uint8_t value) override;
    clsVariant& SetFromDouble(double value) override;
    clsVariant& SetFromDateTime(const clsDateTime& value) override;
    clsVariant& SetFromCurrency(const clsCurrency& value) override;

    // Serialised form and SQL text
    bool Export(clsString& buffer, int& pos) const override;
    // Empties the text, then reads it; a length code that cannot be read, or a negative or
    // zero length, gives the empty text and true. A length beyond the buffer's end takes the
    // bytes that remain and pos stops at the end.
    bool Import(const clsString& buffer, int& pos) override;
    clsString GetSqlString() const override;  // in single quotes, inner ones doubled

    // The clsString comparisons against the other's AsString
    bool operator==(const clsVariant& other) const override;
    bool operator>(const clsVariant& other) const override;
    bool operator<(const clsVariant& other) const override;
    bool operator>=(const clsVariant& other) const override;
    bool operator<=(const clsVariant& other) const override;

private:
    // The other's text: its value when it is a text variant, else its AsString in scratch.
    const clsString& OtherText(const clsVariant& other, clsString& scratch) const;

    clsString value_;
};

}  // namespace dorvbase
