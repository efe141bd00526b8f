// ChildTimer.h
// Benchmark helper: runs a program as a child process with pipes for its input and output (no
// shell) and times it from its start to a line of its output, or to the end of its output.
#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dorvbase/platform/platform.h"

// Starts args (args[0] a path, or a name looked up in PATH) in the folder workDir, writes input
// to it and reads its output until a line that begins with `until` (empty: until the output
// ends). Then writes `after` and closes the child's input, and reaps the child, killing it when
// it has not ended within 10 s. Returns the seconds from just before the start to that line or
// end; -1 when the program cannot be started, its output ends before the line, or it is silent
// for 30 s. With from (and until), the seconds run from the first line that begins with from
// instead (-1 when the line `until` comes first), so that a child can do its set-up untimed.
// With output, the child's output read up to then goes there.
inline double TimeChild(const std::vector<std::string>& args, const std::string& workDir,
                        const std::string& input, std::string_view until, const std::string& after,
                        std::string_view from = {}, std::string* output = nullptr) {
    namespace platform = dorvbase::platform;
    using Clock = std::chrono::steady_clock;
    int inRead = -1, inWrite = -1, outRead = -1, outWrite = -1;
    if (!platform::MakePipe(inRead, inWrite)) return -1;
    if (!platform::MakePipe(outRead, outWrite)) {
        for (const int fd : {inRead, inWrite}) platform::CloseFd(fd);
        return -1;
    }

    // 1. Start and feed the child.
    Clock::time_point start = Clock::now();
    bool started = from.empty();
    int pid = -1;
    const int spawned = platform::SpawnChild(args, workDir, inRead, outWrite, pid);
    for (const int fd : {inRead, outWrite}) platform::CloseFd(fd);
    if (spawned != 0) {
        for (const int fd : {inWrite, outRead}) platform::CloseFd(fd);
        return -1;
    }
    platform::WriteAll(inWrite, input.data(), input.size(), 10000);

    // 2. Its output, line by line, until the line or the end.
    double seconds = -1;
    std::string text;
    std::size_t lineStart = 0;
    char buffer[4096];
    while (platform::WaitReadable(outRead, 30000) == platform::WaitResult::Ready) {
        const std::int64_t got = platform::ReadSome(outRead, buffer, sizeof buffer);
        if (got <= 0) {
            if (until.empty())
                seconds = std::chrono::duration<double>(Clock::now() - start).count();
            break;
        }
        text.append(buffer, static_cast<std::size_t>(got));
        bool found = false;
        for (std::size_t end; !until.empty() && (end = text.find('\n', lineStart)) != text.npos;
             lineStart = end + 1) {
            const std::string_view line = std::string_view(text).substr(lineStart);
            if (!started && line.starts_with(from)) {
                start = Clock::now();
                started = true;
            } else {
                found = found || line.starts_with(until);
            }
        }
        if (found) {
            if (started) seconds = std::chrono::duration<double>(Clock::now() - start).count();
            break;
        }
    }

    // 3. The goodbye, and the child reaped.
    platform::WriteAll(inWrite, after.data(), after.size(), 1000);
    platform::CloseFd(inWrite);
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(10);
    while (!platform::ChildEnded(pid)) {
        if (Clock::now() > deadline) {
            platform::StopChild(pid, true);
            platform::ReapChild(pid);
            break;
        }
        if (platform::WaitReadable(outRead, 10) == platform::WaitResult::Ready &&
            platform::ReadSome(outRead, buffer, sizeof buffer) <= 0)
            platform::SleepMicroseconds(1000);  // the output has ended: wait for the exit
    }
    platform::CloseFd(outRead);
    if (output) *output = std::move(text);
    return seconds;
}
