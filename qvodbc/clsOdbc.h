// clsOdbc.h
// The base of every class of the ODBC layer: a connected flag, the last ODBC return code and
// the diagnostic records of a handle as text.
#pragma once

#include <sql.h>

#include "dorvbase/text/clsString.h"

namespace qvodbc {

class clsOdbc {
public:
    // The layer's text for a failure of which the driver gave no record (a result set or a
    // column without a statement).
    static constexpr const char* kNoReason = "uncknow error";

    clsOdbc() = default;
    virtual ~clsOdbc() = default;
    clsOdbc(const clsOdbc&) = delete;
    clsOdbc& operator=(const clsOdbc&) = delete;

    // Life cycle, defined by each class of the layer
    virtual bool Connect() = 0;  // the new connected state
    virtual void Disconnect() = 0;
    // The diagnostic text of the object's handles; may be empty.
    virtual dorvbase::clsString GetErrorMessage() const = 0;

    // Connected state
    bool GetConnected() const { return connected_; }
    // Asking for another state than the current one disconnects (false) or runs Connect()
    // (true); returns the state reached.
    bool SetConnected(bool connected);

    // Return codes
    // Stores ret as the last return code; true for SQL_SUCCESS, SQL_SUCCESS_WITH_INFO and
    // SQL_NEED_DATA. Every negative code and SQL_NO_DATA are failures.
    bool Ok(short ret);
    bool Ok() const;  // the same test on the last return code
    short GetLastReturn() const { return lastReturn_; }

    // Every diagnostic record of the handle, each as message + " (" + state + "," + record
    // number + "," + native error + ")", nothing between them; empty for a null handle or
    // one without records.
    dorvbase::clsString ErrorMessage(short handleType, void* handle) const;

protected:
    bool connected_ = false;
    short lastReturn_ = 0;  // an SQLRETURN
};

}  // namespace qvodbc
