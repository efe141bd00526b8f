// clsRowSet.h
// The in-memory table of the archive library: an ordered array of row slots, a cursor, the
// table definition, an object id drawn from the archive and, for a view, a source row set
// whose rows it shows through proxy rows (clsRowReference). The archive keeps one row set per
// table; every statement of the query language makes one. The members live in clsRowSet.cpp
// (slots, cursor, new and deleted rows, views), clsRowSetTyped.cpp (typed access, column
// metadata, searches), clsRowSetColumns.cpp (column operations), clsRowSetRows.cpp (copying
// and comparing rows), clsRowSetSort.cpp, clsRowSetVariables.cpp (rows as formula
// variables), clsRowSetOperations.cpp (formula-driven operations over all rows),
// clsRowSetLinkedFields.cpp (lookup columns), clsRowSetMasters.cpp (master sources) and
// clsRowSetText.cpp (tab-separated text export and import).
//
// Views and proxies: a row set that holds proxies to another's rows, or has it as source, is
// registered with it. Before a row set destroys row objects it detaches the registered views'
// proxies that point at them, so a proxy never reaches a destroyed row; a detached proxy acts
// as a missing row. A destroyed row set leaves the views that had it as source without one.
//
// Addressing, for every row-set operation of the library:
//   - a row is a slot index; kCurrentRow (-3) is the row under the cursor, missing while the
//     cursor is negative. A negative index, one past the slots or an empty slot (left where
//     a row was destroyed in place) addresses no row, which each operation answers as stated.
//   - the cursor holds a slot index, kBof (-1) or kEof (-2). First, Next, Last and Previous
//     step over empty slots; Eof and Bof look only at the cursor and the slot count.
//   - a negative array element means the column's current element (TestIndex).
//
//   clsRowSet table(&archive, nullptr);
//   table.SetTableInfo(clsTableInfo("T", "Id(+),Name(T)", "", "", ""));
//   table.NewLocalDataRow()->SetTextFieldByColumn(1, "a", 0);  // Id 1, the cursor on it
//   for (int r = table.First(); !table.Eof(); r = table.Next()) ...
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "dorvbase/collections/clsC.h"
#include "dorvbase/collections/clsCollection.h"
#include "dorvbase/collections/clsPCollection.h"
#include "dorvbase/text/clsString.h"
#include "dorvbase/text/clsStrings.h"
#include "dorvbase/values/clsCurrency.h"
#include "dorvbase/values/clsDateTime.h"
#include "dorvbase/values/clsVariant.h"
#include "tavrile/fields/clsField.h"
#include "tavrile/fields/clsRow.h"
#include "tavrile/fields/clsRowLayouts.h"
#include "tavrile/fields/clsRowStore.h"
#include "tavrile/formula/clsCompiledFormula.h"
#include "tavrile/formula/clsOperando.h"
#include "tavrile/rowsets/clsCacheHolder.h"
#include "tavrile/rowsets/clsLinkedField.h"
#include "tavrile/rowsets/clsMaster.h"
#include "tavrile/rowsets/clsTableInfo.h"
#include "tavrile/rowsets/clsWorkMemory.h"

namespace tavrile {

class clsArchivio;
class clsRowData;
class clsRowReference;

class clsRowSet {
public:
    static constexpr int kBof = -1;         // the cursor before the first row
    static constexpr int kEof = -2;         // the cursor after the last row
    static constexpr int kCurrentRow = -3;  // the row under the cursor
    static constexpr int kNotFound = -2;    // the result of a search that finds no row

    // An empty row set working in archive (never null), owned by ownerArchive as one of its
    // tables (null for a query result); its object id is archive's next one.
    clsRowSet(clsArchivio* archive, clsArchivio* ownerArchive);
    // Clear, then the views that had this row set as source lose it.
    virtual ~clsRowSet();
    clsRowSet(const clsRowSet&) = delete;
    clsRowSet& operator=(const clsRowSet&) = delete;

    // Destroys every row, drops the source, the select map, the sort keys and the current
    // elements, and empties the definition (which then has no owner). The cursor becomes kBof;
    // the query texts and the object id stay.
    void Clear();

    // Cursor; each move returns the new cursor
    bool Eof() const { return currentRow_ == kEof || rows_.Count() == 0; }
    bool Bof() const { return currentRow_ == kBof || rows_.Count() == 0; }
    int First();
    int Next();
    int Last();
    int Previous();
    // kBof and kEof are stored; kCurrentRow keeps a cursor that holds a row, else kBof; other
    // negative rows give kBof; a row that does not exist gives kEof.
    int SetCurrentRow(int row);
    int GetCurrentRow() const { return currentRow_; }

    // Rows and identity
    int GetRowsCount() const { return rows_.Count(); }  // slots, empty ones included
    unsigned int GetIdObj() const { return idObj_; }
    unsigned int GetNewIdObj();                 // a new id from the archive
    void UpdateIdObj(unsigned int id);          // the archive's counter raised to at least id
    unsigned int GetRowIdObj(int row) const;    // 0 without the row
    int FindRowByIdObj(unsigned int id) const;  // the first slot of that id, or -1
    int FindRow(unsigned int id) const { return FindRowByIdObj(id); }
    // A count that grows with every change to the rows held: a cell written, a row marked or
    // unmarked deleted or temporary (each through clsRow's flags), a slot filled, emptied or
    // given another row. What was read from the rows at one count holds while it stays.
    std::uint64_t GetChanges() const { return changes_; }

    // New rows
    // A data row with one cell per column and the base row set's next autoincrement value,
    // appended; the cursor moves to it. Null, with the cursor at kBof, when the slots cannot
    // grow.
    clsRow* NewLocalDataRow();
    clsRow* NewDataRow();  // NewLocalDataRow of the base row set
    // A data row of the base row set, marked temporary or not; a view appends a proxy of it,
    // made through its source so that each view of a chain shows it through its own map. The
    // cursor moves to the new slot, which is returned; -1 with the cursor at kBof when no row
    // can be made.
    int GetNewDataRow(bool temporary);
    // Appends a row object the row set then owns; its slot. The row set holds only rows made
    // for it: -1, the row unchanged and still the caller's, for a null row, a row of another
    // row set or none, a row held already or a proxy whose target no row set holds. A data
    // row's cells are then matched to the letters (clsRowData::MatchLetters; throws
    // std::bad_alloc as it does); -1, the row still the caller's, when the slots cannot grow.
    // The definition's rowCount follows the slot count.
    int AddDataRow(clsRow* row);
    // A new data row of the base row set filled from a legacy memory record; the record
    // reader's result, false when no row can be made.
    bool AddDataRow(const char* record);
    // Appends a proxy of target; its slot, or -1 when no row set holds target or the slots
    // cannot grow. Throws as the proxy's constructor does ("Error in clsRowReference" for a
    // null target); no row is added then.
    int AddReference(clsRow* target);

    // Deleting. Proxies of other row sets that point at a destroyed row are detached first.
    // With deleteRowsAtOnce the row is destroyed, its slot emptied and the empty slots at the
    // end dropped (true also for a missing row); otherwise the row is marked deleted (false
    // for a missing row).
    bool DeleteRow(int row);
    // DeleteRow for each listed row in order; kCurrentRow is the cursor's row, other negative
    // entries are skipped. Destroyed rows leave empty slots, so later entries keep addressing
    // the same rows. True.
    bool DeleteRows(const dorvbase::clsCInts& rows);
    int DeleteTheRow(int row);         // destroys the row whatever the definition says; 1
    bool GetDeleted(int row) const;    // true for a missing row
    bool GetTemporary(int row) const;  // true for a missing row
    bool GetModified(int row) const;   // changed since the load; false for a missing row
    void ResetModified(int row);       // the row counts as unchanged since the load
    // Destroy every row object and the slots; rowCount 0; the cursor stays. ClearDataRows
    // first clears the row set its rows take their values from when that is another one.
    int ClearLocalRows();
    int ClearDataRows();

    // Autoincrement. The readers and the new rows use the base row set's definition, the
    // setters this row set's own.
    int GetAutoIncIndex() const;
    bool SetAutoIncIndex(int column);  // false for a column out of range
    bool SetAutoIncValue(int value);   // false below -1
    bool SetAutoInc(int column, int value);
    int NewAutoincValue();  // the own counter plus one, returned
    // With an "L" autoincrement column in the base: the counter (first raised by one with
    // newValue) written into that column of row, element 0. False otherwise.
    bool StoreAutoIncField(clsRow* row, bool newValue);

    // Views
    clsRowSet* GetBaseRowSet();  // the end of the source chain; itself without source
    const clsRowSet* GetBaseRowSet() const;
    bool UseRowSet(const clsRowSet* other) const;  // other is this or on the source chain
    // A row set on the source chain (this one's source or one further down) was destroyed
    // under it: the view shows nothing any more and answers as a closed one. A new source or
    // Clear ends it.
    bool LostSource() const;
    // The source column of view column column: itself without select map, -1 outside the map.
    int GetSourceFieldColumn(int column) const;
    int GetSourceFieldColumn(const dorvbase::clsString& name) const;
    clsArchivio* GetArchive() const { return archive_; }
    clsArchivio* GetOwnerArchive() const { return ownerArchive_; }

    // Definition (this row set's own unless the base is named)
    const clsTableInfo& TableInfo() const { return tableInfo_; }
    int GetTableInfo(clsTableInfo& out) const;        // a copy; 1
    int GetSourceTableInfo(clsTableInfo& out) const;  // the base's; 1
    // Installs info's columns and settings; owner, rowCount, damaged and the temporary names
    // stay. The rows keep their cells, but where the letters change each data row's cells
    // follow them by position (clsRowData::MatchLetters), its values converted (a formula
    // column that takes another letter keeps what each row showed under the old definition),
    // and where a formula column keeps its place and gets another formula its cells take
    // that formula. False, changing nothing, when info's letters do not match its columns or
    // one is no type letter (the archive's GetLastError tells: clsTableInfo::LetterFault).
    bool SetTableInfo(const clsTableInfo& info);
    bool SetSourceTableInfo(const clsTableInfo& info);  // on the base
    const dorvbase::clsString& GetTableName() const { return tableInfo_.name; }
    void SetTableName(const dorvbase::clsString& name) { tableInfo_.name = name; }
    // The prefix under which the formulas of its formula columns read a row: the table's name
    // (T.Price*T.Qty), none in a join result, whose columns carry their tables' names (A.N)
    // as the formulas taken from those tables name them, whatever name the result gets.
    const dorvbase::clsString& FormulaPrefix() const {
        return joined_ ? dorvbase::clsString::sEmpty : tableInfo_.name;
    }
    // The formula of column as its rows compute it: its definition's, else in a view that of
    // the column it shows of its source; "" for a column of no formula.
    const dorvbase::clsString& ShownFormula(int column) const;
    const dorvbase::clsString& GetOrderBy() const { return tableInfo_.orderBy; }
    void SetOrderBy(const dorvbase::clsString& orderBy);  // the base's
    int GetFolderId() const { return tableInfo_.folderId; }
    // The table lies in folder or below it (the archive's FolderContains).
    bool IsInFolder(int folder) const;
    bool IsCorrupted() const { return tableInfo_.damaged != 0; }
    const dorvbase::clsString& GetQuery() const { return query_; }
    const dorvbase::clsString& GetQueryWhere() const { return queryWhere_; }
    // The column by name (case ignored, "@" aliases); -1 when absent. The answers for the
    // names asked last are kept while the column names stay the same, so that a walk reading
    // fields by name (the handle facade) does not search the names for every row.
    int GetLocalFieldColumn(const dorvbase::clsString& name) const;
    // element when it is not negative, else the column's current element (0 without one).
    int TestIndex(int column, int element) const;

    // Typed access to one cell (clsRowSetTyped.cpp). By name the column is found in this row
    // set's own definition (-1 when absent); a negative element is the column's current one.
    // Getters give the kind's default for a missing row (null, "", 0, false, money 0 with 2
    // decimals, the date of 0.0) and leave a missing column to the row, except that Text and
    // Variant answer a negative column (or an absent name) themselves with "" and null. The
    // variant is the caller's to delete. Setters return 0 when the value went to the row, -1
    // for a missing row.
    dorvbase::clsVariant* GetVariantByName(const dorvbase::clsString& name, int row,
                                           int element) const;
    dorvbase::clsVariant* GetVariantByColumn(int column, int row, int element) const;
    dorvbase::clsString GetTextFieldByName(const dorvbase::clsString& name, int row,
                                           int element) const;
    dorvbase::clsString GetTextFieldByColumn(int column, int row, int element) const;
    char GetCharFieldByName(const dorvbase::clsString& name, int row, int element) const;
    char GetCharFieldByColumn(int column, int row, int element) const;
    int GetIntFieldByName(const dorvbase::clsString& name, int row, int element) const;
    int GetIntFieldByColumn(int column, int row, int element) const;
    std::uint64_t GetU64FieldByName(const dorvbase::clsString& name, int row, int element) const;
    std::uint64_t GetU64FieldByColumn(int column, int row, int element) const;
    // True when the row's int value is nonzero.
    bool GetBoolFieldByName(const dorvbase::clsString& name, int row, int element) const;
    bool GetBoolFieldByColumn(int column, int row, int element) const;
    double GetDoubleFieldByName(const dorvbase::clsString& name, int row, int element) const;
    double GetDoubleFieldByColumn(int column, int row, int element) const;
    dorvbase::clsCurrency GetCurrFieldByName(const dorvbase::clsString& name, int row,
                                             int element) const;
    dorvbase::clsCurrency GetCurrFieldByColumn(int column, int row, int element) const;
    dorvbase::clsDateTime GetDateFieldByName(const dorvbase::clsString& name, int row,
                                             int element) const;
    dorvbase::clsDateTime GetDateFieldByColumn(int column, int row, int element) const;

    int SetTextFieldByName(const dorvbase::clsString& name, const dorvbase::clsString& value,
                           int row, int element);
    int SetTextFieldByColumn(int column, const dorvbase::clsString& value, int row, int element);
    int SetIntFieldByName(const dorvbase::clsString& name, int value, int row, int element);
    int SetIntFieldByColumn(int column, int value, int row, int element);
    int SetCharFieldByColumn(int column, char value, int row, int element);
    // By name through the row's int setter with 1 or 0, by column through its bool setter.
    int SetBoolFieldByName(const dorvbase::clsString& name, bool value, int row, int element);
    int SetBoolFieldByColumn(int column, bool value, int row, int element);
    int SetU64FieldByName(const dorvbase::clsString& name, std::uint64_t value, int row,
                          int element);
    int SetU64FieldByColumn(int column, std::uint64_t value, int row, int element);
    int SetDoubleFieldByName(const dorvbase::clsString& name, double value, int row, int element);
    int SetDoubleFieldByColumn(int column, double value, int row, int element);
    int SetCurrFieldByName(const dorvbase::clsString& name, const dorvbase::clsCurrency& value,
                           int row, int element);
    int SetCurrFieldByColumn(int column, const dorvbase::clsCurrency& value, int row, int element);
    int SetDateFieldByName(const dorvbase::clsString& name, const dorvbase::clsDateTime& value,
                           int row, int element);
    int SetDateFieldByColumn(int column, const dorvbase::clsDateTime& value, int row, int element);
    // A formula's value in its own kind, as clsRow::SetFormulaValueByColumn writes it.
    int SetFormulaValueByColumn(int column, const clsOperando& value, int row, int element);

    // Column metadata (clsRowSetTyped.cpp)
    int GetFieldsCount() const { return tableInfo_.GetFieldsCount(); }
    dorvbase::clsString GetFieldName(int column) const;  // "" out of range
    dorvbase::clsString GetFields() const;               // the names joined by ","
    bool HasField(const dorvbase::clsString& name) const;
    char GetFieldTypeByColumn(int column) const;  // 'T' out of range
    // 'L' for "DummyROWID" (any case), the row's object id in statements; 'T' when absent.
    char GetFieldTypeByName(const dorvbase::clsString& name) const;
    const dorvbase::clsString& GetFieldTypes() const { return tableInfo_.fieldTypes; }
    bool IsArray(int column) const { return tableInfo_.IsArray(column); }
    dorvbase::clsString GetLinkedFields() const;                    // the base's
    void SetLinkedFields(const dorvbase::clsString& linkedFields);  // the base's
    // Widths go down the source chain through each view's map to the base, where slot 0's
    // row answers from the base definition. GetFieldWidth: 80 for a column no map shows,
    // the definition's width when the base has no row in slot 0. SetFieldWidth: the width,
    // or 0 with nothing stored when the base has no row in slot 0.
    int GetFieldWidth(int column) const;
    int SetFieldWidth(int column, int width);
    // The longest text of element 0 of the column over the rows, in bytes; 0 without rows.
    int GetMaxColumnWidth(int column) const;
    int GetRowHeight(int row) const;                    // 0 (the default) without the row
    void SetRowHeight(int height, int row);             // nothing without the row
    int GetFieldArrayCount(int column, int row) const;  // -1 without the row or the cell
    int GetArrayIndex(int column) const;                // the current element, 0 without one
    bool SetArrayIndex(int column, int element);        // stored when the column has an entry; true

    // Searches (clsRowSetTyped.cpp). Each walks the slots in order, skipping empty ones, from
    // slot 0, or with fromNext from the slot after the cursor (slot 0 from kBof and kEof). The
    // result is the first matching slot, or kNotFound; with setCurrent the cursor takes it.
    // A row matches when its int value (element -1) of each listed column equals the value
    // at the same position (0 past the end of values); an empty list matches any row.
    int FindRowByColumns(const dorvbase::clsCInts& columns, const dorvbase::clsCInts& values,
                         bool fromNext, bool setCurrent);
    // A row matches when its cell in column compares equal to the probe (CompareFields).
    int FindRowByColumn(int column, const clsField* cell, bool fromNext, bool setCurrent);
    // The text is read as a cell of the column's letter reads it (a formula column's: a text).
    int FindRowByColumn(int column, const dorvbase::clsString& text, bool fromNext,
                        bool setCurrent);
    int FindRowByColumn(int column, int value, bool fromNext, bool setCurrent);
    int FindRowByName(const dorvbase::clsString& name, int value, bool fromNext, bool setCurrent);
    // FindRowByColumn with the column of name.
    int FindRowByName(const dorvbase::clsString& name, const dorvbase::clsString& text,
                      bool fromNext, bool setCurrent);
    // A row matches when its column texts equal the listed ones in order (TestFieldValues).
    int FindRow(const dorvbase::clsCStrings& values, bool fromNext, bool setCurrent);
    // The first row whose column lowName is not above the cell and whose column highName is
    // not below it. Always from slot 0: fromNext has no effect.
    int FindRow(const dorvbase::clsString& lowName, const dorvbase::clsString& highName,
                const clsField* cell, bool fromNext, bool setCurrent);

    // Column operations (clsRowSetColumns.cpp)
    // Adds a column to this row set's definition; every data row (proxies are skipped) is
    // published as variables under the table name and given the cell, filled with the
    // formula's value when there is one. In a view whose slot 0 holds a data row, the new
    // column enters the select map. The new column, or -1 when the name exists, when the
    // letter is no type letter (the archive tells clsTableInfo::LetterFault) or the formula
    // cannot be read (errori.h, CannotBeRead: nothing is added, and the archive tells
    // name=formula and the parser's error).
    int AddField(const dorvbase::clsString& name, char type, const dorvbase::clsString& formula,
                 bool temporary);
    // AddField with the letter "=", then name=formula in the definition's formulas (replaced
    // also when the column existed). AddField's result; a formula that cannot be read changes
    // nothing.
    int AddFormula(const dorvbase::clsString& name, const dorvbase::clsString& formula,
                   bool temporary);
    // On the base: the column goes from every data row and the definition, with its entries
    // of the select map and of the current elements. False when the name is no column there.
    bool RemoveField(const dorvbase::clsString& name);
    bool RenameField(const dorvbase::clsString& oldName,
                     const dorvbase::clsString& newName);  // the base definition's
    // Each index goes down the source chain through the views' maps; the base definition then
    // swaps or moves the columns and its data rows their cells. 1, or 0 with nothing changed
    // when an index is no column there (or, for MoveField, both are the same).
    int ExchangeFields(int a, int b);
    int MoveField(int from, int to);
    // Cuts each row's text in the column at separator: the first piece stays, every further
    // one goes into a new row (GetNewDataRow) copied from the row. allRows: every slot before
    // the split, else the listed rows. 1.
    int SplitColumn(const dorvbase::clsString& name, char separator, bool allRows,
                    const dorvbase::clsCInts& rows);
    int TrimAll();  // trailing blanks off every row's text cells; 1

    // Rows (clsRowSetRows.cpp)
    // The target row takes the values of the source row's data row, keeping its own
    // autoincrement value. 0, or -1 when a row is missing.
    int CopyRow(int from, int to);
    // A new row as GetNewDataRow makes it, copied from row. The new slot, or -1 (nothing
    // made) when row is missing or no row can be made.
    int DuplicateRow(int row, bool temporary);
    // Each row of other goes into the row of the same object id here, or into a new data row
    // of the base (CopyFrom with copyId). False when copying raised an exception.
    bool CopyFrom(const clsRowSet* other, bool copyId);
    // Each live row of other goes into a new data row of the base, which keeps its own
    // autoincrement value: rows of an unrelated archive, whose ids mean nothing here. False
    // when a row cannot be made or copying raised an exception (the rows added stay).
    bool AppendFrom(const clsRowSet* other);
    // Renumbers the int column orderField after a row moved from slot from to slot to; the
    // rows stay in their slots. Nothing for an empty or unknown field. 1.
    int MoveRow(int from, int to, const dorvbase::clsString& orderField);
    // Pairs the live rows (those a save writes: deleted, temporary and empty slots skipped)
    // of both sides in order; the slot here of the first pair that differs in a column of
    // this definition (CompareFields), kNotFound when none differs or one side runs out first.
    int Compare(const clsRowSet* other) const;
    // The same, where a pair differs when a column's cells write records (SaveTo) that differ
    // in a byte: what a save would change in a file.
    int CompareRecords(const clsRowSet* other) const;
    // Whether a save writes the same columns for both: their names, type letters and
    // formulas, byte for byte (clsRowSetRecord.cpp).
    bool SameColumnsRecord(const clsRowSet& other) const;

    // Sorting (clsRowSetSort.cpp)
    // Sorts the slots by "Field [asc|desc],Field [asc|desc]..." (a "," inside quotes,
    // braces or brackets does not split; "desc" in any case descending; an item without a name
    // is skipped). The cursor becomes 0. False, the rows unmoved and the cursor kept, when an
    // item names no column or reads otherwise (a word after the name other than asc or desc).
    bool Sort(const dorvbase::clsString& order);
    int Test(const clsRow* a, const clsRow* b) const;  // TestRows
    // -1, 0 or 1 of rows a and b in column as Sort orders them: a NaN (an array's element too)
    // one value before every number, a formula by its value; the equality of DistinctRows and
    // CreateSum, whose rows this order brings together. A missing cell comes first.
    int CompareInOrder(const clsRow& a, const clsRow& b, int column) const;
    const dorvbase::clsCInts& GetSortKeys() const { return sortKeys_; }

    // Formula variables (clsRowSetVariables.cpp)
    // Publishes row in the current user's scope: Q$ROW_INDEX and Q<field> for every column
    // that is not a formula, Q being prefix + "." unless prefix is empty or starts with ".".
    // The column count, or -1 without a current user.
    int AddVariables(const dorvbase::clsString& prefix, int row);
    // The same for a formula about to be evaluated for row: also each formula column whose
    // Q<field> the formula names (outside quotes), with its value for row, so that the formula
    // reads the row's own value of every column it names.
    int AddVariables(const dorvbase::clsString& prefix, int row,
                     const dorvbase::clsString& formula);
    // The names AddVariables(prefix, row, formula) defines, for any row, appended to names.
    void ListVariables(const dorvbase::clsString& prefix, const dorvbase::clsString& formula,
                       std::vector<dorvbase::clsString>& names) const;
    // The value of the row variable of column for row, in the column's kind, written into out
    // reusing its buffer: a number for the numeric scalar letters, an unsigned integer for
    // "U"; for "D" the day number and fraction of the day, the empty date the empty text, both
    // marked as dates (clsOperando::SetDate: a text compares with them as a date); for "=" the
    // formula's value for the row in the value's own kind (a number, an unsigned integer or a
    // text: clsTFormulaField::GetFormulaValue); else the text GetTextFieldByColumn(column, row,
    // -1) gives; a missing row or cell the empty text. Scalar cells are read typed, without a
    // new text.
    void ReadRowVariable(int column, int row, clsOperando& out) const;
    // Binds each variable step of compiled that names what AddVariables(prefix, ..., formula)
    // defines (as the lookup would find it, case ignored) to the column, formula columns
    // included, or to the row index.
    void BindRowVariables(const dorvbase::clsString& prefix, clsCompiledFormula& compiled);
    // The recording of formula that the formula cells of this row set's rows share: the first
    // cell computed records it, the others replay it, so that a row keeps only its value. Made
    // empty at the first asking; it lives while the row set or a cell holding it does.
    std::shared_ptr<clsCompiledFormula> FormulaRecording(const dorvbase::clsString& formula);

    // Query language (clsRowSetQuery.cpp, clsRowSetJoin.cpp). Statements arrive normalised
    // (clsSqlRowSet::Execute). Results: a select the number of rows, an update the rows it
    // updated, a delete 0, an insert 1; -1 for any failure, -3 for a join word without "on".
    enum jType : int { jLeft = 1, jRight = 2, jInner = 3 };
    // A select; its result is a view of the table (row references, select map, element per
    // column) or, with joins, new data rows. With deleteMode the rows that pass are deleted
    // from the table instead; firstOnly keeps the first that passes when there is no order.
    int ExecuteSelect(const dorvbase::clsString& statement, bool deleteMode, bool firstOnly);
    // The select without joins from clauses split at "select ", "from ", "where ", "order by "
    // (a "having " refuses it); the list and the order by are read before any row.
    int Select(const dorvbase::clsStrings& clauses, bool deleteMode, bool firstOnly);
    // The where clause over the rows of the source (references appended here, or the rows
    // deleted there), or with inPlace over this row set's own rows (the failing ones
    // destroyed). False when there are no rows to filter or the clause does not compile.
    bool AddFiltered(const dorvbase::clsString& where, bool deleteMode, bool firstOnly,
                     bool inPlace);
    // Sort-merge join of table's rows (its select of selectList) to this row set on the
    // paired key fields, "," separated, read by their names (no statement is built of them).
    // The row count; -1 on failure, told (this row set is then empty), or 0 rows when a key
    // names no column of one side.
    int Join(jType type, const dorvbase::clsString& selectList,
             const dorvbase::clsString& leftFields, const dorvbase::clsString& rightFields,
             const dorvbase::clsString& table);
    int ExecuteUpdate(const dorvbase::clsString& statement);
    // The update from clauses split at "update ", "set ", "order by ", "where ". The
    // values of every row are computed before any cell is written, so an update writes every
    // row or none: an assignment whose expression fails on any row (a value its function
    // refuses, a division by zero) ends the statement with -1 and nothing written. One that
    // cannot be read (errori.h, CannotBeRead), or an item that is no assignment Name=value,
    // fails the update before any row is read. The archive tells each (GetLastError).
    int Update(const dorvbase::clsStrings& clauses);
    int ExecuteDelete(const dorvbase::clsString& statement);  // a join text gives -1
    int ExecuteInsertInto(const dorvbase::clsString& statement);
    int InsertInto(const dorvbase::clsStrings& clauses);
    // A new row of table: values ("," separated, quoted texts, NULL) into fields (all the
    // table's columns when empty; DummyROWID sets the row's object id); the fields past the
    // last value are left empty. 1, or -1 with nothing added and the archive told for a field
    // the table lacks, more values than fields, an empty value or one that mixes a quoted text
    // with other text.
    int AddRecord(const dorvbase::clsString& table, const dorvbase::clsString& fields,
                  const dorvbase::clsString& values);
    // Hands statement to the linked ODBC database of the table named after skip words (it
    // becomes the source) and commits it: 1 when the database ran it, -1 when it refused it,
    // 0 when the table is not linked or its database is not.
    int TestExternalExecute(const dorvbase::clsString& statement, int skip);

    // Table record of the archive file (clsRowSetRecord.cpp)
    static constexpr int kStartMarker = 0x12435687;                   // a table record follows
    static constexpr int kEndMarker = static_cast<int>(0xBACDFE00u);  // a table record ends
    static constexpr int kSkipMarker = 0x78685A4B;  // a table the save left out, alone
    // Writes the table record under the table scrambling code: the definition and, unless
    // structureOnly, the rows that are not temporary (with modifiedOnly the modified ones,
    // deleted ones as deletion records, and only kSkipMarker when there are none). 1; 0 for a
    // table without name (nothing written) or when a write failed (the record is incomplete).
    int SaveToKzo(std::FILE* file, std::uint64_t code, bool structureOnly, bool modifiedOnly) const;
    // The first text that record would hold above clsString::kMaxStoredLength bytes, which no
    // reader takes (SaveToKzo then fails before writing it), told as "table <name>, <what>: a
    // text of <n> bytes, ..."; empty when there is none.
    dorvbase::clsString OverlongText(bool structureOnly, bool modifiedOnly) const;
    // Reads one table record of an archive of that format version into this row set, and
    // marks it damaged unless a table or a skip marker was read (or a legacy record, version 6
    // and below). A damaged record is passed over up to its end marker with recover (and so is
    // ZSYSBLOBS of archives up to version 22). Returns kStartMarker for a table, kSkipMarker,
    // kEndMarker after such a recovery, any other first int as read, and 0 when the file is at
    // its end afterwards.
    int LoadFromKzo(std::FILE* file, std::uint64_t code, int version, bool recover);
    // The reader proper; the flag has no effect. kStartMarker for a whole record, the first int
    // when it is no start marker, 1 or 0 from the legacy reader (version 6 and below), 0 on
    // failure. A damaged record keeps the definition and the rows read before the fault.
    int LoadFromKzoRecovered(std::FILE* file, std::uint64_t code, int version, bool flag);
    // The record of archive versions 1 to 6: 1 when one was read, 0 otherwise.
    int LoadFromKzoLuglio2003(std::FILE* file, std::uint64_t code, int version);
    // Where the reader found the last record it read damaged ("its rights records", "row 3");
    // empty after a record read whole or a skip marker.
    dorvbase::clsString GetDamage() const;

    // ------------------------------------------------------------ row operations, lookups,
    // masters and text exchange

    // Formula-driven operations over all rows (clsRowSetOperations.cpp). Each row is published
    // under the table name (AddVariables) in the current user's scope, and the formula is
    // evaluated there. A formula that cannot be read (errori.h, CannotBeRead) fails the
    // operation before any row is read, whatever the rows; one that fails on a row (a value
    // its function refuses) fails it there, nothing changed, but for a row's own error (a
    // division by zero, a name that is no variable: FailsTheRowOnly), which counts as 0 for
    // that row. The archive tells the formula and the parser's message (GetLastError).
    // The rows (deleted and temporary ones too) whose formula gives a leading integer other
    // than 0; with stopAtFirst 1 at the first such row; -1 for a formula that fails.
    int CountRows(const dorvbase::clsString& formula, bool stopAtFirst);
    // Destroys the rows whose formula gives "" or 0 (a view destroys its proxies only), then
    // closes up the slots; the rows left, -1 for a formula that fails, no row destroyed. The
    // cursor value stays.
    int FilterRows(const dorvbase::clsString& formula);
    // Each visited row (every slot with allRows, else the listed rows in order) receives the
    // formula's value in field, or with numbering its position in the visit order (0, 1, ...);
    // with flag the empty text. Through a view the value lands in the table's row. Every
    // value is computed before any is written: 1, or 0 with no cell written for a formula that
    // fails on any row, whatever its error (a division by zero too).
    int UpdateField(const dorvbase::clsString& field, const dorvbase::clsString& formula,
                    bool allRows, bool flag, bool numbering, const dorvbase::clsCInts& rows);
    // Sorts by keys and valueField, then marks deleted every row equal in the key columns
    // ("*" or "": all) to the live row before it (CompareInOrder: a NaN equals a NaN alone),
    // appending its valueField text to that row's after separator. Without allRows only the listed
    // rows take part. The slot count after the empty slots closed up.
    int DistinctRows(const dorvbase::clsString& keys, const dorvbase::clsString& valueField,
                     const dorvbase::clsString& separator, bool allRows,
                     const dorvbase::clsCInts& rows);
    // DistinctRows keyed by every column but valueField.
    int MergeColumn(const dorvbase::clsString& valueField, const dorvbase::clsString& separator,
                    bool allRows, const dorvbase::clsCInts& rows);
    // ids receives, for each value in order, the object id of the first row holding it (in
    // field, or with an empty field in any column; value.Is(cell) with a field, cell.Is(value)
    // without). True when every value was found; false at the first that is not, for an
    // unknown field and without rows.
    bool FindValues(const dorvbase::clsString& field, const dorvbase::clsStrings& values,
                    dorvbase::clsCInts& ids, dorvbase::tagStringCompare mode) const;
    // The slot holding row, or -1 when no slot holds it. The slot hint (a slot the caller
    // found the row in before) and the cursor's slot are tried first, then an index of the
    // rows' slots that is built on demand and checked on use, so that finding the slots of
    // many rows costs one pass over the slots, not one each.
    int GetRowSlot(const clsRow* row, int hint = -1) const;
    // Appends the slots whose cell in field has the word signature hash; rows' count after.
    int GetHash(const dorvbase::clsString& field, int hash, dorvbase::clsCInts& rows) const;
    // For each name of the comma-separated list, appends name = the current row's text of
    // that column ("DummyROWID": the row's object id; no column: ""); a name written "=Name"
    // takes the value of the formula the cell holds. Nothing without a current row. values'
    // count after.
    int GetFieldValues(const dorvbase::clsString& names, dorvbase::clsStrings& values) const;
    // This row set becomes proxies of every row of the listed tables, in the columns of the
    // first. The row count; -1 for an unknown table (the rows added before stay) or a failure;
    // -1, told and nothing changed, when a table's column has another letter than the first
    // table's column at its place (its cells would not read as the column's letter holds them).
    int Merge(const dorvbase::clsString& tables);
    // This row set, named name, becomes one data row per group of groupFields over table with
    // the sums of sumFields. The row count (unchanged when the grouping query fails); -1 on a
    // failure.
    int CreateSum(const dorvbase::clsString& name, const dorvbase::clsString& table,
                  const dorvbase::clsString& sumFields, const dorvbase::clsString& groupFields);

    // Linked fields (clsRowSetLinkedFields.cpp): lookups of a key column's descriptions, built
    // from the base table's definition text and the merged items, a later item for the same
    // column winning.
    void BuildLinkedFields();
    int MergeLinkedFields(const dorvbase::clsString& items);  // stored, then built again; 0
    // The linked field's GetValue or GetKey; "" without a linked field for field.
    dorvbase::clsString GetLinkedFieldValue(const dorvbase::clsString& field,
                                            const dorvbase::clsString& key) const;
    dorvbase::clsString GetLinkedFieldKey(const dorvbase::clsString& field,
                                          const dorvbase::clsString& description) const;
    int ReloadLinkedField(const dorvbase::clsString& field, int row);  // Reload's; 0 without
    // out becomes a copy of the linked field's cache as it stands (nothing is loaded); its
    // count, 0 without a linked field.
    int GetLinkedFieldValues(const dorvbase::clsString& field, dorvbase::clsStrings& out) const;

    // Master sources (clsRowSetMasters.cpp). A master's value is its row set's current row's
    // int in the master field, 0 once its handle is closed or holds another row set.
    int AddMasterSource(const clsMaster& master);  // the new entry's index, or -1
    void ClearMasterSources();
    // Appends each master's destination column (-1 when absent); out's count after.
    int GetMasterDestFields(dorvbase::clsCInts& out) const;
    int SetMasterFieldsValues(clsRow* row);  // each destination column takes the value; 1
    // Runs statement's select and order by clauses again with the where clause where plus
    // Dest=value for every master; ExecuteSelect's result, -1 for a statement without select.
    int ReloadFromMasterSources(const dorvbase::clsString& statement,
                                const dorvbase::clsString& where);

    // Tab-separated text (clsRowSetText.cpp); the line format is clsRow's text line.
    // Appends an optional header of the quoted field names, then a line per row that exists
    // and is not temporary (every slot, or with useRows the listed ones in order), written
    // through this row set's columns. 1.
    int SaveToList(dorvbase::clsStrings& out, bool trim, clsRow::expFormat format,
                   const dorvbase::clsString& lineBreak, bool useRows,
                   const dorvbase::clsCInts& rows, bool header) const;
    // SaveToList into a file of CR LF lines (overwritten); 0 when it cannot be written.
    int SaveToTxt(const dorvbase::clsString& path, bool trim, clsRow::expFormat format,
                  const dorvbase::clsString& lineBreak, bool useRows,
                  const dorvbase::clsCInts& rows, bool header) const;
    // Each line updates the row whose autoincrement key it carries or becomes a new row of
    // the base table (with crossTab: one row per value of a cross table); master columns take
    // the masters' values. Then the select is run again: its result, or -1 without one or on
    // a failure (the lines merged before stay).
    int MergeFromList(const dorvbase::clsCStrings& lines, bool trim,
                      const dorvbase::clsString& lineBreak, bool header, bool clear, bool crossTab);
    int MergeFromTxt(const dorvbase::clsString& path, bool trim,
                     const dorvbase::clsString& lineBreak, bool header, bool clear,
                     bool crossTab);  // the file's lines, one CR stripped from each
    void GetAllFieldValues(dorvbase::clsCStrings& out) const;  // the current row's texts
    // The current row takes the values, master columns excepted; an autoincrement column left
    // at 0 takes the row's own key back.
    void SetAllFieldValues(const dorvbase::clsCStrings& values);

protected:
    // Tells why as the archive's last error and returns -1: each failure of a statement tells,
    // after the statement as its caller gave it while one runs (StatementText): "select * from
    // T where Nope = 1: no field Nope".
    int Refuse(const dorvbase::clsString& why) const;
    // What the exception being handled says; called inside a catch.
    static dorvbase::clsString CaughtText();
    // While it lives, the statement text that Refuse tells failures after: the one given, or
    // the one already open (a delete's or an update's select, a join's where, keep the
    // statement as written).
    class StatementText {
    public:
        StatementText(clsRowSet& rowSet, const dorvbase::clsString& text);
        ~StatementText();
        StatementText(const StatementText&) = delete;
        StatementText& operator=(const StatementText&) = delete;

    private:
        clsRowSet& rowSet_;
        bool opened_;  // this one set the text, and empties it
    };
    // The row at a slot (kCurrentRow resolved), or null.
    clsRow* Row(int row) const;
    // Makes source the row set this view shows (null: none), registered with it.
    void SetSource(clsRowSet* source);

    // Filled by the query language for the row sets it makes.
    dorvbase::clsCInts selectMap_;     // entry i: the source column of column i; empty: i itself
    dorvbase::clsCInts arrayIndexes_;  // per column, its current element

private:
    friend class clsRow;           // gives its rows' blocks back to the row store
    friend class clsRowData;       // stores widths in its definition; its layouts and store
    friend class clsRowReference;  // registers its view

    int Slot(int row) const { return row == kCurrentRow ? currentRow_ : row; }
    // target (whose data row is targetData) takes source's values but keeps its value in the
    // autoincrement column autoInc (-1: none).
    static void CopyKeepingKey(clsRow* target, const clsRow* targetData, const clsRow* source,
                               int autoInc);
    // Destroys the row at slot and drops the empty slots at the end.
    void DestroyRow(int row);
    // Destroys the rows at the listed slots (missing ones skipped), detaching the views'
    // proxies of all of them in one pass over each view, and drops the empty slots at the end.
    void DestroyRows(const std::vector<int>& slots);
    // DeleteRow of each listed slot, the rows destroyed at once together through DestroyRows.
    void DeleteSlots(const std::vector<int>& slots);
    // The next row of this row set: a data row without source, else a proxy of the source's
    // next row. Null when none can be made (nothing is left made).
    clsRow* NewChainRow();
    // Puts the slots in the order of TestRows under the sort keys.
    void SortSlots();
    // What formula cells show, for a row set's data rows in slot order: the texts one after
    // another, each ending at its entry of ends.
    struct ShownTexts {
        std::string texts;
        std::vector<std::size_t> ends;
    };
    // The data rows of this row set follow the definition: their cells take its letters when
    // retyped (clsRowData::MatchLetters), the cells of the computed columns taking the texts
    // in shown (computed.size() per data row, as FormulaTexts reads them), and the formula
    // cells of each listed column its new formula.
    void MatchDataRows(bool retyped,
                       const std::vector<std::pair<int, dorvbase::clsString>>& formulas,
                       const std::vector<int>& computed = {}, const ShownTexts& shown = {});
    // What the formula cells of the listed columns show in each data row, each read once.
    ShownTexts FormulaTexts(const std::vector<int>& columns) const;
    // The base's autoincrement column when it is an "L" column, else -1.
    int AutoIncColumn() const;
    // column carried down the source chain through the views' maps: the base's column, -1
    // when a map does not show it.
    int BaseColumn(int column) const;
    // The first slot from start on whose row matches, or kNotFound; the cursor follows with
    // setCurrent.
    template <class Match>
    int Search(int start, bool setCurrent, Match match);
    int SearchStart(bool fromNext) const;

    // Views (clsRowSet.cpp)
    // Enters view among the row sets that see this one's rows; false when the lists cannot
    // grow (nothing entered).
    bool RegisterView(clsRowSet* view);
    void UnregisterView(clsRowSet* view);
    // Detaches the proxies of the registered views that point at row, or at any row of this
    // row set when row is null.
    void DetachProxies(const clsRow* row);
    // Carries the select maps of the views that have this row set as source, and the maps
    // the merged sets keep for it, through a change of its column numbers: column c becomes
    // newNumbers[c], -1 when it was removed. A view of such a view reads through both maps
    // and needs no change.
    void RenumberViewColumns(const std::vector<int>& newNumbers);
    // The column of target's row set that column of this row set shows for target, a row
    // that a proxy of this row set points at: through the merged map of target's row set in
    // a merged set (-1 outside it), else GetSourceFieldColumn(column).
    int ProxyColumn(int column, const clsRow* target) const;
    // The merged map kept for table, null when there is none.
    std::vector<int>* MergedMap(const clsRowSet* table);
    // Puts the entries of every merged map in a new column order of this row set: entry i
    // becomes the entry at order[i] (-1 past the map's end).
    void ReorderMergedMaps(const std::vector<int>& order);
    // Detaches the proxies of the registered views that point at any of rows: one pass over
    // each view, whatever the number of rows.
    void DetachProxies(const std::unordered_set<const clsRow*>& rows);

    // Destroys every row and drops the source and the registrations with the row sets whose
    // rows or source this one used.
    void ClearRowsAndSource();

    // Query language (clsRowSetQuery.cpp, clsRowSetJoin.cpp, clsRowSetQueryOdbc.cpp)
    // The table or view a statement names, null when none is found or it lost its source
    // (a view that answers as a closed one).
    clsRowSet* FindTable(const dorvbase::clsString& name) const;
    // The select with joins: every part read and checked against the tables' definitions
    // first; then the first table's select (having as its where), each join of joinText, the
    // where and order by over the joined rows and last the columns of the select list.
    int SelectWithJoins(const dorvbase::clsString& table, const dorvbase::clsString& joinText,
                        const dorvbase::clsStrings& clauses, bool firstOnly);
    // The join result keeps the listed columns, in the list's order, each at its element: a
    // new row per row, each cell copied. Where a column goes, a formula column kept holds what
    // each row showed, as a text, the columns it read being gone.
    void KeepColumns(const std::vector<int>& columns, const std::vector<int>& elements);
    // The keys of order (Sort's text), column + 1 each, negated for a descending one. False for
    // an item that names no column or reads otherwise, with why; with strict an item without a
    // name fails too, else it is skipped.
    bool ReadOrderKeys(const dorvbase::clsString& order, bool strict, dorvbase::clsCInts& keys,
                       dorvbase::clsString& why) const;
    // A statement's order by read before any row: every item a column of this row set's
    // definition with asc or desc. False, told, otherwise.
    bool ReadsOrder(const dorvbase::clsString& order) const;
    // A data row of this row set appended as a result row: no autoincrement value is drawn.
    // Null when the slots cannot grow.
    clsRowData* NewResultRow();
    // Room for n slots, as rows_.Resize; slots without an array take a large one from work
    // memory, which a query run again finds mapped.
    bool ReserveSlots(int n);
    // Empty slots out: the rows close up in their order.
    void CloseUpSlots();
    // The branches for tables linked to an ODBC database: the rows fetched for a select (false
    // when they cannot be), a statement sent as it stands (1 run, -1 refused, 0 no database),
    // an insert (1, or -1).
    bool AddFilteredOdbc(const clsRowSet& table, const dorvbase::clsString& where);
    int ExecuteOnOdbc(const clsTableInfo& info, const dorvbase::clsString& statement);
    int AddRecordOdbc(const clsRowSet& table, const dorvbase::clsString& tableName,
                      const dorvbase::clsString& fields, const dorvbase::clsString& values);

    // Table record readers
    // Install the field names and then the type letters read from a record. False, with the
    // table damaged and no columns, when the names do not give fieldCount columns or the
    // letters are not one per column; false, with the letters kept, for an unknown letter.
    bool InstallFieldNames(const dorvbase::clsString& names, int fieldCount);
    bool InstallTypeLetters(const dorvbase::clsString& letters);
    // No columns, so that no name is left without its letter; the table damaged.
    void DropColumnsRead();
    // Reads count row records into new rows, each then not modified. False, with the table
    // damaged and the rows read so far kept, at the first record that fails. The caller holds
    // file (dorvbase::platform::StreamHold).
    bool ReadRowRecords(std::FILE* file, std::uint64_t code, int count, bool statusByte);

    // Declared first, destroyed last: the caches emptied, when it is the last holder, once its
    // rows' chunks and work memory are in them.
    clsCacheHolder cacheHolder_;
    clsRowLayouts rowLayouts_;                     // its store rows' layouts; outlives rows_
    clsRowStore rowStore_;                         // its rows' blocks; outlives rows_
    clsWorkMemory slotMemory_;                     // a large slot array lent to rows_
    dorvbase::clsPCollection<clsRow> rows_{true};  // the slots; owns the rows (clsRow::kHeld)
    bool changingColumns_ = false;                 // a column operation reshapes its rows
    dorvbase::clsCInts sortKeys_;                  // column + 1, negated when descending
    int currentRow_ = kBof;                        // a slot, kBof or kEof
    clsArchivio* archive_;                         // ids and parser; not owned
    clsRowSet* source_ = nullptr;                  // the row set a view shows; not owned
    bool sourceLost_ = false;                      // source_ was destroyed under it
    bool joined_ = false;                          // a join result (FormulaPrefix)
    clsArchivio* ownerArchive_;                    // owns it as a table; null for results
    dorvbase::clsString query_;                    // the statement that made it
    dorvbase::clsString statement_;                // the statement running (StatementText)
    dorvbase::clsString queryWhere_;               // that statement's where clause
    unsigned int idObj_;                           // unique within the archive
    std::uint64_t changes_ = 0;                    // see GetChanges
    clsTableInfo tableInfo_;                       // the definition; owner is this
    const char* readingPart_ = nullptr;  // the record's part being read; null once read whole
    int readingRow_ = 0;                 // the row record being read, for "row N"
    // Registration, kept on both sides: a row set in views_ has this one in its viewed_.
    dorvbase::clsPCollection<clsRowSet> views_{false};   // hold proxies here or have it as source
    dorvbase::clsPCollection<clsRowSet> viewed_{false};  // whose rows or source this one uses
    // A merged set's column maps, one per table it merged: columns[i] is the table's column
    // shown as column i, -1 when gone. Each goes when this set's registration with its table
    // ends, so no entry names a destroyed table.
    struct MergedTable {
        const clsRowSet* table;    // registered with: this set is in its views_
        std::vector<int> columns;  // renumbered by the table's column changes
    };
    std::vector<MergedTable> mergedMaps_;

    // Row operations, lookups and masters
    // column of this row set as row's data row (GetKey) numbers it: the base column for a
    // proxy, whose structural operations take columns untranslated.
    int DataColumn(const clsRow* row, int column) const;
    // Whether code, the parser's code of an evaluation on one row, fails the operation that
    // evaluates it: any error with every (an update writes every row or none), else every one
    // but a row's own (errori.h, FailsTheRowOnly); if so Refuse tells what + ": " and the
    // parser's reason (clsParser::FailureReason: its function's own too).
    bool RowFails(const dorvbase::clsString& what, int code, bool every) const;
    // Whether the archive's current user cannot read formula (clsParser::Parse, which neither
    // computes nor reads a row); if so Refuse tells what + ": " and the parser's reason.
    // False without a user.
    bool Unread(const dorvbase::clsString& what, const dorvbase::clsString& formula) const;
    // A text written into column as a text, when the column holds dates and the text is
    // neither a date nor a number (clsDateTime::IsDateOrNumber): the cell took the empty date,
    // and the archive tells so, subject + ": " and why. Nothing for any other column or text.
    void TellNoDate(const dorvbase::clsString& subject, int column,
                    const dorvbase::clsString& text) const;
    // Whether AddVariables for formula defines name, the variable of column: every column but
    // a formula column that the formula does not name.
    bool Publishes(int column, const dorvbase::clsString& name,
                   const dorvbase::clsString& formula) const;

    dorvbase::clsCollection<clsLinkedField> linkedFieldObjects_;  // owned; keyed by local field
    dorvbase::clsString mergedLinkedFields_;                      // MergeLinkedFields' items
    dorvbase::clsPCollection<clsMaster> masters_{true};           // owned, in the order added

    // GetLocalFieldColumn's answers, valid while the definition's NamesVersion is version;
    // made by the first lookup, so that a table never looked up by name holds a pointer only.
    static constexpr int kNameLookups = 8;
    struct NameLookups {
        struct Entry {
            dorvbase::clsString name;  // as asked, letter case included
            int column = -1;
        };
        Entry entries[kNameLookups];
        int count = 0;              // entries in use
        int next = 0;               // the entry replaced next once all are in use
        std::uint64_t version = 0;  // of the definition's names
    };
    mutable std::unique_ptr<NameLookups> nameLookups_;

    // GetRowSlot's index: row to slot as the slots were when it was built; an entry is
    // trusted only while the slot still holds its row.
    mutable std::unordered_map<const clsRow*, int> slotIndex_;

    // AddVariables' and BindRowVariables' buffers, reused from row to row.
    dorvbase::clsString variableName_;
    clsOperando variableValue_;
    // FormulaRecording's recordings, by formula text.
    std::unordered_map<std::string, std::shared_ptr<clsCompiledFormula>> formulaRecordings_;
};

// The row order of Sort, from the sort keys of a's row set (b's when a is null): -1, 0 or 1.
// A null row (an empty slot) comes first under an ascending first key, last under a
// descending one; rows equal in every key give 0, as do rows without row set or keys.
int TestRows(const clsRow* a, const clsRow* b);
// TestRows of two slots of a row array, as qsort hands them.
int SortRows(const void* a, const void* b);
// Destroys rows[0, n) (null entries skipped) in their order, each asked for ahead: rows in a
// sorted order lie far from their order in memory.
void DeleteRowsInOrder(clsRow* const* rows, std::size_t n);

}  // namespace tavrile
