// clsStringTokens.cpp
// Tokens and splitting: the cursor tokeniser and its relatives, the marker extractor, the
// fixed-width splitter and the in-place cuts at a separator. Tokens are copied, nothing else.
#include "dorvbase/text/clsString.h"

#include <cassert>
#include <climits>
#include <cstdint>
#include <cstring>
#include <new>

namespace dorvbase {

namespace {

// Position of the first sep in text[from, n), stopping at a NUL byte; -1 when none.
int FindSep(const char* text, int from, int n, char sep) {
    for (int i = from; i < n; ++i) {
        if (text[i] == sep) return i;
        if (text[i] == 0) return -1;
    }
    return -1;
}

// Position of the last byte of text[0, n) that is sep or NUL; -1 when none.
int FindLastSep(const char* text, int n, char sep) {
    for (int i = n - 1; i >= 0; --i)
        if (text[i] == sep || text[i] == 0) return i;
    return -1;
}

}  // namespace

// ---------------------------------------------------------------- cursor tokens

clsString clsString::Token(char sep, int& pos, bool bQuotes, bool bSkipEmpty) const {
    clsString token;
    TokenInto(token, sep, pos, bQuotes, bSkipEmpty);
    return token;
}

void clsString::TokenInto(clsString& out, char sep, int& pos, bool bQuotes, bool bSkipEmpty) const {
    assert(&out != this);
    for (;;) {
        if (pos < 0) {
            out.ClearExt(false, false);
            return;
        }
        if (pos >= length_) {
            pos = -1;
            out.ClearExt(false, false);
            return;
        }
        const int start = pos;
        const char quote = buffer_[start] == '"' ? '"' : '\'';
        bool quoted = false;
        int i = start;
        for (; i < length_ && buffer_[i] != 0; ++i) {
            const char b = buffer_[i];
            if (bQuotes && b == quote) quoted = !quoted;
            if (b == sep && (!quoted || i == length_ - 1)) break;
        }
        const bool atSep = i < length_ && buffer_[i] == sep;
        pos = atSep && i + 1 < length_ ? i + 1 : -1;
        if (i > start || !bSkipEmpty || !atSep) {
            out.SetStringN(i - start, buffer_ + start, 0);
            return;
        }
        // An empty token at a separator is skipped: go on after it.
    }
}

clsString clsString::TokenLeft(char sep) const {
    int pos = 0;
    return Token(sep, pos, false, false);
}

clsString clsString::TokenRight(char sep) const {
    const int i = FindSep(buffer_, 0, length_, sep);
    return i < 0 ? clsString() : clsString(buffer_ + i + 1);
}

clsString clsString::TokenLastLeft(char sep, bool bEmptyIfNone) const {
    const int i = FindLastSep(buffer_, length_, sep);
    if (i < 0) return bEmptyIfNone ? clsString() : *this;
    return clsString(buffer_, i);
}

clsString clsString::TokenLastRight(char sep) const {
    // Without a sep the whole text, with no pointer step back: an empty one has no buffer.
    const int i = FindLastSep(buffer_, length_, sep);
    if (i < 0) return *this;
    return clsString(buffer_ + (i + 1), length_ - (i + 1));
}

clsString clsString::TokenDelimited(char open, char close, int& pos) const {
    const int i = pos < 0 ? -1 : FindSep(buffer_, pos, length_, open);
    if (i < 0) {
        pos = -1;
        return clsString();
    }
    pos = i + 1;
    return Token(close, pos, false, false);
}

clsString clsString::TokenDelimited(char c, int& pos) const {
    return TokenDelimited(c, c, pos);
}

clsString clsString::TokenSkipping(char sep, int& pos, int n) const {
    if (n < 0) return clsString();
    for (int i = 0; i < n; ++i) Token(sep, pos, false, false);
    return Token(sep, pos, false, false);
}

clsString clsString::TokenSubString(const clsString& start, const clsString& end, int from,
                                    bool bQuotes) const {
    if (from < 0 || !buffer_ || start.length_ > length_ - from) return clsString();
    const char q1 = bQuotes ? '\'' : 0;
    const char q2 = bQuotes ? '"' : 0;
    const int found = FindStringQ(start, from, q1, q2);
    if (found < 0) return clsString();
    const int p = found + start.length_;
    const int stop = FindStringQ(end, p, q1, q2);
    if (stop <= p) return clsString();
    return clsString(buffer_ + p, stop - p);
}

clsString clsString::Split(int n, const clsString& sep) const {
    if (n < 1 || length_ == 0) return *this;
    const std::int64_t pieces = (length_ - 1) / n + 1;
    const std::int64_t total = length_ + pieces * sep.length_;
    if (total > INT_MAX - 2) throw std::bad_alloc();
    clsString s;
    char* w = s.ChangeLength(static_cast<int>(total), false);
    for (int from = 0; from < length_; from += n) {
        const int k = length_ - from < n ? length_ - from : n;
        std::memcpy(w, buffer_ + from, k);
        w += k;
        if (sep.length_ > 0) std::memcpy(w, sep.buffer_, sep.length_);
        w += sep.length_;
    }
    s.EndAt(w);
    return s;
}

// ---------------------------------------------------------------- cutting in place

int clsString::SplitLeft(char sep, bool bQuotes) {
    if (!buffer_) return 0;
    // Quoting counts only when the text starts with a quote character.
    const char quote = buffer_[0] == '\'' || buffer_[0] == '"' ? buffer_[0] : 0;
    bool quoted = false;
    for (int i = 0; i < length_ && buffer_[i] != 0; ++i) {
        const char b = buffer_[i];
        if (bQuotes && quote != 0 && b == quote) quoted = !quoted;
        if (b == sep && (!quoted || i == length_ - 1)) {
            length_ = i;
            buffer_[i] = 0;
            break;
        }
    }
    return length_;
}

int clsString::SplitRight(char sep) {
    const int i = FindSep(buffer_, 0, length_, sep);
    if (i >= 0) TruncateLeft(i + 1);
    return length_;
}

int clsString::SplitLastLeft(char sep, bool bEmptyIfNone) {
    const int i = FindLastSep(buffer_, length_, sep);
    if (i >= 0) {
        Truncate(i);
    } else if (bEmptyIfNone) {
        ClearExt(true, false);
    }
    return length_;
}

int clsString::SplitLastRight(char sep) {
    const int i = FindLastSep(buffer_, length_, sep);
    if (i == length_ - 1) {  // the separator ends the text, or the text is empty
        ClearExt(true, false);
    } else if (i >= 0) {
        TruncateLeft(i + 1);
    }
    return length_;
}

}  // namespace dorvbase
