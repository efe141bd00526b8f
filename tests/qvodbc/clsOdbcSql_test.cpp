// Tests of the result set: moving through rows and scrolling, the table catalogue, two result
// sets at once on one connection, long binary values both ways through files on SQLite and
// PostgreSQL, a result set that has no statement, and result sets whose database disconnects
// or is destroyed under them.
#include <gtest/gtest.h>

#include <sqlext.h>

#include <memory>
#include <string>

#include "qvodbc/clsOdbcSql.h"
#include "tests/qvodbc/OdbcFixtures.h"

using dorvbase::clsString;
using qvodbc::clsOdbcDatabase;
using qvodbc::clsOdbcSql;

namespace {

// n bytes of every value, zeros included, so that no text conversion goes unnoticed.
std::string Bytes(std::size_t n) {
    std::string bytes(n, '\0');
    // Every value is derived from its index. 131 is odd, so i * 131 takes all 256 byte values once
    // in each block of 256, zeros included, and i / 256 shifts each block. For example, i = 0
    // gives 0 and i = 1 gives 131, while i = 256 gives (33536 + 1) % 256 = 1, so the second block
    // does not repeat the first.
    for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<char>((i * 131 + i / 256) % 256);
    return bytes;
}

// A result set left without a statement: every move and read fails as it normally does.
void ExpectEveryCallFails(clsOdbcSql& result, const std::string& file) {
    // The order matters: SqlNext is tried first, so SqlEof checks the state a failed move leaves
    // behind.
    EXPECT_FALSE(result.SqlNext());
    EXPECT_TRUE(result.SqlEof());
    EXPECT_FALSE(result.SqlFirst());
    EXPECT_FALSE(result.SqlLast());
    EXPECT_FALSE(result.SqlPrevious());
    EXPECT_FALSE(result.SqlGoTo(1));
    EXPECT_EQ(result.GetColumnsCount(), 0);
    EXPECT_EQ(result.GetColumn(0), nullptr);
    EXPECT_EQ(result.GetString("name"), clsString());
    EXPECT_EQ(result.GetInt("x"), 0);
    // The output goes to a separate ".out" file, so the input file handed to SetBinaryData is
    // never overwritten; both calls are expected to move 0 bytes.
    EXPECT_EQ(result.GetBinaryData("name", (file + ".out").c_str()), 0);
    EXPECT_EQ(result.SetBinaryData(file.c_str()), 0);
    // This is the same fixed text the statement-less result set in WithoutStatementEveryCallFails
    // reports, spelling included.
    EXPECT_EQ(result.GetErrorMessage(), clsString("uncknow error"));
}

}  // namespace

// Either database, with a round trip of long binary values through files.
template <class Fixture>
class BlobTest : public Fixture {
protected:
    // Stores blobs of several sizes through a file and reads each back into another file.
    void RoundTripBlobs(const char* table) {
        // db_ lives in a dependent base class, so it is reached through this-> and bound to a
        // short name here.
        qvodbc::clsOdbcDatabase& db = this->db_;
        // The sizes sit around 32768: exactly 32768, one byte past it, and 70000 = 2 * 32768 +
        // 4464, plus a single byte.
        const std::size_t sizes[] = {1, 32768, 32769, 70000};
        // Each size gets its own row id, 1 to 4, so the select below reads back only the row just
        // stored.
        int id = 0;
        for (const std::size_t size : sizes) {
            SCOPED_TRACE(size);
            ++id;
            const std::string bytes = Bytes(size);
            // Write returns the file's path; the same in.bin is rewritten for every size.
            const std::string in = this->Write("in.bin", bytes);
            const std::string insert = std::string("insert into ") + table + "(id, data) values(" +
                                       std::to_string(id) + ", ?)";
            // SqlSetBinaryData returns the number of bytes it stored, which must equal the file's
            // length.
            EXPECT_EQ(db.SqlSetBinaryData(insert.c_str(), in.c_str()), static_cast<int>(size))
                << db.GetLastError();

            const std::string select =
                std::string("select id, data from ") + table + " where id = " + std::to_string(id);
            std::unique_ptr<clsOdbcSql> result(db.SqlOpen(select.c_str()));
            // A fatal assertion returns from RoundTripBlobs, skipping the remaining sizes.
            ASSERT_NE(result, nullptr) << db.GetLastError();
            ASSERT_TRUE(result->SqlNext());
            EXPECT_EQ(result->GetBinaryData("data", this->Path("out.bin").c_str()),
                      static_cast<int>(size))
                << result->GetErrorMessage();
            // The comparison sits in EXPECT_TRUE so that a mismatch does not print two strings of
            // up to 70000 bytes.
            EXPECT_TRUE(this->Read("out.bin") == bytes);
        }
    }
};

class clsOdbcSqlSqlite : public BlobTest<SqliteTest> {
protected:
    void SetUp() override {
        BlobTest::SetUp();
        // If the base SetUp failed, for instance with no connection, the tables are not created.
        if (HasFatalFailure()) return;
        Execute("create table t(x integer, name varchar(20))");
        Execute("insert into t values(1, 'one')");
        Execute("insert into t values(2, 'two')");
        Execute("insert into t values(3, 'three')");
    }
};

TEST_F(clsOdbcSqlSqlite, NextPastTheEndAndScrolling) {
    std::unique_ptr<clsOdbcSql> result(db_.SqlOpen("select x, name from t order by x"));
    ASSERT_NE(result, nullptr) << db_.GetLastError();
    EXPECT_EQ(result->GetColumnsCount(), 2);
    for (int x = 1; x <= 3; ++x) {
        ASSERT_TRUE(result->SqlNext());
        EXPECT_FALSE(result->SqlEof());
        EXPECT_EQ(result->GetInt("x"), x);
    }
    // Moving past the last row fails, sets the end flag and leaves SQL_NO_DATA as the last return
    // code.
    EXPECT_FALSE(result->SqlNext());
    EXPECT_TRUE(result->SqlEof());
    EXPECT_EQ(result->GetLastReturn(), SQL_NO_DATA);

    // Scrolling still works after the end was reached: SqlLast, SqlPrevious and SqlFirst move back
    // into the rows.
    EXPECT_TRUE(result->SqlLast());
    EXPECT_EQ(result->GetString("name"), clsString("three"));
    EXPECT_TRUE(result->SqlPrevious());
    EXPECT_EQ(result->GetInt("x"), 2);
    EXPECT_TRUE(result->SqlFirst());
    EXPECT_EQ(result->GetInt("x"), 1);
    // Stepping back from the first row fails and also reports end, so SqlEof covers both edges.
    EXPECT_FALSE(result->SqlPrevious());  // before the first row
    EXPECT_TRUE(result->SqlEof());
    // Row numbers for SqlGoTo start at 1: row 3 is "three", and 4 is past the end.
    EXPECT_TRUE(result->SqlGoTo(3));
    EXPECT_EQ(result->GetString("name"), clsString("three"));
    EXPECT_FALSE(result->SqlGoTo(4));
}

// A name finds its column whatever was looked up before, in any order and letter case; of two
// columns of one name, the first.
TEST_F(clsOdbcSqlSqlite, ColumnsByNameInAnyOrder) {
    std::unique_ptr<clsOdbcSql> result(db_.SqlOpen("select 1 as a, 2 as b, 3 as c, 4 as d"));
    ASSERT_NE(result, nullptr) << db_.GetLastError();
    ASSERT_TRUE(result->SqlNext());
    // These orders include repeats and reversals, so a lookup that depends on the previous lookup
    // would return a wrong column.
    const char* const orders[] = {"abcd", "dcba", "acbd", "ddaa", "bbbb", "cadb"};
    for (const char* order : orders) {
        SCOPED_TRACE(order);
        for (const char* name = order; *name; ++name) {
            // Each column's value is its letter's position, so 'c' gives 3.
            EXPECT_EQ(result->GetInt(clsString(std::string(1, *name).c_str())), *name - 'a' + 1);
            // Subtracting 32 turns a lowercase ASCII letter into its capital, so 'c' (99) becomes
            // 'C' (67), which must give the same value.
            EXPECT_EQ(result->GetInt(clsString(std::string(1, *name - 32).c_str())),
                      *name - 'a' + 1);
        }
        // An unknown name gives a null column rather than a default one.
        EXPECT_EQ(result->GetColumn("e"), nullptr);
    }
    std::unique_ptr<clsOdbcSql> twice(db_.SqlOpen("select 1 as x, 2 as y, 3 as x"));
    ASSERT_NE(twice, nullptr) << db_.GetLastError();
    ASSERT_TRUE(twice->SqlNext());
    // The repeated name x must always give the first column's 1, never the third's 3.
    for (const char* name : {"x", "y", "x", "x", "y"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(twice->GetInt(name), *name == 'x' ? 1 : 2);
    }
}

TEST_F(clsOdbcSqlSqlite, ListTablesInAnyCase) {
    // The text "[listtables]" opens the table catalogue rather than running a statement.
    std::unique_ptr<clsOdbcSql> result(db_.SqlOpen("[listtables]"));
    ASSERT_NE(result, nullptr) << db_.GetLastError();
    // Columns are counted from 0 here, so index 2 is the catalogue's third column, TABLE_NAME.
    EXPECT_EQ(result->GetColumn(2)->GetName(), clsString("TABLE_NAME"));
    ASSERT_TRUE(result->SqlNext());
    EXPECT_EQ(result->GetString("TABLE_NAME"), clsString("t"));
    // A lowercase name still finds the catalogue's TABLE_TYPE column.
    EXPECT_EQ(result->GetString("table_type"), clsString("TABLE"));
    EXPECT_FALSE(result->SqlNext());
}

TEST_F(clsOdbcSqlSqlite, TwoResultSetsAtOnce) {
    std::unique_ptr<clsOdbcSql> outer(db_.SqlOpen("select x from t order by x"));
    std::unique_ptr<clsOdbcSql> inner(db_.SqlOpen("select name from t order by x desc"));
    ASSERT_NE(outer, nullptr) << db_.GetLastError();
    ASSERT_NE(inner, nullptr) << db_.GetLastError();
    std::string seen;
    // The two sets move in lockstep, one ascending and one descending, so x = 1 pairs with
    // "three". The && stops inner from moving once outer runs out.
    while (outer->SqlNext() && inner->SqlNext())
        seen += std::to_string(outer->GetInt("x")) + std::string(inner->GetString("name")) + " ";
    EXPECT_EQ(seen, "1three 2two 3one ");
    // A result set given back frees its statement for the next one.
    inner.reset();
    std::unique_ptr<clsOdbcSql> third(db_.SqlOpen("select count(*) from t"));
    ASSERT_NE(third, nullptr);
    ASSERT_TRUE(third->SqlNext());
    // The unnamed count column is reached by its index, 0.
    EXPECT_EQ(third->GetColumn(0)->GetInt(), 3);
}

TEST_F(clsOdbcSqlSqlite, BlobsBothWays) {
    Execute("create table b(id integer, data blob)");
    RoundTripBlobs("b");
}

TEST_F(clsOdbcSqlSqlite, BlobEdgesGiveZero) {
    Execute("create table b(id integer, data blob)");
    // An empty file and a missing file both store nothing and return 0, so the table stays empty.
    Write("empty.bin", "");
    EXPECT_EQ(
        db_.SqlSetBinaryData("insert into b(id, data) values(1, ?)", Path("empty.bin").c_str()), 0);
    EXPECT_EQ(
        db_.SqlSetBinaryData("insert into b(id, data) values(1, ?)", Path("none.bin").c_str()), 0);
    EXPECT_EQ(db_.SqlGetInt("select count(*) from b"), 0);

    Execute("insert into b values(2, NULL)");
    std::unique_ptr<clsOdbcSql> result(db_.SqlOpen("select data from b"));
    ASSERT_NE(result, nullptr);
    ASSERT_TRUE(result->SqlNext());
    // A NULL value gives 0 bytes and still leaves an empty output file.
    EXPECT_EQ(result->GetBinaryData("data", Path("null.bin").c_str()), 0);
    EXPECT_EQ(Read("null.bin"), "");
    // An unknown column and an output path in a missing folder also give 0.
    EXPECT_EQ(result->GetBinaryData("nosuch", Path("x.bin").c_str()), 0);
    EXPECT_EQ(result->GetBinaryData("data", Path("no/such/folder.bin").c_str()), 0);
}

TEST(clsOdbcSql, WithoutStatementEveryCallFails) {
    // A result set built with no database at all.
    clsOdbcSql result(nullptr);
    EXPECT_FALSE(result.Connect("select 1"));
    EXPECT_EQ(result.GetErrorMessage(), clsString("uncknow error"));
    EXPECT_FALSE(result.SqlNext());
    EXPECT_TRUE(result.SqlEof());
    EXPECT_FALSE(result.SqlFirst());
    EXPECT_FALSE(result.SqlGoTo(1));
    EXPECT_EQ(result.GetBinaryData("x", "unused.bin"), 0);
    EXPECT_EQ(result.SetBinaryData("unused.bin"), 0);
    EXPECT_EQ(result.GetColumnsCount(), 0);

    // A database never connected: opening a statement fails with the fixed text.
    clsOdbcDatabase unconnected(0);  // its statement gets no handle
    EXPECT_EQ(unconnected.SqlOpen("select 1"), nullptr);
    EXPECT_EQ(unconnected.GetLastError(), clsString("uncknow error"));
}

TEST_F(clsOdbcSqlSqlite, DisconnectingTheDatabaseDisconnectsItsResultSets) {
    const std::string file = Write("in.bin", "abc");
    std::unique_ptr<clsOdbcSql> result(db_.SqlOpen("select x, name from t order by x"));
    ASSERT_NE(result, nullptr) << db_.GetLastError();
    ASSERT_TRUE(result->SqlNext());
    clsOdbcSql unopened(&db_);

    db_.Disconnect();
    ExpectEveryCallFails(*result, file);
    // Connect without text reruns the statement the result set already holds.
    EXPECT_FALSE(result->Connect());  // no connection to run it on
    ExpectEveryCallFails(*result, file);

    // Connected again, both run their statements.
    ASSERT_TRUE(db_.Connect(ConnectionString())) << db_.GetErrorMessage();
    // After the database reconnects, the rerun starts again at the first row, "one".
    ASSERT_TRUE(result->Connect()) << result->GetErrorMessage();
    ASSERT_TRUE(result->SqlNext());
    EXPECT_EQ(result->GetString("name"), clsString("one"));
    // The result set that was never opened takes its statement text through Connect.
    ASSERT_TRUE(unopened.Connect("select count(*) as n from t"));
    ASSERT_TRUE(unopened.SqlNext());
    EXPECT_EQ(unopened.GetInt("n"), 3);
}

TEST_F(clsOdbcSqlSqlite, DestroyingTheDatabaseLeavesItsResultSetsWithoutOne) {
    const std::string file = Write("in.bin", "abc");
    auto db = std::make_unique<clsOdbcDatabase>(0);
    ASSERT_TRUE(db->Connect(ConnectionString())) << db->GetErrorMessage();
    std::unique_ptr<clsOdbcSql> result(db->SqlOpen("select x, name from t order by x"));
    ASSERT_NE(result, nullptr) << db->GetLastError();
    ASSERT_TRUE(result->SqlNext());
    clsOdbcSql unopened(db.get());

    // The database is destroyed while result and unopened still refer to it; every later call must
    // fail without touching it.
    db.reset();
    ExpectEveryCallFails(*result, file);
    EXPECT_FALSE(result->Connect());
    EXPECT_FALSE(unopened.Connect("select 1"));
    ExpectEveryCallFails(unopened, file);
    // Here result is destroyed after its database; unopened follows at the end of the scope.
    result.reset();  // touches no database on the way out
}

using clsOdbcSqlPostgres = BlobTest<PostgresDbTest>;

TEST_F(clsOdbcSqlPostgres, BlobsBothWays) {
    Execute("drop table if exists blobs");
    // The PostgreSQL table outlives a run, so it is dropped first, and bytea holds its binary
    // values.
    Execute("create table blobs(id integer, data bytea)");
    RoundTripBlobs("blobs");
}
