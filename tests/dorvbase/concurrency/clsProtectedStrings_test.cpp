// Tests of the guarded string list (first in, first out; shared by threads) and of the guarded
// text from which whole lines are taken.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "dorvbase/concurrency/clsProtectedStrings.h"

using dorvbase::clsProtectedString;
using dorvbase::clsProtectedStrings;
using dorvbase::clsString;

TEST(clsProtectedStrings, FirstInFirstOut) {
    clsProtectedStrings queue;
    EXPECT_EQ(queue.Count(), 0);
    EXPECT_TRUE(queue.PopFirstString().IsEmpty());  // no list yet
    for (const char* s : {"a", "b", "c"}) queue.PushString(s);
    for (const char* s : {"a", "b", "c"}) {
        EXPECT_EQ(queue.Count(), 3 - (*s - 'a'));
        EXPECT_STREQ(queue.PopFirstString().c_str(), s);
    }
    EXPECT_EQ(queue.Count(), 0);
    EXPECT_TRUE(queue.PopFirstString().IsEmpty());

    queue.PushString("a");
    queue.PushString("");  // stored, told from an empty queue only by Count
    queue.PushString("b");
    EXPECT_EQ(queue.Count(), 3);
    EXPECT_STREQ(queue.PopLastString().c_str(), "b");
    EXPECT_STREQ(queue.GetString(0).c_str(), "a");
    EXPECT_TRUE(queue.GetString(-1).IsEmpty());
    EXPECT_TRUE(queue.GetString(queue.Count()).IsEmpty());
    EXPECT_TRUE(queue.PopLastString().IsEmpty());
    EXPECT_EQ(queue.Count(), 1);
    EXPECT_STREQ(queue.PopLastString().c_str(), "a");
}

TEST(clsProtectedStrings, ThreadsLoseNothingAndKeepTheirOrder) {
    constexpr int kProducers = 4;
    constexpr int kEach = 5000;
    clsProtectedStrings queue;
    std::vector<std::thread> producers;
    for (int p = 0; p < kProducers; ++p)
        producers.emplace_back([&queue, p] {
            for (int i = 0; i < kEach; ++i)
                queue.PushString(std::to_string(p) + " " + std::to_string(i));
        });
    // The consumer takes while the producers push; each producer's lines come in order.
    std::vector<int> next(kProducers, 0);
    for (int taken = 0; taken < kProducers * kEach;) {
        if (queue.Count() == 0) {
            std::this_thread::yield();
            continue;
        }
        const std::string line = queue.PopFirstString();
        const int p = std::stoi(line);
        ASSERT_EQ(line, std::to_string(p) + " " + std::to_string(next[p]));
        ++next[p];
        ++taken;
    }
    for (std::thread& t : producers) t.join();
    EXPECT_EQ(queue.Count(), 0);
}

TEST(clsProtectedString, PopLineTakesWholeLinesOnly) {
    struct Case {
        const char* name;
        std::string text;                // written before the pops
        std::vector<std::string> lines;  // what PopLine returns, in order
        std::string left;                // what stays
    };
    const Case cases[] = {
        {"CRs before the LF go", "ab\r\r\ncd", {"ab", ""}, "cd"},
        {"a lone LF is an empty line", "\n", {""}, ""},
        {"no LF yet", "partial", {""}, "partial"},
        {"CR inside stays", "a\rb\nc\n", {"a\rb", "c", ""}, ""},
        {"NUL before the LF", std::string("a\0b\nz", 5), {std::string("a\0b", 3), ""}, "z"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clsProtectedString text;
        EXPECT_TRUE(text.PopLine().IsEmpty());  // nothing written yet
        ASSERT_TRUE(text.Write(
            [&](clsString& s) { s.Add(c.text.data(), static_cast<int>(c.text.size())); }));
        for (const std::string& expected : c.lines)
            EXPECT_EQ(std::string(text.PopLine()), expected);
        EXPECT_EQ(std::string(text.Pop()), c.left);
    }
}

TEST(clsProtectedString, ReaderWaitsForTheLineFeed) {
    clsProtectedString text;
    text.Write([](clsString& s) { s += "abc\r\nde"; });
    EXPECT_STREQ(text.PopLine().c_str(), "abc");
    EXPECT_TRUE(text.PopLine().IsEmpty());
    EXPECT_STREQ(text.Pop().c_str(), "de");  // Pop leaves it in place
    text.Write([](clsString& s) { s += "f\n"; });
    EXPECT_STREQ(text.PopLine().c_str(), "def");
    EXPECT_TRUE(text.Pop().IsEmpty());
}

// Taken lines are cut off the front only now and then (a flood of lines once cost a move of
// the whole text per line): appends and takes that interleave still see every line once, in
// order, and Pop shows only what was not taken.
TEST(clsProtectedString, LinesStayInOrderWhileTheTakenFrontIsCutOff) {
    clsProtectedString text;
    std::string written;
    for (int i = 0; i < 1000; ++i) written += "line " + std::to_string(i) + "\r\n";
    written += "part";
    std::vector<std::string> lines;
    for (std::size_t pos = 0, chunk = 1; pos < written.size();
         pos += chunk, chunk = chunk % 97 + 13) {
        const std::string piece = written.substr(pos, chunk);
        text.Write([&](clsString& s) { s.Add(piece.data(), static_cast<int>(piece.size())); });
        for (int k = 0; k < 2; ++k)  // fewer takes than lines at first, so the text grows
            if (const clsString line = text.PopLine(); !line.IsEmpty()) lines.emplace_back(line);
    }
    // Pop shows the untaken rest from the next line on, and takes nothing.
    const std::string next = "line " + std::to_string(lines.size()) + "\r\n";
    EXPECT_EQ(std::string(text.Pop()).substr(0, next.size()), next);
    for (clsString line; !(line = text.PopLine()).IsEmpty();) lines.emplace_back(line);
    ASSERT_EQ(lines.size(), 1000u);
    for (int i = 0; i < 1000; ++i) EXPECT_EQ(lines[i], "line " + std::to_string(i));
    EXPECT_STREQ(text.Pop().c_str(), "part");
}
