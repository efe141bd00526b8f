// clsExternalEngine.cpp
// The external player over a redirected child: logged lines, the pause after each command,
// and the quit-then-terminate stop.
#include "kzoChess/tournament/clsExternalEngine.h"

#include "dorvbase/text/BaseUtils.h"
#include "dorvbase/values/clsTimer.h"

namespace kzoChess {

using dorvbase::clsString;

clsExternalEngine::clsExternalEngine(const clsString& name, const clsString& program,
                                     const clsString& arguments, clsTourneyGame* owner)
    : clsEngineInterface(name, owner) {
    SetChildProcess(program, arguments);
}

clsExternalEngine::~clsExternalEngine() {
    clsEngineInterface::SendQuit();
    Terminate(kTerminateMs);
    // The thread calls our AfterTerminate: it must be over before this object's parts go.
    CancelAndWait();
    crashed_ = true;
}

bool clsExternalEngine::StartEngine() {
    crashed_ = false;
    return RunJob();
}

bool clsExternalEngine::StopEngine() {
    SendQuit();
    const bool cancelled = Cancel();
    crashed_ = true;
    return cancelled;
}

clsString clsExternalEngine::PopResponse() {
    clsString line;
    answerTicks_ = 0;
    if (!PopLine(line, answerTicks_) || line.IsEmpty()) return clsString();
    PushLog("<---\t" + line);
    return ConvertResponse(line, answerTicks_);
}

void clsExternalEngine::PushCommand(const clsString& command) {
    PushReply(command);
    dorvbase::Sleep_ms(kCommandPauseMs);
}

void clsExternalEngine::PushReply(const clsString& reply) {
    PushLog("--->\t" + reply);
    // Noted before the write: the program's clock runs from before it can read the line.
    commandTicks_ = dorvbase::GetTicks();
    PushLine(reply);
}

bool clsExternalEngine::IsReady() const {
    return ready_ && GetState() == 1;
}

void clsExternalEngine::SendQuit() {
    clsEngineInterface::SendQuit();
    Terminate(kTerminateMs);
}

void clsExternalEngine::AfterTerminate() {
    crashed_ = true;
}

}  // namespace kzoChess
