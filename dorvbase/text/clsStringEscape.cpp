// clsStringEscape.cpp
// Escaping and quoting: XML entities, URL percent-encoding, HTML, the NUL-free binary form,
// C escapes, and quoting for SQL-like values and CSV fields. Byte-based; each result is sized
// in a first pass and written in one buffer.
#include "dorvbase/text/clsString.h"

#include <array>
#include <climits>
#include <cstdint>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>

#include "dorvbase/text/Ascii.h"
#include "dorvbase/text/TextTables.h"

namespace dorvbase {

namespace {

// Digits of PutPercent's "%XX" escapes: index 10 gives 'A', so byte 0xC3 becomes "%C3".
constexpr char kUpperHex[] = "0123456789ABCDEF";

// A result length that a string can hold, or an allocation failure.
int CheckedLength(std::int64_t n) {
    // Any length above INT_MAX - 2 throws std::bad_alloc instead of wrapping when it is narrowed
    // to int.
    if (n > INT_MAX - 2) throw std::bad_alloc();
    return static_cast<int>(n);
}

// What a byte may be in an XML name: kNameStart begins one (a letter, "_", ":" or a byte of 128
// and above), kNameRest only follows (a digit, "-" or "."), 0 neither.
constexpr unsigned char kNameStart = 1, kNameRest = 2;
// Built at compile time: each of the 256 byte values gets its name kind once, so IsXmlName only
// needs one table lookup per byte.
constexpr auto kNameBytes = [] {
    std::array<unsigned char, 256> kinds{};
    for (int c = 0; c < 256; ++c) {
        const char byte = static_cast<char>(c);
        if (IsAsciiAlpha(byte) || byte == '_' || byte == ':' || c >= 0x80)
            kinds[c] = kNameStart;
        else if (IsAsciiDigit(byte) || byte == '-' || byte == '.')
            kinds[c] = kNameRest;
    }
    return kinds;
}();

// The entity of c from xmlReplaces, or null.
const clsString* EntityOf(char c) {
    // xmlReplaces is read as five pairs: the even entry holds the character in its first byte, the
    // odd entry after it holds that character's entity text.
    for (int i = 0; i < 10; i += 2)
        if (xmlReplaces[i].GetFirst() == c) return &xmlReplaces[i + 1];
    return nullptr;
}

bool IsHigh(char c) {
    return static_cast<unsigned char>(c) >= 128;
}

// Bytes copied unchanged by EscapeURL.
bool IsUrlSafe(char c) {
    // strchr would match the terminator for byte 0, so 0 is excluded first; 127 is copied as it
    // is.
    return IsAsciiAlnum(c) || c == 127 || (c != 0 && std::strchr("!()*-._", c) != nullptr);
}

// Bytes copied unchanged by EscapeHTML (the five XML characters aside).
bool IsHtmlPlain(char c) {
    return c >= 32 && c <= 126;
}

// The two-byte C escape of c ("\n"), or 0 when it has none.
char CEscape(char c) {
    switch (c) {
        case '\n':
            return 'n';
        case '\r':
            return 'r';
        case '\t':
            return 't';
        case '\v':
            return 'v';
        case '\b':
            return 'b';
        case '\f':
            return 'f';
        case 0:
            return '0';
        case '\\':
            return '\\';
        case '\'':
            return '\'';
        case '"':
            return '"';
        default:
            return 0;
    }
}

// Value of one digit of a percent escape: 0-9, else the upper-case code minus 55.
unsigned PercentDigit(char c) {
    if (IsAsciiDigit(c)) return static_cast<unsigned>(c - '0');
    // Lower case is raised first, so 'a' and 'A' both give 65 - 55 = 10, and 'F' gives 15.
    const char upper = c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
    return static_cast<unsigned>(upper - 55);
}

// Appends "%XX" at w and returns the new end.
char* PutPercent(char* w, char c) {
    const auto b = static_cast<unsigned char>(c);
    *w++ = '%';
    *w++ = kUpperHex[b >> 4];
    *w++ = kUpperHex[b & 15];
    return w;
}

// The n bytes of text with every q doubled, enclosed in q when bEnclose.
clsString Doubled(const char* text, int n, char q, bool bEnclose) {
    // First pass: each occurrence of q adds one byte. For "it's" with q '\'' and bEnclose, the
    // size is 4 + 1 + 2 = 7, and the output is 'it''s'.
    int inner = 0;
    for (int i = 0; i < n; ++i) inner += text[i] == q;
    const int outer = bEnclose ? 2 : 0;
    clsString s;
    char* w = s.ChangeLength(CheckedLength(static_cast<std::int64_t>(n) + inner + outer), false);
    // A null buffer from ChangeLength returns s as it is, with nothing written.
    if (!w) return s;
    if (bEnclose) *w++ = q;
    for (int i = 0; i < n; ++i) {
        if (text[i] == q) *w++ = q;
        *w++ = text[i];
    }
    if (bEnclose) *w = q;
    return s;
}

char* PutBytes(char* w, const clsString& s) {
    if (s.Length() > 0) std::memcpy(w, s.Buffer(), s.Length());
    return w + s.Length();
}

}  // namespace

// ---------------------------------------------------------------- XML

clsString clsString::EscapeXML(bool bQuote, bool bNumericHigh) const {
    // First pass sizes the output exactly: an entity adds its length, a high byte adds 6 for
    // "&#ddd;", and any other byte adds 1.
    std::int64_t n = bQuote ? 2 : 0;
    for (int i = 0; i < length_; ++i) {
        const clsString* entity = EntityOf(buffer_[i]);
        n += entity ? entity->length_ : (bNumericHigh && IsHigh(buffer_[i]) ? 6 : 1);
    }
    clsString s;
    // Only empty text without bQuote gets here, and it returns an empty result without allocating.
    if (n == 0) return s;
    char* w = s.ChangeLength(CheckedLength(n), false);
    if (bQuote) *w++ = '"';
    for (int i = 0; i < length_; ++i) {
        const char c = buffer_[i];
        if (const clsString* entity = EntityOf(c)) {
            w = PutBytes(w, *entity);
        } else if (bNumericHigh && IsHigh(c)) {
            // Byte 233 is written as '&', '#', '2', '3', '3', ';'.
            const unsigned b = static_cast<unsigned char>(c);  // 128 to 255: three digits
            *w++ = '&';
            *w++ = '#';
            *w++ = static_cast<char>('0' + b / 100);
            *w++ = static_cast<char>('0' + b / 10 % 10);
            *w++ = static_cast<char>('0' + b % 10);
            *w++ = ';';
        } else {
            *w++ = c;
        }
    }
    if (bQuote) *w++ = '"';
    // EndAt sets the final length at w, which is the end of the second pass.
    s.EndAt(w);
    return s;
}

clsString clsString::UnEscapeXML() const {
    clsString s;
    if (length_ == 0) return s;
    // Every escape form reads at least as many bytes as it writes, so length_ bytes are always
    // enough.
    char* w = s.ChangeLength(length_, false);  // the result is never longer
    for (int i = 0; i < length_;) {
        const char c = buffer_[i];
        if (c != '&') {
            *w++ = c;
            ++i;
            continue;
        }
        if (i + 1 < length_ && buffer_[i + 1] == '#') {
            // "&#digits;": the number modulo 256; without ';' it runs to the end.
            unsigned value = 0;
            // No check is made for digits: each byte up to ';' counts as (byte - '0'). For "&#65;"
            // the value is 65, giving 'A', and i moves to the byte after ';'.
            int j = i + 2;
            for (; j < length_ && buffer_[j] != ';'; ++j)
                value = value * 10 + static_cast<unsigned>(buffer_[j] - '0');
            *w++ = static_cast<char>(value & 0xFF);
            i = j + 1;
            continue;
        }
        // i now points past '&'. When one of the five entities matches at i - 1, its character is
        // written and i skips the rest of the entity. When none matches, the scan goes on from the
        // byte after '&'.
        ++i;  // an unknown entity loses its '&' only
        for (int k = 0; k < 10; k += 2) {
            const clsString& entity = xmlReplaces[k + 1];
            // Checks that the entity fits in the bytes left from '&' onward before memcmp reads
            // them.
            if (entity.length_ <= length_ - (i - 1) &&
                std::memcmp(buffer_ + i - 1, entity.buffer_, entity.length_) == 0) {
                *w++ = xmlReplaces[k].GetFirst();
                i += entity.length_ - 1;
                break;
            }
        }
    }
    s.EndAt(w);
    return s;
}

clsString clsString::QuoteXML(const clsString& tag) const {
    const clsString escaped = EscapeXML(false, false);
    if (tag.IsEmpty()) return escaped;
    if (!tag.IsXmlName())
        throw std::invalid_argument("the tag \"" + std::string(tag.c_str(), tag.length_) +
                                    "\" is no XML name");
    clsString s;
    // The 5 extra bytes are '<', '>', "</" and the final '>'.
    s.Realloc(CheckedLength(static_cast<std::int64_t>(escaped.length_) + 2 * tag.length_ + 5),
              false, false);
    s.AddChar('<') += tag;
    s.AddChar('>') += escaped;
    s += "</";
    s += tag;
    return s.AddChar('>');
}

bool clsString::IsXmlName() const {
    // An empty text is never a name; "a1" passes, "1a" fails because a digit is only kNameRest.
    if (length_ <= 0 || kNameBytes[static_cast<unsigned char>(buffer_[0])] != kNameStart)
        return false;
    for (int i = 1; i < length_; ++i)
        if (kNameBytes[static_cast<unsigned char>(buffer_[i])] == 0) return false;
    return true;
}

// ---------------------------------------------------------------- URL and HTML

clsString clsString::EscapeURL() const {
    std::int64_t n = 0;
    // Same safe-byte test as the writing pass, so the size matches exactly: "a b" needs 1 + 3 + 1
    // = 5 bytes.
    for (int i = 0; i < length_; ++i) n += IsUrlSafe(buffer_[i]) ? 1 : 3;
    clsString s;
    if (n == 0) return s;
    char* w = s.ChangeLength(CheckedLength(n), false);
    for (int i = 0; i < length_; ++i) {
        const char c = buffer_[i];
        if (IsUrlSafe(c))
            *w++ = c;
        else
            w = PutPercent(w, c);
    }
    s.EndAt(w);
    return s;
}

clsString clsString::UnEscapeURL() const {
    clsString s;
    if (length_ == 0) return s;
    char* w = s.ChangeLength(length_, false);
    for (int i = 0; i < length_; ++i) {
        if (buffer_[i] != '%') {
            *w++ = buffer_[i];
            continue;
        }
        // Fewer than three bytes left from '%' stops decoding: "ab%4" gives "ab".
        if (length_ - i < 3) break;  // a cut escape ends the text
        *w++ = static_cast<char>(
            (PercentDigit(buffer_[i + 1]) * 16 + PercentDigit(buffer_[i + 2])) & 0xFF);
        i += 2;
    }
    s.EndAt(w);
    return s;
}

clsString clsString::EscapeHTML(bool bQuote) const {
    std::int64_t n = bQuote ? 2 : 0;
    for (int i = 0; i < length_; ++i) {
        const clsString* entity = EntityOf(buffer_[i]);
        // Bytes outside 32..126 that have no entity become "%XX", which is 3 bytes.
        n += entity ? entity->length_ : (IsHtmlPlain(buffer_[i]) ? 1 : 3);
    }
    clsString s;
    if (n == 0) return s;
    char* w = s.ChangeLength(CheckedLength(n), false);
    if (bQuote) *w++ = '"';
    for (int i = 0; i < length_; ++i) {
        const char c = buffer_[i];
        if (const clsString* entity = EntityOf(c))
            w = PutBytes(w, *entity);
        else if (IsHtmlPlain(c))
            *w++ = c;
        else
            w = PutPercent(w, c);
    }
    if (bQuote) *w++ = '"';
    s.EndAt(w);
    return s;
}

// ---------------------------------------------------------------- binary and C

clsString clsString::EscapeBinary() const {
    int special = 0;
    for (int i = 0; i < length_; ++i) special += buffer_[i] == 0 || buffer_[i] == 1;
    // Text with no 0 or 1 byte is returned as a copy of itself.
    if (special == 0) return *this;
    clsString s;
    char* w = s.ChangeLength(CheckedLength(static_cast<std::int64_t>(length_) + special), false);
    for (int i = 0; i < length_; ++i) {
        const char c = buffer_[i];
        if (c == 0 || c == 1) {
            *w++ = 1;
            *w++ = static_cast<char>(c + 128);
        } else {
            *w++ = c;
        }
    }
    s.EndAt(w);
    return s;
}

clsString clsString::UnEscapeBinary() const {
    clsString s;
    if (length_ == 0) return s;
    // Decoding only shrinks the text, so length_ bytes always suffice.
    char* w = s.ChangeLength(length_, false);
    for (int i = 0; i < length_; ++i) {
        if (buffer_[i] == 1 && i + 1 < length_)
            *w++ = static_cast<char>(buffer_[++i] - 128);
        else
            *w++ = buffer_[i];  // a lone 1 at the end is kept as it is
    }
    s.EndAt(w);
    return s;
}

clsString clsString::EscapeToC() const {
    std::int64_t n = 0;
    for (int i = 0; i < length_; ++i) {
        const char c = buffer_[i];
        // A named escape takes 2 bytes, a printable byte 1, and any other byte 4 for "\xHH".
        n += CEscape(c) ? 2 : (IsHtmlPlain(c) ? 1 : 4);
    }
    clsString s;
    if (n == 0) return s;
    char* w = s.ChangeLength(CheckedLength(n), false);
    for (int i = 0; i < length_; ++i) {
        const char c = buffer_[i];
        if (const char e = CEscape(c)) {
            *w++ = '\\';
            *w++ = e;
        } else if (IsHtmlPlain(c)) {
            *w++ = c;
        } else {
            // The two characters after "\x" come from shex, indexed by the byte value.
            const char* pair = shex[static_cast<unsigned char>(c)];
            *w++ = '\\';
            *w++ = 'x';
            *w++ = pair[0];
            *w++ = pair[1];
        }
    }
    s.EndAt(w);
    return s;
}

// ---------------------------------------------------------------- quoting

clsString clsString::Quote(char q) const {
    // With q 0 the text is returned unchanged, without enclosing quotes.
    if (q == 0) return *this;
    return Doubled(buffer_, length_, q, true);
}

clsString clsString::QuoteV() const {
    // "ab" becomes 'ab', with a comma after it for a list of values.
    clsString s = Quote('\'');
    return s.AddChar(',');
}

clsString clsString::QuoteCSV(char sep, bool bQuote, bool bOneLine) const {
    clsString field;
    if (!bOneLine) {
        const bool hasCR = length_ > 0 && std::memchr(buffer_, '\r', length_) != nullptr;
        // The field is enclosed, with its '"' doubled, only when bQuote is set or it holds a '\r';
        // otherwise it is kept as it stands.
        field = bQuote || hasCR ? Quote('"') : *this;
    } else {
        clsString line;
        if (length_ > 0) {
            // Each CR-LF pair shrinks to one space and every other byte is copied, so length_
            // bytes are enough for the line.
            line.Realloc(length_, false, false);
            int w = 0;
            for (int i = 0; i < length_; ++i) {
                if (buffer_[i] == '\r' && i + 1 < length_ && buffer_[i + 1] == '\n') {
                    line.buffer_[w++] = ' ';
                    ++i;
                } else {
                    line.buffer_[w++] = buffer_[i];
                }
            }
            line.length_ = w;
            line.buffer_[w] = 0;
        }
        // In one-line mode '"' is always doubled, but enclosing quotes are added only when bQuote
        // is set.
        field = Doubled(line.buffer_, line.length_, '"', bQuote);
    }
    if (sep != 0) field.AddChar(sep);
    return field;
}

clsString& clsString::StripQuotes(bool bEnclosing, char q) {
    if (length_ == 0) return *this;
    const auto isQuote = [&q](char c) { return q != 0 ? c == q : c == '\'' || c == '"'; };
    int r = 0;
    if (bEnclosing && isQuote(buffer_[0])) {
        q = buffer_[0];  // from here on only the opening character is a quote
        r = 1;
    }
    int w = 0;
    while (r < length_) {
        const char c = buffer_[r];
        if (isQuote(c)) {
            // Example with bEnclosing: "'a''b'" reads 'a', turns the pair into one quote, reads
            // 'b', and drops the last quote, giving a'b.
            if (r + 1 < length_ && buffer_[r + 1] == c) {  // a doubled pair gives one byte
                buffer_[w++] = c;
                r += 2;
                continue;
            }
            // Only the last byte counts as a closing quote; a lone quote in the middle is kept.
            if (bEnclosing && r == length_ - 1) break;  // the closing quote
        }
        buffer_[w++] = c;
        ++r;
    }
    length_ = w;
    // The text is compacted in place, since w never runs ahead of r; the terminator is written at
    // the new length.
    buffer_[w] = 0;
    return *this;
}

}  // namespace dorvbase
