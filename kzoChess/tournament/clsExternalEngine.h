// clsExternalEngine.h
// A tournament player that is a chess program run as a child process: each command is a line
// on the child's standard input, each answer a line of its output, both logged.
#pragma once

#include "dorvbase/process/clsRedirectedChild.h"
#include "dorvbase/text/clsString.h"
#include "kzoChess/tournament/clsEngineInterface.h"

namespace kzoChess {

class clsExternalEngine : public clsEngineInterface, public dorvbase::clsRedirectedChild {
public:
    static constexpr int kCommandPauseMs = 100;  // after every command line
    static constexpr int kTerminateMs = 1000;    // a program's time to end after "quit"

    // Program and argument text are handed to the child as they stand (no shell).
    clsExternalEngine(const dorvbase::clsString& name, const dorvbase::clsString& program,
                      const dorvbase::clsString& arguments, clsTourneyGame* owner);
    // Logs and sends "quit", ends the child, stops its thread.
    ~clsExternalEngine() override;

    // Starts the child's thread, which starts the program; true when the thread runs.
    bool StartEngine() override;
    // SendQuit, then stops the child's thread; marks the player crashed.
    bool StopEngine() override;
    // One output line with its arrival time (GetAnswerTicks): a non-empty one is logged as
    // "<---\t" + line and translated.
    dorvbase::clsString PopResponse() override;
    // PushReply, then waits kCommandPauseMs.
    void PushCommand(const dorvbase::clsString& command) override;
    // Logs "--->\t" + reply, writes it and notes when.
    void PushReply(const dorvbase::clsString& reply) override;
    // Ready, and the child's thread runs.
    bool IsReady() const override;
    // "quit", then the child is ended.
    void SendQuit() override;
    // On the child's thread when it ends: crashed.
    void AfterTerminate() override;
};

}  // namespace kzoChess
