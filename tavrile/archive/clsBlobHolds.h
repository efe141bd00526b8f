// clsBlobHolds.h
// The blob files that the archives of the process hold because their own archive file names
// them, as they loaded or last saved it. Archives loaded from one file hold the same files:
// when a save of one no longer names a file, the file goes at once only when no other archive
// holds it, else with the last one to let it go, so that every loaded copy still reads and
// copies its blobs whatever the others save.
//
//   clsBlobHolds& holds = clsBlobHolds::OfProcess();
//   holds.Hold(path);                 // a load names path
//   if (holds.GiveUp(path)) ...       // the save no longer names it: gone, or left to the others
//
// Threads: archives on any thread share it; each call takes its lock. Files are told apart by
// their folder's resolved path and their name, so that two spellings of one folder meet.
#pragma once

#include <map>
#include <mutex>
#include <string>

namespace tavrile {

class clsBlobHolds {
public:
    // The one of the process, never destroyed: archives may go after static objects.
    static clsBlobHolds& OfProcess();

    // One more hold of the file at path. A file given up that an archive holds again is named
    // by an archive file again: it stays.
    void Hold(const std::string& path);
    // One hold fewer; the last one removes the file when a save gave it up.
    void Release(const std::string& path);
    // One hold fewer, by a save whose archive file no longer names path: the file is removed
    // now when no other hold is left, else by the last to release it. False, the hold kept,
    // when it cannot be removed now.
    [[nodiscard]] bool GiveUp(const std::string& path);

    clsBlobHolds(const clsBlobHolds&) = delete;
    clsBlobHolds& operator=(const clsBlobHolds&) = delete;

private:
    clsBlobHolds() = default;

    struct Entry {
        int holds = 0;
        bool givenUp = false;  // no archive file names it any more
    };
    // The key of path: its folder resolved (the last folder kept for the next file), its name.
    std::string Key(const std::string& path);

    std::mutex mutex_;
    std::map<std::string, Entry> files_;  // by Key; guarded by mutex_
    std::string folder_;                  // the last folder resolved; guarded by mutex_
    std::string resolved_;                // what it resolved to; guarded by mutex_
};

}  // namespace tavrile
