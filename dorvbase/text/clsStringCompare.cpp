// clsStringCompare.cpp
// Comparison and matching of strings: the relational operators, Confronta,
// the mode comparison Is with its '%' patterns, Like, searches, counting and
// the character filters.
#include <cstring>

#include "dorvbase/text/Ascii.h"
#include "dorvbase/text/BaseUtils.h"
#include "dorvbase/text/CaseOrder.h"
#include "dorvbase/text/clsString.h"

namespace dorvbase {

namespace {

// Three-way comparison of two non-empty byte ranges, ignoring ASCII case:
// the common prefix decides, then the shorter range sorts first.
int CompareRanges(const char* a, int la, const char* b, int lb) {
    // The explicit lengths bound both views, so neither range needs a terminating NUL.
    return CompareNoCase(std::string_view(a, static_cast<std::size_t>(la)),
                         std::string_view(b, static_cast<std::size_t>(lb)));
}

// Case-insensitive test of exactly n bytes at text against arg; every caller first checks that
// both sides hold at least n bytes.
bool MatchesAt(const char* text, const char* arg, int n) {
    return StrCmpI(text, arg, n) == 0;
}

}  // namespace

// ---------------------------------------------------------------- relational

bool clsString::operator==(const char* text) const {
    // Each relational operator delegates to Confronta, so equality and ordering follow its rules:
    // a null or empty text equals an empty string, and a negative offset sorts after everything.
    return Confronta(text) == 0;
}
bool clsString::operator==(const clsString& other) const {
    return Confronta(other) == 0;
}
bool clsString::operator<(const char* text) const {
    return Confronta(text) < 0;
}
bool clsString::operator<(const clsString& other) const {
    return Confronta(other) < 0;
}
bool clsString::operator>(const char* text) const {
    return Confronta(text) > 0;
}
bool clsString::operator>(const clsString& other) const {
    return Confronta(other) > 0;
}

int clsString::Confronta(const char* text) const {
    return Confronta(0, text);
}

int clsString::Confronta(int pos, const char* text) const {
    // A negative offset returns 1 before anything is read, even against an empty text.
    if (pos < 0) return 1;
    // An offset at or past the end counts as an empty remainder, so nothing beyond the buffer is
    // read.
    const bool mineEmpty = pos >= length_;
    const bool textEmpty = !text || !*text;
    // Null and empty texts are treated alike, e.g. Confronta(5, "") on "abc" gives 0.
    if (mineEmpty) return textEmpty ? 0 : -1;
    if (textEmpty) return 1;
    return StrCmpI(buffer_ + pos, text, -1);
}

int clsString::Confronta(const clsString& other) const {
    return Confronta(0, other);
}

int clsString::Confronta(int pos, const clsString& other) const {
    if (pos < 0) return 1;
    // Bytes left after pos, e.g. length 5 and pos 2 leave 3.
    const int mine = pos < length_ ? length_ - pos : 0;
    if (other.IsEmpty()) return mine > 0 ? 1 : 0;
    if (mine == 0) return -1;
    // Unlike the const char* overload, both sides are bounded by their stored lengths rather than
    // by a terminator.
    return CompareRanges(buffer_ + pos, mine, other.buffer_, other.length_);
}

// ---------------------------------------------------------------- Is

int clsString::Is(const char* text, tagStringCompare mode, int n) const {
    // A null text becomes an empty one with n forced to 0, so every mode below sees an empty
    // argument.
    if (!text) {
        text = "";
        n = 0;
    }
    // A negative n means the argument's length is measured up to its terminator.
    if (n < 0) n = static_cast<int>(std::strlen(text));

    // scExact is tested first, so it overrides every other bit: a case-sensitive comparison of the
    // whole stored length, NULs and trailing spaces included. memcmp is skipped at length zero,
    // where the buffer may be null.
    if (mode & scExact)
        return n == length_ && (n == 0 || std::memcmp(buffer_, text, n) == 0) ? 1 : 0;

    // Effective sides: up to the first NUL, optionally without trailing spaces.
    int mine = buffer_ ? static_cast<int>(strnlen(buffer_, length_)) : 0;
    // strnlen never reads past n, and it stops the argument at its first NUL.
    int arg = static_cast<int>(strnlen(text, n));
    // Trailing spaces are stripped from both sides before any of the modes below.
    if (mode & scNoTrailSpaces) {
        while (mine > 0 && buffer_[mine - 1] == ' ') --mine;
        while (arg > 0 && text[arg - 1] == ' ') --arg;
    }
    const bool anyEmpty = mine == 0 || arg == 0;

    // The mode bits are tested in a fixed order and the first one set decides, e.g. scStartsWith |
    // scEndsWith acts as starts-with only.
    if (mode & (scThreeWay | scEqual)) {
        int cmp;
        if (mine == 0)
            cmp = arg == 0 ? 0 : -1;
        else if (arg == 0)
            cmp = 1;
        else
            cmp = CompareRanges(buffer_, mine, text, arg);
        // scEqual turns the comparison into 1 or 0; otherwise the signed three-way value is
        // returned.
        return (mode & scEqual) ? (cmp == 0 ? 1 : 0) : cmp;
    }
    // An empty side yields 0, so an empty argument starts no string, not even an empty one.
    if (mode & scStartsWith) return !anyEmpty && arg <= mine && MatchesAt(buffer_, text, arg);
    // The comparison starts mine - arg bytes in, e.g. "hello" against "LO" is tested at offset 3.
    if (mode & scEndsWith)
        return !anyEmpty && arg <= mine && MatchesAt(buffer_ + mine - arg, text, arg);
    if (mode & scContains) {
        // Unlike starts-with, an empty argument counts as contained; an empty string holding a
        // non-empty argument fails on the next line.
        if (arg == 0) return 1;
        if (mine < arg) return 0;
        // Every start from 0 to mine - arg is tried, e.g. lengths 5 and 2 try offsets 0 to 3.
        for (int i = 0; i <= mine - arg; ++i)
            if (MatchesAt(buffer_ + i, text, arg)) return 1;
        return 0;
    }
    if (mode & scContainedIn) {
        // The roles are swapped: the string is searched for inside the argument, and an empty side
        // yields 0.
        if (anyEmpty || arg < mine) return 0;
        for (int i = 0; i <= arg - mine; ++i)
            if (MatchesAt(text + i, buffer_, mine)) return 1;
        return 0;
    }
    if (mode & scPattern) {
        // With an empty side the pattern matches only when both sides are empty.
        if (anyEmpty) return mine == 0 && arg == 0;
        // first%middle%...%last: each present part is tested on its own.
        const clsString pattern(text);
        const int p1 = pattern.FindChar('%');
        if (p1 < 0) return Is(pattern, scStartsWith) && Is(pattern, scEndsWith);
        // For "ab%cd%ef" p1 is 2 and p2 is 5, so first is "ab" and middle is "cd"; the last '%' at
        // 5 leaves "ef" as last.
        const int p2 = pattern.FindChar('%', p1 + 1);
        const clsString first = pattern.xLeft(p1);
        const clsString middle = pattern.xMid(p1 + 1, p2 < 0 ? -1 : p2 - p1 - 1);
        const clsString last = pattern.xMid(static_cast<int>(std::strrchr(text, '%') - text) + 1);
        // Each part present is tested on its own against the whole string; an empty part imposes
        // nothing.
        return (first.IsEmpty() || Is(first, scStartsWith)) &&
               (middle.IsEmpty() || Is(middle, scContains)) &&
               (last.IsEmpty() || Is(last, scEndsWith));
    }
    // A mode with none of the recognised bits gives 0.
    return 0;
}

int clsString::Is(const clsString& other, tagStringCompare mode) const {
    // The other string's stored length is passed as n, though every mode except scExact still
    // stops at its first NUL.
    return Is(other.buffer_, mode, other.length_);
}

bool clsString::Contains(const clsString& other) const {
    return Is(other, scContains) != 0;
}

bool clsString::Like(const clsString& pattern, char wildcard) const {
    // An empty pattern matches everything when there is no wildcard, otherwise only an empty
    // string.
    if (pattern.IsEmpty()) return wildcard == 0 || IsEmpty();
    if (wildcard != 0 && pattern.GetFirst() == wildcard) {
        clsString rest = pattern.xMid(1);
        // A pattern made only of the wildcard matches nothing.
        if (rest.IsEmpty()) return false;
        // "*abc*" becomes a contains test for "abc"; TruncateRight edits the local copy and
        // returns it.
        if (rest.GetLast() == wildcard) return Is(rest.TruncateRight(1), scContains) != 0;
        return Is(rest, scEndsWith) != 0;
    }
    // "abc*" becomes a starts-with test for "abc".
    if (wildcard != 0 && pattern.GetLast() == wildcard)
        return Is(pattern.xLeft(pattern.length_ - 1), scStartsWith) != 0;
    // Without a wildcard the match is scEqual: ignoring case and stopping at the first NUL.
    return Is(pattern, scEqual) != 0;
}

// ---------------------------------------------------------------- searching

int clsString::FindChar(char c, int from) const {
    // A NUL is never searched for, and the scan below also ends at the first embedded NUL.
    if (c == 0 || from < 0 || from >= length_) return -1;
    for (int i = from; i < length_ && buffer_[i] != 0; ++i)
        if (buffer_[i] == c) return i;
    return -1;
}

int clsString::FindChars(const clsString& set, int from) const {
    if (set.IsEmpty() || from < 0 || from >= length_) return -1;
    // NUL bytes are skipped because strchr would otherwise match the set's terminator.
    for (int i = from; i < length_; ++i)
        if (buffer_[i] != 0 && std::strchr(set.c_str(), buffer_[i])) return i;
    return -1;
}

int clsString::FindStringQ(const clsString& s, int from, char q1, char q2) const {
    // The search fails when s is longer than what remains after from.
    if (from < 0 || !buffer_ || s.length_ > length_ - from) return -1;
    char quote = 0;  // the open quote character, 0 outside a quoted section
    for (int i = from; i <= length_ - s.length_; ++i) {
        const char b = buffer_[i];
        if (quote != 0) {
            // Inside a quoted section only the same quote byte closes it, so a q2 inside a q1
            // section is ignored.
            if (b != quote) continue;
            quote = 0;  // the closing byte is a candidate like any other
        } else if (b != 0 && (b == q1 || b == q2)) {
            quote = b;
            continue;
        }
        // A match never starts on a NUL byte.
        if (b != 0 && MatchesAt(buffer_ + i, s.c_str(), s.length_)) return i;
    }
    return -1;
}

int clsString::CountChar(char c, enCountChars mode) const {
    int count = 0;
    switch (mode) {
        case ccAll:
            // ccAll counts over the whole stored length, so searching for 0 also counts embedded
            // NULs.
            for (int i = 0; i < length_; ++i) count += buffer_[i] == c;
            break;
        case ccLeading:
            while (count < length_ && buffer_[count] == c) ++count;
            break;
        case ccTrailing:
            while (count < length_ && buffer_[length_ - 1 - count] == c) ++count;
            break;
    }
    // A mode outside the three cases gives 0.
    return count;
}

int clsString::MinLen(const char* text, int n) {
    // A null text or a limit below 1 gives 0; otherwise the length up to the first NUL, at most n.
    if (!text || n < 1) return 0;
    return static_cast<int>(strnlen(text, n));
}

bool clsString::IsSpaces() const {
    // An empty string counts as spaces, and bytes after the first NUL are not looked at.
    for (const char* p = c_str(); *p; ++p)
        if (*p != ' ') return false;
    return true;
}

// ---------------------------------------------------------------- filters

namespace {

template <class Allowed>
void FilterBytes(char* buffer, int& length, char repl, Allowed allowed) {
    // w never passes i, so each byte is read before it can be overwritten.
    int w = 0;
    for (int i = 0; i < length; ++i) {
        // Allowed bytes are kept, the others are replaced by repl, or dropped when repl is 0.
        if (allowed(buffer[i]))
            buffer[w++] = buffer[i];
        else if (repl != 0)
            buffer[w++] = repl;
    }
    length = w;
    // The new length is terminated wherever a buffer exists.
    if (buffer) buffer[w] = 0;
}

}  // namespace

clsString& clsString::Validate(const clsString& allowed, char repl) {
    const char* set = allowed.c_str();
    // A NUL byte is never allowed, because strchr would find the set's terminator.
    FilterBytes(buffer_, length_, repl, [set](char c) { return c != 0 && std::strchr(set, c); });
    return *this;
}

clsString& clsString::ValidateAlNum(char repl) {
    FilterBytes(buffer_, length_, repl, IsAsciiAlnum);
    return *this;
}

clsString& clsString::ValidatePrintable(char repl) {
    // Only bytes 32 to 126 pass whether char is signed or not: high bytes are either negative or
    // above 126.
    FilterBytes(buffer_, length_, repl, [](char c) { return c >= 32 && c <= 126; });
    return *this;
}

}  // namespace dorvbase
