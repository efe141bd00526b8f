// clsStringsText.cpp
// The keyed string list's text and file forms: separated key=value text, the line and ini
// files, the compact scrambled binary form, and the parsers of query strings, message headers
// and "insert into" statements.
#include "dorvbase/text/clsStrings.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>

#include "dorvbase/platform/StreamHold.h"
#include "dorvbase/platform/platform.h"
#include "dorvbase/text/SmartInt.h"
#include "dorvbase/values/clsVariant.h"

namespace dorvbase {

namespace {

// A name that reaches fopen unchanged: no NUL inside.
bool IsPlainName(const clsString& name) {
    return std::strlen(name.c_str()) == static_cast<std::size_t>(name.Length());
}

// True when name opens and holds no byte: clsString::LoadFromFile's 0 then means an empty
// file, not a missing or unreadable one.
bool IsEmptyFile(const clsString& name) {
    if (!IsPlainName(name) || !platform::IsRegularFile(name.c_str())) return false;
    std::FILE* file = platform::OpenFile(name.c_str(), "rb");
    if (!file) return false;
    const bool empty = std::fgetc(file) == EOF && !std::ferror(file);
    std::fclose(file);
    return empty;
}

// The text with every CR LF made LF.
clsString WithLineFeeds(const clsString& text) {
    return text.Replace("\r\n", "\n", false, true, false);
}

// Quoted for the text file form: in double quotes, inner ones doubled, backslashes doubled.
clsString QuotedForFile(const clsString& text) {
    return text.Quote('"').Replace("\\", "\\\\", false, true, false);
}

bool Write(std::FILE* file, const clsString& text) {
    const auto n = static_cast<std::size_t>(text.Length());
    return n == 0 || std::fwrite(text.Buffer(), 1, n, file) == n;
}

}  // namespace

// ---------------------------------------------------------------- separated text

namespace {

// Adds one part of AddText to the list as mode says.
void AddPart(clsStrings& list, clsString part, char sep, clsStrings::ssSetVars mode, bool trim,
             bool stripQuotes, char quote, bool prefixKey, bool unescapeURL) {
    if (stripQuotes) part.StripQuotes(true, quote);
    if (trim) part.Trim(' ', true, false);
    if (mode == clsStrings::ssOnlyValue) {
        list.AddString(part);
        return;
    }
    if (mode == clsStrings::ssValueAsKey) {
        list.AddString(part, part, false, false);
        return;
    }
    if (mode != clsStrings::ssKeyEqualsValue && mode != clsStrings::ssKeyFromValue) return;

    // The first "=" of the whole part: a NUL before it must not hide it, or the key would
    // take the "=" and the value, and each write and read would add one more "=".
    const int equals = part.FindChars("=");
    clsString key = equals < 0 ? part : part.xLeft(equals);
    if (mode == clsStrings::ssKeyFromValue) {
        if (trim) key.Trim(' ', true, false);
        if (prefixKey) key.Insert(0, clsString(sep));
        list.AddString(key, part, false, false);
        return;
    }
    clsString value = equals < 0 ? clsString() : part.xMid(equals + 1);
    if (stripQuotes) {
        key.StripQuotes(true, 0);
        value.StripQuotes(true, 0);
    }
    if (unescapeURL) value = value.UnEscapeURL();
    if (trim) {
        key.Trim(' ', true, false);
        value.Trim(' ', true, false);
    }
    if (prefixKey) key.Insert(0, clsString(sep));
    list.AddString(key, value, false, false);
}

}  // namespace

int clsStrings::AddText(const clsString& text, char sep, ssSetVars mode, bool trim, bool quotes,
                        bool stripQuotes, char quote, bool prefixKey, bool unescapeURL) {
    const int length = text.Length();
    if (length == 0) return Count();
    const char* p = text.Buffer();
    const char q = quote != 0 ? quote : '\'';
    int start = 0;         // first position of the part being collected
    bool started = false;  // a character of the part has been taken
    bool quoted = false;
    // Position length acts as a NUL that ends the last part.
    for (int i = 0; i <= length; ++i) {
        const char c = i < length ? p[i] : 0;
        if (trim && !started && c == ' ') {
            start = i + 1;
            if (start >= length) break;  // a tail of spaces adds no part
            continue;
        }
        started = true;
        if (c == q) quoted = !quoted;
        if (i < length && (c != sep || (quotes && quoted))) continue;
        AddPart(*this, clsString(p + start, i - start), sep, mode, trim, stripQuotes, quote,
                prefixKey, unescapeURL);
        start = i + 1;
        started = false;
        if (start >= length) break;  // nothing follows a separator that ends the text
    }
    return Count();
}

int clsStrings::SetText(const clsString& text, char sep, ssSetVars mode, bool trim, bool quotes,
                        bool stripQuotes, char quote, bool prefixKey, bool unescapeURL) {
    Clear(true);
    return AddText(text, sep, mode, trim, quotes, stripQuotes, quote, prefixKey, unescapeURL);
}

int clsStrings::SetTextLines(const clsString& text, ssSetVars mode, bool stripQuotes) {
    Clear(true);
    if (text.IsEmpty()) return 0;
    return AddText(WithLineFeeds(text), '\n', mode, false, false, stripQuotes, 0, false, false);
}

clsString clsStrings::GetText(const clsString& sep, bool withSep, bool withKeys, int from,
                              int to) const {
    clsString result;
    const int last = Count() - 1;
    if (to < 0 || to > last) to = last;
    const int first = std::max(from, 0);
    if (first > to) return result;

    // 1. Reserve once: separators, keys with their "=", values.
    std::int64_t room = std::int64_t{sep.Length() + (withKeys ? 1 : 0)} * (to - first + 1);
    for (int i = first; i <= to; ++i) {
        const clsString* value = GetItem(i);
        if (!value) continue;
        room += value->Length();
        if (withKeys) room += GetKeyAsString(i).Length();
    }
    if (room <= std::numeric_limits<int>::max())
        result.Realloc(static_cast<int>(room), true, false);

    // 2. Join.
    for (int i = first; i <= to; ++i) {
        const clsString* value = GetItem(i);
        if (!value) continue;
        if (withSep && i > from) result += sep;
        if (withKeys) {
            result += GetKeyAsString(i);
            result.AddChar('=');
        }
        result += *value;
    }
    return result;
}

// ---------------------------------------------------------------- files by name

bool clsStrings::SaveToFile(const clsString& name, bool withKeys, bool quoted, bool overwrite,
                            char sep) const {
    if (!IsPlainName(name)) return false;
    std::FILE* file = platform::OpenFile(name.c_str(), overwrite ? "w+b" : "a+b");
    if (!file) return false;
    bool written = true;
    try {
        clsString line;  // reused for every entry
        for (int i = 0; i < Count() && written; ++i) {
            const clsString* value = GetItem(i);
            if (!value) continue;
            line.ClearExt(false, false);
            if (withKeys) {
                line += quoted ? QuotedForFile(GetKeyAsString(i)) : GetKeyAsString(i);
                if (sep != 0) line.AddChar(sep);
            }
            line += quoted ? QuotedForFile(*value) : *value;
            line += "\r\n";
            written = Write(file, line);
        }
    } catch (const std::bad_alloc&) {
        written = false;
    }
    // A full disk may show only when the buffer is flushed on closing.
    if (std::fclose(file) != 0) written = false;
    return written;
}

bool clsStrings::SaveToIni(const clsString&, const clsString& name, bool) const {
    return SaveToFile(name, true, false, true, '=');
}

int clsStrings::LoadFromIni(const clsString&, const clsString& name) {
    clsString text;
    text.LoadFromFile(name);
    Clear(true);
    if (text.IsEmpty()) return 0;
    return AddText(WithLineFeeds(text), '\n', ssKeyEqualsValue, false, false, false, 0, false,
                   false);
}

bool clsStrings::MergeFromFile(const clsString& name, int chunk) {
    clsString text;
    if (text.LoadFromFile(name) == 0 && !IsEmptyFile(name)) return false;
    if (chunk < 1) {
        SetTextLines(text, ssOnlyValue, false);
        return true;
    }
    for (int pos = 0; pos < text.Length(); pos += chunk)
        AddString(text.Buffer() + pos, std::min(chunk, text.Length() - pos));
    return true;
}

bool clsStrings::LoadFromFile(const clsString& name, int chunk) {
    Clear(true);
    return MergeFromFile(name, chunk);
}

// ---------------------------------------------------------------- compact binary form

bool clsStrings::SaveToFile(std::FILE* f, bool withKeys, std::uint64_t code) const {
    if (!f) return false;
    // A text the reader refuses fails the save before anything is written.
    for (int i = 0; i < Count(); ++i) {
        const clsString* value = GetItem(i);
        if ((value && !value->FitsStoredLength()) ||
            (withKeys && !GetKeyAsString(i).FitsStoredLength()))
            return false;
    }
    SmartSaveInt(f, Count());
    clsString record;  // reused for every key and value
    for (int i = 0; i < Count(); ++i) {
        if (withKeys) {
            record = GetKeyAsString(i);
            record.Encode(code).SaveToFile(f, true);
        }
        const clsString* value = GetItem(i);
        record = value ? *value : clsString::sEmpty;
        record.Encode(code).SaveToFile(f, true);
    }
    return std::fflush(f) == 0 && !std::ferror(f);
}

bool clsStrings::LoadFromFile(std::FILE* f, bool withKeys, std::uint64_t code) {
    if (!f) return false;
    const platform::StreamHold hold(f);
    const int count = SmartReadInt(f);
    if (std::ferror(f) || std::feof(f)) return false;  // not even the count
    // The count is never trusted for memory: every record must be read before it is added,
    // so a false count ends at the end of the file.
    clsString key, value;
    for (int i = 0; i < count; ++i) {
        if (withKeys && !key.GetFromFile(f)) return false;
        if (!value.GetFromFile(f)) return false;
        value.Decode(code);
        const int index =
            withKeys ? AddString(key.Decode(code), value, false, false) : AddString(value);
        if (index < 0) return false;
    }
    return true;
}

// ---------------------------------------------------------------- parsers of foreign texts

clsString clsStrings::SetFromURL(const clsString& url, bool unescapeURL, bool prefixKey) {
    const int question = url.FindChar('?');
    if (question < 0) return url;
    AddText(url.xMid(question + 1), '&', ssKeyEqualsValue, false, false, false, 0, prefixKey,
            unescapeURL);
    return url.xLeft(question);
}

int clsStrings::SetFromHTTPMessage(const clsString& message) {
    Clear(true);
    const char* p = message.c_str();
    const int length = message.Length();
    const clsString startKey('\x01');
    const clsString bodyKey('\x02');
    for (int pos = 0; pos < length;) {
        // 1. The line from pos to its LF, without trailing CRs.
        int end = pos;
        while (end < length && p[end] != '\n') ++end;
        int stop = end;
        while (stop > pos && p[stop - 1] == '\r') --stop;
        const bool hasLineFeed = end < length;
        const int next = hasLineFeed ? end + 1 : length;
        const clsString line(p + pos, stop - pos);

        // 2. The start line, a header, or the empty line before the body.
        if (pos == 0) {
            AddString(startKey, line, false, false);
        } else if (line.IsEmpty()) {
            if (hasLineFeed) AddString(bodyKey, clsString(p + next, length - next), false, false);
            break;
        } else {
            const int colon = line.FindChar(':');
            clsString value = colon < 0 ? clsString() : line.xMid(colon + 1);
            // The blank after the colon is optional in a message.
            if (value.GetFirst() == ' ' || value.GetFirst() == '\t') value.TruncateLeft(1);
            AddString(colon < 0 ? line : line.xLeft(colon), value, false, false);
        }
        pos = next;
    }
    return Count();
}

clsString clsStrings::SetFromSQLInsertInto(const clsString& sql) {
    Clear(true);
    // 1. The words "insert" and "into", then the table name.
    int pos = 0;
    if (!sql.Token(' ', pos).Is("insert", scEqual)) return clsString();
    if (!sql.Token(' ', pos).Is("into", scEqual)) return clsString();
    clsString table = sql.Token(' ', pos);
    if (table.IsEmpty()) return table;

    // 2. The column text in the first parentheses; the value text in the next ones, whose
    // closing parenthesis is not inside quotes.
    const clsString columnText = sql.TokenDelimited('(', ')', pos);
    const int open = pos < 0 ? -1 : sql.FindChar('(', pos);
    clsString valueText;
    if (open >= 0) {
        pos = open + 1;
        valueText = sql.Token(')', pos, true);
    }

    // 3. Values split at commas outside apostrophes, blanks before each skipped; each value
    // trimmed, then unquoted (blanks inside the apostrophes stay).
    clsStrings values;
    const char* v = valueText.c_str();
    const int length = valueText.Length();
    int start = 0;
    bool started = false;
    bool quoted = false;
    for (int i = 0; i <= length; ++i) {
        const char c = i < length ? v[i] : 0;
        if (!started && c == ' ') {
            start = i + 1;
            if (start >= length) break;
            continue;
        }
        started = true;
        if (c == '\'') quoted = !quoted;
        if (i < length && (c != ',' || quoted)) continue;
        // Trimmed first: blanks before the comma must not hide the closing apostrophe.
        clsString value(v + start, i - start);
        values.AddString(value.Trim(' ', true, false).StripQuotes(true, '\''));
        start = i + 1;
        started = false;
        if (start >= length) break;  // a final comma adds no empty value
    }

    // 4. One entry per column name, with the value at the same position.
    clsStrings columns(columnText, ',');
    for (int i = 0; i < columns.Count(); ++i)
        AddString(columns.GetString(i).Trim(' ', true, false), values.GetString(i), false, false);
    return table;
}

}  // namespace dorvbase
