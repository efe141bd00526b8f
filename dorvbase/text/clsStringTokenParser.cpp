// clsStringTokenParser.cpp
// The string members that work with the list classes: the keyword splitter, the general
// tokeniser of the XML reader and the query code, and the replacement of keyed macros.
#include "dorvbase/text/clsString.h"

#include <cstring>
#include <memory>
#include <new>

#include "dorvbase/collections/HandOver.h"
#include "dorvbase/collections/clsC.h"
#include "dorvbase/text/clsStrings.h"

namespace dorvbase {

namespace {

// Appends the n bytes at p to out as one new token.
void AddToken(clsCStrings& out, const char* p, int n) {
    if (HandOver(out, std::make_unique<clsString>(p, n), -1) < 0) throw std::bad_alloc();
}

// Appends the n bytes at p without leading and trailing spaces (byte 32 only).
void AddTrimmedToken(clsCStrings& out, const char* p, int n) {
    while (n > 0 && *p == ' ') {
        ++p;
        --n;
    }
    while (n > 0 && p[n - 1] == ' ') --n;
    AddToken(out, p, n);
}

// The marker's bytes stand at text[pos, length).
bool MarkerAt(const char* text, int pos, int length, const clsString& marker) {
    const int n = marker.Length();
    return n > 0 && n <= length - pos && std::memcmp(text + pos, marker.Buffer(), n) == 0;
}

}  // namespace

int clsString::TokenDelimiters(const clsCStrings& keywords, clsStrings& out) const {
    const clsString* previous = nullptr;  // the last keyword found
    int previousEnd = 0;                  // the position after it
    for (int k = 0; k < keywords.Count(); ++k) {
        const clsString* keyword = keywords.GetItem(k);
        if (!keyword) continue;
        const int found = FindStringQ(*keyword, previousEnd, '\'', '"');
        if (found < 0) continue;
        if (previous)
            out.AddString(*previous, xMid(previousEnd, found - previousEnd), false, false);
        previous = keyword;
        previousEnd = found + keyword->Length();
    }
    if (previous) out.AddString(*previous, xMid(previousEnd), false, false);
    return out.Count();
}

int clsString::TokenParser(const char* seps, clsCStrings& out, bool bQuoteTokens, char q1, char q2,
                           const clsString& blockStart, const clsString& blockEnd) const {
    out.Clear(true, true);
    if (!buffer_) return 0;
    const char* text = buffer_;
    int start = 0;   // where the current token began
    char quote = 0;  // the open quote byte, 0 outside quotes
    bool inBlock = false;
    // One pass over positions 0..length_; the terminating NUL at length_ ends the text.
    for (int pos = 0; pos <= length_;) {
        // 1. Blocks: nothing inside is interpreted.
        if (inBlock) {
            if (MarkerAt(text, pos, length_, blockEnd)) {
                AddToken(out, text + start, pos - start);
                pos += blockEnd.Length();
                start = pos;
                inBlock = false;
            } else {
                ++pos;
            }
            continue;
        }
        if (MarkerAt(text, pos, length_, blockStart)) {
            if (pos > start) AddTrimmedToken(out, text + start, pos - start);
            pos += blockStart.Length();
            start = pos;
            quote = 0;  // a quote open before the marker went out with the pending text
            inBlock = true;
            continue;
        }
        // 2. Quoted sections: separators have no effect; a doubled quote byte stays inside.
        if (quote != 0) {
            if (pos == length_) {
                if (bQuoteTokens) AddToken(out, text + start, pos - start);
                return out.Count();  // unterminated: no end token
            }
            if (text[pos] == quote) {
                if (pos + 1 < length_ && text[pos + 1] == quote) {
                    pos += 2;
                    continue;
                }
                quote = 0;
                if (bQuoteTokens) {
                    AddToken(out, text + start, pos + 1 - start);
                    start = pos + 1;
                }
            }
            ++pos;
            continue;
        }
        const char c = pos < length_ ? text[pos] : 0;
        if (c != 0 && (c == q1 || c == q2)) {
            quote = c;
            ++pos;
            continue;
        }
        // 3. Separators: the pending text, then the separator (the end and a NUL give "").
        if (c != 0 && !(seps && std::strchr(seps, c))) {
            ++pos;
            continue;
        }
        if (pos > start) AddTrimmedToken(out, text + start, pos - start);
        AddToken(out, text + pos, c != 0 ? 1 : 0);
        start = ++pos;
    }
    return out.Count();
}

clsString clsString::ReplaceMacros(const clsStrings& values) const {
    clsString result(*this);
    for (int i = 0; i < values.Count(); ++i) {
        const clsString key = values.GetKeyAsString(i);
        if (key.IsEmpty()) continue;
        result.ReplaceThis(key, values.GetString(i), false, false, false);
    }
    return result;
}

}  // namespace dorvbase
