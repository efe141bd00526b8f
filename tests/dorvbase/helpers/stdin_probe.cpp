// stdin_probe.cpp
// Runs the standard-input reader objStdIn in a program of its own, for its tests (argv[1]):
//   read    reads until the input ends, then writes "line:<text>" for every queued line (a CR
//           shown as \r) and "eof" when the reader saw the end of the input.
//   cancel  starts the reader, waits until it has queued a first line (it is then in its loop),
//           cancels it while the input stays open and silent, and writes "running=<0|1>" as
//           seen at once; the program then ends, joining the reader.
#include <chrono>
#include <string>

#include "dorvbase/text/BaseUtils.h"
#include "dorvbase/concurrency/clsStdInThread.h"
#include "dorvbase/concurrency/clsTSafeOutput.h"

using dorvbase::clsString;
using dorvbase::sfout;
using kzoChess::objStdIn;

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "read";
    if (!objStdIn.RunJob()) return 1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    if (mode == "cancel") {
        while (objStdIn.Count() == 0 && std::chrono::steady_clock::now() < deadline)
            dorvbase::Sleep_ms(1);
        objStdIn.Cancel();
        sfout.Push(objStdIn.IsRunning() ? "running=1" : "running=0", true);
        return 0;
    }
    while (objStdIn.IsRunning() && std::chrono::steady_clock::now() < deadline)
        dorvbase::Sleep_ms(1);
    for (clsString line = objStdIn.Pop(false); !line.IsEmpty(); line = objStdIn.Pop(false))
        sfout.Push(clsString("line:") + line.Replace("\r", "\\r"), true);
    if (objStdIn.IsEof()) sfout.Push("eof", true);
    return 0;
}
