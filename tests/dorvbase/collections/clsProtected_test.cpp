// Tests of the guarded object: made on the first write only, shared by threads under its own
// mutex, and an access from inside another access of the same thread is skipped, not blocked.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "dorvbase/collections/clsC.h"
#include "dorvbase/collections/clsProtected.h"
#include "dorvbase/text/clsString.h"

using dorvbase::clsCStrings;
using dorvbase::clsProtected;
using dorvbase::clsString;

namespace {

// Reads a copy of the guarded text: empty when never written or when the lock fails.
clsString Copy(const clsProtected<clsString>& text) {
    clsString copy;
    text.Read([&](const clsString& s) { copy = s; });
    return copy;
}

}  // namespace

TEST(clsProtected, MadeByTheFirstWriteOnly) {
    clsProtected<clsString> text;
    bool called = false;
    EXPECT_FALSE(text.Read([&](const clsString&) { called = true; }));
    EXPECT_FALSE(called);
    EXPECT_FALSE(text.Read([&](const clsString&) { called = true; }));  // the read made nothing
    EXPECT_TRUE(Copy(text).IsEmpty());

    EXPECT_TRUE(text.Write([](clsString& s) { s = "rnbqkbnr/pppppppp/8/8 w"; }));
    EXPECT_STREQ(Copy(text).c_str(), "rnbqkbnr/pppppppp/8/8 w");

    // A guarded list frees every string with itself (the leak checker watches).
    clsProtected<clsCStrings> lines;
    EXPECT_TRUE(lines.Write([](clsCStrings& l) { l.cAdd("one", 2); }));
    int count = 0;
    EXPECT_TRUE(lines.Read([&](const clsCStrings& l) { count = l.Count(); }));
    EXPECT_EQ(count, 2);
}

TEST(clsProtected, ReentryFromTheHoldingThreadIsSkipped) {
    clsProtected<clsString> text;
    bool innerWrite = true, innerRead = true;
    EXPECT_TRUE(text.Write([&](clsString& s) {
        s = "outer";
        innerWrite = text.Write([](clsString& t) { t = "inner"; });
        innerRead = text.Read([](const clsString&) {});
    }));
    EXPECT_FALSE(innerWrite);
    EXPECT_FALSE(innerRead);
    EXPECT_STREQ(Copy(text).c_str(), "outer");
}

TEST(clsProtected, TwoThreadsShareOneText) {
    constexpr int kRounds = 5000;
    clsProtected<clsString> text;
    auto writer = [&](char c) {
        for (int i = 0; i < kRounds; ++i)
            ASSERT_TRUE(text.Write([&](clsString& s) { s.AddChar(c); }));
    };
    std::thread a(writer, 'a');
    std::thread b([&] {
        for (int i = 0; i < kRounds; ++i) {
            ASSERT_TRUE(text.Write([](clsString& s) { s.AddChar('b'); }));
            (void)Copy(text);
        }
    });
    a.join();
    b.join();

    const clsString all = Copy(text);
    ASSERT_EQ(all.Length(), 2 * kRounds);
    EXPECT_EQ(all.CountChar('a', clsString::ccAll), kRounds);
}
