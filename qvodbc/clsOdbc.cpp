// clsOdbc.cpp
// Return-code test, connected state and diagnostic text of the ODBC layer's base.
#include "qvodbc/clsOdbc.h"

#include <sqlext.h>

#include "qvodbc/OdbcCalls.h"

namespace qvodbc {

namespace {

// Casting to unsigned short turns SQL_ERROR (-1) into 65535, so no negative code can equal any of
// the three codes tested.
bool IsSuccess(short ret) {
    // On the unsigned code: every negative code lies above SQL_NEED_DATA.
    const auto code = static_cast<unsigned short>(ret);
    return code == SQL_SUCCESS || code == SQL_SUCCESS_WITH_INFO || code == SQL_NEED_DATA;
}

}  // namespace

bool clsOdbc::SetConnected(bool connected) {
    // Asking for the state already held calls neither Connect nor Disconnect and returns that
    // state.
    if (connected == connected_) return connected_;
    if (!connected) {
        Disconnect();
        return connected_;
    }
    return Connect();
}

bool clsOdbc::Ok(short ret) {
    // Stored before the test, so Ok() and GetLastReturn report this code even when it is a
    // failure.
    lastReturn_ = ret;
    return IsSuccess(ret);
}

bool clsOdbc::Ok() const {
    return IsSuccess(lastReturn_);
}

dorvbase::clsString clsOdbc::ErrorMessage(short handleType, void* handle) const {
    dorvbase::clsString text;
    if (!handle) return text;
    dorvbase::clsString state;
    dorvbase::clsString message;
    SQLINTEGER native = 0;
    // Diagnostic records are numbered from 1; the loop stops at the first call that does not
    // succeed, such as SQL_NO_DATA past the last record.
    for (SQLSMALLINT record = 1;; ++record) {
        const SQLRETURN ret = odbc::GetDiagRec(handleType, handle, record, state, native, message);
        // A message M with state S, record 2 and native 7 appends "M (S,2,7)".
        if (ret != SQL_SUCCESS && ret != SQL_SUCCESS_WITH_INFO) break;
        text += message;
        text += " (";
        text += state;
        text += ",";
        text += dorvbase::clsString(record, 0);
        text += ",";
        text += dorvbase::clsString(static_cast<int>(native), 0);
        text += ")";
    }
    return text;
}

}  // namespace qvodbc
