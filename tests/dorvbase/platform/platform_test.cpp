// Tests of the platform layer's zeroed memory blocks (every byte zero and writable, large blocks
// on large-page boundaries, nothing for an empty block), of the resident set they change, of
// streams into memory, of starting a file's write to disk and of the close-on-exec flag of the
// descriptors it opens.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "dorvbase/platform/platform.h"
#include "support/TempFolder.h"

namespace platform = dorvbase::platform;

TEST(platform, ZeroedBlocks) {
    constexpr std::size_t kLargePage = std::size_t{2} << 20;
    for (const std::size_t n :
         {std::size_t{1}, std::size_t{4096}, std::size_t{5000}, kLargePage, 3 * kLargePage + 123}) {
        SCOPED_TRACE(n);
        auto* block = static_cast<unsigned char*>(platform::AllocateZeroedBlock(n));
        ASSERT_NE(block, nullptr);
        if (n >= kLargePage) {
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % kLargePage, 0u);
        }
        for (const std::size_t at : {std::size_t{0}, n / 2, n - 1}) EXPECT_EQ(block[at], 0);
        std::memset(block, 0x5A, n);  // the whole block is ours
        platform::FreeZeroedBlock(block, n);
    }
    EXPECT_EQ(platform::AllocateZeroedBlock(0), nullptr);
    platform::FreeZeroedBlock(nullptr, 10);  // ignored
}

// The resident set grows by the pages the program touches and shrinks when they go back.
TEST(platform, ResidentBytesFollowTheTouchedPages) {
    constexpr std::size_t kBytes = std::size_t{64} << 20;
    const std::uint64_t before = platform::ResidentBytes();
    EXPECT_GT(before, 0u);
    auto* block = static_cast<unsigned char*>(platform::AllocateZeroedBlock(kBytes));
    ASSERT_NE(block, nullptr);
    std::memset(block, 0x5A, kBytes);
    const std::uint64_t touched = platform::ResidentBytes();
    platform::FreeZeroedBlock(block, kBytes);
    EXPECT_GE(touched, before + kBytes / 2);
    EXPECT_LE(platform::ResidentBytes() + kBytes / 2, touched);
}

// A memory stream holds what was written, NUL bytes too, and its position after a rewind.
TEST(platform, MemoryStreams) {
    char* data = nullptr;
    std::size_t size = 0;
    std::FILE* f = platform::OpenMemoryStream(&data, &size);
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(std::fwrite("ab\0cd", 1, 5, f), 5u);
    ASSERT_EQ(std::fflush(f), 0);
    EXPECT_EQ(std::string(data, size), std::string("ab\0cd", 5));
    std::rewind(f);
    std::fputc('x', f);
    ASSERT_EQ(std::fflush(f), 0);
    EXPECT_EQ(size, 1u);
    EXPECT_EQ(std::string(data, 5), std::string("xb\0cd", 5));  // the rest stays
    ASSERT_EQ(std::fclose(f), 0);
    std::free(data);
}

// The start hands the stream's buffered bytes to the system, so another reader sees them, and
// reports a flush the system refuses.
using platformFiles = TempFolderTest;

TEST_F(platformFiles, StartWriteToDiskFlushesTheStream) {
    std::FILE* f = std::fopen(Path("started.bin").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    ASSERT_GE(std::fputs("buffered", f), 0);
    EXPECT_TRUE(platform::StartWriteToDisk(f));
    EXPECT_EQ(Read("started.bin"), "buffered");
    EXPECT_TRUE(platform::FlushToDisk(f));
    std::fclose(f);

    std::FILE* full = std::fopen("/dev/full", "wb");
    if (full == nullptr) GTEST_SKIP() << "no /dev/full";
    ASSERT_GE(std::fputs("no room", full), 0);
    EXPECT_FALSE(platform::StartWriteToDisk(full));
    std::fclose(full);
}

// The identity of a file tells a file replaced by another (renamed into its place) and one
// written since, and is the same through a link, a second name and an open stream.
TEST_F(platformFiles, FileIdentityChangesWithEveryReplacementAndWrite) {
    const std::string path = Write("a.bin", "first");
    platform::FileIdentity first;
    ASSERT_TRUE(platform::GetFileIdentity(path.c_str(), first));
    EXPECT_EQ(first.size, 5);
    platform::FileIdentity again;
    std::filesystem::create_symlink(path, Path("link"));
    ASSERT_TRUE(platform::GetFileIdentity(Path("link").c_str(), again));
    EXPECT_EQ(again, first);
    ASSERT_TRUE(platform::MakeHardLink(path.c_str(), Path("second").c_str()));
    ASSERT_TRUE(platform::GetFileIdentity(path.c_str(), again));
    EXPECT_EQ(again, first);  // a second name changes nothing of the file
    std::FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(platform::GetFileIdentity(f, again));
    std::fclose(f);
    EXPECT_EQ(again, first);

    // The same bytes in a file renamed into its place; the same size written over.
    Write("b.bin", "first");
    ASSERT_TRUE(platform::ReplaceFile(Path("b.bin").c_str(), path.c_str()));
    platform::FileIdentity replaced;
    ASSERT_TRUE(platform::GetFileIdentity(path.c_str(), replaced));
    EXPECT_NE(replaced, first);
    std::filesystem::last_write_time(
        path, std::filesystem::last_write_time(path) + std::chrono::nanoseconds(1));
    platform::FileIdentity written;
    ASSERT_TRUE(platform::GetFileIdentity(path.c_str(), written));
    EXPECT_NE(written, replaced);

    EXPECT_FALSE(platform::GetFileIdentity(Path("missing").c_str(), written));
    EXPECT_FALSE(platform::GetFileIdentity(static_cast<std::FILE*>(nullptr), written));
}

namespace {

// Whether the descriptor is closed in the programs this process starts (its close-on-exec
// flag, as /proc/self/fdinfo shows the open flags in octal).
bool ClosedOnExec(int fd) {
    constexpr unsigned long kCloseOnExec = 02000000;
    std::ifstream info("/proc/self/fdinfo/" + std::to_string(fd));
    for (std::string line; std::getline(info, line);)
        if (line.rfind("flags:", 0) == 0)
            return std::stoul(line.substr(6), nullptr, 8) & kCloseOnExec;
    ADD_FAILURE() << "no flags for descriptor " << fd;
    return false;
}

}  // namespace

// Every descriptor the layer opens is closed in the programs the process starts, whatever the
// mode; a mode the layer cannot extend is refused, not opened without the flag.
TEST_F(platformFiles, DescriptorsAreClosedInStartedPrograms) {
    if (!std::filesystem::exists("/proc/self/fdinfo")) GTEST_SKIP() << "no /proc/self/fdinfo";
    Write("old.txt", "text");
    struct Case {
        const char* name;
        const char* mode;
    };
    const Case cases[] = {{"old.txt", "rb"},   {"old.txt", "r+b"}, {"new.txt", "wb"},
                          {"excl.txt", "wbx"}, {"log.txt", "ab+"}, {"old.txt", "r"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.mode);
        std::FILE* f = platform::OpenFile(Path(c.name).c_str(), c.mode);
        ASSERT_NE(f, nullptr);
        EXPECT_TRUE(ClosedOnExec(fileno(f)));
        std::fclose(f);
    }
    EXPECT_EQ(Read("old.txt"), "text");

    errno = 0;
    EXPECT_EQ(platform::OpenFile(Path("old.txt").c_str(), "rbbbbbbbbbbbbbb"), nullptr);
    EXPECT_EQ(errno, EINVAL);
    EXPECT_EQ(platform::OpenFile(Path("old.txt").c_str(), ""), nullptr);
    EXPECT_EQ(platform::OpenFile(Path("missing/x.txt").c_str(), "wb"), nullptr);

    int error = 0;
    for (const auto open :
         {&platform::OpenForAppend, &platform::OpenToAppendAndRead, &platform::OpenToRewrite}) {
        const int log = open(Path("log.txt").c_str(), error);
        ASSERT_GE(log, 0);
        EXPECT_TRUE(ClosedOnExec(log));
        platform::CloseFd(log);
    }
    const int lock = platform::TryLockFile(Path("old.txt").c_str());
    ASSERT_GE(lock, 0);
    EXPECT_TRUE(ClosedOnExec(lock));
    platform::CloseFd(lock);
    int readEnd = -1, writeEnd = -1;
    ASSERT_TRUE(platform::MakePipe(readEnd, writeEnd));
    EXPECT_TRUE(ClosedOnExec(readEnd));
    EXPECT_TRUE(ClosedOnExec(writeEnd));
    platform::CloseFd(readEnd);
    platform::CloseFd(writeEnd);
}

// A file that processes append lines to: appended at its end whatever was read, read and
// rewritten at offsets, cut, and locked against every other open file of it until unlocked.
TEST_F(platformFiles, SharedAppendReadsWritesCutsAndLocks) {
    int error = 0;
    EXPECT_EQ(platform::OpenToRewrite(Path("none.txt").c_str(), error), -1);  // nothing made
    EXPECT_EQ(error, ENOENT);
    const int fd = platform::OpenToAppendAndRead(Path("log.txt").c_str(), error);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(platform::WriteAll(fd, "one\ntwo\n", 8, 0), 8u);
    char buffer[16] = {};
    EXPECT_EQ(platform::ReadAt(fd, buffer, sizeof buffer, 4), 4);  // short at the end
    EXPECT_EQ(std::string(buffer, 4), "two\n");
    const int out = platform::OpenToRewrite(Path("log.txt").c_str(), error);
    ASSERT_GE(out, 0);
    EXPECT_TRUE(platform::WriteAt(out, "TWO", 3, 4));
    EXPECT_TRUE(platform::CutAt(out, 7));
    platform::CloseFd(out);
    ASSERT_EQ(platform::WriteAll(fd, "!\n", 2, 0), 2u);  // at the end, after the cut
    EXPECT_EQ(Read("log.txt"), "one\nTWO!\n");

    platform::LockFd(fd);
    EXPECT_EQ(platform::TryLockFile(Path("log.txt").c_str()), -1);
    platform::UnlockFd(fd);
    const int other = platform::TryLockFile(Path("log.txt").c_str());
    EXPECT_GE(other, 0);
    platform::CloseFd(other);
    platform::CloseFd(fd);
    EXPECT_EQ(platform::ReadAt(-1, buffer, 1, 0), -1);
    EXPECT_FALSE(platform::CutAt(-1, 0));
}
