// clsRowData.h
// The row that owns its values: one cell per column of its row set, made by the cell
// factory from the table's type letters (clsField.h), in column order. Row sets create data
// rows (clsRowSet::NewLocalDataRow) and keep them in step with their columns through the
// structural operations here.
//
// Storage: a row made by NewInStore is one block of its row set's row store holding the row
// and its scalar cells, a text cell with room for a short text beside it (a longer text set
// later moves to the heap). When every column is scalar the row has no cell array: it finds
// its cells through its row set's standard layout (clsRowLayouts), until the first structural
// operation (AddField, RemoveField, ExchangeFields, MoveField, CopyFrom's new array cells) gives
// it a heap array of them. A row with formula or array columns holds its cell array and its array
// cells in the block too, its formula cells on the heap. Loading the row record grows the
// block, while it is the last one cut and within clsRowStore::kMaxPooled, by the bytes of its
// long texts and its array elements (clsRowStore::Tail), so that a loaded row costs no heap
// block of its own; a text that then grows past them, and elements added to an array, go to
// the heap. Every cell added later (AddField, CopyFrom's array cells, CreateFields) is a heap cell,
// and the array moves to the heap when it grows; a cell of the block that is removed or
// replaced is destroyed in place, its bytes going back with the row.
//
//   clsRowData row(&rowSet, true);           // the cells of rowSet's columns
//   row.SetIntFieldByColumn(0, 7, 0);
//   row.GetTextFieldByColumn(0, 0);          // "7"
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string_view>

#include "dorvbase/collections/clsPCollection.h"
#include "tavrile/fields/clsRow.h"

namespace tavrile {

class clsRowData : public clsRow {
public:
    // Marked modified; with createCells one cell per column of owner's definition.
    clsRowData(clsRowSet* owner, bool createCells);
    ~clsRowData() override;  // the cells go with the row
    // A row as clsRowData(owner, true) makes it, in a block of owner's row store; delete
    // gives the block back. Throws std::bad_alloc.
    static clsRowData* NewInStore(clsRowSet* owner);

    // clsRow, in its order
    clsField* GetFieldByColumn(int column) const override { return Cell(column); }
    clsField* GetFieldByName(const dorvbase::clsString& name) const override;
    void Clear() override;
    // Modified. A deleted source marks this row deleted and copies no value; otherwise the
    // cell at startColumn + j takes source column j's value by the letters of both columns
    // (CopyCellValue: a cell keeps its class, a formula cell its formula; the empty text
    // without a source cell), skipping target columns that have no cell. With copyId the
    // source's id is taken as it is.
    bool CopyFrom(const clsRow* source, int startColumn, bool copyId) override;
    // The cell at column takes from's value (a cell of fromLetter, 0 for its class's; the
    // empty text without from) as CopyFrom copies one value. Not marked modified.
    void CopyCell(const clsField* from, char fromLetter, int column);
    // The cell is a new one of type appended (add) or the one at column; it receives the text
    // of formula as the archive's current user evaluates it, or the empty text with flag, an
    // empty formula or no user, except that a new cell then stays as made, as a new row's (an
    // array cell without elements). Returns column, or -1 without a cell; an add is refused
    // (-1) as the structural operations are.
    int AddUpdateField(clsArchivio* archive, clsRowSet* rowSet, const dorvbase::clsString& name,
                       char type, const dorvbase::clsString& formula, bool add, bool flag,
                       int column) override;
    clsRowSet* GetRowSet() const override { return owner_; }
    clsRowSet* GetSourceRowSet() const override { return owner_; }
    const clsRow* GetKey() const override { return this; }

    bool LoadFrom(std::uint64_t code, std::FILE* file, bool statusByte) override;
    bool LoadFrom(std::uint64_t code, const char* data) override;
    bool LoadFrom(const dorvbase::clsString& line, bool trim, const dorvbase::clsString& lineBreak,
                  bool useMap, const dorvbase::clsCInts& columnMap, int autoIncColumn) override;
    bool SaveTo(std::uint64_t code, std::FILE* file, bool writeDeleted) const override;
    bool SaveTo(dorvbase::clsString& line, bool trim, expFormat format,
                const dorvbase::clsString& lineBreak) const override;

    void SetTextFieldByColumn(int column, const dorvbase::clsString& value, int idx) override;
    void SetIntFieldByColumn(int column, int value, int idx) override;
    void SetCharFieldByColumn(int column, char value, int idx) override;
    void SetBoolFieldByColumn(int column, bool value, int idx) override;
    void SetU64FieldByColumn(int column, std::uint64_t value, int idx) override;
    void SetDoubleFieldByColumn(int column, double value, int idx) override;
    void SetCurrFieldByColumn(int column, const dorvbase::clsCurrency& value, int idx) override;
    void SetDateFieldByColumn(int column, const dorvbase::clsDateTime& value, int idx) override;

    // Structural operations. On a row its row set holds each refuses (false, -1 or null, the
    // row unchanged) unless the row set changes its columns (clsRow.h, Held rows); otherwise
    // each marks the row modified, also when it fails.
    int AddField(clsField* cell) override;  // -1 when the list cannot grow (cell stays yours)
    bool RemoveField(int column) override;  // false out of range
    // Column i's cell takes entry i of values (empty for a missing entry) unless i is listed
    // in skip. Leaves the modified flag alone.
    void SetAllFieldValues(const dorvbase::clsCStrings& values,
                           const dorvbase::clsCInts& skip) override;
    // Appends each cell's text of element 0.
    void GetAllFieldValues(dorvbase::clsCStrings& out) const override;
    int GetSourceFieldsCount() const override { return CellCount(); }
    int GetFieldsCount() const override { return CellCount(); }
    int GetFieldWidth(int column) const override;       // 80 without owner
    int SetFieldWidth(int column, int width) override;  // 0 without owner, else width
    const char* PosizioneCampo_Ottobre2002(const char* record, int i, int n) const override;
    bool LoadFrom_Ottobre2002(const char* record) override;
    // Deletes every cell, then one cell per type letter of info (a formula cell takes the
    // formula listed under its column's name). The number of cells; -1 when refused.
    int CreateFields(const clsTableInfo& info) override;
    bool TrimAll() override;                     // trailing blanks off every text cell; true
    bool ExchangeFields(int a, int b) override;  // false unless both are columns
    bool MoveField(int from, int to) override;   // false unless both are columns and differ
    // The word signature (clsString::GetHash) of element 0's text trimmed at both ends; 0
    // without a cell.
    std::uint32_t GetHash(int column) const override;

    // Each cell that is not of the class of the owner's letter for its column is replaced by
    // one of that class holding its value (CopyCellValue), a missing one by an empty one, and
    // the cells past the letters go: the row reads and writes by its row set's letters again
    // after they changed under it. A column listed in columns takes, in place of its cell's
    // value, the text at the same place in shown: what the cell showed before the letters
    // changed (a formula's value computed while the row's cells still matched them). Nothing
    // without owner.
    void MatchLetters(std::span<const int> columns = {}, const std::string_view* shown = nullptr);
    // Every cell is of the owner's letter for its column (a missing cell and a column past the
    // letters pass); true without owner. What the readers by letter trust, for debug checks.
    bool CellsMatchLetters() const;

    // The cell factory: appends a new cell for the type letter (a formula cell holding formula
    // for "="; formula is not used otherwise) and returns it, owned by the row. Null, with the
    // cell deleted, when the list cannot grow; null when refused as the structural operations
    // are.
    clsField* AddField(char letter, const dorvbase::clsString& formula);

private:
    // A row of owner's standard layout number layout, made of letters, in a block of owner's
    // row store. Throws std::bad_alloc.
    static clsRowData* NewInLayout(clsRowSet* owner, std::uint32_t layout, const char* letters);
    // The structural operations may change the cells: the row is not held, or its row set
    // changes its columns.
    bool MayReshape() const;
    // RemoveField without the check: the cell of column deleted, the row marked modified.
    bool DropCell(int column);
    // The cells as GetFieldByColumn and GetFieldsCount give them.
    clsField* Cell(int column) const;
    int CellCount() const;
    // The cells of the standard layout moved into cells_, the layout left; false, the row
    // unchanged, when the array cannot be allocated.
    bool UseCellArray();
    // The cell of column, the row marked modified when there is one; null without.
    clsField* CellToWrite(int column);
    // One value record per letter of the owner's columns, as a cell of the letter writes it
    // (a cell of another class converted, a missing one empty), so that the loader, which
    // reads by the letters, reads the row back.
    void SaveCellsByLetter(std::uint64_t code, std::FILE* file) const;
    // An empty array cell of letter takes from's elements (of the same letter) in place, in
    // the row's block while it is the last cut (clsRowStore::Tail); false, nothing done, for
    // other cells, which CopyCellValue copies.
    bool CopyElementsInPlace(const clsField& from, char fromLetter, clsField& cell, char letter);
    // The cell lies in the row's own block.
    bool InBlock(const clsField* cell) const;
    // A cell of the block at column destroyed and its slot emptied, so that the collection
    // deletes only heap cells; other cells are left alone.
    void DestroyBlockCell(int column);
    void DestroyBlockCells();

    // One per column; owned. Empty while the row has a standard layout.
    [[no_unique_address]] dorvbase::clsPCollection<clsField> cells_{true};
    // The row's layout in its owner's rowLayouts_ (its cells where that layout puts them), 0
    // for none. In the tail padding of cells_, so that it costs the row no bytes.
    std::uint32_t layout_ = 0;
};

}  // namespace tavrile
