// Tests of the untyped collection and the paged array: growth, insertion, removal through the
// deleter, compaction, moving, sorting, taking pointers out, assignment and pages of values.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "dorvbase/collections/clsVCollection.h"
#include "support/SelfAssign.h"

using dorvbase::clsTArray;
using dorvbase::clsTCollection;
using dorvbase::clsVCollection;

namespace {

// An int that records its own deletion.
struct Tracked {
    Tracked(int v, std::vector<int>* log) : value(v), deleted(log) {}
    // The destructor writes to the log unconditionally, so every Tracked needs a non-null log.
    ~Tracked() { deleted->push_back(value); }
    int value;
    std::vector<int>* deleted;
};

// The values of a collection of ints, "_" for an empty slot.
std::string Text(const clsVCollection& c) {
    std::string s;
    for (int i = 0; i < c.Count(); ++i) {
        if (i > 0) s += ' ';
        // Each slot is cast to const int*, so Text fits only collections that hold ints.
        s += c[i] ? std::to_string(*static_cast<const int*>(c[i])) : "_";
    }
    return s;
}

// A borrowing collection over ints kept by the caller; -1 stands for an empty slot.
struct IntSlots {
    // The slots point into values, which is not resized after this loop, so the pointers stay
    // valid. values is declared first, so it outlives the collection that points into it.
    explicit IntSlots(std::initializer_list<int> init) : values(init) {
        for (int& v : values) slots.Push(v < 0 ? nullptr : &v);
    }
    std::vector<int> values;
    clsVCollection slots{dorvbase::ocBorrow, nullptr};
};

// A qsort-style comparator: it gets pointers to slots, so each side is dereferenced twice and
// slots must be non-null. It returns -1, 0 or 1 (x > y converts to 0 or 1) instead of x - y, which
// could overflow for far-apart ints.
int CompareInts(const void* a, const void* b) {
    const int x = **static_cast<int* const*>(a);
    const int y = **static_cast<int* const*>(b);
    return x < y ? -1 : x > y;
}

}  // namespace

// A new collection already has capacity 1. The table matches growing to n + n/4 slots when n items
// no longer fit: the eighth push needs 8 slots, and 8 + 8/4 = 10 serves pushes up to the tenth.
TEST(clsVCollection, GrowsByAQuarter) {
    clsVCollection c(dorvbase::ocBorrow, nullptr);
    EXPECT_EQ(c.Capacity(), 1);
    EXPECT_EQ(c.Count(), 0);
    int x = 0;
    const int capacities[] = {1, 2, 3, 5, 5, 7, 7, 10, 10, 10, 13};
    for (int i = 0; i < 11; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(c.Push(&x), i);
        EXPECT_EQ(c.Capacity(), capacities[i]);
    }
    // Clear(false) leaves capacity 0, and the next Push allocates 1 + 1/4 = 1 slot.
    c.Clear(false);
    EXPECT_EQ(c.Capacity(), 0);
    EXPECT_EQ(c.Push(&x), 0);
    EXPECT_EQ(c.Capacity(), 1);
}

TEST(clsVCollection, AddsMovesAndExchanges) {
    struct Case {
        const char* name;
        bool (*edit)(clsVCollection& c, int* x);
        const char* after;
    };
    // Every case starts from a fresh 1 2 3, and edit returns true when the call behaves as
    // expected, negated for the refusals. Add at index 3, equal to the count, appends, while index
    // 4 is refused with -1. Move takes an item out and reinserts it, so Move(0, 2) gives 2 3 1.
    // SetItem with extension fills the gap with an empty slot, and Remove with shift closes the
    // gap.
    const Case cases[] = {
        {"Add 1", [](clsVCollection& c, int* x) { return c.Add(x, 1) == 1; }, "1 9 2 3"},
        {"Add 3", [](clsVCollection& c, int* x) { return c.Add(x, 3) == 3; }, "1 2 3 9"},
        {"Add 4", [](clsVCollection& c, int* x) { return c.Add(x, 4) == -1; }, "1 2 3"},
        {"Move 0 2", [](clsVCollection& c, int*) { return c.Move(0, 2); }, "2 3 1"},
        {"Move 2 0", [](clsVCollection& c, int*) { return c.Move(2, 0); }, "3 1 2"},
        {"Move 1 1", [](clsVCollection& c, int*) { return !c.Move(1, 1); }, "1 2 3"},
        {"Move 1 3", [](clsVCollection& c, int*) { return !c.Move(1, 3); }, "1 2 3"},
        {"Exchange 0 2", [](clsVCollection& c, int*) { return c.Exchange(0, 2); }, "3 2 1"},
        {"Exchange 1 1", [](clsVCollection& c, int*) { return c.Exchange(1, 1); }, "1 2 3"},
        {"Exchange -1 1", [](clsVCollection& c, int*) { return !c.Exchange(-1, 1); }, "1 2 3"},
        {"SetItem 4", [](clsVCollection& c, int* x) { return (c.SetItem(4, x, true), true); },
         "1 2 3 _ 9"},
        {"SetItem 4 no extend",
         [](clsVCollection& c, int* x) { return (c.SetItem(4, x, false), true); }, "1 2 3"},
        {"Remove 1 shift", [](clsVCollection& c, int*) { return c.Remove(1, true); }, "1 3"},
        {"Remove 2", [](clsVCollection& c, int*) { return c.Remove(2, false); }, "1 2"},
        {"Remove 3", [](clsVCollection& c, int*) { return !c.Remove(3, false); }, "1 2 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IntSlots s{1, 2, 3};
        int x = 9;
        EXPECT_TRUE(c.edit(s.slots, &x));
        EXPECT_EQ(Text(s.slots), c.after);
    }
}

TEST(clsVCollection, DeletesOwnedItemsThroughTheDeleter) {
    std::vector<int> deleted;
    {
        clsTCollection<Tracked> c(dorvbase::ocOwn);
        for (int v : {1, 2, 3}) c.Push(new Tracked(v, &deleted));
        EXPECT_TRUE(c.Remove(1, false));  // deleted, slot emptied, count kept
        EXPECT_EQ(deleted, std::vector<int>{2});
        EXPECT_EQ(c.Count(), 3);
        EXPECT_EQ(c[1], nullptr);
        EXPECT_TRUE(c.Remove(2, false));  // the last index: the count falls by one only
        EXPECT_EQ(c.Count(), 2);

        auto* replacement = new Tracked(4, &deleted);
        // SetItem with a different pointer deletes the old item 1.
        c.SetItem(0, replacement, false);
        EXPECT_EQ(deleted, (std::vector<int>{2, 3, 1}));
        c.SetItem(0, replacement, false);  // the same pointer stays
        EXPECT_EQ(deleted.size(), 3u);
        c.Push(new Tracked(5, &deleted));
    }
    // On destruction the remaining items 4 and 5 are deleted in index order.
    EXPECT_EQ(deleted, (std::vector<int>{2, 3, 1, 4, 5}));
}

TEST(clsVCollection, CompactsAndSorts) {
    IntSlots gaps{1, -1, 2, -1};
    // CompactNullItems drops empty slots and keeps the order of the rest. A second call on a
    // collection without gaps changes nothing.
    gaps.slots.CompactNullItems();
    EXPECT_EQ(Text(gaps.slots), "1 2");
    gaps.slots.CompactNullItems();
    EXPECT_EQ(Text(gaps.slots), "1 2");

    IntSlots s{5, -1, 3, 5, 1, 5, 2};
    // Seven slots give six values: the empty slot is gone after Sort, and the equal 5s sit
    // together.
    s.slots.Sort(CompareInts);
    EXPECT_EQ(Text(s.slots), "1 2 3 5 5 5");

    // The three-way partition against std::sort over many shapes and sizes.
    unsigned seed = 7;
    for (int n = 0; n < 60; ++n) {
        for (int range : {2, 5, 1000}) {
            std::vector<int> values(n);
            for (int& v : values)
                v = static_cast<int>((seed = seed * 1103515245 + 12345) >> 16) % range;
            if (range == 5 && n % 3 == 0) std::sort(values.begin(), values.end());
            if (range == 5 && n % 3 == 1) std::sort(values.rbegin(), values.rend());
            clsVCollection c(dorvbase::ocBorrow, nullptr);
            for (int& v : values) c.Push(&v);
            // QuickSort takes inclusive bounds, hence Count() - 1. For n = 0 the call is
            // QuickSort(0, -1) on an empty collection.
            c.QuickSort(0, c.Count() - 1, CompareInts);
            std::vector<int> got;
            for (int i = 0; i < c.Count(); ++i) got.push_back(*static_cast<int*>(c[i]));
            std::sort(values.begin(), values.end());
            ASSERT_EQ(got, values) << "n " << n << " range " << range;
        }
    }
}

// Equal keys must keep their push order: the 1s stay b before d and the 2s a before c, giving e b
// d a c.
TEST(clsVCollection, BubbleSortKeepsEqualItemsInOrder) {
    std::vector<std::pair<int, char>> items = {{2, 'a'}, {1, 'b'}, {2, 'c'}, {1, 'd'}, {0, 'e'}};
    clsVCollection c(dorvbase::ocBorrow, nullptr);
    for (auto& item : items) c.Push(&item);
    // Subtracting the firsts cannot overflow here because the keys are 0 to 2.
    c.BubbleSort(0, c.Count() - 1, [](const void* a, const void* b) {
        return (*static_cast<std::pair<int, char>* const*>(a))->first -
               (*static_cast<std::pair<int, char>* const*>(b))->first;
    });
    std::string order;
    for (int i = 0; i < c.Count(); ++i) order += static_cast<std::pair<int, char>*>(c[i])->second;
    EXPECT_EQ(order, "ebdac");
}

TEST(clsVCollection, TakesPointersOut) {
    IntSlots s{1, 2};
    // FindItem returns the index of a pointer, or -1 when it is absent. GetItem past the end
    // returns null.
    EXPECT_EQ(s.slots.FindItem(&s.values[1]), 1);
    EXPECT_EQ(s.slots.FindItem(nullptr), -1);
    EXPECT_EQ(s.slots.GetFirst(), &s.values[0]);
    EXPECT_EQ(s.slots.GetLast(), &s.values[1]);
    EXPECT_EQ(s.slots.GetItem(2), nullptr);

    EXPECT_EQ(s.slots.Pop(), &s.values[1]);
    EXPECT_EQ(Text(s.slots), "1");
    s.slots.Push(&s.values[1]);
    // Extract hands back the item but leaves an empty slot in its place instead of shifting. An
    // index past the end gives null.
    EXPECT_EQ(s.slots.Extract(0), &s.values[0]);
    EXPECT_EQ(Text(s.slots), "_ 2");
    EXPECT_EQ(s.slots.Extract(5), nullptr);

    std::vector<int> deleted;
    clsTCollection<Tracked> owning(dorvbase::ocOwn);
    owning.Push(new Tracked(7, &deleted));
    // Pop returns the last item without calling the deleter, so the caller must delete it. Popping
    // an empty collection gives null.
    Tracked* popped = static_cast<Tracked*>(owning.Pop());
    EXPECT_TRUE(deleted.empty());  // the deleter is not called
    delete popped;
    EXPECT_EQ(owning.Pop(), nullptr);
}

// After assignment only source owns item 1, so item 1 is deleted once, when source is destroyed.
// The null slot is copied too, giving a count of 2.
TEST(clsVCollection, AssignmentBorrows) {
    std::vector<int> deleted;
    {
        clsTCollection<Tracked> source(dorvbase::ocOwn);
        source.Push(new Tracked(1, &deleted));
        source.Push(nullptr);
        clsTCollection<Tracked> target(dorvbase::ocOwn);
        target.Push(new Tracked(9, &deleted));

        target = source;  // its own item goes; then it shares source's without owning them
        EXPECT_EQ(deleted, std::vector<int>{9});
        EXPECT_FALSE(target.IsOwner());
        ASSERT_EQ(target.Count(), 2);
        EXPECT_EQ(target[0], source[0]);
        // Self-assignment keeps the two slots.
        SelfAssign(target);
        EXPECT_EQ(target.Count(), 2);
    }
    EXPECT_EQ(deleted, (std::vector<int>{9, 1}));  // each object deleted once
}

// With 3 values per page, four Adds need two pages, and Next and High both report 4, one past the
// last added index. Two pages hold indexes 0 to 5, so GetAt(5) reaches a slot never added and
// GetAt(6) is out of range.
TEST(clsTArray, FillsPagesOfValues) {
    clsTArray<unsigned> ids(3);
    const unsigned values[] = {10, 20, 30, 40};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(ids.Add(values[i]), i);
    EXPECT_EQ(ids.Pages().Count(), 2);
    EXPECT_EQ(ids.Next(), 4);
    EXPECT_EQ(ids.High(), 4);
    ASSERT_NE(ids.GetAt(3), nullptr);
    EXPECT_EQ(*ids.GetAt(3), 40u);
    ASSERT_NE(ids.GetAt(5), nullptr);
    EXPECT_EQ(*ids.GetAt(5), 0u);  // a new page is zero
    EXPECT_EQ(ids.GetAt(6), nullptr);
    EXPECT_EQ(ids.GetAt(-1), nullptr);

    // Clear drops every page and resets Next and High, so the next Add starts again at index 0.
    ids.Clear();
    EXPECT_EQ(ids.Pages().Count(), 0);
    EXPECT_EQ(ids.Next(), 0);
    EXPECT_EQ(ids.High(), 0);
    EXPECT_EQ(ids.Add(50), 0);
    EXPECT_EQ(*ids.GetAt(0), 50u);

    // A page size of 0 cannot hold a value: Add fails with -1 and nothing is readable.
    clsTArray<unsigned> broken(0);
    EXPECT_EQ(broken.Add(1), -1);
    EXPECT_EQ(broken.GetAt(0), nullptr);
}
