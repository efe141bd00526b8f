// ValueOrder.cpp
// Numbers compared exactly, and texts read as numbers and as dates.
#include "tavrile/formula/ValueOrder.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "dorvbase/text/clsNumberText.h"
#include "dorvbase/values/clsDateTime.h"

namespace tavrile {

using dorvbase::clsString;

namespace {

constexpr double kTwo64 = 18446744073709551616.0;
constexpr int kPlaces = 19;  // the most places of a decimal

// 10^0 to 10^19.
constexpr auto kPow10 = [] {
    std::array<std::uint64_t, kPlaces + 1> powers{};
    powers[0] = 1;
    for (int i = 1; i <= kPlaces; ++i) powers[i] = powers[i - 1] * 10;
    return powers;
}();

// Two integers given by sign and magnitude (a zero of either sign is 0).
std::partial_ordering CompareIntegers(bool negA, std::uint64_t a, bool negB, std::uint64_t b) {
    negA = negA && a != 0;
    negB = negB && b != 0;
    if (negA != negB) return negA ? std::partial_ordering::less : std::partial_ordering::greater;
    return negA ? b <=> a : a <=> b;
}

// The integer (neg, magnitude) against the floating d, exactly.
std::partial_ordering IntegerAgainstFloating(bool neg, std::uint64_t magnitude, double d) {
    if (std::isnan(d)) return std::partial_ordering::unordered;
    if (d >= kTwo64) return std::partial_ordering::less;
    if (d <= -kTwo64) return std::partial_ordering::greater;
    // |d| < 2^64: its integer part converts exactly; the fraction decides between equal ones.
    const double whole = std::trunc(d);
    const std::partial_ordering c = CompareIntegers(
        neg, magnitude, whole < 0, static_cast<std::uint64_t>(whole < 0 ? -whole : whole));
    if (c != 0) return c;
    return 0.0 <=> d - whole;
}

// An exact number's integer part and its fraction in units of 10^-19 (fits 64 bits).
struct ExactParts {
    bool negative;  // below 0
    std::uint64_t whole;
    std::uint64_t fraction;
};

ExactParts PartsOf(const Number& n) {
    if (n.kind == Number::Kind::kInteger) return {n.negative && n.magnitude != 0, n.magnitude, 0};
    const std::uint64_t scale = kPow10[n.places];
    return {n.negative, n.magnitude / scale, n.magnitude % scale * kPow10[kPlaces - n.places]};
}

// Two exact numbers, at least one a decimal.
std::partial_ordering CompareExact(const Number& a, const Number& b) {
    // Most pairs (money against money or an integer) meet at the larger places within 64 bits.
    const int placesA = a.kind == Number::Kind::kInteger ? 0 : a.places;
    const int placesB = b.kind == Number::Kind::kInteger ? 0 : b.places;
    std::uint64_t scaledA = a.magnitude;
    std::uint64_t scaledB = b.magnitude;
    if (placesA >= placesB ? !__builtin_mul_overflow(scaledB, kPow10[placesA - placesB], &scaledB)
                           : !__builtin_mul_overflow(scaledA, kPow10[placesB - placesA], &scaledA))
        return CompareIntegers(a.negative, scaledA, b.negative, scaledB);
    const ExactParts x = PartsOf(a);
    const ExactParts y = PartsOf(b);
    if (x.negative != y.negative)
        return x.negative ? std::partial_ordering::less : std::partial_ordering::greater;
    const std::strong_ordering order =
        x.whole != y.whole ? x.whole <=> y.whole : x.fraction <=> y.fraction;
    return x.negative ? 0 <=> order : order;
}

}  // namespace

std::partial_ordering CompareNumbers(const Number& a, const Number& b) {
    using Kind = Number::Kind;
    if (a.kind == Kind::kFloating && b.kind == Kind::kFloating) return a.floating <=> b.floating;
    if (a.kind == Kind::kInteger && b.kind == Kind::kInteger)
        return CompareIntegers(a.negative, a.magnitude, b.negative, b.magnitude);
    // A decimal meets a floating value as its double.
    if (a.kind == Kind::kFloating)
        return b.kind == Kind::kInteger
                   ? 0 <=> IntegerAgainstFloating(b.negative, b.magnitude, a.floating)
                   : a.floating <=> b.floating;
    if (b.kind == Kind::kFloating)
        return a.kind == Kind::kInteger
                   ? IntegerAgainstFloating(a.negative, a.magnitude, b.floating)
                   : a.floating <=> b.floating;
    return CompareExact(a, b);
}

Number NumberOfText(const clsString& text) {
    const dorvbase::clsNumberText number(std::string_view(text.c_str(), text.Length()));
    std::uint64_t scaled = 0;
    int places = 0;
    double d = 0;
    if (!number.ToDecimal(scaled, places)) {
        number.ToDouble(d);  // 0 for a text that is no number
        return Number::Floating(d);
    }
    if (places != 0) number.ToDouble(d);
    return Number::Decimal(number.IsNegative(), scaled, places, d);
}

Day DayOfText(const clsString& text) {
    thread_local clsString lastText;
    thread_local double lastDays = 0;
    thread_local bool read = false;
    if (!read || lastText.Length() != text.Length() ||
        std::memcmp(lastText.c_str(), text.c_str(), static_cast<std::size_t>(text.Length())) != 0) {
        dorvbase::clsDateTime date;
        lastDays = date.TokenDate(text) != 0 ? static_cast<double>(date) : 0;
        lastText = text;
        read = true;
    }
    return {lastDays};
}

}  // namespace tavrile
