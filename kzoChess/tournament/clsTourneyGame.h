// clsTourneyGame.h
// One game of a tournament. So far the part its engine players need: the game's identity
// (number, clock, players, file) and its log, where every player line lands under the
// player's colour.
#pragma once

#include "dorvbase/collections/clsC.h"
#include "dorvbase/text/clsString.h"
#include "kzoChess/tournament/clsTimeControl.h"

namespace kzoChess {

class clsPlayer;

class clsTourneyGame {
public:
    // Stores its arguments; the players are borrowed, never freed here.
    clsTourneyGame(int number, const clsTimeControl& clock, clsPlayer* white, clsPlayer* black,
                   const dorvbase::clsString& file);
    clsTourneyGame(const clsTourneyGame&) = delete;
    clsTourneyGame& operator=(const clsTourneyGame&) = delete;

    // Log
    // Appends "W", "B" or "-" (colour 0, 1, 2), a tab and text; also writes
    // "#\tG<number>\t" + that line through sfout when echo is on or the text holds "forfeit"
    // (any case). Called by the game thread only.
    void PushLog(int colour, const dorvbase::clsString& text);
    const dorvbase::clsCStrings& GetLogLines() const { return logLines_; }
    void SetEcho(bool echo) { echo_ = echo; }

    // Identity
    int GetNumber() const { return number_; }
    const clsTimeControl& GetClock() const { return clock_; }
    clsPlayer* GetWhite() const { return white_; }
    clsPlayer* GetBlack() const { return black_; }
    const dorvbase::clsString& GetFileName() const { return fileName_; }

private:
    int number_;                      // numbered by the tournament from 1
    dorvbase::clsCStrings logLines_;  // every line logged since the game began
    clsTimeControl clock_;            // copied from the tournament
    clsPlayer* white_;                // borrowed
    clsPlayer* black_;                // borrowed
    dorvbase::clsString fileName_;    // the game's PGN file, ending in ".pgn"
    bool echo_ = false;               // every log line also to the console
};

}  // namespace kzoChess
