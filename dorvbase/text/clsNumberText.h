// clsNumberText.h
// The one reader of number texts: every text the libraries take as a number (a formula's
// literal, FN and list items, a cell of any number letter, a sheet cell, an option, a text a
// linked database gives) is read here, whole, by one grammar, into the nearest double or
// float, an exact integer or money's scaled digits. The grammar and what each target makes
// of a text are the table of dorvbase/text/README.md.
//
//   text     = [blanks] [sign] body [blanks]        blanks: space, tab, CR, LF (not VT, FF)
//   sign     = "+" | "-"
//   body     = digits [point [digits]] [exponent] | point digits [exponent]
//            | "0x" hex digits | "0b" binary digits  (at most 64 bits)
//            | "inf" | "infinity" | "nan"            (any case)
//   point    = "." | ","
//   exponent = ("e" | "E") [sign] digits
//
// Anything else is no number: "1e", "1e+-3", "1e1.5", "0x", "1,234.5", "12abc", "--5".
//
//   const dorvbase::clsNumberText number(text);
//   std::int64_t cents = 0;
//   if (number.ToScaled(2, cents) != dorvbase::clsNumberText::Fit::kOk) ...refuse...
#pragma once

#include <cstdint>
#include <string_view>

namespace dorvbase {

class clsNumberText {
public:
    // How a number went into a target.
    enum class Fit {
        kOk,
        kNotANumber,  // the text is empty or no number by the grammar
        kOutOfRange,  // beyond the target's range: a negative into an unsigned target, NaN
                      // or an infinity into an integer or money, a finite text beyond a
                      // double or float
        kInexact,     // digits the target does not hold, where exactness was asked
    };

    // Reads text whole; text must outlive the reader, which points into it.
    explicit clsNumberText(std::string_view text);

    // The text is a number (blanks alone are none).
    bool IsNumber() const { return kind_ != Kind::kNone; }
    bool IsNegative() const { return negative_; }  // a "-" was read
    bool IsNaN() const { return kind_ == Kind::kNaN; }
    // "inf" or "infinity" was read (not a "0x" or "0b" number past 64 bits).
    bool IsInfinity() const { return kind_ == Kind::kInfinity && !wideWhole_; }
    // Written with "0x" or "0b" (past 64 bits too).
    bool IsPrefixed() const { return kind_ == Kind::kWhole || wideWhole_; }

    // The nearest double (float), as a correctly rounding conversion gives it: an underflow
    // gives 0 or the nearest denormal; a finite text beyond the range gives the infinity of
    // its sign and kOutOfRange. No number: value 0 and kNotANumber.
    Fit ToDouble(double& value) const;
    Fit ToFloat(float& value) const;

    // The value truncated toward zero, when it lies in [low, high] (value untouched
    // otherwise). With exact, a text with digits of a fraction that are not all 0 gives
    // kInexact.
    Fit ToInteger(std::int64_t low, std::int64_t high, std::int64_t& value,
                  bool exact = false) const;
    Fit ToUnsigned(std::uint64_t& value, bool exact = false) const;  // [0, 2^64 - 1]
    // The value times 10^decimals (0 to 18), halves rounded away from zero, when it fits a
    // signed 64-bit integer: money's scaled value. With exact, digits past the decimals that
    // are not all 0 give kInexact.
    Fit ToScaled(int decimals, std::int64_t& value, bool exact = false) const;

    // The value exactly as scaled / 10^places with places 0 to 19, the fraction's trailing zeros
    // dropped (the sign is IsNegative): false for no number, NaN, an infinity, and a value whose
    // digits do not fit (scaled 2^64 or more, more than 19 places).
    bool ToDecimal(std::uint64_t& scaled, int& places) const;

    // Readers that must give a value, never a refusal (a cell, a getter): each gives 0 for no
    // number and NaN, and an infinity at the end of its sign.

    // The value truncated toward zero and clamped to [low, high].
    std::int64_t ClampedInteger(std::int64_t low, std::int64_t high) const;
    // The value truncated toward zero as the unsigned 64-bit type takes it: clamped to
    // [-2^63, 2^64 - 1], a negative value as its two's complement (-1 gives 2^64 - 1).
    std::uint64_t ClampedUnsigned() const;
    // The value times 10^decimals as ToScaled gives it, clamped to the signed 64-bit range:
    // the nearest money of those decimals.
    std::int64_t ClampedScaled(int decimals) const;

private:
    enum class Kind { kNone, kDecimal, kWhole, kInfinity, kNaN };
    static constexpr int kSmallDigits = 19;  // significant digits any uint64 holds

    // The integer part of |value| * 10^shift, exactly, with what the truncation dropped.
    struct Part {
        std::uint64_t magnitude = 0;
        bool overflow = false;  // 2^64 or more
        bool dropped = false;   // a dropped digit is not 0
        bool half = false;      // the first dropped digit is 5 or more
    };
    Part IntegerPart(int shift) const;
    // The decimal's digits as mantissa * 10^exponent, when they are at most 19 significant
    // digits (the common texts, read without the general walks); false otherwise.
    bool Small(std::uint64_t& mantissa, std::int64_t& exponent) const;
    // The integer part of a decimal without an exponent whose integer digits are at most 19
    // significant ones: their sum, kept by the scan. The fraction is not looked at, so an exact
    // reading takes it only from a text without one.
    bool ShortIntegerPart(bool exact, std::uint64_t& magnitude) const {
        if (kind_ != Kind::kDecimal || exponent_ != 0 || integerSignificant_ > kSmallDigits ||
            (exact && fractionDigits_ != 0))
            return false;
        magnitude = integerValue_;
        return true;
    }
    // A digit of the decimal's digits (integer digits, then fraction digits) by index.
    int Digit(std::int64_t index) const;
    template <typename Real>
    Fit ToReal(Real& value) const;

    Kind kind_ = Kind::kNone;
    bool negative_ = false;
    bool wideWhole_ = false;         // "0x" or "0b" digits past 64 bits (read as an infinity)
    const char* integer_ = nullptr;  // a decimal's integer digits, its text running to end_
    const char* end_ = nullptr;
    const char* fraction_ = nullptr;  // its fraction digits, after the point ("." or ",")
    int integerDigits_ = 0;
    int fractionDigits_ = 0;
    int significant_ = 0;         // its digits from the first that is not 0
    int integerSignificant_ = 0;  // those of them before the point
    std::uint64_t integerValue_ = 0;  // their sum, as mantissa_ is the sum of all
    std::int64_t exponent_ = 0;   // its exponent, clamped to +-kMaxExponent
    std::uint64_t mantissa_ = 0;  // its significant digits summed (modulo 2^64: the value when
                                  // they are at most 19); a "0x" or "0b" number's value
};

}  // namespace dorvbase
