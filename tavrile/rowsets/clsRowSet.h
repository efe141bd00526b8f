// clsRowSet.h
// The in-memory table of the archive library: an ordered array of row slots, a cursor, the
// table definition, an object id drawn from the archive and, for a view, a source row set
// whose rows it shows. The archive keeps one row set per table; every statement of the query
// language makes one.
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

#include "dorvbase/collections/clsC.h"
#include "dorvbase/collections/clsPCollection.h"
#include "dorvbase/text/clsString.h"
#include "tavrile/fields/clsRow.h"
#include "tavrile/rowsets/clsTableInfo.h"

namespace tavrile {

class clsArchivio;
class clsRowData;

class clsRowSet {
public:
    static constexpr int kBof = -1;         // the cursor before the first row
    static constexpr int kEof = -2;         // the cursor after the last row
    static constexpr int kCurrentRow = -3;  // the row under the cursor

    // An empty row set working in archive (never null), owned by ownerArchive as one of its
    // tables (null for a query result); its object id is archive's next one.
    clsRowSet(clsArchivio* archive, clsArchivio* ownerArchive);
    virtual ~clsRowSet();
    clsRowSet(const clsRowSet&) = delete;
    clsRowSet& operator=(const clsRowSet&) = delete;

    // Destroys every row, drops the source, the select map and the current elements, and
    // empties the definition (which then has no owner). The cursor becomes kBof; the query
    // texts and the object id stay.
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

    // New rows
    // A data row with one cell per column and the base row set's next autoincrement value,
    // appended; the cursor moves to it. Null, with the cursor at kBof, when the slots cannot
    // grow.
    clsRow* NewLocalDataRow();
    clsRow* NewDataRow();  // NewLocalDataRow of the base row set
    // A data row of the base row set, marked temporary or not; the cursor moves to its slot,
    // which is returned. -1 with the cursor at kBof when no row can be made; a view makes
    // none until it can hold proxy rows.
    int GetNewDataRow(bool temporary);
    // Appends a row object the row set then owns; its slot, or -1 for a null row or when the
    // slots cannot grow (the row stays the caller's). The definition's rowCount follows the
    // slot count.
    int AddDataRow(clsRow* row);
    // A new data row of the base row set filled from a legacy memory record; the record
    // reader's result, false when no row can be made.
    bool AddDataRow(const char* record);

    // Deleting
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
    // stay, and the rows are not touched. False, changing nothing, when info's letters do not
    // match its columns.
    bool SetTableInfo(const clsTableInfo& info);
    bool SetSourceTableInfo(const clsTableInfo& info);  // on the base
    const dorvbase::clsString& GetTableName() const { return tableInfo_.name; }
    void SetTableName(const dorvbase::clsString& name) { tableInfo_.name = name; }
    const dorvbase::clsString& GetOrderBy() const { return tableInfo_.orderBy; }
    void SetOrderBy(const dorvbase::clsString& orderBy);  // the base's
    int GetFolderId() const { return tableInfo_.folderId; }
    bool IsInFolder(int folder) const { return tableInfo_.folderId == folder; }
    bool IsCorrupted() const { return tableInfo_.damaged != 0; }
    const dorvbase::clsString& GetQuery() const { return query_; }
    const dorvbase::clsString& GetQueryWhere() const { return queryWhere_; }
    // The column by name (case ignored, "@" aliases); -1 when absent.
    int GetLocalFieldColumn(const dorvbase::clsString& name) const;
    // element when it is not negative, else the column's current element (0 without one).
    int TestIndex(int column, int element) const;

    // Typed reads of one cell, as the formula language reads query results: "" for a missing
    // row or a negative column; 0 for a missing row, the row's answer for a missing column.
    dorvbase::clsString GetTextFieldByColumn(int column, int row, int element) const;
    int GetIntFieldByColumn(int column, int row, int element) const;

    // Table record of the archive file (clsRowSetRecord.cpp)
    static constexpr int kStartMarker = 0x12435687;                   // a table record follows
    static constexpr int kEndMarker = static_cast<int>(0xBACDFE00u);  // a table record ends
    static constexpr int kSkipMarker = 0x78685A4B;  // a table the save left out, alone
    // Writes the table record under the table scrambling code: the definition and, unless
    // structureOnly, the rows that are not temporary (with modifiedOnly the modified ones,
    // deleted ones as deletion records, and only kSkipMarker when there are none). 1; 0 for a
    // table without name (nothing written) or when a write failed (the record is incomplete).
    int SaveToKzo(std::FILE* file, std::uint64_t code, bool structureOnly,
                  bool modifiedOnly) const;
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

protected:
    // Set by the query language for the row sets it makes.
    clsRowSet* source_ = nullptr;   // the row set a view shows; not owned
    dorvbase::clsCInts selectMap_;  // entry i: the source column of column i; empty: i itself

private:
    friend class clsRowData;  // stores widths in the definition of its owner

    // The row at a slot (kCurrentRow resolved), or null.
    clsRow* Row(int row) const;
    int Slot(int row) const { return row == kCurrentRow ? currentRow_ : row; }
    // Destroys the row at slot and drops the empty slots at the end.
    void DestroyRow(int row);

    // Table record readers
    // Drops the source and every row before a record is read; not damaged.
    void ResetForReading();
    // Install the field names and then the type letters read from a record. False, with the
    // table damaged and no columns, when the names do not give fieldCount columns or the
    // letters are not one per column; false, with the letters kept, for an unknown letter.
    bool InstallFieldNames(const dorvbase::clsString& names, int fieldCount);
    bool InstallTypeLetters(const dorvbase::clsString& letters);
    // Reads count row records into new rows, each then not modified. False, with the table
    // damaged and the rows read so far kept, at the first record that fails.
    bool ReadRowRecords(std::FILE* file, std::uint64_t code, int count, bool statusByte);

    dorvbase::clsPCollection<clsRow> rows_{true};  // the slots; owns the rows
    dorvbase::clsCInts arrayIndexes_;              // per column, its current element
    int currentRow_ = kBof;                        // a slot, kBof or kEof
    clsArchivio* archive_;                         // ids and parser; not owned
    clsArchivio* ownerArchive_;                    // owns it as a table; null for results
    dorvbase::clsString query_;                    // the statement that made it
    dorvbase::clsString queryWhere_;               // that statement's where clause
    unsigned int idObj_;                           // unique within the archive
    clsTableInfo tableInfo_;                       // the definition; owner is this
};

}  // namespace tavrile
