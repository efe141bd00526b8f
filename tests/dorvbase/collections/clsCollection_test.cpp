// Tests of the keyed collection: growth, the removal modes, moving, key sorts with keyless
// nodes, search by scan and by bisection, ownership of items and keys, and that operations
// call each other through the object.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "dorvbase/collections/clsCollection.h"
#include "dorvbase/values/clsVariantDouble.h"
#include "dorvbase/values/clsVariantInt.h"
#include "dorvbase/values/clsVariantString.h"

using dorvbase::clsCollection;
using dorvbase::clsNodo;
using dorvbase::clsString;
using dorvbase::clsVariant;
using dorvbase::clsVariantDouble;
using dorvbase::clsVariantInt;
using dorvbase::clsVariantString;

namespace {

// An item that keeps count of the live items of its test.
struct Item {
    // Each item raises the shared counter when built and lowers it in its destructor, so the
    // counter tells a test how many items are alive. Zero after a clear means every owned item was
    // deleted. A detached or borrowed item still counts as alive.
    Item(std::string n, int* live) : name(std::move(n)), live_(live) { ++*live_; }
    ~Item() { --*live_; }

    std::string name;
    // Borrowed, not owned: the counter must outlive every item that points to it.
    int* live_;
};

using Collection = clsCollection<Item>;

// The slots in order: each item's name, "*" for a node without item, "_" for an empty slot.
std::string Layout(const Collection& c) {
    std::string layout;
    for (int i = 0; i < c.Count(); ++i) {
        if (!layout.empty()) layout += ' ';
        const clsNodo<Item>* node = c.GetNode(i);
        // A null node prints as "_" and a node whose item is null as "*", so an emptied slot reads
        // differently from a node left without item.
        layout += !node ? "_" : node->GetItem() ? node->GetItem()->name : "*";
    }
    return layout;
}

clsVariantInt IntKey(int value) {
    clsVariantInt key;
    key.SetFromInt(value);
    return key;
}

// A collection of items named and keyed by the letters of names ("ABCDE").
class clsCollectionLetters : public testing::Test {
protected:
    // Each letter becomes both the key and the item's name; the false flag lets the node own the
    // item, so the collection deletes it on clear or destruction.
    void Fill(const std::string& names) {
        for (char name : names)
            c_.Add(clsString(name), new Item(std::string(1, name), &live_), false);
    }

    // Declared before c_ so it is destroyed after it: the collection's destructor deletes the
    // owned items, and their destructors still write to this counter.
    int live_ = 0;
    Collection c_;
};

TEST_F(clsCollectionLetters, GrowthDoublesOnTheAddThatWouldFillTheLastSlot) {
    // Capacity doubles whenever an add would leave no free slot, starting at 2. The first add
    // gives 2, the second would fill both so gives 4, the third fits (3 of 4), and the fourth
    // gives 8, which keeps the slot at Count() empty.
    const int capacities[] = {2, 4, 4, 8, 8, 8, 8, 16};
    EXPECT_EQ(c_.Capacity(), 0);
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(c_.Add(new Item("x", &live_), false), i);
        EXPECT_EQ(c_.Capacity(), capacities[i]);
        EXPECT_EQ(c_.GetNode(c_.Count()), nullptr);  // the slot at the count stays empty
    }
    // Clearing with true deletes the owned items and releases the storage, so the next add starts
    // the doubling again from 2.
    c_.Clear(true);
    EXPECT_EQ(live_, 0);
    EXPECT_EQ(c_.Capacity(), 0);
    EXPECT_EQ(c_.Add(new Item("x", &live_), false), 0);
    EXPECT_EQ(c_.Capacity(), 2);
}

TEST_F(clsCollectionLetters, RemoveByIndexInEachMode) {
    struct Case {
        const char* name;
        int index;
        bool shift, detach, swap;
        const char* layout;
        bool removedAlive;
    };
    // These are the results of removing from A B C D E. Without shift or swap the slot is left
    // empty; swap moves the last node into it, and shift closes the gap. Detach keeps the item
    // alive for the caller, and with shift set the swap flag is ignored. An index outside 0..4
    // removes nothing, so those rows count all five items alive.
    const Case cases[] = {
        {"no flags leaves the slot empty", 2, false, false, false, "A B _ D E", false},
        {"swap fills the slot with the last", 1, false, false, true, "A E C D", false},
        {"swap of the last node", 4, false, false, true, "A B C D", false},
        {"shift closes the gap", 1, true, false, false, "A C D E", false},
        {"detach ignores swap and shifts", 1, true, true, true, "A C D E", true},
        {"detach alone", 1, false, true, false, "A _ C D E", true},
        {"index at the count", 5, true, false, false, "A B C D E", true},
        {"negative index", -1, true, false, false, "A B C D E", true},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        int live = 0;
        Collection c;
        std::vector<Item*> items;
        for (const char* name : {"A", "B", "C", "D", "E"}) {
            items.push_back(new Item(name, &live));
            c.Add(clsString(name), items.back(), false);
        }
        // Remove returns the count after the removal, which is checked against Count() below.
        const int count = c.Remove(t.index, t.shift, t.detach, t.swap);
        EXPECT_EQ(Layout(c), t.layout);
        EXPECT_EQ(count, c.Count());
        EXPECT_EQ(live, t.removedAlive ? 5 : 4);
        c.Clear(true);
        // A detached item no longer belongs to the collection, so Clear leaves it alive and the
        // test deletes it; the out-of-range rows removed nothing, so Clear already deleted all
        // five.
        if (t.removedAlive && t.index >= 0 && t.index < 5) delete items[t.index];
        EXPECT_EQ(live, 0);
    }
}

TEST_F(clsCollectionLetters, EmptySlotsAreSkippedAndCompactedAway) {
    Fill("ABCDE");
    c_.Remove(2, false, false, false);
    // A plain removal leaves an empty slot that Search steps over; "d" still matches D at index 3
    // because keys match without case.
    EXPECT_EQ(c_.Search(clsString("c")), -1);
    EXPECT_EQ(c_.Search(clsString("d")), 3);
    EXPECT_EQ(c_.GetKeyAsString(2), "");
    EXPECT_EQ(c_.GetItem(2), nullptr);

    c_.Add(clsString("F"), nullptr, false);  // a node without item goes too
    // Compact drops both the empty slot at index 2 and the node without item added above, then
    // packs the rest. It returns the new count, 4 for A B D E.
    EXPECT_EQ(c_.Compact(), 4);
    EXPECT_EQ(Layout(c_), "A B D E");
    EXPECT_EQ(c_.Search(clsString("E")), 3);
}

TEST_F(clsCollectionLetters, RemoveByKeyAndByItem) {
    Fill("ABCDE");
    // Removal by key returns the new count; a key that matches nothing leaves it at 4.
    EXPECT_EQ(c_.Remove(clsVariantString("b"), true, false, false), 4);
    EXPECT_EQ(c_.Remove(clsVariantString("zz"), true, false, false), 4);
    EXPECT_EQ(Layout(c_), "A C D E");

    Item stranger("S", &live_);
    EXPECT_EQ(c_.RemoveItem(&stranger, true, false, false), -1);
    EXPECT_EQ(c_.RemoveItem(nullptr, true, false, false), -1);
    Item* d = c_.GetItem(2);
    c_.Remove(0, false, false, false);  // an empty slot before D is skipped
    // RemoveItem finds D at index 2 past the empty slot and shifts E down. It returns the new
    // count, 3, not the index it removed.
    EXPECT_EQ(c_.RemoveItem(d, true, false, false), 3);
    EXPECT_EQ(Layout(c_), "_ C E");
}

TEST_F(clsCollectionLetters, TruncateInEachModeEnds) {
    struct Case {
        const char* name;
        int index;
        bool shift, detach, swap;
        const char* layout;
        int alive;  // items left alive in all
    };
    // Truncate keeps the first index nodes: from A B C D E with index 2, C D E go whichever flags
    // are set, and only detach keeps them alive. An index past the count changes nothing; index 0
    // empties the collection and frees its storage.
    const Case cases[] = {
        {"shift", 2, true, false, false, "A B", 2},
        {"swap", 2, false, false, true, "A B", 2},
        {"neither flag removes from the end", 2, false, false, false, "A B", 2},
        {"detach with swap removes from the end", 2, false, true, true, "A B", 5},
        {"index beyond the count", 9, true, false, false, "A B C D E", 5},
        {"index 0 clears", 0, true, false, false, "", 0},
        {"index 0 keeps detached items alive", 0, false, true, false, "", 5},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        int live = 0;
        std::vector<Item*> items;
        {
            Collection c;
            for (const char* name : {"A", "B", "C", "D", "E"}) {
                items.push_back(new Item(name, &live));
                c.Add(items.back(), false);
            }
            const int count = c.Truncate(t.index, t.shift, t.detach, t.swap);
            EXPECT_EQ(count, c.Count());
            EXPECT_EQ(Layout(c), t.layout);
            EXPECT_EQ(live, t.alive);
            if (t.index == 0) {
                EXPECT_EQ(c.Capacity(), 0);
            }
            // The detached items are the caller's now; the others are detached to match.
            if (t.detach) {
                // RemoveItem with detach takes back any item still held without deleting it, and
                // returns -1 for one that is already gone. Each of the five is therefore deleted
                // once, by the test.
                for (Item* item : items) {
                    c.RemoveItem(item, true, true, false);
                    delete item;
                }
            }
        }
        EXPECT_EQ(live, 0);
    }
}

TEST_F(clsCollectionLetters, MoveShiftsTheNodesBetween) {
    struct Case {
        int from, to;
        bool moved;
        const char* layout;
    };
    // A move lifts the node out and reinserts it, shifting the nodes between by one: 3 to 1 turns
    // A B C D E into A D B C E. Equal indexes, a target at the count or a negative source return
    // false and change nothing.
    const Case cases[] = {
        {3, 1, true, "A D B C E"},  {1, 3, true, "A C D B E"},  {4, 0, true, "E A B C D"},
        {0, 0, false, "A B C D E"}, {0, 5, false, "A B C D E"}, {-1, 2, false, "A B C D E"},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(testing::Message() << t.from << " -> " << t.to);
        Collection c;
        for (const char* name : {"A", "B", "C", "D", "E"})
            c.Add(clsString(name), new Item(name, &live_), false);
        EXPECT_EQ(c.Move(t.from, t.to), t.moved);
        EXPECT_EQ(Layout(c), t.layout);
        // After any move, upper and lower case must still find the same node.
        EXPECT_EQ(c.Search(clsString("D")), c.Search(clsString("d")));
    }
}

TEST_F(clsCollectionLetters, SortPutsNodesWithoutKeyFirstAscendingAndLastDescending) {
    const clsVariantInt three = IntKey(3), one = IntKey(1);
    c_.Add(&three, new Item("3", &live_), false);
    // The cast picks the overload taking a key pointer, giving a node with an item but no key,
    // like the one the item-only overload adds below.
    c_.Add(static_cast<const clsVariant*>(nullptr), new Item("x", &live_), false);
    c_.Add(&one, new Item("1", &live_), false);
    c_.Add(new Item("y", &live_), false);

    c_.Sort(false);
    const std::string ascending = Layout(c_);
    // Both keyless nodes sort before every key when ascending. Their order between themselves is
    // not fixed, so either layout passes.
    EXPECT_TRUE(ascending == "x y 1 3" || ascending == "y x 1 3") << ascending;
    EXPECT_TRUE(c_.IsSorted());
    EXPECT_FALSE(c_.IsDescending());

    c_.Sort(true);
    const std::string descending = Layout(c_);
    EXPECT_TRUE(descending == "3 1 x y" || descending == "3 1 y x") << descending;
    EXPECT_FALSE(c_.IsSorted());  // bisection needs ascending order
    EXPECT_TRUE(c_.IsDescending());

    c_.Sort(false);
    EXPECT_TRUE(c_.IsSorted());
    c_.Add(new Item("z", &live_), false);
    EXPECT_FALSE(c_.IsSorted());
}

// Every present key is found and no absent one, sorted or not, with removals in between;
// the key's text finds the same node.
void ExpectFindsExactly(const Collection& c, const std::vector<int>& present, int upTo) {
    // Keys run from -1 to upTo, so absent keys just below and above the present range are looked
    // up too.
    for (int k = -1; k <= upTo; ++k) {
        const bool expected = std::find(present.begin(), present.end(), k) != present.end();
        const int found = c.Search(IntKey(k));
        EXPECT_EQ(found >= 0, expected) << "key " << k;
        // An integer key is also found by its text, so a string search must land on the very same
        // index.
        EXPECT_EQ(c.Search(clsString(std::to_string(k).c_str())), found) << "key " << k;
        if (found >= 0) {
            EXPECT_EQ(c.GetItem(found)->name, std::to_string(k));
        }
    }
}

TEST_F(clsCollectionLetters, SearchFindsEveryKeyAfterEveryKindOfChange) {
    for (int n : {5, 6, 7, 12, 33}) {
        SCOPED_TRACE(n);
        Collection c;
        std::vector<int> keys;
        // For n = 5 this gives 3 0 2 4 1, so the keys start out of order.
        for (int i = 0; i < n; ++i) keys.push_back((i * 7 + 3) % n);  // a shuffle of 0..n-1
        for (int k : keys) c.Add(IntKey(k), new Item(std::to_string(k), &live_), false);
        ExpectFindsExactly(c, keys, n);

        c.Sort(false);
        EXPECT_TRUE(c.IsSorted());
        ExpectFindsExactly(c, keys, n);

        // Slots emptied after the sort are stepped over by the bisection.
        std::vector<int> left;
        // Removing without shift keeps later nodes at their indexes, so the loop can empty every
        // third slot from 1 while reading the others in place. The remaining keys keep their
        // order, so the collection stays sorted.
        for (int i = 0; i < c.Count(); ++i) {
            if (i % 3 == 1)
                c.Remove(i, false, false, false);
            else
                left.push_back(std::stoi(c.GetItem(i)->name));
        }
        EXPECT_TRUE(c.IsSorted());
        ExpectFindsExactly(c, left, n);

        // The smallest key left sits at index 0; removing it with a shift moves the rest down
        // without reordering them.
        c.Remove(c.Search(IntKey(left.front())), true, false, false);  // shifting keeps order
        left.erase(left.begin());
        EXPECT_TRUE(c.IsSorted());
        ExpectFindsExactly(c, left, n);

        c.Remove(0, false, false, true);  // a swap puts the last node out of order
        if (c.Count() > 1) {
            EXPECT_FALSE(c.IsSorted());
        }
        left.clear();
        for (int i = 0; i < c.Count(); ++i)
            if (c.GetItem(i)) left.push_back(std::stoi(c.GetItem(i)->name));
        ExpectFindsExactly(c, left, n);

        c.Sort(false);
        // Moving the first node to the end breaks the order, so IsSorted drops and every key must
        // be found by scanning.
        c.Move(0, c.Count() - 1);
        EXPECT_FALSE(c.IsSorted());
        ExpectFindsExactly(c, left, n);

        // A descending sort also leaves IsSorted false, so these lookups scan too.
        c.Sort(true);
        ExpectFindsExactly(c, left, n);
    }
}

TEST_F(clsCollectionLetters, TextKeysIgnoreCaseInScanAndBisection) {
    // Keys are upper-case letters added in reverse, and the lookups below use lower case, first
    // unsorted, then after an ascending sort.
    Fill("GFEDCBA");
    for (bool sorted : {false, true}) {
        SCOPED_TRACE(sorted);
        if (sorted) c_.Sort(false);
        EXPECT_EQ(c_.IsSorted(), sorted);
        for (char name = 'a'; name <= 'g'; ++name) {
            const int found = c_.Search(clsString(name));
            ASSERT_GE(found, 0) << name;
            EXPECT_EQ(c_.GetItem(found)->name[0], name - 'a' + 'A');
        }
        EXPECT_EQ(c_.Search(clsString("h")), -1);
        EXPECT_EQ(c_.Search(clsString("")), -1);
    }
    EXPECT_EQ(Layout(c_), "A B C D E F G");
    // Indexing with text finds by key without case; a key with no match gives null.
    EXPECT_EQ(c_["c"]->name, "C");
    EXPECT_EQ(c_["cc"], nullptr);
    EXPECT_EQ(c_.GetItemByKey(clsString("E"))->name, "E");
}

// Keys of mixed kinds and NaNs give no consistent order: the sort must stay in bounds, lose no
// node, and Search must still find the keys by scanning.
TEST_F(clsCollectionLetters, SortStaysInBoundsWhateverTheKeysCompare) {
    Collection c;
    std::vector<std::unique_ptr<clsVariant>> keys;
    for (int i = 0; i < 200; ++i) {
        std::unique_ptr<clsVariant> key;
        // Keys cycle through four kinds: doubles with a NaN every eighth key, strings of scattered
        // numbers, falling integers, and the same string "k" every fourth key. Duplicates and
        // kinds that don't compare thus mix.
        switch (i % 4) {
            case 0:
                key = std::make_unique<clsVariantDouble>();
                key->SetFromDouble(i % 8 == 0 ? std::nan("") : i * 0.5);
                break;
            case 1:
                key = std::make_unique<clsVariantString>(
                    clsString(std::to_string(i * 37 % 101).c_str()));
                break;
            case 2:
                key = std::make_unique<clsVariantInt>();
                key->SetFromInt(100 - i);
                break;
            default:
                key = std::make_unique<clsVariantString>(clsString("k"));
                break;
        }
        c.Add(key.get(), new Item(std::to_string(i), &live_), false);
        keys.push_back(std::move(key));
    }
    for (bool descending : {false, true, false}) {
        c.Sort(descending);
        EXPECT_EQ(c.Count(), 200);
        EXPECT_EQ(live_, 200);
        // With such keys no sort yields an order fit for bisection, so IsSorted must stay false
        // after each of the three sorts.
        EXPECT_FALSE(c.IsSorted());
        std::vector<std::string> names;
        for (int i = 0; i < c.Count(); ++i) names.push_back(c.GetItem(i)->name);
        std::sort(names.begin(), names.end());
        // With the count still 200, names all distinct means no node was duplicated or lost during
        // the sort.
        EXPECT_EQ(std::unique(names.begin(), names.end()), names.end());
        for (const auto& key : keys) {
            if (key->GetType() == clsVariant::vtDouble && std::isnan(key->AsDouble())) continue;
            const int found = c.Search(*key);
            ASSERT_GE(found, 0) << key->AsString();
            // Many nodes share the key "k", so the node found need not be the one added with this
            // key, only one whose key compares equal.
            EXPECT_EQ(c.GetNode(found)->CheckKey(key.get()), 0);
        }
    }

    // One NaN among doubles is enough to keep the scan.
    Collection doubles;
    for (double v : {3.0, std::nan(""), 1.0, 2.0, 5.0, 4.0, 0.0}) {
        clsVariantDouble key;
        key.SetFromDouble(v);
        doubles.Add(key, new Item("d", &live_), false);
    }
    // A single NaN among ordinary doubles is enough to leave IsSorted false, and each other value
    // is still found.
    doubles.Sort(false);
    EXPECT_FALSE(doubles.IsSorted());
    for (double v : {0.0, 1.0, 2.0, 3.0, 4.0, 5.0}) {
        clsVariantDouble key;
        key.SetFromDouble(v);
        EXPECT_GE(doubles.Search(key), 0) << v;
    }
}

TEST_F(clsCollectionLetters, ItemsAreOwnedPerNode) {
    Item* borrowed = new Item("borrowed", &live_);
    // True marks this node as borrowing its item, whatever the collection's default.
    c_.Add(clsString("b"), borrowed, true);
    c_.Add(clsString("o"), new Item("owned", &live_), false);
    // Changing the default affects only nodes added afterwards; node 1 keeps owning its item.
    c_.SetOwnsItems(false);
    Item* shared = new Item("shared", &live_);
    c_.Add(clsString("s"), shared, false);
    EXPECT_FALSE(c_.GetNode(0)->IsOwner());
    EXPECT_TRUE(c_.GetNode(1)->IsOwner());
    EXPECT_FALSE(c_.GetNode(2)->IsOwner());
    // Only the owned item is deleted, so borrowed and shared stay alive for the test to delete.
    c_.Clear(true);
    EXPECT_EQ(live_, 2);
    delete borrowed;
    delete shared;
}

TEST_F(clsCollectionLetters, AddIfNotExistsAndAddOrReplaceMatchKeysWithoutCase) {
    Fill("A");
    c_.Add(clsString("Alpha"), new Item("first", &live_), false);

    Item second("second", &live_);
    // The key matches "Alpha" without case, so the existing index 1 is returned and the passed
    // item is not taken in.
    EXPECT_EQ(c_.AddIfNotExists(clsString("ALPHA"), &second, false), 1);
    EXPECT_EQ(c_.GetItem(1)->name, "first");  // the caller keeps its item
    EXPECT_EQ(c_.AddIfNotExists(clsString("beta"), new Item("beta", &live_), false), 2);

    // AddOrReplace deletes the owned item "first" and puts the new one at the same index. The node
    // also takes the new spelling of the key.
    EXPECT_EQ(c_.AddOrReplace(clsString("ALPHA"), new Item("third", &live_)), 1);
    EXPECT_EQ(c_.Count(), 3);
    EXPECT_EQ(c_.GetItem(1)->name, "third");
    EXPECT_EQ(c_.GetKeyAsString(1), "ALPHA");
    EXPECT_EQ(live_, 4);  // "first" went, "second" is the test's own

    // The item the node already owns: only the key changes, the item survives.
    Item* third = c_.GetItem(1);
    // Passing the item the node already holds must not delete it; only the key text is replaced.
    EXPECT_EQ(c_.AddOrReplace(clsString("alpha"), third), 1);
    EXPECT_EQ(c_.GetItem(1), third);
    EXPECT_EQ(third->name, "third");
    EXPECT_EQ(c_.GetKeyAsString(1), "alpha");

    // A key with no match is appended, here at index 3.
    EXPECT_EQ(c_.AddOrReplace(clsString("gamma"), new Item("gamma", &live_)), 3);
}

TEST_F(clsCollectionLetters, AddOrReplaceClearsTheSortedFlag) {
    Fill("FEDCBA");
    c_.Sort(false);
    // A replaced key may be out of order, so the flag drops; Search still finds C at index 2 of
    // A..F.
    c_.AddOrReplace(clsString("c"), new Item("c", &live_));
    EXPECT_FALSE(c_.IsSorted());
    EXPECT_EQ(c_.Search(clsString("C")), 2);
}

TEST_F(clsCollectionLetters, AddOfANodeCopiesItsKeyAndItem) {
    clsCollection<Item> source;
    // The source node borrows its item, so only the copy in c_ will own it and delete it.
    source.Add(clsString("k"), new Item("item", &live_), true);
    const clsNodo<Item>* node = source.GetNode(0);

    EXPECT_EQ(c_.Add(static_cast<const clsNodo<Item>*>(nullptr)), -1);
    EXPECT_EQ(c_.Add(node), 0);
    // The copy is a new node with its own clone of the key but the same item pointer. It owns the
    // item under c_'s default, while the source node stays a borrower.
    EXPECT_NE(c_.GetNode(0), node);
    EXPECT_NE(c_.GetNode(0)->GetKeyAsVar(), node->GetKeyAsVar());
    EXPECT_EQ(c_.GetKeyAsString(0), "k");
    EXPECT_EQ(c_.GetItem(0), node->GetItem());
    EXPECT_TRUE(c_.GetNode(0)->IsOwner());
    EXPECT_FALSE(node->IsOwner());  // the given node is unchanged
}

TEST_F(clsCollectionLetters, KeysAreClonedAndReadAsText) {
    clsVariantString key(clsString("mine"));
    c_.Add(key, new Item("x", &live_), false);
    // Changing the caller's key afterwards does not reach the stored clone.
    key.SetFromString(clsString("changed"));
    EXPECT_EQ(c_.GetKeyAsString(0), "mine");
    c_.Add(new Item("y", &live_), false);
    EXPECT_EQ(c_.GetNode(1)->GetKeyAsVar(), nullptr);
    // A keyless node checks as -1 against the given key and reads as empty text, as do indexes
    // outside the collection.
    EXPECT_EQ(c_.GetNode(1)->CheckKey(&key), -1);
    EXPECT_EQ(c_.GetKeyAsString(1), "");
    EXPECT_EQ(c_.GetKeyAsString(2), "");
    EXPECT_EQ(c_.GetKeyAsString(-1), "");
}

// Calls between the operations go through the object.
class CountingCollection : public clsCollection<Item> {
public:
    using clsCollection<Item>::Remove;
    // Overrides the index form of Remove; the using declaration above keeps the key form visible,
    // which this override would otherwise hide. With refuse set, it removes nothing and returns
    // the unchanged count.
    int Remove(int index, bool shift, bool detach, bool swap) override {
        ++removes;
        if (refuse) return Count();
        return clsCollection<Item>::Remove(index, shift, detach, swap);
    }
    int removes = 0;
    bool refuse = false;
};

TEST_F(clsCollectionLetters, RemovalsGoThroughTheOverride) {
    CountingCollection c;
    for (const char* name : {"A", "B", "C", "D", "E"})
        c.Add(clsString(name), new Item(name, &live_), false);
    // Removal by key and by item both end in the index form, called through the object, so each
    // counts once.
    c.Remove(clsVariantString("a"), true, false, false);
    c.RemoveItem(c.GetItem(0), true, false, false);
    EXPECT_EQ(c.removes, 2);
    // Truncating three nodes to one takes two calls of the index form, raising the count to 4.
    c.Truncate(1, true, false, false);
    EXPECT_EQ(c.removes, 4);
    EXPECT_EQ(Layout(c), "C");

    c.Add(clsString("F"), new Item("F", &live_), false);
    c.refuse = true;
    // Truncate sees the count not falling after a refused removal and stops, returning the count,
    // 2.
    EXPECT_EQ(c.Truncate(1, false, false, false), 2);  // an override that removes nothing ends
}

}  // namespace
