// StartupWords.h
// The words velmora is started with, checked before it starts: a word that is no key it knows,
// or a key's value it cannot take, is told on the error output with the keys there are. An
// interface such as xboard passes no such word, so the program then goes on as it would;
// only a "-use" it does not know stops it, since it could not do what it was started for.
#pragma once

#include <string>
#include <vector>

namespace kzoChess {

// The exit status of a start that stops here.
inline constexpr int kExitUsage = 2;

// The keys, as the README documents them.
inline constexpr const char* kStartupKeys =
    "memory=N -soul=NAME -load=FILE book=FILE -log=FILE -nopopcnt -random -timed "
    "-proportional=P -use=tourney -ini=FILE.xml";

struct StartupCheck {
    std::vector<std::string> told;  // lines for the error output, in the order of the words
    bool stop = false;              // the program cannot run: it ends with kExitUsage
};

// Checks the words (the arguments after the program's name). Keys are compared without regard
// to case and the first of two equal keys counts, as the program reads them; a later one is not
// looked at. Each line begins with "velmora: " and the word:
//   a word that is no key        "unknown start-up word (the keys: ...)"
//   a switch given a value       "-nopopcnt takes no value"
//   a number that is none        "not a number: it counts 0" (memory, -proportional)
//   a soul that is not built in  "no built-in soul (the souls: ...)"
//   -use other than tourney      "unknown use (the keys: ...)": stop
//   -ini without -use=tourney    "read only with -use=tourney"
StartupCheck CheckStartupWords(const std::vector<std::string>& words);

}  // namespace kzoChess
