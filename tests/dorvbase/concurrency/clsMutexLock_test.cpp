// Tests of the mutex scope guard: it holds the mutex for its scope and lets go on every way out,
// exceptions included; a lock that failed is reported and never unlocked by the guard.
#include <gtest/gtest.h>

#include <mutex>
#include <stdexcept>

#include "dorvbase/concurrency/clsMutex.h"
#include "dorvbase/concurrency/clsMutexLock.h"
#include "support/OnOtherThread.h"

using dorvbase::clsMutex;
using dorvbase::clsMutexLock;

namespace {

// True when another thread finds m free (it takes and frees it again).
bool FreeForOthers(clsMutex& m) {
    return OnOtherThread([&] { return m.TryLock() && m.UnLock(); });
}

}  // namespace

TEST(clsMutexLock, HoldsForItsScope) {
    clsMutex m;
    {
        const clsMutexLock lock(m);
        EXPECT_TRUE(lock.Locked());
        EXPECT_FALSE(FreeForOthers(m));
    }
    EXPECT_TRUE(FreeForOthers(m));
}

TEST(clsMutexLock, LetsGoWhenAnExceptionLeavesTheScope) {
    clsMutex m;
    EXPECT_THROW(
        {
            const clsMutexLock lock(m);
            ASSERT_TRUE(lock.Locked());
            throw std::runtime_error("guarded work failed");
        },
        std::runtime_error);
    EXPECT_TRUE(FreeForOthers(m));
    // The thread that threw can lock again: a mutex left held would fail here at once.
    const clsMutexLock again(m);
    EXPECT_TRUE(again.Locked());
}

TEST(clsMutexLock, FailedLockLeavesTheHolderHoldingIt) {
    clsMutex m;
    ASSERT_TRUE(m.Lock());
    {
        const clsMutexLock relock(m);  // a re-lock by the holder fails at once
        EXPECT_FALSE(relock.Locked());
        const clsMutexLock tried(m, std::try_to_lock);
        EXPECT_FALSE(tried.Locked());
    }
    EXPECT_FALSE(FreeForOthers(m));  // the failed guards did not unlock the outer hold
    EXPECT_TRUE(m.UnLock());
}

TEST(clsMutexLock, TryLockNeverWaits) {
    clsMutex m;
    ASSERT_TRUE(m.Lock());
    EXPECT_FALSE(OnOtherThread([&] { return clsMutexLock(m, std::try_to_lock).Locked(); }));
    EXPECT_TRUE(m.UnLock());
    {
        const clsMutexLock tried(m, std::try_to_lock);
        EXPECT_TRUE(tried.Locked());
        EXPECT_FALSE(FreeForOthers(m));
    }
    EXPECT_TRUE(FreeForOthers(m));
}
