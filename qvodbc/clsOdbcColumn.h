// clsOdbcColumn.h
// One column of a result set: described by the driver, given a buffer by its SQL type and
// bound to it, so each fetch leaves the row's value in the buffer for the typed getters. A text
// the driver cut there is read whole after the fetch. Long binary values bypass the buffer and
// go between a file and the driver in chunks.
#pragma once

#include <sql.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "dorvbase/text/clsString.h"
#include "dorvbase/values/clsDateTime.h"
#include "qvodbc/clsOdbc.h"

namespace qvodbc {

class clsOdbcStatement;

class clsOdbcColumn : public clsOdbc {
public:
    static constexpr SQLLEN kMaxTextBuffer = 131072;  // bound bytes of a text column at most
    static constexpr SQLLEN kMaxText = 1 << 30;       // bytes of a text read whole at most
    static constexpr SQLLEN kChunk = 32768;           // bytes per long-data transfer

    clsOdbcColumn() = default;
    ~clsOdbcColumn() override = default;

    // Description
    // Stores both and describes column number (from 1) of the statement.
    bool Connect(clsOdbcStatement* statement, int number);
    // Describes the column and makes its buffer anew by type; false without a statement
    // handle or when the driver refuses.
    bool Connect() override;
    void Disconnect() override;  // frees the buffer
    // The statement's diagnostic text, "uncknow error" without a statement.
    dorvbase::clsString GetErrorMessage() const override;

    const dorvbase::clsString& GetName() const { return name_; }
    short GetSqlType() const { return sqlType_; }
    SQLULEN GetColumnSize() const { return columnSize_; }
    short GetDecimalDigits() const { return decimalDigits_; }
    short GetNullable() const { return nullable_; }

    // Binding: false without a buffer (a type that is not bound)
    bool BindCol(SQLHSTMT handle);
    // The C type the current value reads as: SQL_C_CHAR (texts, dates, and numeric and
    // decimal columns a double cannot hold), SQL_C_DOUBLE, SQL_C_SBIGINT (every integer type),
    // SQL_C_BIT; 0 without a buffer. An integer column is fetched as its text: a value that is
    // no 64-bit integer (a real a database keeps there) reads as SQL_C_CHAR, its text.
    SQLSMALLINT GetCType() const;
    // A date, time or timestamp column.
    bool IsDate() const;

    // After each fetch: a text the driver cut in the buffer is read whole with SQLGetData
    // (the drivers give a bound column's value from its start again); an integer's text is
    // read as its number; an infinity of a double column is checked against the driver's
    // text. True when the value is whole; false when it cannot be read whole (longer than
    // kMaxText, a finite number beyond a double's range, or the driver fails): the value then
    // reads as NULL and the fetch is to fail.
    bool ReadRest(SQLHSTMT handle);
    // The last ReadRest failed because the text is longer than kMaxText.
    bool TooLong() const { return tooLong_; }
    // The last ReadRest failed because the database holds a finite number a double does not.
    bool BeyondDouble() const { return beyondDouble_; }

    // The buffer: BufferLen() bytes for the driver and one more that stays 0. A text read
    // whole after the fetch is not there: the getters give it.
    const char* Buffer() const { return buffer_.get(); }
    SQLLEN BufferLen() const { return bufferLength_; }
    bool IsNull() const { return indicator_ == SQL_NULL_DATA || !buffer_; }

    // Values of the current row; NULL, no buffer and binary types give "", 0, 0.0, false.
    // A double's text is the shortest that reads back as the same double; a numeric or
    // decimal column too precise for a double gives the database's own text. A text's number
    // is read whole by the library's one reader (dorvbase::clsNumberText; a text that is no
    // number gives 0). GetInt and GetInt64 saturate a value beyond their range (texts and
    // doubles truncate toward zero).
    dorvbase::clsString GetString() const;
    int GetInt() const;
    std::int64_t GetInt64() const;
    double GetDouble() const;
    bool GetBool() const;
    // The value as a date: the text of a date, time or timestamp column, or of a text column,
    // read as databases write dates (ReadDatabaseDate, OdbcDates.h); NULL gives the empty
    // date. False, with the empty date, for a text that is no such date (a time alone among
    // them) and for the other kinds.
    bool GetDateTime(dorvbase::clsDateTime& value) const;
    // The text of a column bound as text (characters, dates, numeric and decimal digits),
    // without a copy: valid until the next fetch. Empty for NULL and for the other kinds.
    std::string_view GetTextView() const;

    // Storing into the buffer (the value then no longer reads as NULL). The numbers are
    // written as 4, 8 and 1 bytes, and not at all into a narrower buffer; an integer column
    // takes an int or a bool as its 64-bit value and no double. Texts are cut to the buffer's
    // length.
    clsOdbcColumn& operator=(const int& value);
    clsOdbcColumn& operator=(const double& value);
    clsOdbcColumn& operator=(const bool& value);
    clsOdbcColumn& operator=(const dorvbase::clsString& value);
    clsOdbcColumn& operator=(const char* value);

    // Long data
    // Writes the column's value in the current row into the file, in chunks of kChunk bytes;
    // returns the bytes written. 0 when the file cannot be created, for NULL (the file is
    // left empty) and on any failure (the partial file is removed).
    int GetBinaryData(SQLHSTMT handle, const dorvbase::clsString& fileName);
    // Sends the file as the value of the statement's parameter whose number is the column's,
    // inside a data-at-execution sequence the caller drives, in two calls on the prepared
    // statement. Before SQLExecute it binds the parameter as long binary data at execution,
    // with this column as its token, and returns 0 with Ok() true. After SQLParamData gave
    // SQL_NEED_DATA and this column as the token, it passes the file in chunks of kChunk
    // bytes with SQLPutData and returns the bytes passed; the caller then calls SQLParamData
    // again. 0 with Ok() false for a missing or empty file (nothing bound) and on any failure.
    // The driver keeps a pointer into this column: reset the statement's parameters or free
    // the statement before the column goes.
    int SetBinaryData(SQLHSTMT handle, const dorvbase::clsString& fileName);

private:
    // How the buffer is bound and read.
    enum class Kind {
        None,
        Text,      // characters, dates, times, intervals, GUIDs
        LongText,  // LONGVARCHAR
        Decimal,   // numeric and decimal digits as the database writes them
        Binary,
        Double,
        Integer,  // every integer type, fetched as text and read as 64 bits
        Bit
    };

    void NewBuffer();
    void StoreBytes(const void* value, SQLLEN size);
    bool IsText() const;                // a text kind: read whole after the fetch
    void TakeInteger();                 // integer_ and notInteger_ from the integer's text
    bool DoubleWhole(SQLHSTMT handle);  // see ReadRest: an infinity the database holds
    const char* Text() const;           // the text of a text kind, whole
    std::int64_t GetInteger() const;    // the integer kind (an integer's value) and the bit
    double GetReal() const;             // the double kind

    clsOdbcStatement* statement_ = nullptr;  // borrowed
    SQLUSMALLINT number_ = 0;                // from 1
    std::unique_ptr<char[]> buffer_;         // bufferLength_ + 1 bytes, or null
    SQLLEN bufferLength_ = 0;                // as given to the driver
    SQLLEN indicator_ = 0;                   // length or SQL_NULL_DATA, set by each fetch
    dorvbase::clsString name_;
    short nameLength_ = 0;
    short sqlType_ = 0;  // an SQL type code
    SQLULEN columnSize_ = 0;
    short decimalDigits_ = 0;
    short nullable_ = 0;
    Kind kind_ = Kind::None;
    SQLSMALLINT cType_ = 0;         // the C type bound
    SQLLEN parameterLength_ = 0;    // bound by SetBinaryData, read by the driver at execution
    SQLHSTMT waitingOn_ = nullptr;  // bound there by SetBinaryData, its file not yet passed
    std::string whole_;             // the current row's text, when the buffer holds it cut
    bool readWhole_ = false;        // whole_ holds the value
    bool tooLong_ = false;          // see TooLong
    bool beyondDouble_ = false;     // see BeyondDouble
    std::int64_t integer_ = 0;      // an integer column's value, read from its text
    bool notInteger_ = false;       // the integer column's text is no 64-bit integer
};

}  // namespace qvodbc
