// clsDateTime.cpp
// The date-and-time value: validation and packing, the calendar tables, conversions to and
// from day numbers, doubles and the 64-bit and buffer forms, day arithmetic and holidays.
#include "dorvbase/values/clsDateTime.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <ctime>

#include "dorvbase/values/clsCurrency.h"
#include "dorvbase/platform/platform.h"

namespace dorvbase {

namespace {

// Day 365 because year 0 is counted as a common year (IsLeap excludes it), so zerodays[1] is 365.
constexpr int kFirstValidDay = 365;     // 1 January of year 1
// The day before 1 January 10000: year 0 has 365 days and years 1 to 9999 have 9999 * 365 + 2424
// leap days, giving 3652424 days, whose last number is 3652423.
constexpr int kLastValidDay = 3652423;  // 31 December 9999
constexpr int kMsPerDay = 86400000;

// Year 0 is never leap, which keeps zerodays[1] at 365 and matches the first valid day.
constexpr bool IsLeap(std::int64_t year) {
    return year != 0 && year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

// Built at compile time. Each entry is the running total of year lengths before that year. The
// largest entry stays near 3.65 million, well inside 32 bits.
constexpr std::array<std::uint32_t, 10000> MakeZeroDays() {
    std::array<std::uint32_t, 10000> days{};
    std::uint32_t total = 0;
    for (int year = 0; year < 10000; ++year) {
        days[year] = total;
        total += IsLeap(year) ? 366 : 365;
    }
    return days;
}

// Selects the second half of monthdays and yeardays for a leap year; the month must already lie in
// 1 to 12.
int TableIndex(int year, int month) {
    return month - 1 + (IsLeap(year) ? 12 : 0);
}

}  // namespace

const int clsDateTime::monthdays[24] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31,
                                        31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
const int clsDateTime::yeardays[24] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334,
                                       0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335};
constinit const std::array<std::uint32_t, 10000> clsDateTime::zerodays = MakeZeroDays();
const int clsDateTime::pasqua[100] = {
    415, 331, 420, 411, 327, 416, 408, 323, 412, 404,  // 2001
    424, 408, 331, 420, 405, 327, 416, 401, 421, 412,  // 2011
    404, 417, 409, 331, 420, 405, 328, 416, 401, 421,  // 2021
    413, 328, 417, 409, 325, 413, 405, 425, 410, 401,  // 2031
    421, 406, 329, 417, 409, 325, 414, 405, 418, 410,  // 2041
    402, 421, 406, 329, 418, 402, 422, 414, 330, 418,  // 2051
    410, 326, 415, 406, 329, 411, 403, 422, 414, 330,  // 2061
    419, 410, 326, 415, 407, 419, 411, 403, 423, 407,  // 2071
    330, 419, 404, 326, 415, 331, 420, 411, 403, 416,  // 2081
    408, 330, 412, 404, 424, 415, 331, 420, 412, 328,  // 2091
};

// ---------------------------------------------------------------- construction and setting

clsDateTime::clsDateTime(int year, int month, int day, int hour, int minute, int milliseconds) {
    Set(year, month, day, hour, minute, milliseconds);
}

clsDateTime::clsDateTime(double days) {
    SetFromDouble(days);
}

clsDateTime::clsDateTime(const clsCurrency& amount) {
    SetFromDouble(amount.Double());
}

int clsDateTime::Pack(std::int64_t year, std::int64_t month, std::int64_t day, std::int64_t hour,
                      std::int64_t minute, std::int64_t milliseconds) {
    // Clearing first means every early return leaves the empty value.
    Clear();
    if (year < 1 || year > 9999 || month < 1 || month > 12) return 0;
    // Checked only after the month is known to be 1 to 12, because the month picks the table
    // entry.
    if (day < 1 || day > monthdays[TableIndex(static_cast<int>(year), static_cast<int>(month))]) {
        return 0;
    }
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59) return 0;
    // The milliseconds of the minute go up to 59,999, which still fits the two bytes written by
    // SetMilliSec.
    if (milliseconds < 0 || milliseconds >= 60000) return 0;
    SetYear(static_cast<int>(year));
    SetMonth(static_cast<int>(month));
    SetDay(static_cast<int>(day));
    SetHour(static_cast<int>(hour));
    SetMin(static_cast<int>(minute));
    SetMilliSec(static_cast<int>(milliseconds));
    return 1;
}

int clsDateTime::Set(int year, int month, int day, int hour, int minute, int milliseconds) {
    return Pack(year, month, day, hour, minute, milliseconds);
}

int clsDateTime::SetFromDouble(double days) {
    Clear();
    // The range test also turns away NaN and values no int can hold.
    if (!(days >= 0 && days < kLastValidDay + 1.0)) return 0;
    // The time of day to the nearest millisecond: the double of a day number near the last
    // one still tells milliseconds apart (its step is 40 microseconds), while cutting would
    // turn a time whose fraction the double holds just below it a millisecond early. A day's
    // last half millisecond is the next midnight.
    double whole = std::trunc(days);
    // Example: 737789.75 gives whole 737789 and time 64,800,000 ms, which the Pack below splits
    // into 18:00:00.000.
    int time = static_cast<int>(std::lround((days - whole) * kMsPerDay));
    if (time == kMsPerDay) {
        // When whole is already the last valid day, the next day exceeds kLastValidDay, so
        // SetFromDays fails and the value stays empty.
        whole += 1;
        time = 0;
    }
    // Day numbers below 365 fall in year 0, so Pack inside SetFromDays rejects them.
    if (!SetFromDays(static_cast<int>(whole))) return 0;
    // SetFromDays has packed the date at midnight; it is packed again here with the time. Example:
    // 45,296,789 ms gives hour 12, minute 754 % 60 = 34 and 56,789 ms.
    return Pack(GetYear(), GetMonth(), GetDay(), time / 3600000, time / 60000 % 60, time % 60000);
}

int clsDateTime::SetU64(std::uint64_t packed) {
    // Validate's checks on the fields as they stand in packed: a valid value keeps its bytes.
    const auto byte = [packed](int i) { return static_cast<int>(packed >> (8 * i) & 0xFF); };
    // Byte i holds bits 8i and up, the inverse of GetU64, so the year's high byte sits in the
    // lowest eight bits.
    const int year = byte(0) << 8 | byte(1);
    const int month = byte(2);
    const int day = byte(3);
    const bool valid = year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
                       day <= monthdays[TableIndex(year, month)] && byte(4) <= 23 &&
                       byte(5) <= 59 && (byte(6) << 8 | byte(7)) < 60000;
    if (!valid) {
        Clear();
        return 0;
    }
    // Bytes are stored as given, without Pack, so a valid input comes back unchanged from GetU64.
    for (std::size_t i = 0; i < bytes_.size(); ++i)
        bytes_[i] = static_cast<std::uint8_t>(packed >> (8 * i));
    return 1;
}

int clsDateTime::SetFromBuffer(const clsString& buffer) {
    Clear();
    if (buffer.IsEmpty()) return 0;
    // Bytes the buffer lacks stay zero from Clear. A four-byte buffer therefore gives its date at
    // 00:00:00.000, if the date is valid.
    std::memcpy(bytes_.data(), buffer.Buffer(),
                std::min<std::size_t>(bytes_.size(), static_cast<std::size_t>(buffer.Length())));
    return Validate();
}

int clsDateTime::SetFromDays(int days) {
    Clear();
    if (days < 0 || days > kLastValidDay) return 0;
    // The last year, then the last month, whose first day is not after the day number.
    const auto yearEnd =
        std::upper_bound(zerodays.begin(), zerodays.end(), static_cast<std::uint32_t>(days));
    // upper_bound finds the first year starting after days, so the year before it is the last one
    // starting on or before it. zerodays[0] is 0 and days is at least 0, so year is at least 0.
    // Example: 365 gives year 1.
    const int year = static_cast<int>(yearEnd - zerodays.begin()) - 1;
    const int dayOfYear = days - static_cast<int>(zerodays[year]);
    const int* months = yeardays + (IsLeap(year) ? 12 : 0);
    // Same search over the month starts. Example: day of year 59 in a common year stops at 90,
    // giving month 3 and day 59 - 59 + 1 = 1, that is 1 March.
    const int month = static_cast<int>(std::upper_bound(months, months + 12, dayOfYear) - months);
    return Pack(year, month, dayOfYear - months[month - 1] + 1, 0, 0, 0);
}

int clsDateTime::SetFromYYYYMMDD(int yyyymmdd) {
    // Example: 20240229 gives 2024, 2 and 29. A negative input gives a negative year, which Pack
    // rejects.
    return Pack(yyyymmdd / 10000, yyyymmdd % 10000 / 100, yyyymmdd % 100, 0, 0, 0);
}

int clsDateTime::SetFrom20YYMMDD(int yymmdd) {
    // The addition is done in 64 bits. Example: 240229 becomes 20240229.
    const std::int64_t n = std::int64_t{yymmdd} + 20000000;
    return Pack(n / 10000, n % 10000 / 100, n % 100, 0, 0, 0);
}

int clsDateTime::SetFromDateTime(std::uint64_t yyyymmddhhmmss) {
    const std::uint64_t n = yyyymmddhhmmss;
    // Example: 20240229123045 gives 2024, 02 and 29; the 123045 is dropped.
    return Pack(static_cast<std::int64_t>(n / 10000000000), n / 100000000 % 100, n / 1000000 % 100,
                0, 0, 0);
}

int clsDateTime::SetDate(const std::tm* time) {
    if (time == nullptr) {
        Clear();
        return 0;
    }
    // The year and month are widened before adding to avoid int overflow. A leap second (tm_sec
    // 60) gives 60,000 ms, which Pack rejects.
    return Pack(std::int64_t{time->tm_year} + 1900, std::int64_t{time->tm_mon} + 1, time->tm_mday,
                time->tm_hour, time->tm_min, std::int64_t{time->tm_sec} * 1000);
}

clsDateTime& clsDateTime::SetNow() {
    *this = GetNow();
    return *this;
}

int clsDateTime::Validate() {
    // The getters return whole bytes, for example a year up to 65535, and Pack checks them at
    // those values.
    return Pack(GetYear(), GetMonth(), GetDay(), GetHour(), GetMin(), GetMilliSec());
}

clsDateTime& clsDateTime::SetYear(int year) {
    // Only the low 16 bits are kept, and nothing is checked. IsOk and Validate detect bad values
    // later.
    bytes_[0] = static_cast<std::uint8_t>(year >> 8);
    bytes_[1] = static_cast<std::uint8_t>(year);
    return *this;
}

clsDateTime& clsDateTime::SetMonth(int month) {
    bytes_[2] = static_cast<std::uint8_t>(month);
    return *this;
}

clsDateTime& clsDateTime::SetDay(int day) {
    bytes_[3] = static_cast<std::uint8_t>(day);
    return *this;
}

clsDateTime& clsDateTime::SetHour(int hour) {
    bytes_[4] = static_cast<std::uint8_t>(hour);
    return *this;
}

clsDateTime& clsDateTime::SetMin(int minute) {
    bytes_[5] = static_cast<std::uint8_t>(minute);
    return *this;
}

clsDateTime& clsDateTime::SetMilliSec(int milliseconds) {
    bytes_[6] = static_cast<std::uint8_t>(milliseconds >> 8);
    bytes_[7] = static_cast<std::uint8_t>(milliseconds);
    return *this;
}

// ---------------------------------------------------------------- reading

bool clsDateTime::IsOk() const {
    // The same limits Pack enforces, read without changing the value.
    return DateIsOk() && GetHour() <= 23 && GetMin() <= 59 && GetMilliSec() < 60000;
}

bool clsDateTime::DateIsOk() const {
    const int year = GetYear();
    const int month = GetMonth();
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && GetDay() >= 1 &&
           GetDay() <= monthdays[TableIndex(year, month)];
}

std::uint64_t clsDateTime::GetU64() const {
    std::uint64_t packed = 0;
    // The loop runs from the last byte to the first, so bytes_[0] ends in the lowest eight bits
    // (little-endian). SetU64 is the inverse.
    for (std::size_t i = bytes_.size(); i-- > 0;) packed = packed << 8 | bytes_[i];
    return packed;
}

clsString clsDateTime::GetBuffer() const {
    // The empty value gives the empty string, and SetFromBuffer turns that back into the empty
    // value.
    if (GetU64() == 0) return clsString();
    return clsString(reinterpret_cast<const char*>(bytes_.data()), static_cast<int>(bytes_.size()));
}

clsDateTime::operator double() const {
    // At most 86,399,999, which fits in an int. The empty value gives 0.0.
    const int timeMs = GetHour() * 3600000 + GetMin() * 60000 + GetMilliSec();
    return GetDays() + static_cast<double>(timeMs) / kMsPerDay;
}

// ---------------------------------------------------------------- calendar

int clsDateTime::GetDays() const {
    const int year = GetYear();
    const int month = GetMonth();
    // A year of 0 with a valid month still indexes zerodays[0] = 0. Example: 1 January of year 1
    // gives 365 + 0 + 1 - 1 = 365.
    if (year > 9999 || month < 1 || month > 12) return 0;
    return static_cast<int>(zerodays[year]) + yeardays[TableIndex(year, month)] + GetDay() - 1;
}

int clsDateTime::GetWeekDay() const {
    // Day 365 (1 January of year 1) gives 1, a Monday. The empty value gives 0, so callers check
    // DateIsOk first, as Holiday does.
    return GetDays() % 7;
}

int clsDateTime::GetYearDays() const {
    const int month = GetMonth();
    if (month < 1 || month > 12) return 0;
    return yeardays[TableIndex(GetYear(), month)] + GetDay() - 1;
}

int clsDateTime::GetDaysToYearEnd() const {
    // Example: 31 December in a common year gives 365 - 364 = 1.
    return GetYearLength() - GetYearDays();
}

int clsDateTime::GetYearLength() const {
    return 365 + GetExtraDay();
}

int clsDateTime::GetMonthDays() const {
    return GetMonthDays(GetYear(), GetMonth());
}

int clsDateTime::GetExtraDay() const {
    return Bisestile(GetYear());
}

bool clsDateTime::Holiday(bool bWeekEnd) const {
    // Checked first so the empty value, whose weekday reads as 0, is not taken as a Sunday.
    if (!DateIsOk()) return false;
    if (bWeekEnd) {
        const int weekDay = GetWeekDay();
        if (weekDay == 0 || weekDay == 6) return true;
    }
    const int monthDay = GetMonth() * 100 + GetDay();
    static constexpr int kFixed[] = {101, 106, 425, 501, 602, 815, 1101, 1208, 1225, 1226};
    if (std::find(std::begin(kFixed), std::end(kFixed), monthDay) != std::end(kFixed)) {
        return true;
    }
    // Easter Monday; 1 April stands for it outside the table's years.
    const int year = GetYear();
    int easterMonday = 401;
    if (year >= 2001 && year <= 2100) {
        const int easter = pasqua[year - 2001];
        // Easter on 31 March makes Monday 1 April. Every other table date is at most 425, so
        // adding one stays a valid April or March date.
        easterMonday = easter == 331 ? 401 : easter + 1;
    }
    return monthDay == easterMonday;
}

clsDateTime clsDateTime::GetNow() {
    clsDateTime now;
    std::tm local{};
    // If platform::LocalTime returns false, the result is the empty value.
    if (platform::LocalTime(std::time(nullptr), local)) now.SetDate(&local);
    return now;
}

int clsDateTime::Bisestile(int year) {
    return IsLeap(year) ? 1 : 0;
}

int clsDateTime::GetMonthDays(int year, int month) {
    if (month < 1 || month > 12) return 0;
    return monthdays[TableIndex(year, month)];
}

int clsDateTime::Bisestili(int year) {
    // Counts leap years in 1 to year. Example: 2000 gives 500 - 20 + 5 = 485.
    return year / 4 - year / 100 + year / 400;
}

int clsDateTime::SetZeroDays() {
    // The table is built at compile time; this is the day count it ends on.
    return static_cast<int>(zerodays[9999]) + 365;
}

// ---------------------------------------------------------------- comparison and arithmetic

clsDateTime& clsDateTime::AddDays(int n) {
    // Returns before the validity test, so a step of zero leaves even an invalid value as it is.
    if (n == 0) return *this;
    if (!DateIsOk()) {
        Clear();
        return *this;
    }
    // Within the month only the day byte changes.
    const int day = GetDay();
    // The first test keeps day + n at least 1, the second keeps it within the month. Example: from
    // 15 February 2024, n = 14 stays on this path (29 February) and n = 15 does not.
    if (n > -day && n <= GetMonthDays() - day) return SetDay(day + n);

    // Computed in 64 bits so a large n cannot overflow. The range is checked before the cast to
    // int.
    const std::int64_t target = std::int64_t{GetDays()} + n;
    const clsDateTime time = *this;
    if (target < kFirstValidDay || target > kLastValidDay ||
        !SetFromDays(static_cast<int>(target))) {
        Clear();
        return *this;
    }
    // SetFromDays zeroed the time, so bytes 4 to 7 are restored from the saved copy.
    std::copy(time.bytes_.begin() + 4, time.bytes_.end(), bytes_.begin() + 4);
    return *this;
}

clsDateTime& clsDateTime::operator-=(int n) {
    // -n of the most negative int does not exist; that step leaves the valid range anyway.
    if (n == INT_MIN) {
        Clear();
        return *this;
    }
    return AddDays(-n);
}

clsDateTime clsDateTime::operator+(int n) const {
    clsDateTime result = *this;
    return result.AddDays(n);
}

clsDateTime clsDateTime::operator-(int n) const {
    clsDateTime result = *this;
    return result -= n;
}

int clsDateTime::operator-(const clsDateTime& other) const {
    // Times are ignored, and the empty value counts as day 0.
    return GetDays() - other.GetDays();
}

}  // namespace dorvbase
