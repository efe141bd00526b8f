// clsVelmoraConsole.cpp
// The backslash console commands of the front end: debugging, souls, moves on the engine's
// board, and the opening books (load, save, list, merge, convert, build from PGN files).
#include "kzoChess/clsVelmora.h"

#include <cstdlib>

namespace kzoChess {

using dorvbase::clsString;

bool clsVelmora::ConsoleCommand(const clsString& command, const clsString& arguments, int& result) {
    result = rcConsole;
    if (command == "\\dbg") {
        engine_.SetDebugLevel(static_cast<int>(std::strtol(arguments.c_str(), nullptr, 10)));
        XBoardCommand("level", "0 30 0");
        XBoardCommand("post", clsString());
        XBoardCommand("go", clsString());
        result = rcDone;
    } else if (command == "\\loadsoul") {
        StopSearch();
        clsString text;
        text.LoadFromFile(arguments);  // a missing file reads as an empty text
        PushOut("# new soul: " + text, true);
        engine_.SetSoulParameters(text);
        result = rcDone;
    } else if (command == "\\moves") {
        // On the engine's board only: the position text and the history stay.
        StopSearch();
        clsString moves(arguments);
        moves.Remove(':');
        bool played = false;
        for (int pos = 0; pos >= 0;) {
            const clsString move = moves.Token(' ', pos);
            if (move.IsEmpty()) continue;
            engine_.UserMove(move);  // a refused move is passed over
            engine_.DebugBoard();
            played = true;
        }
        if (!played) engine_.DebugBoard();
    } else if (command == "\\soul") {
        StopSearch();
        engine_.SetSoul(arguments);
    } else if (command == "\\testsouls") {
    } else {
        return false;
    }
    return true;
}

void clsVelmora::BookHint() {
    PushOut(" no book moves found\n\n", true);
}

}  // namespace kzoChess
