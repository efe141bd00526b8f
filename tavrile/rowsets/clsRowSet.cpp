// clsRowSet.cpp
// Row slots, the cursor, new and deleted rows, the autoincrement counter, views with the
// registration that keeps proxies off destroyed rows, and the definition of a row set.
#include "tavrile/rowsets/clsRowSet.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <span>
#include <unordered_set>
#include <utility>
#include <vector>

#include "dorvbase/collections/HandOver.h"
#include "tavrile/archive/clsArchivio.h"
#include "tavrile/fields/CellLetters.h"
#include "tavrile/fields/clsRowData.h"
#include "tavrile/fields/clsRowReference.h"
#include "tavrile/fields/clsTFormulaField.h"

namespace tavrile {

using dorvbase::clsString;

// Keeps a row set's rows in slots, where each slot holds either a data row the set owns or a proxy
// to a row of the set below it (its source), with a cursor that steps over empty slots. A row set
// that another set views keeps that view in views_, and the view keeps the row set in viewed_.
// Before a row is destroyed, the proxies to it in every view are cleared, and destroying a source
// marks its views as having lost it. New rows are made in the base row set at the bottom of the
// source chain, which also holds the autoincrement counter. Each level above then gets a proxy to
// the new row. SetTableInfo replaces the definition and brings existing data rows in line with the
// new letters and formulas.
clsRowSet::clsRowSet(clsArchivio* archive, clsArchivio* ownerArchive)
    : archive_(archive), ownerArchive_(ownerArchive), tableInfo_(this) {
    // The object id comes from the archive, so the archive must exist; this check exists only in
    // builds that keep assertions.
    assert(archive);
    idObj_ = archive_->GetNewIdObj();
}

clsRowSet::~clsRowSet() {
    // Clear runs first, so proxies in views are detached from this set's rows while the views are
    // still registered.
    Clear();
    // Each pass unregisters the last view, which shrinks views_, so the loop ends. A view whose
    // source is this set is left with no source and is marked lost, so its LostSource reports
    // true. A view that only merged this set loses its merged map.
    while (views_.Count() > 0) {
        clsRowSet* view = views_[views_.Count() - 1];
        if (view->source_ == this) {
            view->source_ = nullptr;
            view->sourceLost_ = true;
        }
        UnregisterView(view);
    }
}

void clsRowSet::Clear() {
    ClearRowsAndSource();
    selectMap_.Clear(true, false);
    sortKeys_.Clear(true, false);
    arrayIndexes_.Clear(true, false);
    tableInfo_.Clear();
    linkedFieldObjects_.Clear(true);
    currentRow_ = kBof;
    joined_ = false;
}

void clsRowSet::ClearRowsAndSource() {
    ClearLocalRows();
    SetSource(nullptr);
    // SetSource(nullptr) does not touch the lost flag, so it is reset here. Each set this one
    // views then drops it, and UnregisterView also removes that entry from viewed_, so viewed_
    // empties.
    sourceLost_ = false;
    while (viewed_.Count() > 0) viewed_[viewed_.Count() - 1]->UnregisterView(this);
}

clsRow* clsRowSet::Row(int row) const {
    // Every accessor below treats a null row as an empty slot or no row.
    return rows_.GetItem(Slot(row));
}

// ---------------------------------------------------------------- cursor

int clsRowSet::First() {
    currentRow_ = 0;
    // Row 0 may be empty; Next then scans upward from 0.
    return Row(0) ? 0 : Next();
}

int clsRowSet::Next() {
    if (currentRow_ == kEof) return kEof;
    if (currentRow_ == kBof) {
        currentRow_ = 0;
        if (Row(0)) return 0;
    }
    // Example: slots [null, A, null, B] with the cursor at kBof gives 1, then 3, then kEof once
    // the count is passed.
    while (++currentRow_ < rows_.Count())
        if (Row(currentRow_)) return currentRow_;
    return currentRow_ = kEof;
}

int clsRowSet::Last() {
    for (int slot = rows_.Count() - 1; slot >= 0; --slot)
        if (Row(slot)) return currentRow_ = slot;
    return currentRow_ = kBof;
}

int clsRowSet::Previous() {
    // Stepping back from kEof starts at the last row that exists.
    if (currentRow_ == kEof) return Last();
    for (int slot = currentRow_ - 1; slot >= 0; --slot)
        if (Row(slot)) return currentRow_ = slot;
    return currentRow_ = kBof;
}

int clsRowSet::SetCurrentRow(int row) {
    // The two markers are stored as given; kCurrentRow checks the cursor again and falls back to
    // kBof; any other negative gives kBof; a slot with no row gives kEof, so SetCurrentRow(7) on
    // an empty slot 7 leaves the cursor at kEof.
    if (row == kBof || row == kEof) return currentRow_ = row;
    if (row == kCurrentRow) return currentRow_ = Row(currentRow_) ? currentRow_ : kBof;
    if (row < 0) return currentRow_ = kBof;
    return currentRow_ = Row(row) ? row : kEof;
}

// ---------------------------------------------------------------- rows and identity

unsigned int clsRowSet::GetNewIdObj() {
    // Ids come from the archive, so they are unique across all its row sets, not only within this
    // one.
    return archive_->GetNewIdObj();
}

void clsRowSet::UpdateIdObj(unsigned int id) {
    archive_->UpdateIdObj(id);
}

unsigned int clsRowSet::GetRowIdObj(int row) const {
    const clsRow* found = Row(row);
    return found ? found->GetIdObj() : 0;
}

int clsRowSet::FindRowByIdObj(unsigned int id) const {
    // Linear search by slot; -1 when no row has the id.
    for (int slot = 0; slot < rows_.Count(); ++slot) {
        const clsRow* row = rows_.GetItem(slot);
        if (row && row->GetIdObj() == id) return slot;
    }
    return -1;
}

clsRow* clsRowSet::NewLocalDataRow() {
    // 1. The row with its cells.
    std::unique_ptr<clsRowData> made(clsRowData::NewInStore(this));
    // 2. Appended (before the counter moves, so a failure leaves it alone).
    const int slot = dorvbase::HandOver(rows_, std::move(made), -1);
    // A row that could not be appended leaves the cursor at kBof and the counter unchanged.
    if (slot < 0) {
        currentRow_ = kBof;
        return nullptr;
    }
    currentRow_ = slot;
    clsRow* row = rows_.GetItem(slot);
    // kHeld is what AddReference and AddDataRow demand of a target, so a proxy can only point at
    // this row once it is marked.
    row->flags_ |= clsRow::kHeld;
    // 3. The base's next autoincrement value.
    GetBaseRowSet()->StoreAutoIncField(row, true);
    return row;
}

clsRow* clsRowSet::NewDataRow() {
    return GetBaseRowSet()->NewLocalDataRow();
}

clsRow* clsRowSet::NewChainRow() {
    // The recursion reaches the base, which makes the data row; on the way back each level wraps
    // the row below it in a proxy and moves its cursor onto it.
    if (!source_) return NewLocalDataRow();
    clsRow* target = source_->NewChainRow();
    if (!target) return nullptr;
    const int slot = AddReference(target);
    // The cleanup loop below goes from the nearest level down, so each proxy is removed before the
    // row it points at.
    if (slot < 0) {
        // Each level below drops the row it has just made, its cursor's row.
        for (clsRowSet* level = source_; level; level = level->source_)
            level->DeleteTheRow(level->currentRow_);
        return nullptr;
    }
    currentRow_ = slot;
    return Row(slot);
}

int clsRowSet::GetNewDataRow(bool temporary) {
    clsRow* row = NewChainRow();
    // The cursor ends at kBof on failure, just as NewLocalDataRow leaves its own.
    if (!row) {
        currentRow_ = kBof;
        return -1;
    }
    // The temporary mark is set or cleared before SetMasterFieldsValues runs, whatever the row was
    // made with.
    if (temporary)
        row->SetTemporary();
    else
        row->ResetTemporary();
    SetMasterFieldsValues(row);
    return currentRow_;
}

int clsRowSet::AddDataRow(clsRow* row) {
    // 1. Only a row made for this row set and not held yet: its block, its id and, for a
    // proxy, the registration that detaches it belong to this row set.
    if (!row || row->owner_ != this || row->IsHeld()) return -1;
    // 2. A proxy's target held by its row set, which detaches the proxy before it goes.
    if (row->IsProxy()) {
        const clsRow* target = static_cast<const clsRowReference*>(row)->GetTarget();
        // A null target is accepted: a cleared proxy has nothing to detach.
        if (target && !target->IsHeld()) return -1;
    } else {
        // 3. A data row reads by this row set's letters, whatever was done to its cells.
        static_cast<clsRowData*>(row)->MatchLetters();
    }
    const int slot = rows_.Add(row, -1);
    // On failure the row gets no kHeld, so it stays the caller's.
    if (slot < 0) return -1;
    row->flags_ |= clsRow::kHeld;
    tableInfo_.rowCount = rows_.Count();
    return slot;
}

bool clsRowSet::AddDataRow(const char* record) {
    clsRow* row = NewDataRow();
    // Returns false when no row can be made and also when loading fails. In the second case the
    // new row stays in its slot and at the cursor.
    return row && row->LoadFrom(0, record);
}

void DeleteRowsInOrder(clsRow* const* rows, std::size_t n) {
    // Each row is prefetched 16 deletions ahead, so its memory is likely cached when delete
    // reaches it; null slots are not prefetched, and deleting null does nothing.
    constexpr std::size_t kAhead = 16;
    for (std::size_t i = 0; i < n; ++i) {
        if (i + kAhead < n && rows[i + kAhead]) __builtin_prefetch(rows[i + kAhead]);
        delete rows[i];
    }
}

bool clsRowSet::ReserveSlots(int n) {
    // A plain resize is used when there is nothing to reserve, when rows_ already has an array, or
    // when the pointer array is smaller than clsWorkMemory::kLargeBytes.
    if (n <= 0 || rows_.Capacity() > 0 ||
        sizeof(clsRow*) * static_cast<std::size_t>(n) < clsWorkMemory::kLargeBytes)
        return rows_.Resize(n);
    clsRow** slots = slotMemory_.Array<clsRow*>(static_cast<std::size_t>(n));
    // Falls back to a plain resize when the work memory cannot supply the array; ClearLocalRows
    // releases that memory.
    if (!slots) return rows_.Resize(n);
    rows_.UseArray(slots, n);
    return true;
}

int clsRowSet::AddReference(clsRow* target) {
    // A target that no row set holds would go without detaching the proxy.
    if (target && !target->IsHeld()) return -1;
    const int slot = dorvbase::HandOver(
        rows_, std::unique_ptr<clsRowReference>(clsRowReference::NewInStore(this, target)), -1);
    if (slot >= 0) rows_[slot]->flags_ |= clsRow::kHeld;
    return slot;
}

// ---------------------------------------------------------------- deleting

void clsRowSet::DestroyRow(int row) {
    const int slot = Slot(row);
    const clsRow* found = Row(slot);
    if (!found) return;
    // Proxies in views are cleared before the slot is emptied, while the row can still be matched
    // by its address.
    DetachProxies(found);
    rows_.Remove(slot, false);
}

void clsRowSet::DestroyRows(const std::vector<int>& slots) {
    std::unordered_set<const clsRow*> doomed;
    // A set, so that a slot listed twice still puts its row in only once, and views are searched
    // once for all rows.
    doomed.reserve(slots.size());
    for (const int slot : slots)
        if (const clsRow* found = Row(slot)) doomed.insert(found);
    if (doomed.empty()) return;
    DetachProxies(doomed);
    // Descending, so that dropping the empty slots at the end never moves a listed one.
    std::vector<int> order(slots);
    std::sort(order.begin(), order.end(), std::greater<int>());
    for (const int slot : order)
        if (Row(slot)) rows_.Remove(slot, false);
}

bool clsRowSet::DeleteRow(int row) {
    // With deleteRowsAtOnce the row goes now and true is returned even for an empty slot;
    // otherwise it only gets the deleted mark, keeps its slot, and false means no row.
    if (tableInfo_.deleteRowsAtOnce) {
        DestroyRow(row);
        return true;
    }
    clsRow* found = Row(row);
    if (!found) return false;
    found->SetDeleted();
    return true;
}

bool clsRowSet::DeleteRows(const dorvbase::clsCInts& rows) {
    std::vector<int> slots;
    slots.reserve(static_cast<std::size_t>(rows.Count()));
    for (int i = 0; i < rows.Count(); ++i) {
        const int* row = rows.GetItem(i);
        // Rows are turned into slots before any is deleted, so kCurrentRow is read with the cursor
        // as it was. Other negative rows are skipped.
        if (row && (*row >= 0 || *row == kCurrentRow)) slots.push_back(Slot(*row));
    }
    DeleteSlots(slots);
    return true;
}

void clsRowSet::DeleteSlots(const std::vector<int>& slots) {
    // Destroyed together: the views are searched once, not once per row.
    if (tableInfo_.deleteRowsAtOnce) {
        DestroyRows(slots);
        return;
    }
    for (const int slot : slots)
        if (clsRow* found = Row(slot)) found->SetDeleted();
}

int clsRowSet::DeleteTheRow(int row) {
    DestroyRow(row);
    // Always 1, whether or not a row was there.
    return 1;
}

bool clsRowSet::GetDeleted(int row) const {
    const clsRow* found = Row(row);
    // A missing row counts as deleted, and in GetTemporary as temporary, but in GetModified as
    // unmodified.
    return !found || found->GetDeleted();
}

bool clsRowSet::GetTemporary(int row) const {
    const clsRow* found = Row(row);
    return !found || found->GetTemporary();
}

bool clsRowSet::GetModified(int row) const {
    const clsRow* found = Row(row);
    return found && found->GetModified();
}

void clsRowSet::ResetModified(int row) {
    if (clsRow* found = Row(row)) found->ResetModified();
}

int clsRowSet::ClearLocalRows() {
    // A null argument asks for every row, so views lose their proxies before any row is freed.
    DetachProxies(nullptr);
    if (rows_.IsOwner()) {
        // An owning list frees the rows here, in slot order, and then only clears its slots, so no
        // row is deleted twice.
        DeleteRowsInOrder(rows_.Items(), static_cast<std::size_t>(rows_.Count()));
        rows_.Clear(false, false);
    } else {
        rows_.Clear(true, false);
    }
    slotMemory_.Release();  // rows_ has no array now
    // The slot index refers to slots that are gone now.
    slotIndex_.clear();
    tableInfo_.rowCount = 0;
    return 1;
}

int clsRowSet::ClearDataRows() {
    // Only the first row that exists is looked at. If it comes from another row set, that set is
    // cleared first, down the chain, and then this set's slots are cleared.
    for (int slot = 0; slot < rows_.Count(); ++slot) {
        const clsRow* row = rows_.GetItem(slot);
        if (!row) continue;
        clsRowSet* source = row->GetSourceRowSet();
        if (source && source != this) source->ClearDataRows();
        break;
    }
    return ClearLocalRows();
}

// ---------------------------------------------------------------- autoincrement

int clsRowSet::GetAutoIncIndex() const {
    // Read from the base row set, whereas SetAutoIncIndex and SetAutoIncValue write this set's own
    // definition.
    return GetBaseRowSet()->tableInfo_.autoIncIndex;
}

bool clsRowSet::SetAutoIncIndex(int column) {
    if (column < 0 || column >= tableInfo_.GetFieldsCount()) return false;
    tableInfo_.autoIncIndex = column;
    return true;
}

bool clsRowSet::SetAutoIncValue(int value) {
    // -1 is the lowest value allowed; with -1, the next new row gets 0.
    if (value < -1) return false;
    tableInfo_.autoIncValue = value;
    return true;
}

bool clsRowSet::SetAutoInc(int column, int value) {
    // A bad column stops the call before the value is set.
    return SetAutoIncIndex(column) && SetAutoIncValue(value);
}

int clsRowSet::NewAutoincValue() {
    return ++tableInfo_.autoIncValue;
}

int clsRowSet::AutoIncColumn() const {
    const clsTableInfo& info = GetBaseRowSet()->tableInfo_;
    const int column = info.autoIncIndex;
    // The counter is used only on a column whose letter is 'L'; any other letter gives -1, and
    // StoreAutoIncField then writes nothing.
    return info.GetFieldTypeByColumn(column) == 'L' ? column : -1;
}

bool clsRowSet::StoreAutoIncField(clsRow* row, bool newValue) {
    const int column = AutoIncColumn();
    if (!row || column < 0) return false;
    clsTableInfo& info = GetBaseRowSet()->tableInfo_;
    // The counter moves up first, so with a counter of 41 the new row gets 42 and the counter
    // stays at 42; with newValue false the row gets the current 41.
    if (newValue) ++info.autoIncValue;
    row->SetIntFieldByColumn(column, info.autoIncValue, 0);
    return true;
}

// ---------------------------------------------------------------- views

clsRowSet* clsRowSet::GetBaseRowSet() {
    clsRowSet* base = this;
    while (base->source_) base = base->source_;
    return base;
}

const clsRowSet* clsRowSet::GetBaseRowSet() const {
    const clsRowSet* base = this;
    while (base->source_) base = base->source_;
    return base;
}

bool clsRowSet::UseRowSet(const clsRowSet* other) const {
    // True when other is this set or any set down its source chain; a null other gives false.
    for (const clsRowSet* set = this; set && other; set = set->source_)
        if (set == other) return true;
    return false;
}

int clsRowSet::GetSourceFieldColumn(int column) const {
    // An empty select map means columns map one to one: column 4 reads source column 4. Otherwise
    // a column outside the map gives -1.
    if (selectMap_.Count() == 0) return column;
    const int* source = selectMap_.GetItem(column);
    return source ? *source : -1;
}

int clsRowSet::GetSourceFieldColumn(const clsString& name) const {
    return GetSourceFieldColumn(tableInfo_.GetFieldColumn(name));
}

const clsString& clsRowSet::ShownFormula(int column) const {
    const clsString& own = tableInfo_.GetFormula(column);
    // A view's own formula wins. Otherwise the formula comes from the source through the select
    // map, one level at a time, and an unmapped column shows none.
    if (!own.IsEmpty() || !source_ || selectMap_.Count() == 0) return own;
    const int shown = GetSourceFieldColumn(column);
    return shown < 0 ? clsString::sEmpty : source_->ShownFormula(shown);
}

void clsRowSet::SetSource(clsRowSet* source) {
    if (source == source_) return;
    // Registration comes first, so on failure a string literal is thrown and source_ is unchanged;
    // the old source is not unregistered here.
    if (source && !source->RegisterView(this)) throw "not enough memory";
    source_ = source;
    if (source_) sourceLost_ = false;
}

bool clsRowSet::LostSource() const {
    // A loss anywhere down the chain counts, because a view above a lost level reads nothing under
    // it either.
    for (const clsRowSet* set = this; set; set = set->source_)
        if (set->sourceLost_) return true;
    return false;
}

namespace {

int IndexOf(const dorvbase::clsPCollection<clsRowSet>& list, const clsRowSet* set) {
    for (int i = 0; i < list.Count(); ++i)
        if (list[i] == set) return i;
    return -1;
}

}  // namespace

bool clsRowSet::RegisterView(clsRowSet* view) {
    // Registering twice is harmless; either both lists get the link or neither does, since a
    // failed second add undoes the first.
    if (IndexOf(views_, view) >= 0) return true;
    if (views_.Add(view, -1) < 0) return false;
    if (view->viewed_.Add(this, -1) >= 0) return true;
    views_.Remove(views_.Count() - 1, true);
    return false;
}

void clsRowSet::UnregisterView(clsRowSet* view) {
    const int i = IndexOf(views_, view);
    if (i < 0) return;
    views_.Remove(i, true);
    // The view's merged maps for this set are dropped along with the link, so ProxyColumn never
    // reads a map for a set that is no longer registered.
    view->viewed_.Remove(IndexOf(view->viewed_, this), true);
    std::erase_if(view->mergedMaps_, [this](const MergedTable& map) { return map.table == this; });
}

std::vector<int>* clsRowSet::MergedMap(const clsRowSet* table) {
    // The pointer stays valid until mergedMaps_ changes, and UnregisterView changes it.
    for (MergedTable& map : mergedMaps_)
        if (map.table == table) return &map.columns;
    return nullptr;
}

int clsRowSet::ProxyColumn(int column, const clsRow* target) const {
    // A proxy into a merged table is mapped by that table's map. Example: map {7,8,9} gives column
    // 1 → 8 and column 3 → -1. Otherwise the select map is used.
    if (!mergedMaps_.empty() && target) {
        const clsRowSet* holder = target->GetRowSet();
        for (const MergedTable& map : mergedMaps_)
            if (map.table == holder)
                return column >= 0 && column < static_cast<int>(map.columns.size())
                           ? map.columns[static_cast<std::size_t>(column)]
                           : -1;
    }
    return GetSourceFieldColumn(column);
}

void clsRowSet::ReorderMergedMaps(const std::vector<int>& order) {
    for (MergedTable& map : mergedMaps_) {
        // Position i takes the old entry at order[i], and an order entry outside the map gives -1:
        // order {2,0} turns {7,8,9} into {9,7}.
        std::vector<int> columns(order.size(), -1);
        for (std::size_t i = 0; i < order.size(); ++i)
            if (order[i] >= 0 && order[i] < static_cast<int>(map.columns.size()))
                columns[i] = map.columns[static_cast<std::size_t>(order[i])];
        map.columns = std::move(columns);
    }
}

void clsRowSet::DetachProxies(const clsRow* row) {
    if (views_.Count() == 0) return;
    // All rows: the set of this row set's rows, so proxies into other row sets stay.
    std::unordered_set<const clsRow*> rows;
    // Empty slots also put null in the set; the target check in the other overload keeps null from
    // matching.
    if (row)
        rows.insert(row);
    else
        rows.insert(rows_.Items(), rows_.Items() + rows_.Count());
    DetachProxies(rows);
}

void clsRowSet::DetachProxies(const std::unordered_set<const clsRow*>& rows) {
    for (int v = 0; v < views_.Count(); ++v) {
        const clsRowSet* view = views_[v];
        for (int slot = 0; slot < view->rows_.Count(); ++slot) {
            // Only the direct views are searched, and only their proxies.
            auto* proxy = dynamic_cast<clsRowReference*>(view->rows_[slot]);
            const clsRow* target = proxy ? proxy->GetTarget() : nullptr;
            // Clearing leaves the proxy in its slot, pointing at nothing.
            if (target && rows.count(target) > 0) proxy->Clear();
        }
    }
}

void clsRowSet::RenumberViewColumns(const std::vector<int>& newNumbers) {
    const auto renumber = [&newNumbers](int& column) {
        // newNumbers[old] is the new number; a column it does not cover, including -1, is left as
        // it is.
        if (column >= 0 && column < static_cast<int>(newNumbers.size()))
            column = newNumbers[static_cast<std::size_t>(column)];
    };
    for (int v = 0; v < views_.Count(); ++v) {
        clsRowSet* view = views_[v];
        // Select maps are renumbered only in views whose source is this set; merged maps for this
        // set are renumbered in any view.
        if (view->source_ == this)
            for (int i = 0; i < view->selectMap_.Count(); ++i)
                if (int* column = view->selectMap_.GetItem(i)) renumber(*column);
        if (std::vector<int>* map = view->MergedMap(this))
            for (int& column : *map) renumber(column);
    }
}

// ---------------------------------------------------------------- definition

namespace {

// The formula columns of now that were formula columns in before, at the same position, and
// have another formula: each with its new formula. A new formula column is made afresh.
std::vector<std::pair<int, clsString>> NewFormulas(const clsTableInfo& before,
                                                   const clsTableInfo& now) {
    std::vector<std::pair<int, clsString>> changed;
    for (int column = 0; column < now.GetFieldsCount(); ++column) {
        // Only columns that are formulas both before and now count; compared exactly, so a change
        // of case alone counts as a new formula.
        if (now.GetFieldTypeByColumn(column) != '=' || before.GetFieldTypeByColumn(column) != '=')
            continue;
        const clsString& formula = now.GetFormula(column);
        if (!formula.Is(before.GetFormula(column), dorvbase::scExact))
            changed.emplace_back(column, formula);
    }
    return changed;
}

// The formula columns of before that take another letter in now, at the same position.
std::vector<int> FormulasRetyped(const clsTableInfo& before, const clsTableInfo& now) {
    std::vector<int> columns;
    for (int column = 0; column < now.GetFieldsCount(); ++column)
        if (before.GetFieldTypeByColumn(column) == '=' && now.GetFieldTypeByColumn(column) != '=')
            columns.push_back(column);
    return columns;
}

// row when it is a data row that set holds itself (no proxy, no row of another row set).
clsRowData* OwnDataRow(const clsRowSet& set, clsRow* row) {
    // Proxies and rows of other sets are skipped by both FormulaTexts and MatchDataRows, so both
    // see the same rows in the same order.
    return row && row->GetKey() == row && row->GetRowSet() == &set ? static_cast<clsRowData*>(row)
                                                                   : nullptr;
}

}  // namespace

int clsRowSet::GetTableInfo(clsTableInfo& out) const {
    // A full copy of this set's own definition, not the base's; always 1.
    out = tableInfo_;
    return 1;
}

int clsRowSet::GetSourceTableInfo(clsTableInfo& out) const {
    out = GetBaseRowSet()->tableInfo_;
    return 1;
}

bool clsRowSet::IsInFolder(int folder) const {
    // The archive answers for folders nested in folder.
    return tableInfo_.folderId == folder || archive_->FolderContains(folder, tableInfo_.folderId);
}

bool clsRowSet::SetTableInfo(const clsTableInfo& info) {
    // A definition whose column count and letter count differ is refused without a message and
    // without any change.
    if (info.GetFieldsCount() != info.fieldTypes.Length()) return false;
    if (const clsString fault = info.LetterFault(); !fault.IsEmpty()) {
        archive_->TellError(info.name + ": " + fault);
        return false;
    }
    clsTableInfo& own = tableInfo_;
    // Compared byte for byte; a change of any one letter counts.
    const bool retyped = own.fieldTypes.Length() != info.fieldTypes.Length() ||
                         std::strcmp(own.fieldTypes.c_str(), info.fieldTypes.c_str()) != 0;
    const std::vector<std::pair<int, clsString>> reformulated = NewFormulas(own, info);
    // The formula columns that take another letter: what each data row shows there, read
    // while the row's cells still match the letters (under the new ones the formula would
    // read them by letters they are not of yet).
    const std::vector<int> computed = FormulasRetyped(own, info);
    ShownTexts shown;
    if (!computed.empty()) shown = FormulaTexts(computed);
    own.colWidths = info.colWidths;  // first: the one copy that may throw
    own.SetFieldNames(info.GetFieldNames());
    own.name = info.name;
    own.folderId = info.folderId;
    own.orderBy = info.orderBy;
    own.fieldTypes = info.fieldTypes;
    own.SetLinkedFields(info.GetLinkedFields());
    own.SetFormulas(info.GetFormulas());
    own.externalName = info.externalName;
    own.keyFields = info.keyFields;
    own.filterFormula = info.filterFormula;
    own.filterEnabled = info.filterEnabled;
    own.autoIncValue = info.autoIncValue;
    own.autoIncIndex = info.autoIncIndex;
    own.deleteRowsAtOnce = info.deleteRowsAtOnce;
    own.odbcDatabase = info.odbcDatabase;
    own.odbcPassThrough = info.odbcPassThrough;
    // The data rows' cells follow new letters, so that every cell stays of its column's class,
    // and new formulas, so that old rows compute and save what new ones do.
    if (retyped || !reformulated.empty()) MatchDataRows(retyped, reformulated, computed, shown);
    return true;
}

clsRowSet::ShownTexts clsRowSet::FormulaTexts(const std::vector<int>& columns) const {
    // The texts are laid end to end, with one cumulative end per row and column. Example: with one
    // column and rows showing "ab" and "c", texts is "abc" and ends is {2,3}.
    ShownTexts shown;
    for (int slot = 0; slot < rows_.Count(); ++slot) {
        const clsRowData* row = OwnDataRow(*this, rows_[slot]);
        if (!row) continue;
        for (const int column : columns) {
            const clsField* cell = row->GetFieldByColumn(column);
            assert(!cell || IsCellOf(*cell, '='));
            if (cell) {
                const clsString& text =
                    static_cast<const clsTFormulaField<clsString>*>(cell)->GetValueOnce();
                shown.texts.append(text.c_str(), static_cast<std::size_t>(text.Length()));
            }
            // An end is pushed even for a missing cell, giving an empty text, so every row has
            // exactly one end per listed column.
            shown.ends.push_back(shown.texts.size());
        }
    }
    return shown;
}

void clsRowSet::MatchDataRows(bool retyped, const std::vector<std::pair<int, clsString>>& formulas,
                              const std::vector<int>& computed, const ShownTexts& shown) {
    // The views point into shown.texts, which must outlive the MatchLetters calls below.
    std::vector<std::string_view> texts(computed.size());  // the row's, one per column
    std::size_t next = 0;                                  // the row's first text in shown
    for (int slot = 0; slot < rows_.Count(); ++slot) {
        clsRowData* row = OwnDataRow(*this, rows_[slot]);
        if (!row) continue;
        if (retyped) {
            // If the ends run short, the row is matched with no texts rather than reading past
            // them; next then stops moving.
            const bool listed = !computed.empty() && next + computed.size() <= shown.ends.size();
            for (std::size_t i = 0; listed && i < computed.size(); ++i, ++next) {
                // Row k's texts start at end k·n for n listed columns, because FormulaTexts
                // visited the same rows in the same order.
                const std::size_t start = next == 0 ? 0 : shown.ends[next - 1];
                texts[i] = std::string_view(shown.texts).substr(start, shown.ends[next] - start);
            }
            row->MatchLetters(listed ? std::span<const int>(computed) : std::span<const int>(),
                              listed ? texts.data() : nullptr);
        }
        for (const auto& [column, formula] : formulas)
            if (auto* cell =
                    dynamic_cast<clsTFormulaField<clsString>*>(row->GetFieldByColumn(column)))
                cell->SetFormula(formula);
    }
}

bool clsRowSet::SetSourceTableInfo(const clsTableInfo& info) {
    // The definition is always set on the base, so every view of it shares the same one.
    return GetBaseRowSet()->SetTableInfo(info);
}

void clsRowSet::SetOrderBy(const clsString& orderBy) {
    // Written to the base without checking the text.
    GetBaseRowSet()->tableInfo_.orderBy = orderBy;
}

int clsRowSet::GetLocalFieldColumn(const clsString& name) const {
    // The cache is made on first use, even in this const method; if memory runs out, each call
    // asks the definition directly.
    if (!nameLookups_) nameLookups_.reset(new (std::nothrow) NameLookups);
    if (!nameLookups_) return tableInfo_.GetFieldColumn(name);  // answered without the cache
    NameLookups& lookups = *nameLookups_;
    // A change of the column names invalidates every entry at once.
    if (lookups.version != tableInfo_.NamesVersion()) {
        lookups.version = tableInfo_.NamesVersion();
        lookups.count = 0;
    }
    const auto length = static_cast<std::size_t>(name.Length());
    for (int i = 0; i < lookups.count; ++i) {
        const NameLookups::Entry& lookup = lookups.entries[i];
        // The match is exact bytes, so two spellings of one name get two entries, each holding
        // what GetFieldColumn returned for it.
        if (lookup.name.Length() == name.Length() &&
            std::memcmp(lookup.name.c_str(), name.c_str(), length) == 0)
            return lookup.column;
    }
    // A miss is stored too, so a name that is not there is not searched for again.
    const int column = tableInfo_.GetFieldColumn(name);
    int at = lookups.count;
    if (at < kNameLookups) {
        ++lookups.count;
    } else {
        // Once all entries are used, next overwrites them in turn, from 0 onward, each time the
        // oldest one.
        at = lookups.next;
        lookups.next = (lookups.next + 1) % kNameLookups;
    }
    lookups.entries[at].name = name;
    lookups.entries[at].column = column;
    return column;
}

int clsRowSet::TestIndex(int column, int element) const {
    // An explicit element wins; otherwise the column's current array index is used, or 0 when it
    // has none.
    if (element >= 0) return element;
    const int* current = arrayIndexes_.GetItem(column);
    return current ? *current : 0;
}

}  // namespace tavrile
