// clsOdbcDatabase.h
// The connection the rest of the system uses: one-call statements and small queries through
// temporary result sets, a file sent as a long binary parameter, a queue of commands run
// together, and the error text of the last failure. It knows every result set made on it, so
// none of them reaches a freed handle after it disconnects or is destroyed.
#pragma once

#include <sql.h>

#include <vector>

#include "dorvbase/text/clsString.h"
#include "dorvbase/text/clsStrings.h"
#include "qvodbc/clsOdbcConnection.h"

namespace qvodbc {

class clsOdbcSql;

class clsOdbcDatabase : public clsOdbcConnection {
public:
    explicit clsOdbcDatabase(int unused);
    // Disconnects (which commits), then cuts every result set loose: they fail from then on
    // as result sets without a database do.
    ~clsOdbcDatabase() override;

    // Connecting
    // First disconnects every result set made on this database (each gives its statement
    // back and drops its columns; moving and reading then fail as without a statement), then
    // the connection. A result set can run its statement again after a new Connect.
    void Disconnect() override;
    // The connection's diagnostic records; without any, the driver's reason for the failure
    // after which it said the connection was gone (the server closed it), until the next
    // Connect.
    dorvbase::clsString GetErrorMessage() const override;

    // One-call statements. Each clears the last error text first and passes the text to the
    // driver as it is; after a failure GetLastError() holds the driver's diagnostics, and
    // when they tell that the server closed the connection, GetConnected() is false.
    // Reads (SqlOpen, SqlGetInt, SqlGetString) outside the caller's transaction (the
    // transaction flag, or HoldsWork) end the transaction they began when the last of them
    // is closed, so that they hold no lock; the caller's transaction stays open.
    // The executed statement with its columns bound, owned by the caller; null on failure.
    [[nodiscard]] clsOdbcSql* SqlOpen(const dorvbase::clsString& sql);
    // Runs the statement. With commit, success commits and failure rolls the open
    // transaction back; without it the transaction stays open either way.
    bool SqlExecute(const dorvbase::clsString& sql, bool commit);
    // The same with the statement's parameter markers bound, in order, to the texts: values
    // passed as they are, never read as statement text.
    bool SqlExecute(const dorvbase::clsString& sql,
                    const std::vector<dorvbase::clsString>& parameters, bool commit);
    // The first column of the first row as int or text; 0 or "" without a row (the error
    // text then stays empty) or on failure.
    int SqlGetInt(const dorvbase::clsString& sql);
    dorvbase::clsString SqlGetString(const dorvbase::clsString& sql);
    // Runs the statement, which holds one parameter marker, with the file's content as the
    // parameter and commits; the bytes sent. 0 (rolled back) for a missing or empty file and
    // on any failure.
    int SqlSetBinaryData(const dorvbase::clsString& sql, const dorvbase::clsString& fileName);

    // Transactions
    // Stores the flag and sets autocommit to its opposite; the driver's return code.
    short SetTransaction(bool on);

    // Command queue
    int PushCommand(const dorvbase::clsString& sql);  // its index
    // Runs the queued commands in order; the queue stays. With transaction all or nothing:
    // the first failure rolls back and ends the run, and success commits at the end. Without
    // it every command commits alone and a failure does not stop the run. 1 when every
    // command succeeded, else 0; GetLastError() keeps the first failure. The transaction flag
    // and the connection's autocommit setting are as before afterwards.
    int ExecuteCommands(bool transaction);

    dorvbase::clsString GetLastError() const { return lastError_; }

private:
    friend class clsOdbcSql;  // registers and forgets itself
    void AddResultSet(clsOdbcSql* resultSet);
    void RemoveResultSet(clsOdbcSql* resultSet);
    // A statement other than a read is about to run: outside autocommit it is the caller's
    // work, which a read does not commit.
    void NoteWork();
    // The read gave its statement back: commits when no transaction of the caller's is open
    // and no other result set holds a statement (its cursor could close).
    void EndRead(const clsOdbcSql& read);

    // Connects sql with the statement; true when it gave a first row. A failure other than
    // "no row" leaves its text in the last error text.
    bool OpenFirstRow(clsOdbcSql& sql, const dorvbase::clsString& text);
    // Keeps the failed statement's error text as the last error; when the driver says the
    // connection is gone, the database is not connected (its handles stay until Disconnect),
    // and a failure without records tells the reason the connection went.
    void Failed(const clsOdbcSql& statement);
    // After a failure whose text is reason: when the driver says the connection is gone, the
    // database is not connected and the first such reason the driver gave is kept.
    void NoteDead(const dorvbase::clsString& reason);
    bool ConnectionDead() const;  // the driver's word that the connection is gone
    // SqlExecute, with the parameters when there are.
    bool ExecuteStatement(const dorvbase::clsString& sql,
                          const std::vector<dorvbase::clsString>* parameters, bool commit);
    // No transaction of the caller's (the flag, HoldsWork, autocommit set by the caller) and no
    // result set holding a statement: a statement may commit alone.
    bool NothingOpen() const;
    // The end of SqlExecute: commits (with commit) what ran, else keeps the error text and
    // rolls back (with commit); whether it ran and committed.
    bool EndExecute(clsOdbcSql& statement, bool ran, bool commit);
    SQLRETURN SetAutocommit(bool on);
    bool IsAutocommit() const;  // the connection's setting; false without a connection

    bool transaction_ = false;
    dorvbase::clsString lastError_;
    dorvbase::clsString lostReason_;       // why the connection went, until the next Connect
    dorvbase::clsStrings commands_;        // the queue, in push order
    std::vector<clsOdbcSql*> resultSets_;  // every result set made on this database, borrowed
};

}  // namespace qvodbc
