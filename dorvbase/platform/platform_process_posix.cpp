// platform_process_posix.cpp
// POSIX forms of the child-process wrappers: close-on-exec pipes, posix_spawn without a shell,
// polite and forced stops, and reaping with waitpid.
#include "dorvbase/platform/platform.h"

#include <cerrno>
#include <chrono>
#include <csignal>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace dorvbase::platform {

bool MakePipe(int& readEnd, int& writeEnd) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) return false;
    readEnd = ends[0];
    writeEnd = ends[1];
    return true;
}

bool SetNonBlocking(int fd) {
    const int flags = fcntl(fd, F_GETFL);
    return flags >= 0 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

std::size_t WriteAll(int fd, const char* data, std::size_t n, int timeoutMs) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    std::size_t written = 0;
    while (written < n) {
        const ssize_t put = write(fd, data + written, n - written);
        if (put > 0) {
            written += static_cast<std::size_t>(put);
            continue;
        }
        if (put < 0 && errno == EINTR) continue;
        if (put < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return written;  // EPIPE, ...
        // The pipe is full: wait for room until the deadline.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            errno = EAGAIN;
            return written;
        }
        pollfd watched{};
        watched.fd = fd;
        watched.events = POLLOUT;
        if (poll(&watched, 1, static_cast<int>(left.count())) < 0 && errno != EINTR) return written;
    }
    return written;
}

void IgnoreBrokenPipe() {
    std::signal(SIGPIPE, SIG_IGN);
}

void IgnoreFileSizeSignal() {
    std::signal(SIGXFSZ, SIG_IGN);
}

int SpawnChild(const std::vector<std::string>& args, const std::string& workDir, int inputFd,
               int outputFd, int& pid) {
    if (args.empty()) return EINVAL;
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);

    // The pipe ends are close-on-exec; dup2 gives the child plain copies on 0, 1 and 2, and
    // every other descriptor is closed in the child, close-on-exec or not (one opened by code
    // outside this library, or inherited by this process).
    posix_spawn_file_actions_t actions;
    if (int rc = posix_spawn_file_actions_init(&actions); rc != 0) return rc;
    posix_spawnattr_t attributes;
    if (int rc = posix_spawnattr_init(&attributes); rc != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return rc;
    }
    int rc = posix_spawn_file_actions_adddup2(&actions, inputFd, 0);
    if (rc == 0) rc = posix_spawn_file_actions_adddup2(&actions, outputFd, 1);
    if (rc == 0) rc = posix_spawn_file_actions_adddup2(&actions, outputFd, 2);
    if (rc == 0) rc = posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    if (rc == 0 && !workDir.empty())
        rc = posix_spawn_file_actions_addchdir_np(&actions, workDir.c_str());

    // The child starts with no blocked signals and SIGPIPE and SIGXFSZ back at their
    // defaults: our own SIG_IGN for them would otherwise be inherited across exec.
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGXFSZ);
    if (rc == 0) rc = posix_spawnattr_setsigmask(&attributes, &none);
    if (rc == 0) rc = posix_spawnattr_setsigdefault(&attributes, &defaults);
    if (rc == 0)
        rc = posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    if (rc == 0) {
        pid_t child = -1;
        const bool searchPath = args[0].find('/') == std::string::npos;
        rc = searchPath ? posix_spawnp(&child, argv[0], &actions, &attributes, argv.data(), environ)
                        : posix_spawn(&child, argv[0], &actions, &attributes, argv.data(), environ);
        if (rc == 0) pid = child;
    }
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return rc;
}

bool ChildEnded(int pid) {
    for (;;) {
        int status = 0;
        const pid_t got = waitpid(pid, &status, WNOHANG);
        if (got == 0) return false;
        if (got < 0 && errno == EINTR) continue;
        return true;  // reaped now, or nothing left to wait for
    }
}

bool StopChild(int pid, bool kill) {
    return pid > 0 && ::kill(pid, kill ? SIGKILL : SIGTERM) == 0;
}

void ReapChild(int pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

}  // namespace dorvbase::platform
