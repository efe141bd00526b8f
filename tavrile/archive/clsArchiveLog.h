// clsArchiveLog.h
// The log files of the process's archives: every archive that logs a statement or a formula
// appends the line to the one log file its name gives in the working folder, so that the
// archives of one process, on any thread, share the file, each line whole. A line costs the
// writing of its own bytes (the file is kept open while its name leads to it); now and then the
// file is cut back to the lines kept.
//
//   clsArchiveLog::OfProcess().Append("tavrile_log.txt", "select * from T");
//
// What a file keeps: the last kKeptLines lines the process logged to it, oldest first, each
// ending in CR LF; fewer when they pass kKeptBytes bytes, but always the last line whatever its
// length. Lines are appended until kCutBack - 1 times the larger of the kept bytes and
// kCutBackFloor have been added, then the file is replaced by the kept lines (a temporary renamed
// over it), so it holds about kCutBack times that at the most: short lines are cut back rarely,
// a replace costing far more than an append. The process's first line to a file starts it anew,
// and so does a line to a file that others changed since the process last wrote it. Only a
// regular file (or a link to one) is written: a named pipe, a device or a folder under the name
// is never opened for writing, and it and any other failure to write are told once on sfout
// ("# cannot write the log NAME: REASON"), then passed over silently until a line is written
// again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tavrile {

class clsArchiveLog {
public:
    static constexpr int kKeptLines = 101;              // the last lines a file keeps
    static constexpr std::size_t kKeptBytes = 1 << 20;  // and at most these bytes of them
    static constexpr int kCutBack = 4;                  // a file is cut back at this many times
    static constexpr std::size_t kCutBackFloor = 256 << 10;  // the kept bytes, at the least

    // The one of the process, never destroyed: archives may log after static objects went.
    static clsArchiveLog& OfProcess();

    // Appends line and CR LF to the log file name (relative to the working folder) as one
    // write, made when missing; a failure is told as above and the line dropped.
    void Append(const char* name, std::string_view line);

    clsArchiveLog(const clsArchiveLog&) = delete;
    clsArchiveLog& operator=(const clsArchiveLog&) = delete;

private:
    clsArchiveLog() = default;

    // What the process wrote to one file: the kept lines and how much the file holds.
    struct File {
        std::vector<std::string> ring;  // the kept lines, oldest at first; capacities reused
        int first = 0;                  // slot of the oldest kept line
        int count = 0;                  // kept lines
        std::size_t keptBytes = 0;      // their bytes, without line ends
        std::size_t bytesHeld = 0;      // the file's size as the process left it
        std::size_t bytesAdded = 0;     // bytes appended since the file was last cut back
    };
    using Key = std::pair<std::uint64_t, std::uint64_t>;  // the file's device and inode

    // Keeps line as the newest of file, dropping the oldest beyond the bounds.
    static void Keep(File& file, std::string_view line);
    // Replaces the file at name by the kept lines; false, the file as it was, when it could
    // not be.
    bool CutBack(const char* name, File& file);
    // Closes the open file.
    void Close();
    // Tells a failure once, until a line is written again.
    void Tell(const char* name, const char* reason);

    std::mutex mutex_;
    std::map<Key, File> files_;  // by the file's identity; guarded by mutex_
    std::string line_;           // the bytes of one write; guarded by mutex_
    int fd_ = -1;                // the file last written, kept open; mutex_
    Key openKey_{};              // its identity; mutex_
    bool told_ = false;          // a failure was told since the last line written; mutex_
};

}  // namespace tavrile
