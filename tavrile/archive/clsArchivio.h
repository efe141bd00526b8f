// clsArchivio.h
// The archive: its users (user 0 the main user, user 1 current after construction), each a
// parser with the system variables; the handle table, which owns every row set (tables and
// query results), and the lookup of tables by name through the users' indexes; the object
// ids shared by row sets and rows; the formula and statement log; and the handle facade of
// the query language.
#pragma once

#include "dorvbase/collections/clsC.h"
#include "dorvbase/collections/clsCollection.h"
#include "dorvbase/collections/clsPCollection.h"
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

    // Query handles (clsArchivioHandles.cpp). A handle is an index of the handle table,
    // which owns the row set behind it; the table grows by capacity * 5 / 4 + 1 and closing
    // drops the empty slots at its end, so only the highest handles are used again.
    // Runs statement in a new clsSqlRowSet inside a variable level of the current user (an
    // empty statement runs nothing) and enters the row set under a new handle, also under
    // name in the main user's index when name is not empty; the handle joins the current
    // user's open handles. -1, with nothing left behind, without a current user, for a
    // failed statement or when the handle cannot be entered.
    int SqlQuery(const dorvbase::clsString& statement, const dorvbase::clsString& name,
                 bool firstOnly);
    // Withdraws the row set from every index that names it (the users' and its owner
    // archive's main index), the handle from the open handles of the user that holds it,
    // and deletes the row set. 1, or 0 for a bad or empty handle.
    int SqlClose(int handle);
    // Runs the handle's select statement again into its row set (cursor first set before the
    // first row): its result, or -1 for a bad handle, a statement that does not begin with
    // "s" or a failure.
    int SqlReload(int handle);
    // The statement that made the row set, and its where clause; empty for a bad handle.
    dorvbase::clsString SqlGetQuery(int handle) const;
    dorvbase::clsString SqlGetQueryWhere(int handle) const;
    int SqlNext(int handle);        // -1 for a bad handle
    bool SqlEof(int handle) const;  // true for a bad handle
    // Empty for a bad handle.
    dorvbase::clsString SqlGetTextFieldByName(int handle, const dorvbase::clsString& name,
                                              int element) const;
    dorvbase::clsString SqlGetTextFieldByColumn(int handle, int column, int element) const;

private:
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
