// clsArchivio.h
// The archive: its users (user 0 the main user, user 1 current after construction), each a
// parser with the system variables; the handle table, which owns every row set (tables and
// query results), and the lookup of tables by name through the users' indexes; the object
// ids shared by row sets and rows; the formula and statement log; and the handle facade of
// the query language, which answers as for bad handles until the query engine is part of the
// library.
#pragma once

#include <cstdint>

#include "dorvbase/collections/clsC.h"
#include "dorvbase/collections/clsCollection.h"
#include "dorvbase/collections/clsPCollection.h"
#include "dorvbase/io/clsXML.h"
#include "dorvbase/text/clsString.h"
#include "tavrile/archive/clsUser.h"
#include "tavrile/rowsets/clsRowSet.h"
#include "tavrile/rowsets/clsTableInfo.h"

namespace tavrile {

class clsArchivio {
public:
    static constexpr const char* kLogFile = "tavrile_log.txt";  // in the working folder
    static constexpr int kLogLimit = 100;     // a log of more lines drops its oldest first
    static constexpr int kLogStatements = 1;  // log flag: query-language statements
    static constexpr int kLogFormulas = 2;    // log flag: every formula a user evaluates

    clsArchivio();  // Initialize()
    virtual ~clsArchivio();
    clsArchivio(const clsArchivio&) = delete;
    clsArchivio& operator=(const clsArchivio&) = delete;

    // Users
    // Replaces every user by user 0 (main) and user 1 (current), each given its system
    // variables. Returns 1.
    int Initialize();
    // A new user numbered by the user count, made current with its system variables; its
    // index, or -1 when the users list cannot grow.
    int AddUser();
    // The user at index becomes current; false for an index out of range or an empty entry,
    // which leave no current user.
    bool SetUser(int index);
    clsUser* GetCurrentUser() const { return currentUser_; }
    clsUser* GetMainUser() const { return mainUser_; }

    // Object ids of row sets and rows
    unsigned int GetNewIdObj() { return ++idObj_; }  // the counter plus one; the first is 2
    // Raises the counter to id: 1, or 0 when it was not below id.
    int UpdateIdObj(unsigned int id);

    // Tables
    // The row set of name (carriage returns removed, case ignored) in the current user's
    // index, else, unless currentOnly, in the main user's; index is set to the index that held
    // it. Null for an empty name, without a current user, or when no index holds the name.
    clsRowSet* GetRowSet(const dorvbase::clsString& name,
                         dorvbase::clsCollection<clsRowSet>*& index, bool currentOnly);
    clsRowSet* GetRowSet(const dorvbase::clsString& name);
    clsRowSet* GetRowSet(int handle);  // null for a bad handle or an empty entry
    // Enters rowSet in the main user's index under name (an entry of that name stays as it
    // is) and in the handle table, which then owns it; the flag has no effect. The handle, or
    // -1 with nothing entered for a null row set or when the handle table cannot grow (the row
    // set stays yours).
    int AddNamedRowSet(const dorvbase::clsString& name, clsRowSet* rowSet, bool flag);
    // A new table of info's definition, entered here as AddNamedRowSet enters a row set; its
    // owner archive is owner (may be null), whose main index lists it too. 1; 0 with nothing
    // made when a table of that name is found, when info's letters do not match its columns
    // or when the table cannot be entered.
    int CreateFromTableInfo(const clsTableInfo& info, clsArchivio* owner);

    // Defines CR, LF, CRLF, TAB, NULL and the rows of ZSYSVARS (Name, Value) in scope 0 of
    // the current user. 0 without a current user, else 1.
    int LoadSysVars();

    // Log
    int GetLogFlags() const { return logFlags_; }
    void SetLogFlags(int flags) { logFlags_ = flags; }
    // Appends line (after dropping the oldest when more than kLogLimit are kept) and rewrites
    // kLogFile, every line ending in CR LF. A file that cannot be written is skipped.
    void Log(const dorvbase::clsString& line);
    const dorvbase::clsCStrings& GetLog() const { return log_; }

    // Query handles. No statement runs yet: SqlQuery gives -1 and the others answer as
    // for a bad handle.
    int SqlQuery(const dorvbase::clsString& statement, const dorvbase::clsString& name,
                 bool firstOnly);
    int SqlClose(int handle);       // 0 for a bad handle
    int SqlNext(int handle);        // -1 for a bad handle
    bool SqlEof(int handle) const;  // true for a bad handle
    // Empty for a bad handle.
    dorvbase::clsString SqlGetTextFieldByName(int handle, const dorvbase::clsString& name,
                                              int element) const;
    dorvbase::clsString SqlGetTextFieldByColumn(int handle, int column, int element) const;

    bool IsModified() const { return modified_; }
    void SetModified() { modified_ = true; }

    // ---------------------------------------------------------------- query facade
    // (clsArchivioFacade.cpp) Each member takes a query handle first and forwards to the
    // row-set operation of the same name on the handle's row set, with row kCurrentRow where
    // it takes no row. A bad handle touches nothing and gives the result noted ("nothing"
    // for members without one). Setters mark the archive modified first when the handle is
    // valid, even when the field named is then not found.

    // Navigation and rows
    int SqlPrevious(int handle);                                    // -1
    int SqlLast(int handle) const;                                  // -1
    unsigned int SqlGetRowIdObj(int handle, int row) const;         // 0
    int SqlFindRowByIdObj(int handle, unsigned int id) const;       // -1
    int SqlNewDataRow(int handle, bool temporary);                  // GetNewDataRow; -1
    int SqlDuplicateRow(int handle, int row, bool temporary);       // -1
    int SqlCopyRow(int handle, int row1, int row2);                 // -1
    bool SqlDeleteRow(int handle, int row);                         // false
    bool SqlDeleteRows(int handle, const dorvbase::clsCInts& rows);  // false
    bool SqlGetDeleted(int handle, int row);  // false (the row set says true for a missing row)
    int SqlMoveRow(int handle, int from, int to, const dorvbase::clsString& orderField);  // 0
    int SqlGetRowHeight(int handle, int row) const;                                       // 0
    void SqlSetRowHeight(int handle, int height, int row);  // height first

    // Field metadata
    int SqlColCount(int handle) const;                        // -1
    int SqlGetFieldTypeByColumn(int handle, int col) const;   // the letter; -1
    char SqlGetFieldTypeByName(int handle, const dorvbase::clsString& name) const;  // 'T'
    dorvbase::clsString SqlGetFieldName(int handle, int col) const;                  // ""
    int SqlGetFieldColumn(int handle, const dorvbase::clsString& name) const;        // -1
    // names := the field names (values without keys), types := the type letters. 0; -1.
    int SqlGetFields(int handle, dorvbase::clsStrings& names, dorvbase::clsString& types) const;
    // list := the linked-field items, each keyed by the text before its '='. 0; -1.
    int SqlGetLinkedFields(int handle, dorvbase::clsStrings& list) const;
    dorvbase::clsString SqlGetLinkedFields(int handle) const;  // ""
    void SqlSetLinkedFields(int handle, const dorvbase::clsString& text);
    int SqlGetColWidth(int handle, int col) const;  // GetFieldWidth; 80
    int SqlSetColWidth(int handle, int col, int width);  // SetFieldWidth; always 0
    int SqlGetMaxColumnWidth(int handle, int col);       // 0
    bool SqlIsArray(int handle, int col);                // false
    int SqlSetFieldArrayIndex(int handle, int col, int index);  // 1; -1
    int SqlGetFieldArrayIndex(int handle, int col) const;       // -1
    int SqlGetFieldArrayCount(int handle, int col, int row);    // -1
    int SqlInsRemFieldArrayElements(int handle, int, int, int, int);  // nothing; always 0
    int SqlAddField(int handle, const dorvbase::clsString& name, char type,
                    const dorvbase::clsString& formula, bool temporary);  // -1
    int SqlExchangeFields(int handle, int col1, int col2);                // 0
    int SqlMoveField(int handle, int from, int to);                       // 0
    int SqlSplitColumn(int handle, const dorvbase::clsString& name, char separator, bool flag,
                       const dorvbase::clsCInts& rows);  // 0

    // Typed getters of the current row (the ...Row forms: of row)
    dorvbase::clsString SqlGetTextFieldByNameRow(int handle, int row,
                                                 const dorvbase::clsString& name,
                                                 int idx) const;  // ""
    dorvbase::clsString SqlGetTextFieldByRowColumn(int handle, int row, int col,
                                                   int idx) const;  // ""
    char SqlGetCharFieldByName(int handle, const dorvbase::clsString& name, int idx) const;  // 0
    char SqlGetCharFieldByColumn(int handle, int col, int idx) const;                       // 0
    int SqlGetShortFieldByName(int handle, const dorvbase::clsString& name, int idx) const;  // 0
    std::uint64_t SqlGetU64FieldByName(int handle, const dorvbase::clsString& name,
                                       int idx) const;                       // 0
    std::uint64_t SqlGetU64FieldByColumn(int handle, int col, int idx) const;  // 0
    double SqlGetDoubleFieldByName(int handle, const dorvbase::clsString& name,
                                   int idx) const;                 // 0.0
    double SqlGetDoubleFieldByColumn(int handle, int col, int idx) const;  // 0.0
    dorvbase::clsCurrency SqlGetCurrFieldByName(int handle, const dorvbase::clsString& name,
                                                int idx) const;  // 0 with 2 decimals
    dorvbase::clsCurrency SqlGetCurrFieldByColumn(int handle, int col, int idx) const;
    dorvbase::clsDateTime SqlGetDateFieldByName(int handle, const dorvbase::clsString& name,
                                                int idx) const;  // the default date
    dorvbase::clsDateTime SqlGetDateFieldByColumn(int handle, int col, int idx) const;
    // A new variant the caller deletes; null.
    dorvbase::clsVariant* SqlGetVariantByName(int handle, const dorvbase::clsString& name,
                                              int idx);
    dorvbase::clsVariant* SqlGetVariantByColumn(int handle, int col, int idx);
    // Row forms: the cursor is put on row, the field of the current row read, the cursor put
    // back. 0 when row cannot be made current.
    char SqlGetCharFieldByNameRow(int handle, int row, const dorvbase::clsString& name, int idx);
    int SqlGetIntFieldByNameRow(int handle, int row, const dorvbase::clsString& name, int idx);
    std::uint64_t SqlGetU64FieldByNameRow(int handle, int row, const dorvbase::clsString& name,
                                          int idx);

    // Typed setters of the current row (by name: nothing for an unknown name)
    void SqlSetTextFieldByRowColumn(int handle, int row, int col, const dorvbase::clsString& value,
                                    int idx);
    // Row form; the archive is marked modified only once row has been made current.
    void SqlSetIntFieldByNameRow(int handle, int row, const dorvbase::clsString& name, int value,
                                 int idx);
    void SqlSetU64FieldByName(int handle, const dorvbase::clsString& name, std::uint64_t value,
                              int idx);
    void SqlSetU64FieldByColumn(int handle, int col, std::uint64_t value, int idx);
    void SqlSetDoubleFieldByName(int handle, const dorvbase::clsString& name, double value,
                                 int idx);
    void SqlSetDoubleFieldByColumn(int handle, int col, double value, int idx);
    void SqlSetCurrFieldByName(int handle, const dorvbase::clsString& name,
                               const dorvbase::clsCurrency& value, int idx);
    void SqlSetCurrFieldByColumn(int handle, int col, const dorvbase::clsCurrency& value, int idx);
    void SqlSetDateFieldByName(int handle, const dorvbase::clsString& name,
                               const dorvbase::clsDateTime& value, int idx);
    void SqlSetDateFieldByColumn(int handle, int col, const dorvbase::clsDateTime& value, int idx);
    void SqlSetCharFieldByName(int handle, const dorvbase::clsString& name, char value, int idx);

    // Searches: the found slot or clsRowSet::kNotFound; -1 for a bad handle
    int SqlFindRow(int handle, const dorvbase::clsCStrings& values, bool fromNext) const;
    int SqlFindRow(int handle, const dorvbase::clsString& lowField,
                   const dorvbase::clsString& highField, const clsField* value, bool fromNext,
                   bool setCurrent);
    int SqlFindRowByColumn(int handle, int col, int value, bool fromNext, bool setCurrent);
    int SqlFindRowByColumn(int handle, int col, const dorvbase::clsString& value, bool fromNext,
                           bool setCurrent);
    int SqlFindRowByName(int handle, const dorvbase::clsString& name, int value, bool fromNext,
                         bool setCurrent);
    int SqlFindRowByName(int handle, const dorvbase::clsString& name,
                         const dorvbase::clsString& value, bool fromNext, bool setCurrent);
    int SqlFindRowByColumns(int handle, const dorvbase::clsCInts& cols,
                            const dorvbase::clsCInts& values, bool fromNext, bool setCurrent);

    // Expressions: the current row becomes variables of the current user; -1
    int SqlAddVariables(int handle, const dorvbase::clsString& prefix);

    // ---------------------------------------------------------------- shortcuts
    // (clsArchivioShortcuts.cpp)
    // Run and close. Both mark the archive modified first. SqlExecute: 1 when the statement
    // gave a handle, else 0; SqlExecuteCount: the result's row slots, -2 when the statement
    // failed. An exception while running or closing counts as a failure.
    int SqlExecute(const dorvbase::clsString& statement);
    int SqlExecuteCount(const dorvbase::clsString& statement);
    // Column 0 of row 0 of the result (the column's current element), value when the
    // statement failed (a result without row 0 gives 0 or ""). With store, value is then
    // written there (element 0), reaching the table through the result's references.
    int QueryInt(const dorvbase::clsString& statement, int value, bool store);
    double QueryDouble(const dorvbase::clsString& statement, double value, bool store);
    dorvbase::clsString QueryStr(const dorvbase::clsString& statement,
                                 const dorvbase::clsString& value, bool store);
    // Writes value into field of every row of table that where selects, marking the archive
    // modified per row. where is statement text: never outside input.
    void SetIntFields(const dorvbase::clsString& table, const dorvbase::clsString& field,
                      const dorvbase::clsString& where, int value);
    void SetTextFields(const dorvbase::clsString& table, const dorvbase::clsString& field,
                       const dorvbase::clsString& where, const dorvbase::clsString& value);
    // SetTextFields on the row whose key fields (the definition's keyFields, in order) hold
    // keyValues. Values of text keys are quoted; a value of any other key must read wholly as
    // a number, or nothing is updated. Nothing either for an unknown table or no key fields.
    void SetTextFieldsByPrimaryKey(const dorvbase::clsString& table,
                                   const dorvbase::clsString& field,
                                   const dorvbase::clsCStrings& keyValues,
                                   const dorvbase::clsString& value);
    // The current user's RisolviStringa(formula, b1, b2); "" without a current user.
    dorvbase::clsString Compute(const dorvbase::clsString& formula, bool b1, bool b2);
    // kind 0: the tables of the main user's index; 1: their row slots together; else 0. 0
    // without a main user.
    int GetStatistic(int kind) const;
    // True for a row set owned by another archive.
    bool ExternalTable(const clsRowSet* rowSet) const;
    // Adds "tables" with one "table" (id = its name) per named table of the main user's
    // index, each holding "fields" with one "field" (id, type) per column. Always 1.
    int GetStructure(dorvbase::clsXML& xml) const;

    // ---------------------------------------------------------------- self-test
    // (clsArchivioSelfTest.cpp) Fixed checks of the base library's text, digest, compression,
    // number, list, pattern and XML operations and of the current user's formulas, reported
    // through sfout: "run-time test..." and then "run-time test ok" with true; the first
    // failed check writes one line naming it, with its expected and actual text, and gives
    // false; an exception gives "run-time test FAILED" and false.
    bool RunTimeTest();

private:
    clsRowSet* Handle(int handle) const { return handles_.GetItem(handle); }
    // Handle(), marking the archive modified when the handle is valid.
    clsRowSet* HandleForWrite(int handle);
    bool modified_ = false;
    // Declared first, destroyed last: the users close their queries before the row sets go.
    dorvbase::clsPCollection<clsRowSet> handles_;  // owned; the index is the handle
    dorvbase::clsCStrings log_;                    // the last log lines
    unsigned int idObj_ = 1;                       // the last object id handed out; never lowered
    clsUser* mainUser_ = nullptr;                  // user 0
    dorvbase::clsPCollection<clsUser> users_;      // owned; the index is the user number
    clsUser* currentUser_ = nullptr;               // whose parser the operations use
    int logFlags_ = 0;                             // kLogStatements | kLogFormulas
};

}  // namespace tavrile
