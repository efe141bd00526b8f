// CommandWords.h
// The chess program's one word splitter: every command line it reads (a console command, an
// xboard command of the interface, an engine's answer in a tournament) and the fields of a
// FEN are split here. Words stand apart by blanks and TABs, any run of them, so a command
// reads the same whichever gap stands between its words.
//
//   int pos = 0;
//   const clsString file = NextWord(arguments, pos);   // "g.vlk" of "g.vlk \t 2"
//   const clsString limit = NextWord(arguments, pos);  // "2"
#pragma once

#include "dorvbase/text/clsString.h"

namespace kzoChess {

// Whether c sets words apart: a blank or a TAB.
constexpr bool IsWordGap(char c) {
    return c == ' ' || c == '\t';
}

// The word of text at pos, past the gap there; pos moves past the gap after it, to where the
// next word begins (the rest of the line), or to -1 when no word follows. Empty once the words
// are used up (pos -1).
dorvbase::clsString NextWord(const dorvbase::clsString& text, int& pos);

// The rest of text from the word at pos on, past the gap there, as it stands (its inner and
// trailing gaps kept): a name that may hold blanks. Empty for pos -1.
dorvbase::clsString RestOfWords(const dorvbase::clsString& text, int pos);

// As NextWord, where a part of the word in double quotes may hold gaps; the double quotes
// around the whole word are removed ("\"my games\"" is the word my games).
dorvbase::clsString NextQuotedWord(const dorvbase::clsString& text, int& pos);

// A command line as its command word and its arguments, the rest from the next word on; one
// trailing CR of the line is dropped.
void SplitCommand(const dorvbase::clsString& line, dorvbase::clsString& command,
                  dorvbase::clsString& arguments);

}  // namespace kzoChess
