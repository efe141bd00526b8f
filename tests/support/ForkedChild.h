// ForkedChild.h
// Test helper: runs a function in a forked copy of the test process, to kill it at a chosen
// moment or to run it under resource limits. The child never returns into the test runner:
// it ends with _exit and the function's result as its exit code.
#pragma once

#include <cerrno>
#include <chrono>
#include <csignal>
#include <functional>
#include <optional>
#include <thread>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

class ForkedChild {
public:
    // Starts body in a child; Started() is false when fork failed.
    explicit ForkedChild(const std::function<int()>& body) : pid_(fork()) {
        if (pid_ == 0) _exit(body());
    }
    ~ForkedChild() {
        if (pid_ > 0 && !reaped_) Kill();
    }
    ForkedChild(const ForkedChild&) = delete;
    ForkedChild& operator=(const ForkedChild&) = delete;

    bool Started() const { return pid_ > 0; }

    // SIGKILL, then reaps the child.
    void Kill() {
        kill(pid_, SIGKILL);
        Wait();
    }

    // Waits for the child; its exit code, or -signal when a signal ended it.
    int Wait() {
        int status = 0;
        pid_t got = -1;
        do got = waitpid(pid_, &status, 0);
        while (got < 0 && errno == EINTR);
        reaped_ = true;
        if (got < 0) return -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    }

    // Waits at most timeoutMs for the child: its exit code as Wait gives it, or nothing while
    // it still runs (the destructor then kills it).
    std::optional<int> WaitFor(int timeoutMs) {
        using Clock = std::chrono::steady_clock;
        const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
        do {
            int status = 0;
            const pid_t got = waitpid(pid_, &status, WNOHANG);
            if (got == pid_) {
                reaped_ = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
            }
            if (got < 0 && errno != EINTR) return -1;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        } while (Clock::now() < deadline);
        return std::nullopt;
    }

    // For a child's body: files may grow to at most bytes, and a write past that fails with
    // EFBIG instead of raising SIGXFSZ.
    static void LimitFileSize(rlim_t bytes) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{bytes, bytes};
        setrlimit(RLIMIT_FSIZE, &limit);
    }

    // For a child's body: files may grow to at most bytes, and a write past that ends the
    // child with SIGXFSZ, as it ends a program run under such a limit (no core file).
    static void DieAtFileSize(rlim_t bytes) {
        std::signal(SIGXFSZ, SIG_DFL);
        const rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        const rlimit limit{bytes, bytes};
        setrlimit(RLIMIT_FSIZE, &limit);
    }

private:
    pid_t pid_;
    bool reaped_ = false;
};
