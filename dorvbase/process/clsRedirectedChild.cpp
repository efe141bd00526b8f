// clsRedirectedChild.cpp
// The child process on POSIX: close-on-exec pipes, posix_spawn of the split argument text,
// the output pump with its end detection, and the polite-then-forced stop.
#include "dorvbase/process/clsRedirectedChild.h"

#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <system_error>
#include <vector>

#include "dorvbase/concurrency/clsMutexLock.h"
#include "dorvbase/text/BaseUtils.h"
#include "dorvbase/concurrency/clsTSafeOutput.h"
#include "dorvbase/platform/platform.h"
#include "dorvbase/values/clsTimer.h"

namespace dorvbase {

namespace {

constexpr int kMaxDrainReads = 16;  // reads after the child's end (grandchildren may babble)

// The words of an argument text; see the class comment for the quoting rule.
std::vector<std::string> SplitArguments(const char* text) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    bool quoted = false;
    for (const char* p = text; *p; ++p) {
        if (p[0] == '\\' && p[1] == '"') {
            word += '"';
            inWord = true;
            ++p;
        } else if (*p == '"') {
            quoted = !quoted;
            inWord = true;
        } else if ((*p == ' ' || *p == '\t') && !quoted) {
            if (inWord) words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += *p;
            inWord = true;
        }
    }
    if (inWord) words.push_back(word);
    return words;
}

}  // namespace

clsRedirectedChild::clsRedirectedChild() : clsThread(clsString()) {}

clsRedirectedChild::~clsRedirectedChild() {
    Terminate(1000);
    CancelAndWait();
    ClosePipes();  // a child started after Terminate looked
}

void clsRedirectedChild::SetChildProcess(const clsString& program, const clsString& arguments) {
    program_ = program;
    arguments_ = arguments;
}

bool clsRedirectedChild::Execute() {
    platform::IgnoreBrokenPipe();
    if (!Start()) return false;
    const std::unique_ptr<char[]> buffer(new char[kReadBuffer]);
    bool outputOpen = true;  // false once the child has closed its output
    while (GetState() == 1) {
        // 1. Has the child ended? Skipped while a writer or Terminate holds the lock, so that
        //    the output keeps flowing meanwhile.
        bool closed = false;  // closed by Terminate or ClosePipes
        bool ended = false;   // ended on its own and reaped
        if (const clsMutexLock lock(writeLock_, std::try_to_lock); lock.Locked()) {
            if (!running_.load()) {
                closed = true;
            } else if (pid_ < 0 || platform::ChildEnded(pid_)) {
                pid_ = -1;  // reaped
                // Its last lines may still wait in the pipe: take them before reporting.
                for (int i = 0; outputOpen && i < kMaxDrainReads && ReadWaiting(buffer.get());
                     ++i) {
                }
                platform::CloseFd(toChild_);
                toChild_ = -1;
                running_.store(false);
                ended = true;
            }
        }
        if (closed || ended) {
            CloseOutput();
            if (ended) sfout.Push("# process terminated!", true);
            return false;
        }
        // 2. Wait for output; once the child has closed its output, only watch for its end.
        if (!outputOpen) {
            Sleep_ms(kPollMs);
            continue;
        }
        const platform::WaitResult ready = platform::WaitReadable(fromChild_, kPollMs);
        if (ready == platform::WaitResult::Timeout) continue;
        const std::int64_t got = ready == platform::WaitResult::Ready
                                     ? platform::ReadSome(fromChild_, buffer.get(), kReadBuffer)
                                     : -1;
        if (got > 0) {
            Collect(buffer.get(), static_cast<int>(got));
        } else if (got != platform::kReadAgain) {
            outputOpen = false;
        }
    }
    // Stopped while the child may still run: its owner terminates it.
    CloseOutput();
    return running_.load();
}

bool clsRedirectedChild::Start() {
    clsString error;
    {
        const clsMutexLock lock(writeLock_);
        if (!lock.Locked()) return false;
        error = StartLocked();
        // Lines that waited for the start are written or, after a failure, dropped.
        if (running_.load() && pid_ > 0 && !waiting_.IsEmpty())
            platform::WriteAll(toChild_, waiting_.Buffer(),
                               static_cast<std::size_t>(waiting_.Length()), kWriteMs);
        waiting_.ClearExt(true, false);
        startDone_ = true;
    }
    if (!error.IsEmpty()) sfout.Push(error, true);
    return error.IsEmpty();
}

clsString clsRedirectedChild::StartLocked() {
    int childIn = -1, toChild = -1;
    if (!platform::MakePipe(childIn, toChild)) return "# error std::in pipe";
    int fromChild = -1, childOut = -1;
    if (!platform::MakePipe(fromChild, childOut)) {
        platform::CloseFd(childIn);
        platform::CloseFd(toChild);
        return "# error std::out pipe";
    }
    // A child that stops reading must not block our writers for good (see kWriteMs).
    (void)platform::SetNonBlocking(toChild);

    int rc = 0;
    int pid = -1;  // stays -1 without a program: the pump then ends at once
    if (!program_.IsEmpty()) {
        // The child changes to its folder before the program is looked up, so a path is made
        // absolute first.
        std::string path = program_.c_str();
        std::string folder;
        if (path.find('/') != std::string::npos) {
            std::error_code failed;
            const std::filesystem::path absolute = std::filesystem::absolute(path, failed);
            if (!failed) path = absolute.string();
            folder = program_.GetPath('/').c_str();
        }
        std::vector<std::string> args = SplitArguments(arguments_.c_str());
        args.insert(args.begin(), path);
        rc = platform::SpawnChild(args, folder, childIn, childOut, pid);
    }
    // The child's ends now belong to the child alone.
    platform::CloseFd(childIn);
    platform::CloseFd(childOut);
    if (rc != 0) {
        platform::CloseFd(toChild);
        platform::CloseFd(fromChild);
        return clsString("# error starting ") + program_ + ": " +
               std::generic_category().message(rc).c_str();
    }
    pid_ = pid;
    toChild_ = toChild;
    fromChild_ = fromChild;
    running_.store(true);
    return clsString();
}

void clsRedirectedChild::Collect(const char* bytes, int n) {
    // The arrival goes first, so that a line taken as soon as its text is there finds it.
    const std::int64_t ticks = GetTicks();
    std::int64_t ends = 0;
    for (const char* p = bytes, *end = bytes + n;
         (p = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p))));
         ++p)
        ++ends;
    bool stamped = false;
    try {
        if (ends > 0) {
            const clsMutexLock lock(arrivalsLock_);
            if (lock.Locked()) {
                arrivals_.push_back({linesRead_ + ends, ticks});
                linesRead_ += ends;
                stamped = true;
            }
        }
        output_.Write([&](clsString& text) { text.Add(bytes, n); });
    } catch (const std::bad_alloc&) {
        // The chunk is dropped, with its arrival; the text keeps what it had.
        const clsMutexLock lock(arrivalsLock_);
        if (stamped && lock.Locked()) {
            arrivals_.pop_back();
            linesRead_ -= ends;
        }
    }
}

bool clsRedirectedChild::ReadWaiting(char* buffer) {
    if (platform::WaitReadable(fromChild_, 0) != platform::WaitResult::Ready) return false;
    const std::int64_t got = platform::ReadSome(fromChild_, buffer, kReadBuffer);
    if (got <= 0) return false;
    Collect(buffer, static_cast<int>(got));
    return true;
}

void clsRedirectedChild::CloseOutput() {
    platform::CloseFd(fromChild_);
    fromChild_ = -1;
}

clsString clsRedirectedChild::PopLine() {
    clsString line;
    std::int64_t arrived = 0;
    return PopLine(line, arrived) ? line : clsString();
}

bool clsRedirectedChild::PopLine(clsString& line, std::int64_t& arrivedTicks) {
    clsString taken;
    if (!output_.PopLine(taken)) return false;
    // The line's LF came with the first read whose count reaches the lines taken.
    arrivedTicks = GetTicks();
    if (const clsMutexLock lock(arrivalsLock_); lock.Locked()) {
        ++linesTaken_;
        while (!arrivals_.empty() && arrivals_.front().lines < linesTaken_) arrivals_.pop_front();
        if (!arrivals_.empty()) arrivedTicks = arrivals_.front().ticks;
    }
    line = taken;
    return true;
}

void clsRedirectedChild::PushLine(const clsString& line) {
    const clsMutexLock lock(writeLock_);
    if (!lock.Locked()) return;
    if (running_.load() && toChild_ >= 0) {
        const clsString whole = line + "\n";
        platform::WriteAll(toChild_, whole.Buffer(), static_cast<std::size_t>(whole.Length()),
                           kWriteMs);
    } else if (!startDone_ && GetState() == 1) {
        // RunJob has returned but the thread has not started the child yet.
        waiting_ += line + "\n";
    }
}

void clsRedirectedChild::ClosePipes() {
    const clsMutexLock lock(writeLock_);
    if (lock.Locked()) ClosePipesLocked();
}

void clsRedirectedChild::ClosePipesLocked() {
    if (!running_.load()) return;
    running_.store(false);
    if (pid_ > 0) {
        platform::StopChild(pid_, true);
        platform::ReapChild(pid_);
        pid_ = -1;
    }
    platform::CloseFd(toChild_);
    toChild_ = -1;
}

bool clsRedirectedChild::Terminate(int ms) {
    const clsMutexLock lock(writeLock_);
    if (!lock.Locked()) return false;
    bool ended = false;
    if (running_.load() && pid_ > 0) {
        // 1. The polite request: the end of its input and SIGTERM.
        platform::CloseFd(toChild_);
        toChild_ = -1;
        platform::StopChild(pid_, false);
        // 2. Wait up to ms for it to end; the pump keeps taking its output meanwhile.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (!(ended = platform::ChildEnded(pid_)) && std::chrono::steady_clock::now() < deadline)
            Sleep_ms(1);
        // 3. Then the kill.
        if (!ended) {
            ended = platform::StopChild(pid_, true);
            platform::ReapChild(pid_);
        }
        pid_ = -1;
    }
    ClosePipesLocked();
    return ended;
}

}  // namespace dorvbase
