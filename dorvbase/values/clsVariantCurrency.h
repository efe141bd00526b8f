// clsVariantCurrency.h
// The money variant, letter 'N': a clsCurrency compared exactly by Compare and as a double by
// the operators.
#pragma once

#include <cstdint>

#include "dorvbase/values/clsCurrency.h"
#include "dorvbase/values/clsVariant.h"

namespace dorvbase {

// A clsCurrency; a fresh one is 0 with 2 decimals. Number setters round to the decimals the
// variant holds, which only SetFromCurrency, SetFromString and operator= replace.
class clsVariantCurrency : public clsVariant {
public:
    clsVariantCurrency() = default;
    clsVariantCurrency(const clsVariantCurrency&) = default;
    ~clsVariantCurrency() override = default;
    clsVariantCurrency& operator=(const clsVariantCurrency& other);

    // Kind, reset, copy, assignment and comparison
    enVariantTypes GetType() const override { return vtCurrency; }
    clsVariant& Clear() override;  // amount 0, decimals kept
    clsVariant* Clone() const override;
    clsVariant& operator=(const clsVariant& other) override;  // AsCurrency, decimals included
    // clsCurrency::Compare against the other's AsCurrency: exact, -1, 0 or 1.
    int Compare(const clsVariant* other) const override;

    // The value as other types
    clsString AsString() const override;  // the amount's digits, as clsString(clsCurrency)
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

    // Setting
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
    bool Import(const clsString& buffer, int& pos) override;  // the decimals stay
    clsString GetSqlString() const override;                  // the same text as AsString

    // The amount as a double against the other's AsDouble, by the IEEE rules
    bool operator==(const clsVariant& other) const override;
    bool operator>(const clsVariant& other) const override;
    bool operator<(const clsVariant& other) const override;
    bool operator>=(const clsVariant& other) const override;
    bool operator<=(const clsVariant& other) const override;

private:
    clsCurrency value_;
};

}  // namespace dorvbase
