// OdbcFixtures.h
// Fixtures of the ODBC layer's tests: a SQLite database file in the test's own folder and
// the test program's PostgreSQL server, each with a connected clsOdbcDatabase.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "dorvbase/text/clsString.h"
#include "qvodbc/clsOdbcDatabase.h"
#include "support/OdbcEnvironment.h"
#include "support/TempFolder.h"

class SqliteTest : public TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        ASSERT_TRUE(db_.Connect(ConnectionString())) << db_.GetErrorMessage();
    }
    void TearDown() override {
        db_.Disconnect();
        TempFolderTest::TearDown();
    }

    // The test's database file t.db; a lock held by another connection fails after 2 s.
    dorvbase::clsString ConnectionString() const {
        return dorvbase::clsString("DRIVER={SQLite3};Database=" + Path("t.db") + ";Timeout=2000;");
    }
    void Execute(const char* sql) { ASSERT_TRUE(db_.SqlExecute(sql, true)) << db_.GetLastError(); }

    qvodbc::clsOdbcDatabase db_{0};
};

class PostgresDbTest : public PostgresTest {
protected:
    void SetUp() override {
        PostgresTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(db_.Connect("PostgreSQL ANSI", "127.0.0.1", Port(), "",
                                PostgresServer::kUser, PostgresServer::kPassword, "postgres"))
            << db_.GetErrorMessage();
    }

    // The extra options: the server's port.
    dorvbase::clsString Port() const {
        return dorvbase::clsString(("Port=" + std::to_string(server_->Port()) + ";").c_str());
    }
    void Execute(const char* sql) { ASSERT_TRUE(db_.SqlExecute(sql, true)) << db_.GetLastError(); }

    qvodbc::clsOdbcDatabase db_{0};
};
