// clsVelmoraLearning.cpp
// The learning commands of the front end: "\learn" (self-play by generations), "\learnt"
// (souls scored by tournaments) and "\play" (one test match), run by its clsSoulLearning.
#include "kzoChess/frontend/clsVelmora.h"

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
    const int generations = WordNumber(NextWord(arguments, pos));
    const int engines = WordNumber(NextWord(arguments, pos));
    const int msPerMove = WordNumber(NextWord(arguments, pos));
    const int maxMoves = WordNumber(NextWord(arguments, pos));
    const clsString soulsFile = pos < 0 ? clsString() : arguments.xMid(pos);
    // Without a file the results would be lost.
    if (file.IsEmpty() || generations <= 0 || engines <= 0 || msPerMove <= 0 || maxMoves <= 0) {
        PushOut("# learn file generations engines_count ms_per_move max_moves [souls file]", true);
        return;
    }
    // The engine screens the openings: its search stops first, and its position comes back
    // afterwards.
    StopSearch();
    const clsString position = EnginePosition();
    Learn(file, generations, engines, msPerMove, maxMoves, soulsFile);
    engine_.SetFEN(position);
}

void clsVelmora::PlayCommand(const clsString& arguments) {
    int pos = 0;
    const clsString msWord = NextWord(arguments, pos);
    const int msPerMove = msWord.IsEmpty() && pos < 0 ? 3000 : WordNumber(msWord);
    const int maxMoves = WordNumber(NextWord(arguments, pos));
    const clsString gameFile = NextWord(arguments, pos);  // no game file is written
    const clsString soulA = NextWord(arguments, pos);
    const clsString soulB = NextWord(arguments, pos);
    if (msPerMove <= 0 || maxMoves <= 0) {
        PushOut("# \\play ms_per_move max_moves file.pgn [soulA soulB]", true);
        return;
    }
    // The two engines share the engine's table: its search stops first.
    StopSearch();
    auto a = std::make_unique<clsEngine>(&share_, dorvbase::clsStrings::ssEmpty, false, 0);
    auto b = std::make_unique<clsEngine>(&share_, dorvbase::clsStrings::ssEmpty, false, 0);
    a->SetSoul(soulA);
    b->SetSoul(soulB);
    PlayGame(a.get(), b.get(), msPerMove, maxMoves, true, gameFile, kStartFEN, true);
}

}  // namespace kzoChess
