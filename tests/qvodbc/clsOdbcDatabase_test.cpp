// Tests of the one-call commands: single values, faulty statements and their texts, commit
// and rollback of SqlExecute, the binary upload undoing itself, the command queue in both
// modes and the autocommit setting it leaves behind, the reasons of a lost connection, and
// connections on threads.
#include <gtest/gtest.h>

#include <sqlext.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "qvodbc/clsOdbcDatabase.h"
#include "qvodbc/clsOdbcSql.h"
#include "support/DebugCheckTest.h"
#include "support/OnThreads.h"
#include "tests/qvodbc/OdbcFixtures.h"

using dorvbase::clsString;
using qvodbc::clsOdbcDatabase;
using qvodbc::clsOdbcSql;

namespace {

bool Autocommit(const clsOdbcDatabase& db) {
    SQLULEN value = 99;
    EXPECT_EQ(SQLGetConnectAttr(db.GetHandle(), SQL_ATTR_AUTOCOMMIT, &value, 0, nullptr),
              SQL_SUCCESS);
    return value == SQL_AUTOCOMMIT_ON;
}

}  // namespace

class clsOdbcDatabaseSqlite : public SqliteTest {
protected:
    void SetUp() override {
        SqliteTest::SetUp();
        if (HasFatalFailure()) return;
        Execute("create table t(x integer, name varchar(20))");
        Execute("insert into t values(1, 'one')");
    }
    int Rows() { return db_.SqlGetInt("select count(*) from t"); }
};

TEST_F(clsOdbcDatabaseSqlite, SingleValuesAndTheirFailures) {
    EXPECT_EQ(db_.SqlGetInt("select x from t"), 1);
    EXPECT_EQ(db_.SqlGetString("select name from t"), clsString("one"));
    EXPECT_EQ(db_.SqlGetString("select x from t"), clsString("1"));

    EXPECT_EQ(db_.SqlGetInt("select x from t where x = 5"), 0);  // no row is no error
    EXPECT_TRUE(db_.GetLastError().IsEmpty());
    EXPECT_EQ(db_.SqlGetString("select name from t where x = 5"), clsString());
    EXPECT_TRUE(db_.GetLastError().IsEmpty());

    EXPECT_EQ(db_.SqlGetString("select nosuch from t"), clsString());
    EXPECT_EQ(db_.GetLastError(), clsString("[SQLite]no such column: nosuch (1) (HY000,1,1)"));
    EXPECT_EQ(db_.SqlGetInt("select 7"), 7);
    EXPECT_TRUE(db_.GetLastError().IsEmpty());  // each call starts afresh
}

TEST_F(clsOdbcDatabaseSqlite, FaultyStatementGivesNullAndTheDriversText) {
    EXPECT_EQ(db_.SqlOpen("selec x from t"), nullptr);
    EXPECT_TRUE(db_.GetLastError().Contains("syntax error")) << db_.GetLastError();
    EXPECT_TRUE(db_.GetLastError().Contains("(HY000,1,1)")) << db_.GetLastError();
    std::unique_ptr<clsOdbcSql> result(db_.SqlOpen("select x from t"));
    EXPECT_NE(result, nullptr);
    EXPECT_TRUE(db_.GetLastError().IsEmpty());
}

TEST_F(clsOdbcDatabaseSqlite, ExecuteCommitsOrRollsBackWithTheFlagAndLeavesItOpenWithout) {
    // Without the flag: a failure leaves the open transaction alone.
    ASSERT_TRUE(db_.SqlExecute("insert into t values(2, 'two')", false));
    EXPECT_FALSE(db_.SqlExecute("insert into nosuch values(3)", false));
    EXPECT_EQ(Rows(), 2);
    // With it: the failure rolls the open transaction back.
    EXPECT_FALSE(db_.SqlExecute("insert into nosuch values(3)", true));
    EXPECT_TRUE(db_.GetLastError().Contains("no such table: nosuch"));
    EXPECT_EQ(Rows(), 1);
    // And success commits.
    ASSERT_TRUE(db_.SqlExecute("insert into t values(2, 'two')", true));
    EXPECT_TRUE(db_.RollBack());
    EXPECT_EQ(Rows(), 2);
    // A statement committed with nothing else open runs in autocommit; transactions are
    // explicit again afterwards, success or not.
    EXPECT_FALSE(Autocommit(db_));
    EXPECT_FALSE(db_.SqlExecute("insert into nosuch values(3)", true));
    EXPECT_FALSE(Autocommit(db_));
    ASSERT_TRUE(db_.SqlExecute("insert into t values(3, 'three')", false));
    EXPECT_TRUE(db_.RollBack());
    EXPECT_EQ(Rows(), 2);
}

TEST_F(clsOdbcDatabaseSqlite, ParametersAreValuesNeverStatementText) {
    Execute("create table p(x integer, name text)");
    const clsString hostile("x'); drop table p; --\n\xC3\xA9");
    ASSERT_TRUE(db_.SqlExecute("insert into p values(?, ?)", {clsString("2"), hostile}, true))
        << db_.GetLastError();
    ASSERT_TRUE(
        db_.SqlExecute("insert into p values(?, ?)", {clsString("1"), clsString("a")}, true));
    EXPECT_EQ(db_.SqlGetString("select name from p where x = 2"), hostile);
    ASSERT_TRUE(
        db_.SqlExecute("update p set name = ? where x = ?", {clsString(), clsString("1")}, true));
    EXPECT_EQ(db_.SqlGetString("select '[' || name || ']' from p where x = 1"), clsString("[]"));
    // A statement the database refuses rolls back, with commit.
    ASSERT_TRUE(db_.SqlExecute("insert into t values(3, 'three')", false));
    EXPECT_FALSE(db_.SqlExecute("insert into nosuch values(?)", {clsString("4")}, true));
    EXPECT_TRUE(db_.GetLastError().Contains("no such table: nosuch")) << db_.GetLastError();
    EXPECT_EQ(Rows(), 1);
}

TEST_F(clsOdbcDatabaseSqlite, StatementThatChangesNoRowSucceeds) {
    EXPECT_TRUE(db_.SqlExecute("update t set x = 9 where x = 12345", true)) << db_.GetLastError();
    EXPECT_TRUE(db_.SqlExecute("delete from t where x = 12345", false)) << db_.GetLastError();
    EXPECT_TRUE(db_.GetLastError().IsEmpty());
}

TEST_F(clsOdbcDatabaseSqlite, FailedUploadRollsBack) {
    Execute("create table b(id integer, data blob)");
    Write("one.bin", "x");
    ASSERT_TRUE(db_.SqlExecute("insert into t values(2, 'two')", false));
    EXPECT_EQ(db_.SqlSetBinaryData("insert into b values(1, ?)", Path("none.bin").c_str()), 0);
    EXPECT_EQ(Rows(), 1);
    ASSERT_TRUE(db_.SqlExecute("insert into t values(2, 'two')", false));
    EXPECT_EQ(db_.SqlSetBinaryData("insert into nosuch values(1, ?)", Path("one.bin").c_str()), 0);
    EXPECT_TRUE(db_.GetLastError().Contains("no such table: nosuch"));
    EXPECT_EQ(Rows(), 1);
    EXPECT_EQ(db_.SqlSetBinaryData("insert into b values(1, ?)", Path("one.bin").c_str()), 1);
    EXPECT_TRUE(db_.RollBack());
    EXPECT_EQ(db_.SqlGetInt("select count(*) from b"), 1);  // committed
}

TEST_F(clsOdbcDatabaseSqlite, CommandQueueAllOrNothingOrEachAlone) {
    EXPECT_EQ(db_.PushCommand("insert into t values(2, 'two')"), 0);
    EXPECT_EQ(db_.PushCommand("insert into nosuch values(3)"), 1);
    EXPECT_EQ(db_.PushCommand("insert into t values(4, 'four')"), 2);
    EXPECT_EQ(db_.PushCommand("insert into alsonot values(5)"), 3);

    // In a transaction the first failure undoes the run.
    EXPECT_EQ(db_.ExecuteCommands(true), 0);
    EXPECT_EQ(db_.GetLastError(), clsString("[SQLite]no such table: nosuch (1) (HY000,1,1)"));
    EXPECT_EQ(Rows(), 1);

    // Alone, each good command stays; the error is still the first one.
    EXPECT_EQ(db_.ExecuteCommands(false), 0);
    EXPECT_EQ(db_.GetLastError(), clsString("[SQLite]no such table: nosuch (1) (HY000,1,1)"));
    EXPECT_TRUE(db_.RollBack());  // nothing left to undo
    EXPECT_EQ(db_.SqlGetString("select group_concat(x) from t"), clsString("1,2,4"));
    EXPECT_FALSE(Autocommit(db_));  // as it was after Connect
}

TEST_F(clsOdbcDatabaseSqlite, CommandQueueThatSucceedsCommitsAndStays) {
    db_.PushCommand("insert into t values(2, 'two')");
    db_.PushCommand("update t set name = 'many'");
    EXPECT_EQ(db_.ExecuteCommands(true), 1);
    EXPECT_TRUE(db_.GetLastError().IsEmpty());
    EXPECT_TRUE(db_.RollBack());
    EXPECT_EQ(Rows(), 2);
    EXPECT_EQ(db_.ExecuteCommands(true), 1);  // the same commands again
    EXPECT_EQ(Rows(), 3);
    EXPECT_EQ(db_.SqlGetInt("select count(*) from t where name = 'many'"), 3);
}

TEST_F(clsOdbcDatabaseSqlite, TransactionFlagAndAutocommit) {
    EXPECT_EQ(db_.SetTransaction(false), SQL_SUCCESS);
    EXPECT_TRUE(Autocommit(db_));
    EXPECT_EQ(db_.SetTransaction(true), SQL_SUCCESS);
    EXPECT_FALSE(Autocommit(db_));
    db_.PushCommand("insert into t values(2, 'two')");
    EXPECT_EQ(db_.ExecuteCommands(false), 1);
    EXPECT_FALSE(Autocommit(db_));

    clsOdbcDatabase unconnected(0);
    EXPECT_EQ(unconnected.SetTransaction(true), SQL_INVALID_HANDLE);
}

using clsOdbcDatabasePostgres = PostgresDbTest;

TEST_F(clsOdbcDatabasePostgres, FailedExecuteWithCommitRollsBack) {
    Execute("drop table if exists rb");
    Execute("create table rb(x integer primary key)");
    ASSERT_TRUE(db_.SqlExecute("insert into rb values(1)", false));
    EXPECT_FALSE(db_.SqlExecute("insert into rb values(1)", true));  // duplicate key
    EXPECT_TRUE(db_.GetLastError().Contains("duplicate key")) << db_.GetLastError();
    EXPECT_TRUE(db_.GetLastError().Contains("(23505,1,")) << db_.GetLastError();
    // The transaction is usable again and the pending row is gone.
    EXPECT_EQ(db_.SqlGetInt("select count(*) from rb"), 0) << db_.GetLastError();
    EXPECT_TRUE(db_.SqlExecute("update rb set x = 2 where x = 5", true)) << db_.GetLastError();
}

// A statement committed alone goes in one exchange with the server, in autocommit: it is
// durable at once, a failure leaves no transaction aborted, and the next statement without
// commit opens a transaction again.
TEST_F(clsOdbcDatabasePostgres, AStatementCommittedAloneLeavesTransactionsExplicit) {
    clsOdbcDatabase other(0);
    ASSERT_TRUE(other.Connect("PostgreSQL ANSI", "127.0.0.1", Port(), "", PostgresServer::kUser,
                              PostgresServer::kPassword, "postgres"))
        << other.GetErrorMessage();
    Execute("drop table if exists alone");
    Execute("create table alone(x integer primary key)");
    ASSERT_TRUE(db_.SqlExecute("insert into alone values(?)", {clsString("1")}, true));
    EXPECT_EQ(other.SqlGetInt("select count(*) from alone"), 1);
    EXPECT_FALSE(db_.SqlExecute("insert into alone values(?)", {clsString("1")}, true));
    EXPECT_TRUE(db_.GetLastError().Contains("(23505,1,")) << db_.GetLastError();
    EXPECT_FALSE(Autocommit(db_));
    ASSERT_TRUE(db_.SqlExecute("insert into alone values(2)", false));
    EXPECT_EQ(other.SqlGetInt("select count(*) from alone"), 1);
    EXPECT_TRUE(db_.RollBack());
    EXPECT_EQ(db_.SqlGetInt("select count(*) from alone"), 1);
}

// ---------------------------------------------------------------- reads end their transaction

TEST_F(clsOdbcDatabaseSqlite, AClosedReadLeavesNoLockButTheCallersTransactionStays) {
    clsOdbcDatabase other(0);
    ASSERT_TRUE(other.Connect(ConnectionString())) << other.GetErrorMessage();
    // A read, closed: the other connection may write at once.
    {
        std::unique_ptr<clsOdbcSql> result(db_.SqlOpen("select x from t"));
        ASSERT_TRUE(result->SqlNext());
    }
    EXPECT_TRUE(other.SqlExecute("insert into t values(2, 'two')", true)) << other.GetLastError();
    EXPECT_EQ(Rows(), 2);
    EXPECT_TRUE(other.SqlExecute("insert into t values(3, 'three')", true)) << other.GetLastError();
    // Two reads open: closing the first leaves the second readable.
    std::unique_ptr<clsOdbcSql> first(db_.SqlOpen("select x from t order by x"));
    std::unique_ptr<clsOdbcSql> second(db_.SqlOpen("select x from t order by x"));
    ASSERT_TRUE(first && second);
    ASSERT_TRUE(second->SqlNext());
    first.reset();
    ASSERT_TRUE(second->SqlNext());
    EXPECT_EQ(second->GetInt("x"), 2);
    second.reset();
    EXPECT_TRUE(other.SqlExecute("delete from t where x = 3", true)) << other.GetLastError();
    // The caller's own work: a read inside it commits nothing.
    ASSERT_TRUE(db_.SqlExecute("insert into t values(9, 'nine')", false));
    EXPECT_EQ(db_.SqlGetInt("select count(*) from t where x = 9"), 1);
    EXPECT_TRUE(db_.RollBack());
    EXPECT_EQ(db_.SqlGetInt("select count(*) from t where x = 9"), 0);
    // So is a transaction the caller began with the flag.
    ASSERT_EQ(db_.SetTransaction(true), SQL_SUCCESS);
    ASSERT_TRUE(db_.SqlExecute("insert into t values(9, 'nine')", false));
    EXPECT_EQ(Rows(), 3);
    EXPECT_TRUE(db_.RollBack());
    EXPECT_EQ(Rows(), 2);
}

TEST_F(clsOdbcDatabasePostgres, AClosedReadLeavesNoSessionIdleInTransaction) {
    clsOdbcDatabase other(0);
    ASSERT_TRUE(other.Connect("PostgreSQL ANSI", "127.0.0.1", Port(), "", PostgresServer::kUser,
                              PostgresServer::kPassword, "postgres"))
        << other.GetErrorMessage();
    const clsString pid = db_.SqlGetString("select pg_backend_pid()");
    const clsString state = "select state from pg_stat_activity where pid = " + pid;
    EXPECT_EQ(other.SqlGetString(state), clsString("idle"));
    {
        std::unique_ptr<clsOdbcSql> result(db_.SqlOpen("select 1"));
        ASSERT_TRUE(result);
    }
    EXPECT_EQ(other.SqlGetString(state), clsString("idle"));
    // The caller's work stays open until the caller ends it.
    Execute("drop table if exists idle");
    Execute("create table idle(x integer)");
    ASSERT_TRUE(db_.SqlExecute("insert into idle values(1)", false));
    EXPECT_EQ(db_.SqlGetInt("select count(*) from idle"), 1);
    EXPECT_EQ(other.SqlGetString(state), clsString("idle in transaction"));
    EXPECT_TRUE(db_.RollBack());
    EXPECT_EQ(other.SqlGetString(state), clsString("idle"));
}

// ---------------------------------------------------------------- a lost connection

// After the server ends the session, every failure tells the driver's reason, and the
// connection's own text keeps the first one: a driver that leaves a later failure without
// records still has a reason to give.
TEST_F(clsOdbcDatabasePostgres, EveryFailureOfALostConnectionTellsWhy) {
    clsOdbcDatabase other(0);
    ASSERT_TRUE(other.Connect("PostgreSQL ANSI", "127.0.0.1", Port(), "", PostgresServer::kUser,
                              PostgresServer::kPassword, "postgres"))
        << other.GetErrorMessage();
    const clsString pid = db_.SqlGetString("select pg_backend_pid()");
    ASSERT_EQ(other.SqlGetString("select pg_terminate_backend(" + pid + ")"), clsString("1"));
    EXPECT_FALSE(db_.SqlExecute("select 1", true));
    const clsString first = db_.GetLastError();
    EXPECT_FALSE(first.IsEmpty());
    EXPECT_FALSE(db_.GetConnected());
    EXPECT_FALSE(db_.SqlExecute("select 2", {clsString("x")}, true));
    EXPECT_FALSE(db_.GetLastError().IsEmpty());
    EXPECT_EQ(db_.SqlOpen("select 3"), nullptr);
    EXPECT_FALSE(db_.GetLastError().IsEmpty());
    EXPECT_EQ(db_.GetErrorMessage(), first);
}

// ---------------------------------------------------------------- threads

// A connection and its statements serve one thread at a time. Three threads looping SqlOpen on
// one connection once freed blocks twice and crashed; a debug build now stops at the second
// thread's entry, with a message.
using clsOdbcDatabaseDeathTest = DebugCheckTest;

TEST_F(clsOdbcDatabaseDeathTest, ASecondThreadInAConnectionInUseStops) {
    clsOdbcDatabase db(0);
    const auto second = [&db](auto enter) {
        const qvodbc::clsOdbcConnection::Use first(db);
        std::thread([&] { enter(); }).join();
    };
    EXPECT_DEATH(second([&db] { delete db.SqlOpen("select 1"); }),
                 "a second thread entered an ODBC connection");
    EXPECT_DEATH(second([&db] { db.SqlExecute("select 1", true); }), "one thread at a time");
    EXPECT_DEATH(second([&db] { clsOdbcSql other(&db); }), "one thread at a time");
    // The same thread nests; another thread may take the connection once it is free.
    {
        const qvodbc::clsOdbcConnection::Use first(db);
        EXPECT_EQ(db.SqlGetInt("select 1"), 0);
    }
    std::thread([&db] { EXPECT_EQ(db.SqlGetInt("select 1"), 0); }).join();
}

// The pattern that works: a connection per thread, each on its own statements and result sets;
// and one connection handed from thread to thread, each done before the next begins.
class clsOdbcDatabaseThreads : public OdbcTest {
protected:
    // Each of three threads connects with its own database and reads rows times.
    void ConnectionPerThread(const clsString& connection) {
        const std::vector<int> wrong = OnThreads(3, [&connection](int t) {
            clsOdbcDatabase db(0);
            if (!db.Connect(connection)) return 1000;
            int faults = 0;
            for (int i = 0; i < 30; ++i) {
                std::unique_ptr<clsOdbcSql> result(
                    db.SqlOpen("select " + clsString(t * 100 + i, 0) + " as v"));
                faults += !result || !result->SqlNext() || result->GetInt("v") != t * 100 + i;
            }
            return faults;
        });
        EXPECT_EQ(wrong, std::vector<int>(3, 0));
    }
};

TEST_F(clsOdbcDatabaseThreads, AConnectionPerThreadOnSqliteAndPostgres) {
    ConnectionPerThread(clsString("DRIVER={SQLite3};Database=" + Path("t.db") + ";"));
    const PostgresServer* server = PostgresOrSkip();
    if (!server) return;
    std::string password;  // braced, its "}" doubled
    for (const char* c = PostgresServer::kPassword; *c; ++c)
        password += *c == '}' ? "}}" : std::string(1, *c);
    ConnectionPerThread(("DRIVER={PostgreSQL ANSI};SERVER=127.0.0.1;Port=" +
                         std::to_string(server->Port()) + ";UID=" + PostgresServer::kUser +
                         ";PWD={" + password + "};DATABASE=postgres;")
                            .c_str());
}

TEST_F(clsOdbcDatabaseSqlite, AConnectionHandedFromThreadToThread) {
    for (int t = 0; t < 3; ++t) {
        std::thread([this, t] {
            Execute(("insert into t values(" + std::to_string(t + 10) + ", 'x')").c_str());
            std::unique_ptr<clsOdbcSql> result(db_.SqlOpen("select count(*) as n from t"));
            ASSERT_TRUE(result && result->SqlNext());
            EXPECT_EQ(result->GetInt("n"), t + 2);
        }).join();
    }
}
