// ValueOrder.h
// The one order of two values of different kinds, for every comparison that meets two kinds:
// the formula operators (clsOperando::Compare, but for a text on the left, which compares as
// texts), cells of different classes, the where clause's row test and the joins
// (fields/FieldCompare). A value is a number (an integer of either sign exactly, or a floating
// value), a text or a date (its day number and fraction of the day, 0 for the empty date). Two
// of one kind compare in its order: numbers by value and exactly (a NaN unordered), texts
// letter case ignored, dates by day. A text meets a number as the number it reads as ("007" is
// 7, "7.5" is 7.5, a whole number exactly, a text without a number 0) and a date as the date it
// reads as (a text that is no date as the empty date); a date meets a number as its day number,
// so the empty date meets 0.
#pragma once

#include <compare>
#include <concepts>
#include <cstdint>

#include "dorvbase/text/clsString.h"

namespace tavrile {

// A number as the rule compares it: an exact one (an integer of either sign, or a decimal of
// up to 19 places whose digits fit 64 bits: money, a text or a literal as written), or a
// floating value. Two exact numbers compare exactly; a decimal meets a floating value as the
// double nearest it, so that money of 0.10 and the text 0.1 equal the double 0.1. Money is a
// decimal whole or not: 9007199254740993.00 meets the double 2^53, the double nearest it.
struct Number {
    enum class Kind : unsigned char { kInteger, kFloating, kDecimal };

    static Number Integer(std::int64_t value) {
        return Whole(value < 0, value < 0 ? 0 - static_cast<std::uint64_t>(value)
                                          : static_cast<std::uint64_t>(value));
    }
    static Number Unsigned(std::uint64_t value) { return Whole(false, value); }
    // The integer of sign and magnitude (-0 is 0).
    static Number Whole(bool negative, std::uint64_t magnitude) {
        return {Kind::kInteger, negative, 0, magnitude, 0};
    }
    static Number Floating(double value) { return {Kind::kFloating, false, 0, 0, value}; }
    // The decimal scaled / 10^places (places 0 to 19), negative or not, nearest its double:
    // its fraction's trailing zeros dropped, an integer when none is left.
    static Number Decimal(bool negative, std::uint64_t scaled, int places, double nearest) {
        while (places > 0 && scaled % 10 == 0) {
            scaled /= 10;
            --places;
        }
        if (places == 0) return Whole(negative, scaled);
        return {Kind::kDecimal, negative, static_cast<unsigned char>(places), scaled, nearest};
    }
    // Money of scaled value with decimals (0 to 18), amount the double nearest it
    // (clsCurrency::Double): to the cent against exact numbers, as amount against a floating
    // value.
    static Number Money(std::int64_t scaled, int decimals, double amount) {
        const auto magnitude = scaled < 0 ? 0 - static_cast<std::uint64_t>(scaled)
                                          : static_cast<std::uint64_t>(scaled);
        return {Kind::kDecimal, scaled < 0, static_cast<unsigned char>(decimals), magnitude,
                amount};
    }

    Kind kind;
    bool negative;            // kInteger, kDecimal: below 0 (kInteger: -0 is 0)
    unsigned char places;     // kDecimal: digits after the point, 1 to 19 (money: 0 to 18)
    std::uint64_t magnitude;  // kInteger: the value's; kDecimal: the value's times 10^places
    double floating;          // kFloating: the value; kDecimal: the double nearest it
};

// A date as the rule compares it: its day number and fraction of the day, 0 for the empty date
// (every other date lies after the year 0).
struct Day {
    double days;
};

// The order of two numbers: exact ones exactly, a floating value against a floating value or
// an integer exactly and against a decimal by the decimal's double; unordered when either is a
// NaN.
std::partial_ordering CompareNumbers(const Number& a, const Number& b);

// A text read as a number by the library's one reader (dorvbase::clsNumberText), as the
// formula language reads a text's number: exactly where its digits fit (a whole number below
// 2^64, a decimal of up to 19 significant digits and 19 places), else the nearest double; 0 for a
// text that is no number.
Number NumberOfText(const dorvbase::clsString& text);

// A text read as a date, as a date cell reads it (clsDateTime::TokenDate); the empty date for a
// text that is no date. The last text read on the thread is kept, so that a row loop meeting one
// constant reads it once.
Day DayOfText(const dorvbase::clsString& text);

// The kinds the rule reads values as, and the kind in which two of them meet: two texts as
// texts, a text and a date as dates, any other pair as numbers.
enum class ValueKind : unsigned char { kNumber, kText, kDay };

constexpr ValueKind MeetingKind(ValueKind a, ValueKind b) {
    if (a == b) return a;
    if (a == ValueKind::kNumber || b == ValueKind::kNumber) return ValueKind::kNumber;
    return ValueKind::kDay;
}

template <class T>
constexpr ValueKind kKindOf = std::same_as<T, dorvbase::clsString> ? ValueKind::kText
                              : std::same_as<T, Day>               ? ValueKind::kDay
                                                                   : ValueKind::kNumber;

// A value of the rule (a Number, a text or a Day) read as a number, or as a date.
inline const Number& AsNumber(const Number& number) {
    return number;
}
inline Number AsNumber(const dorvbase::clsString& text) {
    return NumberOfText(text);
}
inline Number AsNumber(Day day) {
    return Number::Floating(day.days);
}
inline Day AsDay(Day day) {
    return day;
}
inline Day AsDay(const dorvbase::clsString& text) {
    return DayOfText(text);
}

// The order of a against b, each a Number, a text (clsString) or a Day, by the rule above.
template <class A, class B>
std::partial_ordering OrderValues(const A& a, const B& b) {
    constexpr ValueKind kKind = MeetingKind(kKindOf<A>, kKindOf<B>);
    if constexpr (kKind == ValueKind::kText)
        return a.Confronta(b) <=> 0;
    else if constexpr (kKind == ValueKind::kDay)
        return AsDay(a).days <=> AsDay(b).days;
    else
        return CompareNumbers(AsNumber(a), AsNumber(b));
}

}  // namespace tavrile
