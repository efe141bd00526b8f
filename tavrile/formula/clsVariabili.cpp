// clsVariabili.cpp
// A variable scope: the own variables in name order, in blocks searched by bisection, so that
// an index is a position in name order, a lookup allocates nothing and a definition costs
// O(log V) searching and one block's moves, however many variables there are.
#include "tavrile/formula/clsVariabili.h"

#include <bit>
#include <cstring>
#include <iterator>

namespace tavrile {

using dorvbase::clsString;

clsVariabili& clsVariabili::operator=(const clsVariabili& other) {
    if (this == &other) return *this;
    // The loop runs to other.Count(), so other's bound fields are copied in as own variables, with
    // their values in its current row. Nothing of this scope is removed first.
    for (int i = 0; i < other.Count(); ++i) AddVariable(other.GetKey(i), other.GetValue(i));
    rowSet_ = other.rowSet_;
    row_ = other.row_;
    prefix_ = other.prefix_;
    return *this;
}

clsVariabili::Place clsVariabili::Locate(const char* name, int length) const {
    const auto compare = [&](const Variable& variable) {
        return variable.name.Is(name, dorvbase::scThreeWay, length);
    };
    const int count = static_cast<int>(blocks_.size());
    // An empty scope yields block 0, offset 0. AddVariable makes the first block itself instead of
    // indexing blocks_.
    if (count == 0) return {0, 0, false};
    // The first block whose last name is not below name; past every name, the end of the last.
    int low = 0;
    int high = count - 1;
    while (low < high) {
        const int middle = low + (high - low) / 2;
        // A result below zero means the block's last name sorts before name, so name can only lie
        // in a later block.
        if (compare(*blocks_[middle].back()) < 0)
            low = middle + 1;
        else
            high = middle;
    }
    const Block& block = blocks_[low];
    int first = 0;
    int last = static_cast<int>(block.size());
    while (first < last) {
        const int middle = first + (last - first) / 2;
        const int c = compare(*block[middle]);
        if (c == 0) return {low, middle, true};
        if (c < 0)
            first = middle + 1;
        else
            last = middle;
    }
    return {low, first, false};
}

int clsVariabili::IndexOf(const Place& place) const {
    int index = place.offset;
    // Adds the sizes of blocks 0 to block-1 to the offset by prefix sum. For example, block 3 adds
    // sizes_[3] (block 2) and sizes_[2] (blocks 0 and 1). Block 0, the only block of a scope
    // without a tree, reads no entry.
    for (int i = place.block; i > 0; i -= i & -i) index += sizes_[i];
    return index;
}

clsVariabili::Variable& clsVariabili::At(int index) const {
    const int count = static_cast<int>(blocks_.size());
    if (count == 1) return *blocks_[0][index];
    // The last block whose earlier blocks hold no more than index variables.
    int block = 0;
    // Descends the tree in halving steps, taking a step while the blocks it covers end at or
    // before index. No block is empty, so it stops at the block holding index. With sizes 3, 2, 4
    // and index 5, step 2 takes sizes_[2] = 5, leaving block 2 and index 0. Step 1 needs sizes_[3]
    // = 4 <= 0 and fails, so the result is blocks_[2][0].
    for (int step = static_cast<int>(std::bit_floor(static_cast<unsigned>(count))); step > 0;
         step >>= 1)
        if (block + step <= count && sizes_[block + step] <= index) {
            block += step;
            index -= sizes_[block];
        }
    return *blocks_[block][index];
}

void clsVariabili::Grow(int block, int delta) {
    // Updates tree position block+1 and each node above it. With one block the tree is empty and
    // nothing changes.
    for (int i = block + 1; i < static_cast<int>(sizes_.size()); i += i & -i) sizes_[i] += delta;
}

void clsVariabili::Rebuild() {
    const int count = static_cast<int>(blocks_.size());
    if (count <= 1) {
        sizes_.clear();
        return;
    }
    sizes_.assign(static_cast<std::size_t>(count) + 1, 0);
    // Builds the tree in one pass: each node adds its block's size, then passes its sum to its
    // parent i + lowest bit. Sizes 3, 2, 4 give sizes_ 0, 3, 5, 4.
    for (int i = 1; i <= count; ++i) {
        sizes_[i] += static_cast<int>(blocks_[i - 1].size());
        if (const int parent = i + (i & -i); parent <= count) sizes_[parent] += sizes_[i];
    }
}

int clsVariabili::AddVariable(const clsString& name, const clsOperando& value) {
    Place place = Locate(name.c_str(), name.Length());
    if (place.found) {
        // A redefinition keeps the stored name's letter case and changes only the value.
        blocks_[place.block][place.offset]->value = value;
        return IndexOf(place);
    }
    auto variable = std::make_unique<Variable>(Variable{name, value});
    ++own_;
    if (blocks_.empty()) {
        blocks_.emplace_back().push_back(std::move(variable));
        Rebuild();
        return 0;
    }
    Block& block = blocks_[place.block];
    block.insert(block.begin() + place.offset, std::move(variable));
    if (static_cast<int>(block.size()) <= kMaxBlock) {
        Grow(place.block, 1);
        return IndexOf(place);
    }
    // A full block splits in halves.
    const auto half = block.begin() + kMaxBlock / 2;
    // The block now holds 513 pointers. The lower 256 stay, and the upper 257 become a new block
    // after it. The tree is rebuilt because the later blocks' positions shifted.
    Block upper(std::make_move_iterator(half), std::make_move_iterator(block.end()));
    block.erase(half, block.end());
    blocks_.insert(blocks_.begin() + place.block + 1, std::move(upper));
    Rebuild();
    // The new variable goes with the upper half when it falls there: offset 300 becomes offset 44
    // of the next block.
    if (place.offset >= kMaxBlock / 2) {
        ++place.block;
        place.offset -= kMaxBlock / 2;
    }
    return IndexOf(place);
}

const clsOperando* clsVariabili::FindVariable(const clsString& name) const {
    const Place place = Locate(name.c_str(), name.Length());
    return place.found ? &blocks_[place.block][place.offset]->value : nullptr;
}

bool clsVariabili::RemoveVariable(const clsString& name) {
    const Place place = Locate(name.c_str(), name.Length());
    if (!place.found) return false;
    Block& block = blocks_[place.block];
    block.erase(block.begin() + place.offset);
    --own_;
    // An emptied block is dropped, keeping the no-empty-block rule that At's descent relies on.
    if (block.empty()) {
        blocks_.erase(blocks_.begin() + place.block);
        Rebuild();
    } else {
        Grow(place.block, -1);
    }
    return true;
}

int clsVariabili::Search(const clsString& name, bool) const {
    // A prefixed name is tried as a field first, so a field hides an own variable of the same full
    // name. An unknown field falls back to the own variables. With prefix "T." and field x in
    // column 2, "T.x" gives own_ + 2.
    if (rowSet_ && !prefix_.IsEmpty() && name.Is(prefix_, dorvbase::scStartsWith)) {
        const int column =
            FieldColumn(name.c_str() + prefix_.Length(), name.Length() - prefix_.Length());
        if (column >= 0) return own_ + column;
    }
    const Place place = Locate(name.c_str(), name.Length());
    return place.found ? IndexOf(place) : -1;
}

bool clsVariabili::CopyValue(int index, clsOperando& out) const {
    if (index < 0 || index >= Count()) return false;
    // Indices from own_ up are the bound fields, read in the row set's current row.
    if (index < own_)
        out = At(index).value;
    else
        FieldValue(index - own_, out);
    return true;
}

clsOperando clsVariabili::GetValue(int index) const {
    clsOperando value;
    CopyValue(index, value);
    return value;
}

clsString clsVariabili::GetKey(int index) const {
    if (index < 0 || index >= Count()) return clsString();
    return index < own_ ? At(index).name : FieldName(index - own_);
}

int clsVariabili::Count() const {
    return own_ + FieldCount();
}

void clsVariabili::Clear() {
    blocks_.clear();
    Rebuild();
    own_ = 0;
    rowSet_ = nullptr;
    row_ = -1;
    prefix_.ClearExt(true, false);
}

clsString clsVariabili::GetVariables(const clsString& separator, const clsString& filter,
                                     bool withValues, bool all) const {
    clsString listing;
    bool first = true;
    // Lists own variables in name order first, then the bound fields in column order.
    for (int i = 0; i < Count(); ++i) {
        const clsString name = GetKey(i);
        if (name.IsEmpty()) continue;
        if (!all && !name.Is(filter, dorvbase::scContains)) continue;
        if (!first) listing += separator;
        first = false;
        listing += name;
        if (withValues) {
            listing += "=";
            GetValue(i).AppendTo(listing);
        }
    }
    return listing;
}

void clsVariabili::SetRowSet(clsRowSet* rowSet, int row) {
    rowSet_ = rowSet;
    row_ = row;
    // Search uses the prefix only while a row set is bound, so a prefix kept after unbinding is
    // never consulted.
    if (rowSet_) prefix_ = TableName() + ".";
}

}  // namespace tavrile
