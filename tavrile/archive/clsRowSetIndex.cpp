// clsRowSetIndex.cpp
// The row-set index of a user: adding in sorted place, the hash of the names (ASCII case
// folded, as the keys compare), the entries per row set, and the overrides of the collection
// that keep both side tables in step.
#include "tavrile/archive/clsRowSetIndex.h"

#include <cassert>

#include "dorvbase/values/clsVariantString.h"
#include "tavrile/rowsets/clsRowSet.h"

namespace tavrile {

using dorvbase::clsString;

namespace {

// FNV-1a of the text up to its first NUL, ASCII letters folded to lower case: texts that
// compare equal as keys (clsString::Is, three-way) hash alike.
std::uint64_t FoldedHash(const clsString& text) {
    const char* p = text.c_str();
    std::uint64_t hash = 14695981039346656037ull;
    for (int i = 0; i < text.Length() && p[i]; ++i) {
        unsigned char c = static_cast<unsigned char>(p[i]);
        if (c >= 'A' && c <= 'Z') c = static_cast<unsigned char>(c - 'A' + 'a');
        hash = (hash ^ c) * 1099511628211ull;
    }
    return hash;
}

}  // namespace

// ---------------------------------------------------------------- holders

clsRowSetIndex::~clsRowSetIndex() {
    ShareHolders(nullptr);
}

void clsRowSetIndex::ShareHolders(Holders* holders) {
    if (holders_)
        for (const auto& [item, count] : entries_) LeaveHolders(item);
    holders_ = holders;
    if (holders_)
        for (const auto& [item, count] : entries_) holders_->emplace(item, this);
}

void clsRowSetIndex::LeaveHolders(const clsRowSet* item) {
    const auto [first, last] = holders_->equal_range(item);
    for (auto entry = first; entry != last; ++entry)
        if (entry->second == this) {
            holders_->erase(entry);
            return;
        }
}

// ---------------------------------------------------------------- adding in place

int clsRowSetIndex::AddInOrder(const clsString& key, clsRowSet* item) {
    return HasName(key) ? Search(key) : InsertInOrder(key, item);
}

int clsRowSetIndex::InsertInOrder(const clsString& key, clsRowSet* item) {
    const bool sorted = IsSorted();
    const int added = Add(key, item, true);  // at the end, unsorted
    if (!sorted || added < 0) return added;
    // The first node whose key is above key: the new node's place.
    const dorvbase::clsVariantString probe(key);
    int low = 0;
    int high = added;
    while (low < high) {
        const int middle = low + (high - low) / 2;
        const Node* node = GetNode(middle);
        if (!node) return added;  // an empty slot: the next lookup sorts
        if (node->CheckKey(&probe) <= 0)
            low = middle + 1;
        else
            high = middle;
    }
    Move(added, low);
    SetOrderFlags(true, false);
    return low;
}

// ---------------------------------------------------------------- finding by name

clsRowSet* clsRowSetIndex::ItemByName(const clsString& name) const {
    bool ambiguous = false;
    const Node* node = UniqueNode(name, ambiguous);
    if (!ambiguous) return node ? node->GetItem() : nullptr;
    return GetItem(Search(name));
}

bool clsRowSetIndex::HasName(const clsString& name) const {
    bool ambiguous = false;
    const Node* node = UniqueNode(name, ambiguous);
    return ambiguous ? Search(name) >= 0 : node != nullptr;
}

const clsRowSetIndex::Node* clsRowSetIndex::UniqueNode(const clsString& name,
                                                       bool& ambiguous) const {
    ambiguous = otherKeys_ > 0;  // a key of another kind may compare equal to name
    if (ambiguous) return nullptr;
    const Node* match = nullptr;
    const auto [first, last] = names_.equal_range(FoldedHash(name));
    for (auto entry = first; entry != last; ++entry) {
        if (entry->second->CheckKey(name) != 0) continue;
        // Of several, Search picks by its walk: it answers.
        ambiguous = match != nullptr;
        if (ambiguous) return nullptr;
        match = entry->second;
    }
    return match;
}

// ---------------------------------------------------------------- withdrawing

int clsRowSetIndex::Withdraw(const clsRowSet* item) {
    int removed = 0;
    for (; Holds(item); ++removed) {
        const int entry = Find(item);
        assert(entry >= 0);
        if (entry < 0) break;
        Remove(entry, true, true, false);
    }
    return removed;
}

int clsRowSetIndex::Find(const clsRowSet* item) const {
    const clsString& name = item->GetTableName();
    const auto holds = [&](int i) {
        const Node* node = GetNode(i);
        return node && node->GetItem() == item;
    };
    const auto named = [&](int i) {
        const Node* node = GetNode(i);
        return node && node->CheckKey(name) == 0;
    };
    // 1. Under its name: the run of equal keys around the one the bisection meets.
    const int found = IsSorted() && !name.IsEmpty() ? Search(name) : -1;
    if (found >= 0) {
        for (int i = found; i >= 0 && named(i); --i)
            if (holds(i)) return i;
        for (int i = found + 1; i < Count() && named(i); ++i)
            if (holds(i)) return i;
    }
    // 2. Under another name.
    for (int i = 0; i < Count(); ++i)
        if (holds(i)) return i;
    return -1;
}

// ---------------------------------------------------------------- the collection's changes

int clsRowSetIndex::Add(const dorvbase::clsVariant* key, clsRowSet* item, bool borrow) {
    const int added = clsCollection::Add(key, item, borrow);
    if (added < 0) return added;
    try {
        Track(GetNode(added), 1);
    } catch (...) {
        clsCollection::Remove(added, true, true, false);
        throw;
    }
    return added;
}

int clsRowSetIndex::AddOrReplace(const dorvbase::clsVariant& key, clsRowSet* item) {
    // A node found takes the key and the item: out of the tables and back in. A new node is
    // tracked by Add.
    const Node* found = GetNode(Search(key));
    Track(found, -1);
    int entry = -1;
    try {
        entry = clsCollection::AddOrReplace(key, item);
    } catch (...) {
        Track(found, 1);
        throw;
    }
    Track(found, 1);
    return entry;
}

int clsRowSetIndex::Remove(int index, bool shift, bool detach, bool swap) {
    Track(GetNode(index), -1);
    return clsCollection::Remove(index, shift, detach, swap);
}

int clsRowSetIndex::Compact() {
    // The nodes without item go.
    for (int i = 0; i < Count(); ++i) {
        const Node* node = GetNode(i);
        if (node && !node->GetItem()) Track(node, -1);
    }
    return clsCollection::Compact();
}

void clsRowSetIndex::Clear(bool deleteNodes) {
    clsCollection::Clear(deleteNodes);
    names_.clear();
    otherKeys_ = 0;
    if (holders_)
        for (const auto& [item, count] : entries_) LeaveHolders(item);
    entries_.clear();
}

void clsRowSetIndex::Track(const Node* node, int delta) {
    if (!node) return;
    const dorvbase::clsVariant* key = node->GetKeyAsVar();
    const bool text = key && key->GetType() == dorvbase::clsVariant::vtString;
    const std::uint64_t hash = text ? FoldedHash(key->AsString()) : 0;
    clsRowSet* item = node->GetItem();
    if (delta < 0) {
        if (text) {
            const auto [first, last] = names_.equal_range(hash);
            for (auto entry = first; entry != last; ++entry)
                if (entry->second == node) {
                    names_.erase(entry);
                    break;
                }
        } else if (key) {
            --otherKeys_;
        }
        if (!item) return;
        const auto entry = entries_.find(item);
        assert(entry != entries_.end());
        if (entry == entries_.end() || --entry->second > 0) return;
        entries_.erase(entry);
        if (holders_) LeaveHolders(item);
        return;
    }
    // The name first: an entry that cannot be counted takes it out again.
    const auto named = text ? names_.emplace(hash, node) : names_.end();
    if (key && !text) ++otherKeys_;
    try {
        if (item && ++entries_[item] == 1 && holders_) holders_->emplace(item, this);
    } catch (...) {
        if (text) names_.erase(named);
        if (key && !text) --otherKeys_;
        if (const auto entry = entries_.find(item); entry != entries_.end() && entry->second == 1)
            entries_.erase(entry);
        throw;
    }
}

}  // namespace tavrile
