// Tests of the bound columns: buffers by SQL type and every getter on every type, with SQLite
// and PostgreSQL (which reports booleans and bits as text and text as long text); NULL;
// storing into the buffer; texts longer than their buffers read whole; numbers exact; what the
// driver would cut read whole or refused; a file sent as a parameter inside a
// data-at-execution sequence the test drives.
#include <gtest/gtest.h>

#include <sqlext.h>

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>

#include "dorvbase/values/clsDateTime.h"
#include "qvodbc/OdbcDates.h"
#include "qvodbc/clsOdbcColumn.h"
#include "qvodbc/clsOdbcSql.h"
#include "qvodbc/clsOdbcStatement.h"
#include "tests/qvodbc/OdbcFixtures.h"

using dorvbase::clsString;
using qvodbc::clsOdbcColumn;
using qvodbc::clsOdbcSql;

namespace {

struct Expected {
    const char* column;
    short sqlType;
    long bufferLength;
    const char* text;
    int number;
    double real;
    bool flag;
};

// Reads the one row of the query and checks each column through every getter.
void CheckRow(qvodbc::clsOdbcDatabase& db, const char* sql, const Expected* cases, int n) {
    std::unique_ptr<clsOdbcSql> result(db.SqlOpen(sql));
    ASSERT_NE(result, nullptr) << db.GetLastError();
    ASSERT_TRUE(result->SqlNext()) << result->GetErrorMessage();
    for (int i = 0; i < n; ++i) {
        const Expected& c = cases[i];
        SCOPED_TRACE(c.column);
        const clsOdbcColumn* column = result->GetColumn(c.column);
        ASSERT_NE(column, nullptr);
        EXPECT_EQ(column->GetSqlType(), c.sqlType);
        EXPECT_EQ(column->BufferLen(), c.bufferLength);
        EXPECT_EQ(column->GetString(), clsString(c.text));
        EXPECT_EQ(column->GetInt(), c.number);
        EXPECT_DOUBLE_EQ(column->GetDouble(), c.real);
        EXPECT_EQ(column->GetBool(), c.flag);
        // The result set's getters by name give the same.
        EXPECT_EQ(result->GetString(c.column), clsString(c.text));
        EXPECT_EQ(result->GetInt(c.column), c.number);
        EXPECT_DOUBLE_EQ(result->GetDouble(c.column), c.real);
        EXPECT_EQ(result->GetBool(c.column), c.flag);
    }
}

struct DateCase {
    const char* column;
    const char* date;  // the date read, as DatabaseDateText writes it; null: refused
};

// Reads the one row of the query and checks each column's GetDateTime.
void CheckDates(qvodbc::clsOdbcDatabase& db, const char* sql, const DateCase* cases, int n) {
    std::unique_ptr<clsOdbcSql> result(db.SqlOpen(sql));
    ASSERT_NE(result, nullptr) << db.GetLastError();
    ASSERT_TRUE(result->SqlNext()) << result->GetErrorMessage();
    for (int i = 0; i < n; ++i) {
        const DateCase& c = cases[i];
        SCOPED_TRACE(c.column);
        const clsOdbcColumn* column = result->GetColumn(c.column);
        ASSERT_NE(column, nullptr);
        dorvbase::clsDateTime value(2000, 1, 1, 0, 0, 0);
        EXPECT_EQ(column->GetDateTime(value), c.date != nullptr);
        EXPECT_EQ(qvodbc::DatabaseDateText(value), clsString(c.date ? c.date : ""));
    }
}

}  // namespace

using clsOdbcColumnSqlite = SqliteTest;

// Date, time and timestamp columns, and texts, read as the database writes dates; a time
// alone and a text that is no such date are refused, NULL is the empty date.
TEST_F(clsOdbcColumnSqlite, DatesReadAsTheDatabaseWritesThem) {
    Execute(
        "create table d(dt date, ts timestamp, tm time, tx varchar(30), dm varchar(30), "
        "n date, i integer)");
    Execute(
        "insert into d values('2024-02-29', '2024-02-29 10:30:15.250', '10:30:00', "
        "'1999-12-31', '03/02/2024', NULL, 5)");
    const DateCase cases[] = {
        {"dt", "2024-02-29"}, {"ts", "2024-02-29 10:30:15.250"},
        {"tm", nullptr},      {"tx", "1999-12-31"},
        {"dm", nullptr},      {"n", ""},
        {"i", nullptr},
    };
    CheckDates(db_, "select * from d", cases, static_cast<int>(std::size(cases)));
    std::unique_ptr<clsOdbcSql> result(db_.SqlOpen("select dt, ts, tm, tx from d"));
    ASSERT_NE(result, nullptr);
    EXPECT_TRUE(result->GetColumn("dt")->IsDate());
    EXPECT_TRUE(result->GetColumn("ts")->IsDate());
    EXPECT_TRUE(result->GetColumn("tm")->IsDate());
    EXPECT_FALSE(result->GetColumn("tx")->IsDate());
}

TEST_F(clsOdbcColumnSqlite, EveryTypeThroughEveryGetter) {
    Execute(
        "create table t(v varchar(10), s smallint, b bit, g bigint, i integer, d double, "
        "n numeric(10,2), ti tinyint, tx text, dt date, bl blob, z varchar(5), f varchar(3))");
    Execute(
        "insert into t values('abcdefghij', -5, 1, 5000000000, 7, -2.75, 12.5, -3, "
        "'42 apples', '2024-01-02', x'0102', NULL, '0')");
    const Expected cases[] = {
        {"v", SQL_VARCHAR, 41, "abcdefghij", 0, 0.0, true},  // 4 bytes a character
        {"s", SQL_SMALLINT, 64, "-5", -5, -5.0, true},       // every integer as its text
        {"b", SQL_BIT, 4, "1", 1, 1.0, true},
        // GetInt saturates what its 32 bits cannot hold.
        {"g", SQL_BIGINT, 64, "5000000000", 2147483647, 5e9, true},
        {"i", SQL_INTEGER, 64, "7", 7, 7.0, true},
        {"d", SQL_DOUBLE, 8, "-2.75", -2, -2.75, true},
        {"n", SQL_DOUBLE, 8, "12.5", 12, 12.5, true},
        {"ti", SQL_TINYINT, 64, "-3", -3, -3.0, true},
        // A text is a number only whole (once its first digits: 42 and 2024).
        {"tx", SQL_LONGVARCHAR, 131072, "42 apples", 0, 0.0, false},
        {"dt", SQL_TYPE_DATE, 64, "2024-01-02", 0, 0.0, true},
        {"bl", SQL_BINARY, 64, "", 0, 0.0, false},
        {"z", SQL_VARCHAR, 21, "", 0, 0.0, false},
        {"f", SQL_VARCHAR, 13, "0", 0, 0.0, false},  // "0" is false
    };
    CheckRow(db_, "select * from t", cases, static_cast<int>(std::size(cases)));

    std::unique_ptr<clsOdbcSql> result(db_.SqlOpen("select z, v from t"));
    ASSERT_NE(result, nullptr);
    ASSERT_TRUE(result->SqlNext());
    EXPECT_TRUE(result->GetColumn(0)->IsNull());
    EXPECT_FALSE(result->GetColumn(1)->IsNull());
    EXPECT_EQ(result->GetString("nosuch"), clsString());
    EXPECT_EQ(result->GetInt("nosuch"), 0);
    EXPECT_EQ(result->GetColumn("V"), result->GetColumn(1));  // names ignore case
    EXPECT_EQ(result->GetColumn(2), nullptr);
    EXPECT_EQ(result->GetColumn(-1), nullptr);
}

TEST_F(clsOdbcColumnSqlite, StoringFitsTheBufferOrDoesNothing) {
    Execute("create table t(v varchar(10), s smallint, i integer, d double, b bit, z varchar(5))");
    Execute("insert into t values('abc', -5, 7, 2.5, 1, NULL)");
    std::unique_ptr<clsOdbcSql> result(db_.SqlOpen("select * from t"));
    ASSERT_NE(result, nullptr);
    ASSERT_TRUE(result->SqlNext());
    clsOdbcColumn& v = *result->GetColumn(0);
    clsOdbcColumn& s = *result->GetColumn(1);
    clsOdbcColumn& i = *result->GetColumn(2);
    clsOdbcColumn& d = *result->GetColumn(3);
    clsOdbcColumn& b = *result->GetColumn(4);
    clsOdbcColumn& z = *result->GetColumn(5);

    s = 1.5;  // an integer buffer takes no double
    EXPECT_EQ(s.GetInt(), -5);
    s = 12345678;  // as 64 bits
    EXPECT_EQ(s.GetInt64(), 12345678);
    s = true;
    EXPECT_EQ(s.GetInt64(), 1);
    i = 99;
    EXPECT_EQ(i.GetInt(), 99);
    d = 1.25;
    EXPECT_DOUBLE_EQ(d.GetDouble(), 1.25);
    b = false;
    EXPECT_FALSE(b.GetBool());
    v = clsString(std::string(50, 'z'));  // cut to the buffer length, 41; the spare byte ends it
    EXPECT_EQ(v.GetString(), clsString(std::string(41, 'z')));
    v = clsString("xy");
    EXPECT_EQ(v.GetString(), clsString("xy"));
    z = "ab";  // a NULL value takes a value
    EXPECT_FALSE(z.IsNull());
    EXPECT_EQ(z.GetString(), clsString("ab"));
}

// SQLite keeps no length: varchar(5) holds ten letters, char(0) (a size of 0) two. Long texts
// pass the buffer cap. A row read after a long one gives its own short value, also when the
// cursor moves back.
TEST_F(clsOdbcColumnSqlite, TextsLongerThanTheirBuffersReadWhole) {
    Execute("create table w(id integer, v varchar(5), x text, y varchar(200000), u char(0))");
    // 200000 letters: the hex text of 100000 zero bytes with every digit made a letter.
    Execute(
        "insert into w values(1, 'abcdefghij', replace(hex(zeroblob(100000)), '0', 'a'), "
        "replace(hex(zeroblob(100000)), '0', 'b'), 'pq')");
    Execute("insert into w values(2, 'abc', 'short', NULL, NULL)");
    Execute(
        "insert into w values(3, 'ééééé日本日本日', 'é' || replace(hex(zeroblob(100000)), '0', "
        "'c'), '', replace(hex(zeroblob(50)), '0', 'd'))");
    const std::string rows[][4] = {
        {"abcdefghij", std::string(200000, 'a'), std::string(200000, 'b'), "pq"},
        {"abc", "short", "", ""},
        {"ééééé日本日本日", "é" + std::string(200000, 'c'), "", std::string(100, 'd')},
    };
    std::unique_ptr<clsOdbcSql> result(db_.SqlOpen("select id, v, x, y, u from w order by id"));
    ASSERT_NE(result, nullptr) << db_.GetLastError();
    EXPECT_EQ(result->GetColumn("x")->BufferLen(), clsOdbcColumn::kMaxTextBuffer);
    const auto check = [&](int id) {
        SCOPED_TRACE(id);
        EXPECT_EQ(result->GetInt("id"), id);
        const std::string* expected = rows[id - 1];
        for (int column = 0; column < 4; ++column) {
            const clsString text = result->GetColumn(column + 1)->GetString();
            EXPECT_EQ(text.Length(), static_cast<int>(expected[column].size()));
            EXPECT_TRUE(std::string(text.c_str()) == expected[column]) << "column " << column;
        }
    };
    for (int id = 1; id <= 3; ++id) {
        ASSERT_TRUE(result->SqlNext()) << result->GetErrorMessage();
        check(id);
    }
    EXPECT_FALSE(result->SqlNext());
    ASSERT_TRUE(result->SqlFirst()) << result->GetErrorMessage();
    check(1);
    ASSERT_TRUE(result->SqlGoTo(2)) << result->GetErrorMessage();
    check(2);
    EXPECT_EQ(db_.SqlGetString("select x from w where id = 1").Length(), 200000);
}

// Doubles as the driver gives them, their text the shortest that reads back the same;
// integers as 64 bits in every integer type (SQLite says 32 bits for integer and holds 64).
TEST_F(clsOdbcColumnSqlite, NumbersReadAsTheDatabaseHoldsThem) {
    Execute("create table n(k integer, d double, i integer, s smallint)");
    struct Case {
        const char* real;     // the double as SQL writes it
        const char* text;     // its shortest text
        const char* integer;  // the integer in i and s
        int saturated;        // GetInt of it
    };
    const Case cases[] = {
        // The driver gives SQLite's own text of a double: 15 digits.
        {"3.14159265358979", "3.14159265358979", "2147483648", 2147483647},
        {"4.94e-324", "5e-324", "-2147483649", -2147483647 - 1},
        {"1e-30", "1e-30", "9223372036854775807", 2147483647},
        {"-1.5e308", "-1.5e+308", "-9223372036854775808", -2147483647 - 1},
        {"0.1", "0.1", "70000", 70000},
        {"123456789012.5", "123456789012.5", "-5", -5},
        {"1e21", "1e+21", "0", 0},
        {"-2.5e-7", "-2.5e-07", "2147483647", 2147483647},
    };
    int k = 0;
    for (const Case& c : cases)
        Execute(("insert into n values(" + std::to_string(k++) + ", " + c.real + ", " + c.integer +
                 ", " + c.integer + ")")
                    .c_str());
    std::unique_ptr<clsOdbcSql> result(db_.SqlOpen("select d, i, s from n order by k"));
    ASSERT_NE(result, nullptr) << db_.GetLastError();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.real);
        ASSERT_TRUE(result->SqlNext()) << result->GetErrorMessage();
        const double real = std::strtod(c.real, nullptr);
        const clsOdbcColumn& d = *result->GetColumn(0);
        EXPECT_EQ(d.GetDouble(), real);
        EXPECT_EQ(d.GetString(), clsString(c.text));
        EXPECT_EQ(std::strtod(d.GetString().c_str(), nullptr), real);
        const std::int64_t integer = std::strtoll(c.integer, nullptr, 10);
        for (int column = 1; column <= 2; ++column) {
            const clsOdbcColumn& i = *result->GetColumn(column);
            EXPECT_EQ(i.GetString(), clsString(c.integer));
            EXPECT_EQ(i.GetInt64(), integer);
            EXPECT_EQ(i.GetInt(), c.saturated);
            EXPECT_EQ(i.GetDouble(), static_cast<double>(integer));
        }
    }
}

// What the driver would give cut is read whole or refused: a real SQLite keeps in an integer
// column reads as the driver's text of it (it read as the digits before its point, 9 and 1); a
// finite double whose 15-digit text rounds past the range fails the fetch, named, where it
// read as an infinity, while an infinity stays one; a statement or a parameter holding a NUL
// byte is not sent (SQLite kept the parameter and its driver gave it back cut).
TEST_F(clsOdbcColumnSqlite, WhatTheDriverWouldCutIsReadWholeOrRefused) {
    Execute("create table w(k integer, i integer, d double)");
    Execute(
        "insert into w values(1, 9223372036854775808.0, 1e999), (2, 1.5, 1.7976931348623157e308)");
    std::unique_ptr<clsOdbcSql> result(db_.SqlOpen("select i, d from w order by k"));
    ASSERT_NE(result, nullptr) << db_.GetLastError();
    const clsOdbcColumn& i = *result->GetColumn(0);
    const clsOdbcColumn& d = *result->GetColumn(1);
    ASSERT_TRUE(result->SqlNext()) << result->GetErrorMessage();
    EXPECT_EQ(i.GetCType(), SQL_C_CHAR);
    EXPECT_EQ(i.GetString(), clsString("9.22337203685478e+18"));
    EXPECT_EQ(i.GetTextView(), "9.22337203685478e+18");
    EXPECT_EQ(i.GetInt64(), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(i.GetDouble(), 9.22337203685478e18);
    EXPECT_EQ(d.GetDouble(), std::numeric_limits<double>::infinity());
    ASSERT_FALSE(result->SqlNext());
    EXPECT_EQ(result->GetErrorMessage(),
              clsString("a value of d is a number beyond the range of a double"));
    EXPECT_TRUE(d.IsNull());

    const clsString nul("ab\0c", 4);
    EXPECT_FALSE(db_.SqlExecute(clsString("insert into w(k) values(3)\0", 27), true));
    EXPECT_EQ(db_.GetLastError(), clsString("a statement holding a NUL byte is not sent"));
    EXPECT_FALSE(db_.SqlExecute("insert into w(k, i) values(4, ?)", {nul}, true));
    EXPECT_EQ(db_.GetLastError(), clsString("parameter 1 holds a NUL byte and is not sent"));
    EXPECT_EQ(db_.SqlGetInt("select count(*) from w"), 2);
}

// The test drives the sequence: prepare, bind through the column, execute, hand the column
// the driver's request, finish. 70000 bytes pass in three chunks, zeros and all.
TEST_F(clsOdbcColumnSqlite, SendsAFileInsideADataAtExecutionSequence) {
    Execute("create table b(id integer, data blob)");
    std::string bytes(70000, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 % 251);
    const std::string in = Write("in.bin", bytes);
    Write("empty.bin", "");

    qvodbc::clsOdbcStatement* statement = db_.GetFreeStatement();
    ASSERT_NE(statement, nullptr);
    SQLHSTMT handle = statement->GetHandle();
    ASSERT_NE(handle, nullptr);
    ASSERT_EQ(SQLPrepare(handle,
                         reinterpret_cast<SQLCHAR*>(
                             const_cast<char*>("insert into b(data, id) values(?, 1)")),
                         SQL_NTS),
              SQL_SUCCESS);
    clsOdbcColumn column;
    column.Connect(statement, 1);  // an insert has no result column: only the number stays

    // Nothing to send binds nothing.
    EXPECT_EQ(column.SetBinaryData(handle, Path("empty.bin").c_str()), 0);
    EXPECT_FALSE(column.Ok());
    EXPECT_EQ(column.SetBinaryData(handle, Path("none.bin").c_str()), 0);
    EXPECT_FALSE(column.Ok());
    EXPECT_EQ(column.SetBinaryData(nullptr, in.c_str()), 0);
    EXPECT_FALSE(column.Ok());

    EXPECT_EQ(column.SetBinaryData(handle, in.c_str()), 0);  // bound, nothing passed yet
    EXPECT_TRUE(column.Ok()) << column.GetErrorMessage();
    ASSERT_EQ(SQLExecute(handle), SQL_NEED_DATA);
    SQLPOINTER token = nullptr;
    ASSERT_EQ(SQLParamData(handle, &token), SQL_NEED_DATA);
    ASSERT_EQ(token, &column);
    EXPECT_EQ(static_cast<clsOdbcColumn*>(token)->SetBinaryData(handle, in.c_str()), 70000)
        << column.GetErrorMessage();
    EXPECT_EQ(SQLParamData(handle, &token), SQL_SUCCESS);
    statement->Disconnect();
    ASSERT_TRUE(db_.Commit());

    std::unique_ptr<clsOdbcSql> result(db_.SqlOpen("select id, data from b"));
    ASSERT_NE(result, nullptr) << db_.GetLastError();
    ASSERT_TRUE(result->SqlNext());
    EXPECT_EQ(result->GetInt("id"), 1);
    EXPECT_EQ(result->GetBinaryData("data", Path("out.bin").c_str()), 70000);
    EXPECT_TRUE(Read("out.bin") == bytes);
    EXPECT_FALSE(result->SqlNext());
}

TEST(clsOdbcColumn, WithoutStatementNothingToDescribeOrRead) {
    clsOdbcColumn column;
    EXPECT_FALSE(column.Connect(nullptr, 1));
    EXPECT_EQ(column.GetErrorMessage(), clsString("uncknow error"));
    EXPECT_TRUE(column.IsNull());
    EXPECT_EQ(column.GetString(), clsString());
    EXPECT_EQ(column.GetInt(), 0);
    EXPECT_FALSE(column.BindCol(nullptr));
    column = 5;  // no buffer: nothing happens
    EXPECT_EQ(column.GetInt(), 0);
}

using clsOdbcColumnPostgres = PostgresDbTest;

TEST_F(clsOdbcColumnPostgres, EveryTypeThroughEveryGetter) {
    Execute("drop table if exists coltypes");
    Execute(
        "create table coltypes(v varchar(10), s smallint, b bit, g bigint, i integer, "
        "d double precision, n numeric(10,2), tx text, dt date, bl bytea, t boolean, "
        "f boolean, z varchar(5))");
    Execute(
        "insert into coltypes values('abc', -5, B'1', 5000000000, 7, -2.75, 12.5, '42 x', "
        "'2024-01-02', '\\x0102', true, false, NULL)");
    const Expected cases[] = {
        {"v", SQL_VARCHAR, 41, "abc", 0, 0.0, true},
        {"s", SQL_SMALLINT, 64, "-5", -5, -5.0, true},
        {"b", SQL_VARCHAR, 1021, "1", 1, 1.0, true},  // bits come as text
        {"g", SQL_BIGINT, 64, "5000000000", 2147483647, 5e9, true},
        {"i", SQL_INTEGER, 64, "7", 7, 7.0, true},
        {"d", SQL_FLOAT, 8, "-2.75", -2, -2.75, true},
        {"n", SQL_NUMERIC, 8, "12.5", 12, 12.5, true},
        {"tx", SQL_LONGVARCHAR, 131072, "42 x", 0, 0.0, false},
        {"dt", SQL_TYPE_DATE, 64, "2024-01-02", 0, 0.0, true},
        {"bl", SQL_LONGVARBINARY, 64, "", 0, 0.0, false},
        {"t", SQL_VARCHAR, 21, "1", 1, 1.0, true},  // booleans come as "1" and "0"
        {"f", SQL_VARCHAR, 21, "0", 0, 0.0, false},
        {"z", SQL_VARCHAR, 21, "", 0, 0.0, false},
    };
    CheckRow(db_, "select * from coltypes", cases, static_cast<int>(std::size(cases)));
}

// The server's date forms (the driver asks for ISO ones): a zone dropped, microseconds cut
// to the millisecond, a year past 9999 and a time alone refused. The driver itself writes
// infinity as the last second of 9999 and drops the era of a date before Christ.
TEST_F(clsOdbcColumnPostgres, DatesReadAsTheDatabaseWritesThem) {
    Execute("drop table if exists dates");
    Execute(
        "create table dates(dt date, ts timestamp, tz timestamptz, tm time, far date, "
        "bc date, inf timestamp, n date)");
    Execute(
        "insert into dates values('2024-02-29', '2024-02-29 10:30:15.123456', "
        "'2024-02-29 10:30:15+00', '10:30:00', '10000-01-01', '0044-03-15 BC', 'infinity', "
        "NULL)");
    ASSERT_TRUE(db_.SqlExecute("set time zone 'UTC'", true)) << db_.GetLastError();
    const DateCase cases[] = {
        {"dt", "2024-02-29"},
        {"ts", "2024-02-29 10:30:15.123"},
        {"tz", "2024-02-29 10:30:15"},
        {"tm", nullptr},
        {"far", nullptr},
        {"bc", "0044-03-15"},            // the driver drops the era
        {"inf", "9999-12-31 23:59:59"},  // the driver's text of infinity
        {"n", ""},
    };
    CheckDates(db_, "select * from dates", cases, static_cast<int>(std::size(cases)));
}

// Sizes count characters: varchar(5) holds five letters of two and three bytes. A text of
// 200000 bytes, and numeric digits past the size the driver gives, read whole.
TEST_F(clsOdbcColumnPostgres, TextsLongerThanTheirBuffersReadWhole) {
    Execute("drop table if exists longtexts");
    Execute("create table longtexts(id integer, v varchar(5), x text, n numeric)");
    Execute(
        "insert into longtexts values(1, 'ééééé', repeat('é', 100000), repeat('9', 200)::numeric)");
    Execute("insert into longtexts values(2, '日本日本日', 'short', 1.5)");
    Execute("insert into longtexts values(3, 'abc', repeat('ab', 100000), NULL)");
    const std::string rows[][3] = {
        {"ééééé", std::string(100000, ' '), std::string(200, '9')},
        {"日本日本日", "short", "1.5"},
        {"abc", std::string(200000, ' '), ""},
    };
    std::string e;
    for (int i = 0; i < 100000; ++i) e += "é";
    std::string ab;
    for (int i = 0; i < 100000; ++i) ab += "ab";
    const std::string* expected[3][3] = {
        {&rows[0][0], &e, &rows[0][2]},
        {&rows[1][0], &rows[1][1], &rows[1][2]},
        {&rows[2][0], &ab, &rows[2][2]},
    };
    std::unique_ptr<clsOdbcSql> result(db_.SqlOpen("select v, x, n from longtexts order by id"));
    ASSERT_NE(result, nullptr) << db_.GetLastError();
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row + 1);
        ASSERT_TRUE(result->SqlNext()) << result->GetErrorMessage();
        for (int column = 0; column < 3; ++column) {
            const clsString text = result->GetColumn(column)->GetString();
            EXPECT_TRUE(std::string(text.c_str()) == *expected[row][column]) << "column " << column;
        }
    }
    EXPECT_FALSE(result->SqlNext());
}

// Doubles exactly; numeric too precise for a double as the server's text, one a double holds
// as a double; bigint whole.
TEST_F(clsOdbcColumnPostgres, NumbersReadAsTheDatabaseHoldsThem) {
    Execute("drop table if exists numbers");
    Execute(
        "create table numbers(k integer, d double precision, n numeric(40,10), "
        "m numeric(10,2), g bigint)");
    Execute(
        "insert into numbers values(1, 3.141592653589793, "
        "123456789012345678901234567890.1234567890, 12.5, 9223372036854775807)");
    Execute("insert into numbers values(2, 4.94e-324, -0.0000000001, -0.25, -9223372036854775808)");
    Execute("insert into numbers values(3, 1e-30, 0, 0, 2147483648)");
    struct Case {
        double real;
        const char* realText;
        const char* numeric;
        double numericValue;
        bool numericTrue;
        const char* money;
        std::int64_t big;
    };
    const Case cases[] = {
        {3.141592653589793, "3.141592653589793", "123456789012345678901234567890.1234567890",
         123456789012345678901234567890.123456789, true, "12.5", INT64_MAX},
        {4.94e-324, "5e-324", "-0.0000000001", -1e-10, true, "-0.25", INT64_MIN},
        {1e-30, "1e-30", "0.0000000000", 0.0, false, "0", 2147483648},
    };
    std::unique_ptr<clsOdbcSql> result(db_.SqlOpen("select d, n, m, g from numbers order by k"));
    ASSERT_NE(result, nullptr) << db_.GetLastError();
    EXPECT_EQ(result->GetColumn("m")->GetCType(), SQL_C_DOUBLE);
    EXPECT_EQ(result->GetColumn("n")->GetCType(), SQL_C_CHAR);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.realText);
        ASSERT_TRUE(result->SqlNext()) << result->GetErrorMessage();
        EXPECT_EQ(result->GetDouble("d"), c.real);
        EXPECT_EQ(result->GetString("d"), clsString(c.realText));
        EXPECT_EQ(result->GetString("n"), clsString(c.numeric));
        EXPECT_EQ(result->GetDouble("n"), c.numericValue);
        EXPECT_EQ(result->GetBool("n"), c.numericTrue);
        EXPECT_EQ(result->GetString("m"), clsString(c.money));
        EXPECT_EQ(result->GetInt64("g"), c.big);
        clsString big;
        big.SetInteger(c.big, 10, 0, false);
        EXPECT_EQ(result->GetString("g"), big);
    }
}
