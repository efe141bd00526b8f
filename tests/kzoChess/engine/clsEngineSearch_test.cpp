// Tests of the search: tactical positions at fixed depths (checked by an independent mate
// test), deterministic results, the benchmark's positions with pinned results with and
// without a table, the legality test of the search against perft, the root cases (one move,
// none, a king capture, mate in one), fixed-depth Compute, the best-move record, the thinking
// line, the random modes and the transposition table.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "kzoChess/engine/clsEngine.h"
#include "support/Texts.h"
#include "tests/kzoChess/helpers/OutputLines.h"
#include "tests/kzoChess/helpers/SearchPositions.h"

using dorvbase::clsString;
using dorvbase::clsStrings;
using kzoChess::clsEngine;
using kzoChess::clsEngineShare;
using clsMove = kzoChess::clsEngine::clsMove;

namespace {

const clsStrings& kNoArgs = clsStrings::ssEmpty;

// A command-line list: blank-separated keys, each with "=value" or bare.
clsStrings Args(const char* text) {
    clsStrings args;
    args.SetText(text, ' ', clsStrings::ssKeyEqualsValue, false, false, false, 0, false, false);
    return args;
}

// The legal moves of the position in coordinate text.
std::vector<std::string> LegalMoves(const char* fen) {
    auto engine = std::make_unique<clsEngine>();
    engine->SetFEN(fen);
    engine->SetPreviousMove();
    engine->MakeAllMoves();
    engine->RemoveIllegalMoves();
    std::vector<std::string> moves;
    const clsEngine::clsSimpleNode* root = engine->GetRootNode();
    for (const clsMove* m = root->first_; m != root->first_ + root->count_; ++m)
        moves.push_back(Text(engine->FormatMove(m, false)));
    return moves;
}

// The position after a move (empty when the move is not legal).
std::string After(const std::string& fen, const std::string& move) {
    auto engine = std::make_unique<clsEngine>();
    engine->SetFEN(fen.c_str());
    return engine->UserMove(move.c_str()) ? Text(engine->GetFEN()) : std::string();
}

bool IsMated(const std::string& fen) {
    auto engine = std::make_unique<clsEngine>();
    engine->SetFEN(fen.c_str());
    const int result = engine->GetResult();
    return result == 22 || result == 26;
}

// Whether the move mates at once or against every reply has a mating answer; a test of the
// search's claims that uses only move generation and the game-end test.
bool ForcesMateInTwo(const char* fen, const std::string& move) {
    const std::string next = After(fen, move);
    if (next.empty()) return false;
    if (IsMated(next)) return true;
    const std::vector<std::string> replies = LegalMoves(next.c_str());
    if (replies.empty()) return false;  // stalemate
    for (const std::string& reply : replies) {
        const std::string position = After(next, reply);
        bool mates = false;
        for (const std::string& answer : LegalMoves(position.c_str()))
            if ((mates = IsMated(After(position, answer)))) break;
        if (!mates) return false;
    }
    return true;
}

struct SearchResult {
    std::string move;
    int score = 0;
    std::uint64_t nodes = 0;
    std::string pv;
    std::vector<std::string> remarks;
};

// One search of the position at a fixed depth.
SearchResult Search(const char* fen, int depth, clsEngineShare* share = nullptr,
                    const clsStrings& args = kNoArgs) {
    auto engine = std::make_unique<clsEngine>(share, args, false, depth);
    engine->SetFEN(fen);
    engine->SetPost(true);
    OutputLines output;
    EXPECT_TRUE(engine->Execute());
    SearchResult result;
    result.pv = Text(engine->GetPV());
    result.move = Text(engine->UserGetBestMove(false, result.score));
    result.nodes = engine->GetNodes();
    result.remarks = output.Take();
    return result;
}

}  // namespace

TEST(clsEngineSearch, TacticalPositionsAtFixedDepths) {
    struct Case {
        const char* name;
        const char* fen;
        int depth;
        std::set<std::string> moves;  // empty: a mate in two checked by ForcesMateInTwo
        bool mate;
    };
    const Case cases[] = {
        {"hanging queen", "4k3/8/8/3q4/8/8/3R4/4K3 w - -", 2, {"d2d5"}, false},
        {"hanging queen, deeper", "4k3/8/8/3q4/8/8/3R4/4K3 w - -", 4, {"d2d5"}, false},
        {"scholar's mate",
         "r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq -",
         2,
         {"h5f7"},
         true},
        {"back-rank mate", "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - -", 2, {"d1d8"}, true},
        {"rook ladder, mate in two", "7k/8/8/8/8/8/R7/1R4K1 w - -", 4, {}, true},
        {"rook ladder, no mate in one", "7k/8/8/8/8/8/R7/1R4K1 w - -", 2, {"g1f2"}, false},
        {"black mates in two", "6k1/pp4p1/2p5/2bp4/8/P5Pb/1P3rrP/2BRRN1K b - -", 4, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SearchResult result = Search(c.fen, c.depth);
        if (c.moves.empty())
            EXPECT_TRUE(ForcesMateInTwo(c.fen, result.move)) << result.move;
        else
            EXPECT_EQ(c.moves.count(result.move), 1u) << result.move;
        EXPECT_EQ(result.score > clsEngine::kMateBound, c.mate) << result.score;
    }
}

TEST(clsEngineSearch, FixedDepthIsDeterministic) {
    const char* const kiwipete = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -";
    const SearchResult first = Search(kiwipete, 4);
    const SearchResult second = Search(kiwipete, 4);
    EXPECT_EQ(first.move, second.move);
    EXPECT_EQ(first.score, second.score);
    EXPECT_EQ(first.nodes, second.nodes);
    EXPECT_GT(first.nodes, 1000u);
}

TEST(clsEngineSearch, SearchPositionsGiveThePinnedResultsWithAnyTable) {
    // Best move, score and nodes of each position of the search benchmark at depth 4, the same
    // with a table of any size as without one (the table never answers a probe there).
    struct Result {
        const char* move;
        int score;
        std::uint64_t nodes;
    };
    const Result pinned[20] = {
        {"e2a6", -65, 7734},   {"f3g5", -133, 8114},  {"c1g5", -68, 22846},  {"c4d5", -37, 5481},
        {"f6h5", -488, 12766}, {"d4e5", -259, 5001},  {"e3f4", -131, 14484}, {"c3d5", -175, 16117},
        {"e1g1", -29, 10960},  {"d3h7", -154, 17136}, {"e1g1", -155, 7096},  {"a2a3", -118, 39020},
        {"b4f4", -72, 1292},   {"e3f3", -63, 520},    {"g7g6", -648, 8421},  {"g2f3", -24, 5282},
        {"f4e4", -58, 892},    {"e1e8", 10000, 1},    {"c5d7", 9999, 1},     {"c4c8", 430, 655},
    };
    for (const int mib : {0, 1, 64}) {
        SCOPED_TRACE(mib);
        clsEngineShare share;
        share.Init(mib);
        auto engine = std::make_unique<clsEngine>(mib ? &share : nullptr, kNoArgs, false, 4);
        for (int i = 0; i < 20; ++i) {
            SCOPED_TRACE(kSearchPositions[i]);
            engine->SetFEN(kSearchPositions[i]);
            ASSERT_TRUE(engine->Execute());
            int score = 0;
            EXPECT_EQ(Text(engine->UserGetBestMove(false, score)), pinned[i].move);
            EXPECT_EQ(score, pinned[i].score);
            EXPECT_EQ(engine->GetNodes(), pinned[i].nodes);
        }
    }
}

TEST(clsEngineSearch, LegalityTestOfTheSearchMatchesPerft) {
    // A depth-1 search makes and counts exactly the legal moves.
    const char* const fens[] = {
        "", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -",
        "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
        "4k3/4r3/8/8/8/8/4B3/4K3 w - -",  // a pinned bishop
        "4k3/8/8/8/1b6/8/3P4/4K3 w - -",  // a pawn pinned on the diagonal
        // Bug fixed: taking en passant removes the pawn on d5 and opens the bishop's
        // diagonal to the king; the search once let the capture through untested.
        "8/5b2/8/3pP3/8/8/K7/7k w - d6",
        "8/8/8/KPp4r/8/8/8/7k w - c6",  // the same along the rank
    };
    auto engine = std::make_unique<clsEngine>();
    for (const char* fen : fens) {
        SCOPED_TRACE(fen);
        engine->SetFEN(fen);
        const std::uint64_t legal = engine->Perft(1, false);
        std::uint64_t nodes = 0;
        engine->Compute(1, nodes);
        EXPECT_EQ(nodes, legal);
    }
    EXPECT_NE(Search("8/5b2/8/3pP3/8/8/K7/7k w - d6", 2).move, "e5d6");
}

TEST(clsEngineSearch, RootCases) {
    // One legal move: searched and stored.
    SearchResult only = Search("2k5/8/8/8/8/8/1q6/K7 w - -", 2);
    EXPECT_EQ(only.move, "a1b2");
    EXPECT_EQ(only.score, 52);  // king against king, for the side that just moved

    // A king that can be taken: 9999, stored as winning.
    SearchResult capture = Search("4k3/8/8/8/8/8/4R3/4K3 w - -", 2);
    EXPECT_EQ(capture.move, "e2e8");
    EXPECT_EQ(capture.score, 9999);
    EXPECT_EQ(capture.pv.substr(0, 9), "2 100000 ");

    // Mate in one: found by the first iteration, which ends the search.
    auto engine = std::make_unique<clsEngine>();
    engine->SetFEN("6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - -");
    engine->SetPost(true);
    OutputLines output;
    EXPECT_TRUE(engine->Execute());
    EXPECT_EQ(output.Take(),
              (std::vector<std::string>{"# engine's running", "# 20 moves to analyze",
                                        "# I'll win in 0 moves playing d1d8", "# engine stopped"}));
    const std::string pv = Text(engine->GetPV());
    EXPECT_EQ(pv.substr(0, 9), "2 100000 ");
    EXPECT_EQ(pv.substr(pv.size() - 7), " Rd1-d8");

    // No legal move: the record stays invalid; the result says whether in check.
    for (const auto& [fen, inCheck] : {std::pair{"7k/5Q2/6K1/8/8/8/8/8 b - -", 0},
                                       std::pair{"3R2k1/5ppp/8/8/8/8/5PPP/6K1 b - -", 1}}) {
        SCOPED_TRACE(fen);
        engine->SetFEN(fen);
        EXPECT_EQ(engine->Execute(), inCheck != 0);
        int score = 123;
        EXPECT_EQ(Text(engine->UserGetBestMove(true, score)), "");
        EXPECT_EQ(score, 123);
        EXPECT_EQ(Text(engine->GetPV()), "");
    }
}

TEST(clsEngineSearch, Compute) {
    auto engine = std::make_unique<clsEngine>();
    std::uint64_t nodes = 99;
    EXPECT_EQ(engine->Compute(0, nodes), 0);
    EXPECT_EQ(nodes, 0u);
    EXPECT_EQ(engine->Compute(-2, nodes), 0);

    // Depth 1 scores every legal move statically and returns the best: here taking the queen,
    // worth the position after it seen by the side that took.
    auto after = std::make_unique<clsEngine>();
    after->SetFEN("4k3/8/8/3R4/8/8/8/4K3 w - -");
    const int taken = after->Evaluate() + after->GetCurrentBoard().value_;
    engine->SetFEN("4k3/8/8/3q4/8/8/3R4/4K3 w - -");
    EXPECT_EQ(engine->Compute(1, nodes), taken);
    EXPECT_EQ(nodes, 15u);

    // Deeper than the nodes can hold: clamped (a mated side returns at once).
    engine->SetFEN("3R2k1/5ppp/8/8/8/8/5PPP/6K1 b - -");
    EXPECT_EQ(engine->Compute(1000, nodes), -clsEngine::kMated);
    EXPECT_EQ(engine->GetMaxDepth(), clsEngine::kMaxSearchDepth);
    engine->SetFEN("7k/5Q2/6K1/8/8/8/8/8 b - -");
    EXPECT_EQ(engine->Compute(3, nodes), clsEngine::kDrawScore);
}

TEST(clsEngineSearch, BestMoveRecord) {
    auto engine = std::make_unique<clsEngine>(nullptr, kNoArgs, false, 2);
    int score = 0;
    EXPECT_EQ(Text(engine->UserGetBestMove(false, score)), "");  // invalid from the start

    engine->SetFEN("4k3/8/8/3q4/8/8/3R4/4K3 w - -");
    EXPECT_TRUE(engine->Execute());
    EXPECT_EQ(Text(engine->UserGetBestMove(false, score)), "d2d5");
    EXPECT_EQ(Text(engine->UserGetBestMove(true, score)), "d2d5");  // taken now
    score = 77;
    EXPECT_EQ(Text(engine->UserGetBestMove(true, score)), "");
    EXPECT_EQ(score, 77);

    // Set from outside, a promotion in short form (coordinate text, as the interfaces get it);
    // null marks it taken.
    clsMove move{};
    move.pieces_ = kzoChess::kPawn;
    move.promotion_ = kzoChess::kQueen;
    move.from_ = engine->GetSquare("e7");
    move.to_ = engine->GetSquare("e8");
    move.score_ = 321;
    engine->UserSetBestMove(&move);
    EXPECT_EQ(Text(engine->UserGetBestMove(false, score)), "e7e8q");
    EXPECT_EQ(score, 321);
    engine->UserSetBestMove(nullptr);
    EXPECT_EQ(Text(engine->UserGetBestMove(false, score)), "");
}

TEST(clsEngineSearch, ThinkingLineAndStatistics) {
    auto engine = std::make_unique<clsEngine>(nullptr, kNoArgs, false, 4);
    engine->SetFEN("4k3/8/8/3q4/8/8/3R4/4K3 w - -");
    engine->Execute();
    int score = 0;
    engine->UserGetBestMove(false, score);
    // depth, centipawns, centiseconds, nodes, long move
    const std::string pv = Text(engine->GetPV());
    const std::string head = "4 " + std::to_string(score * 100 / 105) + " ";
    EXPECT_EQ(pv.substr(0, head.size()), head);
    const std::string tail =
        std::string(" ").append(std::to_string(engine->GetNodes())) + " Rd2xQd5";
    EXPECT_EQ(pv.substr(pv.size() - tail.size()), tail);

    // Without a table there are no hits.
    const std::uint64_t nodes = engine->GetNodes();
    EXPECT_EQ(Text(engine->GetNPSLog(0)), "# , TT hits: 0 0.00%, Rept.Hits: 0");
    EXPECT_EQ(Text(engine->GetNPSLog(1)),
              "# 1 ms " + std::to_string(nodes) + " Knps, TT hits: 0 0.00%, Rept.Hits: 0");
    engine->SetFEN("7k/5Q2/6K1/8/8/8/8/8 b - -");
    engine->Execute();
    EXPECT_EQ(Text(engine->GetNPSLog(1000)), "# 1000 ms 0 Knps");
}

TEST(clsEngineSearch, RandomModes) {
    // "-random" alone: depth 2 only, then a uniformly random legal move.
    const clsStrings random = Args("-random");
    const std::vector<std::string> legal = LegalMoves("");
    std::set<std::string> chosen;
    for (int run = 0; run < 40; ++run) {
        auto engine = std::make_unique<clsEngine>(nullptr, random, false, 0);
        EXPECT_TRUE(engine->Execute());
        int score = 0;
        const std::string move = Text(engine->UserGetBestMove(false, score));
        EXPECT_NE(std::find(legal.begin(), legal.end(), move), legal.end()) << move;
        EXPECT_EQ(Text(engine->GetPV()).substr(0, 2), "2 ");
        chosen.insert(move);
    }
    EXPECT_GT(chosen.size(), 5u);  // 40 draws from 20 moves

    // Proportional at 100%: the best-sorted move, as long as it does not lose too much.
    const clsStrings proportional = Args("-random -proportional=100");
    const char* const fen = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -";
    const SearchResult plain = Search(fen, 2);
    const SearchResult best = Search(fen, 2, nullptr, proportional);
    EXPECT_EQ(best.score, plain.score);
}

TEST(clsEngineSearch, QuickSearchStopsAfterOneIteration) {
    auto engine = std::make_unique<clsEngine>(nullptr, kNoArgs, true, 0);
    engine->SetFEN("4k3/8/8/3q4/8/8/3R4/4K3 w - -");
    EXPECT_TRUE(engine->Execute());
    EXPECT_EQ(Text(engine->GetPV()).substr(0, 2), "2 ");
}

TEST(clsEngineShare, TableSizes) {
    clsEngineShare share;
    EXPECT_EQ(share.GetEntryCount(), 0u);
    struct Case {
        int mib;
        std::uint64_t entries;
    };
    for (const Case& c :
         {Case{1, 32768}, Case{64, 2097152}, Case{3, 65536}, Case{0, 0}, Case{-5, 0}}) {
        SCOPED_TRACE(c.mib);
        share.Init(c.mib);
        EXPECT_EQ(share.GetEntryCount(), c.entries);
        EXPECT_EQ(share.GetSize(), c.mib > 0 ? static_cast<std::uint64_t>(c.mib) << 20 : 0u);
    }

    // Every entry starts zero, on its own half of a cache line; a table of the same size asked
    // for again is cleared, one of another size replaces it.
    for (const int mib : {2, 2, 1}) {
        SCOPED_TRACE(mib);
        share.Init(mib);
        for (const std::uint64_t key : {std::uint64_t{0}, share.GetEntryCount() - 1}) {
            kzoChess::clsTT* entry = share.GetEntry(key);
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(entry) % 32, 0u);
            EXPECT_EQ(entry->key_ | entry->move_ | entry->flags_, 0u);
            EXPECT_EQ(entry->depth_ | entry->score_, 0);
            *entry = kzoChess::clsTT{key + 1, 2, 3, 4, 5};
        }
    }
}

TEST(clsEngineShare, DeepGroupCountsCannotOverflowAtAnyTableSize) {
    // Every entry of a group can be deep at once, so a group holds no more entries than its
    // 16-bit count can count; the group index is a mask. Init takes up to 2^31 - 1 MiB, which
    // is up to 2^46 entries: all sizes are checked without allocating them.
    for (int bits = 0; bits <= 46; ++bits) {
        const std::uint64_t count = std::uint64_t{1} << bits;
        SCOPED_TRACE(count);
        const std::uint64_t groups = clsEngineShare::DeepGroups(count);
        EXPECT_TRUE(std::has_single_bit(groups));
        EXPECT_LE((count + groups - 1) / groups, std::numeric_limits<std::uint16_t>::max());
    }
}

TEST(clsEngineShare, MarksOfEachEntryAreKeptApart) {
    // Entries 4096 apart share a count of deep entries in a small table, neighbours share a
    // byte of bits: marks set, changed and cleared on some of them leave the others' marks as
    // they were, and a table asked for again starts with no marks.
    clsEngineShare share;
    for (const int mib : {1, 1}) {
        share.Init(mib);
        const std::uint64_t keys[] = {5, 6, 5 + 4096, 5 + 2 * 4096, share.GetEntryCount() - 1};
        for (const std::uint64_t key : keys) EXPECT_EQ(share.GetMarks(share.GetEntry(key)), 0u);
        const unsigned kBoth = clsEngineShare::kWritten | clsEngineShare::kDeep;
        const unsigned set[] = {kBoth, clsEngineShare::kWritten, kBoth, kBoth, kBoth};
        for (int i = 0; i < 5; ++i) share.SetMarks(share.GetEntry(keys[i]), set[i]);
        share.SetMarks(share.GetEntry(keys[2]), kBoth);  // no change
        share.SetMarks(share.GetEntry(keys[0]), clsEngineShare::kWritten);
        share.SetMarks(share.GetEntry(keys[3]), 0);
        const unsigned expected[] = {clsEngineShare::kWritten, clsEngineShare::kWritten, kBoth, 0,
                                     kBoth};
        for (int i = 0; i < 5; ++i) {
            SCOPED_TRACE(keys[i]);
            EXPECT_EQ(share.GetMarks(share.GetEntry(keys[i])), expected[i]);
        }
        share.SetMarks(share.GetEntry(keys[2]), 0);
        EXPECT_EQ(share.GetMarks(share.GetEntry(keys[2])), 0u);
        EXPECT_EQ(share.GetMarks(share.GetEntry(keys[4])), kBoth);
    }
}

TEST(clsEngineShare, TableUse) {
    // A played move writes its position.
    clsEngineShare share;
    share.Init(1);
    auto engine = std::make_unique<clsEngine>(&share, kNoArgs, false, 4);
    ASSERT_EQ(engine->UserMove("e2e4"), 1);
    const std::uint64_t key = engine->GetCurrentBoard().GetHash();
    const kzoChess::clsTT* entry = share.GetEntry(key);
    EXPECT_EQ(entry->key_, key);
    EXPECT_EQ(entry->depth_, 1000);
    EXPECT_EQ(entry->score_, -52);
    EXPECT_EQ(entry->flags_, 0x28u);
    EXPECT_EQ(engine->GetCurrentNode()->entry_, entry);

    // Scores are stored where the moves are scored statically, at no remaining depth, so no
    // probe of a later iteration or search is ever deep enough to take one: the table leaves
    // every result as it is without it.
    const char* const kiwipete = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -";
    share.Init(1);
    for (const int depth : {4, 2, 4}) {
        SCOPED_TRACE(depth);
        auto shared = std::make_unique<clsEngine>(&share, kNoArgs, false, depth);
        auto alone = std::make_unique<clsEngine>(nullptr, kNoArgs, false, depth);
        for (clsEngine* e : {shared.get(), alone.get()}) {
            e->SetFEN(kiwipete);
            e->Execute();
        }
        int withScore = 0, withoutScore = 0;
        EXPECT_EQ(Text(shared->UserGetBestMove(false, withScore)),
                  Text(alone->UserGetBestMove(false, withoutScore)));
        EXPECT_EQ(withScore, withoutScore);
        EXPECT_EQ(shared->GetNodes(), alone->GetNodes());
        EXPECT_EQ(alone->GetTableHits(), 0u);
    }

    // A search from a played position meets its entry at once: a hit. The first score found
    // there is stored over it at the remaining depth, 1, and a later search of depth 1 takes
    // that score from the table without searching a move.
    share.Init(64);
    auto game = std::make_unique<clsEngine>(&share, kNoArgs, false, 0);
    ASSERT_EQ(game->UserMove("e2e4"), 1);
    const kzoChess::clsTT* played = share.GetEntry(game->GetCurrentBoard().GetHash());
    std::uint64_t nodes = 0;
    game->Compute(2, nodes);
    EXPECT_GT(nodes, 0u);
    EXPECT_EQ(game->GetTableHits(), 1u);
    EXPECT_EQ(played->key_, game->GetCurrentBoard().GetHash());
    EXPECT_EQ(played->depth_, 1);
    EXPECT_EQ(played->flags_, 0x04u);
    const int stored = played->score_;
    EXPECT_EQ(game->Compute(1, nodes), stored);
    EXPECT_EQ(nodes, 0u);
    EXPECT_EQ(game->GetTableHits(), 1u);

    // A table of no entries: the played move clears the node's entry.
    share.Init(0);
    ASSERT_EQ(engine->UserMove("e7e5"), 1);
    EXPECT_EQ(engine->GetCurrentNode()->entry_, nullptr);
}

TEST(clsEngineShare, GameSearchesThroughOneTableArePinned) {
    // A game's searches share one table that keeps its entries from move to move: the played
    // positions are written into it and positions that come back are met in the searches. Two
    // engines play the same moves through one table, searching to depths 4 and 2 in turn, so
    // that scores stored by either are met by both. No stored score is deep enough for a
    // probe at depth 4: the deep searches are pinned, the table's cost may change but not
    // them. (What the shallow searches take from the table depends on which entries the
    // run's position keys make collide.)
    struct Result {
        const char* move;
        int score;
        std::uint64_t nodes;
    };
    const char* const played[] = {"g1f3", "g8f6", "f3g1", "f6g8", "e2e4", "e7e5",
                                  "g1f3", "b8c6", "f3g1", "c6b8", "g1f3", "b8c6"};
    const Result pinned[] = {
        {"f7f6", -103, 7081},
        {"b1c3", -134, 1846},
        {"b8c6", -49, 4375},
        {"g1f3", -56, 2269},
        {"b8c6", -161, 12330},
        {"f1c4", -143, 10138},
        {"g8f6", -168, 4559},
        {"f1b5", -57, 14612},
        {"c6d4", -132, 13595},
        {"f1c4", -143, 10138},
        {"g8f6", -168, 4559},
        {"f1b5", -57, 14612},
    };
    clsEngineShare share;
    share.Init(1);
    auto deep = std::make_unique<clsEngine>(&share, kNoArgs, false, 4);
    auto shallow = std::make_unique<clsEngine>(&share, kNoArgs, false, 2);
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(played[i]);
        ASSERT_EQ(deep->UserMove(played[i]), 1);
        ASSERT_EQ(shallow->UserMove(played[i]), 1);
        ASSERT_TRUE(deep->Execute());
        ASSERT_TRUE(shallow->Execute());
        int score = 0;
        EXPECT_EQ(Text(deep->UserGetBestMove(false, score)), pinned[i].move);
        EXPECT_EQ(score, pinned[i].score);
        EXPECT_EQ(deep->GetNodes(), pinned[i].nodes);
    }
}
