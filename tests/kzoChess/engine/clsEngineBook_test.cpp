// Tests of book use by the engine: the book moves of a position in score order, the listing
// of every legal move (on a book built from the fixture of real games), the random choice of
// a book move with its 2 % cut, the book in the search and the book loaded at initialisation.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "support/CoutCapture.h"
#include "dorvbase/values/clsRandom.h"
#include "kzoChess/engine/clsEngine.h"
#include "kzoChess/book/clsPGNFile.h"
#include "support/Chess.h"
#include "support/TempFolder.h"
#include "support/Texts.h"

namespace fs = std::filesystem;
using dorvbase::clsString;
using kzoChess::clsBookEntryExt;
using kzoChess::clsEngine;

namespace {

class EngineBook : public TempFolderTest {
protected:
    // The engine's book is the one the fixture's games build, saved and loaded back.
    void SetUp() override {
        TempFolderTest::SetUp();
        const std::string pgn = Path("games.pgn");
        fs::copy_file(VELMORA_TEST_DATA "/games.pgn", pgn);
        CoutCapture quiet;
        kzoChess::clsPGNFile file;
        ASSERT_EQ(file.BuildBook(pgn.c_str(), engine_.get(), 0, 0, false, true, false, false), 8);
        ASSERT_TRUE(engine_->GetBook().LoadBook(Path("games.vlk").c_str(), 0));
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

namespace {

// The legal moves of the position in coordinate text.
std::vector<std::string> LegalMoves(clsEngine& engine, const char* fen) {
    engine.SetFEN(fen);
    engine.Perft(1, false);
    std::vector<std::string> moves;
    const clsEngine::clsSimpleNode& root = *engine.GetRootNode();
    for (const clsEngine::clsMove* m = root.first_; m != root.first_ + root.count_; ++m)
        if (!(m->flags_ & clsEngine::kRemoved)) moves.push_back(Text(engine.FormatMove(m, false)));
    return moves;
}

// An engine whose book holds the positions after the given moves, each with its wins.
std::unique_ptr<clsEngine> EngineWithBook(const char* fen,
                                          const std::vector<std::pair<std::string, int>>& moves) {
    auto engine = std::make_unique<clsEngine>();
    engine->GetBook().Clear(true, false);
    for (const auto& [move, wins] : moves) {
        engine->SetFEN(fen);
        EXPECT_EQ(engine->UserMove(move.c_str()), 1) << move;
        engine->GetBook().AddEntry(new kzoChess::clsBookEntry(engine->GetBookHash(), wins, 0, 0));
    }
    engine->SetFEN(fen);
    return engine;
}

// How often each move is chosen in n book queries.
std::map<std::string, int> Choices(clsEngine& engine, const char* fen, int n) {
    std::map<std::string, int> chosen;
    for (int i = 0; i < n; ++i) {
        engine.SetFEN(fen);
        if (!engine.QueryBook()) {
            ++chosen["none"];
            continue;
        }
        int score = 0;
        ++chosen[Text(engine.UserGetBestMove(true, score))];
        EXPECT_EQ(Text(engine.GetFEN()), fen);  // the position stays
    }
    return chosen;
}

}  // namespace

TEST(clsEngineQueryBook, MovesUnderTwoPercentOfTheWeightAreLeftOut) {
    struct Case {
        int games;       // of e4 and d4
        bool rareStays;  // a3 with one game
    };
    const Case cases[] = {
        {100, true},   // weights 10, 10, 1: 1/21 stays
        {900, false},  // weights 30, 30, 1: 1/61 goes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.games);
        auto engine =
            EngineWithBook(kStart, {{"e2e4", c.games}, {"d2d4", c.games}, {"a2a3", 1}});
        dorvbase::objRandom.SetState(1, 2);
        const std::map<std::string, int> chosen = Choices(*engine, kStart, 40);
        EXPECT_GT(chosen.at("e2e4"), 0);
        EXPECT_GT(chosen.at("d2d4"), 0);
        EXPECT_EQ(chosen.count("a2a3") != 0, c.rareStays);
        EXPECT_EQ(chosen.count("none"), 0u);
    }
}

TEST(clsEngineQueryBook, FiftyOneEqualMovesAreAllUnderTwoPercent) {
    // A position of 218 legal moves.
    const char* const fen = "R6R/3Q4/1Q4Q1/4Q3/2Q4Q/Q4Q2/pp1Q4/kBNN1KB1 w - -";
    auto probe = std::make_unique<clsEngine>();
    const std::vector<std::string> legal = LegalMoves(*probe, fen);
    ASSERT_EQ(legal.size(), 218u);
    for (const int n : {50, 51}) {
        SCOPED_TRACE(n);
        std::vector<std::pair<std::string, int>> moves;
        for (int i = 0; i < n; ++i) moves.emplace_back(legal[i], 10);
        auto engine = EngineWithBook(fen, moves);
        EXPECT_EQ(engine->QueryBook(), n == 50);  // 1/50 is not below 2 %
    }

    // No book move at all.
    auto empty = EngineWithBook(kStart, {});
    EXPECT_FALSE(empty->QueryBook());
}

TEST(clsEngineQueryBook, SearchPlaysTheBookMoveUnlessQuick) {
    for (const bool quick : {false, true}) {
        SCOPED_TRACE(quick);
        auto engine = std::make_unique<clsEngine>(nullptr, dorvbase::clsStrings::ssEmpty, quick, 2);
        engine->GetBook().Clear(true, false);
        engine->UserMove("a2a3");
        engine->GetBook().AddEntry(new kzoChess::clsBookEntry(engine->GetBookHash(), 10, 0, 0));
        engine->SetFEN("");
        engine->SetPost(true);
        CoutCapture capture;
        ASSERT_TRUE(engine->RunJob());
        engine->Join();
        const std::string out = capture.text();
        EXPECT_EQ(out.find("# book move Pa2-a3\n") != std::string::npos, !quick) << out;
        EXPECT_EQ(out.find("moves to analyze") != std::string::npos, quick) << out;
        int score = 0;
        if (!quick) {
            EXPECT_EQ(Text(engine->UserGetBestMove(false, score)), "a2a3");
        }
        EXPECT_EQ(Text(engine->GetFEN()), kStart);
    }
}

using clsEngineQueryBookFile = TempFolderTest;

TEST_F(clsEngineQueryBookFile, InitializationLoadsTheNamedBook) {
    const std::string path = Path("mine.vlk");
    kzoChess::clsBook book;
    book.AddEntry(new kzoChess::clsBookEntry(1, 1, 0, 0));
    book.AddEntry(new kzoChess::clsBookEntry(2, 1, 0, 0));
    ASSERT_TRUE(book.SaveBook(path.c_str(), 0));

    CoutCapture quiet;
    dorvbase::clsStrings args;
    args.AddString("book", path.c_str(), false, false);
    EXPECT_EQ(clsEngine(nullptr, args, false, 0).GetBook().Count(), 2);
    dorvbase::clsStrings missing;
    missing.AddString("book", Path("none.vlk").c_str(), false, false);
    EXPECT_EQ(clsEngine(nullptr, missing, false, 0).GetBook().Count(), 0);
}
