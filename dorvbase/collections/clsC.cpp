// clsC.cpp
// The plain string and int arrays: splitting a text at a separator, joining items with quoting,
// and the line files of clsCStrings.
#include "dorvbase/collections/clsC.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <string_view>
#include <utility>

#include "dorvbase/collections/HandOver.h"
#include "dorvbase/platform/platform.h"
#include "dorvbase/text/clsNumberText.h"

namespace dorvbase {

const clsCStrings clsCStrings::ssEmpty;

namespace {

// Calls part(const char* p, int n) for every part of text between the separators sep, in
// order; the empty part after a trailing sep only with bKeepLastEmpty, and none at all for an
// empty text unless bKeepLastEmpty. Stops with false as soon as part does.
template <class Part>
bool ForEachPart(const clsString& text, char sep, bool bKeepLastEmpty, Part part) {
    const char* p = text.c_str();
    const int length = text.Length();
    int start = 0;
    for (int i = 0; i < length; ++i) {
        if (p[i] != sep) continue;
        if (!part(p + start, i - start)) return false;
        start = i + 1;
    }
    if (start < length || bKeepLastEmpty) return part(p + start, length - start);
    return true;
}

// The n bytes at p with spaces removed from both ends; n is updated.
const char* TrimSpaces(const char* p, int& n) {
    while (n > 0 && p[0] == ' ') {
        ++p;
        --n;
    }
    while (n > 0 && p[n - 1] == ' ') --n;
    return p;
}

// Appends the n bytes at p to out enclosed in q, every q inside doubled; without q, as they are.
void AppendQuoted(clsString& out, const char* p, int n, char q) {
    if (q == 0) {
        out.Add(p, n);
        return;
    }
    out.AddChar(q);
    int run = 0;  // start of the bytes not yet copied
    for (int i = 0; i < n; ++i) {
        if (p[i] != q) continue;
        out.Add(p + run, i + 1 - run);
        out.AddChar(q);
        run = i + 1;
    }
    out.Add(p + run, n - run);
    out.AddChar(q);
}

// The indexes GetText visits, [first, to], clipped to the array; false when there are none.
bool JoinRange(int count, int from, int& first, int& to) {
    if (to < 0 || to >= count) to = count - 1;
    first = std::max(from, 0);
    return from <= to && first <= to;
}

// The n bytes at p read as a number (clsNumberText), truncated toward zero and saturated at
// the 64-bit range, cut to the low 32 bits; 0 when they hold no number.
int ReadInt(const char* p, int n) {
    const std::int64_t value = clsNumberText(std::string_view(p, static_cast<std::size_t>(n)))
                                   .ClampedInteger(std::numeric_limits<std::int64_t>::min(),
                                                   std::numeric_limits<std::int64_t>::max());
    return static_cast<std::int32_t>(static_cast<std::uint64_t>(value));
}

// Writes the n bytes at p; false on a short write.
bool WriteBytes(std::FILE* file, const char* p, std::size_t n) {
    return n == 0 || std::fwrite(p, 1, n, file) == n;
}

}  // namespace

// ---------------------------------------------------------------- clsCStrings

clsCStrings::clsCStrings(clsString const& text, char sep) {
    bool appended = false;
    try {
        appended =
            ForEachPart(text, sep, true, [this](const char* p, int n) { return AppendPart(p, n); });
    } catch (...) {
    }
    // The base destructor deletes the items appended so far.
    if (!appended) throw "memory error";
}

bool clsCStrings::AppendPart(const char* text, int n) {
    std::unique_ptr<clsString> item;
    try {
        item = std::make_unique<clsString>(text, n);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return HandOver(*this, std::move(item), -1) >= 0;
}

int clsCStrings::SetText(clsString const& text, char sep, bool trim) {
    Clear(true, true);
    const bool appended = ForEachPart(text, sep, false, [&](const char* p, int n) {
        if (trim) p = TrimSpaces(p, n);
        return AppendPart(p, n);
    });
    return appended ? Count() : -1;
}

clsString clsCStrings::GetText(clsString const& sep, char quote, int from, int to) const {
    clsString result;
    int first = 0;
    if (!JoinRange(Count(), from, first, to)) return result;

    // 1. Reserve: per index the separator (and 3 quoting bytes), plus 4, plus the items.
    std::int64_t room = (sep.Length() + (quote != 0 ? 3 : 0)) * std::int64_t{to - first + 1} + 4;
    for (int i = first; i <= to; ++i)
        if (const clsString* item = GetItem(i)) room += item->Length();
    if (room <= std::numeric_limits<int>::max())
        result.Realloc(static_cast<int>(room), true, false);

    // 2. Join.
    for (int i = first; i <= to; ++i) {
        const clsString* item = GetItem(i);
        if (!item) continue;
        if (i > from) result += sep;
        AppendQuoted(result, item->c_str(), item->Length(), quote);
    }
    return result;
}

bool clsCStrings::SaveToFile(clsString const& name, clsString const& sep, bool overwrite) const {
    std::FILE* file = platform::OpenFile(name.c_str(), overwrite ? "w+b" : "a+b");
    if (!file) return false;
    const bool written = SaveToFile(file, sep);
    const bool closed = std::fclose(file) == 0;
    return written && closed;
}

bool clsCStrings::SaveToFile(std::FILE* f, clsString const& sep) const {
    const char* sepText = sep.c_str();
    const std::size_t sepLength = std::strlen(sepText);
    for (int i = 0; i < Count(); ++i) {
        const clsString* item = GetItem(i);
        const char* text = item ? item->c_str() : "";
        if (!WriteBytes(f, text, std::strlen(text)) || !WriteBytes(f, sepText, sepLength))
            return false;
    }
    return true;
}

bool clsCStrings::MergeFromFile(clsString const& name) {
    std::FILE* file = platform::OpenFile(name.c_str(), "r");
    if (!file) return false;
    // The bytes are read in chunks; a line gathers in line until its LF, however long.
    constexpr std::size_t kChunk = 1 << 16;
    std::unique_ptr<char[]> chunk(new (std::nothrow) char[kChunk]);
    clsString line;  // the bytes of a line whose LF has not come yet
    bool merged = chunk != nullptr;
    try {
        for (std::size_t got; merged && (got = std::fread(chunk.get(), 1, kChunk, file)) > 0;) {
            for (const char *p = chunk.get(), *end = p + got; merged && p < end;) {
                const auto* lf = static_cast<const char*>(std::memchr(p, '\n', end - p));
                line.Add(p, static_cast<int>((lf ? lf : end) - p));
                if (lf) {
                    merged = AppendPart(line.c_str(), line.Length());
                    line.ClearExt(false, false);
                }
                p = lf ? lf + 1 : end;
            }
        }
    } catch (const std::bad_alloc&) {  // a line longer than a string holds
        merged = false;
    }
    if (merged && std::ferror(file)) merged = false;
    if (merged && line.Length() > 0) merged = AppendPart(line.c_str(), line.Length());
    std::fclose(file);
    return merged;
}

bool clsCStrings::LoadFromFile(clsString const& name) {
    Clear(true, true);
    return MergeFromFile(name);
}

void clsCStrings::RemoveEmptyRows(bool) {
    for (int i = Count() - 1; i >= 0; --i) {
        const clsString* item = GetItem(i);
        if (!item || item->IsSpaces()) Remove(i, true);
    }
}

void clsCStrings::Trim(bool both, bool right) {
    for (int i = 0; i < Count(); ++i) {
        clsString* item = GetItem(i);
        if (!item) continue;
        if (item->GetLast() == '\r') item->TruncateRight(1);
        if (item->GetLast() == '\n') item->TruncateRight(1);
        if (!right)
            item->Trim(' ', false, false);  // left end
        else if (both)
            item->Trim(' ', true, false);  // both ends
        else
            item->Trim(' ', false, true);  // right end
    }
}

// ---------------------------------------------------------------- clsCInts

int clsCInts::SetText(clsString const& text, char sep, bool trim) {
    Clear(true, true);
    const bool appended = ForEachPart(text, sep, false, [&](const char* p, int n) {
        if (trim) p = TrimSpaces(p, n);
        return cAdd(ReadInt(p, n), 1) >= 0;
    });
    return appended ? Count() : -1;
}

clsString clsCInts::GetText(clsString const& sep, char quote, int from, int to) const {
    clsString result;
    int first = 0;
    if (!JoinRange(Count(), from, first, to)) return result;
    char digits[16];
    for (int i = first; i <= to; ++i) {
        const int* item = GetItem(i);
        if (!item) continue;
        if (i > from) result += sep;
        const int n = std::snprintf(digits, sizeof digits, "%d", *item);
        AppendQuoted(result, digits, n, quote);
    }
    return result;
}

}  // namespace dorvbase
