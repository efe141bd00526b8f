// OdbcFixtures.h
// Fixtures of the ODBC layer's tests, each with a folder of the test's own and a connected
// clsOdbcDatabase: a SQLite file in the folder, or the test program's PostgreSQL server.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "dorvbase/text/clsString.h"
#include "qvodbc/clsOdbcDatabase.h"
#include "support/OdbcEnvironment.h"
#include "support/TempFolder.h"

class OdbcTest : public TempFolderTest {
protected:
    void TearDown() override {
        db_.Disconnect();
        TempFolderTest::TearDown();
    }

    void Execute(const char* sql) { ASSERT_TRUE(db_.SqlExecute(sql, true)) << db_.GetLastError(); }

    qvodbc::clsOdbcDatabase db_{0};
};

class SqliteTest : public OdbcTest {
protected:
    void SetUp() override {
        OdbcTest::SetUp();
        ASSERT_TRUE(db_.Connect(ConnectionString())) << db_.GetErrorMessage();
    }

    // The test's database file t.db; a lock held by another connection fails after 2 s.
    dorvbase::clsString ConnectionString() const {
        return dorvbase::clsString("DRIVER={SQLite3};Database=" + Path("t.db") + ";Timeout=2000;");
    }
};

class PostgresDbTest : public OdbcTest {
protected:
    void SetUp() override {
        OdbcTest::SetUp();
        server_ = PostgresOrSkip();
        if (!server_) return;
        ASSERT_TRUE(db_.Connect("PostgreSQL ANSI", "127.0.0.1", Port(), "", PostgresServer::kUser,
                                PostgresServer::kPassword, "postgres"))
            << db_.GetErrorMessage();
    }

    // The extra options: the server's port.
    dorvbase::clsString Port() const {
        return dorvbase::clsString(("Port=" + std::to_string(server_->Port()) + ";").c_str());
    }

    const PostgresServer* server_ = nullptr;  // running while the test runs
};
