// clsTFormulaField.cpp
// The formula cell's value, computed from its row, and its record: the formula text.
#include "tavrile/fields/clsTFormulaField.h"

#include "tavrile/archive/clsArchivio.h"
#include "tavrile/formula/clsVariableLevel.h"
#include "tavrile/fields/clsRow.h"
#include "tavrile/rowsets/clsRowSet.h"

namespace tavrile {

namespace {

// A where clause binds each row under test to a scope, which answers from its table's cursor
// row: the innermost bound row is published instead, so the formula reads that row.
void PublishBoundRow(clsUser& user) {
    dorvbase::clsPCollection<clsVariabili> scopes(false);
    user.ListVariables(scopes);
    for (int i = scopes.Count() - 1; i >= 0; --i) {
        const clsVariabili* scope = scopes[i];
        clsRowSet* bound = scope ? scope->GetRowSet() : nullptr;
        if (!bound) continue;
        if (scope->GetRow() >= 0) bound->AddVariables(bound->GetTableName(), scope->GetRow());
        return;
    }
}

}  // namespace

template <class T>
const T& clsTFormulaField<T>::GetValue() const {
    shown_ = T{};
    clsRowSet* set = row_ ? row_->GetRowSet() : nullptr;
    clsUser* user = set ? set->GetArchive()->GetCurrentUser() : nullptr;
    if (!user) return shown_;
    // The row's own values, in a level of their own so that nothing stays behind.
    const clsVariableLevel level(user);
    try {
        const int slot = set->GetRowSlot(row_);
        if (slot >= 0)
            set->AddVariables(set->GetTableName(), slot);
        else
            PublishBoundRow(*user);
        if (user->Risolvi(formula_, shown_, false, true) != 0) shown_ = T{};
    } catch (...) {
        shown_ = T{};
    }
    return shown_;
}

template <class T>
void clsTFormulaField<T>::LoadFrom(std::uint64_t code, std::FILE* file) {
    LoadData(code, file, formula_);
}

template <class T>
void clsTFormulaField<T>::SaveTo(std::uint64_t code, std::FILE* file) const {
    SaveData(code, file, formula_);
}

template class clsTFormulaField<dorvbase::clsString>;

}  // namespace tavrile
