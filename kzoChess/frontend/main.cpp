// main.cpp
// The velmora program: the command-line arguments become a key=value list (split at the first
// "="; the first of two equal keys wins), and the front end runs on its own thread until it
// ends.
#include <memory>

#include "dorvbase/concurrency/clsTSafeOutput.h"
#include "dorvbase/platform/platform.h"
#include "dorvbase/text/clsStrings.h"
#include "kzoChess/frontend/clsVelmora.h"

int main(int argc, char* argv[]) {
    // Under a file-size limit a write that would pass it fails, is told and is cut back: the
    // signal would end the program in the middle of an append.
    dorvbase::platform::IgnoreFileSizeSignal();
    dorvbase::clsStrings args;
    for (int i = 1; i < argc; ++i) {
        const dorvbase::clsString argument(argv[i]);
        const int equals = argument.FindChar('=');
        if (equals < 0)
            args.AddString(argument, dorvbase::clsString(), false, false);
        else
            args.AddString(argument.xLeft(equals), argument.xMid(equals + 1), false, false);
    }
    // Large (it holds a whole engine), so on the heap.
    auto velmora = std::make_unique<kzoChess::clsVelmora>(args);
    if (velmora->RunJob()) velmora->Join();
    dorvbase::sfout.Push("# stop", true);
    velmora.reset();
    return 0;
}
