// OdbcCalls.cpp
// Narrow text calls everywhere but Windows; there the wide calls, converting through the
// platform layer (wchar_t is UTF-16 there, the same type as SQLWCHAR). The calls are written
// once over the platform's text unit and set of functions.
#include "qvodbc/OdbcCalls.h"

#ifdef _WIN32
#include <string>

#include "dorvbase/platform/platform.h"
#endif

namespace qvodbc::odbc {

namespace {

constexpr SQLSMALLINT kTextBuffer = 256;  // bytes (or wide characters) for names and messages

#ifdef _WIN32
using TextUnit = SQLWCHAR;  // UTF-16
constexpr auto kSQLPrepare = SQLPrepareW;
constexpr auto kSQLExecDirect = SQLExecDirectW;
constexpr auto kSQLTables = SQLTablesW;
constexpr auto kSQLDescribeCol = SQLDescribeColW;
constexpr auto kSQLGetDiagRec = SQLGetDiagRecW;
constexpr auto kSQLSetStmtAttr = SQLSetStmtAttrW;

std::wstring Wide(const dorvbase::clsString& text) {
    // UTF-8 never takes fewer bytes than UTF-16 takes code units.
    std::wstring wide(static_cast<std::size_t>(text.Length()) + 1, L'\0');
    const std::size_t n =
        dorvbase::platform::MultiByteToWide(wide.data(), text.c_str(), wide.size());
    wide.resize(n == static_cast<std::size_t>(-1) ? 0 : n);
    return wide;
}

// call(text, length) with the statement text in the platform's text unit.
template <class Call>
SQLRETURN WithText(const dorvbase::clsString& sql, Call call) {
    std::wstring text = Wide(sql);
    return call(reinterpret_cast<SQLWCHAR*>(text.data()), static_cast<SQLINTEGER>(text.size()));
}

dorvbase::clsString Text(const SQLWCHAR* text) {
    const wchar_t* wide = reinterpret_cast<const wchar_t*>(text);
    const std::size_t n = dorvbase::platform::WideToMultiByte(nullptr, wide, 0);
    if (n == static_cast<std::size_t>(-1)) return dorvbase::clsString();
    std::string narrow(n + 1, '\0');
    dorvbase::platform::WideToMultiByte(narrow.data(), wide, narrow.size());
    narrow.resize(n);
    return dorvbase::clsString(narrow);
}
#else
using TextUnit = SQLCHAR;  // UTF-8
constexpr auto kSQLPrepare = SQLPrepare;
constexpr auto kSQLExecDirect = SQLExecDirect;
constexpr auto kSQLTables = SQLTables;
constexpr auto kSQLDescribeCol = SQLDescribeCol;
constexpr auto kSQLGetDiagRec = SQLGetDiagRec;
constexpr auto kSQLSetStmtAttr = SQLSetStmtAttr;

// call(text, length) with the statement text as it is.
template <class Call>
SQLRETURN WithText(const dorvbase::clsString& sql, Call call) {
    // The driver only reads the text; the narrow interface is not const-correct.
    return call(reinterpret_cast<SQLCHAR*>(const_cast<char*>(sql.c_str())),
                static_cast<SQLINTEGER>(sql.Length()));
}

dorvbase::clsString Text(const SQLCHAR* text) {
    return dorvbase::clsString(reinterpret_cast<const char*>(text));
}
#endif

}  // namespace

SQLRETURN Prepare(SQLHSTMT statement, const dorvbase::clsString& sql) {
    return WithText(sql, [statement](TextUnit* text, SQLINTEGER length) {
        return kSQLPrepare(statement, text, length);
    });
}

SQLRETURN ExecDirect(SQLHSTMT statement, const dorvbase::clsString& sql) {
    return WithText(sql, [statement](TextUnit* text, SQLINTEGER length) {
        return kSQLExecDirect(statement, text, length);
    });
}

SQLRETURN Tables(SQLHSTMT statement) {
    return kSQLTables(statement, nullptr, 0, nullptr, SQL_NTS, nullptr, SQL_NTS, nullptr, 0);
}

SQLRETURN DescribeCol(SQLHSTMT statement, SQLUSMALLINT number, dorvbase::clsString& name,
                      SQLSMALLINT& nameLength, SQLSMALLINT& type, SQLULEN& size,
                      SQLSMALLINT& digits, SQLSMALLINT& nullable) {
    TextUnit buffer[kTextBuffer] = {};
    const SQLRETURN ret = kSQLDescribeCol(statement, number, buffer, kTextBuffer, &nameLength,
                                          &type, &size, &digits, &nullable);
    name = Text(buffer);
    return ret;
}

SQLRETURN GetDiagRec(SQLSMALLINT handleType, SQLHANDLE handle, SQLSMALLINT record,
                     dorvbase::clsString& state, SQLINTEGER& native, dorvbase::clsString& message) {
    TextUnit stateBuffer[6] = {};
    TextUnit messageBuffer[kTextBuffer] = {};
    SQLSMALLINT length = 0;
    const SQLRETURN ret = kSQLGetDiagRec(handleType, handle, record, stateBuffer, &native,
                                         messageBuffer, kTextBuffer, &length);
    state = Text(stateBuffer);
    message = Text(messageBuffer);
    return ret;
}

SQLRETURN SetStmtAttr(SQLHSTMT statement, SQLINTEGER attribute, SQLULEN value) {
    return kSQLSetStmtAttr(statement, attribute, reinterpret_cast<SQLPOINTER>(value), 0);
}

}  // namespace qvodbc::odbc
