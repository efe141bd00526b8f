// clsRowSetRows.cpp
// Copying rows within and between row sets, renumbering an order column and comparing two
// row sets.
#include "tavrile/rowsets/clsRowSet.h"

#include <algorithm>
#include <unordered_map>

namespace tavrile {

using dorvbase::clsString;

int clsRowSet::CopyRow(int from, int to) {
    const clsRow* source = Row(from);
    clsRow* target = Row(to);
    // A proxy is copied from its data row, so that a view copies whole table rows.
    const clsRow* sourceData = source ? source->GetKey() : nullptr;
    const clsRow* targetData = target ? target->GetKey() : nullptr;
    if (!sourceData || !targetData) return -1;
    const clsRowSet* table = targetData->GetRowSet();
    CopyKeepingKey(target, targetData, sourceData, table ? table->AutoIncColumn() : -1);
    return 0;
}

// The target keeps its own autoincrement value: the counter is the newest row's key.
void clsRowSet::CopyKeepingKey(clsRow* target, const clsRow* targetData, const clsRow* source,
                               int autoInc) {
    const int key = targetData->GetIntFieldByColumn(autoInc, 0);
    target->CopyFrom(source, 0, false);
    if (clsField* cell = targetData->GetFieldByColumn(autoInc)) cell->SetValueFromInt(key, 0);
}

int clsRowSet::DuplicateRow(int row, bool temporary) {
    const int from = Slot(row);  // before the cursor moves to the new row
    if (!Row(from)) return -1;
    const int copy = GetNewDataRow(temporary);
    if (copy >= 0) CopyRow(from, copy);
    return copy;
}

bool clsRowSet::CopyFrom(const clsRowSet* other, bool copyId) {
    if (!other) return true;
    try {
        // The first slot of each object id here; the new rows of this row set join it.
        std::unordered_map<unsigned int, int> slots;
        for (int slot = rows_.Count() - 1; slot >= 0; --slot)
            if (const clsRow* row = rows_[slot]) slots[row->GetIdObj()] = slot;
        clsRowSet* base = GetBaseRowSet();
        for (int slot = 0; slot < other->rows_.Count(); ++slot) {
            const clsRow* source = other->rows_[slot];
            if (!source) continue;
            const auto found = slots.find(source->GetIdObj());
            clsRow* target = found != slots.end() ? Row(found->second) : base->NewLocalDataRow();
            if (!target) return false;
            target->CopyFrom(source, 0, copyId);
            if (found == slots.end() && base == this)
                slots.emplace(target->GetIdObj(), rows_.Count() - 1);
        }
        return true;
    } catch (...) {
        return false;
    }
}

bool clsRowSet::AppendFrom(const clsRowSet* other) {
    if (!other) return true;
    try {
        clsRowSet* base = GetBaseRowSet();
        const int autoInc = base->AutoIncColumn();
        for (int slot = 0; slot < other->rows_.Count(); ++slot) {
            const clsRow* source = other->rows_[slot];
            if (!source || source->GetDeleted()) continue;
            clsRow* target = base->NewLocalDataRow();
            if (!target) return false;
            CopyKeepingKey(target, target, source, autoInc);
        }
        return true;
    } catch (...) {
        return false;
    }
}

int clsRowSet::MoveRow(int from, int to, const clsString& orderField) {
    const int column = orderField.IsEmpty() ? -1 : GetLocalFieldColumn(orderField);
    if (column < 0) return 1;
    const int low = std::min(from, to);
    const int high = std::max(from, to);
    for (int slot = 0; slot < rows_.Count(); ++slot) {
        if (!rows_[slot]) continue;
        int order = slot;
        if (slot == from)
            order = to;
        else if (slot >= low && slot <= high)
            order = from > to ? slot + 1 : slot - 1;
        SetIntFieldByColumn(column, order, slot, -1);
    }
    return 1;
}

namespace {

// The first slot from slot on whose row a save writes (there, not deleted, not temporary);
// the slot count when there is none.
int NextLiveSlot(const dorvbase::clsPCollection<clsRow>& rows, int slot) {
    for (; slot < rows.Count(); ++slot)
        if (const clsRow* row = rows[slot]; row && !row->GetDeleted() && !row->GetTemporary())
            break;
    return slot;
}

}  // namespace

int clsRowSet::Compare(const clsRowSet* other) const {
    if (!other) return kNotFound;
    const int columns = GetFieldsCount();
    int theirs = NextLiveSlot(other->rows_, 0);
    for (int mine = NextLiveSlot(rows_, 0); mine < rows_.Count() && theirs < other->rows_.Count();
         mine = NextLiveSlot(rows_, mine + 1), theirs = NextLiveSlot(other->rows_, theirs + 1)) {
        for (int column = 0; column < columns; ++column)
            if (rows_[mine]->CompareFields(column, other->rows_[theirs], column) != 0) return mine;
    }
    return kNotFound;
}

}  // namespace tavrile
