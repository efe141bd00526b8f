// clsStringEdit.cpp
// Editing of strings: trimming and truncating, removing bytes and runs of
// blanks, replacing spans and occurrences, ASCII case conversion.
#include <algorithm>
#include <cctype>
#include <cstring>

#include "dorvbase/text/Ascii.h"
#include "dorvbase/text/BaseUtils.h"
#include "dorvbase/text/clsString.h"

namespace dorvbase {

namespace {

// Space, CR and LF; a TAB is not blank.
bool IsBlank(char c) {
    return c == ' ' || c == '\r' || c == '\n';
}

}  // namespace

// ---------------------------------------------------------------- trimming

clsString& clsString::Trim(char c, bool bRight, bool bRightOnly) {
    // With both flags false only the left side is trimmed; bRightOnly both forces the right trim
    // and suppresses the left one.
    if (bRight || bRightOnly) RTrim(c);
    if (!bRightOnly) LTrim(c);
    return *this;
}

clsString& clsString::LTrim(char c) {
    // The run of c at the front is counted and then cut.
    return TruncateLeft(CountChar(c, ccLeading));
}

clsString& clsString::RTrim(char c) {
    return TruncateRight(CountChar(c, ccTrailing));
}

clsString& clsString::TrimRN(bool bLeft) {
    if (!buffer_) return *this;
    int start = 0;
    if (bLeft)
        while (start < length_ && IsBlank(buffer_[start])) ++start;
    int end = length_;
    while (end > start && IsBlank(buffer_[end - 1])) --end;
    // memmove because the kept span and its destination overlap.
    std::memmove(buffer_, buffer_ + start, end - start);
    buffer_[end - start] = 0;
    // The length is taken from the terminator, so bytes after an embedded NUL are dropped.
    length_ = static_cast<int>(std::strlen(buffer_));
    return *this;
}

clsString& clsString::Truncate(int n) {
    if (!buffer_) return *this;
    // A negative length empties the string; a length at or above the current one changes nothing.
    if (n < 0) n = 0;
    if (n < length_) {
        length_ = n;
        buffer_[n] = 0;
    }
    return *this;
}

clsString& clsString::TruncateRight(int n) {
    if (n < 0) return *this;
    // Cuts n bytes from the end; n at or past the length empties the string, and a negative n does
    // nothing.
    return Truncate(n >= length_ ? 0 : length_ - n);
}

clsString& clsString::TruncateLeft(int n) {
    if (n < 0) {
        // A negative count is handed to ClearExt rather than removing bytes.
        ClearExt(true, false);
        return *this;
    }
    if (n == 0 || length_ == 0) return *this;
    if (n >= length_) return Truncate(0);
    // The +1 moves the terminator too, e.g. "abcde" with n 2 moves "cde" and its NUL, 4 bytes.
    std::memmove(buffer_, buffer_ + n, length_ - n + 1);
    length_ -= n;
    return *this;
}

// ---------------------------------------------------------------- removing

clsString& clsString::Remove(int pos, int n) {
    // A count below 1 or a position outside the string leaves it unchanged.
    if (n < 1 || pos < 0 || pos >= length_) return *this;
    // A span that reaches the end is a plain truncation.
    if (n >= length_ - pos) return Truncate(pos);
    // "abcdef" with Remove(1, 2) moves 4 bytes, terminator included, giving "adef".
    std::memmove(buffer_ + pos, buffer_ + pos + n, length_ - pos - n + 1);
    length_ -= n;
    return *this;
}

clsString& clsString::Remove(char c) {
    int w = 0;
    for (int i = 0; i < length_; ++i)
        if (buffer_[i] != c) buffer_[w++] = buffer_[i];
    if (buffer_) buffer_[w] = 0;
    length_ = w;
    return *this;
}

clsString& clsString::RemoveDoubleSpaces(bool bAfterPunct) {
    if (!buffer_) return *this;
    int w = 0;
    bool afterPunct = false;  // blanks after punctuation are dropped
    for (int r = 0; r < length_;) {
        const char b = buffer_[r];
        // An unterminated quote copies everything to the end unchanged.
        if (b == '"' || b == '\'') {
            // A quoted section is copied as it stands, quotes included.
            buffer_[w++] = buffer_[r++];
            while (r < length_) {
                const char q = buffer_[r++];
                buffer_[w++] = q;
                if (q == b) break;
            }
            afterPunct = false;
        } else if (IsBlank(b)) {
            while (r < length_ && IsBlank(buffer_[r])) ++r;
            if (!afterPunct) buffer_[w++] = ' ';
        } else {
            buffer_[w++] = buffer_[r++];
            // '*' never counts as punctuation. With bAfterPunct "a,  b" becomes "a,b", without it
            // "a, b".
            afterPunct = bAfterPunct && IsAsciiPunct(b) && b != '*';
        }
    }
    buffer_[w] = 0;
    // Recounting by strlen drops anything after an embedded NUL; the final RTrim removes a space
    // left by trailing blanks.
    length_ = static_cast<int>(std::strlen(buffer_));
    return RTrim(' ');
}

clsString clsString::NoDoubleSpaces(bool bAfterPunct) const {
    clsString s(*this);
    s.RemoveDoubleSpaces(bAfterPunct);
    return s;
}

// ---------------------------------------------------------------- replacing

clsString& clsString::Subst(int pos, int n, const clsString& repl) {
    // A position outside the string does nothing, so Subst cannot append at the end.
    if (pos < 0 || pos >= length_) return *this;
    // Replacing with itself works on a copy, as growing the buffer and shifting the tail would
    // change the source.
    if (&repl == this) return Subst(pos, n, clsString(repl));
    if (n < 0) n = 0;
    if (n > length_ - pos) n = length_ - pos;
    // "abcdef" with Subst(2, 3, "XY") gives newLength 5 and tail 1; "f" and its NUL move from 5 to
    // 4, giving "abXYf".
    const int newLength = length_ - n + repl.length_;
    const int tail = length_ - pos - n;
    // The buffer grows before the tail is shifted, so the shifted bytes fit.
    if (newLength > Capacity()) Realloc(newLength, true, false);
    // tail + 1 carries the terminator, and memmove handles a shift in either direction.
    std::memmove(buffer_ + pos + repl.length_, buffer_ + pos + n, tail + 1);
    if (repl.length_ > 0) std::memcpy(buffer_ + pos, repl.buffer_, repl.length_);
    length_ = newLength;
    return *this;
}

clsString clsString::Replace(const clsString& find, const clsString& repl, bool bFirstOnly,
                             bool bCaseSensitive, bool bWordStart) const {
    // These cases return a copy that ends at the first NUL.
    if (find.IsEmpty() || IsEmpty() || find.length_ > length_) return clsString(c_str());

    clsString result;
    const bool grows = repl.length_ > find.length_;
    // A growing replacement reserves 130 bytes for every started hundred, e.g. 250 bytes reserve
    // 390.
    result.Realloc(grows ? (length_ / 100 + 1) * 130 : length_ + 1, false, false);

    const int n = find.length_;
    // Where no byte of find has case, ignoring case changes nothing: the exact comparison
    // serves, and memchr finds the next byte that can begin a match. Otherwise a byte that
    // cannot begin one is passed over without the comparison.
    const auto lower = [](char c) { return std::tolower(static_cast<unsigned char>(c)); };
    const auto caseless = [](char c) {
        const int b = static_cast<unsigned char>(c);
        return std::tolower(b) == b && std::toupper(b) == b;
    };
    const bool exact = bCaseSensitive || std::all_of(find.buffer_, find.buffer_ + n, caseless);
    const int first = lower(find.buffer_[0]);
    int copied = 0;  // end of the text already moved to the result
    for (int i = 0; i <= length_ - n;) {
        if (exact) {
            // memchr looks only up to the last position where a whole match can start.
            const void* hit = std::memchr(buffer_ + i, find.buffer_[0], length_ - n + 1 - i);
            if (!hit) break;
            i = static_cast<int>(static_cast<const char*>(hit) - buffer_);
        } else if (lower(buffer_[i]) != first) {
            ++i;
            continue;
        }
        const bool match = exact ? StrCmp(buffer_ + i, find.buffer_, n) == 0
                                 : StrCmpI(buffer_ + i, find.buffer_, n) == 0;
        // A word start is the beginning of the text or any non-alphanumeric byte before the match.
        const bool wordStart =
            !bWordStart || i == 0 || buffer_[i - 1] == ' ' || !IsAsciiAlnum(buffer_[i - 1]);
        if (!match || !wordStart) {
            ++i;
            continue;
        }
        result.Add(buffer_ + copied, i - copied);
        result += repl;
        // The scan resumes after the match, so matches never overlap and the inserted text is not
        // searched again.
        i += n;
        copied = i;
        if (bFirstOnly) break;
    }
    // The text after the last match is appended, or all of it when nothing matched.
    result.Add(buffer_ + copied, length_ - copied);
    return result;
}

clsString& clsString::ReplaceThis(const clsString& find, const clsString& repl, bool bFirstOnly,
                                  bool bCaseSensitive, bool bWordStart) {
    return *this = Replace(find, repl, bFirstOnly, bCaseSensitive, bWordStart);
}

// ---------------------------------------------------------------- case

clsString clsString::UCase() const {
    clsString s(*this);
    StrToUpper(s.buffer_, s.length_);
    return s;
}

clsString clsString::LCase() const {
    clsString s(*this);
    StrToLower(s.buffer_, s.length_);
    return s;
}

clsString clsString::FirstUpper() const {
    clsString s(*this);
    // Only the first byte is converted.
    StrToUpper(s.buffer_, s.length_ > 0 ? 1 : 0);
    return s;
}

clsString clsString::AllFirstUpper() const {
    // Everything is lowered, then each alphanumeric byte that starts a run is raised, e.g. "hELLO
    // wORLD-x" becomes "Hello World-X"; a digit starts a run too, so "3rd" stays as it is.
    clsString s = LCase();
    for (int i = 0; i < s.length_; ++i)
        if (IsAsciiAlnum(s.buffer_[i]) && (i == 0 || !IsAsciiAlnum(s.buffer_[i - 1])))
            StrToUpper(s.buffer_ + i, 1);
    return s;
}

}  // namespace dorvbase
