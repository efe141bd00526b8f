// clsOdbcStatement.h
// One ODBC statement handle of a connection's pool. The pool owns the statement; a result set
// borrows it while it is busy and gives it back by releasing it (the handle kept) or
// disconnecting it (the handle freed).
#pragma once

#include <sql.h>

#include "qvodbc/clsOdbc.h"

namespace qvodbc {

class clsOdbcConnection;

class clsOdbcStatement : public clsOdbc {
public:
    // The cursor types a result set may ask for.
    enum enCursorTypes : int {
        ctForwardOnly = 0,   // SQL_CURSOR_FORWARD_ONLY
        ctStatic = 1,        // SQL_CURSOR_STATIC
        ctKeysetDriven = 2,  // SQL_CURSOR_KEYSET_DRIVEN
        ctDynamic = 3,       // SQL_CURSOR_DYNAMIC
    };

    // A free statement of owner (null allowed: it can then never connect), without handle.
    explicit clsOdbcStatement(clsOdbcConnection* owner);
    ~clsOdbcStatement() override;  // frees the handle

    // Life cycle
    // Frees any handle, then allocates one on the owner's connection; false without an owner
    // or when the allocation fails (its diagnostics are the connection's).
    bool Connect() override;
    // Frees the handle; the statement is free and not connected afterwards.
    void Disconnect() override;
    // Gives the statement back to the pool with its handle, for the next user: its cursor
    // closed, its columns unbound, its parameters reset (allocating a handle costs more than
    // a statement's run on a near server). A handle the driver will not reset is freed.
    void Release();
    dorvbase::clsString GetErrorMessage() const override;  // the statement handle's records

    // Handle and attributes
    SQLHSTMT GetHandle() const { return handle_; }
    // Asks the driver for the cursor type; false without a handle or when refused.
    bool SetCursorType(enCursorTypes type);

    // Pool state: a free statement may be handed out by the pool.
    bool IsFree() const { return free_; }
    void SetFree(bool free) { free_ = free; }

private:
    clsOdbcConnection* owner_;   // borrowed
    SQLHSTMT handle_ = nullptr;  // null when not allocated
    bool free_ = true;
};

}  // namespace qvodbc
