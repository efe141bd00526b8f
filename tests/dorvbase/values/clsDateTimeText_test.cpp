// clsDateTimeText_test.cpp
// The text side of the date-and-time value: every text form, the date parser with its
// accepted and refused inputs, round trips of written dates, and random bytes fed to it.
#include "dorvbase/values/clsDateTime.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

using dorvbase::clsDateTime;
using dorvbase::clsString;


TEST(clsDateTimeText, TextForms) {
    struct Case {
        const char* name;
        clsDateTime value;
        const char *date, *shortDate, *ddmmyy, *ddmmyyyy, *time, *dateTime, *stamp, *stampDigits,
            *compact, *yyyymmdd;
    };
    const Case cases[] = {
        {"with milliseconds", clsDateTime(2024, 3, 5, 9, 7, 3045), "05/03/2024", "05/03/24",
         "050324", "05032024", "09:07:03.045", "05/03/2024 09:07:03.045", "2024-03-05 09:07:03.045",
         "20240305090703045", "20240305090703", "20240305"},
        {"midnight", clsDateTime(2024, 3, 5, 0, 0, 0), "05/03/2024", "05/03/24", "050324",
         "05032024", "00:00:00", "05/03/2024", "2024-03-05 00:00:00", "20240305000000",
         "20240305000000", "20240305"},
        {"whole second", clsDateTime(2024, 3, 5, 9, 7, 3000), "05/03/2024", "05/03/24", "050324",
         "05032024", "09:07:03", "05/03/2024 09:07:03", "2024-03-05 09:07:03", "20240305090703",
         "20240305090703", "20240305"},
        {"year 7", clsDateTime(7, 12, 31, 23, 59, 59999), "31/12/0007", "31/12/07", "311207",
         "31120007", "23:59:59.999", "31/12/0007 23:59:59.999", "0007-12-31 23:59:59.999",
         "00071231235959999", "00071231235959", "00071231"},
        {"empty", clsDateTime(), "", "", "", "00000000", "", "", "0000-00-00 ", "00000000", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(std::string(c.value.GetDate(false)), c.date);
        EXPECT_EQ(std::string(c.value.GetDate(true)), c.shortDate);
        EXPECT_EQ(std::string(c.value.GetDDMMYY()), c.ddmmyy);
        EXPECT_EQ(std::string(c.value.GetDDMMYYYYz()), c.ddmmyyyy);
        EXPECT_EQ(std::string(c.value.GetTime()), c.time);
        EXPECT_EQ(std::string(c.value.GetDateTime()), c.dateTime);
        EXPECT_EQ(std::string(c.value.GetTimeStamp(false)), c.stamp);
        EXPECT_EQ(std::string(c.value.GetTimeStamp(true)), c.stampDigits);
        EXPECT_EQ(std::string(c.value.GetCompactDateTime()), c.compact);
        EXPECT_EQ(std::string(c.value.GetYYYYMMDD()), c.yyyymmdd);
    }
}

TEST(clsDateTimeText, TokenDateReadsDayFirstDates) {
    struct Case {
        const char* text;
        clsDateTime value;  // the empty value where the text is refused
    };
    const Case cases[] = {
        {"5/3/24", clsDateTime(2024, 3, 5, 0, 0, 0)},
        {"05-03-2024 9.07", clsDateTime(2024, 3, 5, 9, 7, 0)},
        {"05/03/2024 09:07:03", clsDateTime(2024, 3, 5, 9, 7, 3000)},
        {"05/03/2024 9", clsDateTime(2024, 3, 5, 9, 0, 0)},
        {"31-12-23", clsDateTime(2023, 12, 31, 0, 0, 0)},
        {"1/1/0", clsDateTime(2000, 1, 1, 0, 0, 0)},
        {"1/1/99", clsDateTime(2099, 1, 1, 0, 0, 0)},
        {"1/1/0099", clsDateTime(99, 1, 1, 0, 0, 0)},  // four digits: the year itself
        {"1/1/100", clsDateTime(100, 1, 1, 0, 0, 0)},
        {"29/2/2024", clsDateTime(2024, 2, 29, 0, 0, 0)},
        // A fraction of a second after "." or ":" (".25" once read as 25 ms), milliseconds
        // after a blank.
        {"10/11/2023 10:20:30.250", clsDateTime(2023, 11, 10, 10, 20, 30250)},
        {"10/11/2023 10:20:30:250", clsDateTime(2023, 11, 10, 10, 20, 30250)},
        {"10/11/2023 10:20:30 250", clsDateTime(2023, 11, 10, 10, 20, 30250)},
        {"10/11/2023 10.20.30.007", clsDateTime(2023, 11, 10, 10, 20, 30007)},
        {"03/02/2024 10:30:15.25", clsDateTime(2024, 2, 3, 10, 30, 15250)},
        {"03/02/2024 10:30:15.2", clsDateTime(2024, 2, 3, 10, 30, 15200)},
        {"03/02/2024 10:30:15.025", clsDateTime(2024, 2, 3, 10, 30, 15025)},
        {"03/02/2024 10:30:15.2500000", clsDateTime(2024, 2, 3, 10, 30, 15250)},
        {"03/02/2024 10:30:15.999", clsDateTime(2024, 2, 3, 10, 30, 15999)},
        {"03/02/2024 10:30:15 25", clsDateTime(2024, 2, 3, 10, 30, 15025)},
        // Fields are read as strtol reads them: every "-" is a "/" by then, so no field is
        // negative, and a field without digits (or missing) reads as 0.
        {"1/1/-5", clsDateTime(2000, 1, 1, 0, 0, 0)},
        {"5/3", clsDateTime(2000, 3, 5, 0, 0, 0)},
        // Blanks and a "+" before a field's digits; the field ends at its first other byte.
        {"+5/+3/+24 +1:+2:+3.+4", clsDateTime(2024, 3, 5, 1, 2, 3400)},
        {"5/3/\v24 \t1", clsDateTime(2024, 3, 5, 1, 0, 0)},
        {"5/3/24 1a:2b:3c", clsDateTime(2024, 3, 5, 1, 2, 3000)},
        {"1/1/2023 10:20:30.250 trailing", clsDateTime(2023, 1, 1, 10, 20, 30250)},
        {"5/3/24/7", clsDateTime(2024, 3, 5, 0, 0, 0)},
        {"5/3/24 ", clsDateTime(2024, 3, 5, 0, 0, 0)},
        {"5/3/24 10.20.30:5", clsDateTime(2024, 3, 5, 10, 20, 30500)},
        {"1/1/ 5", clsDateTime(2000, 1, 1, 5, 0, 0)},  // the blank ends an empty year
        {"1/1/+05", clsDateTime(2005, 1, 1, 0, 0, 0)},
        {"1/1/005", clsDateTime(5, 1, 1, 0, 0, 0)},
        // A bare day number, with or without a trailing "/".
        {"730484", clsDateTime(2000, 1, 1, 0, 0, 0)},
        {"730484/", clsDateTime(2000, 1, 1, 0, 0, 0)},
        {" +730484", clsDateTime(2000, 1, 1, 0, 0, 0)},
        {"730484a/", clsDateTime(2000, 1, 1, 0, 0, 0)},
        {"365", clsDateTime(1, 1, 1, 0, 0, 0)},
        // A number is a day number with the time of day as its fraction, to the nearest
        // millisecond (the time was dropped, "1e-9" read as 1 September 2000).
        {"737789.75", clsDateTime(2020, 1, 1, 18, 0, 0)},
        {" 737789,5 ", clsDateTime(2020, 1, 1, 12, 0, 0)},
        {"7.3778975e5", clsDateTime(2020, 1, 1, 18, 0, 0)},
        {"737789.9999999999", clsDateTime(2020, 1, 2, 0, 0, 0)},
        {"737789.00000001", clsDateTime(2020, 1, 1, 0, 0, 1)},
        {"3652423.99999999", clsDateTime(9999, 12, 31, 23, 59, 59999)},
        {"364.999999999", clsDateTime(1, 1, 1, 0, 0, 0)},
        {"364.99999999", clsDateTime()},  // 23:59:59.999 of day 364, in year 0
        {"1e-9", clsDateTime()},
        {"0x10", clsDateTime()},
        {"inf", clsDateTime()},
        {"nan", clsDateTime()},
        // Refused.
        {"", clsDateTime()},
        {"31/02/2024", clsDateTime()},
        {"29/2/2023", clsDateTime()},
        {"1/13/2023", clsDateTime()},
        {"0/1/2023", clsDateTime()},
        {"1/1/10000", clsDateTime()},
        {"1/1/2023 24", clsDateTime()},
        {"1/1/2023 10:60", clsDateTime()},
        {"1/1/2023 10:20:60", clsDateTime()},
        {"1/1/2023 10:20:30.1001", clsDateTime()},  // finer than a millisecond
        {"1/1/2023 10:20:30.00000000000000000001", clsDateTime()},
        {"1/1/2023 10:20:30 1000", clsDateTime()},
        {"2023-12-31", clsDateTime()},  // year first reads 2023 as the day
        {"31.12.2023", clsDateTime()},  // one field: the day number 31, in year 0
        {"364", clsDateTime()},
        {"3652424", clsDateTime()},
        {"-1", clsDateTime()},
        {"abc", clsDateTime()},
        {"99999999999999999999", clsDateTime()},
        {"1/1/99999999999999999999", clsDateTime()},
        {"1/1/2023 1:99999999999999999999", clsDateTime()},
        {"1/1/2023 1:2:99999999999999999999", clsDateTime()},
        {"4294967297/1/2023", clsDateTime()},  // not taken modulo 2^32
        {"9223372036854775808/1/1", clsDateTime()},
        {"5//24", clsDateTime()},
        {"/3/24", clsDateTime()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        clsDateTime d(2020, 6, 6, 6, 6, 6);
        EXPECT_EQ(d.TokenDate(c.text), c.value.IsOk() ? 1 : 0);
        EXPECT_EQ(d, c.value) << std::string(d.GetTimeStamp(false));
        EXPECT_EQ(clsDateTime(clsString(c.text)), c.value);
    }
}

// A key or a value sent to a database is exactly one date: "03/02/2024x" and "03/02/2024;"
// were read as 3 February, "03/02" as 3 February 2000.
TEST(clsDateTimeText, TokenDateExactTakesOneDateAndNothingMore) {
    struct Case {
        const char* text;
        clsDateTime value;  // the empty value where the text is refused
    };
    const Case cases[] = {
        {"03/02/2024", clsDateTime(2024, 2, 3, 0, 0, 0)},
        {"  3-2-24  ", clsDateTime(2024, 2, 3, 0, 0, 0)},
        {"1/1/0099", clsDateTime(99, 1, 1, 0, 0, 0)},
        {"03/02/2024 10", clsDateTime(2024, 2, 3, 10, 0, 0)},
        {"03/02/2024 10:30", clsDateTime(2024, 2, 3, 10, 30, 0)},
        {"05-03-2024 9.07", clsDateTime(2024, 3, 5, 9, 7, 0)},
        {"03/02/2024 10:30:15", clsDateTime(2024, 2, 3, 10, 30, 15000)},
        {"03/02/2024 10:30:15.25", clsDateTime(2024, 2, 3, 10, 30, 15250)},
        {"03/02/2024 10.30.15.250000", clsDateTime(2024, 2, 3, 10, 30, 15250)},
        {"730484", clsDateTime(2000, 1, 1, 0, 0, 0)},
        // Refused.
        {"03/02/2024x", clsDateTime()},
        {"03/02/2024;", clsDateTime()},
        {"03/02/2024/", clsDateTime()},
        {"03/02", clsDateTime()},
        {"03/02/", clsDateTime()},
        {"03/02/12345", clsDateTime()},
        {"003/02/2024", clsDateTime()},
        {"+3/02/2024", clsDateTime()},
        {"3/ 2/2024", clsDateTime()},
        {"03/02/2024 ", clsDateTime(2024, 2, 3, 0, 0, 0)},
        {"03/02/2024  10:30", clsDateTime()},
        {"03/02/2024 10:30:15 250", clsDateTime()},
        {"03/02/2024 10:30:15.", clsDateTime()},
        {"03/02/2024 10:30:15.2504", clsDateTime()},
        {"03/02/2024 10:30x", clsDateTime()},
        {"03/02/2024 1:2:3:4:5", clsDateTime()},
        {"03/02/2024T10:30", clsDateTime()},
        {"2024-02-03", clsDateTime()},
        {"31/02/2024", clsDateTime()},
        {"730484a", clsDateTime()},
        {"", clsDateTime()},
        {"  ", clsDateTime()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        clsDateTime d(2020, 6, 6, 6, 6, 6);
        EXPECT_EQ(d.TokenDateExact(c.text), c.value.IsOk() ? 1 : 0);
        EXPECT_EQ(d, c.value) << std::string(d.GetTimeStamp(false));
    }
}

// A NUL byte ends the field it is in and the text: what follows it is not read.
TEST(clsDateTimeText, TokenDateStopsAtANulByte) {
    struct Case {
        std::string text;
        clsDateTime value;
    };
    const Case cases[] = {
        {std::string("5/3/24\0 10:20", 13), clsDateTime(2024, 3, 5, 0, 0, 0)},
        {std::string("730484\0/3", 9), clsDateTime(2000, 1, 1, 0, 0, 0)},
        {std::string("5/\0", 3), clsDateTime()},      // a "/" before the end: month 0
        {std::string("5\0/3/24", 7), clsDateTime()},  // the day number 5
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, c.text.find('\0')));
        clsDateTime d;
        EXPECT_EQ(d.TokenDate(clsString(c.text.data(), static_cast<int>(c.text.size()))),
                  c.value.IsOk() ? 1 : 0);
        EXPECT_EQ(d, c.value) << std::string(d.GetTimeStamp(false));
    }
}

// Every written date reads back: the day-first forms through the parser, the digit forms
// through the number setters and the stored forms through theirs.
TEST(clsDateTimeText, WrittenDatesReadBack) {
    std::mt19937 random(20240305);
    for (int i = 0; i < 20000; ++i) {
        clsDateTime value;
        ASSERT_EQ(value.SetFromDays(std::uniform_int_distribution<int>(365, 3652423)(random)), 1);
        value.Set(value.GetYear(), value.GetMonth(), value.GetDay(),
                  std::uniform_int_distribution<int>(0, 23)(random),
                  std::uniform_int_distribution<int>(0, 59)(random),
                  i % 3 == 0 ? 0 : std::uniform_int_distribution<int>(0, 59999)(random));
        SCOPED_TRACE(std::string(value.GetTimeStamp(false)));
        const clsDateTime day(value.GetYear(), value.GetMonth(), value.GetDay(), 0, 0, 0);

        EXPECT_EQ(clsDateTime(value.GetDateTime()), value);
        clsDateTime exact;
        EXPECT_EQ(exact.TokenDateExact(value.GetDateTime()), 1);
        EXPECT_EQ(exact, value);
        EXPECT_EQ(clsDateTime(value.GetDate(false)), day);
        if (value.GetYear() >= 2000 && value.GetYear() <= 2099) {
            EXPECT_EQ(clsDateTime(value.GetDate(true)), day);
        }
        EXPECT_EQ(clsDateTime(value.GetDate(false) + " " + value.GetTime()), value);

        clsDateTime fromDigits;
        EXPECT_EQ(fromDigits.SetFromYYYYMMDD(value.GetYYYYMMDD().GetInteger(10, false)), 1);
        EXPECT_EQ(fromDigits, day);
        EXPECT_EQ(fromDigits.SetFromDateTime(value.GetCompactDateTime().GetU64(10, false)), 1);
        EXPECT_EQ(fromDigits, day);
        clsDateTime fromStamp;
        EXPECT_EQ(fromStamp.SetFromDateTime(value.GetTimeStamp(true).xLeft(14).GetU64(10, false)),
                  1);
        EXPECT_EQ(fromStamp, day);
    }
}

TEST(clsDateTimeText, RandomBytesNeverBreakTheParser) {
    std::mt19937 random(7);
    const char alphabet[] = "0123456789/-.: \t-+\0\x80\xFFxyz";
    for (int i = 0; i < 20000; ++i) {
        std::string bytes(std::uniform_int_distribution<int>(0, 40)(random), ' ');
        for (char& b : bytes) {
            b = i % 2
                    ? static_cast<char>(random())
                    : alphabet[std::uniform_int_distribution<int>(0, sizeof alphabet - 2)(random)];
        }
        clsDateTime d;
        const int ok = d.TokenDate(clsString(bytes.data(), static_cast<int>(bytes.size())));
        EXPECT_EQ(ok == 1, d.IsOk());
        if (!ok) {
            EXPECT_EQ(d, clsDateTime());
        }
    }
}

}  // namespace
