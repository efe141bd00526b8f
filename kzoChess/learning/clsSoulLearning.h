// clsSoulLearning.h
// Soul learning inside the program: one game between two engines judged by a referee engine
// (the console's test match and every game of learning), the breeding of souls over
// generations of self-play from balanced openings, and the scoring of random souls by
// tournaments. The front end owns one and runs it on its own thread.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "dorvbase/collections/clsC.h"
#include "dorvbase/concurrency/clsOutBuffer.h"
#include "dorvbase/text/clsString.h"
#include "kzoChess/engine/clsEngine.h"
#include "kzoChess/engine/clsEngineShare.h"

namespace kzoChess {

// Display names of the learning players: "Velmora" (the player that keeps the default soul),
// then "Player 1" to "Player 80". Their number bounds the players of one learning run.
inline constexpr int kPlayerNames = 81;
extern const char* const Players[kPlayerNames];

// Sort comparison in qsort's form over slots holding clsPlayer pointers, by score ascending:
// 1 when a's player scores more, -1 when less, 0 when equal.
int ComparePlayers(const void* a, const void* b);

// Files (a learning results file names its own):
//   openings  "openings.txt" in the results file's folder: FEN list lines as the book builder
//             writes them, white wins TAB draws TAB black wins TAB FEN; lines of white
//             space alone are skipped
//   results   appended per generation, one line per player, CR LF each, every "." as ",":
//             generation TAB rank TAB 'name' TAB score TAB w0 TAB ... w15 TAB
//   souls     a results file read back: every line but a blank one a results line; the
//             lines at its end that carry its last generation are the players, best first
//   soul.txt  and tourney.xml in the working folder, for LearnTourney
//
// Threads: every call runs on the caller's thread; the engines of a game search on their own
// threads one at a time, all borrowing the front end's table.
class clsSoulLearning {
public:
    static constexpr const char* kOpeningsFile = "openings.txt";
    static constexpr const char* kTourneyFile = "tourney.xml";
    static constexpr int kOpeningDraws = 1000;  // random lines tried for one balanced opening
    static constexpr int kBalanced = 105;       // an opening scores within +-kBalanced
    static constexpr int kScreenDepth = 4;      // depth of the opening's screening search
    static constexpr int kCandidates = 10;      // random souls scored by LearnTourney

    // out receives the lines (the front end's buffer); engine is the front end's, which
    // screens the openings and gives the soul size; share is lent to every learning engine.
    clsSoulLearning(dorvbase::clsOutBuffer& out, clsEngine& engine, clsEngineShare& share);
    clsSoulLearning(const clsSoulLearning&) = delete;
    clsSoulLearning& operator=(const clsSoulLearning&) = delete;

    // What Learn asks after every move: whether a "quit" waits in the input (the front end's
    // reader). The first time it does, Learn answers at once that the quit is taken and waits
    // for the end of the learning: "# quit: taken; velmora ends once the learning is over (at
    // generation G, the last is N); Ctrl-C ends it now". None is asked without it.
    void SetQuitWaiting(std::function<bool()> quitWaiting) {
        quitWaiting_ = std::move(quitWaiting);
    }

    // One game, first moving first, each move searched msPerMove ms (longer until the mover
    // has a move) and judged by a referee engine, for at most maxMoves half-moves. With
    // setPosition the first engine starts from fen, else from its own position; the others
    // take that. +1 when the first engine won, -1 when the second did, 0 for a draw, a
    // fourth repetition or the move limit. gameFile is not written. verbose writes the board,
    // the moves on one line and the result. A start position that cannot arise in a game
    // (FENFault) is not played: "# illegal position: " and the reason are written, the
    // engines keep their positions, and the result is 0.
    int PlayGame(clsEngine* first, clsEngine* second, int msPerMove, int maxMoves, bool setPosition,
                 const dorvbase::clsString& gameFile, const dorvbase::clsString& fen, bool verbose);

    // Breeds souls: engines players (at most kPlayerNames) play every pair twice per
    // generation from a balanced opening of the openings file, are ranked, written to file
    // and merged, from the generation after the souls file's last (0 without one) up to
    // generations. A souls file's players are ranked by its scores (the start ranking,
    // written; equal scores in the file's order), then merged, their scores set to 0, as after
    // the generation that wrote them. The player made first, Players[0], keeps its soul for the
    // whole run; of a souls file the first player so named does (none when none is).
    // The front end's engine is left on the last opening screened. Nothing is played, and
    // nothing written to file, when what it needs is missing, each told: a souls file that
    // cannot be read (clsFile::ReadFault), holds no results line ("# no soul in ") or a
    // line that is none ("# no soul line: " with its place and text), or whose last
    // generation is the last to play (its start ranking, then "# nothing to play: "); the
    // openings (ReadOpenings); a results file that cannot be appended to (the reason, then
    // "# cannot write " and its name: clsTourneyGame::CannotWrite) or that is a pipe or a
    // device, links followed ("# not a regular file: " and its name). A generation whose
    // results cannot be appended is told as above, and learning goes on. 0.
    int Learn(const dorvbase::clsString& file, int generations, int engines, int msPerMove,
              int maxMoves, const dorvbase::clsString& soulsFile);

    // Scores kCandidates random souls: each is written to soul.txt as "k=w0 w1 ... w15" and
    // gets the first player's score of a tournament run on tourney.xml. A soul that cannot be
    // written is told (clsTourneyGame::CannotWrite: the reason, then "# cannot write soul.txt";
    // "# not a regular file: soul.txt" for a folder, a pipe or a device) and ends the
    // learning: no tournament runs for it or after it. A tourney.xml that cannot be read is
    // told (clsFile::ReadFault) before anything is written, and nothing is done. Gives the
    // front end's engine its default soul. 0.
    int LearnTourney();

private:
    struct Population;  // the players of one Learn call and their engines
    // A player of an earlier run, from its results line.
    struct Soul {
        dorvbase::clsString name;
        int score = 0;
        dorvbase::clsString parameters;  // "name=w0 w1 ... w15", as SetSoulParameters reads it
    };

    // The mover's best move after its search: started, given msPerMove ms, and stopped once
    // it has a move (a search without a legal move ends by itself, with none).
    static dorvbase::clsString SearchMove(clsEngine& mover, int msPerMove);
    // Steps of Learn. ReadOpenings leaves no lines, and writes the line of clsFile::ReadFault
    // for the path it looked for, when the openings file cannot be read.
    void ReadOpenings(const dorvbase::clsString& file);
    // The players of the souls file's last generation, best first, and the generation after
    // it; false, told as Learn says, when the file gives none.
    bool ReadSouls(const dorvbase::clsString& file, std::vector<Soul>& souls, int& next);
    // The soul of one results line: generation TAB rank TAB 'name' TAB score TAB sixteen
    // weights, each held by the engine, and tabs with nothing after them; false for any
    // other line (a name holding '=' too: it would end the name of the soul text).
    static bool ReadSoulLine(const dorvbase::clsString& line, int& generation, Soul& soul);
    void CreatePlayers(int engines, const std::vector<Soul>& souls, Population& population);
    void WriteRanking(Population& population);
    // Plays, ranks, writes and merges one generation; false when no balanced opening was
    // found (the generation is then dropped).
    bool PlayGeneration(int g, Population& population, int msPerMove, int maxMoves,
                        const dorvbase::clsString& file);
    // A FEN of the openings that the screening search scores within +-kBalanced, in at most
    // kOpeningDraws random draws; false when none came up.
    bool ChooseOpening(dorvbase::clsString& fen);
    // What follows every ranking, the players in its order: the souls merge, and every score
    // starts again at 0.
    void MergeAndRestart(Population& population);

    dorvbase::clsOutBuffer& out_;
    clsEngine& engine_;
    clsEngineShare& share_;
    // After a move of Learn: answers a quit that waits, once per Learn.
    void AnswerQuit();

    dorvbase::clsCStrings openings_;  // lines of the last openings file read; kept between calls
    std::function<bool()> quitWaiting_;  // see SetQuitWaiting
    // While Learn runs: the generation under way and the last; quitAnswered_ once told.
    int generation_ = 0;
    int generations_ = 0;
    bool learning_ = false;
    bool quitAnswered_ = false;
};

}  // namespace kzoChess
