// clsVelmoraCommands.cpp
// The command interpreter: the command log, moves of the interface and the xboard protocol
// commands in their matching order; the backslash commands are handed to
// clsVelmoraConsole.cpp, anything else is an unknown command.
#include "kzoChess/frontend/clsVelmora.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "dorvbase/concurrency/clsTSafeOutput.h"
#include "dorvbase/text/BaseUtils.h"
#include "dorvbase/values/clsTimer.h"
#include "kzoChess/engine/CommandWords.h"
#include "kzoChess/engine/NumberText.h"

namespace kzoChess {

using dorvbase::clsString;
using dorvbase::sfout;

namespace {

// A number of the protocol, read leniently (NumberText.h): 0 for a text that is no number,
// held to the int range so that later products cannot overflow.
std::int64_t Number(const clsString& text) {
    return NumberOrZero(TextView(text), INT_MIN, INT_MAX);
}

// The nineteen features announced by "protover", in their order.
constexpr const char* kFeatures[][2] = {
    {"ping", "1"},
    {"setboard", "1"},
    {"usermove", "1"},
    {"time", "1"},
    {"draw", "1"},
    {"reuse", "1"},
    {"myname", "\"Velmora 3.1.27\""},
    {"ics", "1"},
    {"name", "1"},
    {"debug", "1"},
    {"memory", "1"},
    {"smp", "1"},
    {"nps", "0"},
    {"san", "0"},
    {"sigint", "0"},
    {"sigterm", "0"},
    {"analyze", "0"},
    {"colors", "0"},
    {"done", "1"},
};

}  // namespace

void clsVelmora::OpenLog() {
    if (logFile_.IsEmpty()) return;
    if (const int error = log_.Open(logFile_.c_str()); error != 0) TellLogError(error);
}

void clsVelmora::LogCommand(const clsString& command, const clsString& arguments) {
    if (!log_.IsOpen()) return;
    // No line end: the entries run together in the file.
    const clsString entry = command + "\t" + arguments;
    if (const int error = log_.Append({entry.c_str(), static_cast<std::size_t>(entry.Length())});
        error != 0)
        TellLogError(error);
}

void clsVelmora::CloseLog() {
    if (const int error = log_.Close(kLogCloseWaitMs); error != 0) TellLogError(error);
}

void clsVelmora::TellLogError(int error) {
    const char* reason = error == ENXIO || error == EPIPE ? "no process reads the pipe"
                         : error == EAGAIN                ? "the reader does not keep up"
                                                          : std::strerror(error);
    PushOut("# cannot write the log " + logFile_ + ": " + reason, true);
}

void clsVelmora::StopSearch() {
    engine_.Stop();
    int score = 0;
    engine_.UserGetBestMove(true, score);  // an uncollected move is not played later
}

void clsVelmora::MoveNow() {
    if (mode_ == mdForce) {
        StopSearch();
        return;
    }
    // Stopped only once it has a move to play, as at a deadline: a move is never lost.
    int score = 0;
    while (engine_.IsRunning() && engine_.UserGetBestMove(false, score).IsEmpty())
        dorvbase::Sleep_ms(1);
    engine_.Stop();
    TakeMove(dorvbase::GetTicks());
    Pong();
}

int clsVelmora::XBoardCommand(const clsString& command, const clsString& arguments) {
    LogCommand(command, arguments);
    if (command == "usermove") return UserMove(arguments);
    if (command.Length() >= 2 && command[1] >= '1' && command[1] <= '8') return UserMove(command);
    int result = rcDone;
    if (ProtocolCommand(command, arguments, result)) return result;
    if (ConsoleCommand(command, arguments, result)) return result;
    PushOut("Error (unknown command): " + command, true);
    return rcConsole;
}

int clsVelmora::UserMove(const clsString& move) {
    StopSearch();  // the search never sees its board change
    // Coordinate text, else standard algebraic notation; anything more is no move. The
    // history takes the engine's position before the move: "\\moves" changes the board
    // without storing it.
    const clsString fenBefore = engine_.GetFEN();
    const clsBoard before = engine_.GetCurrentBoard();
    clsString clean;
    if (engine_.UserMove(move) == 0 && !engine_.PlayAlgebraicMove(move, clean)) {
        PushOut("Illegal move: " + move, true);
        return rcRefused;
    }
    RecordMove(fenBefore, before);
    if (mode_ == mdForce)
        PushOut("# I'm not thinking", true);
    else if (mode_ != mdEpd)
        ComputeMove();
    return rcDone;
}

void clsVelmora::TakeBack(int plies) {
    if (history_.Count() == 0) {
        StartGame(clsString());  // the start position
        return;
    }
    clsString fen;
    for (int i = 0; i < plies && history_.Count() > 0; ++i) {
        fen = history_.cPop();
        reached_.pop_back();
    }
    SetFEN(fen);
}

void clsVelmora::RecordMove(const clsString& fenBefore, const clsBoard& before) {
    history_.cAdd(fenBefore, 1);
    StorePosition(engine_.GetFEN());
    // A capture or a pawn move starts the count again, and so does a move from a board that is
    // not the game's last position ("\\moves"): what came before it is not known.
    const clsBoard& after = engine_.GetCurrentBoard();
    const bool irreversible = after.word_[kPawn] != before.word_[kPawn] ||
                              std::popcount(after.all_) < std::popcount(before.all_);
    const Reached& last = reached_.back();
    const int quietPlies = irreversible || last.key_ != before.GetRepetitionKey()
                               ? 0
                               : std::min(last.quietPlies_ + 1, kFiftyMovePlies);
    reached_.push_back({after.GetRepetitionKey(), quietPlies});
}

void clsVelmora::StartGame(const clsString& fen) {
    engine_.SetFullmoveNumber(1);  // a FEN without counters starts at move 1
    SetFEN(fen);
    history_.Clear(true, false);
    reached_.assign(1, {engine_.GetCurrentBoard().GetRepetitionKey(),
                        std::min(engine_.GetHalfmoveClock(), kFiftyMovePlies)});
    const std::int64_t first = std::max(engine_.GetFullmoveNumber(), 1);
    startPly_ = 2 * (first - 1) + (engine_.IsWhite() ? 0 : 1);
    creditedPeriod_ = ControlPeriod();
}

bool clsVelmora::RefusePosition(const clsString& fen) {
    const clsString fault = engine_.FENFault(fen);  // reads only the text: a search may run
    if (fault.IsEmpty()) return false;
    PushOut("# illegal position: " + fault, true);
    return true;
}

void clsVelmora::SetBoard(const clsString& arguments) {
    const clsString fen = RestOfWords(arguments, 0);
    if (RefusePosition(fen)) {
        if (xboard_) PushOut("tellusererror Illegal position", true);
        return;
    }
    StopSearch();
    StartGame(fen);
}

bool clsVelmora::ProtocolCommand(const clsString& command, const clsString& arguments,
                                 int& result) {
    result = rcDone;
    if (command == "xboard") {
        xboard_ = true;
        PushOut("", true);
    } else if (command == "?") {
        // The loop plays the best move found so far; a search without one yet is stopped by
        // the loop as soon as it has one.
        int score = 0;
        if (!engine_.UserGetBestMove(false, score).IsEmpty())
            engine_.Stop();
        else if (engine_.IsRunning())
            deadline_ = dorvbase::GetTicks();
    } else if (command == "protover") {
        features_.Clear(true);
        for (const auto& feature : kFeatures)
            features_.AddString(feature[0], feature[1], false, false);
        PushOut("feature " + features_.GetText(" ", true, true, 0, -1), true);
    } else if (command == "accepted" || command == "rejected") {
    } else if (command == "ping") {
        // A search that has ended writes its move first: the answer follows every move made
        // for the states before the ping.
        pendingPing_ = arguments;
        if (!engine_.IsRunning()) {
            if (mode_ != mdForce) CollectMove(dorvbase::GetTicks());
            Pong();
        }
    } else if (command == "variant") {
    } else if (command == "new") {
        mode_ = mdForce;
        StopSearch();
        StartGame(kStartFEN);  // the takebacks of the game before are gone
        ownClock_ = opponentClock_ = kDefaultBaseTime;
        mode_ = mdBlack;
    } else if (command == "quit") {
        mode_ = mdForce;
        StopSearch();
        result = rcQuit;
    } else if (command == "force") {
        mode_ = mdForce;
        StopSearch();
    } else if (command == "go") {
        StopSearch();
        mode_ = engine_.IsWhite() ? mdWhite : mdBlack;
        result = ComputeMove() ? 1 : 0;  // 1: the search started
    } else if (command == "white" || command == "black") {
        mode_ = mdForce;
        StopSearch();
        mode_ = command == "white" ? mdBlack : mdWhite;
    } else if (command == "level") {
        int pos = 0;
        const clsString moves = NextWord(arguments, pos);
        const clsString base = NextWord(arguments, pos);
        const clsString increment = NextWord(arguments, pos);
        movesPerControl_ = Number(moves);
        baseTime_ = LeadingClockSeconds(TextView(base)) * 1000;
        increment_ = Number(increment) * 1000;
        ownClock_ = opponentClock_ = baseTime_;
        creditedPeriod_ = ControlPeriod();  // the clocks hold the time of this period
        result = rcConsole;
    } else if (command == "sd") {
        engine_.SetMaxDepth(arguments.IsEmpty() ? 2 : static_cast<int>(Number(arguments)));
    } else if (command == "time") {
        ownClock_ = Number(arguments) * 10;
        clockFromInterface_ = true;
        sfout.Push("# engine time set to " + DecimalText(ownClock_) + " ms", true);
    } else if (command == "otim") {
        opponentClock_ = Number(arguments) * 10;
        sfout.Push("# opponent time set to " + DecimalText(opponentClock_) + " ms", true);
    } else if (command == "draw") {
        result = rcNoEffect;  // offers are declined silently
    } else if (command == "result") {
        mode_ = mdForce;
        StopSearch();
        // The result and its comment, one blank apart whatever stood between them.
        int pos = 0;
        const clsString marker = NextWord(arguments, pos);
        const clsString why = RestOfWords(arguments, pos);
        PushOut("# result " + (why.IsEmpty() ? marker : marker + " " + why), true);
        result = rcConsole;
    } else if (command == "setboard") {
        SetBoard(arguments);
    } else if (command == "edit" || command == "hint") {
        result = rcNoEffect;
    } else if (command == "ics") {
    } else if (command == "bk") {
        MoveNow();  // the hint reads the engine's board and book
        BookHint();
    } else if (command == "undo") {
        mode_ = mdForce;
        StopSearch();
        TakeBack(1);
    } else if (command == "remove") {
        StopSearch();  // one move of each side; the mode stays
        TakeBack(2);
    } else if (command == "easy" || command == "hard") {
    } else if (command == "post" || command == "nopost") {
        post_ = command == "post";
    } else if (command == "analyze") {
        result = rcNoEffect;
    } else if (command == "name") {
        PushOut(kName, true);
    } else if (command == "rating") {
        PushOut("1350 1350", true);
    } else if (command == "computer") {
        PushOut("# hello my peer!", true);
    } else if (command == "memory") {
        engine_.GetOptionList().AddString("memory", arguments, false, false);
        if (!engine_.IsRunning())
            SetMemory(arguments.IsEmpty() ? memory_ : static_cast<int>(Number(arguments)));
    } else if (command == "option") {
        engine_.GetOptionList().AddString(arguments.TokenLeft('='), arguments.TokenRight('='),
                                          false, false);
    } else if (command == "cores") {
        engine_.GetOptionList().AddString("cores", arguments, false, false);
    } else if (command == "perft" || command == "divide") {
        MoveNow();  // the count runs on the engine's nodes
        int pos = 0;
        const int depth = static_cast<int>(Number(NextWord(arguments, pos)));
        if (command == "divide") {
            engine_.Perft(depth, true);
        } else {
            dorvbase::clsTimer timer("perft", true, clsString());
            engine_.Perft(depth, false);
            const std::uint64_t ms = timer.Stop();
            const std::uint64_t nodes = engine_.GetNodes();
            PushOut("Nodes: " + UnsignedText(nodes) + ", Time: " + UnsignedText(ms) +
                        " ms, Nodes/s: " + UnsignedText(nodes * 1000 / (ms + 1)),
                    true);
        }
        result = rcConsole;
    } else if (command == "\\") {
        MoveNow();  // the board is read
        debugBoard_ = !debugBoard_;
        engine_.DebugBoard();
        int pos = 0;
        if (NextWord(arguments, pos).GetFirst() == 'm') ListMoves();
        result = rcConsole;
    } else {
        return false;
    }
    return true;
}

}  // namespace kzoChess
