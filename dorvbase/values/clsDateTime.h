// clsDateTime.h
// The date-and-time value: 1 January of year 1 to 31 December 9999, to the millisecond,
// packed into eight bytes that order chronologically when compared as bytes. No time zone,
// no heap storage, no virtual table; copied by value.
//
// Packed form (also the stored form of GetBuffer/SetFromBuffer):
//   byte  field                          valid range
//   0-1   year, big-endian               1 to 9999
//   2     month                          1 to 12
//   3     day of the month               1 to the month's length
//   4     hour                           0 to 23
//   5     minute                         0 to 59
//   6-7   milliseconds of the minute,    0 to 59,999
//         big-endian
// The empty value has all eight bytes zero; it sorts before every valid value.
#pragma once

#include <array>
#include <cstdint>
#include <ctime>

#include "dorvbase/text/clsString.h"

namespace dorvbase {

class clsCurrency;

class clsDateTime {
public:
    // Calendar tables, indexed at month - 1 + 12 for a leap year: month lengths and days of
    // the year before the month's first day.
    static const int monthdays[24];
    static const int yeardays[24];
    // Entry y: days from 1 January of year 0 (a common year) to 1 January of year y.
    static const std::array<std::uint32_t, 10000> zerodays;
    // Easter Sunday of the years 2001 to 2100 (entry year - 2001) as month * 100 + day.
    static const int pasqua[100];

    // Construction. A failed construction leaves the empty value.
    clsDateTime() = default;
    clsDateTime(int year, int month, int day, int hour, int minute, int milliseconds);
    explicit clsDateTime(double days);                // as SetFromDouble
    explicit clsDateTime(const clsCurrency& amount);  // the amount as SetFromDouble takes it
    explicit clsDateTime(const clsString& text);      // as TokenDate

    // Setting. Each validates: on success 1, otherwise the empty value and 0. Fields are
    // checked at their full values, so a month of 268 is invalid, not taken modulo 256.
    int Set(int year, int month, int day, int hour, int minute, int milliseconds);
    // The integer part is the day number, the fraction the time of day, rounded to the
    // nearest millisecond (a day's last half millisecond is the next day's midnight).
    int SetFromDouble(double days);
    int SetU64(std::uint64_t packed);
    // The first eight bytes of the string; a shorter one counts missing bytes as 0.
    int SetFromBuffer(const clsString& buffer);
    // The date of a day number counted from 1 January of year 0; time 00:00:00.000.
    int SetFromDays(int days);
    int SetFromYYYYMMDD(int yyyymmdd);
    int SetFrom20YYMMDD(int yymmdd);  // years 2000 to 2099
    // A number yyyymmddhhmmss; the time digits are ignored and the time is zero.
    int SetFromDateTime(std::uint64_t yyyymmddhhmmss);
    // A broken-down C library time (seconds become milliseconds); null gives 0.
    int SetDate(const std::tm* time);
    clsDateTime& SetNow();  // the current local date and time
    int Validate();         // empties an invalid value
    void Clear() { bytes_ = {}; }

    // Field setters without validation (year and milliseconds 16 bits, the rest 8 bits).
    clsDateTime& SetYear(int year);
    clsDateTime& SetMonth(int month);
    clsDateTime& SetDay(int day);
    clsDateTime& SetHour(int hour);
    clsDateTime& SetMin(int minute);
    clsDateTime& SetMilliSec(int milliseconds);  // within the minute

    // Fields
    int GetYear() const { return bytes_[0] << 8 | bytes_[1]; }
    int GetMonth() const { return bytes_[2]; }
    int GetDay() const { return bytes_[3]; }
    int GetHour() const { return bytes_[4]; }
    int GetMin() const { return bytes_[5]; }
    int GetMilliSec() const { return bytes_[6] << 8 | bytes_[7]; }  // within the minute
    int GetSec() const { return GetMilliSec() / 1000; }
    bool TimeIsZero() const { return bytes_[4] == 0 && bytes_[5] == 0 && GetMilliSec() == 0; }
    bool IsOk() const;

    // Other forms
    std::uint64_t GetU64() const;  // the packed bytes read little-endian
    clsString GetBuffer() const;   // the eight packed bytes; the empty string when empty
    // Day number plus the fraction of the day.
    explicit operator double() const;

    // Calendar. A value whose year or month lies outside the tables (the empty value, or one
    // made by the field setters) has day number 0, day of the year 0 and month length 0.
    int GetDays() const;           // days since 1 January of year 0
    int GetWeekDay() const;        // 0 Sunday to 6 Saturday
    int GetYearDays() const;       // 1 January gives 0
    int GetDaysToYearEnd() const;  // 31 December gives 1
    int GetYearLength() const;     // 365 or 366
    int GetMonthDays() const;      // length of the value's month
    int GetExtraDay() const;       // 1 in a leap year, else 0
    // True for the fixed public holidays and Easter Monday; with bWeekEnd also for Saturdays
    // and Sundays.
    bool Holiday(bool bWeekEnd) const;

    // Text forms: numbers zero-padded (year 4 digits, milliseconds 3, the rest 2). The empty
    // value, known by its zero day, gives the empty string unless said otherwise.
    clsString GetDate(bool bShortYear) const;  // DD/MM/YYYY, or DD/MM/YY
    clsString GetDDMMYY() const;
    clsString GetDDMMYYYYz() const;  // DDMMYYYY; "00000000" for the empty value
    clsString GetTime() const;       // hh:mm:ss, then "." and mmm when they are not zero
    // GetDate(false), then a blank and GetTime() when the time is not zero.
    clsString GetDateTime() const;
    // YYYY-MM-DD, a blank and GetTime(), with no emptiness test; bDigitsOnly keeps only the
    // letters and digits (YYYYMMDDhhmmss[mmm]).
    clsString GetTimeStamp(bool bDigitsOnly) const;
    clsString GetCompactDateTime() const;  // YYYYMMDDhhmmss
    clsString GetYYYYMMDD() const;

    // Parsing. A number (the library's number text, clsNumberText: "737789.75", "1e-9") is a
    // day number whose fraction is the time of day, as SetFromDouble takes it. Else reads
    // DD/MM/YYYY or DD/MM/YY ("-" for "/" too; a year of one or two digits is 2000 to 2099),
    // optionally followed by a blank and hh, hh:mm, hh:mm:ss or hh:mm:ss and a fraction of a
    // second ("." or ":" between the parts; ".25" is 250 ms, a fraction finer than a
    // millisecond is refused), or hh:mm:ss, a blank and milliseconds; or a bare day number.
    // What follows a field's digits is not read. 1 on success, else the empty value and 0.
    int TokenDate(const clsString& text);
    // The same rule for a text that must be exactly one date (a key, a value sent to a
    // database): blanks around it aside, a bare day number of digits, or a date with its year
    // and the optional time of the forms above (the fraction after "." or ":"), and nothing
    // more. Trailing text, a missing year, a sign or a field without digits give the empty
    // value and 0.
    int TokenDateExact(const clsString& text);
    // Whether a date read from text (TokenDate) takes its value from it: the empty or a blank
    // text (the empty date), a number (its day, the empty date before the year 1) or a date
    // TokenDate reads. Any other text gives the empty date as no date nor number.
    static bool IsDateOrNumber(const clsString& text);

    static clsDateTime GetNow();     // the current local date and time
    static int Bisestile(int year);  // 1 for a leap year (not year 0), else 0
    static int GetExtraDay(int year) { return Bisestile(year); }
    static int GetMonthDays(int year, int month);  // 0 for a month outside 1 to 12
    static int Bisestili(int year);                // leap years from year 1 to year
    static int SetZeroDays();                      // days of the years 0 to 9999

    // Comparison of the packed bytes, read as one big-endian number: chronological order
    int Compare(const clsDateTime& other) const {
        const std::uint64_t mine = Packed();
        const std::uint64_t theirs = other.Packed();
        return (mine > theirs) - (mine < theirs);
    }
    bool operator==(const clsDateTime& other) const { return Compare(other) == 0; }
    bool operator!=(const clsDateTime& other) const { return Compare(other) != 0; }
    bool operator<(const clsDateTime& other) const { return Compare(other) < 0; }
    bool operator>(const clsDateTime& other) const { return Compare(other) > 0; }

    // Day arithmetic; the time of day is kept. A result outside the valid days, or a step
    // from a value without a valid date, gives the empty value.
    clsDateTime& AddDays(int n);
    clsDateTime& operator+=(int n) { return AddDays(n); }
    clsDateTime& operator-=(int n);
    clsDateTime& operator++() { return AddDays(1); }
    clsDateTime& operator--() { return AddDays(-1); }
    clsDateTime operator+(int n) const;
    clsDateTime operator-(int n) const;
    int operator-(const clsDateTime& other) const;  // day numbers, times ignored

private:
    // Validates the fields at their full values and packs them, else empties; 1 or 0.
    int Pack(std::int64_t year, std::int64_t month, std::int64_t day, std::int64_t hour,
             std::int64_t minute, std::int64_t milliseconds);
    bool DateIsOk() const;  // year, month and day valid
    // The packed bytes read big-endian: their order is the values' order.
    std::uint64_t Packed() const {
        std::uint64_t packed = 0;
        for (const std::uint8_t byte : bytes_) packed = packed << 8 | byte;
        return packed;
    }

    std::array<std::uint8_t, 8> bytes_{};  // the packed value, see the table above
};

static_assert(sizeof(clsDateTime) == 8, "the date cells store the eight packed bytes");

}  // namespace dorvbase
