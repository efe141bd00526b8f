// clsVariantNumeric.h
// The numeric variant template: one field of an integer type or double behind the whole
// variant interface. Its instances for the nine field types are compiled once, in
// clsVariantNumeric.cpp; the eleven numeric kinds (bool included) derive from them through
// clsVariantNumericKind, which adds the letter, the clone and the assignment.
#pragma once

#include <cstdint>

#include "dorvbase/values/clsVariant.h"

namespace dorvbase {

// One numeric field of type T (int8 to uint64, int, double) behind the whole interface.
// Integer conversions wrap as two's-complement integers do. A double becomes an integer
// through a signed 32-bit (8 to 16 bits, int) or 64-bit (32 bits unsigned, 64 bits) value
// truncated toward zero and saturated at its range, NaN giving 0; then its low bits are kept.
// Doubles from 2^63 up become unsigned 64-bit as 2^63 plus the truncated rest.
template <typename T>
class clsVariantNumeric : public clsVariant {
public:
    ~clsVariantNumeric() override = default;

    // Reset, assignment and comparison
    clsVariant& Clear() override;
    clsVariant& operator=(const clsVariant& other) override;  // the other's As of T
    // -1, 0 or 1 of this value against the other's AsDouble; 1 when either is a NaN.
    int Compare(const clsVariant* other) const override;

    // The value as other types
    clsString AsString() const override;
    int AsInt() const override;
    bool AsBool() const override;  // AsDouble() != 0.0: NaN true, -0.0 false
    std::int64_t AsInt64() const override;
    std::uint64_t AsUInt64() const override;
    int AsInt32() const override;
    std::uint32_t AsUInt32() const override;
    std::int16_t AsInt16() const override;
    std::uint16_t AsUInt16() const override;
    std::int8_t AsInt8() const override;
    std::uint8_t AsUInt8() const override;
    double AsDouble() const override;
    clsDateTime AsDateTime() const override;  // the value as a day number and fraction
    clsCurrency AsCurrency() const override;  // 2 decimals

    // Setting; texts, dates (day number) and money pass through a double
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
    bool Import(const clsString& buffer, int& pos) override;
    clsString GetSqlString() const override;  // the same text as AsString

    // Comparisons of AsDouble values by the IEEE rules (false whenever a NaN takes part)
    bool operator==(const clsVariant& other) const override;
    bool operator>(const clsVariant& other) const override;
    bool operator<(const clsVariant& other) const override;
    bool operator>=(const clsVariant& other) const override;
    bool operator<=(const clsVariant& other) const override;

protected:
    clsVariantNumeric() = default;
    clsVariantNumeric(const clsVariantNumeric&) = default;

    T value_ = 0;
};

extern template class clsVariantNumeric<int>;
extern template class clsVariantNumeric<std::int64_t>;
extern template class clsVariantNumeric<std::uint64_t>;
extern template class clsVariantNumeric<unsigned int>;
extern template class clsVariantNumeric<short>;
extern template class clsVariantNumeric<unsigned short>;
extern template class clsVariantNumeric<signed char>;
extern template class clsVariantNumeric<unsigned char>;
extern template class clsVariantNumeric<double>;

}  // namespace dorvbase
