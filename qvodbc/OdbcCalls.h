// OdbcCalls.h
// The six ODBC calls that take or give text. Everywhere but Windows they are the narrow calls;
// on Windows the wide ones, with UTF-8 converted to UTF-16 and back, so the classes of the
// layer deal in UTF-8 clsString only. Every other ODBC call is made directly.
#pragma once

#include <sql.h>
#include <sqlext.h>

#include "dorvbase/text/clsString.h"

namespace qvodbc::odbc {

// SQLPrepare of the whole text.
SQLRETURN Prepare(SQLHSTMT statement, const dorvbase::clsString& sql);
// SQLExecDirect of the whole text.
SQLRETURN ExecDirect(SQLHSTMT statement, const dorvbase::clsString& sql);
// SQLTables over every catalog, schema, table and table type.
SQLRETURN Tables(SQLHSTMT statement);
// SQLDescribeCol; name receives at most 255 bytes of the name (before conversion).
SQLRETURN DescribeCol(SQLHSTMT statement, SQLUSMALLINT number, dorvbase::clsString& name,
                      SQLSMALLINT& nameLength, SQLSMALLINT& type, SQLULEN& size,
                      SQLSMALLINT& digits, SQLSMALLINT& nullable);
// SQLGetDiagRec of one record: the five-character state, the native code and a message of at
// most 255 bytes.
SQLRETURN GetDiagRec(SQLSMALLINT handleType, SQLHANDLE handle, SQLSMALLINT record,
                     dorvbase::clsString& state, SQLINTEGER& native, dorvbase::clsString& message);
// SQLSetStmtAttr with an integer value.
SQLRETURN SetStmtAttr(SQLHSTMT statement, SQLINTEGER attribute, SQLULEN value);

}  // namespace qvodbc::odbc
