// thread_bench.cpp
// Stopping and idling threads: the time from a stop request (Cancel) to the end of a thread
// that polls the way the program's loops do (1 ms sleeps) and of a child process's output pump
// (waits of kPollMs on a silent child), and the CPU share of such loops left idle for 5 s.
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <thread>

#include "dorvbase/concurrency/clsThread.h"
#include "dorvbase/process/clsRedirectedChild.h"
#include "dorvbase/text/BaseUtils.h"

namespace {

using Clock = std::chrono::steady_clock;

// A polling loop as the front end and the tournament run it: look, sleep 1 ms.
class Poller : public dorvbase::clsThread {
public:
    Poller() : clsThread("poller") {}
    ~Poller() override { CancelAndWait(); }
    bool Execute() override {
        while (GetState() == 1) dorvbase::Sleep_ms(1);
        return true;
    }
    void Stop() { CancelAndWait(); }
};

// A child process that writes nothing; Stop ends only the pump, the destructor the child.
class SilentChild : public dorvbase::clsRedirectedChild {
public:
    SilentChild() { SetChildProcess("sleep", "60"); }
    void Stop() { CancelAndWait(); }
};

// Starts thread and waits until it runs; false, with the benchmark skipped, if it did not start.
template <class Thread>
bool Start(benchmark::State& state, Thread& thread) {
    if (!thread.RunJob()) {
        state.SkipWithError("the thread did not start");
        return false;
    }
    while (!thread.IsRunning()) std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));  // well inside its loop
    return true;
}

// Calls measure(thread) once an iteration on a new Thread, started and inside its loop.
template <class Thread, class Measure>
void WithRunningThread(benchmark::State& state, Measure measure) {
    for (auto _ : state) {
        Thread thread;
        if (!Start(state, thread)) break;
        measure(thread);
    }
}

template <class Thread>
void BM_StopToEnd(benchmark::State& state) {
    WithRunningThread<Thread>(state, [&](Thread& thread) {
        const Clock::time_point start = Clock::now();
        thread.Stop();  // Cancel, then wait for the thread's end
        const std::chrono::duration<double> took = Clock::now() - start;
        state.SetIterationTime(took.count());
        if (thread.IsRunning()) state.SkipWithError("still running after the stop");
    });
}
BENCHMARK_TEMPLATE(BM_StopToEnd, Poller)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_StopToEnd, SilentChild)
    ->UseManualTime()
    ->Iterations(50)
    ->Unit(benchmark::kMillisecond);

// CPU time of the whole process while one idle loop runs for 5 s and this thread sleeps, as a
// percentage of one core.
template <class Thread>
void BM_IdleCpu(benchmark::State& state) {
    WithRunningThread<Thread>(state, [&](Thread& thread) {
        const std::clock_t cpuStart = std::clock();
        const Clock::time_point start = Clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(5));
        const double cpu = static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
        const std::chrono::duration<double> wall = Clock::now() - start;
        state.SetIterationTime(wall.count());
        state.counters["cpu_percent"] = 100.0 * cpu / wall.count();
        thread.Stop();
    });
}
BENCHMARK_TEMPLATE(BM_IdleCpu, Poller)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_TEMPLATE(BM_IdleCpu, SilentChild)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace
