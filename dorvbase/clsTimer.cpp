// clsTimer.cpp
// The tick source and the stopwatch.
#include "dorvbase/clsTimer.h"

#include <chrono>

namespace dorvbase {

namespace {

// Ticks are the microseconds GetTicks returns, so 1000 ticks make one millisecond.
constexpr std::uint64_t kTicksPerMs = 1000;

}  // namespace

std::int64_t GetTicks() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::microseconds>(now).count();
}

clsTimer::clsTimer(const clsString& key, bool bStart, const clsString& logFile)
    : key_(key), logFile_(logFile) {
    if (bStart) Start();
}

clsTimer::~clsTimer() = default;

void clsTimer::Start() {
    start_ = static_cast<std::uint64_t>(GetTicks());
    ++calls_;
}

std::uint64_t clsTimer::Stop() {
    // Adds the span since the last Start to the running total and returns the whole total in whole
    // milliseconds, e.g. 2500 ticks gives 2.
    total_ += static_cast<std::uint64_t>(GetTicks()) - start_;
    return total_ / kTicksPerMs;
}

std::uint64_t clsTimer::Elapsed() const {
    // Counts only the span since the last Start; the total from earlier Stops is left out.
    return (static_cast<std::uint64_t>(GetTicks()) - start_) / kTicksPerMs;
}

std::uint64_t clsTimer::Reset() {
    const std::uint64_t ms =
        (total_ + static_cast<std::uint64_t>(GetTicks()) - start_) / kTicksPerMs;
    total_ = 0;
    calls_ = 0;
    // Start runs after the zeroing, so calls_ ends at 1, not 0.
    Start();
    return ms;
}

}  // namespace dorvbase
