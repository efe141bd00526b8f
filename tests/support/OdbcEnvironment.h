// OdbcEnvironment.h
// Test environment of every test program that uses ODBC: before any test it writes
// odbcinst.ini (the SQLite3 driver and both PostgreSQL drivers) and odbc.ini (one SQLite DSN) into
// a temporary folder and points ODBCSYSINI and ODBCINI there, so no test reads or touches
// /etc. A PostgreSQL server is started on the first request only, once per program, and
// stopped after the last test, whatever the outcome.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "support/PostgresServer.h"

class OdbcEnvironment : public ::testing::Environment {
public:
    static constexpr const char* kDsn = "VelmoraSqlite";  // a SQLite file in the folder

    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() /
                  ("velmora_odbc_" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(folder_);
        std::ofstream(folder_ / "odbcinst.ini") << "[SQLite3]\nDriver=libsqlite3odbc.so\n\n"
                                                   "[PostgreSQL ANSI]\nDriver=psqlodbca.so\n\n"
                                                   "[PostgreSQL Unicode]\nDriver=psqlodbcw.so\n";
        std::ofstream(folder_ / "odbc.ini")
            << "[" << kDsn << "]\nDriver=SQLite3\nDatabase=" << DsnFile() << "\nTimeout=2000\n";
        setenv("ODBCSYSINI", folder_.c_str(), 1);
        setenv("ODBCINI", (folder_ / "odbc.ini").c_str(), 1);
    }

    void TearDown() override {
        postgres_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    // The database file behind kDsn.
    std::string DsnFile() const { return (folder_ / "dsn.db").string(); }

    // The server, started on the first call; null when it cannot run (see PostgresProblem).
    const PostgresServer* Postgres() {
        if (!postgres_) {
            postgres_ = std::make_unique<PostgresServer>();
            postgresUp_ = postgres_->Start();
        }
        return postgresUp_ ? postgres_.get() : nullptr;
    }
    const PostgresServer* PostgresTried() const { return postgres_.get(); }

private:
    std::filesystem::path folder_;
    std::unique_ptr<PostgresServer> postgres_;
    bool postgresUp_ = false;
};

// The one environment of the program, registered before main runs.
inline OdbcEnvironment* const odbcEnvironment =
    static_cast<OdbcEnvironment*>(::testing::AddGlobalTestEnvironment(new OdbcEnvironment));

// For a test's SetUp: the running server, or null after marking the test skipped (PostgreSQL
// is not installed) or failed (it is, but does not start).
inline const PostgresServer* PostgresOrSkip() {
    const PostgresServer* server = odbcEnvironment->Postgres();
    if (server) return server;
    const PostgresServer* tried = odbcEnvironment->PostgresTried();
    [tried] {
        if (tried->Missing()) GTEST_SKIP() << tried->Problem();
        FAIL() << tried->Problem();
    }();
    return nullptr;
}
