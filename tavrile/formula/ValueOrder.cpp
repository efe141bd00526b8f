// ValueOrder.cpp
// Numbers compared exactly, and texts read as numbers and as dates.
#include "tavrile/formula/ValueOrder.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>

#include "dorvbase/text/clsNumberText.h"
#include "dorvbase/values/clsDateTime.h"

namespace tavrile {

using dorvbase::clsString;

namespace {

constexpr double kTwo53 = 9007199254740992.0;
constexpr double kTwo64 = 18446744073709551616.0;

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

}  // namespace

std::partial_ordering CompareNumbers(const Number& a, const Number& b) {
    using Kind = Number::Kind;
    if (a.kind == Kind::kFloating && b.kind == Kind::kFloating) return a.floating <=> b.floating;
    if (a.kind == Kind::kInteger && b.kind == Kind::kInteger)
        return CompareIntegers(a.negative, a.magnitude, b.negative, b.magnitude);
    if (a.kind == Kind::kInteger)
        return IntegerAgainstFloating(a.negative, a.magnitude, b.floating);
    return 0 <=> IntegerAgainstFloating(b.negative, b.magnitude, a.floating);
}

Number NumberOfText(const clsString& text) {
    using Fit = dorvbase::clsNumberText::Fit;
    const dorvbase::clsNumberText number(std::string_view(text.c_str(), text.Length()));
    double d = 0;
    number.ToDouble(d);  // 0 for a text that is no number
    // Below 2^53 a double holds every whole number; above, the digits themselves decide.
    if (std::fabs(d) >= kTwo53 && std::trunc(d) == d) {
        std::uint64_t magnitude = 0;
        if (number.ToUnsigned(magnitude, true) == Fit::kOk) return Number::Unsigned(magnitude);
        std::int64_t value = 0;
        if (number.ToInteger(std::numeric_limits<std::int64_t>::min(), 0, value, true) == Fit::kOk)
            return Number::Integer(value);
    }
    return Number::Floating(d);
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
