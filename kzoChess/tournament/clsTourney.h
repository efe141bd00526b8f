// clsTourney.h
// A tournament: a thread that reads a tournament description in XML, makes a player of every
// active engine, pairs them into games (all-play-all or gauntlet), plays the rounds with up to
// "threads" game threads at once, and keeps the tournament log on the console and in a file.
#pragma once

#include <atomic>

#include "dorvbase/collections/clsC.h"
#include "dorvbase/collections/clsCollection.h"
#include "dorvbase/concurrency/clsMutex.h"
#include "dorvbase/concurrency/clsThread.h"
#include "dorvbase/io/clsXML.h"
#include "dorvbase/text/clsString.h"
#include "dorvbase/values/clsTimer.h"
#include "kzoChess/engine/clsEngine.h"
#include "kzoChess/tournament/clsPlayer.h"
#include "kzoChess/tournament/clsTimeControl.h"
#include "kzoChess/tournament/clsTourneyGame.h"

namespace kzoChess {

// The description (element names in any case; each lookup finds the first element of that
// name anywhere below its start):
//   <tourney name="N" type="gauntlet|learning|...">       other types: all-play-all
//     <options>
//       <rounds>1</rounds>  <threads>1</threads>  <logfolder>logs</logfolder>
//       <clock moves_per_second="0" game_ms="300000" increment_ms="0"/>
//     </options>
//     <engines>
//       <engine name="E" protocol="xboard|uci|embedded" active="true">
//         <filename>/usr/games/fairymax</filename>  <parameters>-x</parameters>
//       </engine> ...
//     </engines>
//     <pgn><header><Site>here</Site></header></pgn>          extra PGN tags, not "Dorv*"
//   </tourney>
//
// Threads: Execute runs on the tournament's thread, which alone creates, starts and reads the
// games and players. Cancel and the destructor come from another thread: they raise the abort
// flag (no game starts after it) and ask the playing games to end; the threads end on their own
// and are joined. Log lines are written under logMutex_ from either thread.
class clsTourney : public dorvbase::clsThread {
public:
    enum enKind : int { kAllPlayAll = 0, kGauntlet = 1, kLearning = 2 };

    static constexpr const char* kSoftware = "Velmora 3.1.27";  // the DorvSoftware tag
    static constexpr int kPassMs = 1000;  // the round player's pass: progress line and poll
    // Learning: kLearners generated players over kGenerations generations, their values
    // appended to kSoulFile in the working folder.
    static constexpr int kLearners = 5;
    static constexpr int kGenerations = 100;
    static constexpr const char* kSoulFile = "soul.txt";

    // Loads the description from file (a missing file writes "# file not found: " and leaves
    // it empty, a pipe or a device, never opened, "# not a regular file: "; an empty file is
    // not loaded). The thread is not started. What is wrong with the
    // description is told when the thread starts, one line each: "# tourney " + file + ": " + the
    // fault.
    clsTourney(int number, const dorvbase::clsString& file);
    // Cancel, then waits for the tournament's thread; the games (each waiting for its own
    // thread) and the players go with it.
    ~clsTourney() override;

    // ---------------------------------------------------------------- running
    bool Start() { return RunJob(); }
    // The thread body (steps below in the .cpp): description, players, games, rounds or
    // learning, closing lines and "# end", the log saved. Always true.
    bool Execute() override;
    // Aborts the games, logs "cancel", and stops the tournament's thread without waiting:
    // no game starts after it, playing games end at their next pass. True.
    bool Cancel() override;
    // Asks every game whose result is still unknown to end as aborted.
    void AbortGames();
    // The learning of a "learning" tournament (clsTourneyLearn.cpp): kLearners generated
    // players with random values on the tournament's engine, held apart from the
    // description's players, which keep playing the games. In each generation every learner
    // in turn has its values text appended to kSoulFile, the rounds played and the score
    // they gave the description's first player as its own; then each learner's values are
    // merged with those of the first learner. A values text that cannot be appended is told
    // (clsTourneyGame::CannotWrite: the reason, then "# cannot write " and kSoulFile; "# not a
    // regular file: " and kSoulFile for a folder) and ends the learning, before the first game
    // when it is the first learner's: rounds played without it would score another soul. A
    // kSoulFile that is a pipe or a device (links followed) is refused before any game, never
    // opened ("# not a regular file: " and kSoulFile). Ends early when the tournament is
    // cancelled. True.
    bool Learn();

    // ---------------------------------------------------------------- rounds and results
    // Plays all rounds with the current players and games. True.
    bool PlayTourney();
    // The score of the player at index; 0 outside the collection or for an empty slot.
    int GetScore(int index) const;
    // The PGN "TimeControl" value: whole seconds of the game, after "moves/" when there are
    // moves per period, then "+" and the increment's whole seconds when there is one.
    static dorvbase::clsString TimeControlTag(const clsTimeControl& clock);

    // ---------------------------------------------------------------- log
    // Writes the line number, elapsed ms, round, game, colour letter ("W", "B", "-" for 0, 1,
    // 2) and text, joined by tabs, through sfout, and keeps it when there is a log file.
    void PushLog(int game, int colour, const dorvbase::clsString& text);
    // Appends the kept lines not saved yet to the log file, CR LF each, whole or not at all
    // (those of an earlier run stay before them); nothing without a log file. False when the
    // file could not be written (the lines stay for the next save); the first such failure
    // is told on the console (clsTourneyGame::CannotWrite: the reason, then "# cannot write "
    // and the file's name).
    bool SaveLog();
    // Whether the run could not do its job: a fault of the description told at the start
    // ("# tourney FILE: ..."), or a game whose engine did not start.
    bool Failed() const { return failed_.load(); }

    // ---------------------------------------------------------------- state (for the caller)
    int GetNumber() const { return number_; }
    int GetRound() const { return round_.load(); }
    int GetRounds() const { return rounds_; }
    int GetThreads() const { return threads_; }
    int GetKind() const { return kind_; }
    bool GetEcho() const { return echo_; }
    const dorvbase::clsString& GetName() const { return name_; }
    const dorvbase::clsString& GetLogFolder() const { return logFolder_; }
    const dorvbase::clsString& GetLogFile() const { return logFile_; }
    const dorvbase::clsString& GetFileBase() const { return fileBase_; }
    const clsTimeControl& GetClock() const { return clock_; }
    const dorvbase::clsCollection<clsPlayer>& GetPlayers() const { return players_; }
    const dorvbase::clsCollection<clsTourneyGame>& GetGames() const { return games_; }
    const dorvbase::clsCollection<clsPlayer>& GetLearners() const { return learners_; }

private:
    // Steps of Execute. Each reads one part of the description.
    void ReadOptions(dorvbase::clsXML* options);
    bool ReadEngines();  // false when the description has no "engines" element
    // Writes "# tourney " + file + ": " + what through sfout; the run has failed.
    void Fault(const dorvbase::clsString& what);
    // Tells when a file this run writes holds an earlier run's lines or games already: "#
    // tourney " + file + ": an earlier run wrote " + that file + ": this run appends ...".
    void TellEarlierRun();
    // Fills the game collection from the players (keys "i-j").
    void CreateGames();
    // Resets every game for round r and writes its tags (p: its position from 1).
    void PrepareRound(int r);
    void SetTags(clsTourneyGame& game, int r, int p);
    // One round: starts games while fewer than threads play, reports each finished game,
    // until none is left to play.
    void PlayRound(int r);
    bool Aborting() const { return abort_.load() || GetState() == 0; }
    // The file name of a game in round r.
    dorvbase::clsString GameFileName(int r, int gameNumber) const;
    // One generation g of Learn: a step for each learner, then the scores and values logged
    // and the values merged. False when a step failed.
    bool LearnGeneration(int g);
    // The step of learner i: its values appended to kSoulFile, the rounds played, their
    // score for the description's first player taken as the learner's and logged. False,
    // told and nothing played, when the values cannot be appended.
    bool LearnStep(int g, int i);

    int number_;                // first field of every log line, part of every file name
    dorvbase::clsString file_;  // the description file
    int loaded_ = 0;  // what loading it gave: -1 read whole, 0 not read, else where it stopped
    dorvbase::clsString unfinished_;  // what the reader tells it left undone (a comment left
                                      // open, a missing end tag); empty when nothing
    bool empty_ = false;              // the file is there and empty: not loaded
    std::atomic<int> round_{0};       // the round being played; read by PushLog from any thread
    int rounds_ = 1;
    int threads_ = 1;               // games at once, at least 1
    bool echo_ = false;             // copied into the games: they echo all their lines
    dorvbase::clsString fileBase_;  // [log folder "/"] name ".T" number
    clsTimeControl clock_;
    dorvbase::clsTimer timer_;             // elapsed ms of the log lines; under logMutex_
    dorvbase::clsXML description_;         // the document read from the file
    dorvbase::clsXML* tourney_ = nullptr;  // its "tourney" element, or null
    dorvbase::clsCStrings logLines_;       // kept for the log file; under logMutex_
    int savedLines_ = 0;                   // of logLines_, those in the log file; under logMutex_
    dorvbase::clsString logFolder_;
    dorvbase::clsString logFile_;  // empty: no log file
    bool logLost_ = false;         // a write of the log file failed and was told
    dorvbase::clsString name_;
    clsEngine engine_;                               // no table; the learning players' engine
    dorvbase::clsCollection<clsPlayer> players_;     // owned, keyed by name, description order
    dorvbase::clsCollection<clsTourneyGame> games_;  // owned, keyed "white-black"
    dorvbase::clsCollection<clsPlayer> learners_;    // owned; learning's generated players
    int kind_ = kAllPlayAll;
    std::atomic<bool> abort_{false};  // raised by Cancel and the destructor; never lowered
    std::atomic<bool> failed_{false};  // see Failed
    dorvbase::clsMutex logMutex_;     // guards timer_, logLines_, logFile_ and logLost_
    dorvbase::clsMutex gamesMutex_;   // guards adding to games_ against AbortGames
};

// Sorting player slots by score, highest first: a missing or empty slot comes first.
int fSortPlayers(clsPlayer** a, clsPlayer** b);

}  // namespace kzoChess
