// clsOdbcConnection.cpp
// Connection string building and showing, the connect sequence, the statement pool.
#include "qvodbc/clsOdbcConnection.h"

#include <sqlext.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "dorvbase/collections/HandOver.h"
#include "dorvbase/concurrency/clsMutex.h"
#include "dorvbase/concurrency/clsMutexLock.h"

namespace qvodbc {

namespace {

constexpr SQLSMALLINT kCompletedLength = 2048;  // the driver's completed string, not kept

// One part of a built connection string: KEY=value; with the value in braces when it could
// otherwise end the entry early or lose blanks. Inside braces "}" is written "}}".
void AppendPart(dorvbase::clsString& text, const char* key, const dorvbase::clsString& value) {
    // An empty value adds nothing, not even the key, so an unset part never reaches the driver as
    // KEY=; and cannot override a driver default.
    if (value.IsEmpty()) return;
    text += key;
    text += "=";
    // Example: a plain abc gives KEY=abc;, while a;b gives KEY={a;b}; and x}y gives KEY={x}}y};
    // because a '}' also forces braces. The doubled '}' lets the driver find the real closing
    // brace.
    const bool braces =
        value.FindChars(";{}") >= 0 || value.GetFirst() == ' ' || value.GetLast() == ' ';
    if (!braces) {
        text += value;
    } else {
        text += "{";
        text += value.Replace("}", "}}", false, true);
        text += "}";
    }
    text += ";";
}

// Connects one at a time across the process: the PostgreSQL driver sets and restores the
// process locale inside SQLDriverConnect, which two connecting threads would race on.
dorvbase::clsMutex& ConnectMutex() {
    // A function-local static is built on first use, which C++11 makes thread-safe, so the mutex
    // exists before the first connect whatever the order of static initialisation.
    static dorvbase::clsMutex mutex;
    return mutex;
}

bool HoldsNul(const dorvbase::clsString& text) {
    // Searches all Length bytes rather than stopping at the first NUL as c_str readers would, so
    // an embedded NUL is found; an empty string has length 0 and holds none.
    return std::memchr(text.c_str(), 0, static_cast<std::size_t>(text.Length())) != nullptr;
}

// The key of an entry (before the first "="), trimmed.
dorvbase::clsString EntryKey(const dorvbase::clsString& entry) {
    // Example: the entry " PWD =x" gives the key "PWD" once trimmed, so blanks around the key do
    // not stop it being hidden.
    dorvbase::clsString key = entry.TokenLeft('=');
    return key.Trim();
}

bool IsCredential(const dorvbase::clsString& entry) {
    const dorvbase::clsString key = EntryKey(entry);
    return key == "PWD" || key == "PASSWORD" || key == "UID" || key == "USER";
}

}  // namespace

clsOdbcConnection::Use::Use(const clsOdbcConnection& connection) : connection_(connection) {
#ifndef NDEBUG
    const std::thread::id me = std::this_thread::get_id();
    std::thread::id inside;
    // compare_exchange_strong claims the connection only when no thread holds it. On failure,
    // inside receives the holder, and a holder equal to this thread is a nested Use, which is
    // allowed.
    if (!connection_.usingThread_.compare_exchange_strong(inside, me) && inside != me) {
        std::fputs(
            "qvodbc: a second thread entered an ODBC connection while another thread was using "
            "it; a connection and its statements are used by one thread at a time\n",
            stderr);
        std::abort();
    }
    // Counts the holder's nested Uses so that only the outermost destructor releases the
    // connection.
    ++connection_.uses_;
#endif
}

clsOdbcConnection::Use::~Use() {
#ifndef NDEBUG
    // When the holder's last Use ends, usingThread_ returns to the empty id and another thread may
    // enter.
    if (--connection_.uses_ == 0) connection_.usingThread_.store(std::thread::id());
#endif
}

clsOdbcConnection::clsOdbcConnection(int) : statements_(true) {}

clsOdbcConnection::~clsOdbcConnection() {
    Disconnect();
}

bool clsOdbcConnection::Connect(const dorvbase::clsString& driver,
                                const dorvbase::clsString& server, const dorvbase::clsString& extra,
                                const dorvbase::clsString& dsn, const dorvbase::clsString& user,
                                const dorvbase::clsString& password,
                                const dorvbase::clsString& database) {
    Disconnect();
    // All seven parts are stored, empty ones too, so a part passed empty here drops out of every
    // later built string.
    driver_ = driver;
    server_ = server;
    extra_ = extra;
    dsn_ = dsn;
    user_ = user;
    password_ = password;
    database_ = database;
    // The empty string makes Connect build the text from the parts just stored.
    return Connect(dorvbase::clsString());
}

bool clsOdbcConnection::Connect() {
    return Connect(dorvbase::clsString());
}

bool clsOdbcConnection::Connect(const dorvbase::clsString& connectionString) {
    // The Use is taken before Disconnect, which takes its own Use nested on the same thread.
    const Use use(*this);
    // 1. Disconnect; 2. the string to use.
    Disconnect();
    dorvbase::clsString text = connectionString;
    // A string of only blanks trims to empty and so falls back to the built string.
    text.Trim();
    const bool built = text.IsEmpty();
    if (built) text = BuildConnectionString();
    // Kept even when the NUL check below fails, so GetConnectionString shows the string that was
    // tried.
    connectionString_ = text;
    // The driver would read a string cut at the NUL.
    const bool nul = built ? HoldsNul(driver_) || HoldsNul(server_) || HoldsNul(extra_) ||
                                 HoldsNul(dsn_) || HoldsNul(user_) || HoldsNul(password_) ||
                                 HoldsNul(database_)
                           : HoldsNul(text);
    // A built string is checked part by part, because a NUL in any part would cut the built text;
    // a given string is checked whole. Disconnect already cleared connected_, so this returns
    // false with no handles allocated.
    if (nul) {
        lastReturn_ = SQL_ERROR;
        return connected_;
    }
    // 3. A statement is taken before the connection exists and given back at the end.
    clsOdbcStatement* statement = GetFreeStatement();
    // connected_ takes the result of the whole sequence. A failure part way leaves the handles
    // allocated so far, with their diagnostics, for GetErrorMessage and the next Disconnect.
    connected_ = OpenConnection(text);
    if (statement) statement->SetFree(true);
    return connected_;
}

bool clsOdbcConnection::OpenConnection(const dorvbase::clsString& text) {
    // Environment, connection, attributes, connect: the first failing call ends the sequence,
    // its diagnostics kept on the handles.
    if (!Ok(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &environment_))) {
        // Cleared so that Disconnect finds no environment to free after a failed allocation.
        environment_ = nullptr;
        return false;
    }
    // ODBC requires the version to be set on the environment before a connection handle is
    // allocated on it; SQL_OV_ODBC3 selects ODBC 3 behaviour.
    if (!Ok(SQLSetEnvAttr(environment_, SQL_ATTR_ODBC_VERSION,
                          reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0)))
        return false;
    if (!Ok(SQLAllocHandle(SQL_HANDLE_DBC, environment_, &connection_))) {
        connection_ = nullptr;
        return false;
    }
    // Integer attributes travel inside the pointer argument itself, as ODBC defines for them.
    const auto attribute = [this](SQLINTEGER name, SQLULEN value) {
        return Ok(SQLSetConnectAttr(connection_, name, reinterpret_cast<SQLPOINTER>(value), 0));
    };
    // Set before SQLDriverConnect: a 5 second login timeout, autocommit off so work stays open
    // until Commit, RollBack or Disconnect, and read committed isolation. The first failure stops
    // the sequence.
    if (!attribute(SQL_ATTR_LOGIN_TIMEOUT, 5) ||
        !attribute(SQL_ATTR_AUTOCOMMIT, SQL_AUTOCOMMIT_OFF) ||
        !attribute(SQL_ATTR_TXN_ISOLATION, SQL_TXN_READ_COMMITTED))
        return false;
    SQLCHAR completed[kCompletedLength];
    SQLSMALLINT completedLength = 0;
    // The driver only reads the string; the narrow interface is not const-correct.
    const dorvbase::clsMutexLock serial(ConnectMutex());
    // With no window handle and SQL_DRIVER_NOPROMPT, the driver never asks for missing values and
    // fails instead. The completed string is cut to kCompletedLength rather than overrunning the
    // buffer.
    return Ok(SQLDriverConnect(connection_, nullptr,
                               reinterpret_cast<SQLCHAR*>(const_cast<char*>(text.c_str())),
                               static_cast<SQLSMALLINT>(text.Length()), completed, kCompletedLength,
                               &completedLength, SQL_DRIVER_NOPROMPT));
}

void clsOdbcConnection::Disconnect() {
    const Use use(*this);
    // Commits only while connected, and before the statements go. A failed commit does not stop
    // the teardown.
    if (connection_ && connected_) Ok(SQLEndTran(SQL_HANDLE_DBC, connection_, SQL_COMMIT));
    // The statements are cleared while the connection handle they were made on still exists.
    statements_.Clear(true, false);
    if (connection_) {
        SQLDisconnect(connection_);  // also after the server closed it; harmless unconnected
        // SQLDisconnect must come first, because ODBC does not free a connection handle that is
        // still connected.
        SQLFreeHandle(SQL_HANDLE_DBC, connection_);
        connection_ = nullptr;
    }
    if (environment_) {
        // The environment is freed last, after the connection allocated on it.
        SQLFreeHandle(SQL_HANDLE_ENV, environment_);
        environment_ = nullptr;
    }
    connected_ = false;
    // holdsWork_ ends false whether or not the commit above succeeded.
    holdsWork_ = false;
}

bool clsOdbcConnection::Commit() {
    const Use use(*this);
    if (!connection_) return false;
    // On failure holdsWork_ stays set, so HoldsWork still reports the open work.
    if (!Ok(SQLEndTran(SQL_HANDLE_DBC, connection_, SQL_COMMIT))) return false;
    holdsWork_ = false;
    return true;
}

bool clsOdbcConnection::RollBack() {
    const Use use(*this);
    if (!connection_) return false;
    if (!Ok(SQLEndTran(SQL_HANDLE_DBC, connection_, SQL_ROLLBACK))) return false;
    holdsWork_ = false;
    return true;
}

clsOdbcStatement* clsOdbcConnection::GetFreeStatement() {
    const Use use(*this);
    for (int i = 0; i < statements_.Count(); ++i) {
        clsOdbcStatement* statement = statements_[i];
        if (!statement || !statement->IsFree()) continue;
        // A free statement without a handle gets one here. If that fails, it stays free in the
        // pool and the search goes on; when no slot qualifies, a new statement is added.
        if (statement->GetHandle() || statement->Connect()) {
            statement->SetFree(false);
            return statement;
        }
    }
    const int index = dorvbase::HandOver(statements_, std::make_unique<clsOdbcStatement>(this), -1);
    // A negative index means the pool did not take the statement, and null is returned.
    if (index < 0) return nullptr;
    clsOdbcStatement* statement = statements_[index];
    // While disconnected, the new statement stays without a handle and gets one the next time it
    // is taken while free.
    if (connected_) statement->Connect();
    statement->SetFree(false);
    return statement;
}

dorvbase::clsString clsOdbcConnection::GetConnectionString(bool hide) const {
    // Entries end at a ";" outside braces; inside braces "}}" is a "}" and "}" closes.
    dorvbase::clsString shown;
    // flush trims the gathered entry and appends it after a ';' unless it is empty or a hidden
    // credential. It then empties the entry for the next one.
    const auto flush = [&](dorvbase::clsString& entry) {
        entry.Trim();
        if (!entry.IsEmpty() && !(hide && IsCredential(entry))) {
            if (!shown.IsEmpty()) shown += ";";
            shown += entry;
        }
        entry.ClearExt(false, false);
    };
    const char* text = connectionString_.c_str();
    const int length = connectionString_.Length();
    dorvbase::clsString entry;
    bool inBraces = false;
    // Example: DRIVER={a;b};PWD=x with hide gives DRIVER={a;b}. The ';' inside the braces stays in
    // the entry, the one after '}' ends it, and PWD=x is left out. Braces are copied as they
    // stand.
    for (int i = 0; i < length; ++i) {
        const char c = text[i];
        if (inBraces && c == '}') {
            // Inside braces a doubled '}}' is a literal '}' and is copied whole. The i + 1 <
            // length check keeps a final '}' from reading past the end.
            if (i + 1 < length && text[i + 1] == '}') {
                entry.Add(text + i, 2);
                ++i;
                continue;
            }
            // A single '}' closes the braces and is still added to the entry below.
            inBraces = false;
        } else if (!inBraces && c == '{') {
            inBraces = true;
        } else if (!inBraces && c == ';') {
            flush(entry);
            continue;
        }
        entry.AddChar(c);
    }
    // The last entry has no ';' after it, so it is flushed here.
    flush(entry);
    return shown;
}

dorvbase::clsString clsOdbcConnection::GetErrorMessage() const {
    return ErrorMessage(SQL_HANDLE_ENV, environment_) + ErrorMessage(SQL_HANDLE_DBC, connection_);
}

dorvbase::clsString clsOdbcConnection::BuildConnectionString() const {
    dorvbase::clsString text;
    AppendPart(text, "DRIVER", driver_);
    AppendPart(text, "SERVER", server_);
    AppendPart(text, "UID", user_);
    AppendPart(text, "PWD", password_);
    AppendPart(text, "DATABASE", database_);
    AppendPart(text, "DSN", dsn_);
    // extra_ is appended unbraced and unchecked, so it must already be KEY=value; entries; its ';'
    // separators reach the driver as written.
    text += extra_;
    return text;
}

}  // namespace qvodbc
