// clsPCollection.h
// The plainest container of the library: a growable array of pointers to T that owns the
// objects it points to when its own flag is set. Slots below the count may be empty (null).
// Template only; each library makes the instances of its own element types.
#pragma once

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <utility>

namespace dorvbase {

template <class T>
class clsPCollection {
public:
    // Construction. An owning collection deletes its objects when they are removed, replaced
    // or cleared with the delete flag, and when it is destroyed.
    explicit clsPCollection(bool bOwn = true) : own_(bOwn) {}
    virtual ~clsPCollection();
    clsPCollection(const clsPCollection&) = delete;

    // Assignment: empties this collection, then holds the other's items in the same slots.
    // An owning collection holds copies (T's copy constructor), a borrowing one the other's
    // pointers, so two collections never own the same objects. Throws the C string
    // "not enough memory" when the room cannot be made; the collection is then unchanged.
    clsPCollection& operator=(const clsPCollection& other);

    // Storage
    // Makes room for n slots (n < 1 counts as 1); never shrinks. False when n is below the
    // count or the allocation fails (the collection is then unchanged).
    bool Resize(int n);
    // Empties the collection, deleting owned objects when bDelete is set; bKeepArray keeps the
    // slots allocated for reuse.
    void Clear(bool bDelete, bool bKeepArray);
    // Gives an empty collection without array the caller's capacity slots (capacity >= 1) as
    // its array. The caller keeps them alive as long as the collection uses them and frees
    // them; growing beyond them moves the items to an array of the collection's own.
    void UseArray(T** slots, int capacity);

    // Adding and removing
    // Inserts item (null allowed) at pos, moving the later slots up, or appends it when
    // pos < 0. Returns the index used; -1 when the array cannot grow or pos is beyond the count.
    int Add(T* item, int pos);
    // Deletes the owned object at i (a borrowing collection leaves the slot as it is); bShift
    // closes the gap. Empty slots at the end then leave the count. False for a bad index.
    bool Remove(int i, bool bShift);
    // Stores item at i, deleting the owned object it replaces (unless it is item itself).
    // An i at or beyond the count is reached by appending empty slots when bExtend is set.
    // True when stored; false for i < 0, for i beyond the count without bExtend, and when the
    // array cannot grow (nothing changes then).
    bool SetItem(int i, T* item, bool bExtend);

    // Comparing
    // Three-way comparison of two slots (by address, as qsort and bsearch pass them): empty
    // slots first, then by T's == and >.
    static int TSearchFunction(T** a, T** b);
    // TSearchFunction in the signature the C library's qsort and bsearch take.
    static int QSortCompare(const void* a, const void* b);
    // Element by element: 1, 0 or -1. An empty slot sorts before an item; a collection that
    // equals the start of a longer one compares less.
    int Compare(const clsPCollection& other) const;

    // Reading; a bad index gives null
    T* GetItem(int i) const { return items_ && i >= 0 && i < count_ ? items_[i] : nullptr; }
    T* operator[](int i) const { return GetItem(i); }
    int Count() const { return count_; }
    int Capacity() const { return capacity_; }
    bool IsOwner() const { return own_; }
    // The slots themselves (count of them in use), for qsort, bsearch and derived classes;
    // null while there is no array.
    T** Items() { return items_; }
    T* const* Items() const { return items_; }

private:
    // Grows the array by the rule capacity * 5 / 4 + 1 (1 from empty); false on failure.
    bool Grow();
    void DeleteItems();

    // Frees the array unless it is the caller's (UseArray).
    void FreeArray() {
        if (ownArray_) delete[] items_;
        ownArray_ = true;
    }

    T** items_ = nullptr;   // capacity_ slots from new[] or UseArray, or null
    int count_ = 0;         // slots in use; those below may be null
    int capacity_ = 0;      // slots allocated
    bool own_;              // the objects in the slots are ours to delete
    bool ownArray_ = true;  // items_ came from new[] here
};

// ---------------------------------------------------------------- implementation

template <class T>
clsPCollection<T>::~clsPCollection() {
    DeleteItems();
    FreeArray();
}

template <class T>
clsPCollection<T>& clsPCollection<T>::operator=(const clsPCollection& other) {
    if (&other == this) return *this;
    // Built aside and swapped in, so a failure leaves this collection as it was.
    clsPCollection copy(own_);
    if (!copy.Resize(other.count_)) throw "not enough memory";
    for (int i = 0; i < other.count_; ++i) {
        T* item = other.items_[i];
        if (item && own_) {
            try {
                item = new T(*item);
            } catch (const std::bad_alloc&) {
                throw "not enough memory";
            }
        }
        copy.items_[copy.count_++] = item;
    }
    std::swap(items_, copy.items_);
    std::swap(count_, copy.count_);
    std::swap(capacity_, copy.capacity_);
    std::swap(ownArray_, copy.ownArray_);
    return *this;
}

template <class T>
bool clsPCollection<T>::Resize(int n) {
    if (items_) {
        if (n < count_) return false;
        if (n <= capacity_) return true;
    }
    if (n < 1) n = 1;
    T** grown = new (std::nothrow) T*[static_cast<std::size_t>(n)];
    if (!grown) return false;
    if (count_ > 0) std::memcpy(grown, items_, sizeof(T*) * static_cast<std::size_t>(count_));
    std::fill(grown + count_, grown + n, nullptr);
    FreeArray();
    items_ = grown;
    capacity_ = n;
    return true;
}

template <class T>
bool clsPCollection<T>::Grow() {
    if (count_ < 1) return Resize(1);
    const std::int64_t grown = static_cast<std::int64_t>(capacity_) * 5 / 4 + 1;
    if (grown > std::numeric_limits<int>::max()) return false;
    return Resize(static_cast<int>(grown));
}

template <class T>
void clsPCollection<T>::DeleteItems() {
    if (!own_) return;
    for (int i = 0; i < count_; ++i) delete items_[i];
}

template <class T>
void clsPCollection<T>::Clear(bool bDelete, bool bKeepArray) {
    if (bDelete) DeleteItems();
    if (bKeepArray) {
        // Nulled so that no stale pointer waits beyond the count.
        if (items_) std::fill(items_, items_ + count_, nullptr);
        count_ = 0;
        return;
    }
    FreeArray();
    items_ = nullptr;
    count_ = 0;
    capacity_ = 0;
}

template <class T>
void clsPCollection<T>::UseArray(T** slots, int capacity) {
    assert(!items_ && slots && capacity >= 1);
    std::fill(slots, slots + capacity, nullptr);
    items_ = slots;
    capacity_ = capacity;
    ownArray_ = false;
}

template <class T>
int clsPCollection<T>::Add(T* item, int pos) {
    if (pos > count_) return -1;
    if (count_ == capacity_ && !Grow()) return -1;
    if (pos < 0) {
        pos = count_;
    } else if (pos < count_) {
        std::memmove(items_ + pos + 1, items_ + pos,
                     sizeof(T*) * static_cast<std::size_t>(count_ - pos));
    }
    items_[pos] = item;
    ++count_;
    return pos;
}

template <class T>
bool clsPCollection<T>::Remove(int i, bool bShift) {
    if (!items_ || i < 0 || i >= count_) return false;
    if (own_) {
        delete items_[i];
        items_[i] = nullptr;
    }
    if (bShift) {
        std::memmove(items_ + i, items_ + i + 1,
                     sizeof(T*) * static_cast<std::size_t>(count_ - i - 1));
        items_[--count_] = nullptr;
    }
    while (count_ > 0 && !items_[count_ - 1]) --count_;
    return true;
}

template <class T>
bool clsPCollection<T>::SetItem(int i, T* item, bool bExtend) {
    if (i < 0) return false;
    if (i >= count_) {
        if (!bExtend) return false;
        const int before = count_;
        while (count_ <= i) {
            if (Add(nullptr, -1) < 0) {
                count_ = before;
                return false;
            }
        }
    }
    if (own_ && items_[i] != item) delete items_[i];
    items_[i] = item;
    return true;
}

template <class T>
int clsPCollection<T>::TSearchFunction(T** a, T** b) {
    const bool hasB = b && *b;
    if (!a || !*a) return hasB ? -1 : 0;
    if (!hasB) return 1;
    if (**a == **b) return 0;
    return **a > **b ? 1 : -1;
}

template <class T>
int clsPCollection<T>::QSortCompare(const void* a, const void* b) {
    return TSearchFunction(static_cast<T**>(const_cast<void*>(a)),
                           static_cast<T**>(const_cast<void*>(b)));
}

template <class T>
int clsPCollection<T>::Compare(const clsPCollection& other) const {
    for (int i = 0; i < count_; ++i) {
        const T* a = items_[i];
        if (!other.items_ || i >= other.count_) {
            if (a) return 1;
            continue;
        }
        const T* b = other.items_[i];
        if (!a || !b) {
            if (a) return 1;
            if (b) return -1;
            continue;
        }
        if constexpr (requires {
                          *a > *b;
                          *a < *b;
                      }) {
            if (*a > *b) return 1;
            if (*a < *b) return -1;
        } else {
            const int c = a->Compare(*b);
            if (c != 0) return c > 0 ? 1 : -1;
        }
    }
    return other.count_ > count_ ? -1 : 0;
}

}  // namespace dorvbase
