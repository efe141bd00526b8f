// clsVariabili.h
// One variable scope of a parser: formula values by name, kept in name order ignoring case,
// and optionally a bound row set whose fields answer as variables too. Indices 0 to V-1 are
// the own variables in name order, V to V+F-1 the bound row set's fields in column order.
#pragma once

#include <memory>
#include <vector>

#include "dorvbase/text/clsString.h"
#include "tavrile/formula/clsOperando.h"

namespace tavrile {

class clsRowSet;

class clsVariabili {
public:
    clsVariabili() = default;  // empty and unbound
    clsVariabili(const clsVariabili&) = delete;
    // Adds every name and value other answers (replacing values of names present, keeping
    // names only this scope has), then takes over other's binding and prefix.
    clsVariabili& operator=(const clsVariabili& other);

    // Variables
    // Defines name with a copy of value, or replaces the value of the name; any name, the
    // empty one too. Returns the variable's index.
    int AddVariable(const dorvbase::clsString& name, const clsOperando& value);
    // The own variable name's value (bound fields are not looked at), or null; valid until the
    // scope changes.
    const clsOperando* FindVariable(const dorvbase::clsString& name) const;
    // Removes the own variable name; false when there is none.
    bool RemoveVariable(const dorvbase::clsString& name);
    // The index of name (a bound field first, when name has the field prefix), or -1.
    int Search(const dorvbase::clsString& name, bool) const;
    clsOperando GetValue(int index) const;  // empty text for a bad index
    // Copies the value at index into out without a temporary; false for a bad index.
    bool CopyValue(int index, clsOperando& out) const;
    dorvbase::clsString GetKey(int index) const;  // empty for a bad index
    int Count() const;                            // V + F
    void Sort() {}                                // always in name order
    void Clear();                                 // no variables, unbound, no prefix
    // Names (with "=" and the value's text when withValues) joined by separator; unless all,
    // only names containing filter, ignoring case. Empty names are skipped.
    dorvbase::clsString GetVariables(const dorvbase::clsString& separator,
                                     const dorvbase::clsString& filter, bool withValues,
                                     bool all) const;

    // Row-set binding (borrowed)
    // Binds rowSet and row; with a row set the prefix becomes its table name and "."; with
    // null the binding goes and the prefix stays.
    void SetRowSet(clsRowSet* rowSet, int row);
    void SetRow(int row) { row_ = row; }
    clsRowSet* GetRowSet() const { return rowSet_; }
    int GetRow() const { return row_; }
    const dorvbase::clsString& GetPrefix() const { return prefix_; }

private:
    struct Variable {
        dorvbase::clsString name;  // letter case of the first definition
        clsOperando value;
    };
    using Block = std::vector<std::unique_ptr<Variable>>;
    // Where a name is, or would go: a block and the position in it.
    struct Place {
        int block;
        int offset;
        bool found;
    };

    // The own variables lie in name order in blocks of 1 to kMaxBlock, so that a definition
    // moves at most one block's pointers, whatever the number of variables; the sizes of two
    // or more blocks are summed in a binary indexed tree, so that an index is found and made
    // in O(log blocks). A scope of one block, the common small one, has no tree.
    static constexpr int kMaxBlock = 512;

    // The place of name, by bisection ignoring case.
    Place Locate(const char* name, int length) const;
    // The index of the variable at place (its position in name order).
    int IndexOf(const Place& place) const;
    // The own variable at index 0 to V-1.
    Variable& At(int index) const;
    // Adds delta to the size of block in the tree.
    void Grow(int block, int delta);
    // Sums every block's size into the tree anew (none for one block).
    void Rebuild();

    // The bound row set's side (clsVariabiliRowSet.cpp)
    int FieldCount() const;                               // F; 0 unbound
    int FieldColumn(const char* name, int length) const;  // column of a field, or -1
    dorvbase::clsString FieldName(int column) const;      // empty for a bad column
    void FieldValue(int column, clsOperando& out) const;  // the field of the answering row
    dorvbase::clsString TableName() const;                // the bound table's name

    std::vector<Block> blocks_;    // own variables in name order; no block empty
    std::vector<int> sizes_;       // binary indexed tree of the blocks' sizes, from 1
    int own_ = 0;                  // V
    clsRowSet* rowSet_ = nullptr;  // bound row set, not owned
    int row_ = -1;                 // bound row, -1 when none
    dorvbase::clsString prefix_;   // table name + "." once bound
};

}  // namespace tavrile
