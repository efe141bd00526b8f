// clsUser.cpp
// An archive user: the parser part bound to the archive, the user's number, its index of row
// sets, which borrows them from the archive, and the queries it holds open.
#include "tavrile/archive/clsUser.h"

#include <cassert>

#include "dorvbase/values/clsVariantString.h"
#include "tavrile/archive/clsArchivio.h"

namespace tavrile {

clsUser::clsUser(clsArchivio* archive, int id) : clsParser(archive), archive_(archive), id_(id) {
    rowSets_.SetOwnsItems(false);
}

// Each handle leaves the list before it is closed, so the walk reaches every one whether or
// not closing also removes it here. Handle 0 is closed like any other.
clsUser::~clsUser() {
    while (openHandles_.Count() > 0) {
        const int last = openHandles_.Count() - 1;
        const int* handle = openHandles_.GetItem(last);
        const int value = handle ? *handle : -1;
        openHandles_.Remove(last, true);
        if (archive_ && value >= 0) archive_->SqlClose(value);
    }
}

// ---------------------------------------------------------------- row set index

int clsUser::RowSetIndex::AddInOrder(const dorvbase::clsString& key, clsRowSet* item) {
    const int found = Search(key);
    return found >= 0 ? found : InsertInOrder(key, item);
}

int clsUser::RowSetIndex::InsertInOrder(const dorvbase::clsString& key, clsRowSet* item) {
    const bool sorted = IsSorted();
    const int added = Add(key, item, true);  // at the end, unsorted
    if (!sorted || added < 0) return added;
    // The first node whose key is above key: the new node's place.
    const dorvbase::clsVariantString probe(key);
    int low = 0;
    int high = added;
    while (low < high) {
        const int middle = low + (high - low) / 2;
        const dorvbase::clsNodo<clsRowSet>* node = GetNode(middle);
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

int clsUser::RowSetIndex::Withdraw(const clsRowSet* item) {
    int removed = 0;
    for (; Holds(item); ++removed) {
        const int entry = Find(item);
        assert(entry >= 0);
        if (entry < 0) break;
        Remove(entry, true, true, false);
    }
    return removed;
}

int clsUser::RowSetIndex::Find(const clsRowSet* item) const {
    const dorvbase::clsString& name = item->GetTableName();
    const auto holds = [&](int i) {
        const dorvbase::clsNodo<clsRowSet>* node = GetNode(i);
        return node && node->GetItem() == item;
    };
    const auto named = [&](int i) {
        const dorvbase::clsNodo<clsRowSet>* node = GetNode(i);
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

int clsUser::RowSetIndex::Add(const dorvbase::clsVariant* key, clsRowSet* item, bool borrow) {
    const int added = clsCollection::Add(key, item, borrow);
    if (added >= 0) Tally(item, 1);
    return added;
}

int clsUser::RowSetIndex::AddOrReplace(const dorvbase::clsVariant& key, clsRowSet* item) {
    // A new node is counted by Add; a node found gives its item's place to the new one.
    const int found = Search(key);
    const clsRowSet* replaced = GetItem(found);
    const int entry = clsCollection::AddOrReplace(key, item);
    if (found >= 0 && entry >= 0) {
        Tally(replaced, -1);
        Tally(item, 1);
    }
    return entry;
}

int clsUser::RowSetIndex::Remove(int index, bool shift, bool detach, bool swap) {
    const clsRowSet* item = GetItem(index);
    const int count = clsCollection::Remove(index, shift, detach, swap);
    Tally(item, -1);
    return count;
}

void clsUser::RowSetIndex::Clear(bool deleteNodes) {
    clsCollection::Clear(deleteNodes);
    entries_.clear();
}

void clsUser::RowSetIndex::Tally(const clsRowSet* item, int delta) {
    if (!item) return;
    auto entry = entries_.try_emplace(item, 0).first;
    entry->second += delta;
    assert(entry->second >= 0);
    if (entry->second <= 0) entries_.erase(entry);
}

int clsUser::RemoveQuery(int handle) {
    for (int i = 0; i < openHandles_.Count(); ++i) {
        const int* entry = openHandles_.GetItem(i);
        if (entry && *entry == handle) {
            openHandles_.Remove(i, true);
            return 1;
        }
    }
    return 0;
}

}  // namespace tavrile
