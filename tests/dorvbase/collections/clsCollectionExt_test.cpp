// Tests of the collection that sorts by content, with stand-ins for the element types of the
// later libraries: players compared by score, script queries that close their handles in an
// archive when deleted, and row sets an archive user only borrows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dorvbase/collections/clsCollectionExt.h"
#include "dorvbase/values/clsVariantInt.h"
#include "dorvbase/values/clsVariantString.h"

using dorvbase::clsCollection;
using dorvbase::clsCollectionExt;
using dorvbase::clsNodo;
using dorvbase::clsString;
using dorvbase::clsVariantInt;
using dorvbase::clsVariantString;

namespace {

// A player as soul learning keeps it: compared by score alone, destructor not virtual.
struct Player {
    Player(const char* n, int s) : name(n), score(s) {}
    bool operator>(const Player& other) const { return score > other.score; }
    bool operator==(const Player& other) const { return score == other.score; }

    std::string name;
    int score;
};

using Players = clsCollectionExt<Player>;

std::vector<int> Scores(const Players& players) {
    std::vector<int> scores;
    for (int i = 0; i < players.Count(); ++i)
        scores.push_back(players.GetItem(i) ? players.GetItem(i)->score : -1);
    return scores;
}

TEST(clsCollectionExt, SortByContentOrdersPlayersByScore) {
    Players players;
    players.Add(clsString("a"), new Player("a", 5), false);
    players.Add(clsString("b"), new Player("b", 9), false);
    players.Add(clsString("c"), new Player("c", 7), false);

    players.SortByContent(true);
    EXPECT_EQ(Scores(players), (std::vector<int>{9, 7, 5}));
    EXPECT_TRUE(players.IsDescending());
    EXPECT_FALSE(players.IsSorted());  // not in key order

    players.SortByContent(false);
    EXPECT_EQ(Scores(players), (std::vector<int>{5, 7, 9}));
    EXPECT_FALSE(players.IsDescending());
    EXPECT_EQ(players.GetKeyAsString(0), "a");
}

TEST(clsCollectionExt, SortByContentPacksEmptySlotsAndDropsNodesWithoutItem) {
    Players players;
    players.Add(clsString("gone"), new Player("gone", 100), false);
    players.Add(clsString("empty"), nullptr, false);
    players.Add(clsString("x"), new Player("x", 3), false);
    players.Add(clsString("y"), new Player("y", 1), false);
    players.Add(clsString("z"), new Player("z", 3), false);
    players.Remove(0, false, false, false);

    players.SortByContent(true);
    EXPECT_EQ(Scores(players), (std::vector<int>{3, 3, 1}));
    EXPECT_EQ(players.Search(clsString("empty")), -1);
    EXPECT_EQ(players.GetKeyAsString(2), "y");

    // Equal scores compare equal both ways.
    const clsNodo<Player>* x = players.GetNode(players.Search(clsString("x")));
    const clsNodo<Player>* z = players.GetNode(players.Search(clsString("z")));
    EXPECT_EQ(Players::qCompareContent(&x, &z), 0);
    EXPECT_EQ(Players::qCompareContentDesc(&z, &x), 0);
}

TEST(clsCollectionExt, ContentComparatorsPutMissingItemsFirstAscendingAndLastDescending) {
    Players players;
    players.Add(new Player("p", 2), false);
    players.Add(nullptr, false);
    const auto* withItem = players.GetNode(0);
    const auto* withoutItem = players.GetNode(1);
    const clsNodo<Player>* empty = nullptr;
    EXPECT_EQ(Players::qCompareContent(&withoutItem, &withItem), -1);
    EXPECT_EQ(Players::qCompareContent(&empty, &withoutItem), -1);
    EXPECT_EQ(Players::qCompareContent(&empty, &empty), 0);
    EXPECT_EQ(Players::qCompareContentDesc(&withoutItem, &withItem), 1);
    EXPECT_EQ(Players::qCompareContentDesc(&withItem, &empty), -1);
}

TEST(clsCollectionExt, KeysAreFoundAfterAContentSort) {
    Players players;
    for (int i = 0; i < 12; ++i) {
        clsVariantInt key;
        key.SetFromInt(i);
        players.Add(key, new Player("p", (i * 5) % 12), false);
    }
    players.Sort(false);
    EXPECT_TRUE(players.IsSorted());
    players.SortByContent(false);
    for (int i = 0; i < 12; ++i) {
        clsVariantInt key;
        key.SetFromInt(i);
        const int found = players.Search(key);
        ASSERT_GE(found, 0) << i;
        EXPECT_EQ(players.GetItem(found)->score, (i * 5) % 12);
    }
}

// An archive that records the handles its script queries close.
struct Archive {
    int SqlClose(int handle) {
        if (handle < 0) return 0;
        closed.push_back(handle);
        return 1;
    }
    std::vector<int> closed;
};

// A script query: closing both handles in its archive is what deleting it means.
struct ScriptQuery {
    ScriptQuery(Archive* a, int h1, int h2) : archive(a), first(h1), second(h2) {}
    ~ScriptQuery() {
        if (!archive) return;
        archive->SqlClose(first);
        archive->SqlClose(second);
    }
    Archive* archive;
    int first, second;
};

TEST(clsCollectionExt, OwnedScriptQueriesCloseTheirHandlesWhenDeleted) {
    Archive archive;
    {
        clsCollection<ScriptQuery> queries;
        queries.Add(clsString("q1"), new ScriptQuery(&archive, 1, -1), false);
        queries.Add(clsString("q2"), new ScriptQuery(&archive, 2, 3), false);
        queries.Add(clsString("q3"), new ScriptQuery(nullptr, 9, 9), false);
        queries.Remove(clsVariantString(clsString("Q2")), true, false, false);
        EXPECT_EQ(archive.closed, (std::vector<int>{2, 3}));
    }
    EXPECT_EQ(archive.closed, (std::vector<int>{2, 3, 1}));
}

// A row set with a virtual destructor, held by an archive user that only borrows it.
struct RowSet {
    explicit RowSet(int* deleted) : deleted_(deleted) {}
    virtual ~RowSet() { ++*deleted_; }
    int* deleted_;
};

TEST(clsCollectionExt, ABorrowingOwnerNeverDeletesItsRowSets) {
    int deleted = 0;
    RowSet first(&deleted), second(&deleted);
    {
        clsCollection<RowSet> rowSets;
        rowSets.SetOwnsItems(false);
        rowSets.Add(clsString("a"), &first, false);
        rowSets.AddOrReplace(clsString("a"), &second);
        rowSets.Add(clsString("b"), &first, false);
        rowSets.Remove(0, true, false, false);
    }
    EXPECT_EQ(deleted, 0);
}

}  // namespace
