// clsArchiveLog.h
// The log files of the archives: every archive that logs a statement or a formula appends the
// line to the one log file its name gives in the working folder, so that the archives of every
// process, on any thread, share the file, each line whole. A line costs the writing of its own
// bytes under the file's lock (the file is kept open while its name leads to it); now and then
// the file is cut back to its last lines.
//
//   clsArchiveLog::OfProcess().Append("tavrile_log.txt", "select * from T");
//
// What a file keeps: its last kKeptLines lines, whichever process logged them, oldest first,
// each ending in CR LF; fewer when they pass kKeptBytes bytes, but always the last line
// whatever its length. Each line is appended under an advisory lock on the file, which every
// process's log takes, and a line left without its end (a writer killed in its append, a file
// left cut) is cut away before the next. Once the file holds kCutBack times the larger of the
// bytes kept at its last cut-back and kCutBackFloor, it is replaced by its kept lines (a
// temporary renamed over it), so short lines are cut back rarely, a replace costing far more
// than an append; where no temporary can be made beside it (a folder that cannot be written, a
// full disk) the kept lines are moved to its start in place, which is told once. A failed
// append is cut back to the last whole line. Only a regular file (or a link to one) is
// written: a named pipe, a device or a folder under the name is never opened for writing, and
// it and any other failure to write are told once on sfout ("# cannot write the log NAME:
// REASON"), then passed over silently until a line is written again.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>

#include "dorvbase/text/clsString.h"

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
    clsArchiveLog();  // the process's one

    // In a forked child: the file open is the parent's.
    static void MarkForked();

    using Key = std::pair<std::uint64_t, std::uint64_t>;  // a file's device and inode

    // Opens the file at name (again when the name leads to another file, or the process is a
    // fork of the one that opened it) and locks it, the name still leading to it then; size:
    // its bytes. False, told, when it cannot be.
    bool OpenLocked(const char* name, std::int64_t& size);
    // Opens the file at name, a regular file or none yet; false, told, when it cannot be.
    bool Open(const char* name);
    // Cuts away a last line without its end; size: the file's bytes, then those left. False
    // (errno set) when the file cannot be read or cut.
    bool EndWhole(std::int64_t& size);
    // Cuts the file of size bytes back to its kept lines when it has grown kCutBack times past
    // them: through a temporary file, else in place. The lock stays held while the file is
    // open.
    void CutBack(const char* name, std::int64_t size);
    // Moves the bytes from start to size to the file's start and cuts it there; false (errno
    // set) when that fails.
    bool CutInPlace(const char* name, std::int64_t start, std::int64_t size);
    // Unlocks and closes the open file.
    void Release();
    // Tells a failure once, until a line is written again.
    void Tell(const char* name, const char* reason);
    // Tells text + ": " + the error's text, once until a cut-back through a temporary file is
    // made again.
    void TellCutBack(const dorvbase::clsString& text, int error);

    std::mutex mutex_;
    std::string line_;            // the bytes of one write; guarded by mutex_
    int fd_ = -1;                 // the file last written, kept open; mutex_
    Key openKey_{};               // fd_'s identity; mutex_
    std::int64_t sizeLeft_ = -1;  // fd_'s size as this process left it, -1 unknown; mutex_
    std::int64_t cutAt_ = kCutBack * kCutBackFloor;  // the size that calls a cut-back; mutex_
    bool keepCutAt_ = false;           // cutAt_ holds for the next file opened; mutex_
    bool told_ = false;                // a failure was told since the last line written; mutex_
    bool toldCutBack_ = false;         // a failed cut-back or one in place was told; mutex_
    std::atomic<bool> forked_{false};  // set in a forked child: fd_ is the parent's
};

}  // namespace tavrile
