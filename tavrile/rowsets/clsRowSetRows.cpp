// clsRowSetRows.cpp
// Copying rows within and between row sets, renumbering an order column and comparing two
// row sets.
#include "tavrile/rowsets/clsRowSet.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "dorvbase/platform/platform.h"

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

// The records two cells write (SaveTo), captured in memory to be told apart byte by byte. They
// are written unscrambled: a code scrambles equal records alike and different ones apart.
class CellRecords {
public:
    CellRecords() : file_(dorvbase::platform::OpenMemoryStream(&data_, &size_)) {}
    ~CellRecords() {
        if (file_) std::fclose(file_);
        std::free(data_);
    }
    CellRecords(const CellRecords&) = delete;
    CellRecords& operator=(const CellRecords&) = delete;

    // Whether a and b write the same bytes, a missing cell none; false when they cannot be
    // captured.
    bool Same(const clsField* a, const clsField* b) {
        if (!file_) return false;
        std::rewind(file_);
        if (a) a->SaveTo(0, file_);
        const long middle = std::ftell(file_);
        if (b) b->SaveTo(0, file_);
        const long end = std::ftell(file_);
        if (std::fflush(file_) != 0 || middle < 0 || end - middle != middle) return false;
        return std::memcmp(data_, data_ + middle, static_cast<std::size_t>(middle)) == 0;
    }

private:
    char* data_ = nullptr;  // the stream's buffer, valid after a flush
    std::size_t size_ = 0;  // the stream's position after a flush
    std::FILE* file_;       // null when no stream could be made
};

// The slot in mine of the first pair of live rows of mine and theirs, paired in order, for
// which differ(mine's row, theirs' row) holds; kNotFound when none.
template <class Differ>
int FirstDifference(const dorvbase::clsPCollection<clsRow>& mine,
                    const dorvbase::clsPCollection<clsRow>& theirs, Differ differ) {
    for (int here = NextLiveSlot(mine, 0), there = NextLiveSlot(theirs, 0);
         here < mine.Count() && there < theirs.Count();
         here = NextLiveSlot(mine, here + 1), there = NextLiveSlot(theirs, there + 1))
        if (differ(*mine[here], *theirs[there])) return here;
    return clsRowSet::kNotFound;
}

}  // namespace

int clsRowSet::Compare(const clsRowSet* other) const {
    if (!other) return kNotFound;
    const int columns = GetFieldsCount();
    return FirstDifference(rows_, other->rows_, [&](const clsRow& a, const clsRow& b) {
        for (int column = 0; column < columns; ++column)
            if (a.CompareFields(column, &b, column) != 0) return true;
        return false;
    });
}

int clsRowSet::CompareRecords(const clsRowSet* other) const {
    if (!other) return kNotFound;
    const int columns = GetFieldsCount();
    CellRecords records;
    return FirstDifference(rows_, other->rows_, [&](const clsRow& a, const clsRow& b) {
        for (int column = 0; column < columns; ++column)
            if (!records.Same(a.GetFieldByColumn(column), b.GetFieldByColumn(column))) return true;
        return false;
    });
}

}  // namespace tavrile
