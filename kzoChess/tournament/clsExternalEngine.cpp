// clsExternalEngine.cpp
// The external player over a redirected child: logged lines, the pause after each command,
// and the quit-then-terminate stop.
#include "kzoChess/tournament/clsExternalEngine.h"

#include "dorvbase/text/BaseUtils.h"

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
    const clsString line = PopLine();
    if (line.IsEmpty()) return clsString();
    PushLog("<---\t" + line);
    return ConvertResponse(line);
}

void clsExternalEngine::PushCommand(const clsString& command) {
    PushLog("--->\t" + command);
    PushLine(command);
    dorvbase::Sleep_ms(kCommandPauseMs);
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
