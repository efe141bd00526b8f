// clsOdbcColumn.cpp
// Describing a column, its buffer and binding by SQL type, texts read whole, the typed
// getters and long data between a file and the driver.
#include "qvodbc/clsOdbcColumn.h"

#include <sqlext.h>

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>

#include "dorvbase/platform/FilePtr.h"
#include "dorvbase/platform/platform.h"
#include "dorvbase/text/clsNumberText.h"
#include "qvodbc/OdbcCalls.h"
#include "qvodbc/OdbcDates.h"
#include "qvodbc/clsOdbcStatement.h"

namespace qvodbc {

namespace {

constexpr SQLLEN kCharBuffer = 64;     // dates, times, intervals, GUIDs, binary, numbers as text
constexpr SQLLEN kBytesPerChar = 4;    // the longest UTF-8 character
constexpr SQLULEN kDoubleDigits = 15;  // a decimal of this many digits survives a double
constexpr int kDoubleTextSize = 32;    // "-0.0000012345678901234567" and a terminator

bool IsInterval(short type) {
    return type >= SQL_INTERVAL_YEAR && type <= SQL_INTERVAL_MINUTE_TO_SECOND;
}

// Bytes for a text of at most characters characters and its terminator, capped.
SQLLEN TextBuffer(SQLULEN characters) {
    constexpr SQLULEN kMaxCharacters = clsOdbcColumn::kMaxTextBuffer / kBytesPerChar;
    return characters < kMaxCharacters ? static_cast<SQLLEN>(characters) * kBytesPerChar + 1
                                       : clsOdbcColumn::kMaxTextBuffer;
}

int SaturateToInt(std::int64_t value) {
    return static_cast<int>(std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

// Truncated toward zero, saturated; NaN gives 0.
std::int64_t TruncateToInt64(double value) {
    constexpr double kTwo63 = 9223372036854775808.0;
    if (std::isnan(value)) return 0;
    if (value >= kTwo63) return std::numeric_limits<std::int64_t>::max();
    if (value <= -kTwo63) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(value);
}

// A text's number (dorvbase::clsNumberText) truncated toward zero, saturated; 0 when the
// text is no number.
std::int64_t TextInteger(const char* text) {
    return dorvbase::clsNumberText(text).ClampedInteger(std::numeric_limits<std::int64_t>::min(),
                                                        std::numeric_limits<std::int64_t>::max());
}

// A text's nearest double (an infinity beyond the range); 0 when the text is no number.
double TextDouble(const char* text) {
    double value = 0.0;
    dorvbase::clsNumberText(text).ToDouble(value);
    return value;
}

// The shortest text that reads back as value: plain digits from 1e-6 up to 1e21, an
// exponent beyond ("1e-30", "5e-324", "1e+21"); "nan", "inf", "-inf".
dorvbase::clsString DoubleText(double value) {
    char text[kDoubleTextSize];
    const double size = std::fabs(value);
    const std::chars_format format = size == 0 || (size >= 1e-6 && size < 1e21)
                                         ? std::chars_format::fixed
                                         : std::chars_format::scientific;
    const auto [end, ec] = std::to_chars(text, text + sizeof text - 1, value, format);
    assert(ec == std::errc());
    *end = 0;
    return dorvbase::clsString(text, static_cast<int>(end - text));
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
    readWhole_ = false;
    whole_ = std::string();
    connected_ = false;
}

dorvbase::clsString clsOdbcColumn::GetErrorMessage() const {
    return statement_ ? statement_->GetErrorMessage() : dorvbase::clsString(kNoReason);
}

void clsOdbcColumn::NewBuffer() {
    buffer_.reset();
    bufferLength_ = 0;
    indicator_ = 0;
    readWhole_ = false;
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
            // The size counts characters (0: unknown); a longer value is read whole after the
            // fetch.
            use(Kind::Text, SQL_C_CHAR, columnSize_ > 0 ? TextBuffer(columnSize_) : kCharBuffer);
            break;
        case SQL_LONGVARCHAR:
            use(Kind::LongText, SQL_C_CHAR, kMaxTextBuffer);
            break;
        case SQL_NUMERIC:
        case SQL_DECIMAL:
            // Digits, a sign, a point, a leading zero and the terminator.
            if (columnSize_ > kDoubleDigits) {
                use(Kind::Decimal, SQL_C_CHAR,
                    static_cast<SQLLEN>(std::min<SQLULEN>(columnSize_ + 4, kMaxTextBuffer)));
                break;
            }
            [[fallthrough]];
        case SQL_FLOAT:
        case SQL_REAL:
        case SQL_DOUBLE:
            use(Kind::Double, SQL_C_DOUBLE, 8);
            break;
        case SQL_BIGINT:
        case SQL_INTEGER:  // SQLite says 32 bits and holds 64, or a real
        case SQL_SMALLINT:
        case SQL_TINYINT:
            // As text: a driver cuts a real it gives as an integer to its first digits.
            use(Kind::Integer, SQL_C_SBIGINT, kCharBuffer);
            break;
        case SQL_BIT:
            use(Kind::Bit, SQL_C_BIT, 4);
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
    const SQLSMALLINT bound = kind_ == Kind::Integer ? SQL_C_CHAR : cType_;
    return Ok(SQLBindCol(handle, number_, bound, buffer_.get(), bufferLength_, &indicator_));
}

SQLSMALLINT clsOdbcColumn::GetCType() const {
    return kind_ == Kind::Integer && notInteger_ ? SQL_C_CHAR : cType_;
}

void clsOdbcColumn::TakeInteger() {
    const char* text = buffer_.get();
    const char* end = text + std::strlen(text);
    const auto [stop, ec] = std::from_chars(text, end, integer_);
    notInteger_ = ec != std::errc() || stop != end || stop == text;
    if (notInteger_) integer_ = 0;
}

bool clsOdbcColumn::DoubleWhole(SQLHSTMT handle) {
    char text[kCharBuffer] = {};
    SQLLEN indicator = 0;
    if (!SQL_SUCCEEDED(SQLGetData(handle, number_, SQL_C_CHAR, text, kCharBuffer, &indicator)))
        return true;  // the driver's double is all there is
    double value = 0.0;
    if (dorvbase::clsNumberText(text).ToDouble(value) != dorvbase::clsNumberText::Fit::kOutOfRange)
        return true;
    beyondDouble_ = true;
    lastReturn_ = SQL_ERROR;
    indicator_ = SQL_NULL_DATA;
    return false;
}

bool clsOdbcColumn::ReadRest(SQLHSTMT handle) {
    readWhole_ = false;
    tooLong_ = false;
    beyondDouble_ = false;
    notInteger_ = false;
    if (indicator_ == SQL_NULL_DATA) return true;
    if (kind_ == Kind::Integer) {
        TakeInteger();
        return true;
    }
    // A finite value beyond a double's range is given by some drivers as an infinity.
    if (kind_ == Kind::Double) return !std::isinf(GetReal()) || DoubleWhole(handle);
    if (!IsText() || indicator_ == SQL_NULL_DATA ||
        (indicator_ != SQL_NO_TOTAL && indicator_ < bufferLength_))
        return true;  // whole in the buffer
    // 1. The value from its start, in pieces: the size told, else twice the room each time.
    std::size_t have = 0;
    SQLLEN size = indicator_ == SQL_NO_TOTAL ? 2 * bufferLength_ : indicator_ + 1;
    for (;;) {
        if (size > kMaxText + 1) {
            tooLong_ = true;
            break;
        }
        whole_.resize(static_cast<std::size_t>(size));
        const SQLLEN room = size - static_cast<SQLLEN>(have);
        SQLLEN indicator = 0;
        const SQLRETURN ret =
            SQLGetData(handle, number_, SQL_C_CHAR, whole_.data() + have, room, &indicator);
        if (!Ok(ret) || ret == SQL_NEED_DATA || indicator == SQL_NULL_DATA) break;
        if (indicator != SQL_NO_TOTAL && indicator < room) {
            // 2. The last piece: the value is whole.
            whole_.resize(have + static_cast<std::size_t>(indicator));
            indicator_ = static_cast<SQLLEN>(whole_.size());
            readWhole_ = true;
            return true;
        }
        have = static_cast<std::size_t>(size - 1);  // the piece filled the room but its end
        size = indicator == SQL_NO_TOTAL ? 2 * size : static_cast<SQLLEN>(have) + indicator + 1;
    }
    // 3. Not read whole: it reads as NULL rather than cut.
    if (lastReturn_ >= 0) lastReturn_ = SQL_ERROR;  // never a success, nor the end of the rows
    whole_.clear();
    indicator_ = SQL_NULL_DATA;
    return false;
}

bool clsOdbcColumn::IsText() const {
    return kind_ == Kind::Text || kind_ == Kind::LongText || kind_ == Kind::Decimal;
}

const char* clsOdbcColumn::Text() const {
    return readWhole_ ? whole_.c_str() : buffer_.get();
}

std::int64_t clsOdbcColumn::GetInteger() const {
    if (kind_ == Kind::Bit) return static_cast<unsigned char>(buffer_[0]);
    return notInteger_ ? TextInteger(buffer_.get()) : integer_;
}

double clsOdbcColumn::GetReal() const {
    double v;
    std::memcpy(&v, buffer_.get(), sizeof v);
    return v;
}

dorvbase::clsString clsOdbcColumn::GetString() const {
    if (IsNull()) return {};
    switch (kind_) {
        case Kind::Text:
        case Kind::LongText:
        case Kind::Decimal:
            if (readWhole_) return dorvbase::clsString(whole_);
            return dorvbase::clsString(buffer_.get());
        case Kind::Double:
            return DoubleText(GetReal());
        case Kind::Integer:
            if (notInteger_) return dorvbase::clsString(buffer_.get());
            [[fallthrough]];
        case Kind::Bit: {
            dorvbase::clsString text;
            text.SetInteger(GetInteger(), 10, 0, false);
            return text;
        }
        default:
            return {};
    }
}

int clsOdbcColumn::GetInt() const {
    return SaturateToInt(GetInt64());
}

std::int64_t clsOdbcColumn::GetInt64() const {
    if (IsNull()) return 0;
    switch (kind_) {
        case Kind::Text:
        case Kind::LongText:
        case Kind::Decimal:
            return TextInteger(Text());
        case Kind::Double:
            return TruncateToInt64(GetReal());
        case Kind::Integer:
        case Kind::Bit:
            return GetInteger();
        default:
            return 0;
    }
}

double clsOdbcColumn::GetDouble() const {
    if (IsNull()) return 0.0;
    switch (kind_) {
        case Kind::Text:
        case Kind::LongText:
        case Kind::Decimal:
            return TextDouble(Text());
        case Kind::Double:
            return GetReal();
        case Kind::Integer:
            if (notInteger_) return TextDouble(buffer_.get());
            [[fallthrough]];
        case Kind::Bit:
            return static_cast<double>(GetInteger());
        default:
            return 0.0;
    }
}

bool clsOdbcColumn::GetBool() const {
    if (IsNull()) return false;
    switch (kind_) {
        case Kind::Text:
            // Drivers that give booleans and bits as text write "0" for false.
            return Text()[0] != 0 && Text()[0] != '0';
        case Kind::Decimal: {
            // Any digit but 0.
            const char* text = Text();
            return text[std::strcspn(text, "123456789")] != 0;
        }
        case Kind::Double:
            return GetReal() != 0.0;  // a NaN is true
        case Kind::Integer:
            return notInteger_ ? TextDouble(buffer_.get()) != 0.0 : integer_ != 0;
        case Kind::Bit:
            return GetInteger() != 0;
        default:
            return false;
    }
}

bool clsOdbcColumn::IsDate() const {
    return sqlType_ == SQL_TYPE_DATE || sqlType_ == SQL_TYPE_TIME || sqlType_ == SQL_TYPE_TIMESTAMP;
}

bool clsOdbcColumn::GetDateTime(dorvbase::clsDateTime& value) const {
    value.Clear();
    if (IsNull()) return true;
    return (kind_ == Kind::Text || kind_ == Kind::LongText) &&
           ReadDatabaseDate(GetTextView(), value);
}

std::string_view clsOdbcColumn::GetTextView() const {
    if (IsNull()) return {};
    if (kind_ == Kind::Integer && notInteger_) return buffer_.get();
    if (!IsText()) return {};
    if (readWhole_) return whole_;
    // The length the driver told; a cut text that was not read whole ends at its terminator.
    const SQLLEN length = indicator_ >= 0 && indicator_ < bufferLength_
                              ? indicator_
                              : static_cast<SQLLEN>(std::strlen(buffer_.get()));
    return std::string_view(buffer_.get(), static_cast<std::size_t>(length));
}

void clsOdbcColumn::StoreBytes(const void* value, SQLLEN size) {
    if (!buffer_ || bufferLength_ < size) return;
    std::memcpy(buffer_.get(), value, static_cast<std::size_t>(size));
    indicator_ = size;
    readWhole_ = false;
}

clsOdbcColumn& clsOdbcColumn::operator=(const int& value) {
    if (!buffer_) return *this;
    if (kind_ == Kind::Integer) {
        const auto end = std::to_chars(buffer_.get(), buffer_.get() + bufferLength_, value).ptr;
        *end = 0;
        indicator_ = end - buffer_.get();
        readWhole_ = false;
        TakeInteger();
    } else {
        const std::int32_t v = value;
        StoreBytes(&v, sizeof v);
    }
    return *this;
}

clsOdbcColumn& clsOdbcColumn::operator=(const double& value) {
    if (kind_ != Kind::Integer) StoreBytes(&value, sizeof value);
    return *this;
}

clsOdbcColumn& clsOdbcColumn::operator=(const bool& value) {
    if (kind_ == Kind::Integer) return *this = value ? 1 : 0;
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
    readWhole_ = false;
    if (kind_ == Kind::Integer) TakeInteger();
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
