// clsVelmoraLearning.cpp
// The learning commands of the front end: "\learn" (self-play by generations), "\learnt"
// (souls scored by tournaments) and "\play" (one test match), run by its clsSoulLearning.
#include "kzoChess/frontend/clsVelmora.h"

#include <climits>
#include <memory>

namespace kzoChess {

using dorvbase::clsString;

int clsVelmora::PlayGame(clsEngine* first, clsEngine* second, int msPerMove, int maxMoves,
                         bool setPosition, const clsString& gameFile, const clsString& fen,
                         bool verbose) {
    return learning_.PlayGame(first, second, msPerMove, maxMoves, setPosition, gameFile, fen,
                              verbose);
}

int clsVelmora::Learn(const clsString& file, int generations, int engines, int msPerMove,
                      int maxMoves, const clsString& soulsFile) {
    return learning_.Learn(file, generations, engines, msPerMove, maxMoves, soulsFile);
}

int clsVelmora::LearnTourney() {
    return learning_.LearnTourney();
}

void clsVelmora::LearnCommand(const clsString& arguments) {
    int pos = 0;
    const clsString file = NextWord(arguments, pos);
    int counts[4] = {};           // generations, engines, milliseconds per move, half-moves
    bool read = !file.IsEmpty();  // without a file the results would be lost
    for (int& count : counts) read = CountWord(NextWord(arguments, pos), 1, INT_MAX, count) && read;
    if (!read) {
        PushOut("# learn file generations engines_count ms_per_move max_moves [souls file]", true);
        return;
    }
    const clsString soulsFile = pos < 0 ? clsString() : arguments.xMid(pos);
    // The engine screens the openings: it moves first, and its position comes back
    // afterwards.
    MoveNow();
    const clsString position = EnginePosition();
    Learn(file, counts[0], counts[1], counts[2], counts[3], soulsFile);
    engine_.SetFEN(position);
}

void clsVelmora::PlayCommand(const clsString& arguments) {
    // 3000 ms a move without the word; the half-moves have no default.
    int pos = 0;
    int msPerMove = 3000;
    int maxMoves = 0;
    const clsString msWord = NextWord(arguments, pos);
    const bool msRead = (msWord.IsEmpty() && pos < 0) || CountWord(msWord, 1, INT_MAX, msPerMove);
    const bool movesRead = CountWord(NextWord(arguments, pos), 1, INT_MAX, maxMoves);
    const clsString gameFile = NextWord(arguments, pos);  // no game file is written
    const clsString soulA = NextWord(arguments, pos);
    const clsString soulB = NextWord(arguments, pos);
    if (!msRead || !movesRead) {
        PushOut("# \\play ms_per_move max_moves file.pgn [soulA soulB]", true);
        return;
    }
    // The two engines share the engine's table: it moves first.
    MoveNow();
    auto a = std::make_unique<clsEngine>(&share_, dorvbase::clsStrings::ssEmpty, false, 0);
    auto b = std::make_unique<clsEngine>(&share_, dorvbase::clsStrings::ssEmpty, false, 0);
    // A soul that is not built in is told and plays no game.
    if (!a->SetSoul(soulA) || !b->SetSoul(soulB)) return;
    PlayGame(a.get(), b.get(), msPerMove, maxMoves, true, gameFile, kStartFEN, true);
}

}  // namespace kzoChess
