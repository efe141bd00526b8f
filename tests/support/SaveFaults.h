// SaveFaults.h
// Test helper: the conditions under which a save fails for a known reason (a read-only folder,
// a file-size limit, a full disk, a name too long, a missing folder, a link into a missing
// folder, links in a circle), for a file that is there and one that is not. Each is made in a
// forked child, so that no user, limit or mount outlives it; the full disk is a small file
// system mounted for the child alone.
#pragma once

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

#include "support/FileNodes.h"
#include "support/ForkedChild.h"

enum class SaveFaultKind {
    ReadOnlyFolder,
    FileSizeLimit,
    FullDisk,
    NameTooLong,
    MissingFolder,
    LinkIntoMissingFolder,
    LinksInACircle,
};

struct SaveFault {
    const char* name;
    SaveFaultKind kind;
    int error;    // what the save must tell
    bool exists;  // the file holds kSaveFaultOldBytes before the save
};
inline constexpr SaveFault kSaveFaults[] = {
    {"read-only folder, file there", SaveFaultKind::ReadOnlyFolder, EACCES, true},
    {"read-only folder, no file", SaveFaultKind::ReadOnlyFolder, EACCES, false},
    {"file-size limit, file there", SaveFaultKind::FileSizeLimit, EFBIG, true},
    {"file-size limit, no file", SaveFaultKind::FileSizeLimit, EFBIG, false},
    {"full disk, file there", SaveFaultKind::FullDisk, ENOSPC, true},
    {"full disk, no file", SaveFaultKind::FullDisk, ENOSPC, false},
    {"name too long", SaveFaultKind::NameTooLong, ENAMETOOLONG, false},
    {"missing folder", SaveFaultKind::MissingFolder, ENOENT, false},
    {"link into a missing folder", SaveFaultKind::LinkIntoMissingFolder, ENOENT, false},
    {"links in a circle", SaveFaultKind::LinksInACircle, ELOOP, false},
};

// Whether the fault leaves the file the name a test gives it and the other files of its folder
// in sight: not a name too long or a missing folder (which make the name), nor a full disk
// (whose file system hides the folder's files).
inline bool KeepsNameAndFolder(const SaveFault& fault) {
    return fault.kind != SaveFaultKind::NameTooLong && fault.kind != SaveFaultKind::MissingFolder &&
           fault.kind != SaveFaultKind::FullDisk;
}

inline constexpr char kSaveFaultOldBytes[] = "old";
inline constexpr int kSaveFaultMinBytes = 64;  // a save under a fault writes more than this
// Exit codes of RunUnderSaveFault besides the check's own.
inline constexpr int kSaveFaultNotMade = 254;  // the fault cannot be made here
inline constexpr int kSaveFaultDamage = 253;   // the save changed its folder all the same

// The file of RunUnderSaveFault, for a save of a program's own (a book beside its PGN file, an
// archive of a fixed name): the file's name, the files put beside it first, the file-size limit
// (below what the program writes), and whether the program writes the file in steps (appends,
// or a small first write): the bytes that fit under the limit stay, so that the folder is not
// compared under one; and the program the check starts, if any.
struct SaveFaultFile {
    std::string name = "file";  // kept by the faults of KeepsNameAndFolder
    std::function<void(const std::filesystem::path&)> prepare;  // given the folder
    rlim_t sizeLimit = kSaveFaultMinBytes;
    bool writesInSteps = false;
    bool workInFolder = false;  // the check runs in the file's folder (a name of the program's)
    std::string program;        // one the check starts, which "nobody" must be able to run
};

// How often the lines tell a failed save with its reason: the line failed right after the line
// reason; -1 when failed also comes without it.
inline int CountToldWithReason(const std::vector<std::string>& lines, const std::string& reason,
                               const std::string& failed) {
    int told = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i] != failed) continue;
        if (i == 0 || lines[i - 1] != reason) return -1;
        ++told;
    }
    return told;
}

namespace savefaults {

inline std::set<std::string> NamesIn(const std::filesystem::path& folder) {
    std::set<std::string> names;
    std::error_code failed;
    for (std::filesystem::directory_iterator it(folder, failed), end; !failed && it != end;
         it.increment(failed))
        if (it->path().filename() != "filler") names.insert(it->path().filename().string());
    return names;
}

// In the child: a file system of 64 KiB mounted on folder for this process alone, filled up
// but for the old file; false when the system refuses.
inline bool MountFullDisk(const std::filesystem::path& folder, const std::filesystem::path& file,
                          bool exists) {
    if (unshare(CLONE_NEWNS) != 0 ||
        mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=64k") != 0)
        return false;
    if (exists) std::ofstream(file, std::ios::binary) << kSaveFaultOldBytes;
    std::FILE* filler = std::fopen((folder / "filler").c_str(), "wb");
    if (!filler) return false;
    const std::string block(4096, 'f');
    while (std::fwrite(block.data(), 1, block.size(), filler) == block.size() &&
           std::fflush(filler) == 0) {
    }
    std::fclose(filler);
    return true;
}

}  // namespace savefaults

// Runs check(path) in a forked child under the fault; path names a file in a folder of its own
// below folder (the file's name and the files beside it as given). check is to save more than
// the size limit (kSaveFaultMinBytes unless given) to path and return what it found; the child then
// also makes sure the folder holds what it held before (the old file whole, no temporary file). The
// child's exit code: check's, kSaveFaultDamage, kSaveFaultNotMade (a full disk needs the right to
// mount; a read-only folder for root, that "nobody" can run the given program), or -signal.
inline int RunUnderSaveFault(const std::filesystem::path& folder, const SaveFault& fault,
                             const std::function<int(const std::string&)>& check,
                             const SaveFaultFile& given = {}) {
    namespace fs = std::filesystem;
    const fs::path own =
        folder / (std::string("fault ") + std::to_string(static_cast<int>(fault.kind)));
    fs::create_directories(own);
    fs::path file = own / given.name;
    if (fault.kind == SaveFaultKind::NameTooLong) file = own / std::string(256, 'n');
    if (fault.kind == SaveFaultKind::MissingFolder) file = own / "missing" / "file";
    if (fault.kind == SaveFaultKind::LinkIntoMissingFolder) fs::create_symlink("x/missing/f", file);
    if (fault.kind == SaveFaultKind::LinksInACircle) {
        fs::create_symlink("second", file);
        fs::create_symlink(file.filename(), own / "second");
    }
    if (fault.exists && fault.kind != SaveFaultKind::FullDisk)
        std::ofstream(file, std::ios::binary) << kSaveFaultOldBytes;
    if (given.prepare) given.prepare(own);
    if (fault.kind == SaveFaultKind::ReadOnlyFolder) fs::permissions(own, fs::perms(0555));
    ForkedChild child([&] {
        switch (fault.kind) {
            case SaveFaultKind::ReadOnlyFolder:
                // Root writes anywhere: the save runs as the unprivileged user "nobody", who
                // cannot reach a program built in a private folder (root's home).
                if (IsRoot() &&
                    (setgid(65534) != 0 || setuid(65534) != 0 ||
                     (!given.program.empty() && access(given.program.c_str(), X_OK) != 0)))
                    return kSaveFaultNotMade;
                break;
            case SaveFaultKind::FileSizeLimit:
                ForkedChild::LimitFileSize(given.sizeLimit);
                break;
            case SaveFaultKind::FullDisk:
                if (!savefaults::MountFullDisk(own, file, fault.exists)) return kSaveFaultNotMade;
                break;
            default:
                break;
        }
        if (given.workInFolder && chdir(own.c_str()) != 0) return kSaveFaultNotMade;
        const std::set<std::string> before = savefaults::NamesIn(own);
        const int code = check(file.string());
        std::ifstream old(file, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(old), {}};
        const bool alone =
            savefaults::NamesIn(own) == before && (!fault.exists || bytes == kSaveFaultOldBytes);
        const bool inSteps = given.writesInSteps && fault.kind == SaveFaultKind::FileSizeLimit;
        return alone || inSteps ? code : kSaveFaultDamage;
    });
    const int code = child.Started() ? child.Wait() : -1;
    fs::permissions(own, fs::perms(0755));
    fs::remove_all(own);
    return code;
}
