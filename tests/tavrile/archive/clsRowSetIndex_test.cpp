// Tests of a user's row-set index: names added in their sorted place whatever the path, found
// by the hash of the names exactly as Search finds them, and the entries of a row set withdrawn
// whatever names they are under, the side tables following every change of the collection.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dorvbase/values/clsVariantInt.h"
#include "dorvbase/values/clsVariantString.h"
#include "tavrile/archive/clsArchivio.h"
#include "tavrile/archive/clsRowSetIndex.h"

using dorvbase::clsString;
using tavrile::clsArchivio;
using tavrile::clsRowSet;
using tavrile::clsRowSetIndex;

namespace {

// Row sets named Name0, Name1 ... of one archive, and an index that borrows them.
struct Fixture {
    explicit Fixture(int n) {
        for (int i = 0; i < n; ++i) {
            sets.push_back(std::make_unique<clsRowSet>(&archive, nullptr));
            sets.back()->SetTableName(clsString(("Name" + std::to_string(i)).c_str()));
        }
    }

    clsArchivio archive;
    std::vector<std::unique_ptr<clsRowSet>> sets;
    clsRowSetIndex index;
};

std::vector<std::string> Keys(const clsRowSetIndex& index) {
    std::vector<std::string> keys;
    for (int i = 0; i < index.Count(); ++i) keys.emplace_back(index.GetKeyAsString(i));
    return keys;
}

}  // namespace

TEST(clsRowSetIndex, NamesJoinASortedIndexInTheirPlace) {
    Fixture f(4);
    clsRowSetIndex& index = f.index;
    index.Sort(false);  // an empty index sorts: the adds keep the order from here
    ASSERT_TRUE(index.IsSorted());
    EXPECT_EQ(index.AddInOrder("mmm", f.sets[0].get()), 0);
    EXPECT_EQ(index.AddInOrder("Bbb", f.sets[1].get()), 0);
    EXPECT_EQ(index.AddInOrder("zzz", f.sets[2].get()), 2);
    EXPECT_EQ(index.AddInOrder("MMM", f.sets[3].get()), 1);  // there: the entry stays
    EXPECT_EQ(index.GetItem(1), f.sets[0].get());
    // An equal key goes after the ones there; the order stays sorted.
    EXPECT_EQ(index.InsertInOrder("MMM", f.sets[3].get()), 2);
    EXPECT_TRUE(index.IsSorted());
    EXPECT_EQ(Keys(index), (std::vector<std::string>{"Bbb", "mmm", "MMM", "zzz"}));
    EXPECT_EQ(index.GetItem(2), f.sets[3].get());

    // An unsorted index takes new names at its end and stays unsorted.
    index.Add(clsString("aaa"), f.sets[0].get(), true);
    ASSERT_FALSE(index.IsSorted());
    EXPECT_EQ(index.InsertInOrder("Abc", f.sets[1].get()), 5);
    EXPECT_FALSE(index.IsSorted());
}

TEST(clsRowSetIndex, EntriesAreCountedThroughEveryAddAndRemoval) {
    Fixture f(3);
    clsRowSetIndex& index = f.index;
    clsRowSet* a = f.sets[0].get();
    clsRowSet* b = f.sets[1].get();
    clsRowSet* c = f.sets[2].get();
    index.Add(clsString("Name0"), a, true);
    index.Add(clsString("Alias"), a, true);
    index.AddIfNotExists(clsString("Name1"), b, true);
    EXPECT_TRUE(index.Holds(a));
    EXPECT_TRUE(index.Holds(b));
    EXPECT_FALSE(index.Holds(c));

    // A replaced item leaves the index with its node; the same item given again stays.
    index.AddOrReplace(clsString("name1"), c);
    EXPECT_FALSE(index.Holds(b));
    EXPECT_TRUE(index.Holds(c));
    index.AddOrReplace(clsString("NAME1"), c);
    EXPECT_TRUE(index.Holds(c));
    index.AddOrReplace(clsString("Other"), b);  // a new node
    EXPECT_TRUE(index.Holds(b));

    // Removals by key, by index (with and without shift, with swap) and by item.
    index.Remove(dorvbase::clsVariantString("other"), true, true, false);
    EXPECT_FALSE(index.Holds(b));
    index.Add(clsString("B2"), b, true);
    index.RemoveItem(b, false, true, false);  // the slot stays empty
    EXPECT_FALSE(index.Holds(b));
    index.Add(clsString("B3"), b, true);
    index.Remove(0, false, false, true);  // the last node fills the first slot
    EXPECT_TRUE(index.Holds(a));          // still under Alias
    EXPECT_TRUE(index.Holds(b));
    index.Truncate(1, true, true, false);
    EXPECT_FALSE(index.Holds(c));
    EXPECT_FALSE(index.Holds(a));
    EXPECT_TRUE(index.Holds(b));  // moved into slot 0 by the swap
    index.Clear(true);
    EXPECT_FALSE(index.Holds(b));
    EXPECT_EQ(index.Withdraw(b), 0);
}

TEST(clsRowSetIndex, WithdrawRemovesEveryEntryOfARowSetAndNoOther) {
    Fixture f(40);
    clsRowSetIndex& index = f.index;
    index.Sort(false);
    for (const auto& set : f.sets) index.AddInOrder(set->GetTableName(), set.get());
    clsRowSet* target = f.sets[17].get();
    clsRowSet* other = f.sets[18].get();
    // Under its name twice (once in another case), under an alias, and an equal name that
    // holds another row set.
    index.InsertInOrder("NAME17", target);
    index.InsertInOrder("name17", other);
    index.InsertInOrder("Alias", target);
    ASSERT_TRUE(index.IsSorted());
    const int before = index.Count();

    EXPECT_EQ(index.Withdraw(target), 3);
    EXPECT_FALSE(index.Holds(target));
    EXPECT_EQ(index.Count(), before - 3);
    EXPECT_TRUE(index.IsSorted());
    for (int i = 0; i < index.Count(); ++i) EXPECT_NE(index.GetItem(i), target);
    EXPECT_EQ(index.GetItemByKey("Name17"), other);
    EXPECT_EQ(index.Withdraw(target), 0);

    // In an unsorted index every entry is found too.
    index.Add(clsString("zzz"), other, true);
    index.Add(clsString("aaa"), other, true);
    ASSERT_FALSE(index.IsSorted());
    EXPECT_EQ(index.Withdraw(other), 4);
    EXPECT_EQ(index.GetItemByKey("Name17"), nullptr);
}

TEST(clsRowSetIndex, NamesAreFoundAsSearchFindsThem) {
    Fixture f(4);
    clsRowSetIndex& index = f.index;
    clsRowSet* a = f.sets[0].get();
    clsRowSet* b = f.sets[1].get();
    index.Add(clsString("Clients"), a, true);
    index.Add(clsString("ab\0cd", 5), b, true);  // a key compares up to its first NUL
    struct Case {
        clsString name;
        clsRowSet* item;
    };
    const Case cases[] = {{"clients", a},        {"CLIENTS", a}, {"Client", nullptr},
                          {"Clientss", nullptr}, {"AB", b},      {clsString("ab\0x", 4), b},
                          {"abc", nullptr},      {"", nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name.c_str()));
        EXPECT_EQ(index.ItemByName(c.name), c.item);
        EXPECT_EQ(index.HasName(c.name), c.item != nullptr);
    }

    // A node without item is found, its item null.
    index.Add(clsString("Empty"), nullptr, true);
    EXPECT_TRUE(index.HasName("EMPTY"));
    EXPECT_EQ(index.ItemByName("EMPTY"), nullptr);
    index.Compact();  // it goes
    EXPECT_FALSE(index.HasName("EMPTY"));

    // Several nodes of a name, and keys of another kind: Search answers.
    index.Add(clsString("CLIENTS"), b, true);
    EXPECT_EQ(index.ItemByName("Clients"), index.GetItem(index.Search(clsString("Clients"))));
    dorvbase::clsVariantInt five;
    five.SetFromInt(5);
    index.Add(five, f.sets[2].get(), true);
    EXPECT_EQ(index.ItemByName("5"), f.sets[2].get());
    EXPECT_TRUE(index.HasName("5"));
}

// A random walk of every change the collection offers over a few names in several letter
// cases: after each, the hash finds what Search finds and the counts match the nodes.
TEST(clsRowSetIndex, SideTablesFollowEveryChange) {
    Fixture f(5);
    clsRowSetIndex& index = f.index;
    const char* names[] = {"alpha", "ALPHA", "Beta", "beta", "gamma", "Delta", "x", "X"};
    constexpr int kNames = sizeof names / sizeof names[0];
    std::uint64_t seed = 12345;
    const auto next = [&seed](int n) {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<int>((seed >> 33) % static_cast<std::uint64_t>(n));
    };
    for (int step = 0; step < 4000; ++step) {
        const clsString name = names[next(kNames)];
        clsRowSet* item = next(8) == 0 ? nullptr : f.sets[static_cast<std::size_t>(next(5))].get();
        const int at = index.Count() > 0 ? next(index.Count()) : 0;
        const bool flagA = next(2) == 0;
        const bool flagB = next(2) == 0;
        switch (next(12)) {
            case 0:
                index.Add(name, item, true);
                break;
            case 1:
                index.AddInOrder(name, item);
                break;
            case 2:
                index.InsertInOrder(name, item);
                break;
            case 3:
                index.AddOrReplace(name, item);
                break;
            case 4:
                index.AddIfNotExists(name, item, true);
                break;
            case 5:
                index.Remove(at, flagA, true, flagB);
                break;
            case 6:
                index.Remove(dorvbase::clsVariantString(name), flagA, true, flagB);
                break;
            case 7:
                index.RemoveItem(item, flagA, true, flagB);
                break;
            case 8:
                index.Withdraw(item);
                break;
            case 9:
                index.Sort(flagA);
                break;
            case 10:
                index.Compact();
                break;
            default:
                if (next(10) == 0) index.Truncate(at, flagA, true, flagB);
                break;
        }
        for (const char* probe : names) {
            const clsString key(probe);
            const int found = index.Search(key);
            ASSERT_EQ(index.HasName(key), found >= 0) << "step " << step << " " << probe;
            ASSERT_EQ(index.ItemByName(key), index.GetItem(found)) << "step " << step;
        }
        for (const auto& set : f.sets) {
            bool held = false;
            for (int i = 0; i < index.Count(); ++i) held = held || index.GetItem(i) == set.get();
            ASSERT_EQ(index.Holds(set.get()), held) << "step " << step;
        }
    }
}
