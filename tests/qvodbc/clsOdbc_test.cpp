// Tests of the layer's base: which return codes count as success, the connected state and
// the diagnostic text of a handle.
#include <gtest/gtest.h>

#include <sqlext.h>

#include "qvodbc/clsOdbcDatabase.h"
#include "tests/qvodbc/OdbcFixtures.h"

using dorvbase::clsString;
using qvodbc::clsOdbcDatabase;

TEST(clsOdbc, OkCountsSuccessInfoAndNeedDataOnly) {
    struct Case {
        short code;
        bool ok;
    };
    const Case cases[] = {
        {SQL_SUCCESS, true}, {SQL_SUCCESS_WITH_INFO, true}, {SQL_NEED_DATA, true},
        {SQL_ERROR, false},  {SQL_INVALID_HANDLE, false},   {SQL_NO_DATA, false},
        {2, false},          {SQL_STILL_EXECUTING, false},  {-32768, false},
    };
    clsOdbcDatabase db(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(db.Ok(c.code), c.ok);
        EXPECT_EQ(db.GetLastReturn(), c.code);
        EXPECT_EQ(db.Ok(), c.ok);
    }
}

using clsOdbcSqlite = SqliteTest;

TEST_F(clsOdbcSqlite, SetConnectedDisconnectsOrReconnects) {
    // Reconnecting builds the string from the parts.
    ASSERT_TRUE(db_.Connect("SQLite3", "", "Timeout=2000;", "", "", "", Path("t.db").c_str()))
        << db_.GetErrorMessage();
    EXPECT_FALSE(db_.SetConnected(false));
    EXPECT_FALSE(db_.GetConnected());
    EXPECT_TRUE(db_.SetConnected(true)) << db_.GetErrorMessage();
    EXPECT_TRUE(db_.GetConnected());
    EXPECT_TRUE(db_.SetConnected(true));  // no change, no reconnect
}

TEST_F(clsOdbcSqlite, DiagnosticTextHasStateRecordAndNativeCode) {
    EXPECT_EQ(db_.SqlGetInt("select x from nosuch"), 0);
    EXPECT_EQ(db_.GetLastError(), clsString("[SQLite]no such table: nosuch (1) (HY000,1,1)"));
    EXPECT_TRUE(db_.ErrorMessage(SQL_HANDLE_STMT, nullptr).IsEmpty());
}
