// clsTimer_test.cpp
// The tick source and the stopwatch: elapsed time across real sleeps, accumulation of
// intervals and the reset.
#include "dorvbase/values/clsTimer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>
#include <string>

#include "dorvbase/text/BaseUtils.h"
#include "support/TempFolder.h"

namespace {

using dorvbase::clsTimer;

// Milliseconds since `since` (GetTicks): an upper bound for any interval measured after it.
std::uint64_t MsSince(std::int64_t since) {
    return static_cast<std::uint64_t>(dorvbase::GetTicks() - since) / 1000;
}

TEST(clsTimer, TicksFollowElapsedTime) {
    const std::int64_t before = dorvbase::GetTicks();
    dorvbase::Sleep_ms(50);
    const std::int64_t after = dorvbase::GetTicks();
    // A sleeping process uses no processor time; elapsed time still advances.
    EXPECT_GE(after - before, 45000);
}

TEST(clsTimer, StopAccumulatesFromTheSameStart) {
    clsTimer timer("", true, "");
    dorvbase::Sleep_ms(20);
    const std::uint64_t first = timer.Stop();
    EXPECT_GE(first, 19u);
    EXPECT_EQ(timer.ms(), first);
    // The start is kept: a second Stop adds the whole time since it again.
    const std::uint64_t second = timer.Stop();
    EXPECT_GE(second, 2 * first);
    EXPECT_GE(timer.Elapsed(), first);
}

TEST(clsTimer, UnstartedTimerHasNothing) {
    clsTimer timer("idle", false, "");
    EXPECT_EQ(timer.ms(), 0u);
    const std::int64_t before = dorvbase::GetTicks();
    timer.Start();
    const std::uint64_t elapsed = timer.Elapsed();
    EXPECT_LE(elapsed, MsSince(before));  // counted from the start, not from any earlier time
}

TEST(clsTimer, ResetReturnsTheRunningTotalAndStartsAgain) {
    clsTimer timer("", true, "");
    dorvbase::Sleep_ms(20);
    timer.Stop();
    const std::int64_t before = dorvbase::GetTicks();
    const std::uint64_t total = timer.Reset();
    EXPECT_GE(total, 38u);  // the stopped 20 ms plus the 20 ms since the same start
    EXPECT_EQ(timer.ms(), 0u);
    const std::uint64_t elapsed = timer.Elapsed();
    EXPECT_LE(elapsed, MsSince(before));  // started again by the reset
}

TEST(clsTimer, TimeHNS) {
    struct Case {
        std::uint64_t ms;
        const char* text;
    };
    const Case cases[] = {
        {0, "00:00:00"},
        {999, "00:00:00"},
        {(3600 + 2 * 60 + 3) * 1000, "01:02:03"},
        {(3600 + 2 * 60 + 3) * 1000 + 999, "01:02:03"},
        {59999, "00:00:59"},
        {100ull * 3600 * 1000, "100:00:00"},
        {~0ull, "5124095576030:25:51"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ms);
        EXPECT_STREQ(clsTimer::TimeHNS(c.ms).c_str(), c.text);
    }
}

TEST(clsTimer, GetTextRightAfterStartDividesSafely) {
    const std::int64_t before = dorvbase::GetTicks();
    clsTimer timer("", true, "");
    const std::string text = timer.GetText(0, "nodes").c_str();
    EXPECT_EQ(text.rfind("#0: ", 0), 0u) << text;
    EXPECT_NE(text.find("s 0 nodes/sec"), std::string::npos) << text;

    // After at least 20 ms and at most the time measured around it: the seconds and the
    // rate 1000000 * 1000 / (ms + 1) lie between the values of the two bounds.
    dorvbase::Sleep_ms(20);
    const std::string rate = timer.GetText(1000000, "nodes").c_str();
    const std::uint64_t most = MsSince(before) + 1;
    std::smatch m;
    ASSERT_TRUE(std::regex_match(rate, m, std::regex("#1000000: ([0-9.]+)s ([0-9]+) nodes/sec")))
        << rate;
    const double seconds = std::stod(m[1]);
    EXPECT_GE(seconds, 0.02) << rate;
    EXPECT_LE(seconds, most / 1000.0) << rate;
    const std::uint64_t perSecond = std::stoull(m[2]);
    EXPECT_LE(perSecond, 1000000000u / 21) << rate;
    EXPECT_GE(perSecond, 1000000000u / (most + 1)) << rate;
}

TEST(clsTimer, GetLogHasKeyCallsTicksAndMilliseconds) {
    clsTimer timer("search", true, "");
    timer.Start();
    dorvbase::Sleep_ms(5);
    timer.Stop();
    std::istringstream fields(timer.GetLog().c_str());
    std::string key;
    std::uint64_t calls, ticks, ms;
    ASSERT_TRUE(std::getline(fields, key, '\t'));
    fields >> calls >> ticks >> ms;
    EXPECT_EQ(key, "search");
    EXPECT_EQ(calls, 2u);
    EXPECT_GE(ticks, 4000u);
    EXPECT_EQ(ms, ticks / 1000);
    EXPECT_EQ(ms, timer.ms());

    // Reset leaves calls at 1.
    timer.Reset();
    std::istringstream reset(timer.GetLog().c_str());
    std::getline(reset, key, '\t');
    reset >> calls;
    EXPECT_EQ(calls, 1u);
}

using clsTimerFile = TempFolderTest;

TEST_F(clsTimerFile, LogFileIsAppendedOnlyWhenNamed) {
    const std::string log = Path("timers.log");
    {
        clsTimer quiet("quiet", true, "");
        quiet.Save("");  // no name and no log file: nothing
    }
    EXPECT_FALSE(std::filesystem::exists(log));
    {
        clsTimer timer("t1", true, log.c_str());
        timer.SaveTitles(log.c_str());
        timer.SaveTitles("");
    }  // the destructor appends the line
    const std::string text = Read(log);
    EXPECT_EQ(text.rfind("\r\nkey\tcalls\tticks\tms\r\nt1\t1\t", 0), 0u) << text;
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
}

}  // namespace
