// clsTimer_test.cpp
// The tick source and the stopwatch: elapsed time across real sleeps, accumulation of
// intervals and the reset.
#include "dorvbase/clsTimer.h"

#include <gtest/gtest.h>

#include "dorvbase/BaseUtils.h"

namespace {

using dorvbase::clsTimer;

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
    timer.Start();
    EXPECT_LT(timer.Elapsed(), 1000u);
}

TEST(clsTimer, ResetReturnsTheRunningTotalAndStartsAgain) {
    clsTimer timer("", true, "");
    dorvbase::Sleep_ms(20);
    timer.Stop();
    const std::uint64_t total = timer.Reset();
    EXPECT_GE(total, 38u);  // the stopped 20 ms plus the 20 ms since the same start
    EXPECT_EQ(timer.ms(), 0u);
    EXPECT_LT(timer.Elapsed(), 1000u);
}

}  // namespace
