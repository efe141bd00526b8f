// clsCurrency.h
// The money value: a signed 64-bit integer scaled by 10^decimals (0 to 18 decimals), so that
// sums and comparisons of amounts are exact. Its memory image is 16 bytes: the scaled value,
// the decimals and 4 zero bytes, which the archive's money cells store as they are.
#pragma once

#include <cstdint>

#include "dorvbase/text/clsString.h"

namespace dorvbase {

class clsDateTime;

// DorvPow10[i] is 10^i for i from 0 to 18.
extern const std::int64_t DorvPow10[19];

class clsCurrency {
public:
    static constexpr int MaxDigits = 19;  // entries of DorvPow10

    // Construction. A decimals argument outside 0 to 18 becomes 2 wherever one is taken.
    // A double becomes the scaled value by rounding halves away from zero; amounts beyond the
    // 64-bit range saturate and NaN gives 0.
    clsCurrency() = default;  // 0 with 2 decimals
    clsCurrency(double amount, int decimals);

    // Assignment
    // Keeps the decimals; the amount is rounded to them.
    clsCurrency& operator=(const double& amount);
    // The text's money reading (clsString::GetCurrency): 2 decimals.
    clsCurrency& operator=(const clsString& text);
    // The date's day number, at the decimals kept.
    clsCurrency& operator=(const clsDateTime& date);

    // Reading
    // The double nearest value / 10^decimals, rounded once (halves to even), as a correctly
    // rounding reader gives the amount's digits: the one way money becomes a number. 0.0 when
    // the decimals lie outside 0 to 18.
    explicit operator double() const { return Double(); }
    double Double() const;
    std::int64_t GetValue() const { return value_; }
    int GetDecimals() const { return decimals_; }
    // Replaces the scaled value, keeping the decimals (the stored form of the value).
    void SetValue(std::int64_t value) { value_ = value; }

    // Comparison: -1, 0 or 1; the value with fewer decimals is rescaled first, so 1.5 with one
    // decimal equals 1.50 with two. Exact over the whole 64-bit range.
    int Compare(const clsCurrency& other) const;
    bool operator==(const clsCurrency& other) const { return Compare(other) == 0; }
    bool operator<(const clsCurrency& other) const { return Compare(other) < 0; }
    bool operator>(const clsCurrency& other) const { return Compare(other) > 0; }

    // Text with all the decimals, no blanks: with bDotThousands "." groups and "," before the
    // decimals, otherwise "," groups and "."; groups only with bThousands. With 0 decimals the
    // text ends with the decimal separator.
    clsString Format(bool bDotThousands, bool bThousands) const;

    // amount rounded to the decimals (halves away from zero), as a double again (Double).
    static double Round(double amount, int decimals);

private:
    std::int64_t value_ = 0;  // amount * 10^decimals_
    int decimals_ = 2;        // 0 to 18
    int padding_ = 0;         // keeps the 16-byte image free of stray bytes
};

static_assert(sizeof(clsCurrency) == 16, "the money cells store a 16-byte image");

}  // namespace dorvbase
