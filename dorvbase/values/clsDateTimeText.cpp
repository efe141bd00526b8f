// clsDateTimeText.cpp
// The text side of the date-and-time value: the fixed forms it is written in (day-first
// dates, times, time stamps, digit strings) and the parser of day-first dates with an
// optional time.
#include "dorvbase/values/clsDateTime.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "dorvbase/text/clsNumberText.h"

namespace dorvbase {

namespace {

clsString Digits(int value, int width) {
    return clsString(value, width);
}

// The date text is read in place, "-" as "/" and "." as ":": 31-12-2023 is 31/12/2023,
// 10.30 is 10:30.
char DateByte(char b) {
    return b == '-' ? '/' : b == '.' ? ':' : b;
}

constexpr std::size_t kExhausted = std::string_view::npos;

// The field of text at pos up to the next sep, cut as clsString::Token cuts it: at sep, at a
// NUL byte or at the end. pos moves past sep, or becomes kExhausted where no sep or no byte
// after it follows; an exhausted pos gives empty fields.
std::string_view NextField(std::string_view text, std::size_t& pos, char sep) {
    if (pos == kExhausted) return {};
    if (pos >= text.size()) {
        pos = kExhausted;
        return {};
    }
    const std::size_t start = pos;
    std::size_t end = start;
    while (end < text.size() && text[end] != 0 && DateByte(text[end]) != sep) ++end;
    const bool atSep = end < text.size() && text[end] != 0;
    pos = atSep && end + 1 < text.size() ? end + 1 : kExhausted;
    return text.substr(start, end - start);
}

// A field read as strtol reads it in base 10 in the C locale: blanks, a "+" (a "-" reads as
// "/", so no field is negative), then the digits, held at INT64_MAX past it; no digits give
// 0. digits receives the number of digits read.
std::int64_t FieldValue(std::string_view field, int* digits = nullptr) {
    std::size_t i = 0;
    while (i < field.size() && (field[i] == ' ' || (field[i] >= '\t' && field[i] <= '\r'))) ++i;
    if (i < field.size() && field[i] == '+') ++i;
    std::int64_t value = 0;
    int count = 0;
    for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i, ++count) {
        const int d = field[i] - '0';
        value = value > (INT64_MAX - d) / 10 ? INT64_MAX : value * 10 + d;
    }
    if (digits) *digits = count;
    return value;
}

// The digits after the seconds, read as a decimal fraction of a second, in milliseconds:
// blanks and a "+" before them as FieldValue takes them, then the digits, each worth a tenth of
// the one before; ".25" is 250. -1 when a digit past the third is not 0: finer than a
// millisecond, which no value holds.
std::int64_t FractionValue(std::string_view field) {
    std::size_t i = 0;
    while (i < field.size() && (field[i] == ' ' || (field[i] >= '\t' && field[i] <= '\r'))) ++i;
    if (i < field.size() && field[i] == '+') ++i;
    std::int64_t milliseconds = 0;
    for (int scale = 100; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i) {
        const int d = field[i] - '0';
        if (scale == 0 && d != 0) return -1;
        milliseconds += d * scale;
        scale /= 10;
    }
    return milliseconds;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Whether text, blanks around it aside, is exactly one date of the parser's forms: a bare day
// number of digits, or DD/MM/YY or DD/MM/YYYY ("-" for "/") with, after a blank, hh, hh:mm,
// hh:mm:ss or hh:mm:ss and a fraction ("." or ":" between the parts). Nothing else: no
// trailing text, no missing year, no signs or blanks inside a field.
bool IsOneDate(std::string_view text) {
    std::size_t i = 0;
    std::size_t end = text.size();
    while (i < end && text[i] == ' ') ++i;
    while (end > i && text[end - 1] == ' ') --end;
    const auto digits = [&](std::size_t least, std::size_t most) {
        const std::size_t start = i;
        while (i < end && IsDigit(text[i])) ++i;
        return i - start >= least && i - start <= most;
    };
    const auto take = [&](char a, char b) {
        if (i >= end || (text[i] != a && text[i] != b)) return false;
        ++i;
        return true;
    };
    const std::size_t start = i;
    if (!digits(1, end) || i == end) return i == end && i > start;  // a bare day number
    if (i - start > 2 || !take('/', '-') || !digits(1, 2) || !take('/', '-') || !digits(1, 4))
        return false;
    if (i == end) return true;
    if (!take(' ', ' ') || !digits(1, 2)) return false;  // the hour
    for (int part = 0; part < 2 && i < end; ++part)      // the minute, the second
        if (!take(':', '.') || !digits(1, 2)) return false;
    if (i < end && (!take(':', '.') || !digits(1, end))) return false;  // the fraction
    return i == end;
}

}  // namespace

clsDateTime::clsDateTime(const clsString& text) {
    TokenDate(text);
}

// ---------------------------------------------------------------- text forms

clsString clsDateTime::GetDate(bool bShortYear) const {
    if (GetDay() == 0) return clsString();
    clsString text = Digits(GetDay(), 2);
    text += "/";
    text += Digits(GetMonth(), 2);
    text += "/";
    text += bShortYear ? Digits(GetYear() % 100, 2) : Digits(GetYear(), 4);
    return text;
}

clsString clsDateTime::GetDDMMYY() const {
    if (GetDay() == 0) return clsString();
    return Digits(GetDay(), 2) + Digits(GetMonth(), 2) + Digits(GetYear() % 100, 2);
}

clsString clsDateTime::GetDDMMYYYYz() const {
    return Digits(GetDay(), 2) + Digits(GetMonth(), 2) + Digits(GetYear(), 4);
}

clsString clsDateTime::GetTime() const {
    if (GetDay() == 0) return clsString();
    clsString text = Digits(GetHour(), 2);
    text += ":";
    text += Digits(GetMin(), 2);
    text += ":";
    text += Digits(GetSec(), 2);
    const int milliseconds = GetMilliSec() % 1000;
    if (milliseconds != 0) {
        text += ".";
        text += Digits(milliseconds, 3);
    }
    return text;
}

clsString clsDateTime::GetDateTime() const {
    clsString text = GetDate(false);
    if (!text.IsEmpty() && !TimeIsZero()) {
        text += " ";
        text += GetTime();
    }
    return text;
}

clsString clsDateTime::GetTimeStamp(bool bDigitsOnly) const {
    clsString text = Digits(GetYear(), 4);
    text += "-";
    text += Digits(GetMonth(), 2);
    text += "-";
    text += Digits(GetDay(), 2);
    text += " ";
    text += GetTime();
    if (bDigitsOnly) text.ValidateAlNum(0);
    return text;
}

clsString clsDateTime::GetCompactDateTime() const {
    if (GetDay() == 0) return clsString();
    return Digits(GetYear(), 4) + Digits(GetMonth(), 2) + Digits(GetDay(), 2) +
           Digits(GetHour(), 2) + Digits(GetMin(), 2) + Digits(GetSec(), 2);
}

clsString clsDateTime::GetYYYYMMDD() const {
    return GetCompactDateTime().xLeft(8);
}

// ---------------------------------------------------------------- parsing

int clsDateTime::TokenDate(const clsString& text) {
    Clear();
    if (text.IsEmpty()) return 0;
    const std::string_view view(text.c_str(), static_cast<std::size_t>(text.Length()));

    // 1. A number (the library's number text, "737789.75", "1e-9") is a day number whose
    //    fraction is the time of day, to the nearest millisecond, as the number gives a date.
    if (const clsNumberText number(view); number.IsNumber()) {
        double days = 0;
        number.ToDouble(days);
        return SetFromDouble(days);
    }

    // 2. Any other text without a "/" (or "-") before its end is a bare day number, read as
    //    far as its digits go.
    std::size_t pos = 0;
    const std::int64_t first = FieldValue(NextField(view, pos, '/'));
    if (pos == kExhausted) {
        if (first > INT32_MAX) return 0;
        return SetFromDays(static_cast<int>(first));
    }

    // 3. Day, month, year, then an optional time hh:mm:ss with a fraction of a second after
    //    ":" or "." (".25" is 250 ms), or milliseconds after a blank.
    const std::int64_t day = first;
    const std::int64_t month = FieldValue(NextField(view, pos, '/'));
    // Only a year of one or two digits is taken in 2000 to 2099, so that the years 1 to 99,
    // written with four digits, read back as themselves.
    int yearDigits = 0;
    std::int64_t year = FieldValue(NextField(view, pos, ' '), &yearDigits);
    if (yearDigits <= 2) year += 2000;
    const std::int64_t hour = FieldValue(NextField(view, pos, ':'));
    const std::int64_t minute = FieldValue(NextField(view, pos, ':'));
    const std::string_view secondsField = NextField(view, pos, ' ');
    const std::size_t colon = secondsField.find_first_of(":.");
    std::int64_t seconds;
    std::int64_t milliseconds;
    if (colon != std::string_view::npos) {
        seconds = FieldValue(secondsField.substr(0, colon));
        milliseconds = FractionValue(secondsField.substr(colon + 1));
    } else {
        seconds = FieldValue(secondsField);
        milliseconds = FieldValue(NextField(view, pos, ' '));
    }
    // A seconds or milliseconds field out of its own range is no time, even when the sum
    // would fit in the minute; nor is a fraction finer than a millisecond.
    if (seconds > 59 || milliseconds < 0 || milliseconds > 999) return 0;

    // 4. Every field is validated at its full value.
    return Pack(year, month, day, hour, minute, seconds * 1000 + milliseconds);
}

int clsDateTime::TokenDateExact(const clsString& text) {
    const std::string_view view(text.c_str(), static_cast<std::size_t>(text.Length()));
    if (!IsOneDate(view)) {
        Clear();
        return 0;
    }
    return TokenDate(text);
}

bool clsDateTime::IsDateOrNumber(const clsString& text) {
    const std::string_view view(text.c_str(), static_cast<std::size_t>(text.Length()));
    if (view.find_first_not_of(" \t\r\n") == std::string_view::npos) return true;
    if (clsNumberText(view).IsNumber()) return true;
    clsDateTime date;
    return date.TokenDate(text) == 1;
}

}  // namespace dorvbase
