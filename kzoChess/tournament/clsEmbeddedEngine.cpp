// clsEmbeddedEngine.cpp
// The embedded player: an xboard reader over the engine's own position and search thread.
#include "kzoChess/tournament/clsEmbeddedEngine.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "dorvbase/values/clsTimer.h"
#include "kzoChess/engine/CommandWords.h"
#include "kzoChess/engine/NumberText.h"

namespace kzoChess {

using dorvbase::clsString;

// Nothing is searched here; the position is set by "new" or "setboard" and a search starts only
// with "go" or a move outside force mode.
clsEmbeddedEngine::clsEmbeddedEngine(const clsString& name, clsTourneyGame* owner,
                                     clsEngineShare* share)
    : clsEngineInterface(name, owner), clsEngine(share, dorvbase::clsStrings::ssEmpty, false, 0) {}

clsEmbeddedEngine::~clsEmbeddedEngine() {
    // Stop runs before the engine's members are destroyed, so no search thread is left using them.
    Stop();
}

bool clsEmbeddedEngine::StartEngine() {
    // Clearing crashed_ lets a player that StopEngine or "quit" marked crashed be started again.
    crashed_ = false;
    return true;
}

bool clsEmbeddedEngine::StopEngine() {
    thinking_ = false;
    const bool stopped = Stop();
    crashed_ = true;
    return stopped;
}

void clsEmbeddedEngine::Think() {
    Stop();
    // Example: with 60000 ms on the clock the budget is (60000 - 50) / 40 = 1498 ms, held as
    // 1498000 tick microseconds; below 50 ms it is 0, so the move is taken as soon as the search
    // has one.
    const std::int64_t budgetMs = std::max(clockMs_ - kReserveMs, 0) / kBudgetMoves;
    deadline_ = dorvbase::GetTicks() + budgetMs * 1000;
    // When RunJob fails, thinking_ stays false and PopResponse never asks for a move.
    thinking_ = RunJob();
}

void clsEmbeddedEngine::Halt() {
    // thinking_ is cleared first so that PopResponse does not hand out the stopped search's move.
    thinking_ = false;
    Stop();
}

void clsEmbeddedEngine::PushCommand(const clsString& command) {
    PushLog("--->\t" + command);
    commandTicks_ = dorvbase::GetTicks();
    clsString word, rest;
    SplitCommand(command, word, rest);

    if (word == "new") {
        Halt();
        SetFEN(clsString());
        force_ = false;
    } else if (word == "setboard") {
        Halt();
        SetFEN(rest);
    } else if (word == "level") {
        // level MOVES BASE INC: BASE in minutes or minutes:seconds.
        int pos = 0;
        NextWord(rest, pos);
        const clsString base = NextWord(rest, pos);
        const std::int64_t seconds = LeadingClockSeconds(TextView(base));
        // The seconds are clamped to INT_MAX / 1000 so that the product in milliseconds still fits
        // an int.
        clockMs_ = static_cast<int>(std::min<std::int64_t>(seconds, INT_MAX / 1000) * 1000);
    } else if (word == "time") {
        // xboard gives "time" in centiseconds, so "time 6000" sets 60000 ms; the upper bound keeps
        // the product in range.
        clockMs_ = static_cast<int>(NumberOrZero(TextView(rest), 0, INT_MAX / 10) * 10);
    } else if (word == "go") {
        force_ = false;
        Think();
    } else if (word == "protover") {
        answers_.cAdd("feature done=1", 1);  // nothing more to wait for
    } else if (word == "ping") {
        answers_.cAdd("pong " + rest, 1);
    } else if (word == "force" || word == "quit") {
        Halt();
        force_ = true;
        if (word == "quit") crashed_ = true;  // as a program that has ended
    } else if (word.Length() >= 4 && word[1] >= '1' && word[1] <= '8') {
        Halt();
        if (UserMove(word) == 0)
            answers_.cAdd("Illegal move: " + word, 1);
        else if (!force_)
            Think();
    }
}

clsString clsEmbeddedEngine::PopResponse() {
    clsString line;
    answerTicks_ = 0;
    if (answers_.Count() > 0) {
        if (const clsString* first = answers_.GetItem(0)) line = *first;
        // Queued answers go out before any move, one per call.
        answers_.Remove(0, true);
    } else if (thinking_) {
        line = TakeMove();
    }
    if (line.IsEmpty()) return clsString();
    answerTicks_ = dorvbase::GetTicks();
    PushLog("<---\t" + line);
    return ConvertResponse(line, answerTicks_);
}

clsString clsEmbeddedEngine::TakeMove() {
    int score = 0;
    if (IsRunning()) {
        // Still searching: the move is due once the budget has passed and there is one.
        if (dorvbase::GetTicks() < deadline_ || UserGetBestMove(false, score).IsEmpty())
            return clsString();
        Stop();
    }
    thinking_ = false;
    const clsString move = UserGetBestMove(true, score);
    if (move.IsEmpty()) return clsString();  // no legal move: the game is over
    // The move is played on the engine's own board so that the opponent's reply applies to the
    // right position.
    UserMove(move);
    return "move " + move;
}

}  // namespace kzoChess
