// clsTFormulaField.cpp
// The formula cell's value, computed from its row, and its record: the formula text.
#include "tavrile/fields/clsTFormulaField.h"

#include "tavrile/archive/clsArchivio.h"
#include "tavrile/fields/FormulaValue.h"
#include "tavrile/fields/clsRow.h"
#include "tavrile/formula/clsVariableLevel.h"
#include "tavrile/rowsets/clsRowSet.h"

namespace tavrile {

namespace {

// A where clause binds each row under test to a scope, which answers from its table's cursor
// row: the innermost bound row is the one to publish instead, so the formula reads that row.
// False when no scope is bound (nothing is published then).
bool BoundRow(clsUser& user, clsRowSet*& set, int& row) {
    dorvbase::clsPCollection<clsVariabili> scopes(false);
    user.ListVariables(scopes);
    for (int i = scopes.Count() - 1; i >= 0; --i) {
        const clsVariabili* scope = scopes[i];
        clsRowSet* bound = scope ? scope->GetRowSet() : nullptr;
        if (!bound) continue;
        set = bound;
        row = scope->GetRow();
        return row >= 0;
    }
    return false;
}

}  // namespace

// A formula that reads its own cell, directly or through other formula cells of the row, reads
// the empty value there.
template <class T>
const T& clsTFormulaField<T>::GetValue() const {
    return Shown(true);
}

template <class T>
const T& clsTFormulaField<T>::GetValueOnce() const {
    return Shown(false);
}

template <class T>
const T& clsTFormulaField<T>::Shown(bool record) const {
    if (computing_) {
        static const T kNone{};
        return kNone;
    }
    Evaluate(nullptr, record);
    return shown_;
}

template <class T>
void clsTFormulaField<T>::GetFormulaValue(clsOperando& out) const {
    if (computing_)
        out.SetText("", 0);
    else
        Evaluate(&out, true);
}

template <class T>
template <class Get>
auto clsTFormulaField<T>::ReadValue(Get get) const {
    clsOperando value;
    GetFormulaValue(value);
    return WithFormulaValueCell(value, get);
}

template <class T>
int clsTFormulaField<T>::GetInt(int) const {
    return ReadValue([](const auto& cell) { return cell.GetInt(0); });
}

template <class T>
char clsTFormulaField<T>::GetChar(int) const {
    return ReadValue([](const auto& cell) { return cell.GetChar(0); });
}

template <class T>
bool clsTFormulaField<T>::GetBool(int) const {
    return ReadValue([](const auto& cell) { return cell.GetBool(0); });
}

template <class T>
std::uint64_t clsTFormulaField<T>::GetU64(int) const {
    return ReadValue([](const auto& cell) { return cell.GetU64(0); });
}

template <class T>
double clsTFormulaField<T>::GetDouble(int) const {
    return ReadValue([](const auto& cell) { return cell.GetDouble(0); });
}

template <class T>
dorvbase::clsCurrency clsTFormulaField<T>::GetCurrency(int) const {
    return ReadValue([](const auto& cell) { return cell.GetCurrency(0); });
}

template <class T>
dorvbase::clsDateTime clsTFormulaField<T>::GetDateTime(int) const {
    clsOperando value;
    GetFormulaValue(value);
    if (value.IsDate()) return value.GetDate();
    return WithFormulaValueCell(value, [](const auto& cell) { return cell.GetDateTime(0); });
}

template <class T>
std::int64_t clsTFormulaField<T>::GetI64(int) const {
    return ReadValue([](const auto& cell) { return cell.GetI64(0); });
}

template <class T>
void clsTFormulaField<T>::Evaluate(clsOperando* value, bool record) const {
    if (heldBy_) {  // computed in the hold under way
        if (value) *value = heldBy_->Held(heldAt_);
        return;
    }
    clsRowSet* set = row_ ? row_->GetRowSet() : nullptr;
    clsUser* user = set ? set->GetArchive()->GetCurrentUser() : nullptr;
    // In a hold the value is computed into a buffer when its reader gave none, and held from
    // there.
    const bool holding = user && user->Holding();
    clsOperando* into = holding && !value ? &user->HoldBuffer() : value;
    computing_ = true;
    shown_ = T{};
    error_ = -1;
    try {
        if (user) error_ = ComputeShown(*user, *set, into, record);
    } catch (...) {
    }
    // into may be a buffer the evaluation wrote into meanwhile (the row set's variable value):
    // a failure leaves it empty whatever was written.
    if (error_ != 0) {
        shown_ = T{};
        if (into) into->SetText("", 0);
    }
    computing_ = false;
    if (!holding) return;
    // Only the value of the cell's own row is held: a where clause's constant reads the row
    // under test.
    if (slot_ >= 0) user->Hold(heldBy_, heldAt_, *into);
}

template <class T>
int clsTFormulaField<T>::ComputeShown(clsUser& user, clsRowSet& set, clsOperando* value,
                                      bool record) const {
    // The row's own values, in a level of their own so that nothing stays behind.
    const clsVariableLevel level(&user);
    if (!compiled_) compiled_ = set.FormulaRecording(formula_);
    const int slot = slot_ == kOutsideSlots ? -1 : set.GetRowSlot(row_, slot_);
    if (slot_ != kOutsideSlots) slot_ = slot;
    int row = slot;
    clsRowSet* published = &set;
    if (slot >= 0 || BoundRow(user, published, row))
        return Compute(user, *published, row, value, record);
    return user.Risolvi(formula_, shown_, false, true, value);
}

template <class T>
int clsTFormulaField<T>::Compute(clsUser& user, clsRowSet& set, int row, clsOperando* value,
                                 bool record) const {
    const dorvbase::clsString& prefix = set.FormulaPrefix();
    clsCompiledFormula& compiled = *compiled_;
    // The recording is this reader's while it runs, and given back however it ends.
    const bool shared = !compiled.InUse();
    struct Use {
        clsCompiledFormula* compiled;
        ~Use() {
            if (compiled) compiled->SetInUse(false);
        }
    } use{shared ? &compiled : nullptr};
    if (shared) compiled.SetInUse(true);
    if (shared && compiled.Ready()) {
        // Bound again each time: the row set and its columns may differ from the last time.
        set.BindRowVariables(prefix, compiled);
        return user.RisolviCompiled(compiled, set, row, shown_, false, true, value);
    }
    set.AddVariables(prefix, row, formula_);
    return !shared || compiled.Failed() || !record
               ? user.Risolvi(formula_, shown_, false, true, value)
               : user.RisolviRecording(formula_, shown_, false, true, compiled, value);
}

template <class T>
clsTFormulaField<T>::~clsTFormulaField() {
    if (heldBy_) heldBy_->Unhold(heldAt_);
}

template <class T>
void clsTFormulaField<T>::SetFormula(const dorvbase::clsString& formula) {
    if (heldBy_) {
        heldBy_->Unhold(heldAt_);
        heldBy_ = nullptr;
    }
    formula_ = formula;
    compiled_.reset();  // recorded from the old text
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
