// Tests of book use by the engine: the book moves of a position in score order and the
// listing of every legal move, on a book built from the fixture of real games.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "../dorvbase/helpers/CoutCapture.h"
#include "kzoChess/clsEngine.h"
#include "kzoChess/clsPGNFile.h"

namespace fs = std::filesystem;
using dorvbase::clsString;
using kzoChess::clsBookEntryExt;
using kzoChess::clsEngine;

namespace {

std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

class EngineBook : public ::testing::Test {
protected:
    // The engine's book is the one the fixture's games build, saved and loaded back.
    void SetUp() override {
        const fs::path dir =
            fs::temp_directory_path() / ("clsEngineBook_" + std::to_string(std::random_device{}()));
        fs::create_directories(dir);
        const std::string pgn = (dir / "games.pgn").string();
        fs::copy_file(VELMORA_TEST_DATA "/games.pgn", pgn);
        CoutCapture quiet;
        kzoChess::clsPGNFile file;
        ASSERT_EQ(file.BuildBook(pgn.c_str(), engine_.get(), 0, 0, false, true, false, false), 8);
        ASSERT_TRUE(engine_->GetBook().LoadBook((dir / "games.vlk").string().c_str(), 0));
        fs::remove_all(dir);
        engine_->SetFEN("");
    }

    std::unique_ptr<clsEngine> engine_ = std::make_unique<clsEngine>();
};

}  // namespace

TEST_F(EngineBook, ListBookShowsEveryLegalMoveAndTheBest) {
    const clsString before = engine_->GetFEN();
    CoutCapture capture;
    EXPECT_EQ(engine_->ListBook(), 1);
    const std::string out = capture.text();
    EXPECT_EQ(Count(out, "\n"), 21u);
    EXPECT_EQ(Count(out, " ???\n"), 17u);
    const std::string e4 = "# 98A8776C1A9B3E65 Pe2-e4 5 0 1 83.30%\n";
    EXPECT_NE(out.find(e4), std::string::npos) << out;
    EXPECT_NE(out.find(" Pf2-f3 0 0 1 0.00%\n"), std::string::npos);
    EXPECT_NE(out.find(" Ng1-f3 0 2 0 50.00%\n"), std::string::npos);
    EXPECT_EQ(out.substr(out.size() - e4.size() - 16),
              e4.substr(0, e4.size() - 1) + " <--- best entry\n");
    EXPECT_EQ(engine_->GetFEN(), before);
}

TEST_F(EngineBook, UnknownPositionsListOnlyQuestionMarks) {
    engine_->SetFEN("4k3/8/8/8/8/8/8/4K2R w K -");
    CoutCapture capture;
    engine_->ListBook();
    const std::string out = capture.text();
    EXPECT_EQ(Count(out, " ???\n"), 15u);  // nine rook moves, five king moves, castling
    EXPECT_EQ(out.substr(out.size() - 18), "\n <--- best entry\n");
}

TEST_F(EngineBook, GetBookEntriesComeLowestScoreFirst) {
    dorvbase::clsPCollection<clsBookEntryExt> entries;
    entries.Add(new clsBookEntryExt, -1);  // emptied first
    EXPECT_EQ(engine_->GetBookEntries(entries, true), 3);
    ASSERT_EQ(entries.Count(), 3);
    EXPECT_STREQ(entries[0]->move_.c_str(), "Pf2-f3");
    EXPECT_STREQ(entries[1]->move_.c_str(), "Ng1-f3");
    EXPECT_STREQ(entries[2]->move_.c_str(), "Pe2-e4");
    EXPECT_EQ(entries[2]->key_, 0x98A8776C1A9B3E65ULL);
    EXPECT_EQ(entries[2]->wins_, 5);
    EXPECT_EQ(entries[2]->losses_, 1);

    // After 1. e4 e5 2. Nf3 the book knows d6 (two games) and Nc6 (one), all lost by Black:
    // equal scores, in either order.
    for (const char* move : {"e2e4", "e7e5", "g1f3"}) ASSERT_EQ(engine_->UserMove(move), 1);
    const clsString before = engine_->GetFEN();
    EXPECT_EQ(engine_->GetBookEntries(entries, true), 2);
    const bool d6First = entries[0]->move_ == "Pd7-d6";
    const clsBookEntryExt& d6 = *entries[d6First ? 0 : 1];
    const clsBookEntryExt& nc6 = *entries[d6First ? 1 : 0];
    EXPECT_STREQ(d6.move_.c_str(), "Pd7-d6");
    EXPECT_STREQ(nc6.move_.c_str(), "Nb8-c6");
    EXPECT_EQ(d6.losses_, 2);
    EXPECT_EQ(nc6.losses_, 1);
    EXPECT_EQ(engine_->GetFEN(), before);

    engine_->SetFEN("4k3/8/8/8/8/8/8/4K2R w K -");
    EXPECT_EQ(engine_->GetBookEntries(entries, true), 0);
    EXPECT_EQ(entries.Count(), 0);
}
