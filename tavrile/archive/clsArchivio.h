// clsArchivio.h
// The archive, in its first form: its users (user 0 the main user, user 1 current after
// construction), each a parser with the system variables, the formula and statement log,
// and the handle facade of the query language, which answers as for bad handles until the
// query engine is part of the library.
#pragma once

#include "dorvbase/collections/clsC.h"
#include "dorvbase/collections/clsPCollection.h"
#include "dorvbase/text/clsString.h"
#include "tavrile/archive/clsUser.h"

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
    clsUser* GetCurrentUser() const { return currentUser_; }
    clsUser* GetMainUser() const { return mainUser_; }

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

private:
    dorvbase::clsCStrings log_;                // the last log lines
    clsUser* mainUser_ = nullptr;              // user 0
    dorvbase::clsPCollection<clsUser> users_;  // owned; the index is the user number
    clsUser* currentUser_ = nullptr;           // whose parser the operations use
    int logFlags_ = 0;                         // kLogStatements | kLogFormulas
};

}  // namespace tavrile
