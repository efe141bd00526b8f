// clsVelmora.cpp
// The front end's life: construction from the command-line list, the thread body with its
// banner and its 1 ms input loop (deadline, thinking lines, move collection, commands), and the
// goodbye.
#include "kzoChess/frontend/clsVelmora.h"

#include <climits>
#include <iostream>

#include "dorvbase/concurrency/clsStdInThread.h"
#include "dorvbase/concurrency/clsTSafeOutput.h"
#include "dorvbase/text/BaseUtils.h"
#include "dorvbase/values/clsTimer.h"
#include "kzoChess/engine/NumberText.h"

namespace kzoChess {

using dorvbase::clsString;

clsVelmora::clsVelmora(const dorvbase::clsStrings& args)
    : clsThread("Velmora"), engine_(&share_, args, false, 0), settings_(args) {
    logFile_ = settings_.GetString(clsString("-log"));
    int megabytes = memory_;
    const clsString memory = settings_.GetString(clsString("memory"));
    if (!memory.IsEmpty())  // read leniently (NumberText.h): no number counts 0
        megabytes = static_cast<int>(NumberOrZero(TextView(memory), INT_MIN, INT_MAX));
    if (!SetMemory(megabytes)) SetMemory(memory_);  // more than the machine has: the default
    failed_ = engine_.NamedBookFailed();
    StartGame(kStartFEN);
    // Learning runs on this thread: a quit typed meanwhile is answered there.
    learning_.SetQuitWaiting([this] { return QuitWaiting(); });
    const clsString soul = settings_.GetString(clsString("-soul"));
    if (!soul.IsEmpty()) (void)engine_.SetSoul(soul);  // refused: told, Simple5 stays
}

clsVelmora::~clsVelmora() {
    CancelAndWait();  // the loop uses the members below
    engine_.Stop();
    kzoChess::objStdIn.Cancel();  // the reader looks at its state every few milliseconds
    tournaments_.Clear(true);     // each ends its games and waits for its threads
    PushOut("# bye bye", true);
    dorvbase::sfout.Flush(std::cout);
}

bool clsVelmora::Execute() {
    // Banner.
    PushOut(clsString("# ") + kName, true);
    PushOut(bPopCntOk ? "# PopCount enabled" : "# PopCount disabled", true);
    OpenLog();

    // Tournament mode: no input is read; the program ends with the tournament. Without a
    // description it tells how to name one.
    if (settings_.GetString(clsString("-use")) == "tourney") {
        const int held = tournaments_.Count();
        const clsString description = settings_.GetString(clsString("-ini"));
        if (description.IsEmpty())
            PushOut("# velmora -use=tourney -ini=tourney_file.xml", true);
        else
            PushCommand("\\tourney " + description);
        const clsTourney* tourney =
            tournaments_.Count() > held ? tournaments_.GetItem(held) : nullptr;
        while (tourney && tourney->GetState() != 0 && GetState() == 1) dorvbase::Sleep_ms(1);
        failed_ = failed_ || !tourney || tourney->Failed();
        CloseLog();
        PushOut("# end", true);
        return true;
    }

    // A soul file, a new game, the reader.
    const clsString soulFile = settings_.GetString(clsString("-load"));
    if (!soulFile.IsEmpty() && PushCommand("\\loadsoul " + soulFile) != rcDone) failed_ = true;
    PushCommand("new");
    kzoChess::objStdIn.RunJob();

    // One pass per millisecond until "quit", the end of the input or a cancel.
    // One pass per millisecond while there is something to do; after kIdlePasses passes
    // without a search or a line the loop naps kIdleNapMs per pass, which keeps a waiting
    // program near no processor time at the cost of a few milliseconds' answer to the
    // first line that ends the wait.
    constexpr int kIdlePasses = 100;
    constexpr int kIdleNapMs = 10;
    int idlePasses = 0;
    while (GetState() == 1) {
        const std::int64_t now = dorvbase::GetTicks();
        const bool searching = engine_.IsRunning();
        idlePasses = searching ? 0 : idlePasses + 1;
        if (searching) {
            int score = 0;
            if (deadline_ != 0 && now > deadline_ &&
                !engine_.UserGetBestMove(false, score).IsEmpty()) {
                // Stopped only once it has a move to play: a clock at or below zero still
                // gets an answer.
                PushOut("# time has expired", true);
                engine_.Stop();
            } else if (now - lastPV_ > 999999) {
                lastPV_ = now;
                SendPV();
            }
        } else if (mode_ != mdForce) {
            CollectMove(now);
            Pong();
        }

        // What a slow reader of the log could not take yet goes on while the loop waits.
        if (const int error = log_.Flush(); error != 0) TellLogError(error);
        dorvbase::Sleep_ms(idlePasses > kIdlePasses ? kIdleNapMs : 1);
        clsString line = kzoChess::objStdIn.Pop(false);
        if (!line.IsEmpty()) idlePasses = 0;
        if (line.IsEmpty()) {
            if (!kzoChess::objStdIn.IsEof()) continue;
            // The interface closed the pipe: the lines read before the end still count.
            line = kzoChess::objStdIn.Pop(false);
            if (line.IsEmpty()) line = "quit";
        }
        clsString command, arguments;
        SplitCommand(line, command, arguments);
        if (command.IsEmpty() && arguments.IsEmpty()) continue;  // a bare CR
        if (XBoardCommand(command, arguments) == rcQuit) {
            kzoChess::objStdIn.Cancel();
            break;
        }
    }

    CloseLog();
    PushOut("# end", true);
    return true;
}

bool clsVelmora::QuitWaiting() const {
    for (int i = 0; i < kzoChess::objStdIn.Count(); ++i) {
        clsString command, arguments;
        SplitCommand(kzoChess::objStdIn.Peek(i), command, arguments);
        if (command == "quit") return true;
    }
    return false;
}

int clsVelmora::PushCommand(const clsString& line) {
    clsString command, arguments;
    SplitCommand(line, command, arguments);
    return XBoardCommand(command, arguments);
}

}  // namespace kzoChess
