// Tests of the safe output: lines of many threads reach standard output whole, direct-mode
// writes stop at a NUL, and buffered mode keeps pending lines until Flush or Pop.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "dorvbase/concurrency/clsTSafeOutput.h"
#include "support/CoutCapture.h"

using dorvbase::clsString;
using dorvbase::clsTSafeOutput;
using dorvbase::sfout;

TEST(clsTSafeOutput, LinesOfManyThreadsArriveWhole) {
    constexpr int kThreads = 8;
    constexpr int kLines = 10000;
    const std::string padding(60, '.');  // long lines make a split visible
    CoutCapture capture;
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t)
        writers.emplace_back([&, t] {
            for (int i = 0; i < kLines; ++i)
                sfout.Push(clsString(std::to_string(t) + " " + std::to_string(i) + padding), true);
        });
    for (std::thread& w : writers) w.join();

    std::istringstream text(capture.text());
    std::set<std::string> seen;
    int count = 0;
    for (std::string line; std::getline(text, line); ++count) {
        const std::size_t blank = line.find(' ');
        ASSERT_NE(blank, std::string::npos) << line;
        ASSERT_EQ(line.size() - blank - 1,
                  std::to_string(std::stoi(line.substr(blank + 1))).size() + padding.size())
            << line;
        ASSERT_EQ(line.substr(line.size() - padding.size()), padding) << line;
        seen.insert(line);
    }
    EXPECT_EQ(count, kThreads * kLines);
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(kThreads * kLines));  // each line once
}

TEST(clsTSafeOutput, DirectWrites) {
    struct Case {
        const char* name;
        clsString text;
        bool newLine;
        std::string written;
    };
    const Case cases[] = {
        {"a line", "e2e4", true, "e2e4\n"},
        {"empty line", "", true, "\n"},
        {"no buffer, no line end", clsString(), false, ""},
        {"piece of a line", "12/", false, "12/"},
        {"stops at a NUL", clsString("ab\0cd", 5), true, "ab\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CoutCapture capture;
        clsTSafeOutput out(true);
        EXPECT_EQ(&out.Push(c.text, c.newLine), &out);
        EXPECT_EQ(capture.text(), c.written);
    }
}

TEST(clsTSafeOutput, BufferedModeKeepsPendingLines) {
    CoutCapture capture;
    {
        clsTSafeOutput out(false);
        out.Push("a", true).Push("b", false).Push("c", true);
        EXPECT_EQ(capture.text(), "");  // nothing written yet
        std::ostringstream flushed;
        out.Flush(flushed);
        EXPECT_EQ(flushed.str(), "a\nbc\n");  // the empty last line is not written
        EXPECT_TRUE(out.Pop().IsEmpty());     // flushed lines are gone

        out.Push("x", true).Push("y", false);
        EXPECT_STREQ(out.Pop().c_str(), "x");
        out.Push("z", true);
        out.SetDirectOutput(true);  // flushes what waits to standard output
        EXPECT_EQ(capture.text(), "yz\n");
        out.Push("w", true);
        EXPECT_EQ(capture.text(), "yz\nw\n");

        out.SetDirectOutput(false);
        out.Push("left", true);
    }  // the destructor flushes the rest
    EXPECT_EQ(capture.text(), "yz\nw\nleft\n");
}
