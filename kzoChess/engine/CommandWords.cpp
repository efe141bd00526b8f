// CommandWords.cpp
// The one word splitter of the chess program's command lines.
#include "kzoChess/engine/CommandWords.h"

namespace kzoChess {

using dorvbase::clsString;

namespace {

// The first byte from pos on that is no gap; text's length when none is.
int SkipGap(const clsString& text, int pos) {
    while (pos < text.Length() && IsWordGap(text[pos])) ++pos;
    return pos;
}

// From the end of a word: pos at the next word, or -1 when none follows.
int NextStart(const clsString& text, int end) {
    const int next = SkipGap(text, end);
    return next < text.Length() ? next : -1;
}

}  // namespace

clsString NextWord(const clsString& text, int& pos) {
    if (pos < 0) return clsString();
    const int start = SkipGap(text, pos);
    int end = start;
    while (end < text.Length() && !IsWordGap(text[end])) ++end;
    pos = NextStart(text, end);
    return text.xMid(start, end - start);
}

clsString RestOfWords(const clsString& text, int pos) {
    if (pos < 0) return clsString();
    return text.xMid(SkipGap(text, pos));
}

clsString NextQuotedWord(const clsString& text, int& pos) {
    if (pos < 0) return clsString();
    const int start = SkipGap(text, pos);
    int end = start;
    for (bool quoted = false; end < text.Length() && (quoted || !IsWordGap(text[end])); ++end)
        if (text[end] == '"') quoted = !quoted;
    pos = NextStart(text, end);
    const int length = end - start;
    if (length >= 2 && text[start] == '"' && text[end - 1] == '"')
        return text.xMid(start + 1, length - 2);
    return text.xMid(start, length);
}

void SplitCommand(const clsString& line, clsString& command, clsString& arguments) {
    clsString text(line);
    if (text.GetLast() == '\r') text.Truncate(text.Length() - 1);
    int pos = 0;
    command = NextWord(text, pos);
    arguments = RestOfWords(text, pos);
}

}  // namespace kzoChess
