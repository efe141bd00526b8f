// clsTavrBlob_test.cpp
// The blob value: its fresh state, copies of its bytes (NUL included), comparison and order.
#include "dorvbase/values/clsTavrBlob.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "support/TempFolder.h"

namespace {

using dorvbase::clsString;
using dorvbase::clsTavrBlob;

TEST(clsTavrBlob, NewBlobHasNoIdTypeOrData) {
    const clsTavrBlob blob;
    // A fresh blob carries id -1, type 0, an empty file name and no data. Constructing from an
    // empty string also leaves GetData null rather than an empty buffer.
    EXPECT_EQ(blob.GetId(), -1);
    EXPECT_EQ(blob.GetType(), 0);
    EXPECT_TRUE(blob.GetFileName().IsEmpty());
    EXPECT_EQ(blob.GetData(), nullptr);
    EXPECT_EQ(clsTavrBlob(clsString("")).GetData(), nullptr);
}

TEST(clsTavrBlob, SetDataCopiesBytesAndResetsOnRequest) {
    clsTavrBlob blob(clsString("old"));
    blob.SetId(7);
    blob.SetType(3);
    blob.SetFileName("a.bin");

    // With false, SetData replaces only the bytes, and id, type and file name survive. Length 3
    // with an embedded NUL shows the copy uses the given length.
    blob.SetData(clsString("a\0c", 3), false);
    EXPECT_EQ(blob.GetId(), 7);
    EXPECT_EQ(blob.GetType(), 3);
    EXPECT_STREQ(blob.GetFileName().c_str(), "a.bin");
    // GetData hands out a new[] buffer the caller owns, hence unique_ptr<char[]>. It holds the
    // bytes followed by two zero bytes.
    const std::unique_ptr<char[]> bytes(blob.GetData());
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(std::memcmp(bytes.get(), "a\0c\0\0", 5), 0);  // both extra bytes zero
    EXPECT_EQ(static_cast<clsString>(blob).Length(), 3);

    // Passing true also resets id to -1 and type to 0, yet the file name is kept.
    blob.SetData(clsString("xyz"), true);
    EXPECT_EQ(blob.GetId(), -1);
    EXPECT_EQ(blob.GetType(), 0);
    EXPECT_STREQ(blob.GetFileName().c_str(), "a.bin");
    // Compare returns 1 for equal bytes and 0 otherwise, not a signed order.
    EXPECT_EQ(blob.Compare("xyz"), 1);
}

TEST(clsTavrBlob, ComparesExactBytes) {
    struct Case {
        clsString a, b;
        int order;  // sign of a against b
    };
    // Order is bytewise unsigned over the full length: embedded NULs count, a shorter prefix sorts
    // first, and 0x80 sorts above 'z'.
    const Case cases[] = {
        {"abc", "abc", 0},
        {"abc", "ABC", 1},  // case counts: 'a' > 'A'
        {"ab", "abc", -1},  // a prefix sorts first
        {clsString("a\0b", 3), clsString("a\0c", 3), -1},
        {clsString("a\0", 2), "a", 1},
        {"", "", 0},
        {"", "a", -1},
        {"\x80", "z", 1},  // bytes compare unsigned
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a.c_str());
        const clsTavrBlob a(c.a), b(c.b);
        EXPECT_EQ(a.Compare(c.b), c.order == 0 ? 1 : 0);
        EXPECT_EQ(a == b, c.order == 0);
        EXPECT_EQ(a < b, c.order < 0);
        EXPECT_EQ(a > b, c.order > 0);
    }
}

using clsTavrBlobFile = TempFolderTest;

TEST_F(clsTavrBlobFile, LoadFromFile) {
    const std::string full = Write("full.bin", std::string_view("x\0y\xFF", 4));
    const std::string empty = Write("empty.bin", "");

    struct Case {
        std::string path;
        bool loaded;
        int size;
    };
    // Only a nonempty regular file loads. An empty file, a missing path or a directory all return
    // false and leave empty data.
    const Case cases[] = {
        {full, true, 4},
        {empty, false, 0},
        {Path("missing.bin"), false, 0},
        {dir_.string(), false, 0},  // a directory is no file
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        clsTavrBlob blob(clsString("previous"));
        blob.SetId(4);
        // Whatever the outcome, LoadFromFile sets type 1 and records the path as file name while
        // keeping the id. The earlier contents "previous" are replaced in every case.
        EXPECT_EQ(blob.LoadFromFile(c.path.c_str()), c.loaded);
        EXPECT_EQ(blob.GetType(), 1);
        EXPECT_EQ(blob.GetId(), 4);
        EXPECT_STREQ(blob.GetFileName().c_str(), c.path.c_str());
        EXPECT_EQ(blob.Data().Length(), c.size);
        if (c.loaded) {
            EXPECT_EQ(blob.Compare(clsString("x\0y\xFF", 4)), 1);
        }
    }
}

}  // namespace
