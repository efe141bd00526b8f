// OdbcCalls.cpp
// Narrow text calls everywhere but Windows; there the wide calls, converting through the
// platform layer (wchar_t is UTF-16 there, the same type as SQLWCHAR).
#include "qvodbc/OdbcCalls.h"

#ifdef _WIN32
#include <string>

#include "dorvbase/platform/platform.h"
#endif

namespace qvodbc::odbc {

namespace {

constexpr SQLSMALLINT kTextBuffer = 256;  // bytes (or wide characters) for names and messages

#ifdef _WIN32
std::wstring Wide(const dorvbase::clsString& text) {
    // UTF-8 never takes fewer bytes than UTF-16 takes code units.
    std::wstring wide(static_cast<std::size_t>(text.Length()) + 1, L'\0');
    const std::size_t n =
        dorvbase::platform::MultiByteToWide(wide.data(), text.c_str(), wide.size());
    wide.resize(n == static_cast<std::size_t>(-1) ? 0 : n);
    return wide;
}

dorvbase::clsString Narrow(const SQLWCHAR* text) {
    const wchar_t* wide = reinterpret_cast<const wchar_t*>(text);
    const std::size_t n = dorvbase::platform::WideToMultiByte(nullptr, wide, 0);
    if (n == static_cast<std::size_t>(-1)) return dorvbase::clsString();
    std::string narrow(n + 1, '\0');
    dorvbase::platform::WideToMultiByte(narrow.data(), wide, narrow.size());
    narrow.resize(n);
    return dorvbase::clsString(narrow);
}
#endif

}  // namespace

#ifdef _WIN32

SQLRETURN Prepare(SQLHSTMT statement, const dorvbase::clsString& sql) {
    std::wstring text = Wide(sql);
    return SQLPrepareW(statement, reinterpret_cast<SQLWCHAR*>(text.data()),
                       static_cast<SQLINTEGER>(text.size()));
}

SQLRETURN Tables(SQLHSTMT statement) {
    return SQLTablesW(statement, nullptr, 0, nullptr, SQL_NTS, nullptr, SQL_NTS, nullptr, 0);
}

SQLRETURN DescribeCol(SQLHSTMT statement, SQLUSMALLINT number, dorvbase::clsString& name,
                      SQLSMALLINT& nameLength, SQLSMALLINT& type, SQLULEN& size,
                      SQLSMALLINT& digits, SQLSMALLINT& nullable) {
    SQLWCHAR buffer[kTextBuffer] = {};
    const SQLRETURN ret = SQLDescribeColW(statement, number, buffer, kTextBuffer, &nameLength,
                                          &type, &size, &digits, &nullable);
    name = Narrow(buffer);
    return ret;
}

SQLRETURN GetDiagRec(SQLSMALLINT handleType, SQLHANDLE handle, SQLSMALLINT record,
                     dorvbase::clsString& state, SQLINTEGER& native, dorvbase::clsString& message) {
    SQLWCHAR stateBuffer[6] = {};
    SQLWCHAR messageBuffer[kTextBuffer] = {};
    SQLSMALLINT length = 0;
    const SQLRETURN ret = SQLGetDiagRecW(handleType, handle, record, stateBuffer, &native,
                                         messageBuffer, kTextBuffer, &length);
    state = Narrow(stateBuffer);
    message = Narrow(messageBuffer);
    return ret;
}

SQLRETURN SetStmtAttr(SQLHSTMT statement, SQLINTEGER attribute, SQLULEN value) {
    return SQLSetStmtAttrW(statement, attribute, reinterpret_cast<SQLPOINTER>(value), 0);
}

#else

SQLRETURN Prepare(SQLHSTMT statement, const dorvbase::clsString& sql) {
    // The driver only reads the text; the narrow interface is not const-correct.
    return SQLPrepare(statement, reinterpret_cast<SQLCHAR*>(const_cast<char*>(sql.c_str())),
                      static_cast<SQLINTEGER>(sql.Length()));
}

SQLRETURN Tables(SQLHSTMT statement) {
    return SQLTables(statement, nullptr, 0, nullptr, SQL_NTS, nullptr, SQL_NTS, nullptr, 0);
}

SQLRETURN DescribeCol(SQLHSTMT statement, SQLUSMALLINT number, dorvbase::clsString& name,
                      SQLSMALLINT& nameLength, SQLSMALLINT& type, SQLULEN& size,
                      SQLSMALLINT& digits, SQLSMALLINT& nullable) {
    SQLCHAR buffer[kTextBuffer] = {};
    const SQLRETURN ret = SQLDescribeCol(statement, number, buffer, kTextBuffer, &nameLength, &type,
                                         &size, &digits, &nullable);
    name = reinterpret_cast<const char*>(buffer);
    return ret;
}

SQLRETURN GetDiagRec(SQLSMALLINT handleType, SQLHANDLE handle, SQLSMALLINT record,
                     dorvbase::clsString& state, SQLINTEGER& native, dorvbase::clsString& message) {
    SQLCHAR stateBuffer[6] = {};
    SQLCHAR messageBuffer[kTextBuffer] = {};
    SQLSMALLINT length = 0;
    const SQLRETURN ret = SQLGetDiagRec(handleType, handle, record, stateBuffer, &native,
                                        messageBuffer, kTextBuffer, &length);
    state = reinterpret_cast<const char*>(stateBuffer);
    message = reinterpret_cast<const char*>(messageBuffer);
    return ret;
}

SQLRETURN SetStmtAttr(SQLHSTMT statement, SQLINTEGER attribute, SQLULEN value) {
    return SQLSetStmtAttr(statement, attribute, reinterpret_cast<SQLPOINTER>(value), 0);
}

#endif

}  // namespace qvodbc::odbc
