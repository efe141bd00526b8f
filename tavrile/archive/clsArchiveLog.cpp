// clsArchiveLog.cpp
// The process's log files: each line appended with one write under the lock, the last lines of
// each file kept in a ring of reused strings, and the file replaced by them when it has grown
// kCutBack times past them (or past kCutBackFloor).
#include "tavrile/archive/clsArchiveLog.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "dorvbase/concurrency/clsTSafeOutput.h"
#include "dorvbase/io/clsFile.h"
#include "dorvbase/platform/platform.h"
#include "dorvbase/text/clsString.h"

namespace tavrile {

namespace platform = dorvbase::platform;

namespace {

constexpr std::size_t kReusedLine = 4096;  // a dropped line longer than this gives its room back
constexpr std::size_t kUnknownSize = static_cast<std::size_t>(-1);  // matches no file's size

}  // namespace

clsArchiveLog& clsArchiveLog::OfProcess() {
    static clsArchiveLog* const log = new clsArchiveLog;
    return *log;
}

void clsArchiveLog::Append(const char* name, std::string_view line) {
    const std::lock_guard lock(mutex_);
    // 1. A regular file, or none yet: a pipe, a device or a folder is not opened for writing.
    // The file stays open while the name leads to it.
    platform::FileIdentity identity;
    bool regular = true;
    const bool found = platform::GetFileIdentity(name, identity, regular);
    if (!regular) return Tell(name, "not a regular file");
    if (!found || fd_ < 0 || Key{identity.device, identity.inode} != openKey_) {
        Close();
        int error = 0;
        fd_ = platform::OpenForAppend(name, error);
        if (fd_ < 0) return Tell(name, std::strerror(error));
        if (!platform::GetFileIdentity(fd_, identity, regular) || !regular) {
            Close();
            return Tell(name, "not a regular file");
        }
        openKey_ = Key{identity.device, identity.inode};
    }
    // 2. A file that is not as the process left it (new to it, or changed by others since)
    // starts anew with the line.
    auto entry = files_.try_emplace(Key{identity.device, identity.inode}).first;
    File& file = entry->second;
    const bool anew = static_cast<std::size_t>(identity.size) != file.bytesHeld;
    if (anew) {
        file.count = 0;
        file.keptBytes = 0;
        file.bytesHeld = static_cast<std::size_t>(identity.size);
    }
    Keep(file, line);
    // 3. The line and its end in one write.
    line_.assign(line);
    line_ += "\r\n";
    if (platform::WriteAll(fd_, line_.data(), line_.size(), 0) != line_.size()) {
        const int error = errno;
        Close();
        file.bytesHeld = kUnknownSize;  // a part may have been written
        return Tell(name, std::strerror(error));
    }
    file.bytesHeld += line_.size();
    file.bytesAdded += line_.size();
    // 4. Cut back to the kept lines when the file has grown past them, or started anew; the
    // file put in its place is another, so its entry takes the new identity and it is opened
    // again.
    if (anew || file.bytesAdded >= (kCutBack - 1) * std::max(file.keptBytes, kCutBackFloor)) {
        file.bytesAdded = 0;
        Close();
        if (!CutBack(name, file)) return Tell(name, std::strerror(errno != 0 ? errno : EIO));
        platform::FileIdentity replaced;
        if (platform::GetFileIdentity(name, replaced)) {
            auto node = files_.extract(entry);
            node.key() = Key{replaced.device, replaced.inode};
            auto inserted = files_.insert(std::move(node));
            if (!inserted.inserted) inserted.position->second = std::move(inserted.node.mapped());
        }
    }
    told_ = false;
}

void clsArchiveLog::Keep(File& file, std::string_view line) {
    if (file.ring.empty()) file.ring.resize(kKeptLines);
    const auto dropOldest = [&file] {
        std::string& oldest = file.ring[static_cast<std::size_t>(file.first)];
        file.keptBytes -= oldest.size();
        oldest.clear();
        if (oldest.capacity() > kReusedLine) std::string().swap(oldest);
        file.first = (file.first + 1) % kKeptLines;
        --file.count;
    };
    if (file.count == kKeptLines) dropOldest();
    file.ring[static_cast<std::size_t>((file.first + file.count) % kKeptLines)].assign(line);
    ++file.count;
    file.keptBytes += line.size();
    while (file.count > 1 && file.keptBytes > kKeptBytes) dropOldest();
}

bool clsArchiveLog::CutBack(const char* name, File& file) {
    const bool replaced = dorvbase::clsFile::ReplaceContent(name, [&file](std::FILE* f) {
        for (int i = 0; i < file.count; ++i) {
            const std::string& kept =
                file.ring[static_cast<std::size_t>((file.first + i) % kKeptLines)];
            if (std::fwrite(kept.data(), 1, kept.size(), f) != kept.size() ||
                std::fwrite("\r\n", 1, 2, f) != 2)
                return false;
        }
        return true;
    });
    if (replaced) file.bytesHeld = file.keptBytes + 2 * static_cast<std::size_t>(file.count);
    return replaced;
}

void clsArchiveLog::Close() {
    platform::CloseFd(fd_);
    fd_ = -1;
}

void clsArchiveLog::Tell(const char* name, const char* reason) {
    if (told_) return;
    told_ = true;
    dorvbase::sfout.Push(dorvbase::clsString("# cannot write the log ") + name + ": " + reason,
                         true);
}

}  // namespace tavrile
