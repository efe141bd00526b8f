// clsTourneyGame.cpp
// The tournament game: construction and its log ("forfeit" found in any case).
#include "kzoChess/tournament/clsTourneyGame.h"

#include "dorvbase/concurrency/clsTSafeOutput.h"
#include "kzoChess/engine/NumberText.h"

namespace kzoChess {

using dorvbase::clsString;

clsTourneyGame::clsTourneyGame(int number, const clsTimeControl& clock, clsPlayer* white,
                               clsPlayer* black, const clsString& file)
    : number_(number), clock_(clock), white_(white), black_(black), fileName_(file) {}

void clsTourneyGame::PushLog(int colour, const clsString& text) {
    static constexpr char kColours[] = "WB-";
    const char letter = colour >= 0 && colour <= 2 ? kColours[colour] : '-';
    const clsString line = clsString(letter) + "\t" + text;
    logLines_.cAdd(line, 1);
    if (echo_ || text.Contains("forfeit"))
        dorvbase::sfout.Push("#\tG" + DecimalText(number_) + "\t" + line, true);
}

}  // namespace kzoChess
