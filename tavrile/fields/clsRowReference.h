// clsRowReference.h
// The proxy row of a view: it stands for one row (the target) of another row set and passes
// every operation on to it, translating the view's column numbers through the view's select
// map where an operation addresses a column. Reading or writing through a view therefore
// reads or writes the table itself. The target is a data row or, in a view of a view, another
// proxy; each level translates through its own view.
//
// A proxy never owns its target. Row sets keep the order of destruction safe: the view
// registers with the row set that holds the target, and that row set detaches the proxies
// (Clear) before it destroys the rows they point at. A detached proxy acts as a missing row:
// reads give the defaults, writes and records do nothing, it counts as deleted and temporary.
#pragma once

#include <cstdint>
#include <cstdio>

#include "tavrile/fields/clsRow.h"

namespace tavrile {

class clsRowReference : public clsRow {
public:
    // A proxy of target in view, carrying target's object id (the base row still draws an id
    // from the archive). Throws the C string "Error in clsRowReference" for a null target, and
    // "not enough memory" when view cannot be registered with the target's row set.
    clsRowReference(clsRowSet* view, clsRow* target);
    // A proxy as the constructor makes it, in a block of view's row store (a query result
    // costs no heap block per row); delete gives the block back. Throws as the constructor
    // does, and std::bad_alloc.
    static clsRowReference* NewInStore(clsRowSet* view, clsRow* target);
// g++ 12 takes the destroying delete that clsRow declares for a mismatch with the plain new
// of a proxy (a false -Wmismatched-new-delete wherever this destructor is inlined).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
    ~clsRowReference() override = default;  // the target stays
#pragma GCC diagnostic pop
    // Takes over other's target; nothing else changes. Throws as the constructor does when the
    // view cannot be registered (the proxy is then unchanged).
    clsRowReference& operator=(const clsRowReference& other);

    clsRow* GetTarget() const { return target_; }  // null once detached
    // The view's column for the target: column itself without a view, else the view's
    // GetSourceFieldColumn (-1 outside its select map); in a merged set, the column through
    // the map it keeps for the target's row set.
    int GetSourceColumn(int column) const;

    // clsRow, in its order
    clsField* GetFieldByColumn(int column) const override;
    clsField* GetFieldByName(const dorvbase::clsString& name) const override;  // untranslated
    void Clear() override;  // detaches: the target becomes null and keeps its cells
    bool CopyFrom(const clsRow* source, int startColumn, bool copyId) override;

    // The target's flags
    bool GetModified() const override;
    void SetModified() override;
    void ResetModified() override;
    bool GetDeleted() const override;
    void SetDeleted() override;
    void ResetDeleted() override;
    bool GetTemporary() const override;
    void SetTemporary() override;
    void ResetTemporary() override;

    int AddUpdateField(clsArchivio* archive, clsRowSet* rowSet, const dorvbase::clsString& name,
                       char type, const dorvbase::clsString& formula, bool add, bool flag,
                       int column) override;                  // untranslated column
    clsRowSet* GetRowSet() const override { return owner_; }  // the view
    clsRowSet* GetSourceRowSet() const override;  // the row set of the data row; null detached
    const clsRow* GetKey() const override;        // the data row; null detached

    // Records of the whole target row, in the target's column order
    bool LoadFrom(std::uint64_t code, std::FILE* file, bool statusByte) override;
    bool LoadFrom(std::uint64_t code, const char* data) override;
    bool LoadFrom(const dorvbase::clsString& line, bool trim, const dorvbase::clsString& lineBreak,
                  bool useMap, const dorvbase::clsCInts& columnMap, int autoIncColumn) override;
    // A detached proxy writes nothing and succeeds, as a row that is not there.
    bool SaveTo(std::uint64_t code, std::FILE* file, bool writeDeleted) const override;
    bool SaveTo(dorvbase::clsString& line, bool trim, expFormat format,
                const dorvbase::clsString& lineBreak) const override;

    // Typed writes, translated
    void SetTextFieldByColumn(int column, const dorvbase::clsString& value, int idx) override;
    void SetIntFieldByColumn(int column, int value, int idx) override;
    void SetCharFieldByColumn(int column, char value, int idx) override;
    void SetBoolFieldByColumn(int column, bool value, int idx) override;
    void SetU64FieldByColumn(int column, std::uint64_t value, int idx) override;
    void SetDoubleFieldByColumn(int column, double value, int idx) override;
    void SetCurrFieldByColumn(int column, const dorvbase::clsCurrency& value, int idx) override;
    void SetDateFieldByColumn(int column, const dorvbase::clsDateTime& value, int idx) override;

    // Cells as a whole: the target's, untranslated
    int AddField(clsField* cell) override;  // -1 detached (the cell stays yours)
    bool RemoveField(int column) override;
    void SetAllFieldValues(const dorvbase::clsCStrings& values,
                           const dorvbase::clsCInts& skip) override;
    void GetAllFieldValues(dorvbase::clsCStrings& out) const override;
    int GetSourceFieldsCount() const override;
    int GetFieldsCount() const override;                // the column count of the target's row set
    int GetFieldWidth(int column) const override;       // translated; 80 detached
    int SetFieldWidth(int column, int width) override;  // translated; 0 detached
    int GetHeight() const override;
    void SetHeight(int height) override;
    const char* PosizioneCampo_Ottobre2002(const char* record, int i, int n) const override;
    bool LoadFrom_Ottobre2002(const char* record) override;
    int CreateFields(const clsTableInfo& info) override;
    bool TrimAll() override;
    bool ExchangeFields(int a, int b) override;
    bool MoveField(int from, int to) override;
    std::uint32_t GetHash(int column) const override;  // untranslated

private:
    // Registers the view with the row set that holds target, so that row set detaches the
    // view's proxies before it destroys the target.
    void Register(const clsRow* target);

    clsRow* target_;  // the row stood for; not owned; null once detached
};

}  // namespace tavrile
