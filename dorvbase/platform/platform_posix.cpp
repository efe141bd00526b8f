// platform_posix.cpp
// POSIX forms of the platform wrappers: the only file of the library, beside the child-process
// calls of platform_process_posix.cpp, that includes the system headers (<strings.h>,
// <pthread.h>, <poll.h>, <unistd.h>, ...).
#include "dorvbase/platform/platform.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <locale.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <poll.h>
#include <pthread.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace dorvbase::platform {

namespace {

// The UTF-8 character locale, made once and kept for the life of the process; null when the
// system has none.
locale_t Utf8Locale() {
    // Built once, on first use, by the first name in kNames that newlocale accepts; a C++
    // function-local static is built once even when threads race to it. Kept for the process's
    // life and never freed.
    static const locale_t utf8 = [] {
        constexpr const char* kNames[] = {"C.UTF-8", "C.utf8", "en_US.UTF-8", "UTF-8"};
        for (const char* name : kNames)
            if (locale_t loc = newlocale(LC_CTYPE_MASK, name, static_cast<locale_t>(nullptr)))
                return loc;
        return static_cast<locale_t>(nullptr);
    }();
    return utf8;
}

// Switches the calling thread to the UTF-8 locale for its lifetime.
class ScopedUtf8Locale {
public:
    // uselocale returns the thread's locale before the switch, which the destructor puts back.
    // With no UTF-8 locale, previous_ is null: nothing is switched or restored, so the conversion
    // runs in the current locale.
    ScopedUtf8Locale() : previous_(Utf8Locale() ? uselocale(Utf8Locale()) : nullptr) {}
    ~ScopedUtf8Locale() {
        if (previous_) uselocale(previous_);
    }
    ScopedUtf8Locale(const ScopedUtf8Locale&) = delete;
    ScopedUtf8Locale& operator=(const ScopedUtf8Locale&) = delete;

private:
    locale_t previous_;  // the thread's locale before, restored at the end
};

}  // namespace

int CaseCompare(const char* a, const char* b) {
    return strcasecmp(a, b);
}

int CaseCompareN(const char* a, const char* b, std::size_t n) {
    return strncasecmp(a, b, n);
}

// Example: us 2500000 gives tv_sec 2 and tv_nsec 500000 * 1000 = 500000000.
bool SleepMicroseconds(std::uint64_t us) {
    timespec wait{};
    wait.tv_sec = static_cast<time_t>(us / 1000000);
    wait.tv_nsec = static_cast<long>(us % 1000000) * 1000;
    // nanosleep leaves the time still to wait in `left` when a signal interrupts it.
    timespec left{};
    // Each interrupted wait restarts with only what was left, so signals neither shorten the sleep
    // nor lengthen it much; any other error ends it with false.
    while (nanosleep(&wait, &left) != 0) {
        if (errno != EINTR) return false;
        wait = left;
    }
    return true;
}

bool LocalTime(std::time_t t, std::tm& out) {
    return localtime_r(&t, &out) != nullptr;
}

// The mode is copied with 'e' after its first letter: "rb" becomes "reb". The buffer holds the
// first letter, 'e', the other n - 1 letters and the NUL, n + 2 bytes at most, which is why n may
// not pass kMaxFileMode.
std::FILE* OpenFile(const char* path, const char* mode) {
    // "e" asks for O_CLOEXEC; the C library reads it among the first letters of the mode.
    const std::size_t n = std::strlen(mode);
    if (n == 0 || n > kMaxFileMode) {
        errno = EINVAL;
        return nullptr;
    }
    char closing[kMaxFileMode + 2];
    closing[0] = mode[0];
    closing[1] = 'e';
    std::memcpy(closing + 2, mode + 1, n);  // the rest and its NUL
    return std::fopen(path, closing);
}

bool MakeDirectory(const char* path) {
    return mkdir(path, 0777) == 0;
}

bool ReadDirectory(const char* path, std::vector<std::string>& names) {
    DIR* dir = opendir(path);
    if (!dir) return false;
    while (const dirent* entry = readdir(dir)) names.emplace_back(entry->d_name);
    closedir(dir);
    return true;
}

// Both calls must succeed: a broken link fails stat although lstat would read it. Every field
// except isLink comes from the target.
bool GetFileStatus(const char* path, FileStatus& out) {
    struct stat target {};
    struct stat self {};
    if (stat(path, &target) != 0 || lstat(path, &self) != 0) return false;
    out.isFolder = S_ISDIR(target.st_mode);
    out.isRegular = S_ISREG(target.st_mode);
    out.isLink = S_ISLNK(self.st_mode);
    out.modified = static_cast<std::int64_t>(target.st_mtime);
    out.size = static_cast<std::int64_t>(target.st_size);
    return true;
}

std::uint64_t PhysicalMemoryBytes() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0) return 0;
    return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
}

bool IsRegularFile(const char* path) {
    FileStatus status;
    return GetFileStatus(path, status) && status.isRegular;
}

bool ResolvePath(const char* path, std::string& out) {
    char resolved[PATH_MAX];
    if (!realpath(path, resolved)) return false;
    out = resolved;
    return true;
}

// readlink writes no NUL and returns at most the buffer's size. A result that fills the buffer may
// have been cut, so it is refused rather than returned short.
bool ReadLink(const char* path, std::string& out) {
    char held[PATH_MAX];
    const ssize_t length = readlink(path, held, sizeof held);
    if (length < 0) return false;
    if (static_cast<std::size_t>(length) == sizeof held) {  // cut short: no link holds that
        errno = ENAMETOOLONG;
        return false;
    }
    out.assign(held, static_cast<std::size_t>(length));
    return true;
}

bool ReplaceFile(const char* from, const char* to) {
    return std::rename(from, to) == 0;
}

// The mask 07777 keeps the permission, set-id and sticky bits of st_mode and drops its file-type
// bits, which chmod does not take.
bool CopyPermissions(const char* model, const char* path) {
    struct stat status {};
    return stat(model, &status) == 0 && chmod(path, status.st_mode & 07777) == 0;
}

bool SameFile(const char* a, const char* b) {
    struct stat first {};
    struct stat second {};
    return stat(a, &first) == 0 && stat(b, &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

namespace {

// Seconds and nanoseconds join in one count: tv_sec 2 and tv_nsec 5 give 2000000005. Two writes
// within one timestamp tick leave the same modifiedNs, so only a change of size can tell them
// apart.
FileIdentity IdentityOf(const struct stat& status) {
    FileIdentity identity;
    identity.device = static_cast<std::uint64_t>(status.st_dev);
    identity.inode = static_cast<std::uint64_t>(status.st_ino);
    identity.size = static_cast<std::int64_t>(status.st_size);
    identity.modifiedNs = static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1000000000 +
                          static_cast<std::int64_t>(status.st_mtim.tv_nsec);
    return identity;
}

}  // namespace

bool GetFileIdentity(const char* path, FileIdentity& out) {
    struct stat status {};
    if (stat(path, &status) != 0) return false;
    out = IdentityOf(status);
    return true;
}

bool GetFileIdentity(std::FILE* f, FileIdentity& out) {
    struct stat status {};
    if (!f || fstat(fileno(f), &status) != 0) return false;
    out = IdentityOf(status);
    return true;
}

bool GetFileIdentity(const char* path, FileIdentity& out, bool& isRegular) {
    struct stat status {};
    if (stat(path, &status) != 0) return false;
    out = IdentityOf(status);
    isRegular = S_ISREG(status.st_mode);
    return true;
}

bool GetFileIdentity(int fd, FileIdentity& out, bool& isRegular) {
    struct stat status {};
    if (fd < 0 || fstat(fd, &status) != 0) return false;
    out = IdentityOf(status);
    isRegular = S_ISREG(status.st_mode);
    return true;
}

bool FlushToDisk(std::FILE* f) {
    return std::fflush(f) == 0 && fsync(fileno(f)) == 0;
}

// errno is saved and put back, so a refused ftruncate leaves the caller's errno as it was; only
// the result tells of the failure.
bool CutFile(std::FILE* f, std::int64_t size) {
    const int error = errno;
    const bool cut = ftruncate(fileno(f), static_cast<off_t>(size)) == 0;
    errno = error;
    return cut;
}

// Offset 0 with length 0 covers the whole file to its end, and SYNC_FILE_RANGE_WRITE only starts
// the writes. Its result is ignored: the flush decides the result.
bool StartWriteToDisk(std::FILE* f) {
    if (std::fflush(f) != 0) return false;
#ifdef __linux__
    // Only a start: where the system refuses it, FlushToDisk still writes everything.
    sync_file_range(fileno(f), 0, 0, SYNC_FILE_RANGE_WRITE);
#endif
    return true;
}

bool MakeHardLink(const char* from, const char* to) {
    return link(from, to) == 0;
}

// O_DIRECTORY makes the open fail for a path that is not a folder; the descriptor is closed
// whether or not fsync succeeds.
bool SyncFolder(const char* path) {
    const int fd = open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool synced = fsync(fd) == 0;
    close(fd);
    return synced;
}

// O_APPEND puts each write at the end of the file even while other processes append to it too.
// error is 0 on success.
int OpenForAppend(const char* path, int& error) {
    const int fd = open(path, O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666);
    error = fd < 0 ? errno : 0;
    return fd;
}

int OpenToAppendAndRead(const char* path, int& error) {
    const int fd = open(path, O_RDWR | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666);
    error = fd < 0 ? errno : 0;
    return fd;
}

// No O_CREAT: a missing file fails here, with ENOENT in error.
int OpenToRewrite(const char* path, int& error) {
    const int fd = open(path, O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    error = fd < 0 ? errno : 0;
    return fd;
}

// pread neither uses nor moves the descriptor's own offset, so each round asks from offset plus
// what is read so far. Example: for n 100, a first read of 60 is followed by one of 40 at offset +
// 60. A read of 0 is the end of the file.
std::int64_t ReadAt(int fd, char* buffer, std::size_t n, std::int64_t offset) {
    std::size_t read = 0;
    while (read < n) {
        const ssize_t got = pread(fd, buffer + read, n - read,
                                  static_cast<off_t>(offset + static_cast<std::int64_t>(read)));
        if (got == 0) break;
        if (got < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        read += static_cast<std::size_t>(got);
    }
    return static_cast<std::int64_t>(read);
}

// A pwrite that writes nothing is given errno EIO, so that a false result always comes with an
// error number; EINTR repeats the write.
bool WriteAt(int fd, const char* data, std::size_t n, std::int64_t offset) {
    std::size_t written = 0;
    while (written < n) {
        const ssize_t put = pwrite(fd, data + written, n - written,
                                   static_cast<off_t>(offset + static_cast<std::int64_t>(written)));
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) {
            if (put == 0) errno = EIO;
            return false;
        }
        written += static_cast<std::size_t>(put);
    }
    return true;
}

bool CutAt(int fd, std::int64_t size) {
    return ftruncate(fd, static_cast<off_t>(size)) == 0;
}

// Only the child handler is set; the result of pthread_atfork is not checked.
void OnForkInChild(void (*inChild)()) {
    pthread_atfork(nullptr, nullptr, inChild);
}

// Only EINTR repeats the wait. Any other error, such as a file system without locks, ends the loop
// with fd unlocked.
void LockFd(int fd) {
    while (flock(fd, LOCK_EX) != 0 && errno == EINTR) {
    }
}

void UnlockFd(int fd) {
    flock(fd, LOCK_UN);
}

namespace {

// Locks fd, waiting with wait; then whether path still names fd's file. held: the lock was
// taken.
bool LockNamedFile(int fd, const char* path, bool wait, bool& held) {
    // Without wait, LOCK_NB makes a lock held elsewhere fail at once instead of waiting. The
    // identity check runs whether or not the lock was taken: a file renamed over or removed
    // between the open and the lock no longer matches path.
    int result = 0;
    do result = flock(fd, LOCK_EX | (wait ? 0 : LOCK_NB));
    while (result != 0 && errno == EINTR);
    held = result == 0;
    struct stat locked {};
    struct stat named {};
    return fstat(fd, &locked) == 0 && stat(path, &named) == 0 && locked.st_dev == named.st_dev &&
           locked.st_ino == named.st_ino;
}

}  // namespace

bool LockOpenFile(std::FILE* f, const char* path) {
    bool held = false;
    return LockNamedFile(fileno(f), path, true, held);
}

int TryLockFile(const char* path) {
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return -1;
    bool held = false;
    // Both are needed: the lock taken and path still naming the same file; otherwise the
    // descriptor is closed and -1 returned.
    if (LockNamedFile(fd, path, false, held) && held) return fd;
    close(fd);
    return -1;
}

void HoldStream(std::FILE* f) {
    flockfile(f);
}

void ReleaseStream(std::FILE* f) {
    funlockfile(f);
}

std::FILE* OpenMemoryStream(char** data, std::size_t* size) {
    return open_memstream(data, size);
}

std::size_t MultiByteToWide(wchar_t* dst, const char* src, std::size_t n) {
    const ScopedUtf8Locale utf8;
    return std::mbstowcs(dst, src, n);
}

// wcsrtombs moves src past what it converts; src is this function's own copy, so the caller's
// pointer stays as it was. The zeroed state is the initial shift state.
std::size_t WideToMultiByte(char* dst, const wchar_t* src, std::size_t n) {
    const ScopedUtf8Locale utf8;
    std::mbstate_t state{};
    return std::wcsrtombs(dst, &src, n, &state);
}

// The handle carries the pthread_t's bytes as they are, copied with memcpy, since pthread_t need
// not be an integer type.
static_assert(sizeof(pthread_t) <= sizeof(ThreadHandle), "a pthread_t must fit in the handle");

namespace {

ThreadHandle ToHandle(pthread_t thread) {
    // Starting at zero leaves the handle's unused bytes zero when a pthread_t is smaller than the
    // handle.
    ThreadHandle handle = 0;
    std::memcpy(&handle, &thread, sizeof thread);
    return handle;
}

pthread_t ToThread(ThreadHandle handle) {
    pthread_t thread{};
    std::memcpy(&thread, &handle, sizeof thread);
    return thread;
}

}  // namespace

// The attributes are destroyed whether or not the thread started, and handle is written only when
// it did.
bool StartThread(ThreadEntry entry, void* arg, ThreadHandle& handle) {
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0) return false;
    pthread_t thread{};
    const bool started = pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_JOINABLE) == 0 &&
                         pthread_create(&thread, &attributes, entry, arg) == 0;
    pthread_attr_destroy(&attributes);
    if (started) handle = ToHandle(thread);
    return started;
}

bool JoinThread(ThreadHandle handle) {
    return pthread_join(ToThread(handle), nullptr) == 0;
}

void DetachThread(ThreadHandle handle) {
    pthread_detach(ToThread(handle));
}

void ExitCurrentThread() {
    pthread_exit(nullptr);
}

void* AllocateZeroedBlock(std::size_t n) {
    constexpr std::size_t kLargePage = std::size_t{2} << 20;
    // The limit leaves room to round n up to whole pages and add the extra large page without
    // passing SIZE_MAX. mmap's anonymous pages read as zero and take no memory until first
    // touched.
    if (n == 0 || n > SIZE_MAX - 2 * kLargePage) return nullptr;
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    const std::size_t length = (n + page - 1) / page * page;
    // A block on large pages must start on a large-page boundary: map one large page more
    // than asked for, then give back the unaligned head and the rest of the tail.
    const bool large = length >= kLargePage;
    const std::size_t mapped = large ? length + kLargePage : length;
    void* const p =
        mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) return nullptr;
    if (!large) return p;
    const auto start = reinterpret_cast<std::uintptr_t>(p);
    // Example: length 3 MiB maps 5 MiB. If p lies 1 MiB past a 2 MiB boundary, aligned is p + 1
    // MiB; the 1 MiB head is unmapped, and so is the last 1 MiB beyond aligned + 3 MiB.
    const std::uintptr_t aligned = (start + kLargePage - 1) & ~(kLargePage - 1);
    const std::size_t head = aligned - start;
    if (head) munmap(p, head);
    if (head != kLargePage) munmap(reinterpret_cast<void*>(aligned + length), kLargePage - head);
#ifdef MADV_HUGEPAGE
    madvise(reinterpret_cast<void*>(aligned), length, MADV_HUGEPAGE);  // a hint only
#endif
    return reinterpret_cast<void*>(aligned);
}

void FreeZeroedBlock(void* block, std::size_t n) {
    if (block) munmap(block, n);
}

void AdviseLargePages([[maybe_unused]] void* block, [[maybe_unused]] std::size_t n) {
#ifdef MADV_HUGEPAGE
    madvise(block, n, MADV_HUGEPAGE);  // a hint only
#endif
}

// /proc/self/statm counts in pages, so 1000 resident pages of 4096 bytes give 4096000. A system
// without that file gives 0.
std::uint64_t ResidentBytes() {
    // The second field of statm: the resident pages.
    std::FILE* statm = OpenFile("/proc/self/statm", "r");
    if (!statm) return 0;
    unsigned long long size = 0, resident = 0;
    const bool read = std::fscanf(statm, "%llu %llu", &size, &resident) == 2;
    std::fclose(statm);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (!read || pageSize <= 0) return 0;
    return resident * static_cast<std::uint64_t>(pageSize);
}

void TrimHeap() {
#ifdef __GLIBC__
    // The argument 0 keeps no spare room at the top of the heap.
    malloc_trim(0);
#endif
}

WaitResult WaitReadable(int fd, int timeoutMs) {
    using Clock = std::chrono::steady_clock;
    // The deadline is fixed once, so each retry after EINTR waits only the time left. Example:
    // timeoutMs 500 and a signal after 200 leave about 300 for the next poll. A negative timeoutMs
    // gives a deadline already past: poll just looks.
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        pollfd watched{};
        watched.fd = fd;
        watched.events = POLLIN;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        const int ready = poll(&watched, 1, left.count() > 0 ? static_cast<int>(left.count()) : 0);
        if (ready > 0) {
            // A hang-up or error also makes the next read return at once (0 or -1).
            return WaitResult::Ready;
        }
        if (ready == 0) return WaitResult::Timeout;
        if (errno != EINTR) return WaitResult::Error;
    }
}

// Only EINTR repeats the read; EAGAIN and EWOULDBLOCK from a non-blocking fd become kReadAgain
// rather than -1.
std::int64_t ReadSome(int fd, char* buffer, std::size_t n) {
    for (;;) {
        const ssize_t got = read(fd, buffer, n);
        if (got >= 0) return got;
        if (errno == EAGAIN || errno == EWOULDBLOCK) return kReadAgain;
        if (errno != EINTR) return -1;
    }
}

// close's result is not checked.
void CloseFd(int fd) {
    if (fd >= 0) close(fd);
}

}  // namespace dorvbase::platform
