// clsOdbcConnection.h
// An ODBC connection: builds its connection string from parts (or takes one whole), opens the
// connection with autocommit off and READ COMMITTED, and keeps a pool of statements that it
// owns and deletes when it disconnects. A connection and its statements are used by one thread
// at a time: the caller serialises (a connection per thread is the simple way); a debug build
// stops with a message when a second thread enters a connection another one is in.
#pragma once

#include <sql.h>

#include <atomic>
#include <thread>

#include "dorvbase/collections/clsPCollection.h"
#include "dorvbase/text/clsString.h"
#include "qvodbc/clsOdbc.h"
#include "qvodbc/clsOdbcStatement.h"

namespace qvodbc {

class clsOdbcConnection : public clsOdbc {
public:
    // Held by each operation of the layer on the connection, its statements and its result
    // sets for the operation's span; the same thread may nest them. In a debug build a thread
    // that makes one while another thread holds one stops the program with a message rather
    // than corrupt the pool; a release build checks nothing.
    class Use {
    public:
        explicit Use(const clsOdbcConnection& connection);
        ~Use();
        Use(const Use&) = delete;
        Use& operator=(const Use&) = delete;

    private:
        const clsOdbcConnection& connection_;
    };

    explicit clsOdbcConnection(int unused);
    ~clsOdbcConnection() override;  // disconnects, which commits

    // Connecting
    // Disconnects, stores the seven parts and connects with the string built from them: each
    // non-empty part as KEY=value; in the order DRIVER, SERVER, UID, PWD, DATABASE, DSN, the
    // value in braces (each "}" doubled) when it holds ";", "{", "}" or a blank at either end;
    // then the extra options as they stand.
    bool Connect(const dorvbase::clsString& driver, const dorvbase::clsString& server,
                 const dorvbase::clsString& extra, const dorvbase::clsString& dsn,
                 const dorvbase::clsString& user, const dorvbase::clsString& password,
                 const dorvbase::clsString& database);
    // Connects with the given string, trimmed of blanks, or with the built one when it is
    // empty; a string holding a NUL fails without a driver call. Returns the connected state;
    // after a failure GetErrorMessage tells why.
    bool Connect(const dorvbase::clsString& connectionString);
    bool Connect() override;  // with the built string
    // Commits the open transaction, deletes the pooled statements and releases the
    // connection and environment. Harmless when not connected.
    void Disconnect() override;

    // Transactions; false without a connection handle (no driver call then). Either, when it
    // succeeds, ends the caller's work (HoldsWork).
    bool Commit();
    bool RollBack();
    // Whether statements other than reads may have run since the transaction last ended: the
    // caller's transaction, which only Commit, RollBack or Disconnect ends.
    bool HoldsWork() const { return holdsWork_; }

    // Statements
    // A statement of the pool marked busy: a free one, else a new one (which gets its handle
    // at once while connected). The pool keeps ownership; Disconnect() on the statement gives
    // it back. Null only when the pool cannot grow.
    clsOdbcStatement* GetFreeStatement();

    // Texts
    // The connection string last used, its entries (split at ";" outside braces, trimmed)
    // joined by ";"; hide leaves out every PWD, PASSWORD, UID and USER entry (any case).
    dorvbase::clsString GetConnectionString(bool hide) const;
    // The environment's diagnostic text followed by the connection's.
    dorvbase::clsString GetErrorMessage() const override;

    SQLHDBC GetHandle() const { return connection_; }

private:
    dorvbase::clsString BuildConnectionString() const;
    // Steps after the string is known: handles, attributes, SQLDriverConnect.
    bool OpenConnection(const dorvbase::clsString& connectionString);

    SQLHENV environment_ = nullptr;  // null when not connected
    SQLHDBC connection_ = nullptr;   // null when not connected
    dorvbase::clsString driver_;
    dorvbase::clsString server_;
    dorvbase::clsString extra_;  // raw options appended to the built string
    dorvbase::clsString dsn_;
    dorvbase::clsString user_;
    dorvbase::clsString password_;
    dorvbase::clsString database_;
    dorvbase::clsString connectionString_;                   // last used, given or built
    dorvbase::clsPCollection<clsOdbcStatement> statements_;  // the pool, owning
    // The thread inside (no thread: none), and how many Uses it holds; debug builds only.
    mutable std::atomic<std::thread::id> usingThread_{};
    mutable int uses_ = 0;  // written by the usingThread_ thread alone

protected:
    bool holdsWork_ = false;  // see HoldsWork
};

}  // namespace qvodbc
