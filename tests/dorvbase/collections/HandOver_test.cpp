// Tests of the hand-over of a new object to an owning collection: on success the collection
// holds and later frees it, on a failed or throwing Add the object is freed at once.
#include <gtest/gtest.h>

#include <memory>
#include <new>

#include "dorvbase/collections/HandOver.h"
#include "dorvbase/collections/clsCollection.h"
#include "dorvbase/collections/clsPCollection.h"
#include "dorvbase/text/clsString.h"

using dorvbase::HandOver;

namespace {

// An item that counts the living objects of its kind.
struct Counted {
    explicit Counted(int* alive) : alive_(alive) { ++*alive_; }
    ~Counted() { --*alive_; }
    Counted(const Counted&) = delete;
    Counted& operator=(const Counted&) = delete;
    int* alive_;
};

// A collection whose Add throws, as an allocation inside Add can.
struct ThrowingCollection {
    int Add(Counted*, int) { throw std::bad_alloc(); }
};

}  // namespace

TEST(HandOver, CollectionTakesTheObjectOnSuccess) {
    int alive = 0;
    {
        dorvbase::clsPCollection<Counted> list(true);
        EXPECT_EQ(HandOver(list, std::make_unique<Counted>(&alive), -1), 0);
        EXPECT_EQ(HandOver(list, std::make_unique<Counted>(&alive), 0), 0);  // inserted first
        EXPECT_EQ(list.Count(), 2);
        EXPECT_EQ(alive, 2);
    }
    EXPECT_EQ(alive, 0);  // freed by the collection, once each
}

TEST(HandOver, KeyedAddTakesTheObject) {
    int alive = 0;
    {
        dorvbase::clsCollection<Counted> named;
        auto item = std::make_unique<Counted>(&alive);
        const Counted* raw = item.get();
        const int index = HandOver(named, dorvbase::clsString("first"), std::move(item), false);
        ASSERT_EQ(index, 0);
        EXPECT_EQ(named.GetItem(index), raw);
        EXPECT_EQ(alive, 1);
    }
    EXPECT_EQ(alive, 0);
}

TEST(HandOver, FailedAddFreesTheObject) {
    int alive = 0;
    dorvbase::clsPCollection<Counted> list(true);
    EXPECT_LT(HandOver(list, std::make_unique<Counted>(&alive), 5), 0);  // beyond the end
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(alive, 0);

    ThrowingCollection throwing;
    EXPECT_THROW(HandOver(throwing, std::make_unique<Counted>(&alive), -1), std::bad_alloc);
    EXPECT_EQ(alive, 0);
}
