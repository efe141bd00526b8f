// Tests of the bound columns: buffers by SQL type and every getter on every type, with SQLite
// and PostgreSQL (which reports booleans and bits as text and text as long text); NULL;
// storing into the buffer; long text cut at the buffer cap; a file sent as a parameter inside
// a data-at-execution sequence the test drives.
#include <gtest/gtest.h>

#include <sqlext.h>

#include <memory>
#include <string>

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

}  // namespace

using clsOdbcColumnSqlite = SqliteTest;

TEST_F(clsOdbcColumnSqlite, EveryTypeThroughEveryGetter) {
    Execute(
        "create table t(v varchar(10), s smallint, b bit, g bigint, i integer, d double, "
        "n numeric(10,2), ti tinyint, tx text, dt date, bl blob, z varchar(5), f varchar(3))");
    Execute(
        "insert into t values('abcdefghij', -5, 1, 5000000000, 7, -2.75, 12.5, -3, "
        "'42 apples', '2024-01-02', x'0102', NULL, '0')");
    const Expected cases[] = {
        {"v", SQL_VARCHAR, 11, "abcdefghij", 0, 0.0, true},
        {"s", SQL_SMALLINT, 2, "-5", -5, -5.0, true},
        {"b", SQL_BIT, 4, "1", 1, 1.0, true},
        // 5000000000 cut to 32 bits is 705032704.
        {"g", SQL_BIGINT, 8, "5000000000", 705032704, 5e9, true},
        {"i", SQL_INTEGER, 4, "7", 7, 7.0, true},
        {"d", SQL_DOUBLE, 8, "-2.75", -2, -2.75, true},
        {"n", SQL_DOUBLE, 8, "12.5", 12, 12.5, true},
        {"ti", SQL_TINYINT, 1, "-3", -3, -3.0, true},
        {"tx", SQL_LONGVARCHAR, 131072, "42 apples", 42, 42.0, false},
        {"dt", SQL_TYPE_DATE, 64, "2024-01-02", 2024, 2024.0, true},
        {"bl", SQL_BINARY, 64, "", 0, 0.0, false},
        {"z", SQL_VARCHAR, 6, "", 0, 0.0, false},
        {"f", SQL_VARCHAR, 4, "0", 0, 0.0, false},  // "0" is false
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

    s = 12345678;  // 4 bytes into 2: refused
    s = 1.5;
    EXPECT_EQ(s.GetInt(), -5);
    i = 99;
    EXPECT_EQ(i.GetInt(), 99);
    d = 1.25;
    EXPECT_DOUBLE_EQ(d.GetDouble(), 1.25);
    b = false;
    EXPECT_FALSE(b.GetBool());
    v = "zyxwvutsrqponm";  // cut to the buffer length, 11; the spare byte ends it
    EXPECT_EQ(v.GetString(), clsString("zyxwvutsrqp"));
    v = clsString("xy");
    EXPECT_EQ(v.GetString(), clsString("xy"));
    z = "ab";  // a NULL value takes a value
    EXPECT_FALSE(z.IsNull());
    EXPECT_EQ(z.GetString(), clsString("ab"));
}

TEST_F(clsOdbcColumnSqlite, TextLongerThanTheCapArrivesCut) {
    Execute("create table w(x varchar(200000))");
    // 150000 letters: the hex text of 75000 zero bytes with every digit made an "a".
    Execute("insert into w values(replace(hex(zeroblob(75000)), '0', 'a'))");
    std::unique_ptr<clsOdbcSql> result(db_.SqlOpen("select x from w"));
    ASSERT_NE(result, nullptr);
    ASSERT_TRUE(result->SqlNext());
    EXPECT_EQ(result->GetColumn(0)->BufferLen(), clsOdbcColumn::kMaxTextBuffer);
    const clsString text = result->GetString("x");
    EXPECT_EQ(text.Length(), clsOdbcColumn::kMaxTextBuffer - 1);
    EXPECT_EQ(text.CountChar('a', clsString::ccAll), text.Length());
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
        {"v", SQL_VARCHAR, 11, "abc", 0, 0.0, true},
        {"s", SQL_SMALLINT, 2, "-5", -5, -5.0, true},
        {"b", SQL_VARCHAR, 256, "1", 1, 1.0, true},  // bits come as text
        {"g", SQL_BIGINT, 8, "5000000000", 705032704, 5e9, true},
        {"i", SQL_INTEGER, 4, "7", 7, 7.0, true},
        {"d", SQL_FLOAT, 8, "-2.75", -2, -2.75, true},
        {"n", SQL_NUMERIC, 8, "12.5", 12, 12.5, true},
        {"tx", SQL_LONGVARCHAR, 131072, "42 x", 42, 42.0, false},
        {"dt", SQL_TYPE_DATE, 64, "2024-01-02", 2024, 2024.0, true},
        {"bl", SQL_LONGVARBINARY, 64, "", 0, 0.0, false},
        {"t", SQL_VARCHAR, 6, "1", 1, 1.0, true},  // booleans come as "1" and "0"
        {"f", SQL_VARCHAR, 6, "0", 0, 0.0, false},
        {"z", SQL_VARCHAR, 6, "", 0, 0.0, false},
    };
    CheckRow(db_, "select * from coltypes", cases, static_cast<int>(std::size(cases)));
}
