// clsEngineInterface.h
// One chess program playing a tournament game, as the game sees it: game events (start, new
// game, go, a move, ping, quit) become xboard or UCI command lines, and the program's answer
// lines become the few events the game needs (ready, a move, a claimed result, a resignation).
// How lines travel is the subclass's business: a child process or an engine inside the program.
#pragma once

#include <atomic>

#include "dorvbase/concurrency/clsOutBuffer.h"
#include "dorvbase/text/clsString.h"
#include "dorvbase/text/clsStrings.h"

namespace kzoChess {

class clsTourneyGame;

// Threads: one game thread calls every operation. The subclass's own thread (the child's
// reader, the embedded engine's search) only fills its queue or raises the crashed flag.
class clsEngineInterface : public dorvbase::clsOutBuffer {
public:
    enum enProtocol : int { kXBoard = 0, kUCI = 1 };  // any other value sends and reads nothing

    // A player that has not started: crashed, not ready, White, all clocks 0, xboard. A null
    // owner logs to sfout.
    clsEngineInterface(const dorvbase::clsString& name, clsTourneyGame* owner);
    ~clsEngineInterface() override = default;

    // ---------------------------------------------------------------- the subclass's part
    // Starts the program or the engine; true when it runs. Lowers the crashed flag.
    virtual bool StartEngine() = 0;
    virtual bool StopEngine() = 0;
    // One answer, translated by ConvertResponse; empty when none waits.
    virtual dorvbase::clsString PopResponse() = 0;
    // Writes one command line to the program.
    virtual void PushCommand(const dorvbase::clsString& command) = 0;
    // Without an owner "# =====>\t" + name + ":\t" + text through sfout; with one, the game's
    // log under this player's colour.
    virtual void PushLog(const dorvbase::clsString& text);
    // The handshake is complete (the external player also asks that its child runs).
    virtual bool IsReady() const { return ready_; }
    // "quit"; not ready any more.
    virtual void SendQuit();

    // ---------------------------------------------------------------- game events
    void SendProtocol();
    void SendNew();  // also sends the level line (xboard) or a ping (UCI)
    void SendFEN(const dorvbase::clsString& fen);
    void SendGo();
    // Records the move; when the opponent (byColor not ours) made it, passes the clocks and
    // the move, which starts the program thinking.
    void SendMove(const dorvbase::clsString& move, int byColor);
    void SendStop();  // "force" or "stop", then a 3000 ms wait
    void SendPing();  // not ready until the answer; xboard without ping: ready at once

    // Answer interpreter: "move " + move, "result " + claim, "resign" or empty; updates the
    // ready and ping flags and may send a ping. xboard words are matched in lower case, as
    // the protocol writes them ("Move ordering: 86%" is not a move); UCI words in any case.
    dorvbase::clsString ConvertResponse(const dorvbase::clsString& line);

    // ---------------------------------------------------------------- clocks, in milliseconds
    void SetColor(int color) { color_ = color; }  // 0 White, 1 Black
    int GetColor() const { return color_; }
    // Own and opponent values by this player's colour (White takes the white values).
    void SetTime(int whiteTime, int blackTime, int whiteInc, int blackInc);
    void AddTime(int ms) { ownTime_ += ms; }
    int GetTime() const { return ownTime_; }
    int GetInc() const { return ownInc_; }

    // ---------------------------------------------------------------- state
    dorvbase::clsString GetName() const { return name_; }
    void SetProtocol(int protocol) { protocol_ = protocol; }
    int GetProtocol() const { return protocol_; }
    bool IsCrashed() const { return crashed_.load(); }
    const dorvbase::clsStrings& GetFeatures() const { return features_; }
    const dorvbase::clsString& GetMoves() const { return moves_; }

    static constexpr int kStopWaitMs = 3000;  // SendStop's wait for the program to stop

protected:
    // "time" and "otim" in centiseconds (xboard).
    void SendClocks();
    // The feature pairs of one xboard "feature" line.
    void ReadFeatures(const dorvbase::clsString& pairs);

    clsTourneyGame* owner_;            // the game that logs for us; null: sfout
    dorvbase::clsString moves_;        // coordinate moves of the game, each followed by a blank
    dorvbase::clsString name_;         // the player's name
    int pingCounter_ = 0;              // number of the last xboard ping sent
    bool pingSupported_ = false;       // the program announced feature ping=1
    bool ready_ = false;               // the handshake (or the last ping) was answered
    std::atomic<bool> crashed_{true};  // not started, or its thread has ended
    int color_ = 0;                    // 0 White, 1 Black
    dorvbase::clsStrings features_;    // every name=value pair of the feature lines, in order
    int ownTime_ = 0;                  // left on our clock
    int ownInc_ = 0;
    int oppTime_ = 0;  // left on the opponent's clock
    int oppInc_ = 0;
    int protocol_ = kXBoard;
};

}  // namespace kzoChess
