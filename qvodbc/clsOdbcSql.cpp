// clsOdbcSql.cpp
// Preparing and running one statement on a pooled handle, describing and binding its
// columns, moving through the rows, and long binary values to and from files.
#include "qvodbc/clsOdbcSql.h"

#include <sqlext.h>

#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <utility>

#include "dorvbase/collections/HandOver.h"
#include "dorvbase/platform/FilePtr.h"
#include "dorvbase/platform/platform.h"
#include "qvodbc/OdbcCalls.h"
#include "qvodbc/clsOdbcDatabase.h"
#include "qvodbc/clsOdbcStatement.h"

namespace qvodbc {

clsOdbcSql::clsOdbcSql(clsOdbcDatabase* owner) : owner_(owner) {
    if (owner_) owner_->AddResultSet(this);
}

clsOdbcSql::~clsOdbcSql() {
    Disconnect();
    if (owner_) owner_->RemoveResultSet(this);
}

namespace {

// Names are equal in any letter case, and so only at the same length; the bytes are compared
// first, as a row read by name mostly gives them as the driver does.
bool SameName(const dorvbase::clsString& a, const dorvbase::clsString& b) {
    return a.Length() == b.Length() &&
           (std::memcmp(a.c_str(), b.c_str(), static_cast<std::size_t>(a.Length())) == 0 || a == b);
}

// The owner's Use while there is an owner.
class OwnerUse {
public:
    explicit OwnerUse(const clsOdbcDatabase* owner) {
        if (owner) use_.emplace(*owner);
    }

private:
    std::optional<clsOdbcConnection::Use> use_;
};

}  // namespace

SQLHSTMT clsOdbcSql::Handle() const {
    return statement_ ? statement_->GetHandle() : nullptr;
}

bool clsOdbcSql::Prepare(const dorvbase::clsString& sql) {
    const OwnerUse use(owner_);
    if (!Take(sql)) return false;
    // The catalogue request is not prepared.
    if (listTables_) return Ok(SQL_SUCCESS);
    return Ok(odbc::Prepare(Handle(), sql_));
}

bool clsOdbcSql::Take(const dorvbase::clsString& sql) {
    // 1. A fresh start with the new text.
    const dorvbase::clsString text = sql;  // sql may be sql_ itself
    Disconnect();
    sql_ = text;
    listTables_ = sql_ == "[ListTables]";
    if (HoldsNul(sql_)) {
        fetchError_ = "a statement holding a NUL byte is not sent";
        lastReturn_ = SQL_ERROR;
        return false;
    }
    // 2. A statement with a handle.
    lastReturn_ = SQL_ERROR;
    if (!owner_) return false;
    statement_ = owner_->GetFreeStatement();
    if (!Handle()) return false;
    // 3. The driver may offer another cursor; it says so and that is fine.
    statement_->SetCursorType(clsOdbcStatement::ctDynamic);
    return true;
}

bool clsOdbcSql::Connect(const dorvbase::clsString& sql) {
    sql_ = sql;
    return Connect();
}

bool clsOdbcSql::Connect() {
    const OwnerUse use(owner_);
    connected_ = false;
    // 1. Prepare and run.
    if (!Prepare(sql_)) return false;
    if (!read_) owner_->NoteWork();
    SQLHSTMT handle = Handle();
    SQLRETURN ret = listTables_ ? odbc::Tables(handle) : SQLExecute(handle);
    if (ret == SQL_NO_DATA && !listTables_) ret = SQL_SUCCESS;  // it changed no row
    if (!Ok(ret)) return false;
    // 2. Describe the result columns.
    SQLSMALLINT count = 0;
    if (!Ok(SQLNumResultCols(handle, &count))) return false;
    for (int number = 1; number <= count; ++number) {
        auto column = std::make_unique<clsOdbcColumn>();
        if (!column->Connect(statement_, number)) {
            lastReturn_ = column->GetLastReturn();
            return false;
        }
        const dorvbase::clsString name = column->GetName();
        if (dorvbase::HandOver(columns_, name, std::move(column), false) < 0) {
            lastReturn_ = SQL_ERROR;
            return false;
        }
    }
    uniqueNames_ = UniqueNames();
    // 3. Bind them, after dropping what the pooled handle had bound.
    if (!Ok(SQLFreeStmt(handle, SQL_UNBIND))) return false;
    for (int i = 0; i < columns_.Count(); ++i) {
        clsOdbcColumn* column = columns_.GetItem(i);
        if (column->Buffer() && !column->BindCol(handle)) {
            lastReturn_ = column->GetLastReturn();
            return false;
        }
    }
    connected_ = true;
    return true;
}

bool clsOdbcSql::Execute(const std::vector<dorvbase::clsString>& parameters) {
    const OwnerUse use(owner_);
    if (!Handle()) {
        lastReturn_ = SQL_ERROR;
        return false;
    }
    return Run(parameters, false);
}

bool clsOdbcSql::ExecuteOnce(const dorvbase::clsString& sql,
                             const std::vector<dorvbase::clsString>& parameters) {
    const OwnerUse use(owner_);
    return Take(sql) && Run(parameters, true);
}

bool clsOdbcSql::Run(const std::vector<dorvbase::clsString>& parameters, bool direct) {
    for (std::size_t i = 0; i < parameters.size(); ++i)
        if (HoldsNul(parameters[i])) {
            fetchError_ = "parameter " + dorvbase::clsString(static_cast<int>(i + 1), 0) +
                          " holds a NUL byte and is not sent";
            lastReturn_ = SQL_ERROR;
            return false;
        }
    SQLHSTMT handle = Handle();
    if (!read_) owner_->NoteWork();
    std::vector<SQLLEN> lengths(parameters.size());  // read by the driver at SQLExecute
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        const dorvbase::clsString& text = parameters[i];
        lengths[i] = text.Length();
        // The driver only reads an input parameter.
        if (!Ok(SQLBindParameter(handle, static_cast<SQLUSMALLINT>(i + 1), SQL_PARAM_INPUT,
                                 SQL_C_CHAR, SQL_VARCHAR,
                                 static_cast<SQLULEN>(text.Length() > 0 ? text.Length() : 1), 0,
                                 const_cast<char*>(text.c_str()), lengths[i], &lengths[i])))
            return false;
    }
    const SQLRETURN ret = direct ? odbc::ExecDirect(handle, sql_) : SQLExecute(handle);
    if (!Ok(ret == SQL_NO_DATA ? SQL_SUCCESS : ret)) return false;  // the diagnostics stay
    SQLFreeStmt(handle, SQL_RESET_PARAMS);                          // the texts are the caller's
    return true;
}

bool clsOdbcSql::HoldsNul(const dorvbase::clsString& text) {
    return std::memchr(text.c_str(), 0, static_cast<std::size_t>(text.Length())) != nullptr;
}

void clsOdbcSql::Disconnect() {
    const OwnerUse use(owner_);
    if (statement_) {
        statement_->Release();  // free in the pool, its handle kept for the next statement
        statement_ = nullptr;
        if (read_ && owner_) owner_->EndRead(*this);
    }
    columns_.Clear(true);
    fetchError_.ClearExt(true, false);
    uniqueNames_ = false;
    nextColumn_ = 0;
    connected_ = false;
}

dorvbase::clsString clsOdbcSql::GetErrorMessage() const {
    if (!fetchError_.IsEmpty()) return fetchError_;
    // A driver may put a failure's records on the connection rather than on the statement.
    if (Handle()) {
        dorvbase::clsString text = statement_->GetErrorMessage();
        if (!text.IsEmpty()) return text;
    }
    if (owner_) {
        dorvbase::clsString text = owner_->GetErrorMessage();
        if (!text.IsEmpty()) return text;
    }
    return dorvbase::clsString(kNoReason);
}

bool clsOdbcSql::Fetch(SQLSMALLINT orientation, SQLLEN offset) {
    const OwnerUse use(owner_);
    SQLHSTMT handle = Handle();
    if (!handle) {
        lastReturn_ = SQL_ERROR;
        return false;
    }
    if (!fetchError_.IsEmpty()) fetchError_.ClearExt(true, false);
    const SQLRETURN ret = orientation == SQL_FETCH_NEXT
                              ? SQLFetch(handle)
                              : SQLFetchScroll(handle, orientation, offset);
    if (!Ok(ret)) return false;
    // Texts the driver cut in their buffers are read whole, or the fetch fails; past the cap,
    // or past a double's range, the driver's word would be a truncation, so the reason is ours.
    for (int i = 0; i < columns_.Count(); ++i) {
        clsOdbcColumn* column = columns_.GetItem(i);
        if (!column->ReadRest(handle)) {
            lastReturn_ = column->GetLastReturn();
            if (column->TooLong())
                fetchError_ = "a text of " + column->GetName() + " is longer than " +
                              dorvbase::clsString(static_cast<int>(clsOdbcColumn::kMaxText), 0) +
                              " bytes (1 GiB), the most a text is read";
            if (column->BeyondDouble())
                fetchError_ =
                    "a value of " + column->GetName() + " is a number beyond the range of a double";
            return false;
        }
    }
    return true;
}

bool clsOdbcSql::UniqueNames() const {
    for (int i = 0; i < columns_.Count(); ++i)
        for (int k = 0; k < i; ++k)
            if (columns_.GetItem(i)->GetName() == columns_.GetItem(k)->GetName()) return false;
    return true;
}

bool clsOdbcSql::SqlNext() {
    return Fetch(SQL_FETCH_NEXT, 0);
}

bool clsOdbcSql::SqlPrevious() {
    return Fetch(SQL_FETCH_PRIOR, 1);
}

bool clsOdbcSql::SqlFirst() {
    return Fetch(SQL_FETCH_FIRST, 1);
}

bool clsOdbcSql::SqlLast() {
    return Fetch(SQL_FETCH_LAST, 1);
}

bool clsOdbcSql::SqlGoTo(int row) {
    return Fetch(SQL_FETCH_ABSOLUTE, row);
}

clsOdbcColumn* clsOdbcSql::GetColumn(int position) const {
    return columns_.GetItem(position);
}

clsOdbcColumn* clsOdbcSql::GetColumn(const dorvbase::clsString& name) const {
    // A scan of the names (no key object to build for each lookup) from the column after the
    // last one found: a row read column by column in the same order every time finds each at
    // the first try. With a name twice the scan starts at the first column, which it finds.
    const int count = columns_.Count();
    const int start = uniqueNames_ && nextColumn_ < count ? nextColumn_ : 0;
    for (int n = 0; n < count; ++n) {
        const int i = start + n < count ? start + n : start + n - count;
        clsOdbcColumn* column = columns_.GetItem(i);
        if (column && SameName(column->GetName(), name)) {
            nextColumn_ = i + 1;
            return column;
        }
    }
    return nullptr;
}

dorvbase::clsString clsOdbcSql::GetString(const dorvbase::clsString& column) const {
    const clsOdbcColumn* found = GetColumn(column);
    return found ? found->GetString() : dorvbase::clsString();
}

int clsOdbcSql::GetInt(const dorvbase::clsString& column) const {
    const clsOdbcColumn* found = GetColumn(column);
    return found ? found->GetInt() : 0;
}

std::int64_t clsOdbcSql::GetInt64(const dorvbase::clsString& column) const {
    const clsOdbcColumn* found = GetColumn(column);
    return found ? found->GetInt64() : 0;
}

double clsOdbcSql::GetDouble(const dorvbase::clsString& column) const {
    const clsOdbcColumn* found = GetColumn(column);
    return found ? found->GetDouble() : 0.0;
}

bool clsOdbcSql::GetBool(const dorvbase::clsString& column) const {
    const clsOdbcColumn* found = GetColumn(column);
    return found && found->GetBool();
}

int clsOdbcSql::GetBinaryData(const char* column, const dorvbase::clsString& fileName) {
    const OwnerUse use(owner_);
    SQLHSTMT handle = Handle();
    if (!handle || !column) return 0;
    clsOdbcColumn* found = GetColumn(dorvbase::clsString(column));
    return found ? found->GetBinaryData(handle, fileName) : 0;
}

int clsOdbcSql::SetBinaryData(const dorvbase::clsString& fileName) {
    const OwnerUse use(owner_);
    // 1. The handle and the file, whose length the driver is told in advance.
    SQLHSTMT handle = Handle();
    if (!handle) return 0;
    const dorvbase::FilePtr file(dorvbase::platform::OpenFile(fileName.c_str(), "rb"));
    if (!file) return 0;
    if (std::fseek(file.get(), 0, SEEK_END) != 0) return 0;
    const long size = std::ftell(file.get());
    if (size <= 0 || size > std::numeric_limits<int>::max() ||
        std::fseek(file.get(), 0, SEEK_SET) != 0)
        return 0;
    // 2. Bind the parameter for data at execution and execute; the driver then asks for it.
    parameterLength_ = SQL_LEN_DATA_AT_EXEC(static_cast<SQLLEN>(size));
    if (!Ok(SQLBindParameter(handle, 1, SQL_PARAM_INPUT, SQL_C_BINARY, SQL_LONGVARBINARY,
                             static_cast<SQLULEN>(size), 0, reinterpret_cast<SQLPOINTER>(1), 0,
                             &parameterLength_)))
        return 0;
    SQLRETURN ret = SQLExecute(handle);
    if (!Ok(ret)) return 0;
    if (ret != SQL_NEED_DATA) {  // it ran without the value: the caller undoes it
        lastReturn_ = SQL_ERROR;
        return 0;
    }
    SQLPOINTER token = nullptr;
    ret = SQLParamData(handle, &token);
    if (ret != SQL_NEED_DATA) {
        Ok(ret);
        return 0;
    }
    // 3. The file in chunks. A failure leaves the statement waiting for data: cancel it, so
    //    that the transaction can be rolled back.
    const std::unique_ptr<char[]> chunk(new char[clsOdbcColumn::kChunk]);
    std::int64_t total = 0;
    for (;;) {
        const std::size_t n =
            std::fread(chunk.get(), 1, static_cast<std::size_t>(clsOdbcColumn::kChunk), file.get());
        if (n == 0) break;
        if (!Ok(SQLPutData(handle, chunk.get(), static_cast<SQLLEN>(n)))) {
            SQLCancel(handle);
            return 0;
        }
        total += static_cast<std::int64_t>(n);
    }
    if (std::ferror(file.get()) || total != size) {
        SQLCancel(handle);
        lastReturn_ = SQL_ERROR;
        return 0;
    }
    // 4. The statement runs now.
    ret = SQLParamData(handle, &token);
    if (!Ok(ret)) return 0;
    if (ret == SQL_NEED_DATA) {  // a second parameter: not ours to fill
        SQLCancel(handle);
        lastReturn_ = SQL_ERROR;
        return 0;
    }
    return static_cast<int>(total);
}

}  // namespace qvodbc
