// clsRowSetQueryOdbc.cpp
// The statements on tables linked to an ODBC database: a select fetches its rows from the
// database with a generated or passed-through statement, each value whole into its cell
// (numbers and numbers written as text into number cells, dates into date cells) or the
// select fails; update, delete and insert are sent as they stand and committed. A table
// whose database the archive has not linked fails.
#include "tavrile/rowsets/clsRowSet.h"

#include <sqlext.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "dorvbase/text/clsNumberText.h"
#include "dorvbase/values/clsCurrency.h"
#include "dorvbase/values/clsDateTime.h"
#include "qvodbc/OdbcDates.h"
#include "qvodbc/clsOdbcSql.h"
#include "tavrile/archive/clsArchivio.h"
#include "tavrile/fields/clsRowData.h"

namespace tavrile {

using dorvbase::clsString;

namespace {

// Why a value did not go into its cell.
enum class Refusal {
    None,
    NoFit,        // a number beyond the cell's range
    NotANumber,   // a text, into a number cell, that is no number
    NotADate,     // a value, into a date cell, that is no date the cell holds
    WideChar,     // a text, into a char cell, whose first character takes more than its byte
    RealInteger,  // a number, into a number cell, that an integer column gives as a real
};

// The integer part of a number, exactly: its sign and magnitude.
struct WholeNumber {
    bool negative = false;
    std::uint64_t magnitude = 0;
};

std::string_view Trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

Refusal RefusalOf(dorvbase::clsNumberText::Fit fit) {
    switch (fit) {
        case dorvbase::clsNumberText::Fit::kOk:
            return Refusal::None;
        case dorvbase::clsNumberText::Fit::kNotANumber:
            return Refusal::NotANumber;
        default:
            return Refusal::NoFit;
    }
}

// A column's value arrives as a number of the driver's (an integer, a bit, a double) or as a
// text, which the library's one number reader reads whole (dorvbase::clsNumberText).
bool IsNumberColumn(const qvodbc::clsOdbcColumn& value) {
    const SQLSMALLINT type = value.GetCType();
    return type == SQL_C_SBIGINT || type == SQL_C_BIT || type == SQL_C_DOUBLE;
}

// The integer part of value, truncated toward zero; NoFit from 2^64 on (NaN and the
// infinities among them).
Refusal ReadWhole(double value, WholeNumber& whole) {
    constexpr double kTwo64 = 18446744073709551616.0;
    const double part = std::trunc(value);
    if (!(std::fabs(part) < kTwo64)) return Refusal::NoFit;
    whole = {part < 0, static_cast<std::uint64_t>(std::fabs(part))};
    return Refusal::None;
}

// The integer part of a number in text, exactly, truncated toward zero.
Refusal ReadWhole(std::string_view text, WholeNumber& whole) {
    const dorvbase::clsNumberText number(text);
    std::uint64_t magnitude = 0;
    dorvbase::clsNumberText::Fit fit = number.ToUnsigned(magnitude);
    if (fit == dorvbase::clsNumberText::Fit::kOutOfRange && number.IsNegative()) {
        std::int64_t value = 0;
        fit = number.ToInteger(std::numeric_limits<std::int64_t>::min(), 0, value);
        magnitude = 0 - static_cast<std::uint64_t>(value);
    }
    whole = {number.IsNegative() && magnitude != 0, magnitude};
    return RefusalOf(fit);
}

// The integer part of a column's value.
Refusal ReadWhole(const qvodbc::clsOdbcColumn& value, WholeNumber& whole) {
    switch (value.GetCType()) {
        case SQL_C_SBIGINT:
        case SQL_C_BIT: {
            const std::int64_t number = value.GetInt64();
            whole = {number < 0, number < 0 ? 0 - static_cast<std::uint64_t>(number)
                                            : static_cast<std::uint64_t>(number)};
            return Refusal::None;
        }
        case SQL_C_DOUBLE:
            return ReadWhole(value.GetDouble(), whole);
        default:
            return ReadWhole(value.GetTextView(), whole);
    }
}

// A column's value as a double: a text's nearest, an underflow 0 or a denormal, a text beyond
// the double's range refused.
Refusal ReadDouble(const qvodbc::clsOdbcColumn& value, double& number) {
    switch (value.GetCType()) {
        case SQL_C_SBIGINT:
        case SQL_C_BIT:
            number = static_cast<double>(value.GetInt64());
            return Refusal::None;
        case SQL_C_DOUBLE:
            number = value.GetDouble();
            return Refusal::None;
        default:
            return RefusalOf(dorvbase::clsNumberText(value.GetTextView()).ToDouble(number));
    }
}

// Whether value is a real that an integer column holds and gives as its text, written with a
// point or an exponent: SQLite keeps an integer past 2^63 - 1 as a real, which its driver writes
// to 15 digits (2^63 as 9.22337203685478e+18), so the number it writes is not the value held.
bool IsRealOfIntegerColumn(const qvodbc::clsOdbcColumn& value) {
    switch (value.GetSqlType()) {
        case SQL_BIGINT:
        case SQL_INTEGER:
        case SQL_SMALLINT:
        case SQL_TINYINT:
            break;
        default:
            return false;
    }
    if (value.GetCType() != SQL_C_CHAR) return false;  // read as a 64-bit integer
    // A text that is no number is refused as one.
    const std::string_view text = value.GetTextView();
    const dorvbase::clsNumberText number(text);
    return number.IsNumber() && !number.IsPrefixed() &&
           (number.IsNaN() || number.IsInfinity() ||
            text.find_first_of(".,eE") != std::string_view::npos);
}

// Whether an integer cell of the type letter holds whole.
bool Holds(char type, const WholeNumber& whole) {
    if (type == 'U') return !whole.negative || whole.magnitude == 0;
    const std::int64_t high =
        type == 'L' ? std::numeric_limits<int>::max() : std::numeric_limits<short>::max();
    const auto limit = static_cast<std::uint64_t>(high) + (whole.negative ? 1 : 0);
    return whole.magnitude <= limit;
}

std::int64_t Signed(const WholeNumber& whole) {
    return whole.negative ? static_cast<std::int64_t>(0 - whole.magnitude)
                          : static_cast<std::int64_t>(whole.magnitude);
}

// Whether a cell of the floating or money type letter holds a driver's number: a float any
// number that does not round to an infinity, money one whose cents fit 64 bits.
bool Holds(char type, double number) {
    constexpr double kTwo63 = 9223372036854775808.0;
    constexpr double kFloatEnd = 0x1.ffffffp127;  // the largest float and half its last step
    if (type == 'S') return !std::isfinite(number) || std::fabs(number) < kFloatEnd;
    if (type == 'C') return std::fabs(number) * 100.0 + 0.5 < kTwo63;  // NaN too
    return true;
}

// A column's value as a date: a date column's as the database writes dates; a text's so, or
// by the library's rule, the empty text the empty date; a number's as a day number.
bool ReadDate(const qvodbc::clsOdbcColumn& value, dorvbase::clsDateTime& date) {
    if (value.IsDate()) return value.GetDateTime(date);
    switch (value.GetCType()) {
        case SQL_C_SBIGINT:
        case SQL_C_BIT:
        case SQL_C_DOUBLE: {
            double number = 0.0;
            return ReadDouble(value, number) == Refusal::None && date.SetFromDouble(number) == 1;
        }
        default: {
            const std::string_view text = Trimmed(value.GetTextView());
            if (text.empty()) {
                date.Clear();
                return true;
            }
            return qvodbc::ReadDatabaseDate(text, date) ||
                   date.TokenDate(clsString(text.data(), static_cast<int>(text.size()))) == 1;
        }
    }
}

// A float or money cell of row from a text, whole or not at all: the float nearest the number
// (not the float nearest its double), money its digits to the cent.
Refusal SetNumberCell(clsRow& row, int column, char type, const qvodbc::clsOdbcColumn& value) {
    const dorvbase::clsNumberText number(value.GetTextView());
    if (type == 'S') {
        float single = 0;
        const Refusal refusal = RefusalOf(number.ToFloat(single));
        if (refusal == Refusal::None) row.SetDoubleFieldByColumn(column, single, 0);
        return refusal;
    }
    dorvbase::clsCurrency money;  // 2 decimals
    std::int64_t cents = 0;
    const Refusal refusal = RefusalOf(number.ToScaled(money.GetDecimals(), cents));
    money.SetValue(cents);
    if (refusal == Refusal::None) row.SetCurrFieldByColumn(column, money, 0);
    return refusal;
}

// Whether text begins with a UTF-8 character of two bytes or more: a lead byte and a
// continuation byte.
bool BeginsWide(std::string_view text) {
    const auto byte = [text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    return text.size() >= 2 && byte(0) >= 0xC2 && byte(0) <= 0xF4 && (byte(1) & 0xC0) == 0x80;
}

// Cell column of row from the result column, whole or not at all: a number into a number cell
// as the number itself (the integer part into an integer cell), a text into one as the number
// it writes, a date into a date cell as that date; whatever else as its text, whose first
// character a char cell holds only when it is one byte. NULL gives the cell the empty text's
// value. A text goes through scratch, whose buffer serves row after row.
Refusal SetCell(clsRow& row, int column, char type, const qvodbc::clsOdbcColumn& value,
                clsString& scratch) {
    if (value.IsNull()) {
        row.SetTextFieldByColumn(column, clsString(), 0);
        return Refusal::None;
    }
    if (std::string_view("LIUFSC").find(type) != std::string_view::npos &&
        IsRealOfIntegerColumn(value))
        return Refusal::RealInteger;
    switch (type) {
        case 'L':
        case 'I':
        case 'U': {
            WholeNumber whole;
            const Refusal refusal = ReadWhole(value, whole);
            if (refusal != Refusal::None) return refusal;
            if (!Holds(type, whole)) return Refusal::NoFit;
            if (type == 'U')
                row.SetU64FieldByColumn(column, whole.magnitude, 0);
            else
                row.SetIntFieldByColumn(column, static_cast<int>(Signed(whole)), 0);
            return Refusal::None;
        }
        case 'S':
        case 'C':
            if (!IsNumberColumn(value)) return SetNumberCell(row, column, type, value);
            [[fallthrough]];
        case 'F': {
            double number = 0.0;
            const Refusal refusal = ReadDouble(value, number);
            if (refusal != Refusal::None) return refusal;
            if (!Holds(type, number)) return Refusal::NoFit;
            row.SetDoubleFieldByColumn(column, number, 0);
            return Refusal::None;
        }
        case 'D': {
            dorvbase::clsDateTime date;
            if (!ReadDate(value, date)) return Refusal::NotADate;
            row.SetDateFieldByColumn(column, date, 0);
            return Refusal::None;
        }
        default:
            if (value.GetCType() == SQL_C_CHAR) {
                const std::string_view text = value.GetTextView();
                if (type == 'H' && BeginsWide(text)) return Refusal::WideChar;
                scratch.SetStringN(static_cast<int>(text.size()), text.data(), 0);
            } else {
                scratch = value.GetString();
            }
            row.SetTextFieldByColumn(column, scratch, 0);
            return Refusal::None;
    }
}

// Why a value of the column did not go into its cell.
clsString RefusalText(Refusal refusal, const clsString& column) {
    switch (refusal) {
        case Refusal::NoFit:
            return "a value of " + column + " does not fit its column";
        case Refusal::NotANumber:
            return "a value of " + column + " is not a number";
        case Refusal::RealInteger:
            return "a value of " + column +
                   " is a real in an integer column: its text does not give it whole";
        case Refusal::WideChar:
            return "a value of " + column +
                   " begins with a character of more bytes than its "
                   "column holds";
        default:
            return "a value of " + column + " is not a date its column holds";
    }
}

// The database's last error told as the archive's, for the link; false.
bool TellOdbcError(clsArchivio& archive, const clsString& link,
                   const qvodbc::clsOdbcDatabase& database) {
    archive.TellOdbcError(link, database.GetLastError());
    return false;
}

}  // namespace

bool clsRowSet::AddFilteredOdbc(const clsRowSet& table, const clsString& where) {
    // The rows are fetched again; a database the archive has not linked fails.
    ClearLocalRows();
    qvodbc::clsOdbcDatabase* database = archive_->LinkedDatabase(table.tableInfo_.odbcDatabase);
    if (!database) return false;
    // The statement, unless passed through; the where text goes as written: it is in the
    // database's own dialect.
    clsString sql = query_;
    if (!table.tableInfo_.odbcPassThrough) {
        sql = "select " + table.GetFields() + " from " + table.tableInfo_.name;
        if (!where.IsEmpty()) sql += " where " + where;
    }
    std::unique_ptr<qvodbc::clsOdbcSql> result(database->SqlOpen(sql));
    if (!result) return TellOdbcError(*archive_, table.tableInfo_.odbcDatabase, *database);
    // Result column of each column here (the table's column of its name), or null; and its
    // type.
    const int columns = table.GetFieldsCount();
    std::vector<const qvodbc::clsOdbcColumn*> from(static_cast<std::size_t>(columns), nullptr);
    std::vector<char> types(static_cast<std::size_t>(columns), 'T');
    for (int i = 0; i < columns && i < GetFieldsCount(); ++i) {
        const int position = table.GetLocalFieldColumn(GetFieldName(i));
        if (position >= 0) from[static_cast<std::size_t>(i)] = result->GetColumn(position);
        types[static_cast<std::size_t>(i)] = GetFieldTypeByColumn(i);
    }
    // New rows of their own: no autoincrement value is drawn. A value its cell cannot hold
    // fails the select rather than being wrapped.
    clsString scratch;
    while (result->SqlNext()) {
        clsRow* row = NewResultRow();
        if (!row) return false;
        for (int i = 0; i < columns; ++i) {
            const qvodbc::clsOdbcColumn* column = from[static_cast<std::size_t>(i)];
            const Refusal refusal =
                column ? SetCell(*row, i, types[static_cast<std::size_t>(i)], *column, scratch)
                       : Refusal::None;
            if (refusal != Refusal::None) {
                archive_->TellOdbcError(table.tableInfo_.odbcDatabase,
                                        RefusalText(refusal, GetFieldName(i)));
                return false;
            }
        }
    }
    // A row the driver could not give whole ends the loop as a failure.
    if (result->GetLastReturn() == SQL_NO_DATA) return true;
    archive_->TellOdbcError(table.tableInfo_.odbcDatabase, result->GetErrorMessage());
    return false;
}

int clsRowSet::ExecuteOnOdbc(const clsTableInfo& info, const clsString& statement) {
    qvodbc::clsOdbcDatabase* database = archive_->LinkedDatabase(info.odbcDatabase);
    if (!database) return 0;
    if (database->SqlExecute(statement, true)) return 1;
    TellOdbcError(*archive_, info.odbcDatabase, *database);
    return -1;
}

int clsRowSet::AddRecordOdbc(const clsRowSet& table, const clsString& tableName,
                             const clsString& fields, const clsString& values) {
    qvodbc::clsOdbcDatabase* database = archive_->LinkedDatabase(table.tableInfo_.odbcDatabase);
    if (!database) return -1;
    const clsString sql = "insert into " + tableName + "(" + fields + ") values(" + values + ")";
    if (database->SqlExecute(sql, true)) return 1;
    TellOdbcError(*archive_, table.tableInfo_.odbcDatabase, *database);
    return -1;
}

}  // namespace tavrile
