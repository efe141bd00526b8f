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

// A number as the rule compares it: an integer of either sign exactly, or a floating value.
struct Number {
    enum class Kind : unsigned char { kInteger, kFloating };

    static Number Integer(std::int64_t value) {
        return {
            Kind::kInteger, value < 0,
            value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value),
            0};
    }
    static Number Unsigned(std::uint64_t value) { return {Kind::kInteger, false, value, 0}; }
    static Number Floating(double value) { return {Kind::kFloating, false, 0, value}; }
    // Money of scaled value amount * scale (scale 10^decimals), amount its double: a whole
    // amount exactly, any other as that double.
    static Number Money(std::int64_t scaled, std::int64_t scale, double amount) {
        return scaled % scale == 0 ? Integer(scaled / scale) : Floating(amount);
    }

    Kind kind;
    bool negative;            // kInteger: below 0
    std::uint64_t magnitude;  // kInteger
    double floating;          // kFloating
};

// A date as the rule compares it: its day number and fraction of the day, 0 for the empty date
// (every other date lies after the year 0).
struct Day {
    double days;
};

// The order of two numbers, exactly; unordered when either is a NaN.
std::partial_ordering CompareNumbers(const Number& a, const Number& b);

// A text read as a number by the library's one reader (dorvbase::clsNumberText), as the
// formula language reads a text's number: the nearest double, and a whole number of more digits
// than a double holds exactly as written; 0 for a text that is no number.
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
