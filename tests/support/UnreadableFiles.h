// UnreadableFiles.h
// Test helper: files that are there and cannot be read, for a reader to tell why: one without
// read access (mode 000), which root reads all the same, so that a check of it runs as the
// user "nobody" in a forked child; and links in a circle, which nobody can open.
#pragma once

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <unistd.h>

#include "support/FileNodes.h"
#include "support/ForkedChild.h"

enum class UnreadableKind { NoAccess, LinksInACircle };

struct Unreadable {
    const char* name;
    UnreadableKind kind;
    int error;  // what a reader must tell
};
inline constexpr Unreadable kUnreadables[] = {
    {"no read access", UnreadableKind::NoAccess, EACCES},
    {"links in a circle", UnreadableKind::LinksInACircle, ELOOP},
};

// Exit code of RunWithUnreadable when "nobody" cannot run the program given.
inline constexpr int kUnreadableNotMade = 254;

// Makes path a file that cannot be read for the fault: bytes without read access, or a link
// to a link back to it (the second link is path + "~").
inline void MakeUnreadable(const std::string& path, const Unreadable& fault,
                           const std::string& bytes = "text") {
    namespace fs = std::filesystem;
    if (fault.kind == UnreadableKind::LinksInACircle) {
        const fs::path file(path);
        const fs::path other = file.filename().string() + "~";
        fs::create_symlink(other, file);
        fs::create_symlink(file.filename(), file.parent_path() / other);
        return;
    }
    std::ofstream(path, std::ios::binary) << bytes;
    fs::permissions(path, fs::perms::none);
}

// Runs check in a forked child, as the user "nobody" when the test runs as root and the fault
// is no read access (root reads whatever the mode). The child's exit code: check's,
// kUnreadableNotMade when "nobody" cannot run program (one built in a private folder), or
// -signal.
inline int RunWithUnreadable(const Unreadable& fault, const std::function<int()>& check,
                             const std::string& program = std::string()) {
    ForkedChild child([&] {
        if (fault.kind == UnreadableKind::NoAccess && IsRoot() &&
            (setgid(65534) != 0 || setuid(65534) != 0 ||
             (!program.empty() && access(program.c_str(), X_OK) != 0)))
            return kUnreadableNotMade;
        return check();
    });
    return child.Started() ? child.Wait() : -1;
}
