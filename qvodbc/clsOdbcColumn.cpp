// clsOdbcColumn.cpp
// Describing a column, its buffer and binding by SQL type, the typed getters and long data
// between a file and the driver.
#include "qvodbc/clsOdbcColumn.h"

#include <sqlext.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "dorvbase/platform/FilePtr.h"
#include "dorvbase/platform/platform.h"
#include "qvodbc/OdbcCalls.h"
#include "qvodbc/clsOdbcStatement.h"

namespace qvodbc {

namespace {

constexpr SQLLEN kCharBuffer = 64;  // dates, times, intervals, GUIDs, binary as text

bool IsInterval(short type) {
    return type >= SQL_INTERVAL_YEAR && type <= SQL_INTERVAL_MINUTE_TO_SECOND;
}

int TruncateToInt(double value) {
    if (std::isnan(value)) return 0;
    if (value >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (value <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

}  // namespace

bool clsOdbcColumn::Connect(clsOdbcStatement* statement, int number) {
    statement_ = statement;
    number_ = static_cast<SQLUSMALLINT>(number);
    return Connect();
}

bool clsOdbcColumn::Connect() {
    connected_ = false;
    if (!statement_ || !statement_->GetHandle()) return false;
    dorvbase::clsString name;
    SQLSMALLINT nameLength = 0;
    SQLSMALLINT type = 0;
    SQLULEN size = 0;
    SQLSMALLINT digits = 0;
    SQLSMALLINT nullable = 0;
    if (!Ok(odbc::DescribeCol(statement_->GetHandle(), number_, name, nameLength, type, size,
                              digits, nullable)))
        return false;
    name_ = name;
    nameLength_ = nameLength;
    sqlType_ = type;
    columnSize_ = size;
    decimalDigits_ = digits;
    nullable_ = nullable;
    NewBuffer();
    connected_ = true;
    return true;
}

void clsOdbcColumn::Disconnect() {
    buffer_.reset();
    bufferLength_ = 0;
    indicator_ = 0;
    connected_ = false;
}

dorvbase::clsString clsOdbcColumn::GetErrorMessage() const {
    return statement_ ? statement_->GetErrorMessage() : dorvbase::clsString("uncknow error");
}

void clsOdbcColumn::NewBuffer() {
    buffer_.reset();
    bufferLength_ = 0;
    indicator_ = 0;
    kind_ = Kind::None;
    cType_ = 0;
    const auto use = [this](Kind kind, SQLSMALLINT cType, SQLLEN length) {
        kind_ = kind;
        cType_ = cType;
        bufferLength_ = length;
    };
    switch (sqlType_) {
        case SQL_CHAR:
        case SQL_VARCHAR:
            if (columnSize_ > 0) {
                const SQLULEN length = columnSize_ < static_cast<SQLULEN>(kMaxTextBuffer)
                                           ? columnSize_ + 1
                                           : static_cast<SQLULEN>(kMaxTextBuffer);
                use(Kind::Text, SQL_C_CHAR, static_cast<SQLLEN>(length));
            }
            break;
        case SQL_LONGVARCHAR:
            use(Kind::LongText, SQL_C_CHAR, kMaxTextBuffer);
            break;
        case SQL_NUMERIC:
        case SQL_DECIMAL:
        case SQL_FLOAT:
        case SQL_REAL:
        case SQL_DOUBLE:
            use(Kind::Double, SQL_C_DOUBLE, 8);
            break;
        case SQL_BIGINT:
            use(Kind::BigInt, SQL_C_SBIGINT, 8);
            break;
        case SQL_INTEGER:
            use(Kind::Integer, SQL_C_LONG, 4);
            break;
        case SQL_SMALLINT:
            use(Kind::SmallInt, SQL_C_SSHORT, 2);
            break;
        case SQL_BIT:
            use(Kind::Bit, SQL_C_BIT, 4);
            break;
        case SQL_TINYINT:
            use(Kind::TinyInt, SQL_C_TINYINT, 1);
            break;
        case SQL_TYPE_DATE:
        case SQL_TYPE_TIME:
        case SQL_TYPE_TIMESTAMP:
        case SQL_GUID:
            use(Kind::Text, SQL_C_CHAR, kCharBuffer);
            break;
        case SQL_BINARY:
        case SQL_VARBINARY:
        case SQL_LONGVARBINARY:
            use(Kind::Binary, SQL_C_CHAR, kCharBuffer);
            break;
        default:
            if (IsInterval(sqlType_)) use(Kind::Text, SQL_C_CHAR, kCharBuffer);
            break;  // wide characters and the rest: no buffer
    }
    if (kind_ == Kind::None) return;
    buffer_.reset(new char[static_cast<std::size_t>(bufferLength_) + 1]());
}

bool clsOdbcColumn::BindCol(SQLHSTMT handle) {
    if (!buffer_) return false;
    return Ok(SQLBindCol(handle, number_, cType_, buffer_.get(), bufferLength_, &indicator_));
}

std::int64_t clsOdbcColumn::GetInteger() const {
    const char* b = buffer_.get();
    switch (kind_) {
        case Kind::BigInt: {
            std::int64_t v;
            std::memcpy(&v, b, sizeof v);
            return v;
        }
        case Kind::Integer: {
            std::int32_t v;
            std::memcpy(&v, b, sizeof v);
            return v;
        }
        case Kind::SmallInt: {
            std::int16_t v;
            std::memcpy(&v, b, sizeof v);
            return v;
        }
        case Kind::Bit:
            return static_cast<unsigned char>(b[0]);
        case Kind::TinyInt:
            return static_cast<signed char>(b[0]);
        default:
            return 0;
    }
}

double clsOdbcColumn::GetReal() const {
    double v;
    std::memcpy(&v, buffer_.get(), sizeof v);
    return v;
}

dorvbase::clsString clsOdbcColumn::GetString() const {
    dorvbase::clsString text;
    if (IsNull()) return text;
    switch (kind_) {
        case Kind::Text:
        case Kind::LongText:
            text = buffer_.get();
            break;
        case Kind::Double:
            text = GetReal();
            break;
        case Kind::BigInt:
        case Kind::Integer:
        case Kind::SmallInt:
        case Kind::Bit:
        case Kind::TinyInt:
            text.SetInteger(GetInteger(), 10, 0, false);
            break;
        default:
            break;
    }
    return text;
}

int clsOdbcColumn::GetInt() const {
    if (IsNull()) return 0;
    switch (kind_) {
        case Kind::Text:
        case Kind::LongText:
            // The leading decimal integer, cut to 32 bits as the 64-bit column is.
            return static_cast<int>(std::strtol(buffer_.get(), nullptr, 10));
        case Kind::Double:
            return TruncateToInt(GetReal());
        case Kind::None:
        case Kind::Binary:
            return 0;
        default:
            return static_cast<int>(GetInteger());
    }
}

double clsOdbcColumn::GetDouble() const {
    if (IsNull()) return 0.0;
    switch (kind_) {
        case Kind::Text:
        case Kind::LongText:
            return dorvbase::clsString::GetDoubleFrom(buffer_.get());
        case Kind::Double:
            return GetReal();
        case Kind::None:
        case Kind::Binary:
            return 0.0;
        default:
            return static_cast<double>(GetInteger());
    }
}

bool clsOdbcColumn::GetBool() const {
    if (IsNull()) return false;
    switch (kind_) {
        case Kind::Text:
            // Drivers that give booleans and bits as text write "0" for false.
            return buffer_[0] != 0 && buffer_[0] != '0';
        case Kind::Double:
            return GetReal() != 0.0;  // a NaN is true
        case Kind::None:
        case Kind::LongText:
        case Kind::Binary:
            return false;
        default:
            return GetInteger() != 0;
    }
}

void clsOdbcColumn::StoreBytes(const void* value, SQLLEN size) {
    if (!buffer_ || bufferLength_ < size) return;
    std::memcpy(buffer_.get(), value, static_cast<std::size_t>(size));
    indicator_ = size;
}

clsOdbcColumn& clsOdbcColumn::operator=(const int& value) {
    const std::int32_t v = value;
    StoreBytes(&v, sizeof v);
    return *this;
}

clsOdbcColumn& clsOdbcColumn::operator=(const double& value) {
    StoreBytes(&value, sizeof value);
    return *this;
}

clsOdbcColumn& clsOdbcColumn::operator=(const bool& value) {
    const unsigned char v = value ? 1 : 0;
    StoreBytes(&v, sizeof v);
    return *this;
}

clsOdbcColumn& clsOdbcColumn::operator=(const dorvbase::clsString& value) {
    if (!buffer_) return *this;
    const SQLLEN n = value.Length() < bufferLength_ ? value.Length() : bufferLength_;
    std::memcpy(buffer_.get(), value.c_str(), static_cast<std::size_t>(n));
    buffer_[n] = 0;
    indicator_ = n;
    return *this;
}

clsOdbcColumn& clsOdbcColumn::operator=(const char* value) {
    return *this = dorvbase::clsString(value);
}

int clsOdbcColumn::GetBinaryData(SQLHSTMT handle, const dorvbase::clsString& fileName) {
    // 1. The file.
    dorvbase::FilePtr file(dorvbase::platform::OpenFile(fileName.c_str(), "wb"));
    if (!file) return 0;
    // 2. Chunks until the driver has no more; SQL_SUCCESS means the rest came whole.
    const std::unique_ptr<char[]> chunk(new char[kChunk]);
    std::int64_t total = 0;
    bool failed = false;
    for (;;) {
        SQLLEN indicator = 0;
        const SQLRETURN ret =
            SQLGetData(handle, number_, SQL_C_BINARY, chunk.get(), kChunk, &indicator);
        if (ret == SQL_NO_DATA) break;
        if (!Ok(ret)) {
            failed = true;
            break;
        }
        if (indicator == SQL_NULL_DATA) break;
        const SQLLEN size = indicator == SQL_NO_TOTAL || indicator > kChunk ? kChunk : indicator;
        if (size > 0 && std::fwrite(chunk.get(), 1, static_cast<std::size_t>(size), file.get()) !=
                            static_cast<std::size_t>(size)) {
            failed = true;
            break;
        }
        total += size;
        if (ret == SQL_SUCCESS) break;
    }
    // 3. Nothing half-written is left behind.
    if (std::fclose(file.release()) != 0) failed = true;
    if (failed || total > std::numeric_limits<int>::max()) {
        std::remove(fileName.c_str());
        return 0;
    }
    return static_cast<int>(total);
}

int clsOdbcColumn::SetBinaryData(SQLHSTMT handle, const dorvbase::clsString& fileName) {
    lastReturn_ = SQL_ERROR;
    if (!handle) return 0;
    const dorvbase::FilePtr file(dorvbase::platform::OpenFile(fileName.c_str(), "rb"));
    if (!file) return 0;
    // 1. Before execution: the parameter, its length told in advance, waits for the file.
    if (waitingOn_ != handle) {
        if (std::fseek(file.get(), 0, SEEK_END) != 0) return 0;
        const long size = std::ftell(file.get());
        if (size <= 0 || size > std::numeric_limits<int>::max()) return 0;
        parameterLength_ = SQL_LEN_DATA_AT_EXEC(static_cast<SQLLEN>(size));
        if (!Ok(SQLBindParameter(handle, number_, SQL_PARAM_INPUT, SQL_C_BINARY, SQL_LONGVARBINARY,
                                 static_cast<SQLULEN>(size), 0, this, 0, &parameterLength_)))
            return 0;
        waitingOn_ = handle;
        return 0;
    }
    // 2. The driver asks for the value: the file in chunks, up to its end or a failed put.
    waitingOn_ = nullptr;
    const std::unique_ptr<char[]> chunk(new char[kChunk]);
    std::int64_t total = 0;
    for (;;) {
        const std::size_t n =
            std::fread(chunk.get(), 1, static_cast<std::size_t>(kChunk), file.get());
        if (n == 0) break;
        if (!Ok(SQLPutData(handle, chunk.get(), static_cast<SQLLEN>(n)))) return 0;
        total += static_cast<std::int64_t>(n);
    }
    if (std::ferror(file.get()) || total == 0 || total > std::numeric_limits<int>::max()) {
        lastReturn_ = SQL_ERROR;
        return 0;
    }
    return static_cast<int>(total);
}

}  // namespace qvodbc
