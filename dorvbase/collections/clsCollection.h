// clsCollection.h
// The keyed collection: an ordered array of nodes, each holding a pointer to one item of type T
// and optionally a variant key. Items are found by index or key, sorted by key, moved and
// removed; the collection deletes the items its nodes own. Template only.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <new>
#include <utility>

#include "dorvbase/text/clsString.h"
#include "dorvbase/values/clsVariantString.h"

namespace dorvbase {

template <class T>
class clsCollection;

// The key half of a node. The key is always the node's own clone, never the caller's object.
class clsNodoBase {
public:
    clsNodoBase() = default;
    virtual ~clsNodoBase();  // deletes the key
    clsNodoBase(const clsNodoBase&) = delete;
    clsNodoBase& operator=(const clsNodoBase&) = delete;

    // Key
    // Replaces the key by a clone of key (nothing happens when key is the node's own key
    // object); a null pointer leaves the node without key.
    void SetKey(const clsVariant& key);
    void SetKey(const clsVariant* key);
    const clsVariant* GetKeyAsVar() const { return key_; }  // the node's own key, or null
    clsString GetKeyAsString() const;                       // empty when there is no key
    // -1 when the node has no key, else its key's Compare(key): negative when the node's key
    // is smaller. key must not be null.
    int CheckKey(const clsVariant* key) const;
    // The same against a text key, copying it only for a key that is no text.
    int CheckKey(const clsString& key) const;

    // Ordering
    // Callbacks in qsort's signature, each given the addresses of two slots that hold
    // clsNodoBase pointers. qCompare puts empty slots, then nodes without key first, then
    // orders by key; qCompareDesc is its exact opposite.
    static int qCompare(const void* a, const void* b);
    static int qCompareDesc(const void* a, const void* b);

private:
    clsVariant* key_ = nullptr;  // owned clone; null when the node has no key
};

// A node: the key, the item and whether the node deletes the item.
template <class T>
class clsNodo : public clsNodoBase {
public:
    clsNodo() = default;
    ~clsNodo() override;  // deletes the item when it owns it, then the key goes

    T* GetItem() const { return item_; }
    bool IsOwner() const { return own_; }

private:
    friend class clsCollection<T>;

    T* item_ = nullptr;  // may be null
    bool own_ = false;   // item_ is deleted with the node
};

// The node array. Slots below the count may be empty after removals without shift; slots from
// the count up are always empty, and after every add the slot at the count exists. Every
// operation that others use is virtual and called through the object, so overrides are obeyed.
// No operation throws of its own; allocating a node or cloning a key may throw bad_alloc.
template <class T>
class clsCollection {
public:
    clsCollection() = default;
    virtual ~clsCollection();
    clsCollection(const clsCollection&) = delete;
    clsCollection& operator=(const clsCollection&) = delete;

    // Adding. Each returns the index of the new (or found) node, or -1 when the slot array
    // cannot be made or grown (the item then stays the caller's). The key is cloned; a null key
    // makes a node without key. With borrow the node never owns its item, otherwise it owns it
    // when the collection's own-items flag is set. Every add clears the sorted flag.
    virtual int Add(T* item, bool borrow);
    // The node's item under a clone of its key, borrow false. The node is neither stored nor
    // changed: when both now own the item the caller must clear or keep the given node.
    virtual int Add(const clsNodo<T>* node);
    virtual int Add(const clsVariant* key, T* item, bool borrow);  // the core add
    virtual int Add(const clsVariant& key, T* item, bool borrow);
    virtual int Add(const clsString& key, T* item, bool borrow);  // a text key, no duplicate check
    // The index of the node that has the key (the item stays the caller's), else the add.
    virtual int AddIfNotExists(const clsVariant& key, T* item, bool borrow);
    virtual int AddIfNotExists(const clsString& key, T* item, bool borrow);
    // Stores the item in the node that has the key, deleting the item it owned, and re-keys the
    // node with the given key; the node then owns the item per the own-items flag. Given the
    // item the node already holds, only the key changes. Else adds it (borrow false).
    virtual int AddOrReplace(const clsVariant& key, T* item);
    virtual int AddOrReplace(const clsString& key, T* item);

    // Moving and removing. The removals take three flags: shift closes the gap; detach keeps
    // the item alive for the caller; swap (ignored with detach) fills the gap with the last
    // node. Without shift or swap the slot stays empty and the count unchanged.
    // False for an index outside 0..count-1 or from == to; the nodes between shift by one.
    virtual bool Move(int from, int to);
    virtual int Remove(const clsVariant& key, bool shift, bool detach, bool swap);  // the count
    virtual int Remove(int index, bool shift, bool detach, bool swap);              // the count
    // The node holding exactly this pointer; the count, or -1 when no node holds it.
    virtual int RemoveItem(T* item, bool shift, bool detach, bool swap);
    // Removes every node from index on (below 1: everything, with the array); the count.
    // Without shift or swap it removes from the end.
    virtual int Truncate(int index, bool shift, bool detach, bool swap);
    // Packs the nodes that hold an item to the front in their order, deleting the others.
    virtual int Compact();
    // Empties the collection and frees the array; deleteNodes deletes every node (and the
    // items they own), otherwise the nodes are left to whoever holds them.
    virtual void Clear(bool deleteNodes);
    // Compacts, then orders the nodes by key: ascending puts nodes without key first,
    // descending last; equal keys in no fixed order. Only an ascending sort whose keys are all
    // of one kind and in order marks the collection sorted for the bisection of Search.
    virtual void Sort(bool descending);

    // Finding. Text keys compare without regard to ASCII case; a node without key never
    // matches. Search bisects a sorted collection of 6 or more slots, else scans in order.
    int Search(const clsVariant& key) const;  // the index, or -1
    int Search(const clsString& key) const;
    T* GetItemByKey(const clsString& key) const;  // null when absent
    T* operator[](const char* key) const;
    clsString GetKeyAsString(int index) const;  // empty for a bad index, empty slot or no key

    // Reading by index; null outside 0..count-1 and for an empty slot
    int Count() const { return count_; }
    int Capacity() const { return capacity_; }
    const clsNodo<T>* GetNode(int index) const;
    T* GetItem(int index) const;

    // Flags
    bool OwnsItems() const { return (flags_ & kOwnItems) != 0; }
    void SetOwnsItems(bool own);  // affects the nodes added from now on
    bool IsSorted() const { return (flags_ & kSorted) != 0; }
    bool IsDescending() const { return (flags_ & kDescending) != 0; }

    // Growth step of the adds: doubles the array (at least 2 slots). False when there is no
    // array or the larger one cannot be allocated; the old array then stays.
    bool Espandi();

protected:
    clsNodo<T>* Node(int index) { return const_cast<clsNodo<T>*>(GetNode(index)); }
    // Compact without the virtual call; returns the count.
    int PackNodes();
    // Heap sort of the slots 0..count-1 by compare(nodeA, nodeB), negative, 0 or positive.
    // In place, and in bounds whatever compare answers.
    template <class Compare>
    void SortNodes(Compare compare);
    void SetOrderFlags(bool sorted, bool descending);

private:
    static constexpr std::uint8_t kOwnItems = 1;    // bit 0: new nodes own their items
    static constexpr std::uint8_t kSorted = 4;      // bit 2: ascending key order, see Sort
    static constexpr std::uint8_t kDescending = 8;  // bit 3: direction of the last sort

    // Every slot empty; null when the allocation fails.
    static clsNodo<T>** NewSlots(int n);
    // True when no keyed node precedes a node without key and the keys, all of one kind,
    // never decrease: the condition for bisection.
    bool KeysAscending() const;
    // Search by a key that clsNodoBase::CheckKey takes: a variant's address or a text.
    template <class Key>
    int SearchKey(const Key& key) const;

    clsNodo<T>** items_ = nullptr;  // capacity_ slots from new[], or null
    int count_ = 0;                 // slots in use, some perhaps empty
    int capacity_ = 0;              // length of items_
    std::uint8_t flags_ = kOwnItems;
};

// ---------------------------------------------------------------- implementation

template <class T>
clsNodo<T>::~clsNodo() {
    if (own_) delete item_;
    item_ = nullptr;
}

template <class T>
clsCollection<T>::~clsCollection() {
    clsCollection<T>::Clear(true);
}

template <class T>
clsNodo<T>** clsCollection<T>::NewSlots(int n) {
    return new (std::nothrow) clsNodo<T>*[static_cast<std::size_t>(n)]();
}

template <class T>
bool clsCollection<T>::Espandi() {
    if (!items_ || capacity_ > std::numeric_limits<int>::max() / 2) return false;
    const int length = capacity_ < 1 ? 2 : capacity_ * 2;
    clsNodo<T>** grown = NewSlots(length);
    if (!grown) return false;
    std::copy(items_, items_ + count_, grown);
    delete[] items_;
    items_ = grown;
    capacity_ = length;
    return true;
}

template <class T>
int clsCollection<T>::Add(const clsVariant* key, T* item, bool borrow) {
    // 1. The first array. Every path that frees an array also zeroes the capacity, so it
    // always starts at 2 slots.
    if (!items_) {
        Clear(true);
        items_ = NewSlots(2);
        if (!items_) return -1;
        capacity_ = 2;
    }
    // 2. Grow on the add that would fill the last slot.
    if (count_ + 1 >= capacity_ && !Espandi()) return -1;
    // 3. The node; the item is stored after the key so a failed clone leaves it alone.
    std::unique_ptr<clsNodo<T>> node(new clsNodo<T>);
    node->SetKey(key);
    node->item_ = item;
    node->own_ = !borrow && OwnsItems();
    items_[count_] = node.release();
    flags_ &= ~kSorted;
    return count_++;
}

template <class T>
int clsCollection<T>::Add(T* item, bool borrow) {
    return Add(static_cast<const clsVariant*>(nullptr), item, borrow);
}

template <class T>
int clsCollection<T>::Add(const clsNodo<T>* node) {
    if (!node) return -1;
    return Add(node->GetKeyAsVar(), node->GetItem(), false);
}

template <class T>
int clsCollection<T>::Add(const clsVariant& key, T* item, bool borrow) {
    return Add(&key, item, borrow);
}

template <class T>
int clsCollection<T>::Add(const clsString& key, T* item, bool borrow) {
    return Add(clsVariantString(key), item, borrow);
}

template <class T>
int clsCollection<T>::AddIfNotExists(const clsVariant& key, T* item, bool borrow) {
    const int found = Search(key);
    return found >= 0 ? found : Add(key, item, borrow);
}

template <class T>
int clsCollection<T>::AddIfNotExists(const clsString& key, T* item, bool borrow) {
    return AddIfNotExists(clsVariantString(key), item, borrow);
}

template <class T>
int clsCollection<T>::AddOrReplace(const clsVariant& key, T* item) {
    const int found = Search(key);
    if (found < 0) return Add(key, item, false);
    clsNodo<T>* node = items_[found];
    node->SetKey(key);
    // A key of another kind may no longer fit the order.
    flags_ &= ~kSorted;
    if (node->item_ == item) return found;  // deleting it would leave a dangling item
    if (node->own_) delete node->item_;
    node->item_ = item;
    node->own_ = OwnsItems();
    return found;
}

template <class T>
int clsCollection<T>::AddOrReplace(const clsString& key, T* item) {
    return AddOrReplace(clsVariantString(key), item);
}

template <class T>
bool clsCollection<T>::Move(int from, int to) {
    if (from < 0 || to < 0 || from >= count_ || to >= count_ || from == to) return false;
    clsNodo<T>* node = items_[from];
    if (from < to)
        std::move(items_ + from + 1, items_ + to + 1, items_ + from);
    else
        std::move_backward(items_ + to, items_ + from, items_ + from + 1);
    items_[to] = node;
    flags_ &= ~kSorted;
    return true;
}

template <class T>
int clsCollection<T>::Remove(const clsVariant& key, bool shift, bool detach, bool swap) {
    const int found = Search(key);
    return found < 0 ? count_ : Remove(found, shift, detach, swap);
}

template <class T>
int clsCollection<T>::Remove(int index, bool shift, bool detach, bool swap) {
    if (index < 0 || !items_ || index >= count_) return count_;
    if (clsNodo<T>* node = items_[index]) {
        if (detach) node->own_ = false;
        items_[index] = nullptr;
        delete node;
    }
    if (swap && !detach) {
        --count_;
        if (index < count_) flags_ &= ~kSorted;  // the last node leaves its place in the order
        items_[index] = items_[count_];
        items_[count_] = nullptr;
    } else if (shift) {
        std::move(items_ + index + 1, items_ + count_, items_ + index);
        items_[--count_] = nullptr;
    }
    return count_;
}

template <class T>
int clsCollection<T>::RemoveItem(T* item, bool shift, bool detach, bool swap) {
    if (!item || count_ == 0) return -1;
    for (int i = 0; i < count_; ++i)
        if (items_[i] && items_[i]->item_ == item) return Remove(i, shift, detach, swap);
    return -1;
}

template <class T>
int clsCollection<T>::Truncate(int index, bool shift, bool detach, bool swap) {
    if (index < 1) {
        // The detached items stay alive for the caller, as with the other removals.
        if (detach)
            for (int i = 0; i < count_; ++i)
                if (items_[i]) items_[i]->own_ = false;
        Clear(true);
        return count_;
    }
    // A removal without shift or swap would keep the count: take the last node instead.
    const bool fromEnd = !shift && (!swap || detach);
    while (count_ > index) {
        const int before = count_;
        if (fromEnd)
            Remove(count_ - 1, true, detach, false);
        else
            Remove(index, shift, detach, swap);
        if (count_ >= before) break;  // an override that removes nothing must not loop forever
    }
    return count_;
}

template <class T>
int clsCollection<T>::PackNodes() {
    int kept = 0;
    for (int i = 0; i < count_; ++i) {
        clsNodo<T>* node = items_[i];
        items_[i] = nullptr;
        if (!node) continue;
        if (node->item_)
            items_[kept++] = node;
        else
            delete node;
    }
    count_ = kept;
    return kept;
}

template <class T>
int clsCollection<T>::Compact() {
    return PackNodes();
}

template <class T>
void clsCollection<T>::Clear(bool deleteNodes) {
    if (items_ && deleteNodes)
        for (int i = 0; i < capacity_; ++i) delete items_[i];
    delete[] items_;
    items_ = nullptr;
    count_ = 0;
    capacity_ = 0;
}

template <class T>
template <class Compare>
void clsCollection<T>::SortNodes(Compare compare) {
    clsNodo<T>** nodes = items_;
    // Moves the node at root down until both children are not greater; the child indexes
    // depend only on end, never on what compare answers.
    const auto siftDown = [&](int root, int end) {
        for (;;) {
            const std::int64_t left = 2 * static_cast<std::int64_t>(root) + 1;
            if (left >= end) return;
            int child = static_cast<int>(left);
            if (child + 1 < end && compare(nodes[child], nodes[child + 1]) < 0) ++child;
            if (compare(nodes[root], nodes[child]) >= 0) return;
            std::swap(nodes[root], nodes[child]);
            root = child;
        }
    };
    for (int i = count_ / 2 - 1; i >= 0; --i) siftDown(i, count_);
    for (int end = count_ - 1; end > 0; --end) {
        std::swap(nodes[0], nodes[end]);
        siftDown(0, end);
    }
}

template <class T>
void clsCollection<T>::SetOrderFlags(bool sorted, bool descending) {
    flags_ &= ~(kSorted | kDescending);
    if (sorted) flags_ |= kSorted;
    if (descending) flags_ |= kDescending;
}

template <class T>
void clsCollection<T>::SetOwnsItems(bool own) {
    if (own)
        flags_ |= kOwnItems;
    else
        flags_ &= ~kOwnItems;
}

template <class T>
bool clsCollection<T>::KeysAscending() const {
    const clsVariant* previous = nullptr;
    for (int i = 0; i < count_; ++i) {
        const clsVariant* key = items_[i] ? items_[i]->GetKeyAsVar() : nullptr;
        if (!key) {
            if (previous) return false;
            continue;
        }
        if (previous && (previous->GetType() != key->GetType() || previous->Compare(key) > 0))
            return false;
        previous = key;
    }
    return true;
}

template <class T>
void clsCollection<T>::Sort(bool descending) {
    Compact();
    if (count_ > 1) {
        // The callbacks read slots of clsNodoBase pointers: hand them converted copies.
        int (*const compare)(const void*, const void*) =
            descending ? clsNodoBase::qCompareDesc : clsNodoBase::qCompare;
        SortNodes(
            [compare](const clsNodoBase* a, const clsNodoBase* b) { return compare(&a, &b); });
    }
    // Bisection needs ascending order; a descending sort leaves the collection unsorted.
    SetOrderFlags(!descending && KeysAscending(), descending);
}

template <class T>
int clsCollection<T>::Search(const clsVariant& key) const {
    return SearchKey(&key);
}

template <class T>
int clsCollection<T>::Search(const clsString& key) const {
    return SearchKey(key);
}

template <class T>
template <class Key>
int clsCollection<T>::SearchKey(const Key& key) const {
    if (!items_) return -1;
    if (!IsSorted() || count_ < 6) {
        for (int i = 0; i < count_; ++i)
            if (items_[i] && items_[i]->CheckKey(key) == 0) return i;
        return -1;
    }
    // Bisection over [low, high); empty slots are stepped over to the nearest node below the
    // middle, else above it.
    int low = 0;
    while (low < count_ && !items_[low]) ++low;
    int high = count_;
    while (low < high) {
        const int middle = low + (high - low) / 2;
        int probe = middle;
        while (probe >= low && !items_[probe]) --probe;
        if (probe < low) {
            probe = middle + 1;
            while (probe < high && !items_[probe]) ++probe;
            if (probe >= high) return -1;
        }
        const int c = items_[probe]->CheckKey(key);
        if (c == 0) return probe;
        if (c < 0)
            low = std::max(probe, middle) + 1;
        else
            high = std::min(probe, middle);
    }
    return -1;
}

template <class T>
T* clsCollection<T>::GetItemByKey(const clsString& key) const {
    const int found = Search(key);
    return found < 0 ? nullptr : items_[found]->item_;
}

template <class T>
T* clsCollection<T>::operator[](const char* key) const {
    return GetItemByKey(clsString(key));
}

template <class T>
clsString clsCollection<T>::GetKeyAsString(int index) const {
    const clsNodo<T>* node = GetNode(index);
    return node ? node->GetKeyAsString() : clsString();
}

template <class T>
const clsNodo<T>* clsCollection<T>::GetNode(int index) const {
    return items_ && index >= 0 && index < count_ ? items_[index] : nullptr;
}

template <class T>
T* clsCollection<T>::GetItem(int index) const {
    const clsNodo<T>* node = GetNode(index);
    return node ? node->item_ : nullptr;
}

}  // namespace dorvbase
