// Tests of a user's row-set index: names added in their sorted place whatever the path, and
// the entries of a row set withdrawn whatever names they are under, with the count of entries
// per row set following every addition and removal of the collection.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tavrile/archive/clsArchivio.h"

using dorvbase::clsString;
using tavrile::clsArchivio;
using tavrile::clsRowSet;
using tavrile::clsUser;

namespace {

// Row sets named Name0, Name1 ... of one archive, and an index that borrows them, as a
// user's does.
struct Fixture {
    explicit Fixture(int n) {
        index.SetOwnsItems(false);
        for (int i = 0; i < n; ++i) {
            sets.push_back(std::make_unique<clsRowSet>(&archive, nullptr));
            sets.back()->SetTableName(clsString(("Name" + std::to_string(i)).c_str()));
        }
    }

    clsArchivio archive;
    std::vector<std::unique_ptr<clsRowSet>> sets;
    clsUser::RowSetIndex index;
};

std::vector<std::string> Keys(const clsUser::RowSetIndex& index) {
    std::vector<std::string> keys;
    for (int i = 0; i < index.Count(); ++i) keys.emplace_back(index.GetKeyAsString(i));
    return keys;
}

}  // namespace

TEST(clsUserRowSetIndex, NamesJoinASortedIndexInTheirPlace) {
    Fixture f(4);
    clsUser::RowSetIndex& index = f.index;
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

TEST(clsUserRowSetIndex, EntriesAreCountedThroughEveryAddAndRemoval) {
    Fixture f(3);
    clsUser::RowSetIndex& index = f.index;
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

TEST(clsUserRowSetIndex, WithdrawRemovesEveryEntryOfARowSetAndNoOther) {
    Fixture f(40);
    clsUser::RowSetIndex& index = f.index;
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
