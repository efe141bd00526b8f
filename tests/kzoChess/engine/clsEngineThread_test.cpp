// Tests of the engine as a thread: a search started with RunJob publishes its best move while
// it runs, Stop ends it promptly (also before the thread got going, and on an idle engine),
// Cancel does not wait, and engines created, searched and destroyed leave no thread behind;
// and the settings read at initialisation.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "kzoChess/engine/clsEngine.h"
#include "support/Texts.h"
#include "tests/kzoChess/helpers/EnginePlayers.h"
#include "tests/kzoChess/helpers/OutputLines.h"

using dorvbase::clsString;
using dorvbase::clsStrings;
using kzoChess::clsEngine;
using kzoChess::clsEngineShare;

namespace {

const char* const kKiwipete = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -";

int ThreadCount() {
    int count = 0;
    for ([[maybe_unused]] const auto& entry :
         std::filesystem::directory_iterator("/proc/self/task"))
        ++count;
    return count;
}

// Waits for the running search to publish a best move; empty when none comes.
std::string WaitForBestMove(clsEngine& engine) {
    int score = 0;
    std::string move;
    enginetest::WaitUntil([&] {
        move = Text(engine.UserGetBestMove(false, score));
        return !move.empty();
    });
    return move;
}

}  // namespace

TEST(clsEngineThread, StopEndsARunningSearch) {
    // Without a fixed depth the search only ends when stopped.
    auto engine = std::make_unique<clsEngine>();
    engine->SetFEN(kKiwipete);
    ASSERT_TRUE(engine->RunJob());
    const std::string first = WaitForBestMove(*engine);
    EXPECT_FALSE(first.empty());
    EXPECT_FALSE(Text(engine->GetPV()).empty());  // read while the search runs
    EXPECT_TRUE(engine->IsRunning());

    EXPECT_TRUE(engine->Stop());
    EXPECT_FALSE(engine->IsRunning());
    int score = 0;
    const std::string move = Text(engine->UserGetBestMove(true, score));
    EXPECT_FALSE(move.empty());
    EXPECT_EQ(engine->GetCurrentNode(), engine->GetRootNode());  // unwound to the root
    EXPECT_EQ(Text(engine->GetFEN()), kKiwipete);                // the board restored

    // The flag is lowered again: the next search runs normally.
    ASSERT_TRUE(engine->SetFEN("6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - -"));
    ASSERT_TRUE(engine->RunJob());
    // A mate in one ends the search by itself.
    EXPECT_TRUE(enginetest::WaitUntil([&] { return !engine->IsRunning(); }));
    EXPECT_EQ(Text(engine->UserGetBestMove(false, score)), "d1d8");
    EXPECT_TRUE(engine->Stop());
}

TEST(clsEngineThread, StopAtAnyMoment) {
    // On an idle engine Stop returns at once, and a direct search afterwards is not stopped.
    clsEngine engine(nullptr, clsStrings::ssEmpty, false, 2);
    EXPECT_TRUE(engine.Stop());
    EXPECT_TRUE(engine.Stop());
    EXPECT_TRUE(engine.Execute());
    int score = 0;
    EXPECT_FALSE(Text(engine.UserGetBestMove(false, score)).empty());

    // Right after the start, before the thread may have begun: the stop is not lost.
    auto endless = std::make_unique<clsEngine>();
    for (int round = 0; round < 50; ++round) {
        ASSERT_TRUE(endless->RunJob());
        EXPECT_TRUE(endless->Stop());
        EXPECT_FALSE(endless->IsRunning());
    }

    // Cancel asks without waiting; Stop then waits.
    ASSERT_TRUE(endless->RunJob());
    EXPECT_TRUE(endless->Cancel());
    EXPECT_TRUE(endless->Stop());
    EXPECT_FALSE(endless->IsRunning());
}

TEST(clsEngineThread, EnginesComeAndGoWithoutLeaks) {
    // Create, search and destroy: every other engine is destroyed while its search runs. The
    // first round is not counted: a sanitizer runtime may start a helper thread with it.
    int before = 0;
    for (int round = 0; round < 1000; ++round) {
        auto engine =
            std::make_unique<clsEngine>(nullptr, clsStrings::ssEmpty, false, round % 2 ? 0 : 2);
        ASSERT_TRUE(engine->RunJob());
        if (round % 2 == 0) {
            EXPECT_TRUE(engine->Stop());
        }
        if (round == 0) before = ThreadCount();
    }
    EXPECT_EQ(ThreadCount(), before);
}

TEST(clsEngineThread, InitializeReadsTheCommandLine) {
    const bool saved = kzoChess::bPopCntOk;
    clsStrings args;
    args.AddString("-NoPopCnt", "", false, false);  // keys are matched without regard to case
    OutputLines output;
    clsEngineShare share;
    auto engine = std::make_unique<clsEngine>(&share, args, false, 0);
    EXPECT_FALSE(kzoChess::bPopCntOk);
    EXPECT_EQ(output.Take(),
              (std::vector<std::string>{"# PopCount disabled by user", "# soul: Simple5"}));
    EXPECT_EQ(Text(engine->GetFEN()), "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -");
    EXPECT_TRUE(engine->Initialize(&share, clsStrings::ssEmpty, false, 0));
    EXPECT_FALSE(engine->Initialize(nullptr, clsStrings::ssEmpty, false, 0));
    kzoChess::bPopCntOk = saved;
}
