// Tests of the connection: the connection strings it builds and shows (no driver needed),
// transactions and disconnecting seen from a second connection, a DSN, the statement pool,
// and a PostgreSQL login whose password needs braces.
#include <gtest/gtest.h>

#include <sqlext.h>

#include <memory>
#include <string>

#include "qvodbc/clsOdbcConnection.h"
#include "qvodbc/clsOdbcDatabase.h"
#include "qvodbc/clsOdbcSql.h"
#include "qvodbc/clsOdbcStatement.h"
#include "tests/qvodbc/OdbcFixtures.h"

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

using dorvbase::clsString;
using qvodbc::clsOdbcConnection;
using qvodbc::clsOdbcDatabase;
using qvodbc::clsOdbcSql;
using qvodbc::clsOdbcStatement;

namespace {

constexpr const char* kNoDriver = "VelmoraNoSuchDriver";  // in no odbcinst.ini

}  // namespace

TEST(clsOdbcConnection, BuildsEachPartAsKeyValueBracingOnlyWhatNeedsIt) {
    struct Case {
        const char* name;
        const char *driver, *server, *extra, *dsn, *user, *password, *database;
        const char* shown;  // GetConnectionString(false): the entries without the last ";"
    };
    const Case cases[] = {
        {"driver, server, raw options", kNoDriver, "S", "Port=1", "", "", "", "",
         "DRIVER=VelmoraNoSuchDriver;SERVER=S;Port=1"},
        {"dsn and user: user first", "", "", "", "dsn", "u", "", "", "UID=u;DSN=dsn"},
        {"all parts in order", kNoDriver, "h", "A=1;B=2", "n", "u", "p", "db",
         "DRIVER=VelmoraNoSuchDriver;SERVER=h;UID=u;PWD=p;DATABASE=db;DSN=n;A=1;B=2"},
        {"password with } and ;", kNoDriver, "", "", "", "", "p}w;x", "",
         "DRIVER=VelmoraNoSuchDriver;PWD={p}}w;x}"},
        {"blanks at the ends, inner brace", kNoDriver, " h ", "", "", "a{b", "", "",
         "DRIVER=VelmoraNoSuchDriver;SERVER={ h };UID={a{b}"},
        {"inner blank needs nothing", "PostgreSQL ANSI", "", "", "", "", "", "my db",
         "DRIVER=PostgreSQL ANSI;DATABASE=my db"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clsOdbcConnection connection(0);
        EXPECT_FALSE(
            connection.Connect(c.driver, c.server, c.extra, c.dsn, c.user, c.password, c.database));
        EXPECT_EQ(connection.GetConnectionString(false), clsString(c.shown));
        EXPECT_FALSE(connection.GetErrorMessage().IsEmpty());  // the driver manager said why
    }
}

// A clsString built with an explicit length keeps the NUL as its second byte. Connect refuses such
// a part before allocating any handle, so the return is SQL_ERROR, there is no diagnostic to read,
// and GetHandle stays null.
TEST(clsOdbcConnection, PartHoldingNulFailsWithoutDriverCall) {
    clsOdbcConnection connection(0);
    const clsString password("a\0b", 3);
    EXPECT_FALSE(connection.Connect(kNoDriver, "", "", "", "u", password, ""));
    EXPECT_EQ(connection.GetLastReturn(), SQL_ERROR);
    EXPECT_TRUE(connection.GetErrorMessage().IsEmpty());  // no handle was made
    EXPECT_EQ(connection.GetHandle(), nullptr);
    // The length 16 covers "DRIVER=x;PWD=a", the NUL and "b", so the NUL sits inside the whole
    // string and not at its end; the single-string Connect refuses it the same way, leaving no
    // message.
    EXPECT_FALSE(connection.Connect(clsString("DRIVER=x;PWD=a\0b", 16)));
    EXPECT_TRUE(connection.GetErrorMessage().IsEmpty());
}

// Each given string is trimmed at its ends, stripped of blanks around a ";", and loses empty
// entries and its last ";". The hidden form drops every entry keyed UID, PWD, Password or User in
// any case. A braced value stays one entry even across ";" or "UID=" inside it, and PWDX is kept
// because only whole keys match.
TEST(clsOdbcConnection, GivenStringIsTrimmedAndShownWithOrWithoutCredentials) {
    struct Case {
        const char* given;
        const char* shown;
        const char* hidden;
    };
    const Case cases[] = {
        {"  DRIVER={d};UID={u};PWD={p}  ", "DRIVER={d};UID={u};PWD={p}", "DRIVER={d}"},
        {"Driver=x; pwd={a;b}}c} ;Password=q;User=u;Server=s;",
         "Driver=x;pwd={a;b}}c};Password=q;User=u;Server=s", "Driver=x;Server=s"},
        {"DRIVER={a;UID=b};uid=1;UID=2;PWD=c", "DRIVER={a;UID=b};uid=1;UID=2;PWD=c",
         "DRIVER={a;UID=b}"},
        {"DSN=x;;PWDX=1", "DSN=x;PWDX=1", "DSN=x;PWDX=1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        clsOdbcConnection connection(0);
        EXPECT_FALSE(connection.Connect(clsString(c.given)));
        EXPECT_EQ(connection.GetConnectionString(false), clsString(c.shown));
        EXPECT_EQ(connection.GetConnectionString(true), clsString(c.hidden));
    }
}

// With no connection, Commit and RollBack fail before any driver call, so the last return stays at
// its initial SQL_SUCCESS.
TEST(clsOdbcConnection, CommitAndRollBackNeedAConnection) {
    clsOdbcConnection connection(0);
    EXPECT_FALSE(connection.Commit());
    EXPECT_FALSE(connection.RollBack());
    EXPECT_EQ(connection.GetLastReturn(), SQL_SUCCESS);  // the driver was not asked
    connection.Disconnect();
    connection.Disconnect();  // twice is harmless
    EXPECT_FALSE(connection.GetConnected());
}

using clsOdbcConnectionSqlite = SqliteTest;

// Two connections share the fixture's file. SqlExecute with false leaves the insert in an open
// transaction, which the RollBack below undoes. Because of the 2 s lock timeout in the connection
// string, a read lock held by other would make db_'s next write fail.
TEST_F(clsOdbcConnectionSqlite, CommitRollBackAndDisconnectAsSeenByAnotherConnection) {
    Execute("create table t(x integer)");
    clsOdbcDatabase other(0);
    ASSERT_TRUE(other.Connect(ConnectionString())) << other.GetErrorMessage();
    // Each read of the other connection ends its transaction, so that this one may write.
    const auto seen = [&other] {
        const int rows = other.SqlGetInt("select count(*) from t");
        EXPECT_TRUE(other.Commit()) << other.GetErrorMessage();
        return rows;
    };

    ASSERT_TRUE(db_.SqlExecute("insert into t values(1)", false)) << db_.GetLastError();
    EXPECT_EQ(seen(), 0);
    EXPECT_TRUE(db_.RollBack());
    EXPECT_EQ(db_.SqlGetInt("select count(*) from t"), 0);

    ASSERT_TRUE(db_.SqlExecute("insert into t values(2)", false));
    EXPECT_TRUE(db_.Commit()) << db_.GetErrorMessage();
    EXPECT_EQ(seen(), 1);

    ASSERT_TRUE(db_.SqlExecute("insert into t values(3)", false));
    db_.Disconnect();  // commits
    EXPECT_FALSE(db_.GetConnected());
    // Two rows: 2 was committed, 3 was committed by Disconnect, and 1 was rolled back.
    EXPECT_EQ(seen(), 2);
}

// The DSN from OdbcEnvironment names a file outside the test's folder. A row written through the
// DSN and then read by connecting to DsnFile directly shows that both reach the same file.
TEST_F(clsOdbcConnectionSqlite, DsnRowsReachItsFile) {
    clsOdbcDatabase viaDsn(0);
    {
#ifdef __SANITIZE_ADDRESS__
        __lsan::ScopedDisabler driverLeak;  // the SQLite driver keeps what it read of the DSN
#endif
        ASSERT_TRUE(viaDsn.Connect("", "", "", OdbcEnvironment::kDsn, "", "", ""))
            << viaDsn.GetErrorMessage();
    }
    // A DSN-only connection shows just its DSN entry, without the last ";".
    EXPECT_EQ(viaDsn.GetConnectionString(false), clsString("DSN=VelmoraSqlite"));
    // The DSN's file lives as long as the program: a repeated run finds the table there.
    ASSERT_TRUE(viaDsn.SqlExecute("drop table if exists d", true)) << viaDsn.GetLastError();
    ASSERT_TRUE(viaDsn.SqlExecute("create table d(x integer)", true)) << viaDsn.GetLastError();
    ASSERT_TRUE(viaDsn.SqlExecute("insert into d values(42)", true)) << viaDsn.GetLastError();
    viaDsn.Disconnect();

    clsOdbcDatabase direct(0);
    ASSERT_TRUE(direct.Connect(
        clsString(("DRIVER=SQLite3;Database=" + odbcEnvironment->DsnFile() + ";").c_str())));
    EXPECT_EQ(direct.SqlGetInt("select x from d"), 42) << direct.GetLastError();
}

// GetFreeStatement marks each statement it hands out busy, so two calls give two objects.
// Disconnect frees the handle and makes the statement free, and the next request reuses that same
// object with a new handle.
TEST_F(clsOdbcConnectionSqlite, PoolHandsOutBusyStatementsWithHandlesAndTakesThemBack) {
    clsOdbcStatement* first = db_.GetFreeStatement();
    clsOdbcStatement* second = db_.GetFreeStatement();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_FALSE(first->IsFree());
    EXPECT_NE(first->GetHandle(), nullptr);  // made while connected: a handle at once
    EXPECT_NE(second->GetHandle(), nullptr);

    first->Disconnect();  // given back
    EXPECT_TRUE(first->IsFree());
    EXPECT_EQ(first->GetHandle(), nullptr);
    clsOdbcStatement* again = db_.GetFreeStatement();
    EXPECT_EQ(again, first);
    EXPECT_NE(again->GetHandle(), nullptr);
}

// The driver manager's diagnostic, with its state and codes in parentheses, stays readable after
// the failure.
TEST_F(clsOdbcConnectionSqlite, FailedConnectKeepsTheDriversReason) {
    clsOdbcConnection connection(0);
    EXPECT_FALSE(connection.Connect(kNoDriver, "", "", "", "", "", ""));
    EXPECT_FALSE(connection.GetConnected());
    EXPECT_TRUE(connection.GetErrorMessage().Contains(
        "Can't open lib 'VelmoraNoSuchDriver' : file not found (01000,1,0)"))
        << connection.GetErrorMessage();
    // A connection that failed connects later.
    EXPECT_TRUE(connection.Connect(ConnectionString())) << connection.GetErrorMessage();
}

using clsOdbcConnectionPostgres = PostgresDbTest;

TEST_F(clsOdbcConnectionPostgres, SevenPartLoginWithBracedPassword) {
    // The fixture logged in with the seven parts: driver, server, Port in the options, user,
    // a password holding "}", ";", "{" and a blank, and the database.
    EXPECT_TRUE(db_.GetConnected());
    EXPECT_EQ(db_.SqlGetString("select current_user"), clsString("velt")) << db_.GetLastError();
    // The shown string follows the part order DRIVER, SERVER, UID, PWD, DATABASE, then the
    // options. The password is braced and its "}" doubled. Port() ends in ";", which
    // xLeft(Length() - 1) drops because the shown string has no last ";".
    EXPECT_EQ(db_.GetConnectionString(false),
              clsString("DRIVER=PostgreSQL ANSI;SERVER=127.0.0.1;UID=velt;PWD={se}}cr;et{ pw};"
                        "DATABASE=postgres;") +
                  Port().xLeft(Port().Length() - 1));
    // The hidden form keeps the same entries minus UID and PWD.
    EXPECT_EQ(db_.GetConnectionString(true),
              clsString("DRIVER=PostgreSQL ANSI;SERVER=127.0.0.1;DATABASE=postgres;") +
                  Port().xLeft(Port().Length() - 1));

    // A wrong password reaches the server, which refuses the login; its reason comes back through
    // GetErrorMessage.
    clsOdbcDatabase wrong(0);
    EXPECT_FALSE(wrong.Connect("PostgreSQL ANSI", "127.0.0.1", Port(), "", PostgresServer::kUser,
                               "se}cr", "postgres"));
    EXPECT_TRUE(wrong.GetErrorMessage().Contains("password authentication failed"))
        << wrong.GetErrorMessage();
}
