// Tests of the platform layer's zeroed memory blocks: every byte zero and writable, large
// blocks on large-page boundaries, nothing for an empty block.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "dorvbase/platform/platform.h"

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
