// Tests of the process's holds of blob files: a file given up goes with its last hold, one
// folder written two ways is one folder, a file that cannot be removed keeps its hold, and
// threads holding and letting go of the same files at once.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/OnThreads.h"
#include "support/TempFolder.h"
#include "tavrile/archive/clsBlobHolds.h"

using tavrile::clsBlobHolds;

using BlobHolds = TempFolderTest;

TEST_F(BlobHolds, AFileGivenUpGoesWithItsLastHold) {
    clsBlobHolds& holds = clsBlobHolds::OfProcess();
    const std::string file = Write("a.blb", "bytes");
    const std::string other = (dir_ / "." / "a.blb").string();  // the same file
    holds.Hold(file);
    holds.Hold(other);
    holds.Hold(file);
    EXPECT_TRUE(holds.GiveUp(file));  // two holds are left
    EXPECT_TRUE(std::filesystem::exists(file));
    holds.Release(other);
    EXPECT_TRUE(std::filesystem::exists(file));
    holds.Release(file);  // the last
    EXPECT_FALSE(std::filesystem::exists(file));

    // Held alone, it goes at once; let go without a give-up, it stays.
    const std::string alone = Write("b.blb", "bytes");
    holds.Hold(alone);
    EXPECT_TRUE(holds.GiveUp(alone));
    EXPECT_FALSE(std::filesystem::exists(alone));
    const std::string kept = Write("c.blb", "bytes");
    holds.Hold(kept);
    holds.Hold(kept);
    holds.Release(kept);
    holds.Release(kept);
    EXPECT_TRUE(std::filesystem::exists(kept));

    // Held again after a give-up, an archive file names it again: it stays.
    holds.Hold(kept);
    holds.Hold(kept);
    EXPECT_TRUE(holds.GiveUp(kept));
    holds.Hold(kept);
    holds.Release(kept);
    holds.Release(kept);
    EXPECT_TRUE(std::filesystem::exists(kept));
}

TEST_F(BlobHolds, AFileThatCannotBeRemovedKeepsItsHold) {
    clsBlobHolds& holds = clsBlobHolds::OfProcess();
    const std::string path = Path("d.blb");
    std::filesystem::create_directories(dir_ / "d.blb" / "inside");  // no file removes it
    holds.Hold(path);
    EXPECT_FALSE(holds.GiveUp(path));
    std::filesystem::remove(dir_ / "d.blb" / "inside");
    EXPECT_TRUE(holds.GiveUp(path));  // the hold was kept for the retry
    EXPECT_FALSE(std::filesystem::exists(path));
}

// Threads hold and let go of the same files, written two ways, at once; none is ever given
// up, so every one stays, and a give-up afterwards removes each.
TEST_F(BlobHolds, ThreadsHoldAndLetGoOfTheSameFilesAtOnce) {
    clsBlobHolds& holds = clsBlobHolds::OfProcess();
    constexpr int kFiles = 8;
    for (int i = 0; i < kFiles; ++i) Write(std::to_string(i) + ".blb", "bytes");
    const auto name = [&](int i, int t) {
        return ((t % 2 ? dir_ / "." : dir_) / (std::to_string(i) + ".blb")).string();
    };
    const std::vector<int> wrong = OnThreads(4, [&](int t) {
        int gone = 0;
        for (int round = 0; round < 200; ++round) {
            for (int i = 0; i < kFiles; ++i) holds.Hold(name(i, t));
            for (int i = 0; i < kFiles; ++i)
                if (!std::filesystem::exists(name(i, t))) ++gone;
            for (int i = 0; i < kFiles; ++i) holds.Release(name(i, t + 1));
        }
        return gone;
    });
    EXPECT_EQ(wrong, std::vector<int>(4, 0));
    for (int i = 0; i < kFiles; ++i) {
        EXPECT_TRUE(std::filesystem::exists(name(i, 0)));
        holds.Hold(name(i, 0));
        EXPECT_TRUE(holds.GiveUp(name(i, 1)));
        EXPECT_FALSE(std::filesystem::exists(name(i, 0)));
    }
}
