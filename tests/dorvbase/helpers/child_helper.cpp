// child_helper.cpp
// A tiny program for the child-process tests, run in one of three modes (argv[1]):
//   echo      answers each input line "x" with "echo: x"; "say <text>" writes text with \r and
//             \n decoded and no line end of its own; "flood <n>" writes n numbered lines and
//             exits; "bye" writes "last words" and exits at once; "quit" exits.
//   args      writes "cwd=<working directory>", then "[<arg>]" for every further argument.
//   stubborn  ignores SIGTERM and the end of its input; writes "ready" and waits to be killed.
//   fds       writes "fd <number> <target>" for each open descriptor and "done", then echoes.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>
#include <thread>

namespace {

std::string Decode(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && (text[i + 1] == 'r' || text[i + 1] == 'n')) {
            out += text[++i] == 'r' ? '\r' : '\n';
        } else {
            out += text[i];
        }
    }
    return out;
}

// The descriptors the program was started with, but the one that lists them.
void ListDescriptors() {
    const std::filesystem::path listing =
        std::filesystem::path("/proc") / std::filesystem::read_symlink("/proc/self") / "fd";
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        const std::filesystem::path target = std::filesystem::read_symlink(entry.path(), error);
        if (target != listing)
            std::cout << "fd " << entry.path().filename().string() << ' ' << target.string()
                      << '\n';
    }
    std::cout << "done\n" << std::flush;
}

int Echo() {
    for (std::string line; std::getline(std::cin, line);) {
        if (line.rfind("say ", 0) == 0) {
            std::cout << Decode(line.substr(4)) << std::flush;
        } else if (line.rfind("flood ", 0) == 0) {
            const int n = std::atoi(line.c_str() + 6);
            for (int i = 0; i < n; ++i) std::cout << "line " << i << '\n';
            std::cout.flush();
            return 0;
        } else if (line == "bye") {
            std::cout << "last words\n" << std::flush;
            std::_Exit(3);
        } else if (line == "quit") {
            return 0;
        } else {
            std::cout << "echo: " << line << '\n' << std::flush;
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "echo";
    if (mode == "args") {
        std::cout << "cwd=" << std::filesystem::current_path().string() << '\n';
        for (int i = 2; i < argc; ++i) std::cout << '[' << argv[i] << "]\n";
        return 0;
    }
    if (mode == "fds") {
        ListDescriptors();
        return Echo();
    }
    if (mode == "stubborn") {
        std::signal(SIGTERM, SIG_IGN);
        std::cout << "ready\n" << std::flush;
        for (;;) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return Echo();
}
