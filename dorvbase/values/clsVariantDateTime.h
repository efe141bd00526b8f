// clsVariantDateTime.h
// The date-time variant, letter 'O': a clsDateTime whose number conversions use its 64-bit
// packed form.
#pragma once

#include <cstdint>

#include "dorvbase/values/clsDateTime.h"
#include "dorvbase/values/clsVariant.h"

namespace dorvbase {

// A clsDateTime; a fresh one is the empty value. Its number conversions use the 64-bit packed
// form (clsDateTime::GetU64), not the day number that the other kinds exchange with dates.
class clsVariantDateTime : public clsVariant {
public:
    clsVariantDateTime() = default;
    clsVariantDateTime(const clsVariantDateTime&) = default;
    ~clsVariantDateTime() override = default;
    clsVariantDateTime& operator=(const clsVariantDateTime& other);

    // Kind, reset, copy, assignment and comparison
    enVariantTypes GetType() const override { return vtDateTime; }
    clsVariant& Clear() override;
    clsVariant* Clone() const override;
    clsVariant& operator=(const clsVariant& other) override;  // AsDateTime
    // clsDateTime::Compare (chronological) against the other's AsDateTime; only the sign counts.
    int Compare(const clsVariant* other) const override;

    // The value as other types
    clsString AsString() const override;  // date, and time when not zero; empty when empty
    int AsInt() const override;
    bool AsBool() const override;  // a valid date-time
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

    // Setting; a number that is no valid packed form leaves the empty value
    clsVariant& SetFromString(const clsString& value) override;
    clsVariant& SetFromInt(int value) override;
    clsVariant& SetFromBool(bool value) override;  // false empties, true keeps the value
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
    // An invalid packed form read whole leaves the empty value and still gives true.
    bool Import(const clsString& buffer, int& pos) override;
    clsString GetSqlString() const override;  // the time stamp in single quotes

    // ==, <, >: the clsDateTime operators; >=, <=: day number and fraction as doubles
    bool operator==(const clsVariant& other) const override;
    bool operator>(const clsVariant& other) const override;
    bool operator<(const clsVariant& other) const override;
    bool operator>=(const clsVariant& other) const override;
    bool operator<=(const clsVariant& other) const override;

private:
    clsDateTime value_;
};

}  // namespace dorvbase
