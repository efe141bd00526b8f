// clsTourneyGame.h
// One game of a tournament: a thread that is also the PGN game it plays. Each run creates the
// two engine players, keeps their clocks, checks every move on an arbiter engine of its own,
// ends the game, scores the players and writes the game's log and PGN file.
#pragma once

#include <atomic>
#include <cstdint>

#include "dorvbase/collections/clsC.h"
#include "dorvbase/concurrency/clsThread.h"
#include "dorvbase/text/clsString.h"
#include "kzoChess/book/clsGame.h"
#include "kzoChess/engine/clsEngine.h"
#include "kzoChess/tournament/clsTimeControl.h"

namespace kzoChess {

class clsEngineInterface;
class clsPlayer;

// Threads: Execute runs on the game's own thread and alone writes the game (moves, tags,
// result, log). While it runs, the tournament thread reads only the atomic progress fields
// (finished, side to move, move number) and may call Abort. Between runs the tournament owns
// the game (Reset, SetFileName, SetTag) and reads its result once IsFinished() is true.
class clsTourneyGame : public dorvbase::clsThread, public clsGame {
public:
    static constexpr int kBacklogMs = 1000;     // answers unread this long after are too late
    static constexpr int kStartPauseMs = 1500;  // a started program's time to come up
    static constexpr int kHandshakeMs = 30000;  // then its time to finish the handshake

    // Stores its arguments; the players are borrowed, never freed here. The arbiter engine
    // is set to the start position. The thread is not started.
    clsTourneyGame(int number, const clsTimeControl& clock, clsPlayer* white, clsPlayer* black,
                   const dorvbase::clsString& file);
    // Stops a running game and waits for its thread.
    ~clsTourneyGame() override;
    clsTourneyGame(const clsTourneyGame&) = delete;
    clsTourneyGame& operator=(const clsTourneyGame&) = delete;

    // ---------------------------------------------------------------- playing
    // Plays one game (the thread's job): players started, moves relayed and checked, clocks
    // kept, the end detected, both players scored, files written, finished flag set. True
    // when the game ended with a known, not aborted result. False at once, with nothing
    // done, when a player record is missing.
    bool Execute() override;
    // clsGame's reset (tags kept with keepTags), then history, log, side to move, move number
    // and finished flag cleared. Reset(false) is the tournament's reset before a round and
    // also withdraws an earlier Abort; the game's own Reset(true) keeps it.
    void Reset(bool keepTags) override;
    // Asks the game to end as aborted: a playing game ends at its next pass (or during its
    // wait for the players), a game started later ends at once. Any thread.
    void Abort() { abort_.store(true); }

    // Prepares one engine player for colour 0 (White) or 1 (Black): a started program gets
    // kStartPauseMs, then the handshake, then a new game (for UCI answered by "readyok"), all
    // within the handshake time. True when the player is ready; false when it is not in time,
    // has crashed or the game was asked to stop.
    bool StartEngineInterface(clsEngineInterface* player, int colour);
    // The handshake time of the players, kHandshakeMs unless set (tests shorten it).
    void SetHandshakeMs(int ms) { handshakeMs_ = ms; }

    // ---------------------------------------------------------------- rules
    // Whether a move elapsedMs after its turn began loses on time with allowedMs on the clock:
    // any millisecond beyond it, so that no clock goes below 0.
    static bool IsLate(std::int64_t elapsedMs, int allowedMs) { return elapsedMs > allowedMs; }
    // The points of a result for colour 0 (White) or 1: by result AND 0x820B, 2 for a win,
    // 1 each for a draw, 0 for a loss and for anything else (aborted, unknown).
    static int Points(unsigned result, int colour);
    // Whether the coordinate move's target square holds a king in the position: such a
    // move comes only from a position that cannot arise in a game, and the arbiter refuses it.
    static bool CapturesKing(const clsEngine& position, const dorvbase::clsString& move);

    // ---------------------------------------------------------------- repetitions
    // Records the arbiter's position and reports its fourth occurrence (AddKey).
    bool AddHash();
    // Appends a position key to the history and reports whether three earlier entries hold
    // it, the first entry (the position after White's first move) not counted.
    bool AddKey(std::uint64_t key);
    // The rule of AddKey, also used by the games of soul learning: whether three entries
    // before the last, the first entry not counted, hold the last entry's key.
    static bool IsRepetition(const dorvbase::clsC<std::uint64_t>& keys);
    // The repetition key of a position: its hash, changed when Black is to move, so that the
    // same placement with the other side to move is another position.
    static std::uint64_t PositionKey(clsEngine& engine);

    // ---------------------------------------------------------------- log and files
    // Appends "W", "B" or "-" (colour 0, 1, 2), a tab and text; also writes
    // "#\tG<number>\t" + that line through sfout when echo is on, the text holds "forfeit"
    // (any case) or tell is set. Called by the game thread only.
    void PushLog(int colour, const dorvbase::clsString& text, bool tell = false);
    // Appends the log lines (CR LF each) to the file name with ".log", then the PGN text to the
    // file name, after a blank line when it holds earlier games: the games of an earlier run
    // or round in the same files stay. Each is appended whole or not at all; nothing without
    // a file name. A file that cannot be written is told on the console (CannotWrite) and the
    // game goes on.
    void SaveLog();
    // Appends text to file whole or not at all (clsString::SaveToFile; a file it made for a
    // failed append is removed); an empty text only makes the file when it is missing. False,
    // with errno the failing call's, when the file cannot take it; a folder, a pipe or a
    // device is not opened.
    static bool AppendToFile(const dorvbase::clsString& file, const dorvbase::clsString& text);
    // The lines from first on, each followed by CR LF.
    static dorvbase::clsString LogText(const dorvbase::clsCStrings& lines, int first);
    // What the console is told of a file that a tournament could not save, asked right after
    // the failure: "# not a regular file: " + file when it names a pipe, a device or a folder
    // (which are never replaced), else the line "# error N: REASON" of the failing call's errno
    // and the line "# cannot write " + file (clsFile::SaveFailure).
    static dorvbase::clsString CannotWrite(const dorvbase::clsString& file);
    const dorvbase::clsCStrings& GetLogLines() const { return logLines_; }
    void SetEcho(bool echo) { echo_ = echo; }

    // ---------------------------------------------------------------- state
    // The arbiter's board (eight lines) with userBoard, else its FEN.
    dorvbase::clsString GetFEN(bool userBoard) const;
    bool IsFinished() const { return finished_.load(); }
    // An engine of the game did not start (FailToStart); cleared by Reset.
    bool EngineFailedToStart() const { return failedToStart_.load(); }
    int GetSideToMove() const { return side_.load(); }        // 0 White, 1 Black
    int GetMoveNumber() const { return moveNumber_.load(); }  // White's last move, 0 first

    // Identity
    int GetNumber() const { return number_; }
    const clsTimeControl& GetClock() const { return clock_; }
    clsPlayer* GetWhite() const { return white_; }
    clsPlayer* GetBlack() const { return black_; }
    const dorvbase::clsString& GetFileName() const { return fileName_; }
    void SetFileName(const dorvbase::clsString& file) { fileName_ = file; }

private:
    // Waits until the player is ready, taking its answers without a pause while they wait;
    // false at the deadline (GetTicks), when it crashes or when the game is asked to stop.
    bool AwaitReady(clsEngineInterface* player, std::int64_t deadline);
    // Ends a game whose player of this colour did not start: scored as its crash, with the
    // reason in the log and on the console.
    void FailToStart(clsEngineInterface* player, int colour);
    // The move loop of Execute between the two started players, White first. A player's clock
    // runs from the command that starts its turn (GetCommandTicks) to the arrival of its move.
    void PlayMoves(clsEngineInterface* const players[2]);
    // Handles one "move" answer of the side to move, elapsed ms into its turn; the next turn
    // starts with the command that passes the move on (turnStart).
    void HandleMove(clsEngineInterface* const players[2], const dorvbase::clsString& text,
                    std::int64_t elapsed, std::int64_t& turnStart);
    // Gives each player its points and logs them.
    void ScorePlayers();
    // Sleeps ms milliseconds in short naps; false as soon as the game is asked to stop.
    bool Nap(int ms);
    bool Stopping() const { return abort_.load() || GetState() == 0; }

    int number_;                             // numbered by the tournament from 1
    std::atomic<int> side_{0};               // 0 White to move, 1 Black
    std::atomic<int> moveNumber_{0};         // number of White's last move
    std::atomic<bool> finished_{false};      // files written; the tournament may read the game
    std::atomic<bool> failedToStart_{false};  // an engine did not start in this game
    std::atomic<bool> abort_{false};         // Abort was asked
    dorvbase::clsCStrings logLines_;         // every line logged since the last reset
    clsTimeControl clock_;                   // copied from the tournament
    clsEngine arbiter_;                      // the game's position; never searches
    clsPlayer* white_;                       // borrowed
    clsPlayer* black_;                       // borrowed
    dorvbase::clsC<std::uint64_t> history_;  // repetition keys, after White's first move on
    dorvbase::clsString fileName_;           // the game's PGN file, ending in ".pgn"
    bool echo_ = false;                      // every log line also to the console
    int handshakeMs_ = kHandshakeMs;         // the players' time for their handshake
};

}  // namespace kzoChess
