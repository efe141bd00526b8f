// Tests of the platform layer's zeroed memory blocks (every byte zero and writable, large blocks
// on large-page boundaries, nothing for an empty block), of the resident set they change, of
// streams into memory and of starting a file's write to disk.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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
