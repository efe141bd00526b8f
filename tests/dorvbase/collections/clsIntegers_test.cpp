// Tests of the named integers: adding, reading and setting by index and by name, and copying.
#include <gtest/gtest.h>

#include "dorvbase/collections/clsIntegers.h"
#include "support/SelfAssign.h"

using dorvbase::clsIntegers;
using dorvbase::clsString;

namespace {

// AddInt returns the index the new int got: 0 for the unnamed 5 and 1 for "abc". Name lookup
// ignores case, so "ABC" finds 7.
TEST(clsIntegers, ReachedByIndexOrByNameInAnyCase) {
    clsIntegers ints;
    EXPECT_EQ(ints.AddInt(5), 0);
    EXPECT_EQ(ints.AddInt(clsString("abc"), 7), 1);
    EXPECT_EQ(ints.GetInt(1), 7);
    EXPECT_EQ(ints.GetInt(clsString("ABC")), 7);
    // A missing name, an index equal to the count and a negative index all read 0, so a 0 result
    // cannot tell a miss from a stored zero.
    EXPECT_EQ(ints.GetInt(clsString("abd")), 0);
    EXPECT_EQ(ints.GetInt(2), 0);
    EXPECT_EQ(ints.GetInt(-1), 0);
    EXPECT_EQ(ints.GetInt(clsString("")), 5);  // the unnamed int has an empty name
    EXPECT_EQ(ints.GetKeyAsString(0), "");
    // Even the unnamed int's node holds a key object, which is why looking up the empty name
    // reaches it.
    ASSERT_NE(ints.GetNode(0)->GetKeyAsVar(), nullptr);

    EXPECT_TRUE(ints.SetInt(clsString("Abc"), 8));
    EXPECT_TRUE(ints.SetInt(0, 6));
    // SetInt reports a miss by returning false and adds nothing, so the count stays 2.
    EXPECT_FALSE(ints.SetInt(clsString("absent"), 1));
    EXPECT_FALSE(ints.SetInt(2, 1));
    EXPECT_EQ(ints.Count(), 2);
    EXPECT_EQ(ints.GetInt(0), 6);
    EXPECT_EQ(ints.GetInt(clsString("abc")), 8);

    // Afterwards index 0 reads 0 and cannot be set. Had the slot been closed up, "abc" would have
    // moved to 0 and read 8.
    ints.Remove(0, false, false, false);
    EXPECT_EQ(ints.GetInt(0), 0);
    EXPECT_FALSE(ints.SetInt(0, 1));
}

// A repeated name is appended rather than replacing the first one, and lookup by name returns the
// earliest match, 1.
TEST(clsIntegers, ASecondNameIsAddedAfterTheFirst) {
    clsIntegers ints;
    ints.AddInt(clsString("abc"), 1);
    ints.AddInt(clsString("abc"), 2);
    EXPECT_EQ(ints.Count(), 2);
    EXPECT_EQ(ints.GetInt(clsString("abc")), 1);
}

TEST(clsIntegers, AssignmentCopiesValuesAndKeys) {
    clsIntegers source;
    source.AddInt(clsString("a"), 1);
    source.AddInt(2);
    source.AddInt(clsString("c"), 3);
    source.Add(nullptr, false);  // a node without int is skipped

    clsIntegers copy;
    copy.AddInt(clsString("old"), 9);
    copy = source;
    ASSERT_EQ(copy.Count(), 3);
    EXPECT_EQ(copy.GetInt(clsString("A")), 1);
    EXPECT_EQ(copy.GetInt(1), 2);
    EXPECT_EQ(copy.GetInt(clsString("c")), 3);
    // "old" reads 0, so assignment replaces the target's contents rather than appending to them.
    EXPECT_EQ(copy.GetInt(clsString("old")), 0);

    // Changing the copy leaves the source at 1, so the copy holds its own values; after SelfAssign
    // the copy still reads 10.
    copy.SetInt(clsString("a"), 10);
    EXPECT_EQ(source.GetInt(clsString("a")), 1);
    SelfAssign(copy);
    EXPECT_EQ(copy.GetInt(clsString("a")), 10);
}

}  // namespace
