// Tests of dates between a database's ISO texts and clsDateTime: the forms read (dates, time
// stamps with fractions and zones) and refused (other orders, a time alone, dates a value
// cannot hold), and the texts written.
#include <gtest/gtest.h>

#include "dorvbase/values/clsDateTime.h"
#include "qvodbc/OdbcDates.h"

using dorvbase::clsDateTime;
using dorvbase::clsString;

TEST(OdbcDates, ReadsTheDatabasesForms) {
    struct Case {
        const char* text;
        int year, month, day, hour, minute, milliseconds;  // year 0: refused
    };
    const Case cases[] = {
        {"2024-02-29", 2024, 2, 29, 0, 0, 0},
        {"1999-12-31", 1999, 12, 31, 0, 0, 0},
        {"0001-01-01", 1, 1, 1, 0, 0, 0},
        {"9999-12-31 23:59:59.999", 9999, 12, 31, 23, 59, 59999},
        {"2024-02-29 10:30", 2024, 2, 29, 10, 30, 0},
        {"2024-02-29 10:30:15", 2024, 2, 29, 10, 30, 15000},
        {"2024-02-29T10:30:15.25", 2024, 2, 29, 10, 30, 15250},
        {"2024-02-29 10:30:15.123456", 2024, 2, 29, 10, 30, 15123},  // to the millisecond
        {"2024-02-29 10:30:15+01", 2024, 2, 29, 10, 30, 15000},      // the zone dropped
        {"2024-02-29 10:30:15.5-05:30", 2024, 2, 29, 10, 30, 15500},
        {"2024-02-29 10:30:15Z", 2024, 2, 29, 10, 30, 15000},
        {"2023-02-29", 0, 0, 0, 0, 0, 0},     // no such day
        {"10000-01-01", 0, 0, 0, 0, 0, 0},    // past the value's years
        {"0044-03-15 BC", 0, 0, 0, 0, 0, 0},  // before Christ
        {"0000-01-01", 0, 0, 0, 0, 0, 0},
        {"infinity", 0, 0, 0, 0, 0, 0},
        {"10:30:00", 0, 0, 0, 0, 0, 0},    // a time without a date
        {"03/02/2024", 0, 0, 0, 0, 0, 0},  // the library's own form is not the database's
        {"2024-2-3", 0, 0, 0, 0, 0, 0},
        {"2024-02-29 24:00:00", 0, 0, 0, 0, 0, 0},
        {"2024-02-29 10:30:61", 0, 0, 0, 0, 0, 0},
        {"2024-02-29 10:30:15.", 0, 0, 0, 0, 0, 0},
        {"2024-02-29 10:30:15 x", 0, 0, 0, 0, 0, 0},
        {"2024-02-29 ", 0, 0, 0, 0, 0, 0},
        {"", 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        clsDateTime value(2000, 1, 1, 0, 0, 0);
        const bool read = qvodbc::ReadDatabaseDate(c.text, value);
        EXPECT_EQ(read, c.year != 0);
        const clsDateTime expected =
            c.year ? clsDateTime(c.year, c.month, c.day, c.hour, c.minute, c.milliseconds)
                   : clsDateTime();
        EXPECT_EQ(value.Compare(expected), 0) << value.GetTimeStamp(false).c_str();
    }
}

TEST(OdbcDates, WritesTheDatabasesForm) {
    EXPECT_EQ(qvodbc::DatabaseDateText(clsDateTime(2024, 2, 3, 0, 0, 0)), clsString("2024-02-03"));
    EXPECT_EQ(qvodbc::DatabaseDateText(clsDateTime(2024, 2, 3, 9, 5, 7000)),
              clsString("2024-02-03 09:05:07"));
    EXPECT_EQ(qvodbc::DatabaseDateText(clsDateTime(1, 1, 1, 23, 59, 59999)),
              clsString("0001-01-01 23:59:59.999"));
    EXPECT_EQ(qvodbc::DatabaseDateText(clsDateTime()), clsString());
    // What is written reads back.
    clsDateTime back;
    ASSERT_TRUE(qvodbc::ReadDatabaseDate("2024-02-03 09:05:07.042", back));
    EXPECT_EQ(qvodbc::DatabaseDateText(back), clsString("2024-02-03 09:05:07.042"));
}
