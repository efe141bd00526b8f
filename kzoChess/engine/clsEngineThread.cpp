// clsEngineThread.cpp
// One search of the current position as the engine thread runs it: iterative deepening two
// plies at a time with the thinking remarks, the random choices of the "-random" modes,
// stopping, and the statistics line.
#include "kzoChess/engine/clsEngine.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "dorvbase/concurrency/clsMutexLock.h"
#include "dorvbase/values/clsRandom.h"
#include "dorvbase/concurrency/clsTSafeOutput.h"
#include "kzoChess/engine/NumberText.h"

namespace kzoChess {

using dorvbase::clsString;
using dorvbase::objRandom;
using dorvbase::sfout;

// The stop flag is lowered before the thread starts, not by Execute: a Stop that comes
// before the new thread gets going still ends its search. A cancelled search may still be
// unwinding; it is waited for first, its flag still raised.
bool clsEngine::RunJob() {
    if (IsRunning()) return true;
    CancelAndWait();
    stop_ = false;
    return clsThread::RunJob();
}

bool clsEngine::Execute() {
    // A fresh search: invalid record, clock and counters from zero.
    if (post_) sfout.Push("# engine's running", true);
    if (const dorvbase::clsMutexLock lock(bestMutex_); lock.Locked()) {
        best_.flags_ |= kRemoved;
        best_.score_ = -kInfinity;
        timer_.Reset();  // GetPV reads the clock under the same mutex
    }
    nodeCount_ = 0;
    tableHits_ = repetitionHits_ = 0;
    depth_ = 0;

    // The random modes and the largest depth.
    const bool random = args_.Search(clsString("-random")) >= 0;
    const bool timed = args_.Search(clsString("-timed")) >= 0;
    const bool proportional = args_.Search(clsString("-proportional")) >= 0;
    int percent = 60;
    if (proportional) {
        const clsString value = args_.GetString(clsString("-proportional"));
        if (!value.IsEmpty())  // read leniently (NumberText.h): no number counts 0
            percent = static_cast<int>(NumberOrZero(TextView(value), 0, INT_MAX));
    }
    int maxDepth = kMaxSearchDepth;
    if (fixedDepth_ != 0)
        maxDepth = fixedDepth_;
    else if (random && !timed && !proportional)
        maxDepth = 2;
    maxDepth = std::min(maxDepth, kMaxSearchDepth);

    // The book; a book move skips the search.
    if (quick_ || !QueryBook()) {
        // The legal root moves; none: mate or stalemate, the record stays invalid.
        SetBoardValue();
        current_ = root_;
        SetPreviousMove();
        if (MakeMoves(-1) == 0 || RemoveIllegalMoves() == 0) return root_->inCheck_ != 0;

        // Captures first.
        SortMovesDesc();
        if (post_) sfout.Push("# " + DecimalText(root_->count_) + " moves to analyze", true);

        // Iterations until stopped, a forced mate, or the largest depth.
        for (int depth = std::min(fixedDepth_ != 0 ? fixedDepth_ : 2, kMaxSearchDepth);
             depth <= maxDepth && !stop_.load(std::memory_order_relaxed); depth += 2) {
            depth_.store(depth, std::memory_order_relaxed);
            IterativeDeepening(depth);
            SortMovesDescAlfa();
            int score = -kInfinity;
            const int moves = std::max(depth / 2 - 1, 0);
            if (const dorvbase::clsMutexLock lock(bestMutex_); lock.Locked()) {
                best_.mateDistance_ = static_cast<std::uint8_t>(moves);
                score = best_.score_;
                if (score > kMateBound) best_.flags_ |= kWinning;
                if (score < -kMateBound) best_.flags_ |= kLosing;
            }
            if (score > kMateBound) {
                int ignored = 0;
                if (post_)
                    PushOut("# I'll win in " + DecimalText(moves) + " moves playing " +
                                UserGetBestMove(false, ignored),
                            true);
                break;
            }
            if (score < -kMateBound) {
                if (post_) PushOut("# I'll lose in " + DecimalText(moves) + " moves", true);
                break;
            }
            if (quick_) break;
        }
    }

    // The clock stops; the random modes pick their move.
    timer_.Stop();
    if (random) ChooseRandomMove(percent, proportional);

    if (post_) sfout.Push("# engine stopped", true);
    return true;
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

bool clsEngine::Cancel() {
    stop_ = true;
    return clsThread::Cancel();
}

bool clsEngine::Stop() {
    stop_ = true;
    const bool failed = Join();
    CancelAndWait();  // also a thread that was cancelled and not waited for yet
    stop_ = false;
    return !failed;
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
