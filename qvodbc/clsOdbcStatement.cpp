// clsOdbcStatement.cpp
// Allocating, freeing and configuring one pooled statement handle.
#include "qvodbc/clsOdbcStatement.h"

#include <sqlext.h>

#include "qvodbc/OdbcCalls.h"
#include "qvodbc/clsOdbcConnection.h"

namespace qvodbc {

namespace {

// The ODBC cursor type of each enCursorTypes value.
constexpr SQLULEN kCursorTypes[] = {SQL_CURSOR_FORWARD_ONLY, SQL_CURSOR_STATIC,
                                    SQL_CURSOR_KEYSET_DRIVEN, SQL_CURSOR_DYNAMIC};

}  // namespace

// Allocates a statement handle on the owner's connection and returns it to the pool in one of two
// ways: Release keeps the handle after closing its cursor, unbinding its columns and resetting its
// parameters, while Disconnect frees it; SetCursorType maps the enum value through kCursorTypes.
clsOdbcStatement::clsOdbcStatement(clsOdbcConnection* owner) : owner_(owner) {}

clsOdbcStatement::~clsOdbcStatement() {
    if (handle_) SQLFreeHandle(SQL_HANDLE_STMT, handle_);
}

bool clsOdbcStatement::Connect() {
    Disconnect();
    if (!owner_) return connected_;
    // handle_ is cleared on failure so that Disconnect and the destructor only ever free a handle
    // that was allocated.
    connected_ = Ok(SQLAllocHandle(SQL_HANDLE_STMT, owner_->GetHandle(), &handle_));
    if (!connected_) handle_ = nullptr;
    return connected_;
}

void clsOdbcStatement::Disconnect() {
    if (handle_) SQLFreeHandle(SQL_HANDLE_STMT, handle_);
    handle_ = nullptr;
    free_ = true;
    connected_ = false;
}

void clsOdbcStatement::Release() {
    // The || chain stops at the first reset that fails, and the handle is then freed rather than
    // kept for the next user.
    if (handle_ && (!Ok(SQLFreeStmt(handle_, SQL_CLOSE)) || !Ok(SQLFreeStmt(handle_, SQL_UNBIND)) ||
                    !Ok(SQLFreeStmt(handle_, SQL_RESET_PARAMS)))) {
        Disconnect();
        return;
    }
    free_ = true;
}

dorvbase::clsString clsOdbcStatement::GetErrorMessage() const {
    return ErrorMessage(SQL_HANDLE_STMT, handle_);
}

bool clsOdbcStatement::SetCursorType(enCursorTypes type) {
    // The range check keeps the index inside kCursorTypes' four entries; for example, ctDynamic
    // (3) gives SQL_CURSOR_DYNAMIC.
    if (!handle_ || type < ctForwardOnly || type > ctDynamic) return false;
    return Ok(odbc::SetStmtAttr(handle_, SQL_ATTR_CURSOR_TYPE, kCursorTypes[type]));
}

}  // namespace qvodbc
