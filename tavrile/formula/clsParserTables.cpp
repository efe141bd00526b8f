// clsParserTables.cpp
// The table lookup functions FT, FTY, FMIN, FMAX and FINTER, and the frame they share with
// the query functions: argument counts, the "?" suffix that gives the statement instead of
// running it, the null arguments, and the running of the statement with the reading of its
// first row. Keys go into statements quoted; names inserted as they are must be names.
#include <cmath>

#include "tavrile/archive/clsArchivio.h"
#include "tavrile/formula/FunctionCode.h"
#include "tavrile/formula/clsParser.h"

namespace tavrile {

using dorvbase::clsString;

namespace {

constexpr int kMaxKeyText = 8191;  // a longer X text fails FINTER

// The argument counts of the shared frame.
bool CountFits(FunctionCode id, int n) {
    using enum FunctionCode;
    switch (id) {
        case kFT:
        case kFMin:
        case kFMax:
            return n == 2 || n == 3;
        case kFTy:
            return n >= 2 && n <= 4;
        case kFGet:
            return n >= 1;
        case kFList:
            return n == 4 || n == 7;
        default:  // FGETX, FGETF, FGETV
            return n >= 2;
    }
}

// Closes a query handle when it goes out of scope; -1 is refused by the archive.
class HandleCloser {
public:
    HandleCloser(clsArchivio& archive, int handle) : archive_(archive), handle_(handle) {}
    ~HandleCloser() { archive_.SqlClose(handle_); }
    HandleCloser(const HandleCloser&) = delete;
    HandleCloser& operator=(const HandleCloser&) = delete;

private:
    clsArchivio& archive_;
    int handle_;
};

// One end of FINTER's interval: the X and value texts of the first row as numbers.
struct Neighbour {
    bool found = false;
    double x = 0;
    double y = 0;
};

// FINTER's statements: the nearest row at or below the point, or at or above it.
clsString InterStatement(const clsString& table, const clsString& field, const clsOperando& x,
                         bool below) {
    clsString statement =
        "select X," + field + " from " + table + (below ? " where X<=" : " where X>=");
    clsParser::AppendQuoted(statement, x);
    statement += below ? " order by X desc" : " order by X asc";
    return statement;
}

// The first row of statement: X and the field's column as numbers. False (error 15) when the
// statement fails or X is too long; every handle closed.
bool ReadNeighbour(clsArchivio& archive, const clsString& statement, const clsString& field,
                   Neighbour& out) {
    const int handle = archive.SqlQuery(statement, clsString(), false);
    if (handle < 0) return false;
    const HandleCloser closer(archive, handle);
    if (archive.SqlRowCount(handle) <= 0) return true;
    const clsString x = archive.SqlGetTextFieldByName(handle, "X", -1);
    if (x.Length() > kMaxKeyText) return false;
    out.found = true;
    out.x = x.GetDouble(0);
    out.y = archive.SqlGetTextFieldByName(handle, field, -1).GetDouble(0);
    return true;
}

}  // namespace

// ---------------------------------------------------------------- statement texts

bool clsParser::IsStatementName(const clsString& text, bool list) {
    if (text.IsEmpty()) return false;
    for (int k = 0; k < text.Length(); ++k) {
        const char c = text[k];
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        const bool digit = c >= '0' && c <= '9';
        const bool sign = c == '_' || c == '@' || c == '$' || c == '.' || c == '[' || c == ']';
        if (!letter && !digit && !sign && !(list && c == ',')) return false;
    }
    return true;
}

void clsParser::AppendQuoted(clsString& out, const clsOperando& value) {
    clsOperando::NumberText buffer;
    int length = 0;
    const char* text = value.TextForm(buffer, length);
    out.AddChar('\'');
    for (int k = 0; k < length; ++k) {
        if (text[k] == '\'') out.AddChar('\'');
        out.AddChar(text[k]);
    }
    out.AddChar('\'');
}

// FT, FTY, FMIN, FMAX: "select V[i],X[,Y] from T where X op 'x' [and Y op 'y']" with the
// ordering FMIN and FMAX need. False for a name that is none or FTY without a key.
bool clsParser::BuildTableLookup(FunctionCode id, const clsString& table, const clsOperando* a,
                                 int n, clsString& statement) {
    using enum FunctionCode;
    const int keyAt = id == kFTy ? 2 : 1;  // FTY's second argument is the element
    if (keyAt >= n || !IsStatementName(table, false) || !IsStatementName(fieldOption_, false))
        return false;
    const bool withY = n == keyAt + 2;
    const char* compare = id == kFMin ? "<=" : id == kFMax ? ">=" : "=";
    statement = "select ";
    statement += fieldOption_;
    if (id == kFTy) {
        statement.AddChar('[');
        statement += clsString(a[1].GetInt(), 0);
        statement.AddChar(']');
    }
    statement += withY ? ",X,Y from " : ",X from ";
    statement += table;
    statement += " where X";
    statement += compare;
    AppendQuoted(statement, a[keyAt]);
    if (withY) {
        statement += " and Y";
        statement += compare;
        AppendQuoted(statement, a[keyAt + 1]);
    }
    if (id == kFMin) statement += withY ? " order by X desc,Y desc" : " order by X desc";
    if (id == kFMax) statement += withY ? " order by X asc,Y asc" : " order by X asc";
    return true;
}

// ---------------------------------------------------------------- the shared frame

int clsParser::LookupFunction(clsStack& stack, const clsOperatore& op, int n, bool) {
    using enum FunctionCode;
    const FunctionCode id{op.code_};
    clsOperando* a = &stack[op.operandStart_];
    // 1. Counts; 2. the table name and its "?"; 3. the null arguments.
    if (!CountFits(id, n)) {
        a[0].SetNull(op.position_);
        return 0;
    }
    clsString table = a[0].c_str();
    const bool statementOnly = table.GetLast() == '?';
    if (statementOnly) table.Truncate(table.Length() - 1);
    if (table.IsEmpty() || (n >= 2 && a[1].IsNull()) || (n == 3 && a[2].IsNull()) ||
        (n == 4 && a[3].IsNull())) {
        a[0].SetNull(op.position_);
        return 0;
    }
    // 4. The statement and the column to read (empty: column 0).
    clsString statement;  // not a member: running it may evaluate formulas of this parser
    clsString column;
    bool firstOnly = true;
    bool built = false;
    switch (id) {
        case kFT:
        case kFTy:
        case kFMin:
        case kFMax:
            built = BuildTableLookup(id, table, a, n, statement);
            column = fieldOption_;
            firstOnly = id == kFT || id == kFTy;
            break;
        case kFGet:
            built = BuildGet(table, a, n, statement, column);
            break;
        case kFList:
            built = BuildSelect(table, a, n, statement) &&
                    (n == 4 || (IsStatementName(a[5].c_str(), false) &&
                                IsStatementName(fieldOption_, false)));
            firstOnly = false;
            break;
        default:
            built = BuildConditions(id, table, a, n, statement);
            break;
    }
    if (!built) {
        a[0].SetNull(op.position_);
        return 0;
    }
    // 5. The statement itself; 6. its first row, or FLIST's list.
    if (statementOnly) {
        a[0] = statement;
        return 0;
    }
    if (statement.IsEmpty()) {
        a[0].SetNull(op.position_);
        return 0;
    }
    const int handle = archive_->SqlQuery(statement, clsString(), firstOnly);
    const HandleCloser closer(*archive_, handle);
    if (handle < 0 || archive_->SqlRowCount(handle) <= 0) {
        a[0].SetNull(op.position_);
        return 0;
    }
    if (id == kFList) {
        const int ranges = n == 7 ? archive_->SqlQuery(RangeStatement(a), clsString(), false) : -1;
        const HandleCloser rangeCloser(*archive_, ranges);  // a failed one filters nothing
        a[0] = ListRows(handle, ranges, a);
    } else if (column.IsEmpty()) {
        a[0] = archive_->SqlGetTextFieldByColumn(handle, 0, -1);
    } else {
        a[0] = archive_->SqlGetTextFieldByName(handle, column, -1);
    }
    return 0;
}

// ---------------------------------------------------------------- FINTER

int clsParser::InterFunction(clsStack& stack, const clsOperatore& op, int, bool) {
    clsOperando* a = &stack[op.operandStart_];
    const clsString table = a[0].c_str();
    if (!IsStatementName(table, false) || !IsStatementName(fieldOption_, false))
        return Errore(15, op.position_);
    Neighbour low;
    Neighbour high;
    if (!ReadNeighbour(*archive_, InterStatement(table, fieldOption_, a[1], true), fieldOption_,
                       low) ||
        !ReadNeighbour(*archive_, InterStatement(table, fieldOption_, a[1], false), fieldOption_,
                       high))
        return Errore(15, op.position_);
    if (!high.found) high.y = low.y;  // the lower neighbour stands for the missing upper one
    if (low.y == high.y) {
        a[0] = low.y;
        return 0;
    }
    if (low.x == high.x) return Errore(15, op.position_);
    const double xv = a[1].GetDouble();
    // The whole number toward zero, however large; NaN and the infinities have none.
    const double value = std::trunc(low.y + (high.y - low.y) * (xv - low.x) / (high.x - low.x));
    if (!std::isfinite(value)) return Errore(15, op.position_);
    a[0] = value + 0.0;  // -0 is 0
    return 0;
}

}  // namespace tavrile
