// Tests of the pooled statement: connecting needs an owner, disconnecting gives it back, and
// each cursor type value asks the driver for its ODBC cursor type.
#include <gtest/gtest.h>

#include <sqlext.h>

#include "qvodbc/clsOdbcStatement.h"
#include "tests/qvodbc/OdbcFixtures.h"

using qvodbc::clsOdbcStatement;

TEST(clsOdbcStatement, WithoutOwnerNeverConnects) {
    clsOdbcStatement statement(nullptr);
    EXPECT_TRUE(statement.IsFree());
    EXPECT_FALSE(statement.Connect());
    EXPECT_EQ(statement.GetHandle(), nullptr);
    EXPECT_FALSE(statement.SetCursorType(clsOdbcStatement::ctStatic));
    EXPECT_TRUE(statement.GetErrorMessage().IsEmpty());
}

using clsOdbcStatementSqlite = SqliteTest;

TEST_F(clsOdbcStatementSqlite, CursorTypesMapToTheOdbcOnes) {
    struct Case {
        clsOdbcStatement::enCursorTypes type;
        SQLULEN odbc;
    };
    const Case cases[] = {
        {clsOdbcStatement::ctForwardOnly, SQL_CURSOR_FORWARD_ONLY},
        {clsOdbcStatement::ctStatic, SQL_CURSOR_STATIC},
        {clsOdbcStatement::ctKeysetDriven, SQL_CURSOR_KEYSET_DRIVEN},
        {clsOdbcStatement::ctDynamic, SQL_CURSOR_DYNAMIC},
    };
    clsOdbcStatement* statement = db_.GetFreeStatement();
    ASSERT_NE(statement, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        ASSERT_TRUE(statement->SetCursorType(c.type)) << statement->GetErrorMessage();
        // A driver may offer another type than asked for (and say so); this one keeps
        // forward-only and static and turns the others into static.
        SQLULEN got = 99;
        ASSERT_EQ(SQLGetStmtAttr(statement->GetHandle(), SQL_ATTR_CURSOR_TYPE, &got, 0, nullptr),
                  SQL_SUCCESS);
        const bool kept = c.odbc == SQL_CURSOR_FORWARD_ONLY || c.odbc == SQL_CURSOR_STATIC;
        EXPECT_EQ(got, kept ? c.odbc : SQL_CURSOR_STATIC);
    }
    statement->Disconnect();
    EXPECT_TRUE(statement->IsFree());
    EXPECT_FALSE(statement->GetConnected());
}
