// clsDateTime_test.cpp
// The date-and-time value: validation and leap years, day numbers and week days against the
// standard library's calendar, the double, 64-bit and buffer forms, byte order, day
// arithmetic, and the holidays with Easter checked against an independent computus.
#include "dorvbase/values/clsDateTime.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <limits>
#include <string>
#include <vector>

#include "dorvbase/values/clsCurrency.h"

namespace {

using dorvbase::clsDateTime;

// ms is the milliseconds within the minute, seconds included, so 3045 means 3.045 seconds and
// 59999 is the largest valid value.
struct Fields {
    int year, month, day, hour, minute, ms;
};

// All six getters are compared, so one call reports every wrong field rather than stopping at the
// first.
void ExpectFields(const clsDateTime& d, const Fields& f) {
    EXPECT_EQ(d.GetYear(), f.year);
    EXPECT_EQ(d.GetMonth(), f.month);
    EXPECT_EQ(d.GetDay(), f.day);
    EXPECT_EQ(d.GetHour(), f.hour);
    EXPECT_EQ(d.GetMin(), f.minute);
    EXPECT_EQ(d.GetMilliSec(), f.ms);
}

// A refused input must leave the all-zero packed form and IsOk false. Callers start from a valid
// date, so this also shows that the failure cleared the earlier value.
void ExpectEmpty(const clsDateTime& d) {
    EXPECT_EQ(d.GetU64(), 0u);
    EXPECT_FALSE(d.IsOk());
}

// Days from 1 January of year 0 by the standard library's proleptic Gregorian calendar, in
// which year 0 is a leap year; this value's calendar counts year 0 as a common year.
int ChronoDays(int year, unsigned month, unsigned day) {
    using namespace std::chrono;
    // The count runs from 1 January of year 1 and adds 365 for a common year 0, so 1 January 2000
    // gives 730484, the same as zerodays[2000].
    const sys_days date = std::chrono::year{year} / month / day;
    const sys_days yearOne = std::chrono::year{1} / 1 / 1;
    return static_cast<int>((date - yearOne).count()) + 365;
}

// Fields are passed as int. The cases one modulus away from a valid value, such as 67559 = 2023 +
// 65536 or month 268 = 12 + 256, would pass if a field were narrowed to its stored width before
// the check.
TEST(clsDateTime, SetValidatesEveryFieldAtItsFullValue) {
    struct Case {
        const char* name;
        Fields f;
        bool valid;
    };
    const Case cases[] = {
        {"29 Feb 2000", {2000, 2, 29, 0, 0, 0}, true},
        {"29 Feb 2024", {2024, 2, 29, 23, 59, 59999}, true},
        {"29 Feb 1900", {1900, 2, 29, 0, 0, 0}, false},
        {"29 Feb 2023", {2023, 2, 29, 0, 0, 0}, false},
        {"31 Apr", {2023, 4, 31, 0, 0, 0}, false},
        {"1 Jan 1", {1, 1, 1, 0, 0, 0}, true},
        {"31 Dec 9999", {9999, 12, 31, 23, 59, 59999}, true},
        {"year 0", {0, 1, 1, 0, 0, 0}, false},
        {"year 10000", {10000, 1, 1, 0, 0, 0}, false},
        {"year 67559 (2023 mod 65536)", {67559, 1, 1, 0, 0, 0}, false},
        {"month 268 (12 mod 256)", {2023, 268, 1, 0, 0, 0}, false},
        {"month 0", {2023, 0, 1, 0, 0, 0}, false},
        {"day 0", {2023, 1, 0, 0, 0, 0}, false},
        {"day 257 (1 mod 256)", {2023, 1, 257, 0, 0, 0}, false},
        {"hour 24", {2023, 1, 1, 24, 0, 0}, false},
        {"minute 60", {2023, 1, 1, 0, 60, 0}, false},
        {"60000 ms", {2023, 1, 1, 0, 0, 60000}, false},
        {"negative ms", {2023, 1, 1, 0, 0, -1}, false},
        {"negative hour", {2023, 1, 1, -1, 0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The date starts valid, so a refused Set has to clear it to the empty value.
        clsDateTime d(2020, 5, 5, 5, 5, 5);
        EXPECT_EQ(d.Set(c.f.year, c.f.month, c.f.day, c.f.hour, c.f.minute, c.f.ms),
                  c.valid ? 1 : 0);
        if (c.valid) {
            ExpectFields(d, c.f);
            EXPECT_TRUE(d.IsOk());
        } else {
            ExpectEmpty(d);
        }
    }
}

// A year is leap when divisible by 4, except centuries not divisible by 400; year 0 is a common
// year here. Bisestili(2000) is 485 = 500 - 20 + 5, the leap years from 1 to 2000 inclusive. Month
// lengths for months outside 1..12 are 0.
TEST(clsDateTime, LeapYears) {
    struct Case {
        int year;
        int leap;
    };
    const Case cases[] = {{0, 0},    {1, 0},    {4, 1},    {100, 0},  {400, 1},  {1900, 0},
                          {2000, 1}, {2023, 0}, {2024, 1}, {2100, 0}, {9996, 1}, {9999, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.year);
        EXPECT_EQ(clsDateTime::Bisestile(c.year), c.leap);
        EXPECT_EQ(clsDateTime::GetExtraDay(c.year), c.leap);
        EXPECT_EQ(clsDateTime::GetMonthDays(c.year, 2), 28 + c.leap);
    }
    EXPECT_EQ(clsDateTime::Bisestili(2000), 485);
    EXPECT_EQ(clsDateTime::GetMonthDays(2024, 0), 0);
    EXPECT_EQ(clsDateTime::GetMonthDays(2024, 13), 0);
    EXPECT_EQ(clsDateTime(2024, 6, 1, 0, 0, 0).GetYearLength(), 366);
    EXPECT_EQ(clsDateTime(2023, 6, 1, 0, 0, 0).GetYearLength(), 365);
}

// zerodays[y] is the day number of 1 January of year y: year 0 adds 365, so zerodays[1] is 365.
// SetZeroDays returns 3652424, one past 3652423, the last valid day (31 December 9999).
TEST(clsDateTime, TablesAndDayCounts) {
    EXPECT_EQ(clsDateTime::zerodays[0], 0u);
    EXPECT_EQ(clsDateTime::zerodays[1], 365u);
    EXPECT_EQ(clsDateTime::zerodays[2000], 730484u);
    EXPECT_EQ(clsDateTime::zerodays[9999], 3652059u);
    EXPECT_EQ(clsDateTime::SetZeroDays(), 3652424);

    // GetDaysToYearEnd counts the current day too, so 31 December gives 1. GetYearDays is
    // zero-based, so 31 December of the leap year 2024 gives 365. The instance GetMonthDays gives
    // the length of the date's own month.
    EXPECT_EQ(clsDateTime(2024, 1, 1, 0, 0, 0).GetDaysToYearEnd(), 366);
    EXPECT_EQ(clsDateTime(2023, 1, 1, 0, 0, 0).GetDaysToYearEnd(), 365);
    EXPECT_EQ(clsDateTime(2023, 12, 31, 0, 0, 0).GetDaysToYearEnd(), 1);
    EXPECT_EQ(clsDateTime(2024, 12, 31, 0, 0, 0).GetYearDays(), 365);
    EXPECT_EQ(clsDateTime(2024, 1, 1, 0, 0, 0).GetYearDays(), 0);
    EXPECT_EQ(clsDateTime(2024, 2, 10, 0, 0, 0).GetMonthDays(), 29);
}

// Valid day numbers run from 365 to 3652423. Week days are numbered with Sunday as 0, as the
// Sunday at 738948 shows.
TEST(clsDateTime, SetFromDaysAtTheEdges) {
    struct Case {
        int days;
        Fields f;
        int weekDay;
    };
    const Case valid[] = {
        {365, {1, 1, 1, 0, 0, 0}, 1},           // Monday
        {730484, {2000, 1, 1, 0, 0, 0}, 6},     // Saturday
        {3652423, {9999, 12, 31, 0, 0, 0}, 5},  // Friday
        {738948, {2023, 3, 5, 0, 0, 0}, 0},     // Sunday
    };
    for (const Case& c : valid) {
        SCOPED_TRACE(c.days);
        clsDateTime d;
        EXPECT_EQ(d.SetFromDays(c.days), 1);
        ExpectFields(d, c.f);
        EXPECT_EQ(d.GetWeekDay(), c.weekDay);
        EXPECT_EQ(d.GetDays(), c.days);
    }
    // Values just outside the range and the int extremes are all refused, and each refusal clears
    // the starting date.
    for (int days : {364, 0, -1, 3652424, INT_MAX, INT_MIN}) {
        SCOPED_TRACE(days);
        clsDateTime d(2020, 1, 1, 1, 1, 1);
        EXPECT_EQ(d.SetFromDays(days), 0);
        ExpectEmpty(d);
    }
}

// Every valid day: the day number, week day and fields agree with std::chrono, and the packed
// bytes rise with the day number.
TEST(clsDateTime, EveryDayMatchesTheStandardCalendar) {
    using namespace std::chrono;
    // previous starts empty, and the empty value must compare below every valid date, so the first
    // iteration checks that as well.
    clsDateTime previous;
    for (int days = 365; days <= 3652423; ++days) {
        clsDateTime d;
        ASSERT_EQ(d.SetFromDays(days), 1) << days;
        // The reference date is 1 January of year 1 plus days - 365, so it does not depend on how
        // year 0 is counted.
        const year_month_day ymd{sys_days{year{1} / 1 / 1} + std::chrono::days{days - 365}};
        ASSERT_EQ(d.GetYear(), static_cast<int>(ymd.year())) << days;
        ASSERT_EQ(d.GetMonth(), static_cast<int>(static_cast<unsigned>(ymd.month()))) << days;
        ASSERT_EQ(d.GetDay(), static_cast<int>(static_cast<unsigned>(ymd.day()))) << days;
        ASSERT_EQ(d.GetDays(), days);
        // c_encoding numbers Sunday 0 to Saturday 6, the same numbering GetWeekDay uses.
        ASSERT_EQ(d.GetWeekDay(), static_cast<int>(weekday{sys_days{ymd}}.c_encoding())) << days;
        // Ordering is checked on consecutive days across the whole range, so any byte-order slip
        // at a month or year boundary fails.
        ASSERT_LT(previous, d) << days;
        previous = d;
    }
    EXPECT_EQ(ChronoDays(2000, 1, 1), 730484);
}

TEST(clsDateTime, DoubleForm) {
    clsDateTime noon;
    EXPECT_EQ(noon.SetFromDouble(730484.5), 1);
    ExpectFields(noon, {2000, 1, 1, 12, 0, 0});
    EXPECT_DOUBLE_EQ(static_cast<double>(noon), 730484.5);
    EXPECT_DOUBLE_EQ(static_cast<double>(clsDateTime(2000, 1, 1, 6, 0, 0)), 730484.25);
    EXPECT_DOUBLE_EQ(static_cast<double>(clsDateTime()), 0.0);

    const clsDateTime fromMoney{dorvbase::clsCurrency(730484.75, 2)};
    ExpectFields(fromMoney, {2000, 1, 1, 18, 0, 0});

    // Each bad double is below day 365, negative, at or past 3652424, or not finite. Both
    // SetFromDouble and the double constructor must refuse it.
    const double bad[] = {
        0.0, 364.99, -0.5, 3652424.0, 1e300, std::nan(""), std::numeric_limits<double>::infinity()};
    for (double x : bad) {
        SCOPED_TRACE(x);
        clsDateTime d(2020, 1, 1, 1, 1, 1);
        EXPECT_EQ(d.SetFromDouble(x), 0);
        ExpectEmpty(d);
        ExpectEmpty(clsDateTime(x));
    }
}

// A day number read back into a date was cut to the millisecond: 23:59:59 came back 23:59:58.999
// and 12:34:56.789 as .788, though the double holds each within a microsecond. The time is
// rounded to the nearest millisecond; a day's last half millisecond is the next midnight.
TEST(clsDateTime, DoubleFormRoundsToTheMillisecond) {
    // The inner loop steps through the day in 7919 ms strides and mirrors each point from the
    // day's end. So times near midnight, including 23:59:59.999 when ms is 0, make the double
    // round trip on the first, a middle and the last day.
    for (const int day : {365, 730484, 738000, 3652423}) {
        clsDateTime date;
        ASSERT_EQ(date.SetFromDays(day), 1);
        for (int ms = 0; ms < 86400000; ms += 7919) {
            for (const int at : {ms, 86400000 - 1 - ms}) {
                clsDateTime value(date.GetYear(), date.GetMonth(), date.GetDay(), at / 3600000,
                                  at / 60000 % 60, at % 60000);
                ASSERT_EQ(clsDateTime(static_cast<double>(value)), value)
                    << day << " " << value.GetDateTime().c_str();
            }
        }
    }
    // 86399999.6 ms rounds to 86400000 and rolls into the next midnight, while .4 rounds down to
    // 23:59:59.999. On the last valid day the same rollover lands past 31 December 9999, so the
    // value is empty.
    ExpectFields(clsDateTime(730484 + 86399999.6 / 86400000), {2000, 1, 2, 0, 0, 0});
    ExpectFields(clsDateTime(730484 + 86399999.4 / 86400000), {2000, 1, 1, 23, 59, 59999});
    ExpectEmpty(clsDateTime(3652423 + 86399999.6 / 86400000));  // past the last day
}

// SetFrom20YYMMDD takes two-digit years as 2000 onward, so 240229 is 29 February 2024. The
// expected time stays 00:00 even for 20240229153000: SetFromDateTime's result keeps only the date.
// Negative, overflowing and impossible numbers are refused.
TEST(clsDateTime, NumberForms) {
    struct Case {
        const char* name;
        int (*set)(clsDateTime&);
        int result;
    };
    const Case cases[] = {
        {"yyyymmdd", [](clsDateTime& d) { return d.SetFromYYYYMMDD(20240229); }, 1},
        {"20yymmdd", [](clsDateTime& d) { return d.SetFrom20YYMMDD(240229); }, 1},
        {"yyyymmddhhmmss", [](clsDateTime& d) { return d.SetFromDateTime(20240229153000ull); }, 1},
        {"30 February", [](clsDateTime& d) { return d.SetFromYYYYMMDD(20240230); }, 0},
        {"negative", [](clsDateTime& d) { return d.SetFromYYYYMMDD(-20240229); }, 0},
        {"20yymmdd overflow", [](clsDateTime& d) { return d.SetFrom20YYMMDD(INT_MAX); }, 0},
        {"huge yyyymmddhhmmss", [](clsDateTime& d) { return d.SetFromDateTime(UINT64_MAX); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clsDateTime d(2020, 1, 1, 1, 1, 1);
        EXPECT_EQ(c.set(d), c.result);
        if (c.result) {
            ExpectFields(d, {2024, 2, 29, 0, 0, 0});
        } else {
            ExpectEmpty(d);
        }
    }
}

// tm_year counts from 1900 (124 is 2024) and tm_mon from 0 (2 is March), and the seconds become
// 3000 ms.
TEST(clsDateTime, SetDateFromBrokenDownTime) {
    std::tm t{};
    t.tm_year = 124;
    t.tm_mon = 2;
    t.tm_mday = 5;
    t.tm_hour = 9;
    t.tm_min = 7;
    t.tm_sec = 3;
    clsDateTime d;
    EXPECT_EQ(d.SetDate(&t), 1);
    ExpectFields(d, {2024, 3, 5, 9, 7, 3000});
    EXPECT_EQ(d.GetSec(), 3);

    // A leap second turns into 60000 ms, which is beyond 59999, so the whole date is refused.
    t.tm_sec = 60;  // a leap second gives 60,000 milliseconds
    EXPECT_EQ(d.SetDate(&t), 0);
    ExpectEmpty(d);
    d.Set(2024, 3, 5, 0, 0, 0);
    EXPECT_EQ(d.SetDate(nullptr), 0);
    ExpectEmpty(d);
}

// The clock cannot be pinned, so only validity, a lower bound on the year, and that a later SetNow
// is not on an earlier day are checked. SetNow returns the value itself, which allows the chained
// IsOk.
TEST(clsDateTime, NowIsAValidLocalTime) {
    const clsDateTime now = clsDateTime::GetNow();
    EXPECT_TRUE(now.IsOk());
    EXPECT_GE(now.GetYear(), 2024);
    clsDateTime set;
    EXPECT_TRUE(set.SetNow().IsOk());
    EXPECT_GE(set.GetDays(), now.GetDays());
}

// GetBuffer writes the eight stored bytes, and both SetFromBuffer and SetU64 must restore the same
// value.
TEST(clsDateTime, StoredFormsRoundTrip) {
    const clsDateTime values[] = {clsDateTime(2024, 3, 5, 9, 7, 3045),
                                  clsDateTime(2024, 3, 5, 0, 0, 0), clsDateTime(1, 1, 1, 0, 0, 0),
                                  clsDateTime(9999, 12, 31, 23, 59, 59999)};
    for (const clsDateTime& v : values) {
        SCOPED_TRACE(v.GetU64());
        const dorvbase::clsString buffer = v.GetBuffer();
        EXPECT_EQ(buffer.Length(), 8);
        clsDateTime back;
        EXPECT_EQ(back.SetFromBuffer(buffer), 1);
        EXPECT_EQ(back, v);
        EXPECT_EQ(back.SetU64(v.GetU64()), 1);
        EXPECT_EQ(back, v);
    }
    // Byte 0, the year's high byte, is the least significant byte of the 64-bit form.
    EXPECT_EQ(clsDateTime(2024, 3, 5, 0, 0, 0).GetU64(), 0x0000000005'03E807ull);

    // The empty value writes an empty buffer, and reading an empty buffer is refused.
    EXPECT_TRUE(clsDateTime().GetBuffer().IsEmpty());
    clsDateTime d(2020, 1, 1, 0, 0, 0);
    EXPECT_EQ(d.SetFromBuffer(dorvbase::clsString()), 0);
    ExpectEmpty(d);
    // A short buffer counts its missing bytes as zero: here 2024-03-05 at midnight.
    EXPECT_EQ(d.SetFromBuffer(dorvbase::clsString("\x07\xE8\x03\x05", 4)), 1);
    ExpectFields(d, {2024, 3, 5, 0, 0, 0});
    // Three bytes leave the day at 0, which is refused. The all-ones form gives year 65535, also
    // refused.
    EXPECT_EQ(d.SetFromBuffer(dorvbase::clsString("\x07\xE8\x03", 3)), 0);
    EXPECT_EQ(d.SetU64(0xFFFFFFFFFFFFFFFFull), 0);
    ExpectEmpty(d);
}

// SetU64 validates as SetFromBuffer does over the same eight bytes: each field at and beyond
// its bounds (February of leap and common years among them), and bytes at random.
TEST(clsDateTime, PackedFormValidatesAsTheBuffer) {
    std::vector<std::uint64_t> values;
    // The lambda packs the fields as the buffer holds them: year high byte first, ms high byte at
    // index 6. The loop runs from index 7 down, so b[0] ends in the least significant byte.
    const auto packed = [](int year, int month, int day, int hour, int minute, int ms) {
        const unsigned char b[8] = {
            static_cast<unsigned char>(year >> 8), static_cast<unsigned char>(year),
            static_cast<unsigned char>(month),     static_cast<unsigned char>(day),
            static_cast<unsigned char>(hour),      static_cast<unsigned char>(minute),
            static_cast<unsigned char>(ms >> 8),   static_cast<unsigned char>(ms)};
        std::uint64_t v = 0;
        for (int i = 8; i-- > 0;) v = v << 8 | b[i];
        return v;
    };
    // This grid puts each date field at and past its bounds. Days 28 to 32 cross February of leap
    // and common years and the 30- and 31-day months.
    for (const int year : {0, 1, 1900, 2000, 2023, 2024, 9999, 10000, 65535})
        for (const int month : {0, 1, 2, 12, 13, 255})
            for (const int day : {0, 1, 28, 29, 30, 31, 32})
                values.push_back(packed(year, month, day, 12, 30, 1000));
    // The time fields are varied on 29 February 2024 around hour 24, minute 60 and 60000 ms,
    // including their stored maxima.
    for (const int hour : {0, 23, 24, 255})
        for (const int minute : {0, 59, 60})
            for (const int ms : {0, 59999, 60000, 65535})
                values.push_back(packed(2024, 2, 29, hour, minute, ms));
    // Each step multiplies and adds 1 modulo 2^64, a fixed linear congruential sequence, so the
    // 2000 extra values are the same on every run.
    std::uint64_t x = 0x9E3779B97F4A7C15ull;
    for (int i = 0; i < 2000; ++i) values.push_back(x = x * 6364136223846793005ull + 1);
    for (const std::uint64_t v : values) {
        SCOPED_TRACE(v);
        char bytes[8];
        // v is split least significant byte first, the layout SetU64 reads. Validity and the
        // resulting bytes must match the buffer path, including the cleared value on refusal.
        for (int i = 0; i < 8; ++i) bytes[i] = static_cast<char>(v >> (8 * i));
        clsDateTime expected(2020, 1, 1, 0, 0, 0);
        const int valid = expected.SetFromBuffer(dorvbase::clsString(bytes, 8));
        clsDateTime d(2020, 1, 1, 0, 0, 0);
        EXPECT_EQ(d.SetU64(v), valid);
        EXPECT_EQ(d.GetU64(), expected.GetU64());
    }
}

TEST(clsDateTime, ByteOrderIsChronological) {
    // Neighbours differing only across a byte boundary, such as year 255 against 256 or 255 ms
    // against 256 ms, show that high bytes rank before low ones.
    const clsDateTime ordered[] = {
        clsDateTime(),
        clsDateTime(1, 1, 1, 0, 0, 0),
        clsDateTime(255, 12, 31, 23, 59, 59999),
        clsDateTime(256, 1, 1, 0, 0, 0),
        clsDateTime(2024, 2, 29, 0, 0, 0),
        clsDateTime(2024, 2, 29, 0, 0, 255),
        clsDateTime(2024, 2, 29, 0, 0, 256),
        clsDateTime(2024, 2, 29, 0, 1, 0),
        clsDateTime(2024, 2, 29, 1, 0, 0),
        clsDateTime(2024, 3, 1, 0, 0, 0),
        clsDateTime(9999, 12, 31, 23, 59, 59999),
    };
    for (std::size_t i = 0; i + 1 < std::size(ordered); ++i) {
        SCOPED_TRACE(i);
        EXPECT_LT(ordered[i].Compare(ordered[i + 1]), 0);
        EXPECT_TRUE(ordered[i] < ordered[i + 1]);
        EXPECT_TRUE(ordered[i + 1] > ordered[i]);
        EXPECT_TRUE(ordered[i] != ordered[i + 1]);
        EXPECT_LT(static_cast<double>(ordered[i]), static_cast<double>(ordered[i + 1]));
    }
    EXPECT_EQ(clsDateTime(2024, 1, 1, 0, 0, 0), clsDateTime(2024, 1, 1, 0, 0, 0));
}

// Adding n days keeps the time of day. A result outside the valid range, or any step from the
// empty value, gives the empty value, and INT_MAX and INT_MIN must not wrap into a valid day.
TEST(clsDateTime, DayArithmeticKeepsTheTime) {
    struct Case {
        const char* name;
        clsDateTime from;
        int n;
        clsDateTime to;
    };
    const Case cases[] = {
        {"into a new year", clsDateTime(2023, 12, 31, 23, 59, 59999), 1,
         clsDateTime(2024, 1, 1, 23, 59, 59999)},
        {"back to a leap day", clsDateTime(2024, 3, 1, 0, 0, 0), -1,
         clsDateTime(2024, 2, 29, 0, 0, 0)},
        {"within the month", clsDateTime(2024, 2, 1, 8, 0, 0), 28,
         clsDateTime(2024, 2, 29, 8, 0, 0)},
        {"zero days", clsDateTime(2024, 2, 1, 8, 0, 0), 0, clsDateTime(2024, 2, 1, 8, 0, 0)},
        {"many years", clsDateTime(2000, 1, 1, 12, 0, 0), 36525, clsDateTime(2100, 1, 1, 12, 0, 0)},
        {"past the last day", clsDateTime(9999, 12, 31, 0, 0, 0), 1, clsDateTime()},
        {"before the first day", clsDateTime(1, 1, 1, 0, 0, 0), -1, clsDateTime()},
        {"largest step", clsDateTime(2024, 1, 1, 0, 0, 0), INT_MAX, clsDateTime()},
        {"smallest step", clsDateTime(2024, 1, 1, 0, 0, 0), INT_MIN, clsDateTime()},
        {"from the empty value", clsDateTime(), 1, clsDateTime()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.from + c.n, c.to);
        clsDateTime moved = c.from;
        moved += c.n;
        EXPECT_EQ(moved, c.to);
        // Subtracting -n is skipped at INT_MIN because negating it overflows int; that case is
        // covered by d - INT_MIN below.
        if (c.n != INT_MIN) {
            EXPECT_EQ(c.from - (-c.n), c.to);
            moved = c.from;
            moved -= -c.n;
            EXPECT_EQ(moved, c.to);
        }
    }
    // The prefix operators step one whole day across the leap day and return the changed value.
    clsDateTime d(2024, 2, 29, 10, 0, 0);
    EXPECT_EQ(++d, clsDateTime(2024, 3, 1, 10, 0, 0));
    EXPECT_EQ(--d, clsDateTime(2024, 2, 29, 10, 0, 0));
    EXPECT_EQ(d - INT_MIN, clsDateTime());

    // Subtracting two dates counts calendar days and ignores the time: 1 March 00:00 minus 28
    // February 23:00 in 2024 is 2 days, not one hour, and the reverse order gives -2.
    EXPECT_EQ(clsDateTime(2024, 3, 1, 0, 0, 0) - clsDateTime(2024, 2, 28, 23, 0, 0), 2);
    EXPECT_EQ(clsDateTime(2024, 2, 28, 0, 0, 0) - clsDateTime(2024, 3, 1, 23, 0, 0), -2);
}

TEST(clsDateTime, FieldSettersDoNotValidate) {
    clsDateTime d;
    // Each setter returns the value for chaining and stores its field unchecked, so month 13 and
    // 65535 ms are kept as given.
    d.SetYear(2024).SetMonth(13).SetDay(40).SetHour(99).SetMin(99).SetMilliSec(65535);
    EXPECT_EQ(d.GetYear(), 2024);
    EXPECT_EQ(d.GetMonth(), 13);
    EXPECT_EQ(d.GetMilliSec(), 65535);
    EXPECT_FALSE(d.IsOk());
    // Calendar reads of a month outside the tables stay inside them.
    EXPECT_EQ(d.GetDays(), 0);
    EXPECT_EQ(d.GetYearDays(), 0);
    EXPECT_EQ(d.GetMonthDays(), 0);
    EXPECT_EQ(d + 1, clsDateTime());
    // Validate refuses the impossible fields and clears the whole value, hour, minute and ms
    // included.
    EXPECT_EQ(d.Validate(), 0);
    ExpectEmpty(d);

    // After the clearing, only the date fields are set again and the time is all zero. So Validate
    // accepts the date, and TimeIsZero holds until a millisecond is set.
    d.SetYear(2024).SetMonth(2).SetDay(29);
    EXPECT_EQ(d.Validate(), 1);
    EXPECT_TRUE(d.TimeIsZero());
    d.SetMilliSec(1);
    EXPECT_FALSE(d.TimeIsZero());
}

// Easter Sunday by the anonymous Gregorian algorithm (Meeus, Jones, Butcher), independent
// of the table's own derivation.
int Easter(int y) {
    // The result is encoded as month * 100 + day; for 2024 it is 331, that is 31 March.
    const int a = y % 19, b = y / 100, c = y % 100, d = b / 4, e = b % 4;
    const int f = (b + 8) / 25, g = (b - f + 1) / 3, h = (19 * a + b - d - g + 15) % 30;
    const int i = c / 4, k = c % 4, l = (32 + 2 * e + 2 * i - h - k) % 7;
    const int m = (a + 11 * h + 22 * l) / 451;
    const int month = (h + l - 7 * m + 114) / 31;
    const int day = (h + l - 7 * m + 114) % 31 + 1;
    return month * 100 + day;
}

// pasqua holds Easter for 2001 to 2100 in that same encoding, indexed by year - 2001. Easter
// Monday is always a holiday; the Sunday counts only when weekends are asked for. The Sunday and
// the Tuesday after count without weekends only when one of them is 25 April.
TEST(clsDateTime, EasterTableAndEasterMonday) {
    for (int year = 2001; year <= 2100; ++year) {
        SCOPED_TRACE(year);
        const int easter = Easter(year);
        ASSERT_EQ(clsDateTime::pasqua[year - 2001], easter);
        const clsDateTime sunday(year, easter / 100, easter % 100, 0, 0, 0);
        EXPECT_EQ(sunday.GetWeekDay(), 0);
        EXPECT_TRUE((sunday + 1).Holiday(false));
        EXPECT_TRUE(sunday.Holiday(true));
        // Easter Sunday and the Tuesday after are no holidays unless they fall on 25 April.
        EXPECT_EQ(sunday.Holiday(false), easter == 425);
        EXPECT_EQ((sunday + 2).Holiday(false), easter == 423);
    }
}

TEST(clsDateTime, Holidays) {
    struct Case {
        Fields f;
        bool weekEnd;
        bool holiday;
    };
    // The fixed-date holidays hold at any time of day, as the 9:30 on 26 December shows. For years
    // outside the table, 1 April is taken as Easter Monday, so 2000 and 2101 follow that rule and
    // 24 April 2000 is not a holiday.
    const Case cases[] = {
        {{2024, 1, 1, 0, 0, 0}, false, true},
        {{2024, 1, 6, 0, 0, 0}, false, true},
        {{2024, 4, 25, 0, 0, 0}, false, true},
        {{2024, 5, 1, 0, 0, 0}, false, true},
        {{2024, 6, 2, 0, 0, 0}, false, true},
        {{2024, 8, 15, 0, 0, 0}, false, true},
        {{2024, 11, 1, 0, 0, 0}, false, true},
        {{2024, 12, 8, 0, 0, 0}, false, true},
        {{2024, 12, 25, 0, 0, 0}, false, true},
        {{2024, 12, 26, 9, 30, 0}, false, true},
        {{2024, 4, 1, 0, 0, 0}, false, true},    // Easter Monday 2024
        {{2024, 3, 31, 0, 0, 0}, false, false},  // Easter Sunday
        {{2024, 3, 31, 0, 0, 0}, true, true},    // a Sunday
        {{2024, 3, 30, 0, 0, 0}, true, true},    // a Saturday
        {{2024, 3, 30, 0, 0, 0}, false, false},
        {{2024, 4, 2, 0, 0, 0}, false, false},
        {{2024, 4, 2, 0, 0, 0}, true, false},   // a Tuesday
        {{2100, 3, 29, 0, 0, 0}, false, true},  // Easter 2100 is 28 March
        {{2101, 4, 1, 0, 0, 0}, false, true},   // outside the table: 1 April
        {{2000, 4, 1, 0, 0, 0}, false, true},
        {{2000, 4, 24, 0, 0, 0}, false, false},  // the real Easter Monday 2000
        {{2024, 12, 24, 0, 0, 0}, false, false},
    };
    for (const Case& c : cases) {
        const clsDateTime d(c.f.year, c.f.month, c.f.day, c.f.hour, c.f.minute, c.f.ms);
        SCOPED_TRACE(std::to_string(c.f.year) + "-" + std::to_string(c.f.month) + "-" +
                     std::to_string(c.f.day));
        ASSERT_TRUE(d.IsOk());
        EXPECT_EQ(d.Holiday(c.weekEnd), c.holiday);
    }
    // The empty value is never a holiday, even when weekends count.
    EXPECT_FALSE(clsDateTime().Holiday(true));
}

}  // namespace
