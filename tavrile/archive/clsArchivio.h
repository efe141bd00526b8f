// clsArchivio.h
// The archive: its users (user 0 the main user, user 1 current after construction), each a
// parser with the system variables; the handle table, which owns every row set (tables and
// query results), and the lookup of tables by name through the users' indexes; the 19 system
// tables with the folders and options kept in them; the object ids shared by row sets and
// rows and the list of deleted ones; the releases and flags the archive file carries; the
// formula and statement log; and the handle facade of the query language.
//
// Members live in clsArchivio.cpp (users, lookup, ids, listing), clsArchivioSystem.cpp
// (system tables, folders, options, system variables), clsArchivioTables.cpp (removing and
// renaming tables), clsArchivioHandles.cpp (running, closing and reloading statements),
// clsArchivioFacade.cpp (reading and writing through a handle), clsArchivioShortcuts.cpp
// (one-shot queries, bulk updates, search, description), clsArchivioSelfTest.cpp,
// clsArchivioFile.cpp and clsArchivioUpgrade.cpp (the archive file), clsArchivioOdbc.cpp,
// clsArchivioManagement.cpp (tables by name, copies, merges, users), clsArchivioFolders.cpp,
// clsArchivioRecords.cpp (duplicating and listing records), clsArchivioBlobs.cpp (blobs
// and stored files) and the spreadsheets in clsArchivioSheets.cpp, clsArchivioSheetCompute.cpp
// and clsArchivioSheetImport.cpp.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "dorvbase/collections/clsC.h"
#include "dorvbase/collections/clsCollection.h"
#include "dorvbase/collections/clsPCollection.h"
#include "dorvbase/collections/clsVCollection.h"
#include "dorvbase/io/clsXML.h"
#include "dorvbase/platform/platform.h"
#include "dorvbase/text/clsString.h"
#include "dorvbase/text/clsStrings.h"
#include "dorvbase/values/clsTavrBlob.h"
#include "qvodbc/clsOdbcDatabase.h"
#include "tavrile/archive/clsUser.h"
#include "tavrile/formula/clsVariabili.h"
#include "tavrile/rowsets/clsCacheHolder.h"
#include "tavrile/rowsets/clsRowSet.h"
#include "tavrile/rowsets/clsTableInfo.h"

namespace tavrile {

class clsArchivio {
public:
    static constexpr const char* kLogFile = "tavrile_log.txt";  // in the working folder
    static constexpr int kLogLimit = 100;           // a log of more lines drops its oldest first
    static constexpr int kLogStatements = 1;        // log flag: query-language statements
    static constexpr int kLogFormulas = 2;          // log flag: every formula a user evaluates
    static constexpr int kFormatVersion = 35;       // of the archive file this library writes
    static constexpr int kDeletedPageSize = 10000;  // page of the deleted-object list
    static constexpr int kSystemTableCount = 19;    // ZSYSOPTIONS ... ZSYSFILES
    static constexpr int kTrashFolder = 6;          // ZSYSTRASH

    // A random archive code, then Initialize() and CreateSystemTables(): users 0 and 1, the
    // 19 system tables with their fixed rows, the archive marked modified.
    clsArchivio();
    // The users go first, each closing the queries it holds; then every row set.
    virtual ~clsArchivio();
    clsArchivio(const clsArchivio&) = delete;
    clsArchivio& operator=(const clsArchivio&) = delete;

    // Blob slots (clsArchivioBlobs.cpp), for archives that keep blob data elsewhere; blobs is
    // ZSYSBLOBS with the blob's row current. StoreBlob writes the file the row names (idBlob
    // and BlobID), a scrambled copy of the bytes when the row's CryptCode is not 0 (false when
    // the file cannot be written); ExtractBlob reads them back (false, and GetLastError tells,
    // when the file is missing or cannot be read: never empty bytes); RemoveBlob deletes the
    // row (false when it stays), and its file goes with it when no save named it yet, else at
    // the next save of the archive's own file, or after it with the last other archive of the
    // process loaded from that file (clsBlobHolds).
    virtual bool StoreBlob(clsRowSet* blobs, dorvbase::clsTavrBlob* blob);
    virtual bool ExtractBlob(clsRowSet* blobs, dorvbase::clsTavrBlob* blob,
                             dorvbase::clsString& data);
    virtual bool RemoveBlob(clsRowSet* blobs);

    // Users
    // Replaces every user by user 0 (main) and user 1 (current), each given its system
    // variables; clears the modified and corrupted flags. Tables stay in the handle table but
    // are no longer found by name. Returns 1.
    int Initialize();
    // Deletes every user and every row set, then Initialize(): no tables at all, not even the
    // system tables. The blob files written since the last save go too. Returns 1.
    int ClearArchive();
    // A new user numbered by the user count, made current with its system variables; its
    // index, or -1 when the users list cannot grow.
    int AddUser();
    // The user at index becomes current; false for an index out of range or an empty entry,
    // which leave no current user.
    bool SetUser(int index);
    // Deletes every user, each out of the list before it goes, so no user's queries reach a
    // deleted one; no main and no current user afterwards.
    void DeleteUsers();
    clsUser* GetCurrentUser() const { return currentUser_; }
    clsUser* GetMainUser() const { return mainUser_; }
    const dorvbase::clsPCollection<clsUser>& GetUsers() const { return users_; }

    // Object ids of row sets and rows, and the deleted ones
    unsigned int GetNewIdObj() { return ++idObj_; }  // the counter plus one; the first is 2
    // Raises the counter to id: 1, or 0 when it was not below id.
    int UpdateIdObj(unsigned int id);
    const dorvbase::clsTArray<unsigned int>& GetDeletedObjects() const { return deleted_; }
    void CleanDeletedObjectsList() { deleted_.Clear(); }
    // Removes the first table of the main user's index with that object id (RemoveTable).
    // False when no table has it.
    bool DeleteObject(unsigned int id);

    // Tables
    // The row set of name (carriage returns removed, case ignored) in the current user's
    // index, else, unless currentOnly, in the main user's; index is set to the index that held
    // it. Null for an empty name, without a current user, or when no index holds the name.
    clsRowSet* GetRowSet(const dorvbase::clsString& name,
                         dorvbase::clsCollection<clsRowSet>*& index, bool currentOnly);
    clsRowSet* GetRowSet(const dorvbase::clsString& name);
    // Null for a bad handle, an empty entry or a view that lost its source
    // (clsRowSet::LostSource).
    clsRowSet* GetRowSet(int handle);
    // Enters rowSet in the main user's index under name (an entry of that name stays as it
    // is) and in the handle table, which then owns it; the flag has no effect. The handle, or
    // -1 with nothing entered for a null row set or when the handle table cannot grow (the row
    // set stays yours).
    int AddNamedRowSet(const dorvbase::clsString& name, clsRowSet* rowSet, bool flag);
    // Marks the archive modified; a new table of info's definition, entered here as
    // AddNamedRowSet enters a row set; its owner archive is owner (may be null), whose main
    // index lists it too. 1; 0 with nothing made when a table of that name is found, when
    // info's letters do not match its columns, when the table cannot be entered, and, told by
    // GetLastError, for a name no lookup could find (empty, or holding a carriage return) and
    // for a letter that is no column type (clsTableInfo::LetterFault).
    int CreateFromTableInfo(const clsTableInfo& info, clsArchivio* owner);
    // The next autoincrement value of the table name; -1 without such a table.
    int NewAutoincValue(const dorvbase::clsString& name);
    // Marks the archive modified and sorts the main user's index by name, then the current
    // user's when that is another user.
    void SortTables();
    // Appends the names of user's tables, in index order, as key and value: with folder -1
    // every table, else those in folder (or below it, withSubfolders); with corruptedOnly only
    // damaged ones. The list's count afterwards.
    int ListTables(const clsUser* user, dorvbase::clsStrings& list, int folder, bool corruptedOnly,
                   bool withSubfolders) const;
    // The current user's tables, then the main user's when that is another user. The list's
    // count afterwards.
    int ListTables(dorvbase::clsStrings& list, int folder, bool corruptedOnly,
                   bool withSubfolders) const;
    // Marks the archive modified. False when newName is taken or no lookup could find it (as
    // CreateFromTableInfo tells) or no table is called oldName; else the table and the entries of
    // the index that held it take the new name (true when an entry was re-keyed).
    bool RenameTable(const dorvbase::clsString& oldName, const dorvbase::clsString& newName);
    // Marks the archive modified and removes the table (only the current user's with
    // currentUserOnly). Its object id joins the deleted objects unless the table deletes its
    // rows at once. With the trash flag a table outside the trash moves there renamed
    // name_DELETED_<new id>; otherwise every index entry pointing at it is withdrawn and the
    // row set deleted. 1, also when there is no such table.
    int RemoveTable(const dorvbase::clsString& name, bool currentUserOnly);

    // System tables, folders and options (clsArchivioSystem.cpp)
    // Creates each missing system table; ZSYSOPTIONS and ZSYSFOLDERS made now get their fixed
    // rows. Marks the archive modified even when nothing is missing.
    void CreateSystemTables();
    // Marks the archive modified and runs "insert into table(fields) values(values)"; the
    // texts go in unchanged, so callers quote text values. 1 when it ran, else 0.
    int AddRecord(const dorvbase::clsString& table, const dorvbase::clsString& fields,
                  const dorvbase::clsString& values);
    // Marks the archive modified and adds a ZSYSFOLDERS row; a negative code becomes the
    // highest Code plus one (1 for none). The code, or -1 when the row was not added, and -1,
    // told by GetLastError, for a code a folder has already: a code names one folder.
    int AddFolder(const dorvbase::clsString& name, int code, int parent);
    // Defines CR, LF, CRLF, TAB, NULL and the rows of ZSYSVARS (Name, Value) in scope 0 of
    // the current user. 0 without a current user, else 1.
    int LoadSysVars();
    // Appends a substitution per ZSYSSUBSTS row (key Order, text Macro) to the current user.
    // 0 without a current user, else 1.
    int LoadSubsts();
    // Options. Each user has options of its own (SetOption with noStore); the main user's
    // list is the archive's, which follows the live rows of the archive's own ZSYSOPTIONS (in
    // the main user's index, never a user's copy) whatever changed them, statements included,
    // and holds LoadOptions' defaults beside them.
    // The list takes the rows; FT_FIELD "@0" and FT_FIELDS "Valore,NuovoValore" are added when
    // GetOption finds no value for them, and the list is sorted.
    void LoadOptions();
    // The current user's own value, else the archive's (the rows of ZSYSOPTIONS or what the
    // list holds beside them); empty without a main or current user, or when none has the
    // name. An entry with an empty value ends the search.
    dorvbase::clsString GetOption(const dorvbase::clsString& name);
    // Sets the current user's parser option. With noStore also the current user's own value
    // (for the main user the archive's list entry); otherwise the value is stored: the first
    // live row of that name in ZSYSOPTIONS (a new row when none) takes it, marking the
    // archive modified, the current user's own value of that name goes, and the list follows.
    void SetOption(const dorvbase::clsString& name, const dorvbase::clsString& value, bool noStore);
    // Marks the archive modified; the list takes the rows, then ZSYSOPTIONS is rewritten from
    // it, in order: its live rows deleted (marked, as a delete statement marks them), a row
    // added per entry. So no option is lost that the rows or the list held.
    void UpdateOptions();
    // list becomes a copy of the current user's option list (emptied without a current user);
    // its count.
    int GetOptions(dorvbase::clsStrings& list) const;

    // Releases and flags
    int GetTavrileRelease() const { return version_; }
    // stamp: the library's build date and time, "Mmm dd yyyy hh:mm:ss". The user release.
    int GetUserRelease(dorvbase::clsString& stamp) const;
    void SetUserRelease(int release) { userRelease_ = release; }
    int GetIncrementalRelease() const { return incrementalRelease_; }
    void SetIncrementalRelease(int release) { incrementalRelease_ = release; }
    unsigned int GetArchiveCode() const { return archiveCode_; }
    const dorvbase::clsString& GetArchiveCodeText() const { return archiveCodeText_; }
    bool IsModified() const { return modified_; }
    void SetModified() { modified_ = true; }
    bool IsCorrupted() const { return corrupted_; }
    // The current user's variable scopes; 0 without a current user.
    int ListVariables(dorvbase::clsPCollection<clsVariabili>& list) const;

    // Log
    int GetLogFlags() const { return logFlags_; }
    void SetLogFlags(int flags) { logFlags_ = flags; }
    // Appends line to the archive's own lines (after dropping the oldest when more than
    // kLogLimit are kept) and to kLogFile in the working folder, which every archive of the
    // process logs to (clsArchiveLog: the last lines kept, only a regular file written, a
    // failure told once on sfout). The line stays in memory when the file cannot be written.
    void Log(const dorvbase::clsString& line);
    const dorvbase::clsCStrings& GetLog() const { return log_; }

    // Query handles (clsArchivioHandles.cpp). A handle is an index of the handle table,
    // which owns the row set behind it; the table grows by capacity * 5 / 4 + 1 and closing
    // drops the empty slots at its end, so only the highest handles are used again.
    // Runs statement in a new clsSqlRowSet inside a variable level of the current user (an
    // empty statement runs nothing) and enters the row set under a new handle, also under
    // name in the main user's index when name is not empty; the handle joins the current
    // user's open handles. -1, with nothing left behind, without a current user, for a
    // failed statement, when the handle cannot be entered, and for a name no lookup could
    // find (as CreateFromTableInfo tells).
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

    // Handle facade (clsArchivioFacade.cpp): each forwards to the row set behind the handle,
    // on its current row; a bad handle gives the value noted and touches nothing. The setters
    // mark the archive modified for a valid handle, also when the field is missing.
    bool SqlBof(int handle) const;                    // true for a bad handle
    bool SqlEof(int handle) const;                    // true for a bad handle
    int SqlNext(int handle);                          // -1 for a bad handle
    int SqlFirst(int handle) const;                   // -1 for a bad handle
    int SqlRowCount(int handle) const;                // -1 for a bad handle
    int SqlGetCurrentRow(int handle) const;           // -1 for a bad handle
    int SqlSetCurrentRow(int handle, int row) const;  // -1 for a bad handle
    // Empty for a bad handle.
    dorvbase::clsString SqlGetTextFieldByName(int handle, const dorvbase::clsString& name,
                                              int element) const;
    dorvbase::clsString SqlGetTextFieldByColumn(int handle, int column, int element) const;
    // 0 for a bad handle.
    int SqlGetIntFieldByName(int handle, const dorvbase::clsString& name, int element) const;
    int SqlGetIntFieldByColumn(int handle, int column, int element) const;
    void SqlSetTextFieldByName(int handle, const dorvbase::clsString& name,
                               const dorvbase::clsString& value, int element);
    void SqlSetTextFieldByColumn(int handle, int column, const dorvbase::clsString& value,
                                 int element);
    // A formula's value in its own kind, as an update's assignment writes it
    // (clsRowSet::SetFormulaValueByColumn).
    void SqlSetFormulaValueByName(int handle, const dorvbase::clsString& name,
                                  const clsOperando& value, int element);
    void SqlSetIntFieldByName(int handle, const dorvbase::clsString& name, int value, int element);
    void SqlSetIntFieldByColumn(int handle, int column, int value, int element);

    // ---------------------------------------------------------------- query facade
    // (clsArchivioFacade.cpp) Each member takes a query handle first and forwards to the
    // row-set operation of the same name on the handle's row set, with row kCurrentRow where
    // it takes no row. A bad handle touches nothing and gives the result noted ("nothing"
    // for members without one). Setters mark the archive modified first when the handle is
    // valid, even when the field named is then not found.

    // Navigation and rows
    int SqlPrevious(int handle);                                     // -1
    int SqlLast(int handle) const;                                   // -1
    unsigned int SqlGetRowIdObj(int handle, int row) const;          // 0
    int SqlFindRowByIdObj(int handle, unsigned int id) const;        // -1
    int SqlNewDataRow(int handle, bool temporary);                   // GetNewDataRow; -1
    int SqlDuplicateRow(int handle, int row, bool temporary);        // -1
    int SqlCopyRow(int handle, int row1, int row2);                  // -1
    bool SqlDeleteRow(int handle, int row);                          // false
    bool SqlDeleteRows(int handle, const dorvbase::clsCInts& rows);  // false
    bool SqlGetDeleted(int handle, int row);  // false (the row set says true for a missing row)
    int SqlMoveRow(int handle, int from, int to, const dorvbase::clsString& orderField);  // 0
    int SqlGetRowHeight(int handle, int row) const;                                       // 0
    void SqlSetRowHeight(int handle, int height, int row);  // height first
    void SqlGetAllFieldValues(int handle, dorvbase::clsCStrings& out) const;
    void SqlSetAllFieldValues(int handle, const dorvbase::clsCStrings& values);

    // Field metadata
    int SqlColCount(int handle) const;                       // -1
    int SqlGetFieldTypeByColumn(int handle, int col) const;  // the letter; -1
    char SqlGetFieldTypeByName(int handle, const dorvbase::clsString& name) const;  // 'T'
    dorvbase::clsString SqlGetFieldName(int handle, int col) const;                 // ""
    int SqlGetFieldColumn(int handle, const dorvbase::clsString& name) const;       // -1
    // names := the field names (values without keys), types := the type letters. 0; -1.
    int SqlGetFields(int handle, dorvbase::clsStrings& names, dorvbase::clsString& types) const;
    // list := the linked-field items, each keyed by the text before its '='. 0; -1.
    int SqlGetLinkedFields(int handle, dorvbase::clsStrings& list) const;
    dorvbase::clsString SqlGetLinkedFields(int handle) const;  // ""
    void SqlSetLinkedFields(int handle, const dorvbase::clsString& text);
    int SqlGetColWidth(int handle, int col) const;                    // GetFieldWidth; 80
    int SqlSetColWidth(int handle, int col, int width);               // SetFieldWidth; always 0
    int SqlGetMaxColumnWidth(int handle, int col);                    // 0
    bool SqlIsArray(int handle, int col);                             // false
    int SqlSetFieldArrayIndex(int handle, int col, int index);        // 1; -1
    int SqlGetFieldArrayIndex(int handle, int col) const;             // -1
    int SqlGetFieldArrayCount(int handle, int col, int row);          // -1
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
                                                   int idx) const;                           // ""
    char SqlGetCharFieldByName(int handle, const dorvbase::clsString& name, int idx) const;  // 0
    char SqlGetCharFieldByColumn(int handle, int col, int idx) const;                        // 0
    int SqlGetShortFieldByName(int handle, const dorvbase::clsString& name, int idx) const;  // 0
    std::uint64_t SqlGetU64FieldByName(int handle, const dorvbase::clsString& name,
                                       int idx) const;                         // 0
    std::uint64_t SqlGetU64FieldByColumn(int handle, int col, int idx) const;  // 0
    double SqlGetDoubleFieldByName(int handle, const dorvbase::clsString& name,
                                   int idx) const;                         // 0
    double SqlGetDoubleFieldByColumn(int handle, int col, int idx) const;  // 0
    dorvbase::clsCurrency SqlGetCurrFieldByName(int handle, const dorvbase::clsString& name,
                                                int idx) const;  // 0 with 2 decimals
    dorvbase::clsCurrency SqlGetCurrFieldByColumn(int handle, int col, int idx) const;
    dorvbase::clsDateTime SqlGetDateFieldByName(int handle, const dorvbase::clsString& name,
                                                int idx) const;  // the default date
    dorvbase::clsDateTime SqlGetDateFieldByColumn(int handle, int col, int idx) const;
    // A new variant the caller deletes; null.
    dorvbase::clsVariant* SqlGetVariantByName(int handle, const dorvbase::clsString& name, int idx);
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

    // Expressions, values and hashes. SqlAddVariables: the current row becomes variables of
    // the current user; -1. The others 0.
    int SqlAddVariables(int handle, const dorvbase::clsString& prefix);
    int SqlFilterRows(int handle, const dorvbase::clsString& expression);
    int SqlDistinctRows(int handle, const dorvbase::clsString& keys,
                        const dorvbase::clsString& valueField, const dorvbase::clsString& separator,
                        bool allRows, const dorvbase::clsCInts& rows);
    int SqlMergeColumn(int handle, const dorvbase::clsString& name,
                       const dorvbase::clsString& separator, bool allRows,
                       const dorvbase::clsCInts& rows);
    int SqlMergeColumn(int handle, const dorvbase::clsString& name, char separator, bool allRows,
                       const dorvbase::clsCInts& rows);
    int SqlUpdateField(int handle, const dorvbase::clsString& name,
                       const dorvbase::clsString& expression, bool allRows, bool flag,
                       bool numbering, const dorvbase::clsCInts& rows);
    int SqlGetFieldValues(int handle, const dorvbase::clsString& fields,
                          dorvbase::clsStrings& out) const;
    // From the first row on, one new list per row appended to out with GetFieldValues(fields);
    // out owns the lists when it owns its items, else the caller deletes them. out's count.
    int SqlGetRecords(int handle, const dorvbase::clsString& fields,
                      dorvbase::clsCollection<dorvbase::clsStrings>& out) const;
    int SqlGetHash(int handle, const dorvbase::clsString& name, int hash, dorvbase::clsCInts& rows);

    // Linked fields: "" or 0
    dorvbase::clsString SqlGetLinkedFieldValue(int handle, const dorvbase::clsString& field,
                                               const dorvbase::clsString& key) const;
    dorvbase::clsString SqlGetLinkedFieldKey(int handle, const dorvbase::clsString& field,
                                             const dorvbase::clsString& value) const;
    int SqlReloadLinkedField(int handle, const dorvbase::clsString& field, int option);
    int SqlGetLinkedFieldValues(int handle, const dorvbase::clsString& field,
                                dorvbase::clsStrings& out) const;
    int SqlMergeLinkedFieldValues(int handle, const dorvbase::clsString& text);

    // Master sources
    int SqlAddMasterSource(int handle, const clsMaster& master);            // -1
    int SqlGetMasterDestFields(int handle, dorvbase::clsCInts& out) const;  // 0
    void SqlClearMasterSources(int handle);  // the masters destroyed, the list emptied

    // Text export and import with the archive's array separator: true when the row set's
    // operation gave a value above 0; false for a bad handle.
    bool SqlSaveToTxt(int handle, const dorvbase::clsString& path, bool trim,
                      clsRow::expFormat format, bool useRows, const dorvbase::clsCInts& rows,
                      bool header) const;
    bool SqlSaveToList(int handle, dorvbase::clsStrings& out, bool trim, clsRow::expFormat format,
                       bool useRows, const dorvbase::clsCInts& rows, bool header) const;
    bool SqlMergeFromTxt(int handle, const dorvbase::clsString& path, bool trim, bool header,
                         bool clear, bool crossTab);
    bool SqlMergeFromList(int handle, const dorvbase::clsCStrings& lines, bool trim, bool header,
                          bool clear, bool crossTab);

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
    // Result-building queries: an empty statement opened under name (SqlQuery("", name,
    // false)), then the row-set operation on it (Join; Merge of comma-separated tables;
    // CreateSum(name, a, b, c)). The handle, which the caller closes; -1, with the handle
    // closed, when the operation gave a negative result.
    int SqlJoin(const dorvbase::clsString& name, clsRowSet::jType type,
                const dorvbase::clsString& selectList, const dorvbase::clsString& leftFields,
                const dorvbase::clsString& rightFields, const dorvbase::clsString& table);
    int SqlMerge(const dorvbase::clsString& name, const dorvbase::clsString& tables);
    int SqlSum(const dorvbase::clsString& name, const dorvbase::clsString& a,
               const dorvbase::clsString& b, const dorvbase::clsString& c);
    // ReloadFromMasterSources(a, b) of the handle's row set. A bad handle runs it on a new
    // empty statement, closed again before returning (-1 when it cannot be opened).
    int SqlReloadFromMasterSources(int handle, const dorvbase::clsString& a,
                                   const dorvbase::clsString& b);
    // Writes value into field of every row of table that where selects, marking the archive
    // modified per row. where is statement text: never outside input. On a table linked to an
    // ODBC database the write is one update statement there, the value bound as a parameter
    // (into a date column the database's own text of the date the value names by the
    // library's rule), committed; a refusal changes nothing and is told by GetLastError.
    void SetIntFields(const dorvbase::clsString& table, const dorvbase::clsString& field,
                      const dorvbase::clsString& where, int value);
    void SetTextFields(const dorvbase::clsString& table, const dorvbase::clsString& field,
                       const dorvbase::clsString& where, const dorvbase::clsString& value);
    // SetTextFields on the row whose key fields (the definition's keyFields, in order) hold
    // keyValues, one value per key field. Values of text keys are quoted; a value of any other
    // key must be exactly one value of its column's type (a number, without a fraction for an
    // integer column, within its range; a date by the library's rule, day first, with its year
    // and nothing after it but a time, for a date column; on a linked table no time for a
    // column the database holds dates alone in). Otherwise nothing is updated and GetLastError tells why: a count of values
    // other than the key fields', a value that is not exactly a key, an unknown table, a
    // table without key fields. On a linked table the keys, like the value, are bound, and a
    // date goes as the database's own text of that date.
    void SetTextFieldsByPrimaryKey(const dorvbase::clsString& table,
                                   const dorvbase::clsString& field,
                                   const dorvbase::clsCStrings& keyValues,
                                   const dorvbase::clsString& value);
    // For every table of the main user's index that FindValues(fields, values, ..., mode)
    // answers with matches: its name appended to tables (key and value), and to rows the
    // number of matches followed by their object ids. tables' count after.
    int SearchTablesByValues(const dorvbase::clsString& fields, const dorvbase::clsStrings& values,
                             dorvbase::clsStrings& tables, dorvbase::clsCInts& rows,
                             dorvbase::tagStringCompare mode) const;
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

    // ---------------------------------------------------------------- archive file
    // (clsArchivioFile.cpp, clsArchivioUpgrade.cpp)
    static constexpr int kDefaultTableCode = 1965;  // scrambling code when none is given

    // Options of a load, filled by the caller; the defaults are those of LoadArchive(path).
    struct clsLoadArchive {
        dorvbase::clsString blobFolder;     // becomes the archive's blob folder
        int tableCode = kDefaultTableCode;  // scrambling code of the table records
        std::FILE* file = nullptr;          // read from its position and left open; null: open path
        bool unusedFlag = false;            // not read
        int unusedValue = 0;                // not read
        bool recoverTables = false;         // a damaged table record is skipped, not the end
        bool createSystemTables = true;     // CreateSystemTables before the upgrades
        bool trashRemovedTables = false;    // becomes the trash flag
        // Tables are made working in this archive, and those not named ZSYS... enter its
        // main index too (this archive still owns them).
        clsArchivio* targetArchive = nullptr;
        // Called for every table read; setting *skip drops the table.
        void (*tableFilter)(clsRowSet* table, bool* skip, void* data) = nullptr;
        void* tableFilterData = nullptr;  // passed to tableFilter
    };

    // Writes the archive record to an open file: the header, each table of the main index
    // (by folder, by the comma list `tables`, or all) and the end marker. userRelease,
    // tableCode and backup are not used: the archive's own values are written. 1; 0 for a
    // null file or when a write fails, and 0 before writing a byte when a text to write is
    // longer than clsString::kMaxStoredLength bytes (no load reads it) or a blob it writes has
    // no file, GetLastError naming it.
    int SaveToKzo(std::FILE* file, int userRelease, int tableCode, bool backup, bool byFolder,
                  bool partial, const dorvbase::clsString& tables);
    // Saves to path (empty: the archive path), which the archive adopts. The record goes to a
    // temporary file beside the target that replaces it only when complete and on the disk;
    // with backup the old file keeps a second name <stem>.~<incremental release>_<n>, an
    // archive file that keeps the blob files it names. A partial save writes only the
    // modified rows, and byFolder or tables select the tables, except to the archive's own
    // file (an empty path, its path, or the same file through a link), which gets every table
    // with every row. Another file, and the own file when a backup keeps the old one, names
    // blob files of its own (new versions, linked or copied, which the archive's rows then
    // hold); a blob whose file is gone fails such a save. The own file is not written over
    // when another save (another archive loaded from it) has changed it since this archive
    // loaded or saved it. 1; 0 when there is no path or anything fails, with the old file
    // untouched, no new blob file, nothing removed and the archive as it was (path, release,
    // blob versions), GetLastError telling a refused own file, the blob whose file is gone
    // and a text longer than clsString::kMaxStoredLength bytes, which no load reads.
    int SaveToKzo(const dorvbase::clsString& path, int userRelease, int tableCode, bool backup,
                  bool byFolder, bool partial, const dorvbase::clsString& tables);
    // To the archive path with the archive's release and code; 0 without a path.
    int SaveToKzo(bool backup, bool partial);
    int SaveArchiveAs(const dorvbase::clsString& path);  // full save with backup; path adopted
    // A save to path that leaves the archive path and the modified flag as they were; the rows
    // keep their blob versions while the copy names blob files of its own.
    int CopyToKzo(const dorvbase::clsString& path, bool partial);
    // Empties the archive to its system tables under tableCode and saves it to path (user
    // release 35). True when the save succeeded.
    bool New(const dorvbase::clsString& path, const dorvbase::clsString& blobFolder, int tableCode,
             bool backup);
    // Loads an archive file, then upgrades it to the current version. 1 loaded (also when
    // path does not exist: nothing to read, and when only the end marker is missing, with
    // the corrupted flag set); 0 a damaged or unreadable file or one newer than this library,
    // with the corrupted flag set and the path not adopted; 7 not an archive file.
    // GetLastError tells what happened to a file that was not read whole: the path, then
    // ": no such file: a new archive", ": a folder, not an archive file", ": cannot be read: "
    // and the system's reason, ": not an archive file", the newer format, or the damage.
    int LoadArchive(const dorvbase::clsString& path, const clsLoadArchive& options);
    int LoadArchive(const dorvbase::clsString& path);
    int LoadArchiveLuglio2003(const dorvbase::clsString& path, int, bool, int);  // always 7
    // 0 when every table of this archive equals the same-named table of the file at path,
    // 2 at the first that differs (in its columns, a live row or the number of live rows, each
    // as a save writes it), 1 when the file cannot be loaded as an archive. A table missing on
    // either side is no difference.
    int Compare(const dorvbase::clsString& path, int tableCode) const;
    int SaveToText(const dorvbase::clsString& path);  // no text form: writes nothing, 0
    // The file the archive was last loaded from or saved to; empty before.
    const dorvbase::clsString& GetArchivePath() const { return path_; }

    // ---------------------------------------------------------------- ODBC links
    // (clsArchivioOdbc.cpp)
    // Retires the open links (disconnected, re-keyed "BAD_DB_<i>") and connects one database
    // per ZSYSODBC row, writing 1 or 0 into its Status. True when any link, retired or new,
    // is held afterwards.
    bool LinkODBC();
    // The connection linked under name, or null; the archive keeps it. A getter: the last
    // error stays as it was.
    qvodbc::clsOdbcDatabase* GetOdbcDB(const dorvbase::clsString& name);
    // The same for an operation on a linked table, which fails without it: null also tells
    // why in GetLastError (the reason LinkODBC could not link the name, or that no row names
    // it).
    qvodbc::clsOdbcDatabase* LinkedDatabase(const dorvbase::clsString& name);
    // Why the last failed operation failed: a subject, ": " and the reason. The subject is a
    // link's name for a linked database (a link LinkODBC could not make, a database not
    // linked, a statement refused, a value a cell or the database cannot take), a table's name
    // for a refused keyed write, the file's path for a save refused, "blob <id>" for a blob
    // whose file cannot be read, "sheet <idSheet>" for a sheet operation refused,
    // "SheetImportXML" for a document it could not read, and the formula of a where clause
    // that cannot be read (told by TellError). Kept until the next failure; empty before the
    // first.
    const dorvbase::clsString& GetLastError() const { return lastError_; }
    // Sets GetLastError for the link: its name, ": ", then text.
    void TellOdbcError(const dorvbase::clsString& link, const dorvbase::clsString& text);
    // Sets GetLastError to text.
    void TellError(const dorvbase::clsString& text) { lastError_ = text; }

    // ---------------------------------------------------------------- tables by name
    // (clsArchivioFile.cpp)
    // clsRowSet::AddField on the table name; -1 when there is no such table.
    int AddField(const dorvbase::clsString& table, const dorvbase::clsString& name, char type,
                 const dorvbase::clsString& formula, bool temporary);
    // Gives the folder holding id folder a new id: 1 + the highest among the row sets'
    // folder ids and the ZSYSFOLDERS codes, in the tables and in ZSYSFOLDERS's Code and
    // Parent. Nothing when the handle table holds no row set.
    void ReleaseFolderID(int folder);

    // ---------------------------------------------------------------- table management
    // (clsArchivioManagement.cpp) Forwards to the row set of the table name (case ignored);
    // without such a table each gives the value noted.
    int AddRow(const dorvbase::clsString& table, const char* record);  // marks modified; 0
    int AddFormula(const dorvbase::clsString& table, const dorvbase::clsString& name,
                   const dorvbase::clsString& formula, bool flag);           // -1
    bool GetTableInfo(const dorvbase::clsString& table, clsTableInfo& out);  // false
    int SetTableInfo(const clsTableInfo& info);                 // the table info.name; 0
    unsigned int GetTableId(const dorvbase::clsString& table);  // 0
    void SetLinkedFields(const dorvbase::clsString& table, const dorvbase::clsString& text);
    void SetOrderBy(const dorvbase::clsString& table, const dorvbase::clsString& text);
    int UpdateField(const dorvbase::clsString& table, const dorvbase::clsString& name,
                    const dorvbase::clsString& expression, bool b1, bool b2, bool b3,
                    const dorvbase::clsCInts& rows);  // 0
    int SplitColumn(const dorvbase::clsString& table, const dorvbase::clsString& name,
                    char separator, bool flag, const dorvbase::clsCInts& rows);  // 0
    int MergeColumn(const dorvbase::clsString& table, const dorvbase::clsString& name,
                    char separator, bool flag, const dorvbase::clsCInts& rows);          // 0
    int RemoveField(const dorvbase::clsString& table, const dorvbase::clsString& name);  // 0
    int RenameField(const dorvbase::clsString& table, const dorvbase::clsString& oldName,
                    const dorvbase::clsString& newName);                       // 0
    int SetAutoInc(const dorvbase::clsString& table, int column, int value);   // 0
    int SetAutoIncValue(const dorvbase::clsString& table, int value);          // 0
    int SetAutoIncIndex(const dorvbase::clsString& table, int column);         // 0
    int ExchangeFields(const dorvbase::clsString& table, int col1, int col2);  // 0
    int MoveRow(const dorvbase::clsString& table, int from, int to,
                const dorvbase::clsString& orderField);  // 0
    // Marks the archive modified and inserts one record per complete run of values, the
    // values taken in order and cycling through the comma-separated fields. A value of a
    // text field is quoted; any other, its "," turned into ".", goes in as it stands only
    // when it reads wholly as a number, and is quoted otherwise. The last insert's result;
    // 0 without such a table or a complete record (values left over are dropped).
    int AddRecords(const dorvbase::clsString& table, const dorvbase::clsString& fields,
                   const dorvbase::clsCStrings& values);

    // Definitions by handle, else by info.name: 0 (false) when neither names a row set.
    bool SqlGetTableInfo(int handle, clsTableInfo& info);
    int SqlSetTableInfo(int handle, const clsTableInfo& info);
    bool SqlGetSourceTableInfo(int handle, clsTableInfo& info);  // the base's definition
    // Marks the archive modified; SetSourceTableInfo on the target. A valid handle whose base
    // had another name re-keys the main user's entry to info.name, or gives 0 when that name
    // is taken (the definition stays replaced).
    int SqlSetSourceTableInfo(int handle, const clsTableInfo& info);

    // Creating and copying tables. Each new table lies in this archive without owner.
    // The table name of other, rows too, as a new table here (folder 0 becomes 2). 1; 0 when
    // other has no such table, this one already has it or it cannot be made.
    int CopyRowSetFrom(clsArchivio* other, const dorvbase::clsString& name);
    // An empty table target with source's definition (an empty one when there is no source)
    // and a counter of 0, unless target exists. 1; 0 for an empty name or without create.
    int DuplicateTable(const dorvbase::clsString& source, const dorvbase::clsString& target,
                       bool create);
    // Seven entries per table: name, fields, type letters, key fields, order by, widths
    // ("," separated, empty parts 50) and "+" (column 0 autoincrement) or the name of a linked
    // ODBC database. The tables lie in the trash folder; existing ones stay as they are. 1.
    int CreateTables(const dorvbase::clsStrings& list);
    int CreateTables(const char** texts, int count);
    // Empty private copies, deleting their rows at once, of the comma-separated tables (names
    // trimmed of blanks, empty ones passed over) in the current user's index. 1; 0 without a
    // current user. Each name not copied (no such table, one the user has a copy of already)
    // is told by GetLastError: "CreateUserTables: not copied: NoSuch: no such table; ...".
    int CreateUserTables(const dorvbase::clsString& names);
    // RemoveTable of every table of the current user's index, which is then cleared. 1; 0
    // without a current user.
    int DeleteUserTables();
    // Loads the archive file at path (this archive's table code) and copies the rows of its
    // tables (all, or the comma-separated ones) into the tables of the same name, made when
    // missing. A file of this archive's code (a save of it or of a copy) updates rows of the
    // same object id and applies its deleted objects; any other file only adds rows. 1; 0,
    // changing nothing, for a missing file or a load that is not clean.
    int Merge(const dorvbase::clsString& path, const dorvbase::clsString& tables);
    int TrimAll();  // clsRowSet::TrimAll on every table of the main user; 1
    // The position of the table in the main user's index (carriage returns removed); -1.
    int SearchTableN(const dorvbase::clsString& name);

    // Folders (clsArchivioFolders.cpp). A walk up the Parent chain stops when a Code repeats.
    // Folder names from the root down joined by "." (Tables.System.ZSYSCOPY); "" without the
    // table, and the part gathered when a folder has no row.
    dorvbase::clsString GetTablePath(dorvbase::clsString table);
    // Code of the folder name; 0 when no folder has it or the query fails.
    int GetFolderId(const dorvbase::clsString& folderName);
    // The table into the folder name (folder 0 for an unknown name); false without the table.
    bool MoveTable(const dorvbase::clsString& table, const dorvbase::clsString& folderName);
    // Every table of the main user in fromFolder goes to toFolder; how many moved.
    int MoveTables(const dorvbase::clsString& fromFolder, const dorvbase::clsString& toFolder);
    // inner is folder or lies below it; each Parent is read with a logged query.
    bool FolderContains(int folder, int inner);
    // The table lies in the first of the comma-separated folders, or below it.
    bool FoldersContains(const dorvbase::clsString& folderNames, const dorvbase::clsString& table);

    // Users
    // -2: every user but the main one goes, and no user is current; an index of another user
    // removes that user (no longer current). 1; 0 for -1, for the main user (0) and for an
    // index that holds no user.
    int RemoveUser(int index);
    void CreateUsersTable() {}  // users are not kept in a table
    // The bytes of the value in memory order to out; nothing when either is null.
    static void LongToChar(const int* value, char* out);
    static void DoubleToChar(const double* value, char* out);
    static void FloatToChar(const float* value, char* out);

    // ---------------------------------------------------------------- records
    // (clsArchivioRecords.cpp) The rows of table whose int field equals a value, selected with
    // "select * from table where field=value".
    // Copies each selected row once (temporary or not); newIds gets the idField of each copy.
    // With toValue other than fromValue the copies take toValue in field; a non-zero
    // flagValue goes into flagField of the copies. newIds' count (0 when the select fails).
    int DuplicateRecords(const dorvbase::clsString& table, const dorvbase::clsString& field,
                         int fromValue, int toValue, const dorvbase::clsString& idField,
                         dorvbase::clsCInts& newIds, const dorvbase::clsString& flagField,
                         int flagValue, bool temporary);
    // The first copy's field value (its autoincrement key when field is that column); -1.
    int DuplicateRecord(const dorvbase::clsString& table, const dorvbase::clsString& field,
                        int value, const dorvbase::clsString& flagField, int flagValue,
                        bool temporary);
    // ids gets idField of each selected row (in orderBy order when given); its count.
    int ListRecords(const dorvbase::clsString& table, const dorvbase::clsString& field, int value,
                    const dorvbase::clsString& idField, dorvbase::clsCInts& ids,
                    const dorvbase::clsString& orderBy);
    // Prints, straight to std::cout, "field: ", "table: " and "key: " lines for each lookup of
    // the result's linked fields, once per selected row. Copies nothing; 0.
    int DuplicateRecordWithChilds(const dorvbase::clsString& table,
                                  const dorvbase::clsString& field, int value);

    // ---------------------------------------------------------------- blobs and stored files
    // (clsArchivioBlobs.cpp) A blob is a ZSYSBLOBS row and the file GetBlobPath(idBlob,
    // BlobID); with a non-zero CryptCode the file holds the bytes scrambled, as hexadecimal
    // text, under the key CryptCode in decimal + the blob key. Scrambling, not encryption.
    // Every store writes a file of a new name, so that a change reaches an archive file only
    // with its save: the files a saved archive names are never written over, and a file that
    // a save no longer names is removed by that save (of the archive's own file). The files
    // written since the last save go when the archive is cleared, loaded over or destroyed.
    // Each archive file owns what it names: a save to another file, or to the own file when a
    // numbered backup keeps the old one, names new versions of the blobs it writes, hard links
    // (else copies) of their files; the backup keeps the old versions for good.
    // The blob key's default: 28 printable bytes and 4 above 0x7F, the same in every build so
    // that blob files written by one are read by another.
    static constexpr char kDefaultBlobKey[] =
        "Vm0r4-Blb~K3y!q8Zt#Lw2&Hp6^X"
        "\xA7\xD2\x9E\xF1";
    // The blob folder joined with <archive code hex8>_<id hex8>.blb, the name of the files
    // of version 0 (those of archives saved before blob files had versions).
    dorvbase::clsString GetBlobPath(int id) const;
    // The file of version `version` of blob id: <archive code hex8>_<id hex8>_<version
    // hex16>.blb, or GetBlobPath(id) for version 0.
    dorvbase::clsString GetBlobPath(int id, std::uint64_t version) const;
    void SetBlobFolder(const dorvbase::clsString& folder) { blobFolder_ = folder; }
    void SetBlobKey(const dorvbase::clsString& key) { blobKey_ = key; }
    // Lookups by id see live rows only: a deleted blob's row holds no blob.
    // Stores blob (its row current, with its id) under its own id when a live row holds it,
    // else under a new one, in a file of a new version; the id, 0 when there is no ZSYSBLOBS,
    // no row can be added or the file cannot be written (the row as it was, and a row added
    // for it goes again).
    int SetBlob(dorvbase::clsTavrBlob* blob);
    // SetBlob of the file's bytes (type 1, the path as file name): the id; 0 for a file that
    // gives no byte. An empty path stores an empty blob.
    int AddBlobFile(const dorvbase::clsString& path);
    // A new blob the caller deletes, with the row's type and file name and the bytes read
    // back; null without such a row or when its file is missing or cannot be read (which
    // GetLastError tells).
    dorvbase::clsTavrBlob* GetBlob(int id);
    dorvbase::clsString GetBlobFileName(int id);  // "" without such a row
    // RemoveBlob on the blob's row: 1 when the row was found, else 0. The file stays for
    // the saved archive that names it until a save no longer does.
    int DeleteBlob(int id);
    // A ZSYSFILES row (Key, Name, Source, Data, Size) per file of folder matching pattern
    // ("%" any run), with recursive also of every subfolder, not entering links. Files above
    // clsString::kMaxStoredLength bytes or unreadable add no row. The listing is printed. 1.
    int LoadFiles(const dorvbase::clsString& folder, const dorvbase::clsString& pattern,
                  const dorvbase::clsString& key, bool recursive);
    // data := Data of the ZSYSFILES row of key and name: 1; 0 with data untouched.
    int ExtractFileData(const dorvbase::clsString& key, const dorvbase::clsString& name,
                        dorvbase::clsString& data);

    // ---------------------------------------------------------------- spreadsheets
    // (clsArchivioSheets.cpp, clsArchivioSheetCompute.cpp, clsArchivioSheetImport.cpp)
    // A sheet is a ZSYST_SHEETS row, its cells ZSYST_CELLS rows (Row and Column from 1) and
    // its styles ZSYST_STYLES rows. Sizes: element n of ColumnWidths (RowWidths) belongs to
    // column (row) n; 0 is no size, a negative size a hidden element. bColumns picks the
    // widths, else the heights. A cell of a formula is named "$" + sheet Code + "." + cell
    // name ($S1.B7, "$" locks as in $S1.$B$7); "$" + Code + "." is the sheet prefix.

    // The last row and the last column a sheet has: its size arrays hold no element past it.
    // No operation places or moves a cell past it.
    static constexpr int kMaxSheetElement = 1048575;
    // The most cells one FillSheet adds.
    static constexpr int kMaxFilledCells = 1 << 20;

    // Layout (clsArchivioSheets.cpp)
    // dims := the sheet's sizes, 0 read as defaultDim; their count (0 without the sheet).
    int GetSheetColRowDims(int idSheet, dorvbase::clsCInts& dims, bool bColumns, int defaultDim);
    // Writes each entry of dims that differs into the sheet's array, which grows as needed;
    // with bKeepHidden a hidden element stays as it is.
    void SetSheetColRowDims(int idSheet, const dorvbase::clsCInts& dims, bool bColumns,
                            bool bKeepHidden);
    // Every element the array has, hidden ones too, becomes dim.
    void DefaultSheetColRowDim(int idSheet, bool bColumns, int dim);
    // Negates nColumns widths from column and nRows heights from row (hiding, or showing what
    // was hidden; a 0 is not written). 0 without a current user or when both counts are 0,
    // else 1.
    int HideShowSheetElements(int idSheet, int row, int nRows, int column, int nColumns);
    // InsRemSheetElements with positive counts; false without a current user or when neither
    // count is above 0.
    bool InsertSheetElements(int idSheet, int row, int nRows, int column, int nColumns, int rowDim,
                             int columnDim);
    bool RemoveSheetElements(int idSheet, int row, int nRows, int column, int nColumns);
    // Positive deltas insert rows (columns) before row (column), negative ones remove them:
    // the cells at or after both row and column move by both deltas (removed cells are
    // deleted; an insert gives an empty cell to each grid position a cell left and no other
    // cell took, and adds no other, so its cost follows the cells there are), the sizes follow
    // (inserted ones take rowDim, columnDim; after a removal the later sizes move down and 0
    // fills the end) and every formula naming the sheet by its prefix is rewritten (see
    // UpdateSheetFormula). False, with nothing changed, without a current user, for two deltas
    // of 0, a negative idSheet, a sheet that does not exist, and, told by GetLastError, for an
    // insert that would take a cell or a size past row or column kMaxSheetElement or a removal
    // that starts before row or column 1.
    bool InsRemSheetElements(int idSheet, int row, int rowDelta, int column, int columnDelta,
                             int rowDim, int columnDim);
    // Adds a cell for every grid position from row 1, column 1 to lastRow, lastColumn (raised
    // to the sheet's last cell) that has none, and lengthens both size arrays to them. The
    // number of cells added; 0 without a current user, and 0 with nothing added, told by
    // GetLastError, for a grid past row or column kMaxSheetElement or one that would take more
    // than kMaxFilledCells new cells.
    int FillSheet(int idSheet, int lastRow, int lastColumn);
    // formula with each reference behind prefix to a cell at or after row and column moved by
    // the deltas (locked parts stay); quoted texts are left alone. A reference to a removed
    // cell, or to a cell moved off the sheet (before row or column 1, past kMaxSheetElement),
    // becomes "#REF", which the formula language refuses; so does a range both of whose
    // corners leave the sheet, while a range with one corner moved off ends at the sheet's
    // edge there. An empty prefix gives the formula unchanged.
    static dorvbase::clsString UpdateSheetFormula(const dorvbase::clsString& formula,
                                                  const dorvbase::clsString& prefix, int row,
                                                  int rowDelta, int column, int columnDelta);
    // Font style bits of a style row: 0x2 strikethrough, 0x400, 0x800, 0x1000 aligned left,
    // center, right, 0x10000 bold, 0x20000 italic, 0x40000 underline. 0 for a missing style
    // (an idStyle below 1 reads as 1), without a current user or for a bad handle.
    int GetSheetFontStyles(int idStyle);
    int SqlGetSheetFontStyles(int handle) const;  // of the handle's current row

    // Computation (clsArchivioSheetCompute.cpp). Cells become variables of the current user,
    // named by their reference, holding their value as text.
    // Drops the current user's variables, then evaluates every formula cell (Row and Column
    // from 1) in sheet, row, column order, pass after pass, until a pass changes no value (a
    // change of letter case is none) or formula cells + 2 passes have run; a cell that still
    // changed in that last pass gets the Error "not settled". Changed values are written back,
    // every other Error emptied; when a formula holds a range (SUM reads the stored values), a
    // value is written as soon as it changes, so that the ranges read later in the pass see
    // it. 1; 0 without a current user.
    static constexpr const char* kNotSettled = "not settled";
    int ComputeSheets();
    // Computes the cell of reference name (found through index, cell reference -> idCell, in
    // the handle's cells) after the cells its formula names (every cell of index that a
    // range covers), depth first; solved lists the references visited, with their values,
    // and cuts cycles. A changed value is written with the parser's message into Error.
    // Always 1; does nothing without a current user.
    int Solve(int handle, const dorvbase::clsString& name, dorvbase::clsCollection<int>& index,
              dorvbase::clsStrings& solved);

    // Import (clsArchivioSheetImport.cpp)
    // Line i of lines goes to row + i, field j (split at every separator, then unquoted with
    // quote, 0 for both ' and ") to column + j: a field beginning with "=" into Formula (Value
    // emptied), any other into Value (Formula emptied); an empty field, the one after a line's
    // last separator included ("5;"), empties both. An empty line has no field. Missing cells
    // are added. Does nothing
    // without a current user, for row or column below 1 or a negative idSheet (1 all the
    // same). 1 after the merge; 0, told by GetLastError, with nothing merged for lines that
    // would place a cell past row or column kMaxSheetElement or when the cells cannot be read,
    // and for a cell that could not be added (the lines before it merged).
    int MergeSheetFromCSV(int idSheet, int row, int column, const dorvbase::clsCStrings& lines,
                          char separator, char quote);
    // Each text element of the XML text becomes a variable of the current user named tag +
    // ":" + its contextRef (r:Revenue:FY1; a formula reaches it with FV('r:Revenue:FY1'))
    // holding its text, never evaluated; then every cell whose Reference is above " " takes
    // the value of its Reference as a formula. 1; 0 without a current user, and 0 with nothing
    // imported for a text the XML reader stops in or that ends before an end tag, or when the
    // cells cannot be read (GetLastError tells).
    int SheetImportXML(const dorvbase::clsString& xml);

private:
    // The row set behind a handle, or null; null too for a view that lost its source, which
    // answers as a closed one.
    clsRowSet* Handle(int handle) const;
    // Handle(), marking the archive modified when the handle is valid (the setters).
    clsRowSet* HandleForWrite(int handle);
    // Handle(), or else the table name (the definitions by handle); a view that lost its
    // source is found by neither.
    clsRowSet* HandleOrTable(int handle, const dorvbase::clsString& name);
    // Withdraws every index entry pointing at rowSet (every user's index here, its owner
    // archive's and its own archive's main index), so no name reaches it once it is deleted.
    void WithdrawIndexEntries(const clsRowSet* rowSet);
    // The handle of rowSet, or -1: the one noted for it when it still holds it, else the
    // first that does.
    int HandleOf(const clsRowSet* rowSet) const;
    // Notes the handle of the row set at handle, for HandleOf.
    void NoteHandle(int handle);
    // Empties the handle (the table deletes its row set), forgets its note and takes it out of
    // the open handles of the user that opened it.
    void DropHandle(int handle);
    // Notes that user opened the query at handle, for DropHandle.
    void NoteOpener(int handle, const clsUser& user);
    // A new user numbered id, whose index enters the archive's holders.
    std::unique_ptr<clsUser> NewUser(int id);
    // Whether no lookup could find a table by name: empty, or holding a carriage return, which
    // lookups drop. Told by GetLastError when so.
    bool Unfindable(const dorvbase::clsString& name);
    // CreateUserTables of one name: null when copied, else why not.
    const char* CopyForCurrentUser(const dorvbase::clsString& name);

    // Options (clsArchivioSystem.cpp)
    // The archive's own ZSYSOPTIONS, in the main user's index (a user's copy is never it).
    clsRowSet* OptionsTable() const;
    // The main user's list takes what the live rows of OptionsTable hold now: an entry for each
    // row added or changed since the list last took them (the first row of a name), none for a
    // row gone; the entries no row gave (LoadOptions' defaults, the main user's own values)
    // stay.
    void FollowOptionRows() const;

    // Declared first, destroyed last: the caches emptied, when it is the last holder, after
    // every row set of the archive has gone.
    clsCacheHolder cacheHolder_;
    // Destroyed after the rest: the users close their queries before the row sets go.
    dorvbase::clsPCollection<clsRowSet> handles_;  // owned; the index is the handle
    // Which users' indexes hold each row set: every user's index enters itself here.
    clsRowSetIndex::Holders indexHolders_;
    static constexpr int kNoOpener = -1;
    // By handle: the number of the user that opened the query, else kNoOpener.
    std::vector<int> openers_;
    dorvbase::clsCStrings log_;                    // the last log lines
    int version_ = kFormatVersion;                 // the file's after a load
    int userRelease_ = 0;                          // the application's own release number
    int incrementalRelease_ = 0;                   // save counter kept in the file
    dorvbase::clsTArray<unsigned int> deleted_{kDeletedPageSize};  // ids of removed tables
    unsigned int archiveCode_ = 0;                                 // random; names blob files
    dorvbase::clsString archiveCodeText_;      // archiveCode_ as 8 upper-case hex digits
    unsigned int idObj_ = 1;                   // the last object id handed out; never lowered
    dorvbase::clsString blobFolder_;           // folder of the blob files
    clsUser* mainUser_ = nullptr;              // user 0
    dorvbase::clsPCollection<clsUser> users_;  // owned; the index is the user number
    bool modified_ = false;                    // tables, system rows or options changed
    bool corrupted_ = false;                   // a table failed to load
    clsUser* currentUser_ = nullptr;           // whose parser the operations use
    dorvbase::clsString path_;                 // the archive file; empty until saved or loaded
    // path_'s file as this archive last loaded or saved it; none when there was no file.
    std::optional<dorvbase::platform::FileIdentity> fileIdentity_;
    int tablesScrambled_ = 0;                   // 1 when tableCode_ is not 0
    int tableCode_ = 0;                         // table scrambling code; 0 plain
    int logFlags_ = 0;                          // kLogStatements | kLogFormulas
    bool trash_ = false;                        // removed tables go to kTrashFolder
    dorvbase::clsString arraySeparator_{"\n"};  // between array elements in texts

    // The handles of the named row sets, noted as they are entered: a hint HandleOf checks.
    std::unordered_map<const clsRowSet*, int> handleOf_;
    // The live rows of OptionsTable as the main user's list last took them (FollowOptionRows):
    // the first of each name, sorted.
    mutable dorvbase::clsStrings optionRows_;

    // ---------------------------------------------------------------- archive file
    // SaveToKzo by path; with adopt false (a copy) the archive keeps its path and release.
    int SaveByPath(const dorvbase::clsString& path, int userRelease, int tableCode, bool backup,
                   bool byFolder, bool partial, const dorvbase::clsString& tables, bool adopt);
    // The archive record as the FILE* SaveToKzo writes it; the header's release follows
    // partial, the rows modifiedRowsOnly (every row when false). 1; 0 when a write fails.
    int WriteArchiveRecord(std::FILE* file, bool byFolder, bool partial, bool modifiedRowsOnly,
                           const dorvbase::clsString& tables);
    // What a save writes of a table of the main index: nothing (another archive's table), the
    // skip marker alone, its structure, or its rows too; names holds the tables asked for (all
    // when empty).
    enum class SavedPart { kNothing, kSkipMarker, kStructure, kRows };
    SavedPart PartSaved(const clsRowSet* table, bool byFolder,
                        const dorvbase::clsStrings& names) const;
    // The first text the archive record would hold above clsString::kMaxStoredLength bytes
    // (clsRowSet::OverlongText); empty when there is none.
    dorvbase::clsString OverlongText(bool byFolder, bool modifiedRowsOnly,
                                     const dorvbase::clsString& tables) const;
    // LoadArchive's reading of the archive record from an open file: 1 read, 0 damaged
    // (corrupted set), 7 not an archive, kNewerVersion for a version above kFormatVersion.
    static constexpr int kNewerVersion = -35;
    int ReadArchiveRecord(std::FILE* file, const clsLoadArchive& options);
    // One table entry of the record (entry counts them from 1); false ends the reading as
    // damage. A damaged record adds a line naming it and where it is damaged to damage.
    bool ReadTableEntry(std::FILE* file, const clsLoadArchive& options, int entry, bool& endMet,
                        dorvbase::clsString& damage);
    // The changes of files older than the current version, in order (clsArchivioUpgrade.cpp).
    void UpgradeArchive();
    // The per-table changes of a table read from a file of that version.
    static void UpgradeTable(clsRowSet& table, int version);
    // The system table name alone, when missing (clsArchivioSystem.cpp); CreateFromTableInfo's
    // result, 0 for a name that is no system table.
    int CreateSystemTable(const dorvbase::clsString& name);

    // ---------------------------------------------------------------- blobs
    // (clsArchivioBlobs.cpp) visit(table, slot) for each live row of the main index's tables
    // with the columns of ZSYSBLOBS that saved selects (null: every one), only the modified
    // rows with modifiedOnly, up to the first visit that gives false; false when one did.
    bool VisitBlobRows(const std::function<bool(const clsRowSet*)>& saved, bool modifiedOnly,
                       const std::function<bool(clsRowSet&, int)>& visit);
    // The paths of the blob files the live ZSYSBLOBS rows name.
    std::set<std::string> NamedBlobFiles();
    // "blob <id>: its file <path> is missing" for the first row VisitBlobRows(saved,
    // modifiedOnly) meets whose file is not there; empty when every one is.
    dorvbase::clsString MissingBlobFile(const std::function<bool(const clsRowSet*)>& saved,
                                        bool modifiedOnly);
    // A version for a new file of blob id: random, not 0, naming no file yet.
    std::uint64_t NewBlobVersion(int id) const;
    // No row names the file at path any more: removed now when no save named it.
    void DropBlobFile(const std::string& path);
    // A blob row given a new version for a save to another archive file, and what it had.
    struct BlobVersionChange {
        clsRowSet* table;
        int slot;
        std::uint64_t version;  // the version the row had
        bool modified;          // the row's modified flag before the change
    };
    // Before a save to another archive file: each row with a blob file that the save writes
    // (its table by saved(table), a live row, only a modified one with modifiedOnly) takes a
    // new version whose file is a hard link of its file, else a copy, so that the new archive
    // file owns what it names; with keepUnsaved the files written since the last save, which
    // no archive file names, keep their rows. The new files count as unsaved. False when a
    // file cannot be made, every change undone; changes lists them, last made last.
    bool NewBlobVersionsFor(const std::function<bool(const clsRowSet*)>& saved, bool modifiedOnly,
                            bool keepUnsaved, std::vector<BlobVersionChange>& changes);
    // The rows of changes take back their flags and, with versions, their versions (the new
    // files removed with dropFiles, else left to the other archive file).
    void UndoBlobVersions(const std::vector<BlobVersionChange>& changes, bool versions,
                          bool dropFiles);
    // The blob step of a save, once its file is in place: to the archive's own file (ownFile),
    // which holds every row, the known files it does not name are removed and those it names
    // are its own; another file the archive adopts (adopted) owns the files it names that no
    // other file names, and the old file keeps its own.
    void SettleBlobFiles(bool ownFile, bool adopted);
    // Removes the files written since the last save and lets every file go.
    void ForgetBlobFiles();
    // files become the saved ones, held for the archive in the process (clsBlobHolds), and
    // the saved ones before are let go.
    void HoldSavedBlobFiles(std::set<std::string> files);

    dorvbase::clsString blobKey_{kDefaultBlobKey};  // follows CryptCode in a blob's key
    // Blob files the archive may remove once no row names them: those its own file named at
    // its last load or save (savedBlobFiles_, held in the process while it names them: another
    // archive loaded from the file keeps them), and those written since that no save named.
    std::set<std::string> savedBlobFiles_;
    std::set<std::string> unsavedBlobFiles_;

    // ---------------------------------------------------------------- ODBC links
    // The update of a bulk column write on a table linked to an ODBC database: "update <table>
    // set <field>=? where <where>", with the parameters bound in order, committed.
    // A value into the field: into a date column (type letter D or d) the database's text of
    // the date it names; false, told, when it names none.
    void UpdateLinked(const clsTableInfo& info, const dorvbase::clsString& field,
                      const dorvbase::clsString& where,
                      std::vector<dorvbase::clsString> parameters);
    // The parameter that sends text to a linked column of the type letter: the text itself,
    // or for a date column (D, d) the database's text of the date the text names by the
    // library's rule. False for a text that is not exactly one date
    // (dorvbase::clsDateTime::TokenDateExact: trailing text, a missing year).
    static bool LinkedValue(char type, const dorvbase::clsString& text, dorvbase::clsString& out);
    // Whether out, a parameter LinkedValue made for the date column (type letter D or d) of a
    // linked table, holds a time while the database's column holds dates alone (the database
    // would drop the time). The column's type is asked of the database only for such a
    // parameter; false when it cannot tell.
    bool TimeOnLinkedDate(const clsTableInfo& info, const dorvbase::clsString& column, char type,
                          const dorvbase::clsString& out);
    // Sets GetLastError for a refused keyed write on table.
    void TellKeyError(const dorvbase::clsString& table, const dorvbase::clsString& text);
    dorvbase::clsString lastError_;  // see GetLastError
    // Why each ZSYSODBC row the last LinkODBC read was not linked, by upper-case Name.
    std::unordered_map<std::string, dorvbase::clsString> linkFailures_;
    // Declared last, destroyed first: no connection outlives the archive's users.
    dorvbase::clsCollection<qvodbc::clsOdbcDatabase> odbcLinks_;  // owning, keyed by name
};

}  // namespace tavrile
