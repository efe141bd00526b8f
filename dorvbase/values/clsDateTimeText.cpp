// clsDateTimeText.cpp
// The text side of the date-and-time value: the fixed forms it is written in (day-first
// dates, times, time stamps, digit strings) and the parser of day-first dates with an
// optional time.
#include "dorvbase/values/clsDateTime.h"

#include <cstdint>
#include <cstdlib>

namespace dorvbase {

namespace {

clsString Digits(int value, int width) {
    return clsString(value, width);
}

// A field read as strtol reads it in base 10; no digits give 0. digits receives the number
// of digits read.
std::int64_t FieldValue(const clsString& field, int* digits = nullptr) {
    const char* text = field.c_str();
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (digits) {
        *digits = 0;
        for (const char* p = text; p < end; ++p) *digits += *p >= '0' && *p <= '9';
    }
    return value;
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

    // 1. "-" reads as "/" and "." as ":": 31-12-2023 is 31/12/2023, 10.30 is 10:30.
    clsString work = text;
    work.ReplaceThis("-", "/");
    work.ReplaceThis(".", ":");

    // 2. A text without a "/" before its end is a bare day number.
    int pos = 0;
    const std::int64_t first = FieldValue(work.Token('/', pos, false, false));
    if (pos < 0) {
        if (first < 0 || first > INT32_MAX) return 0;
        return SetFromDays(static_cast<int>(first));
    }

    // 3. Day, month, year, then an optional time hh:mm:ss with milliseconds after the
    //    seconds, separated by ":" (or "." before the replacement above) or by a blank.
    const std::int64_t day = first;
    const std::int64_t month = FieldValue(work.Token('/', pos, false, false));
    // Only a year of one or two digits is taken in 2000 to 2099, so that the years 1 to 99,
    // written with four digits, read back as themselves.
    int yearDigits = 0;
    std::int64_t year = FieldValue(work.Token(' ', pos, false, false), &yearDigits);
    if (year >= 0 && year <= 99 && yearDigits <= 2) year += 2000;
    const std::int64_t hour = FieldValue(work.Token(':', pos, false, false));
    const std::int64_t minute = FieldValue(work.Token(':', pos, false, false));
    const clsString secondsField = work.Token(' ', pos, false, false);
    const int colon = secondsField.FindChar(':');
    std::int64_t seconds;
    std::int64_t milliseconds;
    if (colon >= 0) {
        seconds = FieldValue(secondsField.xLeft(colon));
        milliseconds = FieldValue(secondsField.xMid(colon + 1));
    } else {
        seconds = FieldValue(secondsField);
        milliseconds = FieldValue(work.Token(' ', pos, false, false));
    }
    // A seconds or milliseconds field out of its own range is no time, even when the sum
    // would fit in the minute.
    if (seconds < 0 || seconds > 59 || milliseconds < 0 || milliseconds > 999) return 0;

    // 4. Every field is validated at its full value.
    return Pack(year, month, day, hour, minute, seconds * 1000 + milliseconds);
}

}  // namespace dorvbase
