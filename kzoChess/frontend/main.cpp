// main.cpp
// The velmora program: the command-line arguments become a key=value list (split at the first
// "="; the first of two equal keys wins), words it does not know are told on the error output,
// and the front end runs on its own thread until it ends. The exit status tells whether it
// could do what it was started for (clsVelmora::ExitStatus, kExitUsage).
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "dorvbase/concurrency/clsTSafeOutput.h"
#include "dorvbase/text/clsStrings.h"
#include "kzoChess/frontend/StartupWords.h"
#include "kzoChess/frontend/clsVelmora.h"

int main(int argc, char* argv[]) {
    const std::vector<std::string> words(argv + (argc > 0 ? 1 : 0), argv + argc);
    const kzoChess::StartupCheck check = kzoChess::CheckStartupWords(words);
    for (const std::string& line : check.told) std::cerr << line << '\n';
    if (check.stop) return kzoChess::kExitUsage;

    dorvbase::clsStrings args;
    for (const std::string& word : words) {
        const dorvbase::clsString argument(word.c_str());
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
    const int status = velmora->ExitStatus();
    velmora.reset();
    return status;
}
