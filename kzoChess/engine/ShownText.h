// ShownText.h
// How the console lines show a text that was refused: whole when it is short, else its start
// and its length, so that a huge junk word never makes a huge line.
#pragma once

#include "dorvbase/text/clsString.h"
#include "kzoChess/engine/NumberText.h"

namespace kzoChess {

constexpr int kShownBytes = 64;  // bytes of a refused text shown

// The text, or its first kShownBytes bytes cut at a character's start (the line stays
// UTF-8), "... (", its length and " bytes)".
inline dorvbase::clsString ShownText(const dorvbase::clsString& text) {
    if (text.Length() <= kShownBytes) return text;
    return text.utf8Left(kShownBytes) + "... (" + DecimalText(text.Length()) + " bytes)";
}

}  // namespace kzoChess
