// FileNodes.h
// Test helper: the file-system entries that are not regular files, made in a test's folder:
// named pipes with a reader and a writer of them, and character device nodes, which only root
// may make; and the table of such targets, named directly or through a link, that a save must
// leave alone and a reader must not open.
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

// Whether the test process runs as root.
inline bool IsRoot() {
    return geteuid() == 0;
}

// Makes a named pipe at path; false when the system refuses.
inline bool MakeFifo(const std::string& path) {
    return mkfifo(path.c_str(), 0600) == 0;
}

// Makes a character device node at path with the numbers of /dev/null, so that a write that
// reaches it anyway harms nothing; false when the system refuses (not root).
inline bool MakeCharDevice(const std::string& path) {
    return mknod(path.c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0;
}

// A reader of a named pipe, opened without waiting for a writer; a read never waits either.
// By default it holds the pipe open for reading and writing, so that the pipe always has a
// writer and what writers put in stays there until Take; readOnly makes it a plain reader,
// whose leaving a writer notices.
class FifoReader {
public:
    explicit FifoReader(const std::string& path, bool readOnly = false)
        : fd_(open(path.c_str(), (readOnly ? O_RDONLY : O_RDWR) | O_NONBLOCK)) {}
    ~FifoReader() { Leave(); }
    FifoReader(const FifoReader&) = delete;
    FifoReader& operator=(const FifoReader&) = delete;

    bool Open() const { return fd_ >= 0; }
    // The bytes written to the pipe so far, at most most of them.
    std::string Take(std::size_t most = SIZE_MAX) {
        std::string bytes;
        char buffer[4096];
        for (ssize_t n; fd_ >= 0 && bytes.size() < most &&
                        (n = read(fd_, buffer, std::min(sizeof buffer, most - bytes.size()))) > 0;)
            bytes.append(buffer, static_cast<std::size_t>(n));
        return bytes;
    }
    // Closes the reading end: with no other reader, a writer's next write fails.
    void Leave() {
        if (fd_ >= 0) close(fd_);
        fd_ = -1;
    }

private:
    int fd_;
};

// A writer of a named pipe on a thread of its own: whenever a reader has the pipe open it
// writes bytes and closes its end, every millisecond until it is destroyed. So code that wrongly
// opens the pipe and waits for a writer, once or again and again, gets bytes and goes on instead
// of hanging the test; Wrote tells whether anyone opened the pipe.
class FifoWriter {
public:
    FifoWriter(std::string path, std::string bytes)
        : thread_([this, path = std::move(path), bytes = std::move(bytes)] { Run(path, bytes); }) {}
    ~FifoWriter() {
        stop_ = true;
        thread_.join();
    }
    FifoWriter(const FifoWriter&) = delete;
    FifoWriter& operator=(const FifoWriter&) = delete;

    bool Wrote() const { return wrote_; }

private:
    void Run(const std::string& path, const std::string& bytes) {
        // A reader that leaves before the write makes it fail (EPIPE) instead of ending the
        // test program.
        sigset_t pipeSignal;
        sigemptyset(&pipeSignal);
        sigaddset(&pipeSignal, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
        while (!stop_) {
            // Without a reader a non-blocking open fails (ENXIO) instead of waiting.
            if (const int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK); fd >= 0) {
                for (std::size_t done = 0; done < bytes.size();) {
                    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
                    if (n <= 0) break;
                    done += static_cast<std::size_t>(n);
                }
                close(fd);
                wrote_ = true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    std::atomic<bool> stop_{false};   // set by the destructor
    std::atomic<bool> wrote_{false};  // a reader opened the pipe and got the bytes
    std::thread thread_;              // last: starts once the flags exist
};

// A target that is not a regular file: a named pipe or a device node, named directly or
// through a link. The node is "<name> node" in the folder, the link "<name>".
struct NodeTarget {
    const char* name;
    bool device;  // else a named pipe
    bool link;    // named through a link to the node
};
inline constexpr NodeTarget kNodeTargets[] = {
    {"pipe", false, false},
    {"link to a pipe", false, true},
    {"device", true, false},
    {"link to a device", true, true},
};

// Makes the target in folder; the path that names it, or "" when the node cannot be made (a
// device without root).
inline std::string MakeNodeTarget(const std::filesystem::path& folder, const NodeTarget& target) {
    const std::string node = (folder / (std::string(target.name) + " node")).string();
    if (!(target.device ? MakeCharDevice(node) : MakeFifo(node))) return "";
    if (!target.link) return node;
    const std::string link = (folder / target.name).string();
    std::filesystem::create_symlink(node, link);
    return link;
}

// Makes the target at path, its node (when named through a link) beside it as path + " node";
// false when the node cannot be made (a device without root).
inline bool MakeNodeTargetAt(const std::string& path, const NodeTarget& target) {
    const std::string node = target.link ? path + " node" : path;
    if (!(target.device ? MakeCharDevice(node) : MakeFifo(node))) return false;
    if (target.link) std::filesystem::create_symlink(node, path);
    return true;
}

// Whether path still names the kind of node the target made there (links followed).
inline bool NodeTargetAtIntact(const std::string& path, const NodeTarget& target) {
    namespace fs = std::filesystem;
    return fs::status(path).type() ==
               (target.device ? fs::file_type::character : fs::file_type::fifo) &&
           fs::is_symlink(path) == target.link;
}

// Whether the target's node and link in folder are still the ones MakeNodeTarget made.
inline bool NodeTargetIntact(const std::filesystem::path& folder, const NodeTarget& target) {
    namespace fs = std::filesystem;
    const fs::file_type type =
        fs::symlink_status(folder / (std::string(target.name) + " node")).type();
    return type == (target.device ? fs::file_type::character : fs::file_type::fifo) &&
           (!target.link || fs::is_symlink(folder / target.name));
}
