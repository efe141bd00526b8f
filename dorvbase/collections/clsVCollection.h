// clsVCollection.h
// Untyped pointer collections: clsVCollection keeps void* slots and deletes owned objects
// through a deleter callback; clsTCollection<T> installs a deleter for T; clsTArray<T> is a
// paged array of plain values that grows page by page without moving what it holds.
#pragma once

#include <cassert>
#include <limits>
#include <memory>

#include "dorvbase/collections/HandOver.h"

namespace dorvbase {

// The ownership tag of clsVCollection: the collection owns its objects when the tag is 1.
enum tagOwnCollection : int {
    ocBorrow = 0,  // the objects belong to someone else
    ocOwn = 1,     // the collection deletes its objects through its deleter
};

using clsVPointer = void*;

class clsVCollection {
public:
    // Deletes the object in a slot that holds a pointer; may null the slot.
    using Deleter = void (*)(void*&);
    // Compares two slots by address, as qsort does: negative, zero or positive.
    using CompareFn = int (*)(const void*, const void*);

    // An empty collection with one slot allocated. deleter may be null: nothing is deleted.
    clsVCollection(tagOwnCollection tag, Deleter deleter);
    clsVCollection(const clsVCollection&) = delete;

    // Assignment: empties this collection (deleting what it owns), then borrows every pointer
    // of the other, empty ones included, in order. The objects stay the other's: this
    // collection no longer owns its items, so no object ever has two owners.
    virtual clsVCollection& operator=(const clsVCollection& other);
    // Deletes the owned objects.
    virtual ~clsVCollection();

    // Slots
    // The address of slot i; null for i below 0 or at or beyond the count. Every operation
    // below but Resize reaches the slots through it.
    virtual void** GetPointer(int i) const;
    // Makes room for n slots (never shrinks); true. An allocation failure throws bad_alloc
    // and leaves the collection as it was.
    virtual bool Resize(int n);
    // Deletes the owned objects when bDelete is set, then frees the slots.
    virtual void Clear(bool bDelete);
    // Deletes the owned object at i; bShift closes the gap, otherwise the slot stays (the
    // count falls only when i was the last). False for a bad index.
    virtual bool Remove(int i, bool bShift);
    // Moves the non-null pointers to the front in their order; the count becomes theirs.
    virtual void CompactNullItems();
    // Swaps slots a and b; false unless both are below the count.
    virtual bool Exchange(int a, int b);
    // Takes the pointer at from out and puts it at to, the ones between moving towards from;
    // false unless both are below the count and differ.
    virtual bool Move(int from, int to);
    // Inserts p at pos (0 to the count) or appends it (pos < 0); the index used, or -1 when
    // pos is beyond the count or the slots cannot grow.
    virtual int Add(void* p, int pos);
    // Stores p at i, deleting the owned object it replaces; an i at or beyond the count is
    // reached by appending empty slots when bExtend is set, and nothing happens otherwise.
    virtual void SetItem(int i, void* p, bool bExtend);
    // The first index holding exactly p; -1 when p is null or absent.
    virtual int FindItem(const void* p) const;
    // Add(p, -1).
    virtual int Push(void* p);
    // Drops the empty slots, then sorts the rest with QuickSort.
    virtual void Sort(CompareFn cmp);

    // Calls the deleter on a slot that holds a pointer.
    void DeleteItem(clsVPointer* slot);

    // Reading; a bad index (or an empty collection) gives null
    void* operator[](int i) const { return GetItem(i); }
    void* GetItem(int i) const;
    void* GetFirst() const { return GetItem(0); }
    void* GetLast() const { return GetItem(count_ - 1); }
    int Count() const { return count_; }
    int Capacity() const { return capacity_; }
    bool IsOwner() const { return own_; }

    // Taking out without deleting
    // The last pointer, its slot nulled and the count lowered; null when empty.
    void* Pop();
    // The pointer at i, its slot nulled; the count stays. Null for a bad index.
    void* Extract(int i);

    // Sorting slots lo to hi (both below the count; another range changes nothing)
    // Three-way quicksort around the last slot of the range.
    void QuickSort(int lo, int hi, CompareFn cmp);
    // Insertion by adjacent swaps; equal items keep their order.
    void BubbleSort(int lo, int hi, CompareFn cmp);

private:
    void*& Slot(int i) const;
    void Swap(int a, int b);
    // Grows by the rule (count * 5 + 1) / 4 + 1; false when a derived Resize refuses.
    bool Grow();

    void** slots_ = nullptr;  // capacity_ slots from new[], zero-filled when made
    Deleter deleter_;         // may be null
    int count_ = 0;           // slots in use
    int capacity_ = 0;        // slots allocated
    bool own_;                // objects are deleted through deleter_
};

// A collection of T objects, deleted as T when owned.
template <class T>
class clsTCollection : public clsVCollection {
public:
    explicit clsTCollection(tagOwnCollection tag) : clsVCollection(tag, &DeleteSlot) {}
    ~clsTCollection() override = default;

    // The installed deleter: deletes the object in the slot (if any) and nulls the slot.
    static void DeleteTObject(T*& slot) {
        delete slot;
        slot = nullptr;
    }

private:
    static void DeleteSlot(void*& slot) {
        T* object = static_cast<T*>(slot);
        DeleteTObject(object);
        slot = object;
    }
};

// One page of a clsTArray: size values, zero when made.
template <class T>
class clsTPage {
public:
    explicit clsTPage(int size)
        : values_(new T[size > 0 ? size : 0]()), size_(size > 0 ? size : 0) {}
    virtual ~clsTPage() { delete[] values_; }
    clsTPage(const clsTPage&) = delete;
    clsTPage& operator=(const clsTPage&) = delete;

    T* Values() { return values_; }
    const T* Values() const { return values_; }
    int Size() const { return size_; }

private:
    T* values_;  // size_ values from new[]
    int size_;
};

// Plain values in pages of a fixed size: value i is at position i % page size of page
// i / page size. Pages are made as the values reach them and live until Clear.
template <class T>
class clsTArray {
public:
    explicit clsTArray(int pageSize) : pages_(ocOwn), pageSize_(pageSize) {}
    virtual ~clsTArray() = default;
    clsTArray(const clsTArray&) = delete;
    clsTArray& operator=(const clsTArray&) = delete;

    // Stores value at the next index and returns that index; -1 when the page size is below
    // 1 or the index range is used up. A failed page allocation throws bad_alloc.
    int Add(const T& value);
    // The value at i; null when its page does not exist. Indexes at or beyond the next index
    // of an existing page read as 0.
    const T* GetAt(int i) const;
    // Deletes every page; the next and the high index return to 0.
    void Clear();

    int Next() const { return next_; }  // where the next value goes
    int High() const { return high_; }  // the highest next index reached
    int PageSize() const { return pageSize_; }
    const clsTCollection<clsTPage<T>>& Pages() const { return pages_; }

private:
    clsTCollection<clsTPage<T>> pages_;  // owning; page p holds values p * pageSize_ onwards
    int pageSize_;
    int next_ = 0;
    int high_ = 0;
};

// ---------------------------------------------------------------- clsTArray

template <class T>
int clsTArray<T>::Add(const T& value) {
    if (pageSize_ < 1 || next_ == std::numeric_limits<int>::max()) return -1;
    const int page = next_ / pageSize_;
    auto* target = static_cast<clsTPage<T>*>(pages_.GetItem(page));
    if (!target) {
        // Pages are only ever appended, so a missing page is the next one.
        assert(page == pages_.Count());
        const int added = HandOver(pages_, std::make_unique<clsTPage<T>>(pageSize_), -1);
        if (added < 0) return -1;
        target = static_cast<clsTPage<T>*>(pages_.GetItem(added));
    }
    const int position = next_ % pageSize_;
    if (position >= target->Size()) return -1;
    target->Values()[position] = value;
    const int index = next_++;
    if (next_ > high_) high_ = next_;
    return index;
}

template <class T>
const T* clsTArray<T>::GetAt(int i) const {
    if (i < 0 || pageSize_ < 1) return nullptr;
    const auto* page = static_cast<const clsTPage<T>*>(pages_.GetItem(i / pageSize_));
    const int position = i % pageSize_;
    if (!page || position >= page->Size()) return nullptr;
    return page->Values() + position;
}

template <class T>
void clsTArray<T>::Clear() {
    next_ = 0;
    high_ = 0;
    pages_.Clear(true);
}

}  // namespace dorvbase
