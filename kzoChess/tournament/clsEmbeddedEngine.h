// clsEmbeddedEngine.h
// A tournament player whose engine lives inside the program. It reads the xboard lines the
// game sends it as an xboard program would and answers through PopResponse: "move X" once
// its search has ended, or once its time budget has passed and it has a move.
#pragma once

#include <cstdint>

#include "dorvbase/collections/clsC.h"
#include "dorvbase/text/clsString.h"
#include "kzoChess/engine/clsEngine.h"
#include "kzoChess/engine/clsEngineShare.h"
#include "kzoChess/tournament/clsEngineInterface.h"

namespace kzoChess {

// Threads: the game thread calls everything; the engine searches on its own thread, read only
// through its locked best-move record and stopped with Stop (flag and join).
class clsEmbeddedEngine : public clsEngineInterface, private clsEngine {
public:
    // The budget of one move is (clock - kReserveMs) / kBudgetMoves, as the front end's.
    static constexpr int kReserveMs = 50;
    static constexpr int kBudgetMoves = 40;

    // The engine on the start position, borrowing share (null: no table), no thinking lines.
    clsEmbeddedEngine(const dorvbase::clsString& name, clsTourneyGame* owner,
                      clsEngineShare* share);
    // Stops a running search first.
    ~clsEmbeddedEngine() override;

    // Starts no search (moves and "go" do that); always true.
    bool StartEngine() override;
    // Stops the search; marks the player crashed. False when the wait failed.
    bool StopEngine() override;
    // A waiting answer (pong, refusal), else the move of a finished or timed-out search,
    // played on the engine's board first; logged as "<---\t" + line and translated.
    dorvbase::clsString PopResponse() override;
    // Logs "--->\t" + command and acts on it: "protover" (answered by "feature done=1"),
    // "new", "level", "time", "go", "setboard", a coordinate move (played, then the search
    // starts unless in force mode), "ping n", "force" and "quit" (the search stops). Other
    // words are ignored.
    void PushCommand(const dorvbase::clsString& command) override;

private:
    // Starts a search of the current position; the budget runs from now.
    void Think();
    // Stops a search; its move is dropped.
    void Halt();
    // "move X" when the search has ended, or its budget has passed and it has a move; X is
    // played on the board first. Empty otherwise.
    dorvbase::clsString TakeMove();

    dorvbase::clsCStrings answers_;  // lines waiting for PopResponse, oldest first
    int clockMs_ = 0;                // our clock as the last "level" or "time" gave it
    std::int64_t deadline_ = 0;      // ticks (microseconds) when the budget has passed
    bool thinking_ = false;          // a search was started and its move not given yet
    bool force_ = false;             // moves are played without thinking
};

}  // namespace kzoChess
