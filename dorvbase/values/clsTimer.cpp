// clsTimer.cpp
// The tick source and the stopwatch.
#include "dorvbase/values/clsTimer.h"

#include <chrono>

namespace dorvbase {

namespace {

// GetTicks counts microseconds, so 1000 ticks make one millisecond.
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

clsTimer::~clsTimer() {
    if (!logFile_.IsEmpty()) Save(logFile_);
}

void clsTimer::Start() {
    start_ = static_cast<std::uint64_t>(GetTicks());
    ++calls_;
}

std::uint64_t clsTimer::Stop() {
    // start_ is left as it is, which is why a repeated Stop adds the same interval again.
    total_ += static_cast<std::uint64_t>(GetTicks()) - start_;
    return total_ / kTicksPerMs;
}

std::uint64_t clsTimer::Elapsed() const {
    return (static_cast<std::uint64_t>(GetTicks()) - start_) / kTicksPerMs;
}

std::uint64_t clsTimer::Reset() {
    // Example: a total of 5000 ticks and 2000 ticks since the start give (5000 + 2000) / 1000 = 7
    // ms.
    const std::uint64_t ms =
        (total_ + static_cast<std::uint64_t>(GetTicks()) - start_) / kTicksPerMs;
    total_ = 0;
    calls_ = 0;
    // calls_ is cleared first, so this Start leaves it at 1.
    Start();
    return ms;
}

clsString clsTimer::GetLog() const {
    clsString line = key_;
    line += "\t";
    line += clsString(calls_, 10, 0);
    line += "\t";
    line += clsString(total_, 10, 0);
    line += "\t";
    // The ticks and milliseconds come from the same total: 2500 ticks are logged as 2500 and 2.
    line += clsString(ms(), 10, 0);
    return line;
}

clsString clsTimer::GetText(std::uint64_t count, const char* what) const {
    const std::uint64_t m = Elapsed();
    clsString text = "#";
    text += clsString(count, 10, 0);
    text += ": ";
    text += clsString(static_cast<double>(m) / 1000.0, -1, false);
    text += "s ";
    // The + 1 keeps m = 0 from dividing by zero; count 500 with m 999 gives 500 * 1000 / 1000 =
    // 500.
    text += clsString(count * 1000 / (m + 1), 10, 0);
    text += " ";
    text += what;
    text += "/sec";
    return text;
}

clsString clsTimer::TimeHNS(std::uint64_t ms) {
    const std::uint64_t s = ms / 1000;
    // Hours are not capped at 24: 3723000 ms is 3723 s, which gives 01:02:03.
    clsString text = clsString(s / 3600, 10, 2);
    text += ":";
    text += clsString(s % 3600 / 60, 10, 2);
    text += ":";
    text += clsString(s % 60, 10, 2);
    return text;
}

void clsTimer::SaveTitles(const clsString& file) const {
    if (file.IsEmpty()) return;
    // A file that cannot be opened is skipped: the log is a profiling aid only.
    (void)clsString("\r\nkey\tcalls\tticks\tms\r\n").SaveToFile(file, false);
}

void clsTimer::Save(const clsString& file) const {
    // With an empty argument, the destructor's log file is the target.
    const clsString& name = file.IsEmpty() ? logFile_ : file;
    if (name.IsEmpty()) return;
    (void)(GetLog() + "\r\n").SaveToFile(name, false);
}

}  // namespace dorvbase
