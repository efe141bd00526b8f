// clsOdbcDatabase.cpp
// One-call statements, the binary upload, the transaction flag, the command queue and the
// result sets made on the database.
#include "qvodbc/clsOdbcDatabase.h"

#include <sqlext.h>

#include <algorithm>
#include <memory>

#include "qvodbc/clsOdbcColumn.h"
#include "qvodbc/clsOdbcSql.h"

namespace qvodbc {

clsOdbcDatabase::clsOdbcDatabase(int unused) : clsOdbcConnection(unused) {}

clsOdbcDatabase::~clsOdbcDatabase() {
    Disconnect();
    // Cut loose only after Disconnect, which still needs the list to give their statements back. A
    // null owner_ keeps a result set that outlives the database from reaching it.
    for (clsOdbcSql* resultSet : resultSets_) resultSet->owner_ = nullptr;
}

void clsOdbcDatabase::Disconnect() {
    const Use use(*this);
    // The statements go back while the connection that made them still exists.
    for (clsOdbcSql* resultSet : resultSets_) resultSet->Disconnect();
    clsOdbcConnection::Disconnect();
    // The lost reason belongs to the closed connection; clearing it lets the next Connect start
    // without one.
    lostReason_.ClearExt(true, false);
}

dorvbase::clsString clsOdbcDatabase::GetErrorMessage() const {
    dorvbase::clsString text = clsOdbcConnection::GetErrorMessage();
    // The lost reason is only a fallback: any diagnostic record on the handles takes precedence.
    return text.IsEmpty() ? lostReason_ : text;
}

void clsOdbcDatabase::AddResultSet(clsOdbcSql* resultSet) {
    const Use use(*this);
    resultSets_.push_back(resultSet);
}

void clsOdbcDatabase::RemoveResultSet(clsOdbcSql* resultSet) {
    const Use use(*this);
    resultSets_.erase(std::find(resultSets_.begin(), resultSets_.end(), resultSet));
}

void clsOdbcDatabase::NoteWork() {
    // holdsWork_ is tested first, so the driver is asked for the autocommit setting only while no
    // work is noted. Under autocommit the statement commits itself and leaves no work.
    if (!holdsWork_ && !IsAutocommit()) holdsWork_ = true;
}

void clsOdbcDatabase::EndRead(const clsOdbcSql& read) {
    // An open caller transaction, noted work or a lost connection leaves the transaction alone. So
    // does another result set still holding a statement, whose cursor a commit could close.
    if (transaction_ || holdsWork_ || !GetConnected()) return;
    for (const clsOdbcSql* other : resultSets_)
        if (other != &read && other->statement_) return;
    Commit();
}

clsOdbcSql* clsOdbcDatabase::SqlOpen(const dorvbase::clsString& sql) {
    const Use use(*this);
    lastError_.ClearExt(true, false);
    auto result = std::make_unique<clsOdbcSql>(this);
    result->read_ = true;
    // release hands ownership to the caller only on success. On failure the unique_ptr deletes the
    // result set after Failed has read its error text.
    if (result->Connect(sql)) return result.release();
    Failed(*result);
    return nullptr;
}

bool clsOdbcDatabase::SqlExecute(const dorvbase::clsString& sql, bool commit) {
    return ExecuteStatement(sql, nullptr, commit);
}

bool clsOdbcDatabase::SqlExecute(const dorvbase::clsString& sql,
                                 const std::vector<dorvbase::clsString>& parameters, bool commit) {
    return ExecuteStatement(sql, &parameters, commit);
}

bool clsOdbcDatabase::ExecuteStatement(const dorvbase::clsString& sql,
                                       const std::vector<dorvbase::clsString>* parameters,
                                       bool commit) {
    const Use use(*this);
    lastError_.ClearExt(true, false);
    // 1. A statement to commit when nothing else is open runs in autocommit: the driver
    //    commits it with the statement, in one exchange with the server rather than two.
    const bool alone = commit && NothingOpen() && Ok(SetAutocommit(true));
    // alone is true only when commit is asked, nothing is open and autocommit could be switched
    // on. The && order means autocommit is touched only in that case.
    clsOdbcSql statement(this);
    const bool ran = parameters ? statement.ExecuteOnce(sql, *parameters) : statement.Connect(sql);
    // Otherwise Commit or RollBack end the statement explicitly.
    if (!alone) return EndExecute(statement, ran, commit);
    // 2. Back to explicit transactions; a failed statement was rolled back by the database.
    if (!ran) Failed(statement);
    // The statement gives its handle back before autocommit is switched off again.
    statement.Disconnect();
    SetAutocommit(false);
    return ran;
}

bool clsOdbcDatabase::NothingOpen() const {
    // Autocommit already on means the caller set it, so the statement takes the EndExecute path
    // and autocommit is not switched back off.
    if (transaction_ || holdsWork_ || !GetConnected() || IsAutocommit()) return false;
    return std::none_of(resultSets_.begin(), resultSets_.end(),
                        [](const clsOdbcSql* resultSet) { return resultSet->statement_; });
}

bool clsOdbcDatabase::EndExecute(clsOdbcSql& statement, bool ran, bool commit) {
    if (ran) {
        // Without commit, a statement that ran returns true with the transaction still open.
        if (!commit || Commit()) return true;
        lastError_ = GetErrorMessage();
    } else {
        Failed(statement);
    }
    statement.Disconnect();
    // The statement gives its handle back before the rollback. Without commit nothing is rolled
    // back, so the caller's earlier work stays.
    if (commit) RollBack();
    return false;
}

bool clsOdbcDatabase::OpenFirstRow(clsOdbcSql& sql, const dorvbase::clsString& text) {
    lastError_.ClearExt(true, false);
    sql.read_ = true;
    if (!sql.Connect(text)) {
        Failed(sql);
        return false;
    }
    if (sql.SqlNext()) return true;
    // SQL_NO_DATA is an empty result, not a failure: false, with the error text left empty.
    if (sql.GetLastReturn() != SQL_NO_DATA) Failed(sql);
    return false;
}

void clsOdbcDatabase::Failed(const clsOdbcSql& statement) {
    // A failure without records of its own tells the connection's, or why it was lost
    // (GetErrorMessage of the statement asks this database).
    lastError_ = statement.GetErrorMessage();
    NoteDead(lastError_);
}

void clsOdbcDatabase::NoteDead(const dorvbase::clsString& reason) {
    // Only the driver's report of a dead connection changes anything; other failures leave
    // connected_ as it was.
    if (!ConnectionDead()) return;
    connected_ = false;
    // Only the first reason is kept until Disconnect clears it, and kNoReason is never stored.
    if (lostReason_.IsEmpty() && reason != kNoReason) lostReason_ = reason;
}

bool clsOdbcDatabase::ConnectionDead() const {
    SQLUINTEGER dead = SQL_CD_FALSE;
    if (!GetHandle()) return false;
    const SQLRETURN ret =
        SQLGetConnectAttr(GetHandle(), SQL_ATTR_CONNECTION_DEAD, &dead, 0, nullptr);
    // A failing query counts as alive: dead only when the call succeeded and returned SQL_CD_TRUE.
    return (ret == SQL_SUCCESS || ret == SQL_SUCCESS_WITH_INFO) && dead == SQL_CD_TRUE;
}

int clsOdbcDatabase::SqlGetInt(const dorvbase::clsString& sql) {
    const Use use(*this);
    clsOdbcSql result(this);
    if (!OpenFirstRow(result, sql)) return 0;
    const clsOdbcColumn* column = result.GetColumn(0);
    // A missing first column gives 0, the same as no row.
    return column ? column->GetInt() : 0;
}

dorvbase::clsString clsOdbcDatabase::SqlGetString(const dorvbase::clsString& sql) {
    const Use use(*this);
    clsOdbcSql result(this);
    if (!OpenFirstRow(result, sql)) return dorvbase::clsString();
    const clsOdbcColumn* column = result.GetColumn(0);
    return column ? column->GetString() : dorvbase::clsString();
}

int clsOdbcDatabase::SqlSetBinaryData(const dorvbase::clsString& sql,
                                      const dorvbase::clsString& fileName) {
    const Use use(*this);
    lastError_.ClearExt(true, false);
    clsOdbcSql statement(this);
    // The file is sent only after Prepare succeeds. A failed Prepare gives 0, like a missing or
    // empty file.
    const int sent = statement.Prepare(sql) ? statement.SetBinaryData(fileName) : 0;
    // Sent and committed returns the count. Sent but not committed keeps the connection's error
    // text; nothing sent keeps the statement's. Both failures roll back and return 0.
    if (sent > 0 && Commit()) return sent;
    if (sent > 0)
        lastError_ = GetErrorMessage();
    else
        Failed(statement);
    statement.Disconnect();
    RollBack();
    return 0;
}

SQLRETURN clsOdbcDatabase::SetAutocommit(bool on) {
    // Without a connection handle no driver call is made and SQL_INVALID_HANDLE is returned.
    if (!GetHandle()) return SQL_INVALID_HANDLE;
    const SQLULEN value = on ? SQL_AUTOCOMMIT_ON : SQL_AUTOCOMMIT_OFF;
    const SQLRETURN ret =
        SQLSetConnectAttr(GetHandle(), SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(value), 0);
    // Autocommit on commits what was open.
    if (Ok(ret) && on) holdsWork_ = false;
    return ret;
}

bool clsOdbcDatabase::IsAutocommit() const {
    SQLULEN value = SQL_AUTOCOMMIT_OFF;
    if (!GetHandle()) return false;
    const SQLRETURN ret = SQLGetConnectAttr(GetHandle(), SQL_ATTR_AUTOCOMMIT, &value, 0, nullptr);
    // A failing query counts as autocommit off.
    return (ret == SQL_SUCCESS || ret == SQL_SUCCESS_WITH_INFO) && value == SQL_AUTOCOMMIT_ON;
}

short clsOdbcDatabase::SetTransaction(bool on) {
    const Use use(*this);
    transaction_ = on;
    // Transactions on means autocommit off, and the reverse.
    return SetAutocommit(!on);
}

int clsOdbcDatabase::PushCommand(const dorvbase::clsString& sql) {
    const Use use(*this);
    return commands_.AddString(sql);
}

int clsOdbcDatabase::ExecuteCommands(bool transaction) {
    const Use use(*this);
    // 1. Remember the flag and the connection's setting; run in the mode asked for.
    const bool wasTransaction = transaction_;
    // The driver's setting is read before SetTransaction changes it.
    const bool wasAutocommit = IsAutocommit();
    SetTransaction(transaction);
    lastError_.ClearExt(true, false);
    dorvbase::clsString firstError;
    int result = 1;
    try {
        // 2. The commands in order.
        for (int i = 0; i < commands_.Count(); ++i) {
            // A fresh statement for each command, destroyed at the end of each pass.
            clsOdbcSql command(this);
            if (command.Connect(commands_.GetString(i))) {
                if (!transaction) Commit();
                continue;
            }
            const dorvbase::clsString reason = command.GetErrorMessage();
            // result is still 1 only before the first failure, so firstError keeps the first
            // reason.
            if (result == 1) firstError = reason;
            NoteDead(reason);
            result = 0;
            if (transaction) {
                // The handle goes back before the rollback, and break leaves the remaining
                // commands unrun.
                command.Disconnect();
                RollBack();
                break;
            }
        }
        // 3. All of them succeeded: the transaction ends.
        if (transaction && result == 1 && !Commit()) {
            // A failed final commit counts as a failure with the connection's error text, and the
            // work is rolled back.
            firstError = GetErrorMessage();
            RollBack();
            result = 0;
        }
    } catch (...) {
        // 4. An allocation failed on the way.
        RollBack();
        result = 0;
    }
    // 5. Back to the mode found.
    transaction_ = wasTransaction;
    // SetTransaction set autocommit to !transaction, which differs from the setting found exactly
    // when wasAutocommit equals transaction. Example: found on with transaction true turned it
    // off, and 1 == 1 turns it back on.
    if (wasAutocommit == transaction) SetAutocommit(wasAutocommit);
    // Written only after the run, so it holds the first failure; after an exception it is whatever
    // firstError held then.
    lastError_ = firstError;
    return result;
}

}  // namespace qvodbc
