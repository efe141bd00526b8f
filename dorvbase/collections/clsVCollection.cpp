// clsVCollection.cpp
// The untyped pointer collection: growth, insertion and removal through the virtual slot
// accessor, and its three-way quicksort and insertion sort over slot addresses.
#include "dorvbase/collections/clsVCollection.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <utility>

namespace dorvbase {

clsVCollection::clsVCollection(tagOwnCollection tag, Deleter deleter)
    : deleter_(deleter), own_(tag == ocOwn) {
    // Allocates one zeroed slot up front, so the first Add finds room without growing.
    Resize(1);
}

clsVCollection& clsVCollection::operator=(const clsVCollection& other) {
    if (&other == this) return *this;
    // Clear also frees the slot array, so the Adds below regrow from zero capacity: Grow gives 1,
    // 2, 3, 5, 7, 10 slots in turn.
    Clear(true);
    // Cleared after the deletion so that the copied pointers, which stay the other collection's,
    // are never deleted by this one.
    own_ = false;
    for (int i = 0; i < other.count_; ++i) Add(other.GetItem(i), -1);
    return *this;
}

clsVCollection::~clsVCollection() {
    if (own_)
        for (int i = 0; i < count_; ++i) DeleteItem(&slots_[i]);
    delete[] slots_;
}

// ---------------------------------------------------------------- slots

void** clsVCollection::GetPointer(int i) const {
    return i >= 0 && i < count_ ? &slots_[i] : nullptr;
}

void*& clsVCollection::Slot(int i) const {
    void** slot = GetPointer(i);
    assert(slot);
    return *slot;
}

void clsVCollection::Swap(int a, int b) {
    std::swap(Slot(a), Slot(b));
}

bool clsVCollection::Resize(int n) {
    if (capacity_ >= n) return true;
    // The trailing () zero-fills the new slots, so slots past the count start null; if new throws,
    // the old array is untouched.
    void** grown = new void*[static_cast<std::size_t>(n)]();
    std::copy(slots_, slots_ + capacity_, grown);
    delete[] slots_;
    slots_ = grown;
    capacity_ = n;
    return true;
}

bool clsVCollection::Grow() {
    // Examples: count 4 gives 21 / 4 + 1 = 6, and count 8 gives 41 / 4 + 1 = 11; the 64-bit
    // product keeps count * 5 from overflowing int before the limit check.
    const std::int64_t grown = (std::int64_t{count_} * 5 + 1) / 4 + 1;
    if (grown > std::numeric_limits<int>::max()) throw std::bad_alloc();
    return Resize(static_cast<int>(grown));
}

void clsVCollection::Clear(bool bDelete) {
    if (bDelete && own_)
        for (int i = 0; i < count_; ++i) DeleteItem(GetPointer(i));
    delete[] slots_;
    slots_ = nullptr;
    count_ = 0;
    capacity_ = 0;
}

void clsVCollection::DeleteItem(clsVPointer* slot) {
    if (deleter_ && slot && *slot) deleter_(*slot);
}

// ---------------------------------------------------------------- adding and removing

int clsVCollection::Add(void* p, int pos) {
    // A pos equal to the count appends; only larger values are refused.
    if (pos > count_) return -1;
    if (count_ == capacity_ && !Grow()) return -1;
    ++count_;
    // The count rises first so that Slot can reach the new last index, which GetPointer refuses
    // while it equals the count.
    if (pos < 0) pos = count_ - 1;
    // Copies from the top down so each pointer is read before it is overwritten; count 3 and pos 1
    // give slot 3 from 2, slot 2 from 1, then p in slot 1.
    for (int k = count_ - 1; k > pos; --k) Slot(k) = Slot(k - 1);
    Slot(pos) = p;
    return pos;
}

int clsVCollection::Push(void* p) {
    return Add(p, -1);
}

bool clsVCollection::Remove(int i, bool bShift) {
    if (i < 0 || i >= count_) return false;
    // The deleter may null the slot; without bShift that empty slot stays where it is.
    if (own_) DeleteItem(GetPointer(i));
    if (bShift) {
        for (int k = i; k < count_ - 1; ++k) Slot(k) = Slot(k + 1);
        // Keeps the slot past the count null, as Resize made it.
        Slot(count_ - 1) = nullptr;
        --count_;
    } else if (i == count_ - 1) {
        --count_;
    }
    return true;
}

void clsVCollection::SetItem(int i, void* p, bool bExtend) {
    if (i < 0) return;
    if (i >= count_) {
        if (!bExtend) return;
        // Appended one at a time with the usual growth; a failure takes them back.
        const int before = count_;
        try {
            while (count_ <= i) {
                // Each appended slot holds null, so undoing the loop only restores the count;
                // nothing needs deleting.
                if (Add(nullptr, -1) < 0) {
                    count_ = before;
                    return;
                }
            }
        } catch (...) {
            count_ = before;
            throw;
        }
    }
    void*& slot = Slot(i);
    // Storing the same pointer again returns before the deleter, which would otherwise delete the
    // object being kept.
    if (slot == p) return;
    if (own_) DeleteItem(&slot);
    slot = p;
}

void clsVCollection::CompactNullItems() {
    int kept = 0;
    for (int r = 0; r < count_; ++r) {
        // r never falls behind kept, so this order-keeping forward copy overwrites only slots
        // already read.
        if (void* p = Slot(r)) Slot(kept++) = p;
    }
    // Nulls the vacated tail, whose pointers were copied forward and would otherwise appear twice.
    for (int k = kept; k < count_; ++k) Slot(k) = nullptr;
    count_ = kept;
}

bool clsVCollection::Exchange(int a, int b) {
    if (a < 0 || b < 0 || a >= count_ || b >= count_) return false;
    Swap(a, b);
    return true;
}

bool clsVCollection::Move(int from, int to) {
    if (from < 0 || to < 0 || from >= count_ || to >= count_ || from == to) return false;
    // Example: from 1 to 3 on a,b,c,d gives a,c,d,b; from 3 to 1 gives a,d,b,c.
    void* moved = Slot(from);
    if (from < to) {
        for (int k = from; k < to; ++k) Slot(k) = Slot(k + 1);
    } else {
        for (int k = from; k > to; --k) Slot(k) = Slot(k - 1);
    }
    Slot(to) = moved;
    return true;
}

int clsVCollection::FindItem(const void* p) const {
    if (!p) return -1;
    for (int i = 0; i < count_; ++i)
        if (Slot(i) == p) return i;
    return -1;
}

// ---------------------------------------------------------------- reading and taking out

void* clsVCollection::GetItem(int i) const {
    void** slot = GetPointer(i);
    return slot ? *slot : nullptr;
}

void* clsVCollection::Pop() {
    if (count_ < 1) return nullptr;
    // The slot is nulled before the count drops, so neither a later Add nor the destructor sees
    // the taken pointer.
    void* p = std::exchange(Slot(count_ - 1), nullptr);
    --count_;
    return p;
}

void* clsVCollection::Extract(int i) {
    void** slot = GetPointer(i);
    return slot ? std::exchange(*slot, nullptr) : nullptr;
}

// ---------------------------------------------------------------- sorting

void clsVCollection::Sort(CompareFn cmp) {
    // With fewer than two slots the sort returns before compacting, so a single null slot stays.
    if (count_ < 2) return;
    CompactNullItems();
    QuickSort(0, count_ - 1, cmp);
}

void clsVCollection::QuickSort(int lo, int hi, CompareFn cmp) {
    if (lo < 0 || hi >= count_) return;
    // The comparer receives slot addresses, as qsort does, not the pointers stored in them.
    auto compare = [&](int a, int b) { return cmp(GetPointer(a), GetPointer(b)); };
    auto order = [&](int a, int b) {
        if (compare(a, b) > 0) Swap(a, b);
    };
    for (;;) {
        // 1. Short ranges.
        const int n = hi - lo + 1;
        if (n <= 1) return;
        if (n == 2) {
            order(lo, hi);
            return;
        }
        if (n == 3) {
            // Three compare-and-swap steps sort three slots: the first two leave the largest at
            // hi, the third orders the remaining pair.
            order(lo, hi);
            order(lo + 1, hi);
            order(lo, lo + 1);
            return;
        }

        // 2. Partition around the pointer in slot hi, which stays there: lo..i-1 below it,
        // i..j-1 not yet examined, j..k-1 above it, k..hi equal to it.
        int i = lo;
        int j = hi;
        int k = hi;
        while (j > i) {
            const int c = compare(i, hi);
            if (c < 0) {
                ++i;
            } else if (c == 0) {
                // The equal item reaches j - 1, then trades with the last item above the pivot at
                // k - 1, so the above run and the equal block both move down one slot.
                if (j - 1 > i) Swap(i, j - 1);
                if (j - 1 != k - 1) Swap(j - 1, k - 1);
                --j;
                --k;
            } else {
                // 3. Look down from j - 1 for an item below the pivot to trade with slot i.
                int r = j - 1;
                while (r > i) {
                    const int d = compare(r, hi);
                    if (d > 0) {
                        --r;
                    } else if (d == 0) {
                        Swap(r, k - 1);
                        --k;
                        --r;
                    } else {
                        Swap(r, i);
                        ++i;
                        break;
                    }
                }
                j = std::min(r, k);
            }
        }

        // 4. The equal block follows the lower part; the upper part starts after it.
        const int equal = hi - k + 1;
        // Trades the equal block with the start of the upper part, so the pivot's equals sit
        // between the two parts and are left out of both.
        for (int m = 0; m < equal; ++m) Swap(j + m, k + m);
        const int upper = j + equal;

        // 5. Recurse into the smaller part and loop on the larger, so the stack stays
        // O(log n) deep even on sorted input.
        if (j - lo < hi - upper + 1) {
            // Recursing only into the smaller side at least halves the range per level; the loop
            // then carries on with the larger side.
            QuickSort(lo, j - 1, cmp);
            lo = upper;
        } else {
            QuickSort(upper, hi, cmp);
            hi = j - 1;
        }
    }
}

void clsVCollection::BubbleSort(int lo, int hi, CompareFn cmp) {
    if (lo < 0 || hi >= count_) return;
    for (int m = lo + 1; m <= hi; ++m) {
        // The strict < 0 stops at an equal neighbour, which keeps equal items in order; inserting
        // 2 after 1,3 takes one swap.
        for (int p = m; p > lo && cmp(GetPointer(p), GetPointer(p - 1)) < 0; --p) Swap(p, p - 1);
    }
}

}  // namespace dorvbase
