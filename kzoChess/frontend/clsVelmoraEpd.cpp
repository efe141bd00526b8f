// clsVelmoraEpd.cpp
// The EPD test: "\epd" reads a file of positions, each searched for a fixed time in mode 5;
// the move collected from each search is scored against the line's best moves ("bm") or
// moves to avoid ("am") before the next line is set up, and the last prints the results.
#include "kzoChess/frontend/clsVelmora.h"

#include <cerrno>
#include <cstdint>
#include <optional>

#include "dorvbase/io/clsFile.h"
#include "dorvbase/text/Ascii.h"
#include "dorvbase/text/BaseUtils.h"
#include "kzoChess/engine/CommandWords.h"
#include "kzoChess/engine/NumberText.h"
#include "kzoChess/engine/ShownText.h"

namespace kzoChess {

using dorvbase::clsString;

namespace {

// A coordinate move as it is compared: without "=", in lower case (e7e8=q and e7e8Q are
// e7e8q).
clsString Comparable(const clsString& move) {
    clsString text = move.LCase();
    text.Remove('=');
    return text;
}

}  // namespace

void clsVelmora::StartEpd(const clsString& arguments) {
    // The time: minutes or minutes:seconds; without one, or 0, a minute.
    int pos = 0;
    const clsString timeWord = NextWord(arguments, pos);
    std::int64_t time = kDefaultEpdTime;
    if (!timeWord.IsEmpty()) {
        const std::optional<std::int64_t> seconds = ClockSeconds(TextView(timeWord));
        if (!seconds) {
            PushOut("# epd [time [file]]", true);
            PushOut("# time: minutes or min:sec a position (0 or none: 1 minute); file: " +
                        clsString(kDefaultEpdFile) + " without one",
                    true);
            return;
        }
        if (*seconds > 0) time = *seconds * 1000;
    }
    clsString file = RestOfWords(arguments, pos);
    if (file.IsEmpty()) file = kDefaultEpdFile;

    // Line ends and blank lines are no part of the positions; a line is one position however
    // long it is. A file that cannot be read changes nothing, a search under way included.
    if (const clsString fault = dorvbase::clsFile::ReadFault(file); !fault.IsEmpty()) {
        PushOut(fault, true);
        return;
    }
    clsString text;
    dorvbase::clsCStrings lines;
    text.LoadFromFile(file);
    if (lines.SetText(text, '\n', false) < 0) {  // no memory for the lines
        errno = ENOMEM;
        PushOut(dorvbase::clsFile::ReadFailure(file), true);
        return;
    }
    // A line of white space alone (blanks, TABs, a CR, a vertical tab, a form feed) is blank.
    for (int i = 0; i < lines.Count(); ++i) {
        clsString* line = lines.GetItem(i);
        if (line && dorvbase::IsAsciiSpaces(line->c_str())) line->ClearExt(false, false);
    }
    lines.Trim(false, true);
    lines.RemoveEmptyRows(true);

    // A game's search under way moves first; a test under way ends here, its search not
    // collected.
    if (mode_ == mdEpd)
        StopSearch();
    else
        MoveNow();
    epdPending_ = epdNext_ = false;
    PushOut("# time " + DecimalText(time) + " ms - file " + file, true);
    if (lines.Count() == 0) {
        PushOut("# test results: 0/0 00%", true);
        return;
    }
    epdLines_.Clear(true, false);
    for (int i = 0; i < lines.Count(); ++i) epdLines_.cAdd(*lines.GetItem(i), 1);
    epdIndex_ = epdScore_ = epdUnjudged_ = 0;
    baseTime_ = time;
    mode_ = mdEpd;

    // The first position; each solved or failed test starts the next.
    TestNext();
}

bool clsVelmora::TestPosition(const clsString& line) {
    engine_.Stop();
    PushOut("# testing: " + line, true);
    // A position that setboard refuses is not searched: the engine would take a king.
    if (RefusePosition(line)) return false;
    SetFEN(line);  // the engine keeps the operations after the position
    // Without a move to compare with, the search could only be called bad: not counted.
    const dorvbase::clsStrings& operations = engine_.GetEPDOperations();
    if (operations.GetString(clsString("bm")).IsSpaces() &&
        operations.GetString(clsString("am")).IsSpaces()) {
        PushOut("# no best or avoid move: " + line, true);
        ++epdUnjudged_;
        return false;
    }
    epdPending_ = true;
    ComputeMove();
    return true;
}

void clsVelmora::TestNext() {
    // Refused positions are passed over, unsolved; lines that cannot be judged uncounted.
    for (; epdIndex_ < epdLines_.Count(); ++epdIndex_)
        if (TestPosition(*epdLines_.GetItem(epdIndex_))) return;
    const int count = epdLines_.Count() - epdUnjudged_;
    PushOut("# test results: " + DecimalText(epdScore_) + "/" + DecimalText(count) + " " +
                clsString(count == 0 ? 0 : epdScore_ * 100 / count, 2) + "%",
            true);
}

void clsVelmora::EpdStep(const clsString& move) {
    // Solved by any best move, or, when the line names moves to avoid, by none of them.
    epdPending_ = false;
    const clsString played = Comparable(move);
    const dorvbase::clsStrings& operations = engine_.GetEPDOperations();
    int bestMoves = 0;
    int avoidMoves = 0;
    const bool best = ListHolds(operations.GetString(clsString("bm")), played, bestMoves);
    const bool avoided = ListHolds(operations.GetString(clsString("am")), played, avoidMoves);
    const bool solved = best || (avoidMoves > 0 && !avoided);

    if (solved) {
        ++epdScore_;
        PushOut("# move " + move + " ok ---> score : " + DecimalText(epdScore_), true);
    } else {
        PushOut("# move " + move + " bad!", true);
    }

    // The next position, or the results after the last, once the engine is free of commands.
    ++epdIndex_;
    epdNext_ = true;
}

bool clsVelmora::ListHolds(const clsString& list, const clsString& played, int& counted) {
    counted = 0;
    bool holds = false;
    int pos = 0;
    for (clsString text = NextWord(list, pos); !text.IsEmpty(); text = NextWord(list, pos)) {
        // EPD writes promotions as e8=Q; the engine's masks have the letter in lower case.
        clsString word = text;
        const int equals = word.FindChar('=');
        if (equals >= 0 && equals + 1 < word.Length())
            word = word.xLeft(equals + 1) + word.xMid(equals + 1).LCase();
        const clsString clean = engine_.ConvertToCleanMove(word, false);
        if (clean.IsEmpty()) {
            PushOut("# bad move in EPD: " + ShownText(text), true);
            continue;
        }
        ++counted;
        if (Comparable(clean) == played) holds = true;
    }
    return holds;
}

}  // namespace kzoChess
