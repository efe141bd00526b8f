// clsVelmora.h
// The front end of the chess program: a thread that owns the engine and its table, reads the
// interface's lines from standard input, runs the xboard protocol and the backslash console
// commands, times the engine's searches and writes its moves. Code split by concern into
// clsVelmora*.cpp files.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "dorvbase/collections/clsC.h"
#include "dorvbase/collections/clsCollection.h"
#include "dorvbase/collections/clsProtected.h"
#include "dorvbase/concurrency/clsOutBuffer.h"
#include "dorvbase/concurrency/clsThread.h"
#include "dorvbase/io/clsLogWriter.h"
#include "dorvbase/text/clsString.h"
#include "dorvbase/text/clsStrings.h"
#include "kzoChess/engine/clsEngine.h"
#include "kzoChess/engine/clsEngineShare.h"
#include "kzoChess/learning/clsSoulLearning.h"
#include "kzoChess/tournament/clsTourney.h"

namespace kzoChess {

// Threads: every command runs on the front end's own thread (Execute); the engine searches on
// its thread and is read only through its locked operations while it does. A protocol command
// that changes the game stops a running search and drops its move; any other command that uses
// the engine makes it move now (MoveNow) and runs after that move; the rest run beside the
// search.
class clsVelmora : public dorvbase::clsThread, public dorvbase::clsOutBuffer {
public:
    static constexpr const char* kName = clsTourney::kSoftware;
    static constexpr const char* kStartFEN =
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

    // What the engine does on its own: nothing (force), play one colour, or test the
    // positions of an EPD file.
    enum enMode : int { mdForce = 0, mdWhite = 2, mdBlack = 3, mdEpd = 5 };

    static constexpr std::int64_t kDefaultEpdTime = 60000;          // ms per position
    static constexpr const char* kDefaultEpdFile = "arasan19.epd";  // in the working folder

    // Results of XBoardCommand; only rcQuit changes what the caller does.
    enum enResult : int { rcDone = 0, rcRefused = 1, rcNoEffect = 2, rcConsole = 3, rcQuit = 4 };

    // Construction
    // Settings from the command-line list ("-log", "memory", "-soul"; the engine reads its
    // own); sets the table and the start position. Large: create it on the heap.
    explicit clsVelmora(const dorvbase::clsStrings& args);
    // Stops the search and the reader, then writes "# bye bye".
    ~clsVelmora() override;

    // The thread body: the banner, "-load" and "new", then the input loop until "quit" or the
    // end of standard input. True.
    bool Execute() override;

    // The program's exit status once the thread has ended: kExitFailed when the job it was
    // started for could not run (a tournament description it could not play, an engine of
    // its games that did not start) or a file named at start-up could not be read ("book",
    // "-load"); else 0.
    static constexpr int kExitFailed = 1;
    int ExitStatus() const { return failed_ ? kExitFailed : 0; }

    // Commands
    // Splits line at its first blank (one trailing CR dropped) and runs XBoardCommand; its
    // result.
    int PushCommand(const dorvbase::clsString& line);
    // Runs one command word with its arguments; an enResult.
    int XBoardCommand(const dorvbase::clsString& command, const dorvbase::clsString& arguments);

    // Thinking
    // Stops any search, sets the budget and deadline, writes "# moves m/N - time b/c ms" and
    // starts the engine's search; true when it started. Outside the EPD test, a game that has
    // ended by rule gets its claim (GameEndClaim) in place of a search: false.
    bool ComputeMove();
    // Stops the given engine and starts its search; RunJob's result.
    bool ComputeMove(clsEngine* engine);
    // Writes "pong N" for a pending ping and clears it.
    void Pong();
    // In post mode, the engine's thinking line when it has one.
    void SendPV();
    // Resizes the table to megabytes MiB (0 or less: none) and writes "# TT n entries - m MiB"
    // when it has entries. False, with nothing changed, while the engine searches or when the
    // size is more than the machine's physical memory ("# memory: ..." is written).
    bool SetMemory(int megabytes);

    // Learning (clsVelmoraLearning.cpp), on the front end's thread and table; see
    // clsSoulLearning.
    int PlayGame(clsEngine* first, clsEngine* second, int msPerMove, int maxMoves, bool setPosition,
                 const dorvbase::clsString& gameFile, const dorvbase::clsString& fen, bool verbose);
    int Learn(const dorvbase::clsString& file, int generations, int engines, int msPerMove,
              int maxMoves, const dorvbase::clsString& soulsFile);
    int LearnTourney();

    // EPD test (clsVelmoraEpd.cpp)
    // Stops the engine, writes "# testing: " + line, sets the line's position (its
    // operations kept by the engine) and starts the search of ComputeMove. A position that
    // "setboard" refuses gives "# illegal position: " and the reason, and false: it is
    // neither set nor searched. A line without "bm" or "am" moves gives "# no best or avoid
    // move: " and the line, and false: it is set, not searched.
    bool TestPosition(const dorvbase::clsString& line);

    // Expression console (clsVelmoraExpressions.cpp)
    // The bitboard masks the console defines first, and its eight sample formulas.
    static constexpr const char* kConsoleVariables =
        "FSET('W',0x8080808080808080,'E',0x0101010101010101,'E1',0x0101010101010100,"
        "'N',0xff00000000000000,'S',0x00000000000000FF,'A1H8',0x0102040810204080,"
        "'A1G7',0x0002040810204080,'H1G7',0x0002040810204081,'H1A8',0x8040201008040201,"
        "'H1H8',0x0102040810204081,'A2A8G8',0xFEFCF8F0E0C08000,'A1A8h8',0xFFFEFCF8F0E0C080,"
        "'BIT',0x0000000000080000)";
    static constexpr std::array<const char*, 8> kConsoleSamples = {
        "F64((((BIT*H1G7)#&W)-0x1)#&(BIT*H1G7)#^BIT)",
        "F64(((BIT*H1A8#&E)-0x1)#&(BIT*H1A8)#^BIT)",
        "F64((BIT*H1A8)#^((BIT*H1A8)/0x40000000000000)*H1A8)",
        "F64((BIT*H1H8)#^((BIT*H1H8)/0x100000000000000*H1H8))",
        "F64(BIT*E1)",
        "F64((((BIT*E)/0x100000000000000)*E)#^(BIT*E))",
        "F64((E-BIT)#&(0x0-E-0x1)#^BIT)",
        "F64(BIT-((W-BIT)#&W#^W)/0x80)",
    };
    static constexpr const char* kConsoleArchive = "test.kzo";  // in the working folder
    // "\\console": a fresh archive saved as test.kzo, the masks, the samples and the help,
    // then every typed line evaluated by the archive's current user until "exit" (any case),
    // the end of standard input or a cancel of this thread; "# back to xboard mode" last.
    // The engine is not stopped.
    void TestConsole();

    // Position
    // The engine's SetFEN (empty: the start position), then its FEN as the position text.
    bool SetFEN(const dorvbase::clsString& fen);
    // The position text; empty when none was stored or the lock failed.
    dorvbase::clsString GetFEN() const;
    // This engine takes the other front end's position.
    bool SetEngine(clsVelmora& other);
    bool IsWhite() const { return engine_.IsWhite(); }
    dorvbase::clsString GetUserBoard() const { return engine_.GetUserBoard(); }
    dorvbase::clsString ConvertToCleanMove(const dorvbase::clsString& move) {
        return engine_.ConvertToCleanMove(move, false);
    }

private:
    // clsVelmoraCommands.cpp
    // Splits a line into command word and arguments at the first blank after its leading
    // blanks, one trailing CR gone.
    static void SplitCommand(const dorvbase::clsString& line, dorvbase::clsString& command,
                             dorvbase::clsString& arguments);
    // A move of the interface: played when legal, then thinking by mode.
    int UserMove(const dorvbase::clsString& move);
    // After a move played on the engine: the position before it (its text and board) into the
    // history, the new one as the position text and into the game's positions.
    void RecordMove(const dorvbase::clsString& fenBefore, const clsBoard& before);
    // Takes back plies moves from the history (empty history: the start position).
    void TakeBack(int plies);
    // A new game from the FEN (empty: the start position): position text, empty history, the
    // game's first move number (1 when the FEN has none) and its control period.
    void StartGame(const dorvbase::clsString& fen);
    // A FEN that gives no position to play (clsEngine::FENFault) is refused: true, with
    // "# illegal position: " and the reason written. The engine is not touched.
    bool RefusePosition(const dorvbase::clsString& fen);
    // "setboard": a refused FEN also tells xboard "tellusererror Illegal position"; the
    // position stays.
    void SetBoard(const dorvbase::clsString& arguments);
    // The protocol commands; false when the word is none of them.
    bool ProtocolCommand(const dorvbase::clsString& command, const dorvbase::clsString& arguments,
                         int& result);
    // Stops a running search and drops a move it found and nobody collected.
    void StopSearch();
    // Before a command that uses the engine: a search under way is stopped as "?" stops it,
    // once it has a move, and its move is taken as the loop takes it (TakeMove), then a
    // pending ping answered. In force mode a search is only stopped.
    void MoveNow();
    // The command log never holds the program up: a log that cannot be written, or whose
    // reader leaves or does not keep up, is told once with the reason and dropped.
    // At the start: opens the log once (a folder, no access or a pipe that nobody reads fail).
    void OpenLog();
    // Appends the command to the log.
    void LogCommand(const dorvbase::clsString& command, const dorvbase::clsString& arguments);
    // At the end: writes what a pipe's reader has not taken yet, waiting kLogCloseWaitMs at
    // most, and closes the log.
    void CloseLog();
    // Writes "# cannot write the log " + the file + ": " + the reason of error.
    void TellLogError(int error);

    // clsVelmoraThinking.cpp
    // The loop's collection of a finished search: TakeMove, then in an EPD test the next
    // position's search (or the results after the last) once a position has been scored.
    void CollectMove(std::int64_t now);
    // The move of a finished search, once: played and written, the clock charged and the
    // result claimed when the move has ended the game; in an EPD test scored (EpdStep).
    void TakeMove(std::int64_t now);
    // The line that claims the result of a game ended by rule in the engine's position, as
    // the protocol has an engine say it ("1-0 {White mates}", "1/2-1/2 {Draw by repetition}",
    // ...); empty while the game goes on. Repetitions and the fifty-move rule are judged on
    // the game's positions, and only when they lead to the engine's board.
    dorvbase::clsString GameEndClaim();
    // Number of the move about to be made: the game's first move and the moves made since.
    std::int64_t GameMove() const;
    // Control period of that move, from 0; 0 without moves per control.
    std::int64_t ControlPeriod() const;
    void StorePosition(const dorvbase::clsString& fen);

    // clsVelmoraConsole.cpp
    // The next word of the arguments from pos: words stand apart by one blank or more. pos
    // moves to the word after it (where the rest of the arguments begins), -1 after the last;
    // empty once they are used up.
    static dorvbase::clsString NextWord(const dorvbase::clsString& arguments, int& pos);
    // The console's numbers, read strictly (WholeNumber, NumberText.h): none ever wraps, and
    // a word that is no whole number makes the command write its usage lines.
    // A count (moves, milliseconds, engines, ...): true, with value, when the word is a whole
    // number from min to max; false, value untouched, for any other word.
    [[nodiscard]] static bool CountWord(const dorvbase::clsString& word, int min, int max,
                                        int& value);
    // A limit or a level: true, with value, when the word is a whole number, held to
    // min..max; true, value untouched, for an empty word (none given); false for any other.
    [[nodiscard]] static bool HeldWord(const dorvbase::clsString& word, int min, int max,
                                       int& value);
    // The backslash commands; false when the word is none of them.
    bool ConsoleCommand(const dorvbase::clsString& command, const dorvbase::clsString& arguments,
                        int& result);
    // "bk": the best book move of the position, or that there is none.
    void BookHint();
    void MergeBooks(const dorvbase::clsString& arguments);
    void ConvertBooks(const dorvbase::clsString& arguments);
    void BuildBooks(const dorvbase::clsString& arguments);
    // "\\loadsoul": the last line of the file that has a weight as the engine's soul, then
    // "# new soul: " and the soul the engine keeps (its name, "=", its sixteen weights). A file
    // that cannot be read gives the line of clsFile::ReadFault, one without such a line
    // "# no soul in " and its name, no name the usage lines; the soul in use then stays:
    // false.
    bool LoadSoul(const dorvbase::clsString& file);
    // "\\tourney": a new tournament from the file, numbered after those held, started on its
    // own thread. Without a file name only the usage line; a file that cannot be read is
    // told (clsFile::ReadFault) and no tournament starts.
    void StartTourney(const dorvbase::clsString& file);
    // "\\ m": the legal moves of the engine's position (DebugMoves).
    void ListMoves();
    // The FEN of the engine's position with its counters, to set it back after commands
    // that replay games on the engine.
    dorvbase::clsString EnginePosition() const;

    // Whether a "quit" waits among the lines read and not yet taken (learning asks it).
    bool QuitWaiting() const;
    // clsVelmoraLearning.cpp: "\\learn" and "\\play" read their words and run.
    void LearnCommand(const dorvbase::clsString& arguments);
    void PlayCommand(const dorvbase::clsString& arguments);

    // clsVelmoraEpd.cpp
    // "\\epd": reads the file, writes "# time ...", tests the first line in mode 5; a file
    // that cannot be read gives the line of clsFile::ReadFault and changes nothing, a search
    // under way included; one without lines the results line at once. A game's search under
    // way moves first (MoveNow); a test under way ends here, its search uncollected.
    void StartEpd(const dorvbase::clsString& arguments);
    // The collected move of an EPD search: scored against "bm" and "am"; the next line is
    // then due (epdNext_).
    void EpdStep(const dorvbase::clsString& move);
    // Tests the lines from the EPD index on until one is searched; refused ones count
    // unsolved, those without a best or avoid move not at all. After the last line, the
    // results line. At least one line.
    void TestNext();
    // Whether a move of the blank-separated list (EPD text) is the coordinate move played;
    // counted gets the number of moves of the list that name a legal move. One that names
    // none gives "# bad move in EPD: " and its text.
    bool ListHolds(const dorvbase::clsString& list, const dorvbase::clsString& played,
                   int& counted);

    // clsVelmoraExpressions.cpp
    // The console's next non-empty line, one trailing CR gone; false at the end of standard
    // input or when this thread is cancelled.
    bool NextConsoleLine(dorvbase::clsString& line);

    int memory_ = 64;                // table MiB of "memory" without a number
    bool failed_ = false;            // see ExitStatus; front-end thread only
    clsEngineShare share_;           // the engine's transposition table
    clsEngine engine_;               // the engine the interface plays against
    dorvbase::clsStrings settings_;  // copy of the command-line list
    dorvbase::clsStrings features_;  // announced by "protover"
    dorvbase::clsString logFile_;    // "-log": every command appended; empty: none
    dorvbase::clsLogWriter log_;     // the log file, open from the start while it can be written
    static constexpr int kLogCloseWaitMs = 1000;  // at the end, for a slow reader of the log
    // Owned: every tournament started, in order; deleted before the goodbye.
    dorvbase::clsCollection<clsTourney> tournaments_;
    dorvbase::clsCStrings history_;  // FEN before each accepted move, last on top
    // A position of the game as the rules of its end see it.
    static constexpr int kFiftyMovePlies = 100;  // half-moves without a capture or pawn move
    struct Reached {
        std::uint64_t key_ = 0;  // clsBoard::GetRepetitionKey
        int quietPlies_ = 0;  // half-moves since a capture or a pawn move, kFiftyMovePlies at most
    };
    std::vector<Reached> reached_;   // the game's positions from its first: one more than history_
    std::int64_t startPly_ = 0;      // half-moves before the game's first position
    int mode_ = mdForce;
    bool xboard_ = false;      // "xboard" came: refusals are also told as xboard wants them
    bool post_ = false;        // thinking lines on
    bool debugBoard_ = false;  // board printed after every engine move

    // Clocks, in milliseconds
    static constexpr std::int64_t kDefaultBaseTime = 300000;  // "new" gives it to both sides
    std::int64_t movesPerControl_ = 0;                        // 0: the whole game one period
    std::int64_t baseTime_ = 0;
    std::int64_t increment_ = 0;
    std::int64_t ownClock_ = kDefaultBaseTime;
    std::int64_t opponentClock_ = kDefaultBaseTime;  // only reported
    std::int64_t creditedPeriod_ = 0;  // last control period whose base time the clock got
    bool clockFromInterface_ = false;  // "time" came since the last search

    // One search, in GetTicks ticks (microseconds)
    std::int64_t thinkStart_ = 0;
    std::int64_t deadline_ = 0;  // 0: none
    std::int64_t lastPV_ = 0;

    dorvbase::clsProtected<dorvbase::clsString> position_;  // FEN as last stored
    dorvbase::clsString pendingPing_;                       // answered after the search

    // EPD test
    dorvbase::clsCStrings epdLines_;  // the positions of the file under test
    int epdIndex_ = 0;                // the line under test
    int epdScore_ = 0;                // positions solved so far
    int epdUnjudged_ = 0;             // lines without a best or avoid move, not counted
    bool epdPending_ = false;         // a search of the line under test awaits its step
    bool epdNext_ = false;            // a line was scored: the loop tests the next one

    clsSoulLearning learning_{*this, engine_, share_};  // uses the engine and table above
};

}  // namespace kzoChess
