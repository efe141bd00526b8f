// clsEngineInterface.h
// One chess program playing a tournament game, as the game sees it: game events (start, new
// game, go, a move, ping, quit) become xboard or UCI command lines, and the program's answer
// lines become the few events the game needs (ready, a move, a claimed result, a resignation).
// How lines travel is the subclass's business: a child process or an engine inside the program.
#pragma once

#include <atomic>
#include <cstdint>

#include "dorvbase/concurrency/clsOutBuffer.h"
#include "dorvbase/text/clsString.h"
#include "dorvbase/text/clsStrings.h"
#include "dorvbase/values/clsTimer.h"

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
    // Writes one command line to the program and notes when (GetCommandTicks); a command may
    // be followed by a pause.
    virtual void PushCommand(const dorvbase::clsString& command) = 0;
    // Writes one reply to the program (xboard's "accepted" and "rejected"): a command line
    // without the pause a command may take.
    virtual void PushReply(const dorvbase::clsString& reply) { PushCommand(reply); }
    // Without an owner "# =====>\t" + name + ":\t" + text through sfout; with one, the game's
    // log under this player's colour.
    virtual void PushLog(const dorvbase::clsString& text);
    // The handshake is complete (the external player also asks that its child runs).
    virtual bool IsReady() const { return ready_; }
    // "quit"; not ready any more.
    virtual void SendQuit();

    // ---------------------------------------------------------------- handshake
    static constexpr int kFeatureWaitMs = 2000;  // xboard: the wait for features without done=0

    // xboard: "xboard" and "protover 2", then the features are awaited (not ready); UCI:
    // "uci", then "uciok" is.
    void SendProtocol();
    // One step of the wait for the handshake: takes one waiting answer (GetAnswerTicks tells
    // whether one waited) and, for xboard, ends the wait for features once kFeatureWaitMs have
    // passed since protover without "done=0". When the features end, a program that asked for
    // ping=1 is pinged and ready at its pong, any other is ready. True when ready.
    bool PollHandshake();
    // The answer a handshake not yet complete waits for: "feature done=1", "pong N", "uciok"
    // or "readyok".
    const dorvbase::clsString& GetAwaited() const { return awaited_; }

    // ---------------------------------------------------------------- game events
    void SendNew();  // also sends the level line (xboard) or a ping (UCI)
    void SendFEN(const dorvbase::clsString& fen);
    void SendGo();
    // Records the move (coordinate text); when the opponent (byColor not ours) made it, passes
    // the clocks and the move, which starts the program thinking. An xboard program gets
    // "usermove MOVE" when it asked for usermove=1, and san (the move in standard algebraic
    // notation) in place of the move when it asked for san=1 (see WantsSan).
    void SendMove(const dorvbase::clsString& move, int byColor,
                  const dorvbase::clsString& san = dorvbase::clsString());
    void SendStop();  // "force" or "stop", then a 3000 ms wait
    void SendPing();  // not ready until the answer; xboard without ping: ready at once

    // Answer interpreter: "move " + move, "result " + claim, "resign" or empty; updates the
    // ready and ping flags: an xboard "pong N" readies the player only as the answer to the
    // ping N sent, after the features, and a UCI "uciok" or "readyok" only as the answer
    // awaited (GetAwaited). An answer that completes a handshake ("done=1", the pong, "uciok",
    // "readyok") counts only when it arrived (arrivedTicks, GetTicks; by default now) at or
    // after the time its question was written: one written before it was asked for, or left
    // over from an earlier question, changes nothing. xboard words are matched in lower case,
    // as the protocol writes them ("Move ordering: 86%" is not a move), and the move is passed
    // on as written, in coordinate text or SAN; UCI words in any case, the move in lower case.
    // Every pair of an xboard "feature" line is answered "accepted NAME" (done, ping, setboard,
    // san, usermove: what the manager carries out) or "rejected NAME" (the program keeps its
    // default); a quoted value is one value, blanks and all.
    dorvbase::clsString ConvertResponse(const dorvbase::clsString& line,
                                        std::int64_t arrivedTicks = dorvbase::GetTicks());
    // The comment of the last xboard result claim, without its braces and outer blanks
    // ("3 repetitions" of "1/2-1/2 {3 repetitions}"); empty when it had none.
    const dorvbase::clsString& GetClaimComment() const { return claimComment_; }

    // ---------------------------------------------------------------- clocks, in milliseconds
    void SetColor(int color) { color_ = color; }  // 0 White, 1 Black
    int GetColor() const { return color_; }
    // Own and opponent values by this player's colour (White takes the white values).
    void SetTime(int whiteTime, int blackTime, int whiteInc, int blackInc);
    void AddTime(int ms) { ownTime_ += ms; }
    int GetTime() const { return ownTime_; }
    int GetInc() const { return ownInc_; }

    // ---------------------------------------------------------------- state
    // GetTicks when the last line to the program was written; when the answer the last
    // PopResponse took arrived, 0 when it took none.
    std::int64_t GetCommandTicks() const { return commandTicks_; }
    std::int64_t GetAnswerTicks() const { return answerTicks_; }
    // The program asked for moves in standard algebraic notation (xboard san=1).
    bool WantsSan() const { return protocol_ == kXBoard && san_; }
    dorvbase::clsString GetName() const { return name_; }
    void SetProtocol(int protocol) { protocol_ = protocol; }
    int GetProtocol() const { return protocol_; }
    bool IsCrashed() const { return crashed_.load(); }
    const dorvbase::clsStrings& GetFeatures() const { return features_; }
    const dorvbase::clsString& GetMoves() const { return moves_; }

    static constexpr int kStopWaitMs = 3000;  // SendStop's wait for the program to stop

protected:
    // Where an xboard program's features stand.
    enum class enFeatureWait {
        kNone,       // not awaited (UCI, before protover, after the features)
        kOpen,       // until done=1, done=0 or kFeatureWaitMs after protover; also after
                     // a done=1 written before protover
        kUntilDone,  // done=0 came: until done=1
    };

    // "time" and "otim" in centiseconds (xboard).
    void SendClocks();
    // Writes a question of the handshake and notes the answer it awaits and when it was asked.
    void Ask(const dorvbase::clsString& question, const dorvbase::clsString& answer);
    // Whether an answer that arrived at arrivedTicks can be the one to the last question.
    bool AfterQuestion(std::int64_t arrivedTicks) const { return arrivedTicks >= askedTicks_; }
    // The feature pairs of one xboard "feature" line, each answered; arrivedTicks as for
    // ConvertResponse.
    void ReadFeatures(const dorvbase::clsString& pairs, std::int64_t arrivedTicks);
    // The features are complete: a ping for a program that asked for ping=1, else ready.
    void EndFeatures();

    clsTourneyGame* owner_;            // the game that logs for us; null: sfout
    dorvbase::clsString moves_;        // coordinate moves of the game, each followed by a blank
    dorvbase::clsString name_;         // the player's name
    int pingCounter_ = 0;              // number of the last xboard ping sent
    bool pingOpen_ = false;            // that ping has not been answered yet
    bool pingSupported_ = false;       // the program announced feature ping=1
    bool usermove_ = false;            // ... usermove=1: moves go as "usermove MOVE"
    bool san_ = false;                 // ... san=1: moves go in SAN
    bool ready_ = false;               // the handshake (or the last ping) was answered
    enFeatureWait featureWait_ = enFeatureWait::kNone;
    std::int64_t featureDeadline_ = 0;  // GetTicks when an open feature wait ends
    dorvbase::clsString awaited_;       // the answer the handshake waits for
    std::int64_t askedTicks_ = 0;       // GetTicks when its question was written
    std::int64_t commandTicks_ = 0;     // GetTicks when the last line was written
    std::int64_t answerTicks_ = 0;      // ... when the answer last taken arrived; 0: none
    std::atomic<bool> crashed_{true};  // not started, or its thread has ended
    int color_ = 0;                    // 0 White, 1 Black
    dorvbase::clsStrings features_;    // every name=value pair of the feature lines, in order
    dorvbase::clsString claimComment_;  // the comment of the last result claim
    int ownTime_ = 0;                  // left on our clock
    int ownInc_ = 0;
    int oppTime_ = 0;  // left on the opponent's clock
    int oppInc_ = 0;
    int protocol_ = kXBoard;
};

}  // namespace kzoChess
