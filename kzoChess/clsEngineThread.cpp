// clsEngineThread.cpp
// One search of the current position as the engine thread runs it: iterative deepening two
// plies at a time with the thinking remarks, the random choices of the "-random" modes,
// stopping, and the statistics line.
#include "kzoChess/clsEngine.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>

#include "dorvbase/clsRandom.h"
#include "kzoChess/NumberText.h"

namespace kzoChess {

using dorvbase::clsString;
using dorvbase::objRandom;

std::uint64_t clsEngine::Execute() {
    // 1.-3. A fresh search: invalid record, clock and counters from zero.
    if (post_) Say("# engine's running");
    if (bestMutex_.Lock()) {
        best_.flags_ |= kRemoved;
        best_.score_ = -kInfinity;
        timer_.Reset();  // GetPV reads the clock under the same mutex
        bestMutex_.UnLock();
    }
    stop_ = false;
    nodeCount_ = 0;
    tableHits_ = repetitionHits_ = 0;
    depth_ = 0;

    // 4. The random modes and the largest depth.
    int percent = 60;
    if (args_.proportional && !args_.proportion.IsEmpty())
        percent = static_cast<int>(
            std::clamp(std::strtol(args_.proportion.c_str(), nullptr, 10), 0L, long{INT_MAX}));
    int maxDepth = kMaxSearchDepth;
    if (fixedDepth_ != 0)
        maxDepth = fixedDepth_;
    else if (args_.random && !args_.timed && !args_.proportional)
        maxDepth = 2;
    maxDepth = std::min(maxDepth, kMaxSearchDepth);

    // 5. (The opening book is asked here once the engine has one.)

    // 6. The legal root moves; none: mate or stalemate, the record stays invalid.
    SetBoardValue();
    current_ = root_;
    SetPreviousMove();
    if (MakeMoves(-1) == 0 || RemoveIllegalMoves() == 0) return root_->inCheck_ ? 1 : 0;

    // 7. Captures first.
    SortMovesDesc();
    if (post_) Say("# " + DecimalText(root_->count_) + " moves to analyze");

    // 8.-9. Iterations until stopped, a forced mate, or the largest depth.
    for (int depth = std::min(fixedDepth_ != 0 ? fixedDepth_ : 2, kMaxSearchDepth);
         depth <= maxDepth && !stop_.load(std::memory_order_relaxed); depth += 2) {
        depth_.store(depth, std::memory_order_relaxed);
        IterativeDeepening(depth);
        SortMovesDescAlfa();
        int score = -kInfinity;
        const int moves = std::max(depth / 2 - 1, 0);
        if (bestMutex_.Lock()) {
            best_.mateDistance_ = static_cast<std::uint8_t>(moves);
            score = best_.score_;
            if (score > kMateBound) best_.flags_ |= kWinning;
            if (score < -kMateBound) best_.flags_ |= kLosing;
            bestMutex_.UnLock();
        }
        if (score > kMateBound) {
            int ignored = 0;
            if (post_)
                Say("# I'll win in " + DecimalText(moves) + " moves playing " +
                    UserGetBestMove(false, ignored));
            break;
        }
        if (score < -kMateBound) {
            if (post_) Say("# I'll lose in " + DecimalText(moves) + " moves");
            break;
        }
        if (quick_) break;
    }

    // 10. The clock stops; the random modes pick their move.
    timer_.Stop();
    if (args_.random) ChooseRandomMove(percent, args_.proportional);

    // 11.
    if (post_) Say("# engine stopped");
    return 1;
}

void clsEngine::ChooseRandomMove(int percent, bool proportional) {
    current_ = root_;
    const int count = RemoveIllegalMoves();
    if (count == 0) return;
    const clsMove* const first = root_->first_;
    if (!proportional) {
        UserSetBestMove(first + objRandom.Rand(count));
        return;
    }
    // Best first, each taken with the given chance unless it loses too much.
    for (const clsMove* m = first; m != first + count; ++m) {
        if (objRandom.Rand(100) <= percent && m->score_ >= -939) {
            UserSetBestMove(m);
            return;
        }
    }
}

bool clsEngine::Stop() {
    stop_ = true;
    return true;
}

clsString clsEngine::GetNPSLog(int ms) const {
    clsString text("# ");
    const std::uint64_t nodes = GetNodes();
    if (ms != 0)
        text += DecimalText(ms) + " ms " + UnsignedText(nodes / static_cast<std::uint64_t>(ms)) +
                " Knps";
    if (nodes != 0)
        text += ", TT hits: " + UnsignedText(tableHits_) + " " +
                FixedText(static_cast<double>(tableHits_) * 100.0 / static_cast<double>(nodes), 2) +
                "%, Rept.Hits: " + UnsignedText(repetitionHits_);
    return text;
}

}  // namespace kzoChess
