// Tests of the error-checking mutex: a re-lock by the holder fails at once, only the holder
// unlocks, TryLock never waits, and a mutex still held is released when destroyed.
#include <gtest/gtest.h>

#include <thread>

#include "dorvbase/concurrency/clsMutex.h"
#include "support/OnOtherThread.h"

using dorvbase::clsMutex;

TEST(clsMutex, RelockByHolderFailsAtOnce) {
    clsMutex m;
    ASSERT_TRUE(m.Lock());
    EXPECT_FALSE(m.Lock());     // would deadlock on a plain mutex
    EXPECT_FALSE(m.TryLock());  // the holder cannot take it twice either
    EXPECT_TRUE(m.UnLock());    // one unlock frees it
    EXPECT_FALSE(m.UnLock());   // no longer held
    EXPECT_TRUE(OnOtherThread([&] { return m.TryLock() && m.UnLock(); }));
}

TEST(clsMutex, OtherThreadsWaitOrFail) {
    clsMutex m;
    ASSERT_TRUE(m.Lock());
    EXPECT_FALSE(OnOtherThread([&] { return m.TryLock(); }));
    EXPECT_FALSE(OnOtherThread([&] { return m.UnLock(); }));   // not the holder
    EXPECT_FALSE(OnOtherThread([&] { return m.TryLock(); }));  // the lock stayed in place

    // A waiting Lock gets the mutex once the holder lets go.
    bool locked = false;
    std::thread waiter([&] { locked = m.Lock() && m.UnLock(); });
    EXPECT_TRUE(m.UnLock());
    waiter.join();
    EXPECT_TRUE(locked);
    EXPECT_TRUE(m.TryLock());
    EXPECT_TRUE(m.UnLock());
}

TEST(clsMutex, DestroyedWhileHeldByItsThread) {
    auto* m = new clsMutex;
    ASSERT_TRUE(m->Lock());
    delete m;  // unlocks first; the sanitizers report a destroyed locked mutex
}
