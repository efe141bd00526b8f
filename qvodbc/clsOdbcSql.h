// clsOdbcSql.h
// One statement of a database run on a pooled statement handle: prepared and executed (or
// the table catalogue for "[ListTables]"), its result columns described and bound, read row
// by row with the values taken by column name or position. Also moves long binary values
// between files and the database. When its database disconnects, the result set is
// disconnected with it; when the database is destroyed, it is left without one.
#pragma once

#include <sql.h>

#include <cstdint>
#include <vector>

#include "dorvbase/collections/clsCollection.h"
#include "dorvbase/text/clsString.h"
#include "qvodbc/clsOdbc.h"
#include "qvodbc/clsOdbcColumn.h"

namespace qvodbc {

class clsOdbcDatabase;
class clsOdbcStatement;

class clsOdbcSql : public clsOdbc {
public:
    // Registers with owner (null allowed), which disconnects it when it disconnects.
    explicit clsOdbcSql(clsOdbcDatabase* owner);
    ~clsOdbcSql() override;  // disconnects and leaves the owner's register

    // Running
    // Drops what the result set held, takes a statement from the owner's pool and asks for a
    // dynamic cursor, then prepares the text (the catalogue request "[ListTables]", in any
    // case, is not prepared). False without an owner or a statement handle.
    bool Prepare(const dorvbase::clsString& sql);
    bool Connect(const dorvbase::clsString& sql);  // stores the text, then Connect()
    // Prepares, executes, describes and binds every result column; the new connected state.
    // A statement that changes no row counts as run.
    bool Connect() override;
    // Executes the prepared statement with its parameter markers bound, in order, to the
    // texts: values, never read as statement text. True when it ran (changing no row counts).
    // A text holding a NUL byte is not sent (see HoldsNul): false, told, nothing run.
    bool Execute(const std::vector<dorvbase::clsString>& parameters);
    // The same for a statement run once: taken as Prepare takes it and executed directly,
    // without being prepared first (a driver then needs one exchange with the server, not
    // two). No columns are described.
    bool ExecuteOnce(const dorvbase::clsString& sql,
                     const std::vector<dorvbase::clsString>& parameters);
    // Gives the statement back to the pool and drops the columns. A read of the database
    // (SqlOpen, SqlGetInt, SqlGetString) then ends the transaction it began.
    void Disconnect() override;
    // Why the last failure: a fetch that met a text longer than clsOdbcColumn::kMaxText
    // names the column and the cap, one that met a number beyond a double's range the column;
    // a statement or parameter holding a NUL byte says so; else the statement's diagnostic
    // text, else (none, or no records) the owner's, else "uncknow error".
    dorvbase::clsString GetErrorMessage() const override;

    // Whether text holds a NUL byte: such a statement or value is never sent, as databases and
    // drivers cut a text there (PostgreSQL keeps none; the SQLite driver gives it back cut).
    static bool HoldsNul(const dorvbase::clsString& text);

    // Moving; false without a statement handle, when no row is there, or when a text of the
    // row cannot be read whole (clsOdbcColumn::ReadRest)
    bool SqlNext();
    bool SqlPrevious();
    bool SqlFirst();
    bool SqlLast();
    bool SqlGoTo(int row);                 // absolute, from 1
    bool SqlEof() const { return !Ok(); }  // the last move found no row (or failed)

    // Columns
    int GetColumnsCount() const { return columns_.Count(); }
    clsOdbcColumn* GetColumn(int position) const;                     // 0 = the first; null outside
    clsOdbcColumn* GetColumn(const dorvbase::clsString& name) const;  // first of that name
    // The named column's value in the current row; "", 0, 0.0, false for an unknown name.
    dorvbase::clsString GetString(const dorvbase::clsString& column) const;
    int GetInt(const dorvbase::clsString& column) const;
    std::int64_t GetInt64(const dorvbase::clsString& column) const;
    double GetDouble(const dorvbase::clsString& column) const;
    bool GetBool(const dorvbase::clsString& column) const;

    // Long binary values
    // The named column's value in the current row into the file; the bytes written, 0
    // without a statement handle or such a column (see clsOdbcColumn::GetBinaryData).
    int GetBinaryData(const char* column, const dorvbase::clsString& fileName);
    // Executes the prepared statement with the file's content as its one parameter, sent at
    // execution in chunks; the bytes sent. 0 for a missing or empty file and on any failure
    // (the statement then stays unexecuted).
    int SetBinaryData(const dorvbase::clsString& fileName);

private:
    friend class clsOdbcDatabase;  // clears owner_ when it is destroyed

    // Prepare's first steps: the text stored and a statement with a handle taken.
    bool Take(const dorvbase::clsString& sql);
    // Execute and ExecuteOnce after the statement is taken: the parameters bound, then the
    // prepared statement executed, or (direct) the text.
    bool Run(const std::vector<dorvbase::clsString>& parameters, bool direct);
    bool Fetch(SQLSMALLINT orientation, SQLLEN offset);
    SQLHSTMT Handle() const;
    bool UniqueNames() const;  // no two columns of one name (case ignored)

    clsOdbcDatabase* owner_;                 // borrowed; null once the database is gone
    clsOdbcStatement* statement_ = nullptr;  // from the owner's pool, or null
    dorvbase::clsString sql_;
    dorvbase::clsString fetchError_;  // why the last fetch or statement failed, when ours
    bool listTables_ = false;         // sql_ is "[ListTables]"
    bool read_ = false;               // a read of the owner's, set by it
    SQLLEN parameterLength_ = 0;      // bound by SetBinaryData, lives with it
    dorvbase::clsCollection<clsOdbcColumn> columns_;  // result order, keyed by name, owning
    bool uniqueNames_ = false;                        // UniqueNames, once Connect described all
    mutable int nextColumn_ = 0;  // where a lookup by name starts: after the last found
};

}  // namespace qvodbc
