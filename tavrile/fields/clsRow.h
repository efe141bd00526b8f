// clsRow.h
// The abstract row: one record of a row set with its owner, status flags, object id and
// display height, and what can be built on the cell access of a subclass: typed reads of a
// column, comparisons, the where-clause test of the query language and the match against a
// list of texts. clsRowData (the row that owns its cells) and the proxy row of a view derive
// from it.
//
// Flags: bit 0 deleted, bit 1 modified, bit 2 temporary, bit 3 set for a proxy row's whole
// life (a proxy answers the first three from its target), bit 4 set while a row set holds the
// row. Changing the deleted or temporary state also marks the row modified; only ResetModified
// clears bit 1.
//
// Held rows: a row set holds only rows made for it (their owner), each once, and trusts that
// a held data row has one cell per column of the class of the column's letter: the sort, the
// join and the row variables read cells by those letters. So on a held data row the column
// operations of the row itself (AddField, RemoveField, ExchangeFields, MoveField, CreateFields,
// AddUpdateField that adds) refuse, leaving the row unchanged, unless its row set calls them
// for a column change of its own; a proxy passes them on to its target, which answers so.
#pragma once

#include <cstdint>
#include <cstdio>
#include <new>

#include "dorvbase/collections/clsC.h"
#include "dorvbase/collections/clsPCollection.h"
#include "dorvbase/text/clsString.h"
#include "dorvbase/values/clsCurrency.h"
#include "dorvbase/values/clsDateTime.h"
#include "dorvbase/values/clsVariant.h"
#include "tavrile/fields/clsField.h"

namespace tavrile {

class clsArchivio;
class clsOperando;
class clsRowSet;
class clsTableInfo;

class clsRow {
public:
    // The cell separator of a row text line.
    enum expFormat : int { expTab = 0, expSemicolon = 1 };

    // Flag bits
    static constexpr std::uint32_t kDeleted = 1;
    static constexpr std::uint32_t kModified = 2;
    static constexpr std::uint32_t kTemporary = 4;
    static constexpr std::uint32_t kProxy = 8;
    static constexpr std::uint32_t kHeld = 16;            // set by the row set that takes the row
    static constexpr unsigned int kNoIdObj = 0xFFFFFFFF;  // the id of a row without row set

    // Bits of the where-clause test TestFields
    static constexpr int kNegate = 0x001;
    static constexpr int kEqual = 0x010;     // typed: equal
    static constexpr int kLess = 0x020;      // typed: less; text: starts with
    static constexpr int kGreater = 0x040;   // typed: greater; text: ends with
    static constexpr int kAsText = 0x080;    // compare the two values as text
    static constexpr int kPattern = 0x100;   // text: the second matches the first as pattern
    static constexpr int kExchange = 0x200;  // text: exchange the two texts first
    static constexpr int kAlwaysTrue = 0x400;

    // Flags 0, height 0; the object id is the owner's next one, or kNoIdObj without owner.
    explicit clsRow(clsRowSet* owner);
    clsRow(const clsRow&) = delete;
    clsRow& operator=(const clsRow&) = delete;
    // Destroys the row and gives its memory back: a row made in its owner's row store
    // (clsRowData::NewInStore) to that store, any other to the heap.
    static void operator delete(clsRow* row, std::destroying_delete_t);

    // The virtual operations, in their fixed order.
    // Cells: null for a column out of range or an empty one. A data row answers no name: it
    // throws the C string "clsRowData: Error in GetField" (the row set resolves names).
    virtual clsField* GetFieldByColumn(int column) const = 0;
    virtual clsField* GetFieldByName(const dorvbase::clsString& name) const = 0;
    virtual ~clsRow() = default;
    virtual void Clear() = 0;  // modified, no cells
    // Copies the source's cells into this row's columns from startColumn on (see clsRowData);
    // with copyId the source's object id too. False only for a null source.
    virtual bool CopyFrom(const clsRow* source, int startColumn, bool copyId) = 0;

    // Flags
    virtual bool GetModified() const { return (flags_ & kModified) != 0; }
    // Each change counts in the owner's changes (clsRowSet::GetChanges).
    virtual void SetModified();
    virtual void ResetModified() { flags_ &= ~kModified; }
    virtual bool GetDeleted() const { return (flags_ & kDeleted) != 0; }
    virtual void SetDeleted();
    virtual void ResetDeleted();
    virtual bool GetTemporary() const { return (flags_ & kTemporary) != 0; }
    virtual void SetTemporary();
    virtual void ResetTemporary();

    // The where-clause test of one comparison. An operand of 0 or more is a column of this
    // row, a negative one n the constant number -n-1 (~n) of constants; op is a set of the
    // bits above. False when an operand is missing (negation included), true with
    // kAlwaysTrue.
    virtual bool TestFields(int a, int b, int op,
                            const dorvbase::clsPCollection<clsField>& constants) const;
    // Fills one column from a formula evaluated by the archive's current user (see
    // clsRowData); the column, or -1 when there is no cell.
    virtual int AddUpdateField(clsArchivio* archive, clsRowSet* rowSet,
                               const dorvbase::clsString& name, char type,
                               const dorvbase::clsString& formula, bool add, bool flag,
                               int column) = 0;
    virtual clsRowSet* GetRowSet() const = 0;        // the owner
    virtual clsRowSet* GetSourceRowSet() const = 0;  // the row set that holds the values
    virtual const clsRow* GetKey() const = 0;        // the data row that holds the values

    // Comparisons: -1, 0 or 1 (the cells' CompareTrusted)
    // -1 without owner row set; a missing cell here gives -1 against a cell there, else 0.
    virtual int CompareFields(int column, const clsRow* other, int otherColumn) const;
    virtual int CompareFields(int column, const clsField* cell) const;  // -1 without the cell
    // True when every non-null entry i equals column i's text, ignoring case.
    virtual bool TestFieldValues(const dorvbase::clsCStrings& values) const;

    // Records: the row record of the archive file, the legacy memory record and the row text
    // line, in both directions. A read of the file takes no lock of it: the calling thread
    // holds the file (dorvbase::platform::StreamHold), as the table reader does.
    virtual bool LoadFrom(std::uint64_t code, std::FILE* file, bool statusByte) = 0;
    virtual bool LoadFrom(std::uint64_t code, const char* data) = 0;
    virtual bool LoadFrom(const dorvbase::clsString& line, bool trim,
                          const dorvbase::clsString& lineBreak, bool useMap,
                          const dorvbase::clsCInts& columnMap, int autoIncColumn) = 0;
    virtual bool SaveTo(std::uint64_t code, std::FILE* file, bool writeDeleted) const = 0;
    virtual bool SaveTo(dorvbase::clsString& line, bool trim, expFormat format,
                        const dorvbase::clsString& lineBreak) const = 0;

    // Typed writes: nothing for a missing cell; otherwise the row is marked modified and the
    // cell converts the value (idx: the array element).
    virtual void SetTextFieldByColumn(int column, const dorvbase::clsString& value, int idx) = 0;
    virtual void SetIntFieldByColumn(int column, int value, int idx) = 0;
    virtual void SetCharFieldByColumn(int column, char value, int idx) = 0;
    virtual void SetBoolFieldByColumn(int column, bool value, int idx) = 0;
    virtual void SetU64FieldByColumn(int column, std::uint64_t value, int idx) = 0;
    virtual void SetDoubleFieldByColumn(int column, double value, int idx) = 0;
    virtual void SetCurrFieldByColumn(int column, const dorvbase::clsCurrency& value, int idx) = 0;
    virtual void SetDateFieldByColumn(int column, const dorvbase::clsDateTime& value, int idx) = 0;
    // A formula's value (clsParser's result in its own kind) into the cell of column, of the
    // letter clsRowLetters gives it, through the setter HowFormulaValueWrites (FormulaValue.h)
    // picks for that letter: a number by value, never through its ten-decimal text, unless
    // the cell holds texts.
    void SetFormulaValueByColumn(int column, char letter, const clsOperando& value, int idx);

    // Typed reads: the cell's getter of the type; for a missing cell null, "", 0, false,
    // money 0 with 2 decimals or the empty date. The variant is the caller's to delete.
    virtual dorvbase::clsVariant* GetVariantByColumn(int column, int idx) const;
    virtual dorvbase::clsString GetTextFieldByColumn(int column, int idx) const;
    virtual int GetIntFieldByColumn(int column, int idx) const;
    virtual char GetCharFieldByColumn(int column, int idx) const;
    virtual bool GetBoolFieldByColumn(int column, int idx) const;
    virtual std::uint64_t GetU64FieldByColumn(int column, int idx) const;
    virtual double GetDoubleFieldByColumn(int column, int idx) const;
    virtual dorvbase::clsCurrency GetCurrFieldByColumn(int column, int idx) const;
    virtual dorvbase::clsDateTime GetDateFieldByColumn(int column, int idx) const;

    // Cells as a whole (see Held rows above)
    virtual int AddField(clsField* cell) = 0;  // appends and owns; index or -1
    virtual bool RemoveField(int column) = 0;
    virtual void SetAllFieldValues(const dorvbase::clsCStrings& values,
                                   const dorvbase::clsCInts& skip) = 0;
    virtual void GetAllFieldValues(dorvbase::clsCStrings& out) const = 0;
    virtual int GetSourceFieldsCount() const = 0;
    virtual int GetFieldsCount() const = 0;
    virtual int GetFieldWidth(int column) const = 0;  // from the owner's definition
    virtual int SetFieldWidth(int column, int width) = 0;
    virtual int GetHeight() const { return height_; }  // 0: the default height
    virtual void SetHeight(int height) { height_ = height; }
    // The fixed legacy record: field i's start, and all fields read from it.
    virtual const char* PosizioneCampo_Ottobre2002(const char* record, int i, int n) const = 0;
    virtual bool LoadFrom_Ottobre2002(const char* record) = 0;
    virtual int CreateFields(const clsTableInfo& info) = 0;  // one cell per column
    virtual bool TrimAll() = 0;
    virtual bool ExchangeFields(int a, int b) = 0;
    virtual bool MoveField(int from, int to) = 0;
    virtual std::uint32_t GetHash(int column) const = 0;

    // The row text line of columns 0 to columns - 1 as GetFieldByColumn numbers them: each
    // cell's exchange text, trimmed with trim and quoted where it needs it (LineFields.h),
    // separated by TAB or ";" (another format writes an empty line). A data row's SaveTo
    // writes all its cells so; a view writes its own columns. False when an exception was
    // raised.
    bool SaveColumnsTo(dorvbase::clsString& line, bool trim, expFormat format,
                       const dorvbase::clsString& lineBreak, int columns) const;

    // A proxy row (clsRowReference), told without a virtual call.
    bool IsProxy() const { return (flags_ & kProxy) != 0; }
    // A row set holds the row (its owner).
    bool IsHeld() const { return (flags_ & kHeld) != 0; }

    // Identity
    unsigned int GetIdObj() const { return idObj_; }
    // Raises the archive's id counter to at least id, then stores it.
    void SetIdObj(unsigned int id);
    // -1 without a cell, 1 for a scalar cell, an array cell's element count.
    int GetFieldArrayCount(int column) const;

protected:
    friend class clsRowLetters;  // walks a row's proxies without a virtual call
    friend class clsRowSet;      // marks the rows it holds

    // flags_ takes set and loses clear, and kModified; the owner counts a change.
    void Mark(std::uint32_t set, std::uint32_t clear);

    clsRowSet* owner_;              // the row set the row belongs to, may be null; not owned
    std::uint32_t flags_ = 0;       // kDeleted | kModified | kTemporary | kProxy | kHeld
    unsigned int idObj_;            // unique within the archive
    int height_ = 0;                // display height, 0 = default
    std::uint32_t storeBytes_ = 0;  // the row's block in its owner's row store; 0: heap
};

}  // namespace tavrile
