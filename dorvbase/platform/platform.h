// platform.h
// Small wrappers over the operating-system calls of the base library. Their POSIX forms live in
// platform_posix.cpp, the one file of the library that includes POSIX headers.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "dorvbase/platform/StreamHold.h"

namespace dorvbase::platform {

// Text comparison
// Case-insensitive comparison of two C texts, ASCII letters folded (strcasecmp); both non-null.
int CaseCompare(const char* a, const char* b);
// As CaseCompare over at most the first n bytes (strncasecmp).
int CaseCompareN(const char* a, const char* b, std::size_t n);

// Sleeping
// Suspends the calling thread for us microseconds; a signal does not shorten the wait.
// False only when the system refuses the wait.
bool SleepMicroseconds(std::uint64_t us);

// Time
// Breaks the calendar time t down into local time (localtime_r, safe in any thread); false
// when the system cannot convert it.
[[nodiscard]] bool LocalTime(std::time_t t, std::tm& out);

// Memory
// Bytes of physical memory of the machine; 0 when the system does not say.
std::uint64_t PhysicalMemoryBytes();

// Files and directories
// Opens the file at path as std::fopen does with the C mode ("rb", "wbx", "ab+"), closed in
// every program this process starts (close-on-exec), so that no child keeps the file open
// or holds its locks. Null, errno set, when it cannot be opened (EINVAL for a mode of more
// than kMaxFileMode characters).
constexpr std::size_t kMaxFileMode = 14;
[[nodiscard]] std::FILE* OpenFile(const char* path, const char* mode);
// Creates one directory with mode 0777 less the process mask; true on success.
[[nodiscard]] bool MakeDirectory(const char* path);
// Appends the names in the folder to names, in the order the system gives them ("." and ".."
// included); false when the folder cannot be opened.
[[nodiscard]] bool ReadDirectory(const char* path, std::vector<std::string>& names);
// What stat (links followed) and lstat (the entry itself) say of a path.
struct FileStatus {
    bool isFolder = false;       // the path, after links, is a directory
    bool isRegular = false;      // the path, after links, is a regular file
    bool isLink = false;         // the entry itself is a symbolic link
    std::int64_t modified = -1;  // seconds since 1 January 1970 UTC
    std::int64_t size = 0;       // bytes
};
// False when the status cannot be read (missing path, broken link, no permission).
[[nodiscard]] bool GetFileStatus(const char* path, FileStatus& out);
// Whether path names a regular file, links followed. Readers of whole files ask it first:
// opening a named pipe waits for a writer, and neither a pipe nor a device has a size.
[[nodiscard]] bool IsRegularFile(const char* path);
// The absolute path with links and "." / ".." resolved (realpath); false when it cannot be.
[[nodiscard]] bool ResolvePath(const char* path, std::string& out);
// What the symbolic link at path holds, as written (readlink); false (errno set) when path is
// not a link or cannot be read.
[[nodiscard]] bool ReadLink(const char* path, std::string& out);
// Renames from to to, replacing an existing to in one step (never a moment without it).
[[nodiscard]] bool ReplaceFile(const char* from, const char* to);
// Gives the file at path the permission bits of the file at model; false when either fails.
bool CopyPermissions(const char* model, const char* path);
// Both paths name the same existing file (links followed, hard links included).
[[nodiscard]] bool SameFile(const char* a, const char* b);
// Which file a path names and its state: a file replaced (a new file renamed into its place) or
// written since shows another identity.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedNs = 0;  // nanoseconds since 1 January 1970 UTC
    bool operator==(const FileIdentity&) const = default;
};
// Of the file at path (links followed), or of the open file f; false when it cannot be read.
[[nodiscard]] bool GetFileIdentity(const char* path, FileIdentity& out);
[[nodiscard]] bool GetFileIdentity(std::FILE* f, FileIdentity& out);
// Of the file at path (links followed) or of the open descriptor fd, and whether it is a regular
// file; false when it cannot be read.
[[nodiscard]] bool GetFileIdentity(const char* path, FileIdentity& out, bool& isRegular);
[[nodiscard]] bool GetFileIdentity(int fd, FileIdentity& out, bool& isRegular);
// Flushes f and makes the system write its bytes to the disk (fsync); false when either fails.
[[nodiscard]] bool FlushToDisk(std::FILE* f);
// Cuts the open file f back to its first size bytes (ftruncate); bytes still in f's buffer are
// not written first. False when the system refuses (a pipe, a device). errno is kept.
bool CutFile(std::FILE* f, std::int64_t size);
// Flushes f and starts the system writing what f holds so far to the disk without waiting for
// it (sync_file_range on Linux; elsewhere the flush alone), so that a later FlushToDisk waits
// for less. False when the flush fails.
[[nodiscard]] bool StartWriteToDisk(std::FILE* f);
// Makes to a second name of the existing file from (a hard link); false when the system
// refuses (to exists, another file system, no links there).
[[nodiscard]] bool MakeHardLink(const char* from, const char* to);
// Makes the system write the folder's entries to the disk, so a rename inside it survives a
// crash; false when the folder cannot be opened or synced.
bool SyncFolder(const char* path);
// Opens the file at path for appending, for writing only (made when missing, mode 0666 less the
// process mask), closed in every program this process starts. Neither the opening nor a write
// waits for a reader when it is a named pipe or a device (O_NONBLOCK): a write that finds no
// room fails with EAGAIN. The descriptor (closed with CloseFd), or -1 with error set to the
// error number (ENXIO: a pipe that no process reads).
[[nodiscard]] int OpenForAppend(const char* path, int& error);
// Opens the file at path as OpenForAppend does, for reading too: a file that processes append
// lines to under LockFd, which each may read and cut back (ReadAt, CutAt). The descriptor
// (closed with CloseFd), or -1 with error set to the error number.
[[nodiscard]] int OpenToAppendAndRead(const char* path, int& error);
// Opens the existing file at path for writing at given offsets (WriteAt; no appending, nothing
// made), closed in every program this process starts, not waiting for a named pipe's reader.
// The descriptor (closed with CloseFd), or -1 with error set to the error number.
[[nodiscard]] int OpenToRewrite(const char* path, int& error);
// Reads up to n bytes of the open file fd from offset into buffer (pread, repeated): the count
// read, short only at the end of the file; -1 (errno set) on an error.
std::int64_t ReadAt(int fd, char* buffer, std::size_t n, std::int64_t offset);
// Writes the n bytes into the open file fd at offset (pwrite, repeated); false (errno set)
// when not all of them could be written.
[[nodiscard]] bool WriteAt(int fd, const char* data, std::size_t n, std::int64_t offset);
// Cuts the open file fd back to its first size bytes (ftruncate); false (errno set) when the
// system refuses.
[[nodiscard]] bool CutAt(int fd, std::int64_t size);
// Has the system call inChild in the child of every fork of the process from now on
// (pthread_atfork), the child's one thread, before fork returns there: it may only do what is
// safe then, such as setting a flag.
void OnForkInChild(void (*inChild)());
// Advisory locks (flock): exclusive, held by an open file, gone when it is closed or its
// process ends, so a lock that can be taken marks a file no live writer holds.
// Locks the open descriptor fd, waiting while another open file holds the lock; a file system
// without locks leaves fd unlocked. A forked child shares its parent's open files and their
// locks: it opens a file of its own to lock. UnlockFd releases the lock before a close (a
// close alone keeps it while a forked child still holds the file open).
void LockFd(int fd);
void UnlockFd(int fd);
// Locks the open file f, which path names, waiting while another holds it; a file system
// without locks leaves f unlocked. False when path no longer names f's file once locked.
[[nodiscard]] bool LockOpenFile(std::FILE* f, const char* path);
// Opens the file at path and locks it without waiting: the descriptor that holds the lock
// (released with CloseFd), or -1 when the file cannot be opened, another holds the lock, the
// system has no locks, or path no longer names the locked file.
[[nodiscard]] int TryLockFile(const char* path);

// Streams
// Takes f's lock for the calling thread (flockfile), waiting while another thread holds it; the
// lock is recursive. Each HoldStream needs one ReleaseStream by the same thread. These are
// StreamHold's calls: hold a stream with a StreamHold, which the unlocked reads below check for.
void HoldStream(std::FILE* f);
void ReleaseStream(std::FILE* f);
// A stream that writes into memory of its own, growing as needed (open_memstream); null when
// none can be made. After each std::fflush *data holds the bytes written and *size the
// stream's position; after std::fclose *data is the caller's to std::free.
std::FILE* OpenMemoryStream(char** data, std::size_t* size);
// The reads of a record's many small fields, which take no lock of f: the calling thread must
// hold f through a StreamHold, so that no other thread uses f meanwhile. Inline, as each is a
// few instructions on f's buffer.
// Their check, made in debug builds only: aborts unless the calling thread holds f.
inline void CheckStreamHeld([[maybe_unused]] const std::FILE* f) {
    assert(StreamHold::Holds(f) && "an unlocked read of a stream without a StreamHold");
}
// The next byte as unsigned char, or EOF (getc_unlocked).
inline int ReadStreamByte(std::FILE* f) {
    CheckStreamHeld(f);
    return getc_unlocked(f);
}
// Up to n bytes into to; the count read, short at the end of f or on an error (fread). A few
// bytes are taken one by one off f's buffer, more through fread_unlocked.
inline std::size_t ReadStream(void* to, std::size_t n, std::FILE* f) {
    CheckStreamHeld(f);
    constexpr std::size_t kByteByByte = 16;
    if (n > kByteByByte) return fread_unlocked(to, 1, n, f);
    auto* bytes = static_cast<unsigned char*>(to);
    std::size_t read = 0;
    for (int c; read < n && (c = getc_unlocked(f)) != EOF; ++read)
        bytes[read] = static_cast<unsigned char>(c);
    return read;
}
// The end-of-file and error flags of f (feof_unlocked, ferror_unlocked).
inline bool StreamAtEnd(std::FILE* f) {
    CheckStreamHeld(f);
    return feof_unlocked(f) != 0;
}
inline bool StreamFailed(std::FILE* f) {
    CheckStreamHeld(f);
    return ferror_unlocked(f) != 0;
}

// Character conversion
// Both run in a UTF-8 locale whatever the process locale is (the current one when the system
// has no UTF-8 locale). MultiByteToWide converts src up to its first NUL into at most n wide
// characters at dst, adding the zero one when it fits (mbstowcs). WideToMultiByte converts the
// zero-terminated src into at most n bytes at dst, adding the NUL when it fits, or only counts
// the bytes when dst is null (wcsrtombs). Each returns the count converted without the
// terminator, or static_cast<std::size_t>(-1) for a text it cannot convert.
std::size_t MultiByteToWide(wchar_t* dst, const char* src, std::size_t n);
std::size_t WideToMultiByte(char* dst, const wchar_t* src, std::size_t n);

// Threads (platform_posix.cpp)
// An opaque handle of a started thread (a pthread_t on POSIX).
using ThreadHandle = std::uintptr_t;
using ThreadEntry = void* (*)(void*);
// Starts a joinable thread running entry(arg); false when the system refuses.
[[nodiscard]] bool StartThread(ThreadEntry entry, void* arg, ThreadHandle& handle);
// Waits for the thread to end and releases it; false when the wait fails (a thread joining
// itself, a handle already released).
[[nodiscard]] bool JoinThread(ThreadHandle handle);
// Lets the system release the thread when it ends, without waiting for it.
void DetachThread(ThreadHandle handle);
// Ends the calling thread at once, with no result value.
[[noreturn]] void ExitCurrentThread();

// Memory (platform_posix.cpp)
// A block of n bytes straight from the system: every byte zero, no page touched (nor counted
// as used) until the program uses it, and blocks of 2 MiB or more on 2 MiB pages where the
// system offers them. Null when the system refuses. Returned with FreeZeroedBlock(block, n).
[[nodiscard]] void* AllocateZeroedBlock(std::size_t n);
// Returns a block of AllocateZeroedBlock with its size; null is ignored.
void FreeZeroedBlock(void* block, std::size_t n);
// Asks that the n bytes at block, both multiples of 2 MiB, be kept on 2 MiB pages where the
// system offers them, so that filling them takes one page fault per 2 MiB. A hint only.
void AdviseLargePages(void* block, std::size_t n);
// The bytes of physical memory the process holds now (its resident set); 0 when the system
// does not say.
std::uint64_t ResidentBytes();
// Gives the free pages of the C library's heap back to the system (malloc_trim where the C
// library has it): memory the program has freed then leaves its resident set. A hint only.
void TrimHeap();

// File descriptors (platform_posix.cpp)
constexpr int kStdInFd = 0;
enum class WaitResult { Ready, Timeout, Error };
// Waits up to timeoutMs (0: just looks) until fd has bytes to read or its writer has gone
// (a read then returns 0); a signal does not end the wait early.
WaitResult WaitReadable(int fd, int timeoutMs);
// Reads at most n bytes: the count read, 0 at the end of the input, -1 on an error, kReadAgain
// when a non-blocking fd has nothing after all.
constexpr std::int64_t kReadAgain = -2;
std::int64_t ReadSome(int fd, char* buffer, std::size_t n);
void CloseFd(int fd);  // a negative fd is ignored

// Child processes (platform_process_posix.cpp)
// Makes a pipe whose two ends are closed in every program this process starts; false (errno
// kept) when the system refuses.
[[nodiscard]] bool MakePipe(int& readEnd, int& writeEnd);
// Makes writes to fd return at once instead of waiting for room.
[[nodiscard]] bool SetNonBlocking(int fd);
// Writes the n bytes, waiting at most timeoutMs in all (0: not at all) for room in a
// non-blocking fd. The count written: short when not every byte could be written, errno then
// saying why (EAGAIN: the deadline came first; EPIPE: a pipe whose reader has gone, which ends
// the process unless IgnoreBrokenPipe was called).
std::size_t WriteAll(int fd, const char* data, std::size_t n, int timeoutMs);
// A write to a pipe whose reader has gone fails instead of ending the process.
void IgnoreBrokenPipe();
// A write past the process's file-size limit (RLIMIT_FSIZE, "ulimit -f") fails with EFBIG
// instead of ending the process with SIGXFSZ, so that the writer can tell it and cut its file
// back. Programs started by SpawnChild get the signal's default back.
void IgnoreFileSizeSignal();
// Starts args[0] with the arguments args (no shell): a name without '/' is looked up in PATH.
// Its standard input reads from inputFd, its standard output and error write to outputFd, and
// it inherits no other descriptor of this process; a non-empty workDir becomes its working
// directory. Returns 0 and the process id, or the error number.
int SpawnChild(const std::vector<std::string>& args, const std::string& workDir, int inputFd,
               int outputFd, int& pid);
// Whether the child has ended; an ended child is reaped by this call.
[[nodiscard]] bool ChildEnded(int pid);
// Sends the polite stop request (SIGTERM) or the kill (SIGKILL); false when it cannot be sent.
bool StopChild(int pid, bool kill);
// Waits for the child to end and reaps it.
void ReapChild(int pid);

}  // namespace dorvbase::platform
