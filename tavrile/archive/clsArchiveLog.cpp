// clsArchiveLog.cpp
// The log files: each line appended with one write under the process's mutex and the file's
// lock, a last line without its end cut away first, and the file cut back to its own last lines,
// found by reading it backwards, when it has grown kCutBack times past them.
#include "tavrile/archive/clsArchiveLog.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "dorvbase/concurrency/clsTSafeOutput.h"
#include "dorvbase/io/clsFile.h"
#include "dorvbase/platform/platform.h"
#include "dorvbase/text/clsString.h"

namespace tavrile {

namespace platform = dorvbase::platform;

namespace {

constexpr std::int64_t kChunk = 64 * 1024;  // the bytes of one read while scanning or copying
constexpr std::size_t kReusedLine = 4096;   // a written line longer than this gives its room back
constexpr int kOpenAttempts = 8;            // opens of a name that leads to another file each time
constexpr std::int64_t kKeptBytes = clsArchiveLog::kKeptBytes;

// Reads the bytes of fd from end down to downTo backwards, calling onNewline(offset) for each
// LF from the last, until it returns false: 1 then, 0 when downTo was reached, -1 (errno set)
// when the file could not be read.
template <class OnNewline>
int ScanBack(int fd, std::int64_t end, std::int64_t downTo, OnNewline onNewline) {
    std::vector<char> buffer(
        static_cast<std::size_t>(std::min(kChunk, std::max<std::int64_t>(end - downTo, 0))));
    std::vector<std::int64_t> newlines;  // those of one piece, found forwards (memchr is fast)
    while (end > downTo) {
        const std::int64_t from = std::max(downTo, end - kChunk);
        const std::size_t n = static_cast<std::size_t>(end - from);
        errno = EIO;  // a read cut short sets none
        if (platform::ReadAt(fd, buffer.data(), n, from) != static_cast<std::int64_t>(n)) return -1;
        newlines.clear();
        const char* const first = buffer.data();
        for (std::size_t i = 0; i < n; ++i) {
            const void* hit = std::memchr(first + i, '\n', n - i);
            if (!hit) break;
            i = static_cast<std::size_t>(static_cast<const char*>(hit) - first);
            newlines.push_back(from + static_cast<std::int64_t>(i));
        }
        for (auto at = newlines.rbegin(); at != newlines.rend(); ++at)
            if (!onNewline(*at)) return 1;
        end = from;
    }
    return 0;
}

// Where the kept lines of fd's first size bytes start: its last kKeptLines lines, fewer when
// they pass kKeptBytes, the last one always; -1 (errno set) when it cannot be read. The file
// ends with a whole line.
std::int64_t KeptStart(int fd, std::int64_t size) {
    // Step 1. The last line, whatever its length.
    std::int64_t start = 0;
    int found = ScanBack(fd, size - 1, 0, [&start](std::int64_t at) {
        start = at + 1;
        return false;
    });
    if (found <= 0) return found < 0 ? -1 : 0;
    // Step 2. The lines before it, while they are few enough and their bytes fit.
    const std::int64_t lowest = std::max<std::int64_t>(0, size - kKeptBytes - 1);
    int lines = 1;
    found = ScanBack(fd, start - 1, lowest, [&start, &lines](std::int64_t at) {
        if (lines == clsArchiveLog::kKeptLines) return false;
        start = at + 1;
        ++lines;
        return true;
    });
    if (found < 0) return -1;
    // Step 3. The first line of the file, which no LF starts.
    if (found == 0 && lowest == 0 && lines < clsArchiveLog::kKeptLines && size <= kKeptBytes)
        start = 0;
    return start;
}

}  // namespace

clsArchiveLog::clsArchiveLog() {
    platform::OnForkInChild(&MarkForked);
}

clsArchiveLog& clsArchiveLog::OfProcess() {
    static clsArchiveLog* const log = new clsArchiveLog;
    return *log;
}

void clsArchiveLog::MarkForked() {
    OfProcess().forked_.store(true, std::memory_order_relaxed);
}

void clsArchiveLog::Append(const char* name, std::string_view line) {
    const std::lock_guard lock(mutex_);
    // Step 1. The file open and locked, its name leading to it.
    std::int64_t size = 0;
    if (!OpenLocked(name, size)) return;
    // Step 2. A file that others wrote since: a last line without its end goes.
    if (size != sizeLeft_ && !EndWhole(size)) {
        const int error = errno;
        Release();
        return Tell(name, std::strerror(error));
    }
    // Step 3. The line and its end in one write; a part of it written is cut away again.
    line_.assign(line);
    line_ += "\r\n";
    if (platform::WriteAll(fd_, line_.data(), line_.size(), 0) != line_.size()) {
        const int error = errno;
        sizeLeft_ = platform::CutAt(fd_, size) ? size : -1;
        platform::UnlockFd(fd_);
        return Tell(name, std::strerror(error));
    }
    size += static_cast<std::int64_t>(line_.size());
    sizeLeft_ = size;
    if (line_.capacity() > kReusedLine) std::string().swap(line_);
    // Step 4. Cut back to the kept lines now and then.
    if (size >= cutAt_) CutBack(name, size);
    if (fd_ >= 0) platform::UnlockFd(fd_);
    told_ = false;
}

bool clsArchiveLog::OpenLocked(const char* name, std::int64_t& size) {
    if (forked_.exchange(false, std::memory_order_relaxed) && fd_ >= 0) {
        // A forked child: the open file and its lock are its parent's, left to it.
        platform::CloseFd(fd_);
        fd_ = -1;
    }
    for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
        if (fd_ < 0 && !Open(name)) return false;
        platform::LockFd(fd_);
        // Another process may have put a new file in its place (a cut-back) before the lock.
        platform::FileIdentity named;
        bool regular = true;
        if (platform::GetFileIdentity(name, named, regular) &&
            Key{named.device, named.inode} == openKey_) {
            size = named.size;
            return true;
        }
        Release();
    }
    Tell(name, "another file was put in its place at every try");
    return false;
}

bool clsArchiveLog::Open(const char* name) {
    // A pipe, a device or a folder is not opened for writing.
    platform::FileIdentity identity;
    bool regular = true;
    if (platform::GetFileIdentity(name, identity, regular) && !regular) {
        Tell(name, "not a regular file");
        return false;
    }
    int error = 0;
    fd_ = platform::OpenToAppendAndRead(name, error);
    if (fd_ < 0) {
        Tell(name, std::strerror(error));
        return false;
    }
    if (!platform::GetFileIdentity(fd_, identity, regular) || !regular) {
        platform::CloseFd(fd_);
        fd_ = -1;
        Tell(name, "not a regular file");
        return false;
    }
    openKey_ = Key{identity.device, identity.inode};
    sizeLeft_ = -1;
    // What this process learnt of the kept lines holds for the file its cut-back put in place,
    // not for another.
    if (!keepCutAt_) cutAt_ = kCutBack * kCutBackFloor;
    keepCutAt_ = false;
    return true;
}

bool clsArchiveLog::EndWhole(std::int64_t& size) {
    char last = '\n';
    errno = EIO;  // a read cut short sets none
    if (size > 0 && platform::ReadAt(fd_, &last, 1, size - 1) != 1) return false;
    if (last != '\n') {
        // Step 1. Back to the LF that ends the last whole line, if any.
        std::int64_t whole = 0;
        if (ScanBack(fd_, size - 1, 0, [&whole](std::int64_t at) {
                whole = at + 1;
                return false;
            }) < 0)
            return false;
        // Step 2. Cut there.
        if (!platform::CutAt(fd_, whole)) return false;
        size = whole;
    }
    sizeLeft_ = size;
    return true;
}

void clsArchiveLog::CutBack(const char* name, std::int64_t size) {
    // Step 1. The kept lines; the file is cut back only when they are a small part of it. A
    // cut-back that fails is tried again once the file has grown as much once more.
    const std::int64_t start = KeptStart(fd_, size);
    const std::int64_t kept = start < 0 ? 0 : size - start;
    const std::int64_t floor = std::max(kept, static_cast<std::int64_t>(kCutBackFloor));
    cutAt_ = kCutBack * floor;
    if (start >= 0 && size < cutAt_) return;
    if (start < 0) {
        cutAt_ = size + (kCutBack - 1) * floor;
        return TellCutBack(dorvbase::clsString("# cannot cut back the log ") + name, errno);
    }
    // Step 2. Through a temporary file beside it, which replaces it: the file this process
    // holds is no longer under the name, and others find the new one.
    std::int64_t at = start;
    const bool replaced = dorvbase::clsFile::ReplaceContent(
        name, [this, &at, size](char* buffer, int capacity) -> int {
            const std::int64_t n = std::min<std::int64_t>(capacity, size - at);
            if (n == 0) return 0;
            if (platform::ReadAt(fd_, buffer, static_cast<std::size_t>(n), at) != n) return -1;
            at += n;
            return static_cast<int>(n);
        });
    if (replaced) {
        toldCutBack_ = false;
        keepCutAt_ = true;
        return Release();
    }
    // Step 3. In place, told once.
    const int error = errno;
    if (!CutInPlace(name, start, size)) {
        sizeLeft_ = -1;
        cutAt_ = size + (kCutBack - 1) * floor;
        return TellCutBack(dorvbase::clsString("# cannot cut back the log ") + name, errno);
    }
    sizeLeft_ = kept;
    TellCutBack(dorvbase::clsString("# the log ") + name +
                    " is cut back in place, not through a temporary file beside it",
                error);
}

bool clsArchiveLog::CutInPlace(const char* name, std::int64_t start, std::int64_t size) {
    // The kept lines are at most a quarter of the file: they are read from where no byte has
    // been written yet. A process killed on the way leaves them whole at the end.
    int error = 0;
    const int out = platform::OpenToRewrite(name, error);
    if (out < 0) {
        errno = error;
        return false;
    }
    platform::FileIdentity identity;
    bool regular = true;
    bool moved = platform::GetFileIdentity(out, identity, regular) &&
                 Key{identity.device, identity.inode} == openKey_;
    if (!moved) errno = ESTALE;  // the name no longer leads to the file locked
    std::vector<char> buffer(moved ? static_cast<std::size_t>(kChunk) : 0);
    for (std::int64_t at = start; moved && at < size;) {
        const std::int64_t n = std::min(kChunk, size - at);
        errno = EIO;  // a read cut short sets none
        moved = platform::ReadAt(fd_, buffer.data(), static_cast<std::size_t>(n), at) == n &&
                platform::WriteAt(out, buffer.data(), static_cast<std::size_t>(n), at - start);
        at += n;
    }
    moved = moved && platform::CutAt(out, size - start);
    error = errno;
    platform::CloseFd(out);
    errno = error;
    return moved;
}

void clsArchiveLog::Release() {
    platform::UnlockFd(fd_);
    platform::CloseFd(fd_);
    fd_ = -1;
    sizeLeft_ = -1;
}

void clsArchiveLog::Tell(const char* name, const char* reason) {
    if (told_) return;
    told_ = true;
    dorvbase::sfout.Push(dorvbase::clsString("# cannot write the log ") + name + ": " + reason,
                         true);
}

void clsArchiveLog::TellCutBack(const dorvbase::clsString& text, int error) {
    if (toldCutBack_) return;
    toldCutBack_ = true;
    dorvbase::sfout.Push(text + ": " + std::strerror(error != 0 ? error : EIO), true);
}

}  // namespace tavrile
