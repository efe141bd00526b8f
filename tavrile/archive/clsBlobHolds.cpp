// clsBlobHolds.cpp
// The process's holds of blob files, counted per file under one lock.
#include "tavrile/archive/clsBlobHolds.h"

#include "dorvbase/platform/platform.h"
#include "dorvbase/text/BaseUtils.h"

namespace tavrile {

namespace {

// Removed, or not there; false when a file is there after the attempt.
bool Remove(const std::string& path) {
    // True when RemoveFile succeeds or when the file's status can no longer be read afterwards, so
    // a file already missing counts as removed.
    dorvbase::platform::FileStatus status;
    return dorvbase::RemoveFile(path.c_str()) ||
           !dorvbase::platform::GetFileStatus(path.c_str(), status);
}

}  // namespace

// The local static is built once, on the first call, and C++ makes that initialisation
// thread-safe.
clsBlobHolds& clsBlobHolds::OfProcess() {
    static clsBlobHolds* const holds = new clsBlobHolds;
    return *holds;
}

// Called only under mutex_. A path without a slash uses "." as its folder; "a/b.dat" resolves "a/"
// and appends "/b.dat". A folder that fails to resolve is kept as written. Calls for files in one
// folder resolve it only once.
std::string clsBlobHolds::Key(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    if (folder != folder_) {
        folder_ = folder;
        if (!dorvbase::platform::ResolvePath(folder.c_str(), resolved_)) resolved_ = folder;
    }
    return resolved_ + "/" + (slash == std::string::npos ? path : path.substr(slash + 1));
}

void clsBlobHolds::Hold(const std::string& path) {
    const std::lock_guard lock(mutex_);
    Entry& entry = files_[Key(path)];
    ++entry.holds;
    entry.givenUp = false;
}

void clsBlobHolds::Release(const std::string& path) {
    const std::lock_guard lock(mutex_);
    const auto entry = files_.find(Key(path));
    // An unknown path, or one with holds still left, changes nothing more.
    if (entry == files_.end() || --entry->second.holds > 0) return;
    // The entry is erased whatever Remove returns.
    if (entry->second.givenUp) Remove(path);
    files_.erase(entry);
}

bool clsBlobHolds::GiveUp(const std::string& path) {
    const std::lock_guard lock(mutex_);
    const auto entry = files_.find(Key(path));
    // With other holds left, only this hold goes and the file is marked: 2 holds become 1, and
    // that last Release removes it.
    if (entry != files_.end() && entry->second.holds > 1) {
        --entry->second.holds;
        entry->second.givenUp = true;
        return true;
    }
    // With one hold or none, the file goes now; if it cannot be removed, the entry and its count
    // stay unchanged.
    if (!Remove(path)) return false;
    if (entry != files_.end()) files_.erase(entry);
    return true;
}

}  // namespace tavrile
