// Tests of the linked list: appending links both ways, and destroying or clearing deletes the
// nodes and, for an owning list, the items.
#include <gtest/gtest.h>

#include <vector>

#include "dorvbase/collections/clsLinkedList.h"

namespace {

// A game as the PGN reader keeps it: deleted through a virtual destructor.
struct Game {
    // Each Game raises the shared counter when built and lowers it when destroyed, so live is the
    // number of Games not yet deleted. A 0 after a scope means the list deleted everything it
    // owned.
    explicit Game(int* live) : live_(live) { ++*live_; }
    virtual ~Game() { --*live_; }
    int* live_;
};

// An empty list has null First and Last. Append returns the new node, which becomes Last.
TEST(clsLinkedList, AppendLinksTheNodesBothWays) {
    int live = 0;
    clsLinkedList<Game> games;
    EXPECT_EQ(games.First(), nullptr);
    EXPECT_EQ(games.Last(), nullptr);
    std::vector<Game*> items;
    for (int i = 0; i < 3; ++i) {
        items.push_back(new Game(&live));
        const clsLinkedNode<Game>* node = games.Append(items.back());
        EXPECT_EQ(node, games.Last());
    }
    EXPECT_EQ(games.Count(), 3);
    EXPECT_EQ(games.First()->Previous(), nullptr);
    EXPECT_EQ(games.Last()->Next(), nullptr);

    std::vector<Game*> forward;
    for (auto* node = games.First(); node; node = node->Next()) forward.push_back(node->Item());
    EXPECT_EQ(forward, items);
    std::vector<Game*> backward;
    // Inserting at the front while walking back from Last rebuilds insertion order, so both walks
    // compare against the same vector.
    for (auto* node = games.Last(); node; node = node->Previous())
        backward.insert(backward.begin(), node->Item());
    EXPECT_EQ(backward, items);
}

TEST(clsLinkedList, DestroyingDeletesOwnedItemsOnly) {
    int live = 0;
    {
        clsLinkedList<Game> owning;
        for (int i = 0; i < 3; ++i) owning.Append(new Game(&live));
        // The null item in an owning list must be passed over on destruction, and live still
        // reaches 0.
        owning.Append(nullptr);
        EXPECT_TRUE(owning.IsOwner());
    }
    EXPECT_EQ(live, 0);

    Game a(&live), b(&live);
    {
        // Built with false, the list does not own a and b, which live on the stack; live stays 2
        // after the list is destroyed.
        clsLinkedList<Game> borrowing(false);
        borrowing.Append(&a);
        borrowing.Append(&b);
    }
    EXPECT_EQ(live, 2);
}

TEST(clsLinkedList, ClearEmptiesTheListForReuse) {
    int live = 0;
    clsLinkedList<Game> games;
    for (int i = 0; i < 3; ++i) games.Append(new Game(&live));
    // Clear deletes the owned items and resets both ends, so the next Append becomes First with no
    // Previous.
    games.Clear();
    EXPECT_EQ(live, 0);
    EXPECT_EQ(games.Count(), 0);
    EXPECT_EQ(games.First(), nullptr);
    EXPECT_EQ(games.Last(), nullptr);
    const clsLinkedNode<Game>* node = games.Append(new Game(&live));
    EXPECT_EQ(games.First(), node);
    EXPECT_EQ(node->Previous(), nullptr);
    EXPECT_EQ(games.Count(), 1);
}

}  // namespace
