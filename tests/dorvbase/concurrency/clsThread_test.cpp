// Tests of the thread base: one thread per RunJob, cooperative Cancel with the state 0 at once,
// Join's error flag, no thread left behind after many starts and stops, destruction while the
// thread works, and the process-wide mutexes by index.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>
#include <vector>

#include "dorvbase/text/BaseUtils.h"
#include "dorvbase/concurrency/clsThread.h"

using dorvbase::clsThread;

namespace {

// A thread whose job is given as a function; it stops and joins in its own destructor, as
// every derived class whose Execute uses its own members must.
class Worker : public clsThread {
public:
    explicit Worker(std::function<void(Worker&)> job) : clsThread("worker"), job_(std::move(job)) {}
    ~Worker() override { CancelAndWait(); }

    bool Execute() override {
        ++runs;
        job_(*this);
        return true;
    }
    void AfterTerminate() override { ++afterTerminate; }
    // Stops and joins the last thread, so that its counts are final.
    void Finish() { CancelAndWait(); }

    std::atomic<int> runs{0};
    std::atomic<int> afterTerminate{0};

private:
    std::function<void(Worker&)> job_;
};

void UntilStopped(Worker& w) {
    while (w.GetState() == 1) dorvbase::Sleep_ms(1);
}

void Quick(Worker&) {}

// As UntilStopped, ending within microseconds of the request.
void UntilStoppedSpinning(Worker& w) {
    while (w.GetState() == 1) std::this_thread::yield();
}

// Waits up to 30 s (a loaded machine) for the condition.
bool WaitFor(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

int ThreadCount() {
    int n = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
        (void)entry;
        ++n;
    }
    return n;
}

}  // namespace

TEST(clsThread, RunJobStartsOneThreadAndCancelStopsIt) {
    Worker w(UntilStopped);
    EXPECT_EQ(w.GetState(), 0);
    EXPECT_TRUE(w.Cancel());  // idle: changes nothing
    EXPECT_FALSE(w.IsRunning());

    EXPECT_TRUE(w.RunJob());
    EXPECT_TRUE(w.RunJob());  // already running: nothing new started
    ASSERT_TRUE(WaitFor([&] { return w.runs == 1; }));
    EXPECT_TRUE(w.IsRunning());
    EXPECT_EQ(w.GetState(), 1);

    EXPECT_TRUE(w.Cancel());
    EXPECT_FALSE(w.IsRunning());  // at once, before the thread has ended
    EXPECT_FALSE(w.Join());       // nothing marked running: no wait
    EXPECT_TRUE(WaitFor([&] { return w.afterTerminate == 1; }));

    // Once idle it starts again from the beginning.
    EXPECT_TRUE(w.RunJob());
    EXPECT_TRUE(WaitFor([&] { return w.runs == 2; }));
    EXPECT_EQ(w.runs, 2);
}

TEST(clsThread, JoinWaitsForTheWholeThreadAndReturnsTheErrorFlag) {
    Worker never(Quick);
    EXPECT_FALSE(never.Join());  // never started

    Worker slow([](Worker&) { dorvbase::Sleep_ms(20); });
    ASSERT_TRUE(slow.RunJob());
    EXPECT_FALSE(slow.Join());  // a successful wait
    EXPECT_FALSE(slow.IsRunning());
    EXPECT_EQ(slow.runs, 1);
    EXPECT_EQ(slow.afterTerminate, 1);  // AfterTerminate ran before the join returned

    Worker quick(Quick);
    ASSERT_TRUE(quick.RunJob());
    ASSERT_TRUE(WaitFor([&] { return !quick.IsRunning(); }));  // ended by itself
    EXPECT_FALSE(quick.Join());                                // state already 0
}

TEST(clsThread, MessagesAndSuspend) {
    Worker w(Quick);
    EXPECT_TRUE(w.PushMessage("ping"));
    EXPECT_TRUE(w.PopMessage().IsEmpty());  // nothing fills the outbox
    EXPECT_FALSE(w.Suspend());
}

TEST(clsThread, ManyStartsAndStopsLeaveNoThreadBehind) {
    constexpr int kCycles = 3000;  // a thread left behind per cycle would show at once
    Worker stopped(UntilStoppedSpinning);
    Worker ending(Quick);
    const int before = ThreadCount();
    for (int i = 0; i < kCycles; ++i) {
        switch (i % 3) {
            case 0:
                ASSERT_TRUE(ending.RunJob());
                ASSERT_FALSE(ending.Join());
                break;
            case 1:
                ASSERT_TRUE(stopped.RunJob());
                ASSERT_TRUE(stopped.Cancel());
                break;
            default:
                ASSERT_TRUE(ending.RunJob());
                while (ending.IsRunning()) std::this_thread::yield();  // ends by itself
                break;
        }
    }
    // Each object holds at most its last thread, not yet joined.
    EXPECT_LE(ThreadCount(), before + 2);
    // A thread cancelled at its start may not have begun its job yet: join before counting.
    stopped.Finish();
    ending.Finish();
    EXPECT_EQ(stopped.runs + ending.runs, kCycles);
}

TEST(clsThread, DestroyedWhileItsThreadWorks) {
    // The job writes into the object until stopped; the destructor must stop and join it
    // before the members go (the sanitizers watch).
    struct Writer : Worker {
        Writer()
            : Worker([this](Worker&) {
                  while (GetState() == 1) {
                      buffer.push_back(static_cast<int>(buffer.size()));
                      if (buffer.size() > 1000) buffer.clear();
                  }
              }) {}
        ~Writer() override { CancelAndWait(); }  // before buffer goes
        std::vector<int> buffer;
    };
    for (int i = 0; i < 20; ++i) {
        auto* w = new Writer;
        ASSERT_TRUE(w->RunJob());
        ASSERT_TRUE(WaitFor([&] { return w->runs == 1; }));
        delete w;
    }
}

TEST(clsThread, MutexesByIndex) {
    const int base = clsThread::cllMutexes.Count();
    EXPECT_TRUE(clsThread::LockMutex(-1));  // names no mutex
    EXPECT_TRUE(clsThread::UnLockMutex(-1));

    ASSERT_TRUE(clsThread::LockMutex(base + 5));
    ASSERT_EQ(clsThread::cllMutexes.Count(), base + 6);
    for (int i = base; i < base + 5; ++i) EXPECT_EQ(clsThread::cllMutexes.GetItem(i), nullptr);
    EXPECT_NE(clsThread::cllMutexes.GetItem(base + 5), nullptr);

    EXPECT_TRUE(clsThread::UnLockMutex(base + 3));   // empty slot: nothing to unlock
    EXPECT_TRUE(clsThread::UnLockMutex(base + 99));  // beyond the list
    EXPECT_FALSE(clsThread::LockMutex(base + 5));    // re-lock by the holder fails at once
    bool foreign = true;
    std::thread([&] { foreign = clsThread::UnLockMutex(base + 5); }).join();
    EXPECT_FALSE(foreign);  // only the holder unlocks
    EXPECT_TRUE(clsThread::UnLockMutex(base + 5));
    EXPECT_FALSE(clsThread::UnLockMutex(base + 5));  // no longer held
}

TEST(clsThread, MutexByIndexExcludesAcrossThreads) {
    // Threads that meet a new index together make one mutex for it and take turns.
    const int index = clsThread::cllMutexes.Count() + 3;
    constexpr int kThreads = 8;
    constexpr int kRounds = 2000;
    int counter = 0;  // guarded by mutex `index` only
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < kRounds; ++i) {
                ASSERT_TRUE(clsThread::LockMutex(index));
                ++counter;
                ASSERT_TRUE(clsThread::UnLockMutex(index));
            }
        });
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(counter, kThreads * kRounds);
}
