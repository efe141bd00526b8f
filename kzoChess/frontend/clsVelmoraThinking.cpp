// clsVelmoraThinking.cpp
// Thinking and clocks: the time budget and deadline of one search, the collection of its move
// (played, charged to the clock, written as "move"), deferred pings, the table size and the
// stored position text.
#include "kzoChess/frontend/clsVelmora.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "dorvbase/text/BaseUtils.h"
#include "dorvbase/values/clsTimer.h"
#include "kzoChess/engine/NumberText.h"

namespace kzoChess {

using dorvbase::clsString;

bool clsVelmora::ComputeMove() {
    // Any search under way stops; the engine posts its thinking when we do.
    engine_.Stop();
    engine_.SetPost(post_);

    // An EPD position gets the base time, whatever the clock, and no budget line.
    if (mode_ == mdEpd) {
        StorePosition(engine_.GetFEN());
        const std::int64_t now = dorvbase::GetTicks();
        thinkStart_ = lastPV_ = now;
        ownClock_ = baseTime_ * 100;
        deadline_ = now + baseTime_ * 1000;
        return engine_.RunJob();
    }

    // A game that has ended gets its result claimed, not a move.
    if (const clsString claim = GameEndClaim(); !claim.IsEmpty()) {
        PushOut(claim, true);
        return false;
    }

    // The move about to be made, counted from the game's first move, and its place m in
    // the control period. Reaching a new period gives the base time again, unless the
    // interface has set the clock since the last search (it then holds the new period's time
    // already). m never leaves 1..N, so the divisor below is at least 2; no moves per control
    // (0 or below) divides by 40.
    const std::int64_t controlMoves = movesPerControl_;
    std::int64_t m = GameMove();
    if (controlMoves > 0) {
        const std::int64_t period = ControlPeriod();
        if (period > creditedPeriod_) {
            if (!clockFromInterface_) ownClock_ += baseTime_ * (period - creditedPeriod_);
            creditedPeriod_ = period;
        }
        m = (m - 1) % controlMoves + 1;
    }
    clockFromInterface_ = false;

    // The position is stored and the thinking starts now.
    StorePosition(engine_.GetFEN());
    const std::int64_t now = dorvbase::GetTicks();
    thinkStart_ = lastPV_ = now;

    // A reserve of 50 ms when more than 100 ms are left.
    const std::int64_t available = ownClock_ > 100 ? ownClock_ - 50 : ownClock_;
    const std::int64_t divisor = controlMoves > 0 ? controlMoves - m + 2 : 40;
    const std::int64_t budget = available / divisor;
    deadline_ = now + budget * 1000;

    // The budget line, then the search.
    PushOut("# moves " + DecimalText(m) + "/" + DecimalText(controlMoves) + " - time " +
                DecimalText(budget) + "/" + DecimalText(ownClock_) + " ms",
            true);
    return engine_.RunJob();
}

std::int64_t clsVelmora::GameMove() const {
    return (startPly_ + history_.Count()) / 2 + 1;
}

std::int64_t clsVelmora::ControlPeriod() const {
    return movesPerControl_ > 0 ? (GameMove() - 1) / movesPerControl_ : 0;
}

bool clsVelmora::ComputeMove(clsEngine* engine) {
    engine->Stop();
    return engine->RunJob();
}

void clsVelmora::CollectMove(std::int64_t now) {
    TakeMove(now);
    // A command may have taken the scored line's move (MoveNow): the next line starts here.
    if (mode_ == mdEpd && epdNext_) {
        epdNext_ = false;
        TestNext();
    }
}

void clsVelmora::TakeMove(std::int64_t now) {
    // The last thinking line (empty once the move is taken, so once per search).
    SendPV();

    // An EPD search without a move (no legal one) still ends its position's test.
    int score = 0;
    const clsString move = engine_.UserGetBestMove(true, score);
    if (mode_ == mdEpd) {
        if (!move.IsEmpty() || epdPending_) EpdStep(move);
        return;
    }
    if (move.IsEmpty()) return;

    // The history keeps the position before the move.
    const clsBoard before = engine_.GetCurrentBoard();
    engine_.UserMove(move);
    RecordMove(GetFEN(), before);

    // Elapsed milliseconds, rounded up.
    const std::int64_t elapsed = (now - thinkStart_) / 1000 + 1;
    ownClock_ += increment_ - elapsed;

    // The speed line and the move for the interface.
    PushOut(engine_.GetNPSLog(static_cast<int>(std::min<std::int64_t>(elapsed, INT32_MAX))), true);
    PushOut("move " + move, true);
    if (debugBoard_) engine_.DebugBoard();
    if (const clsString claim = GameEndClaim(); !claim.IsEmpty()) PushOut(claim, true);
}

clsString clsVelmora::GameEndClaim() {
    // 1. What the board says: mate, stalemate, too little material to mate.
    switch (engine_.GetResult()) {
        case clsEngine::kResultWhiteMates:
            return "1-0 {White mates}";
        case clsEngine::kResultBlackMates:
            return "0-1 {Black mates}";
        case clsEngine::kResultStalemate:
            return "1/2-1/2 {Stalemate}";
        case clsEngine::kResultMaterial:
            return "1/2-1/2 {Insufficient material}";
        default:
            break;
    }

    // 2. The game's positions, when its last is the engine's board (a board set by "\\moves"
    // or by an EPD test is not one of them): a hundred half-moves without a capture or a pawn
    // move, or the third time of a position since the last.
    const Reached& last = reached_.back();
    if (last.key_ != engine_.GetCurrentBoard().GetRepetitionKey()) return clsString();
    if (last.quietPlies_ >= kFiftyMovePlies) return "1/2-1/2 {Draw by fifty move rule}";
    const std::size_t window = std::min<std::size_t>(reached_.size(), last.quietPlies_ + 1);
    const auto since = reached_.end() - static_cast<std::ptrdiff_t>(window);
    const auto seen = std::count_if(since, reached_.end(),
                                    [&last](const Reached& r) { return r.key_ == last.key_; });
    return seen >= 3 ? clsString("1/2-1/2 {Draw by repetition}") : clsString();
}

void clsVelmora::Pong() {
    if (pendingPing_.IsEmpty()) return;
    PushOut("pong " + pendingPing_, true);
    pendingPing_ = clsString();
}

void clsVelmora::SendPV() {
    if (!post_) return;
    const clsString pv = engine_.GetPV();
    if (!pv.IsEmpty()) PushOut(pv, true);
}

bool clsVelmora::SetMemory(int megabytes) {
    if (engine_.IsRunning()) return false;
    // More than the machine has would only be granted by halving after zero-filling pages
    // the system cannot hold: refused, the table stays as it is.
    const std::uint64_t physical = dorvbase::GetPhysicalMemory();
    if (megabytes > 0 && physical != 0 && static_cast<std::uint64_t>(megabytes) << 20 > physical) {
        PushOut("# memory: " + DecimalText(megabytes) + " MiB is more than the machine's " +
                    UnsignedText(physical >> 20) + " MiB",
                true);
        return false;
    }
    share_.Init(std::max(megabytes, 0));
    if (share_.GetEntryCount() == 0) return true;
    PushOut("# TT " + UnsignedText(share_.GetEntryCount()) + " entries - " +
                UnsignedText(share_.GetSize() / 1048576) + " MiB",
            true);
    return true;
}

void clsVelmora::StorePosition(const clsString& fen) {
    position_.Write([&fen](clsString& text) { text = fen; });
}

bool clsVelmora::SetFEN(const clsString& fen) {
    engine_.SetFEN(fen);
    StorePosition(engine_.GetFEN());
    return true;
}

clsString clsVelmora::GetFEN() const {
    clsString copy;
    position_.Read([&copy](const clsString& text) { copy = text; });
    return copy;
}

bool clsVelmora::SetEngine(clsVelmora& other) {
    engine_.SetFEN(other.GetFEN());
    StorePosition(engine_.GetFEN());
    return true;
}

}  // namespace kzoChess
