// clsTimer.h
// The time base of the system, GetTicks (elapsed microseconds of a monotonic clock), and
// clsTimer, a stopwatch that accumulates measured intervals, counts its starts and can
// append one profiling line to a log file.
#pragma once

#include <cstdint>

#include "dorvbase/text/clsString.h"

namespace dorvbase {

// Elapsed time in ticks of one microsecond from a monotonic clock, which keeps running while
// the process waits (for engines thinking in other processes, say). Only differences of two
// readings mean anything.
std::int64_t GetTicks();

class clsTimer {
public:
    // Copies key and log file; starts at once when bStart is true. An empty log file means
    // that nothing is ever written.
    clsTimer(const clsString& key, bool bStart, const clsString& logFile);
    // Saves the log line when there is a log file.
    virtual ~clsTimer();

    // Measuring; every result is in milliseconds
    void Start();  // a new interval from now; counts one more start
    // Adds the time since the last start to the total and returns the total. The start is
    // kept, so a second Stop adds the same interval again.
    std::uint64_t Stop();
    std::uint64_t Elapsed() const;  // time since the last start; the total is not involved
    std::uint64_t ms() const { return total_ / 1000; }
    // Returns total plus the running interval, then clears total and starts (calls is 1).
    std::uint64_t Reset();

    // Text
    // key, TAB, calls, TAB, total ticks, TAB, total milliseconds: the log line without its end.
    clsString GetLog() const;
    // A rate line for count items since the last start, with m = Elapsed():
    // "#count: <m / 1000>s <count * 1000 / (m + 1)> what/sec".
    clsString GetText(std::uint64_t count, const char* what) const;
    // hh:mm:ss of ms milliseconds, each number zero-padded to at least two digits.
    static clsString TimeHNS(std::uint64_t ms);

    // Log file (appended to; created when missing; a file that cannot be opened is skipped)
    // Appends the title block when file is not empty.
    void SaveTitles(const clsString& file) const;
    // Appends GetLog() and CR LF to file, or to the log file when file is empty.
    void Save(const clsString& file) const;

private:
    clsString key_;            // the timer's name in its log line
    clsString logFile_;        // empty: no log
    std::uint64_t start_ = 0;  // ticks at the last start
    std::uint64_t total_ = 0;  // ticks of the measured intervals
    std::uint64_t calls_ = 0;  // number of starts
};

}  // namespace dorvbase
