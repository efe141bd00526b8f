// Tests of the pointer array: growth, insertion, removal with and without shifting, SetItem,
// qsort and bsearch through TSearchFunction (with book-like entries), Compare and assignment.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

#include "dorvbase/collections/clsPCollection.h"
#include "support/SelfAssign.h"

using dorvbase::clsPCollection;

namespace {

// An item that records its own deletion.
struct Tracked {
    Tracked(int v, std::vector<int>* log) : value(v), deleted(log) {}
    Tracked(const Tracked&) = default;
    ~Tracked() {
        if (deleted) deleted->push_back(value);
    }
    bool operator==(const Tracked& other) const { return value == other.value; }
    bool operator>(const Tracked& other) const { return value > other.value; }
    bool operator<(const Tracked& other) const { return value < other.value; }

    int value;
    std::vector<int>* deleted;
};

// Opening-book entries as the book keeps them: compared by position key only.
struct BookEntry {
    BookEntry(std::int32_t w, std::int32_t d, std::int32_t l, std::uint64_t k)
        : wins(w), draws(d), losses(l), key(k) {}
    virtual ~BookEntry() = default;
    virtual bool operator==(const BookEntry& other) const { return key == other.key; }
    virtual bool operator>(const BookEntry& other) const { return key > other.key; }

    std::int32_t wins, draws, losses;
    std::uint64_t key;
};

// A found entry, compared by its score. The score is taken in 64 bits and counts as 0 without
// games, so entries read from a damaged file neither overflow nor divide by zero.
struct BookEntryExt : BookEntry {
    using BookEntry::BookEntry;
    std::int64_t Score() const {
        const std::int64_t games = std::int64_t{wins} + draws + losses;
        if (games == 0) return 0;
        return (std::int64_t{wins} * 1000 + std::int64_t{losses} * 500) / games;
    }
    bool operator==(const BookEntry& other) const override {
        return Score() == static_cast<const BookEntryExt&>(other).Score();
    }
    bool operator==(const BookEntryExt& other) const { return Score() == other.Score(); }
    bool operator>(const BookEntry& other) const override {
        return Score() > static_cast<const BookEntryExt&>(other).Score();
    }
};

// The items of an int collection as text, "_" for an empty slot.
std::string Text(const clsPCollection<int>& c) {
    std::string s;
    for (int i = 0; i < c.Count(); ++i) {
        if (i > 0) s += ' ';
        s += c[i] ? std::to_string(*c[i]) : "_";
    }
    return s;
}

// Appends new ints; -1 stands for an empty slot.
void Fill(clsPCollection<int>& c, std::initializer_list<int> values) {
    for (int v : values) c.Add(v < 0 ? nullptr : new int(v), -1);
}

void SortSlots(clsPCollection<int>& c) {
    if (c.Count() < 2) return;  // qsort takes no null array
    std::qsort(c.Items(), c.Count(), sizeof(int*), clsPCollection<int>::QSortCompare);
}

}  // namespace

TEST(clsPCollection, GrowsByAQuarterPlusOne) {
    clsPCollection<int> c;
    EXPECT_EQ(c.Items(), nullptr);
    const int capacities[] = {1, 2, 3, 4, 6, 6, 8, 8, 11, 11};
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(c.Add(new int(i), -1), i);
        EXPECT_EQ(c.Capacity(), capacities[i]);
    }

    clsPCollection<int> empty;
    EXPECT_TRUE(empty.Resize(0));  // no array yet: one slot
    EXPECT_EQ(empty.Capacity(), 1);
    EXPECT_FALSE(c.Resize(2));  // below the count
    EXPECT_TRUE(c.Resize(10));  // never shrinks
    EXPECT_EQ(c.Capacity(), 11);
    EXPECT_EQ(c.Count(), 10);
}

TEST(clsPCollection, AddsAtAPosition) {
    struct Case {
        std::initializer_list<int> before;
        int pos, result;
        const char* after;
    };
    const Case cases[] = {
        {{1, 2}, 0, 0, "9 1 2"},  {{1, 2}, 1, 1, "1 9 2"}, {{1, 2}, 2, 2, "1 2 9"},
        {{1, 2}, -1, 2, "1 2 9"}, {{1, 2}, 3, -1, "1 2"},  // beyond the count: refused
        {{}, 0, 0, "9"},          {{}, 1, -1, ""},         {{1, -1}, 1, 1, "1 9 _"},
    };
    for (const Case& c : cases) {
        clsPCollection<int> col;
        Fill(col, c.before);
        SCOPED_TRACE(testing::Message() << "[" << Text(col) << "] pos " << c.pos);
        int* item = new int(9);
        EXPECT_EQ(col.Add(item, c.pos), c.result);
        if (c.result < 0) delete item;
        EXPECT_EQ(Text(col), c.after);
    }
}

TEST(clsPCollection, InsertsAtBinarySearchedPositions) {
    // The book keeps its entries sorted by inserting each at the first key not below it.
    clsPCollection<BookEntry> book;
    std::vector<std::uint64_t> keys;
    std::uint64_t x = 88172645463325252ull;
    for (int i = 0; i < 500; ++i) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        keys.push_back(x % 200);  // duplicates included
        const BookEntry probe(0, 0, 0, keys.back());
        int lo = 0, hi = book.Count();
        while (lo < hi) {
            const int mid = (lo + hi) / 2;
            if (probe > *book[mid])
                lo = mid + 1;
            else
                hi = mid;
        }
        ASSERT_EQ(book.Add(new BookEntry(i, 0, 0, keys.back()), lo), lo);
    }
    std::sort(keys.begin(), keys.end());
    ASSERT_EQ(book.Count(), 500);
    for (int i = 0; i < book.Count(); ++i) ASSERT_EQ(book[i]->key, keys[i]) << i;

    // bsearch finds an entry through the same comparison.
    BookEntry wanted(0, 0, 0, keys[123]);
    BookEntry* key = &wanted;
    auto** found =
        static_cast<BookEntry**>(std::bsearch(&key, book.Items(), book.Count(), sizeof(BookEntry*),
                                              clsPCollection<BookEntry>::QSortCompare));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ((*found)->key, keys[123]);
}

TEST(clsPCollection, RemovesWithAndWithoutShift) {
    std::vector<int> deleted;
    clsPCollection<Tracked> owning;
    for (int v : {1, 2, 3}) owning.Add(new Tracked(v, &deleted), -1);

    EXPECT_TRUE(owning.Remove(1, false));  // deleted, slot left empty
    EXPECT_EQ(deleted, std::vector<int>{2});
    EXPECT_EQ(owning.Count(), 3);
    EXPECT_EQ(owning[1], nullptr);
    EXPECT_TRUE(owning.Remove(2, false));  // both trailing empty slots leave the count
    EXPECT_EQ(deleted, (std::vector<int>{2, 3}));
    EXPECT_EQ(owning.Count(), 1);
    EXPECT_FALSE(owning.Remove(1, true));
    EXPECT_FALSE(owning.Remove(-1, true));

    owning.Add(new Tracked(4, &deleted), -1);
    owning.Add(new Tracked(5, &deleted), -1);
    EXPECT_TRUE(owning.Remove(0, true));  // the gap closes
    ASSERT_EQ(owning.Count(), 2);
    EXPECT_EQ(owning[0]->value, 4);
    EXPECT_EQ(owning[1]->value, 5);

    Tracked a(10, nullptr), b(11, nullptr);
    clsPCollection<Tracked> borrowing(false);
    borrowing.Add(&a, -1);
    borrowing.Add(&b, -1);
    EXPECT_TRUE(borrowing.Remove(0, true));  // dropped, not deleted
    ASSERT_EQ(borrowing.Count(), 1);
    EXPECT_EQ(borrowing[0], &b);
    EXPECT_TRUE(borrowing.Remove(0, false));  // the pointer stays: count is kept
    EXPECT_EQ(borrowing.Count(), 1);
}

TEST(clsPCollection, ClearsKeepingOrFreeingTheArray) {
    std::vector<int> deleted;
    clsPCollection<Tracked> c;
    for (int v : {1, 2, 3}) c.Add(new Tracked(v, &deleted), -1);
    Tracked* const* array = c.Items();

    c.Clear(true, true);
    EXPECT_EQ(deleted, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(c.Count(), 0);
    EXPECT_EQ(c.Capacity(), 3);
    EXPECT_EQ(c.Add(new Tracked(4, &deleted), -1), 0);
    EXPECT_EQ(c.Items(), array);  // reused, not reallocated

    c.Clear(true, false);
    EXPECT_EQ(deleted.back(), 4);
    EXPECT_EQ(c.Items(), nullptr);
    EXPECT_EQ(c.Capacity(), 0);
}

TEST(clsPCollection, UsesTheCallersArrayUntilItGrows) {
    // The caller's slots are never freed by the collection (a delete[] of them would be a
    // fault under AddressSanitizer): not when cleared, grown or destroyed.
    std::vector<int> deleted;
    Tracked* slots[2] = {reinterpret_cast<Tracked*>(1), reinterpret_cast<Tracked*>(1)};
    {
        clsPCollection<Tracked> c;
        c.UseArray(slots, 2);
        EXPECT_EQ(c.Items(), slots);
        EXPECT_EQ(slots[1], nullptr);  // emptied
        EXPECT_EQ(c.Capacity(), 2);
        for (int v : {1, 2}) c.Add(new Tracked(v, &deleted), -1);
        EXPECT_EQ(c.Items(), slots);
        c.Add(new Tracked(3, &deleted), -1);  // full: an array of its own
        EXPECT_NE(c.Items(), slots);
        EXPECT_EQ(c.Capacity(), 3);
        EXPECT_EQ(*c.GetItem(1), Tracked(2, nullptr));
    }
    EXPECT_EQ(deleted, (std::vector<int>{1, 2, 3}));

    clsPCollection<Tracked> cleared;
    cleared.UseArray(slots, 2);
    cleared.Add(new Tracked(4, &deleted), -1);
    cleared.Clear(true, false);
    EXPECT_EQ(cleared.Items(), nullptr);
    EXPECT_EQ(cleared.Add(new Tracked(5, &deleted), -1), 0);  // a new array of its own
    EXPECT_NE(cleared.Items(), slots);
}

TEST(clsPCollection, SetsItems) {
    std::vector<int> deleted;
    clsPCollection<Tracked> c;
    auto* x = new Tracked(5, &deleted);
    EXPECT_FALSE(c.SetItem(5, x, false));  // beyond the count, no extension
    EXPECT_EQ(c.Count(), 0);
    EXPECT_FALSE(c.SetItem(-1, x, true));
    EXPECT_TRUE(c.SetItem(5, x, true));
    ASSERT_EQ(c.Count(), 6);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(c[i], nullptr);
    EXPECT_EQ(c[5], x);

    EXPECT_TRUE(c.SetItem(5, x, false));  // the same pointer is not deleted
    EXPECT_TRUE(deleted.empty());
    EXPECT_TRUE(c.SetItem(5, new Tracked(6, &deleted), false));  // the old one is
    EXPECT_EQ(deleted, std::vector<int>{5});
    EXPECT_EQ(c[5]->value, 6);
}

TEST(clsPCollection, SortsEmptySlotsFirst) {
    struct Case {
        std::initializer_list<int> before;
        const char* after;
    };
    const Case cases[] = {
        {{3, -1, 1}, "_ 1 3"},
        {{5, -1, 3, 5, -1, 1, 2}, "_ _ 1 2 3 5 5"},
        {{-1, -1}, "_ _"},
        {{}, ""},
    };
    for (const Case& c : cases) {
        clsPCollection<int> col;
        Fill(col, c.before);
        SCOPED_TRACE(Text(col));
        SortSlots(col);
        EXPECT_EQ(Text(col), c.after);
    }

    int one = 1;
    int* present = &one;
    int* empty = nullptr;
    EXPECT_EQ(clsPCollection<int>::TSearchFunction(nullptr, &present), -1);
    EXPECT_EQ(clsPCollection<int>::TSearchFunction(&empty, nullptr), 0);
    EXPECT_EQ(clsPCollection<int>::TSearchFunction(&present, &empty), 1);
}

TEST(clsPCollection, SortsBookEntriesByScore) {
    clsPCollection<BookEntryExt> found;
    found.Add(new BookEntryExt(3, 1, 0, 1), -1);                    // 750
    found.Add(new BookEntryExt(0, 0, 0, 2), -1);                    // no games: 0
    found.Add(nullptr, -1);                                         // empty slot
    found.Add(new BookEntryExt(2000000000, 0, 2000000000, 3), -1);  // 750, wide products
    found.Add(new BookEntryExt(0, 2, 2, 4), -1);                    // 250
    found.Add(new BookEntryExt(1, 0, 0, 5), -1);                    // 1000
    std::qsort(found.Items(), found.Count(), sizeof(BookEntryExt*),
               clsPCollection<BookEntryExt>::QSortCompare);

    EXPECT_EQ(found[0], nullptr);
    std::vector<std::int64_t> scores;
    for (int i = 1; i < found.Count(); ++i) scores.push_back(found[i]->Score());
    EXPECT_EQ(scores, (std::vector<std::int64_t>{0, 250, 750, 750, 1000}));
}

TEST(clsPCollection, ComparesElementByElement) {
    struct Case {
        std::initializer_list<int> a, b;
        int result;
    };
    const Case cases[] = {
        {{1, 2}, {1, 2, 3}, -1},
        {{1, 2, 3}, {1, 2}, 1},
        {{1, -1}, {1}, 0},  // the longer one's trailing empty slot
        {{1}, {1, -1}, -1},
        {{1, 2}, {1, 2}, 0},
        {{1, 3}, {1, 2}, 1},
        {{-1}, {1}, -1},
        {{1}, {-1}, 1},
        {{}, {}, 0},
        {{1}, {}, 1},
    };
    for (const Case& c : cases) {
        clsPCollection<int> a, b;
        Fill(a, c.a);
        Fill(b, c.b);
        SCOPED_TRACE(Text(a) + " vs " + Text(b));
        EXPECT_EQ(a.Compare(b), c.result);
    }
}

TEST(clsPCollection, AssignmentNeverLeavesTwoOwners) {
    std::vector<int> deleted;
    clsPCollection<Tracked> source;
    source.Add(new Tracked(1, &deleted), -1);
    source.Add(nullptr, -1);
    source.Add(new Tracked(3, &deleted), -1);

    // An owning target first drops its own items, then holds copies.
    clsPCollection<Tracked> copy;
    copy.Add(new Tracked(9, &deleted), -1);
    copy = source;
    EXPECT_EQ(deleted, std::vector<int>{9});
    ASSERT_EQ(copy.Count(), 3);
    EXPECT_TRUE(copy.IsOwner());
    EXPECT_NE(copy[0], source[0]);
    EXPECT_EQ(copy[0]->value, 1);
    EXPECT_EQ(copy[1], nullptr);
    EXPECT_EQ(copy.Compare(source), 0);

    // A borrowing target shares the pointers and deletes nothing.
    clsPCollection<Tracked> view(false);
    view = source;
    EXPECT_EQ(view[2], source[2]);
    SelfAssign(view);
    EXPECT_EQ(view.Count(), 3);

    deleted.clear();
    copy.Clear(true, false);
    EXPECT_EQ(deleted, (std::vector<int>{1, 3}));
    EXPECT_EQ(source[0]->value, 1);  // still alive: the sanitizers check the rest at exit
}
