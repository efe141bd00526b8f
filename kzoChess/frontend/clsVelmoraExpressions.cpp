// clsVelmoraExpressions.cpp
// The expression console of the front end: a fresh archive whose current user evaluates each
// typed line with the formula language, keeping the last result in the variables S, H and DP.
// It reads the same standard-input reader as the xboard loop, so it gives the lines back to
// that loop when it is left.
#include "kzoChess/frontend/clsVelmora.h"

#include <cassert>
#include <cerrno>
#include <cstdint>
#include <memory>

#include "dorvbase/concurrency/clsStdInThread.h"
#include "dorvbase/concurrency/clsTSafeOutput.h"
#include "dorvbase/io/clsFile.h"
#include "dorvbase/text/BaseUtils.h"
#include "tavrile/archive/clsArchivio.h"
#include "tavrile/archive/clsUser.h"
#include "tavrile/formula/clsOperando.h"

namespace kzoChess {

using dorvbase::clsString;
using dorvbase::sfout;

namespace {

constexpr const char* kHelp[] = {
    "sample of commands",
    "compute             : (1 + 2) * 3 / 4",
    "set variables       : FSET('X',0x00[,'Y',0x01..-])",
    "display hexadecimal : FHEX(255)",
    "display binary      : FBIN(31)",
    "display 64 bit board: F64(0xffff00000000ffff)",
    "(return value string -> S)",
    "(return value 64 bit -> H)",
    "to exit the console : exit",
};

constexpr std::uint64_t kFileA = 0x0101010101010101;  // the repeat of a byte in every rank

clsString Decimal(std::uint64_t value) {
    return clsString(value, 10, 0);
}

// Evaluates one line, writes the result and the parser's message on one line ("2\t[Ok]"; a
// failure shows one blank as its result), then, when the line made the archive fail (a
// statement it refused), the archive's reason in brackets after a tab; keeps the result in
// S, H and DP.
void EvaluateLine(tavrile::clsArchivio& archive, tavrile::clsParser& parser,
                  const clsString& line) {
    archive.TellError(clsString());  // what the archive tells now is this line's
    clsString result = parser.RisolviStringa(line, false, false);
    clsString message;
    parser.ErrorMessage(message);
    if (result.IsEmpty()) result = " ";
    clsString shown = result + "\t[" + message + "]";
    if (!archive.GetLastError().IsEmpty()) shown += "\t[" + archive.GetLastError() + "]";
    sfout.Push(shown, true);  // one push: the line stays whole

    const std::uint64_t h = result.GetUInt64(0);
    parser.AggiungiVariabile("S", tavrile::clsOperando(result));
    parser.AggiungiVariabile("H", tavrile::clsOperando(Decimal(h)));
    parser.AggiungiVariabile("DP", tavrile::clsOperando(Decimal(h & ~(h * kFileA))));
}

}  // namespace

void clsVelmora::TestConsole() {
    // The archive lives as long as the console.
    auto archive = std::make_unique<tavrile::clsArchivio>();
    archive->CreateSystemTables();
    // A folder, a pipe or a device of the archive's name is left alone, and said so; any other
    // failure is told with its reason.
    const clsString file(kConsoleArchive);
    errno = 0;
    if (archive->SaveToKzo(file, 0, tavrile::clsArchivio::kDefaultTableCode, true, true, false,
                           clsString()) == 0)
        sfout.Push(dorvbase::clsFile::SaveFailure(file, "# error saving " + file), true);
    tavrile::clsParser* parser = archive->GetCurrentUser();
    assert(parser != nullptr);  // a new archive has its current user

    // The console variables, the samples and the help.
    parser->RisolviStringa(kConsoleVariables, false, false);
    for (const char* sample : kConsoleSamples)
        sfout.Push(parser->RisolviStringa(sample, false, false), true);
    for (const char* help : kHelp) sfout.Push(help, true);

    // Each line evaluated until "exit".
    for (clsString line; NextConsoleLine(line);) {
        if (line == "exit") break;  // == ignores case
        EvaluateLine(*archive, *parser, line);
    }

    sfout.Push("# back to xboard mode", true);
}

bool clsVelmora::NextConsoleLine(clsString& line) {
    while (GetState() == 1) {
        line = objStdIn.Pop(false);
        // The reader queues its last lines before it reports the end.
        if (line.IsEmpty() && objStdIn.IsEof()) {
            line = objStdIn.Pop(false);
            if (line.IsEmpty()) return false;
        }
        if (line.IsEmpty()) {
            dorvbase::Sleep_ms(1);
            continue;
        }
        if (line.GetLast() == '\r') line.Truncate(line.Length() - 1);
        if (!line.IsEmpty()) return true;
    }
    return false;
}

}  // namespace kzoChess
