// clsStringBinary.cpp
// The string as a byte buffer: raw bytes and fixed-width integers at a moving position,
// compact integer codes, smart codes, Base64, hexadecimal text, random fill, and the binary
// file record of one string.
#include "dorvbase/text/clsString.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <new>

#include "dorvbase/platform/platform.h"
#include "dorvbase/text/SmartInt.h"
#include "dorvbase/text/TextTables.h"
#include "dorvbase/values/clsRandom.h"

namespace dorvbase {

namespace {

// Import refuses any write whose end would pass this limit, so a successful Import never asks
// Realloc for more than kMaxCapacity bytes.
constexpr int kMaxCapacity = INT_MAX - 2;  // as the string's own growth limit

// Base64 character values; every other byte counts 0.
constexpr auto kBase64Values = [] {
    // Built at compile time by walking the 64-character alphabet b64, so each alphabet character
    // maps to its index and every byte outside it decodes as 0.
    struct Table {
        unsigned char v[256];
    } t{};
    for (int i = 0; i < 64; ++i)
        t.v[static_cast<unsigned char>(b64[i])] = static_cast<unsigned char>(i);
    return t;
}();

// True when pos and count describe bytes inside a text of length n.
bool InText(int pos, int count, int n) {
    // The sum is taken in 64 bits so that a large pos plus count cannot wrap around; pos
    // 2147483600 with count 100 is rejected instead of looking small.
    return pos >= 0 && count >= 0 && static_cast<std::int64_t>(pos) + count <= n;
}

// Reads w bytes at p as an unsigned number, little- or big-endian.
std::uint64_t ReadWidth(const char* p, int w, bool bBigEndian) {
    std::uint64_t value = 0;
    for (int i = 0; i < w; ++i) {
        // Big-endian takes the first byte as most significant; bytes 01 02 give 258 big-endian and
        // 513 little-endian.
        const auto b = static_cast<unsigned char>(p[bBigEndian ? i : w - 1 - i]);
        value = value << 8 | b;
    }
    return value;
}

// Digit value of one hexadecimal character: 0-9, else the upper-case code minus 55.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    const char upper = c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
    return upper - 55;
}

}  // namespace

// ---------------------------------------------------------------- raw bytes

bool clsString::Export(void* buffer, int count, int& pos) const {
    // A zero count succeeds without checking buffer or pos, and pos stays where it was.
    if (count == 0) return true;
    if (!buffer || !InText(pos, count, length_)) return false;
    std::memcpy(buffer, buffer_ + pos, count);
    pos += count;
    return true;
}

// Copies count bytes into target and moves pos past them; on failure neither target nor pos
// changes, but a zero count still empties target.
bool clsString::Export(clsString& target, int count, int& pos) const {
    if (count == 0) {
        target.Truncate(0);
        return true;
    }
    if (!InText(pos, count, length_)) return false;
    target.GetCharsFrom(buffer_ + pos, count);
    pos += count;
    return true;
}

// Writes count bytes at pos, growing the text as needed; pos may lie beyond the end, and the gap
// is zero-filled.
bool clsString::Import(const void* buffer, int count, int& pos) {
    if (count == 0) return true;
    if (!buffer || count < 0 || pos < 0) return false;
    const std::int64_t end = static_cast<std::int64_t>(pos) + count;
    if (end > kMaxCapacity) return false;
    // The source may be our own text, which moves when the buffer grows.
    const char* src = static_cast<const char*>(buffer);
    // The source pointer is kept as an offset because Realloc may move buffer_, which would leave
    // src pointing at freed memory.
    const bool own = buffer_ && src >= buffer_ && src <= buffer_ + Capacity();
    const std::ptrdiff_t offset = own ? src - buffer_ : 0;
    try {
        Realloc(static_cast<int>(end), true, false);
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (own) src = buffer_ + offset;
    // With length 3, pos 5 and count 2, bytes 3 and 4 become zero, the data lands at 5 and 6, and
    // the length becomes 7.
    if (pos > length_) std::memset(buffer_ + length_, 0, pos - length_);
    // memmove rather than memcpy, since source and target can overlap when the data comes from
    // this string.
    std::memmove(buffer_ + pos, src, count);
    if (end > length_) {
        length_ = static_cast<int>(end);
        buffer_[length_] = 0;
    }
    pos += count;
    return true;
}

// Overwrites bytes inside the current text only; it never grows the string, and a zero count needs
// no buffer.
bool clsString::SetBytes(int pos, int count, const void* buffer) {
    if (!InText(pos, count, length_)) return false;
    if (count > 0) {
        if (!buffer) return false;
        std::memmove(buffer_ + pos, buffer, count);
    }
    return true;
}

// ---------------------------------------------------------------- fixed-width integers

unsigned int clsString::TokenBinaryInteger16(int& pos, bool bBigEndian) const {
    // On any bounds failure the result is 0 and pos is not advanced, so a caller cannot tell a
    // stored zero from a short buffer without comparing pos.
    if (length_ < 1 || !InText(pos, 2, length_)) return 0;
    const auto value = static_cast<unsigned int>(ReadWidth(buffer_ + pos, 2, bBigEndian));
    pos += 2;
    return value;
}

unsigned int clsString::TokenBinaryInteger32(int& pos, bool bBigEndian) const {
    if (length_ < 1 || !InText(pos, 4, length_)) return 0;
    const auto value = static_cast<unsigned int>(ReadWidth(buffer_ + pos, 4, bBigEndian));
    pos += 4;
    return value;
}

std::uint64_t clsString::TokenBinaryInteger64(int& pos, bool bBigEndian) const {
    if (length_ < 1 || !InText(pos, 8, length_)) return 0;
    const std::uint64_t value = ReadWidth(buffer_ + pos, 8, bBigEndian);
    pos += 8;
    return value;
}

// ---------------------------------------------------------------- compact codes

bool clsString::SmartImportInt(std::uint64_t value, int& pos) {
    // The code buffer holds the longest encoding SmartWriteInt can produce, and Import appends
    // exactly the n bytes it reports.
    unsigned char code[kSmartIntMaxBytes];
    const int n = SmartWriteInt(code, value);
    return Import(code, n, pos);
}

bool clsString::SmartExportInt(std::uint64_t& value, int& pos) const {
    int used = 0;
    // pos equal to length_ is allowed and passes zero available bytes to SmartReadInt; on failure
    // value is 0 and pos is unchanged.
    if (pos < 0 || pos > length_ ||
        !SmartReadInt(reinterpret_cast<const unsigned char*>(buffer_) + pos, length_ - pos, value,
                      used)) {
        value = 0;
        return false;
    }
    pos += used;
    return true;
}

clsString& clsString::SetSmartCode(std::uint64_t value, int minDigits) {
    // After formatting, each 0, 1, I, J and O in the digits is swapped for Z, Y, X, W and V
    // respectively.
    SetUInteger(value, false, 31, minDigits, false);
    for (int i = 0; i < length_; ++i) {
        switch (buffer_[i]) {
            case '0':
                buffer_[i] = 'Z';
                break;
            case '1':
                buffer_[i] = 'Y';
                break;
            case 'I':
                buffer_[i] = 'X';
                break;
            case 'J':
                buffer_[i] = 'W';
                break;
            case 'O':
                buffer_[i] = 'V';
                break;
            default:
                break;
        }
    }
    return *this;
}

// ---------------------------------------------------------------- Base64 and hex

clsString& clsString::EncodeBase64(int lineLength, const char* lineSeparator) {
    if (length_ == 0) return *this;
    const int sepLength = lineSeparator ? static_cast<int>(std::strlen(lineSeparator)) : 0;
    const bool lines = lineLength > 0 && sepLength > 0;
    // Every started group of three bytes yields four characters: 5 bytes give (5+2)/3*4 = 8.
    const std::int64_t chars = (static_cast<std::int64_t>(length_) + 2) / 3 * 4;
    // A separator follows each group that brings the written count to a multiple of lineLength,
    // including after the last group, so with 8 characters, lineLength 4 and a two-byte separator
    // the total is 8 + 2*2 = 12.
    const std::int64_t breaks = lines ? chars / lineLength : 0;  // at most
    const std::int64_t total = chars + breaks * sepLength;
    if (total > kMaxCapacity) throw std::bad_alloc();

    clsString s;
    char* w = s.ChangeLength(static_cast<int>(total), false);
    const auto* in = reinterpret_cast<const unsigned char*>(buffer_);
    std::int64_t written = 0;
    for (int i = 0; i < length_; i += 3) {
        const int rest = length_ - i;
        const unsigned b0 = in[i];
        const unsigned b1 = rest > 1 ? in[i + 1] : 0;
        const unsigned b2 = rest > 2 ? in[i + 2] : 0;
        *w++ = b64[b0 >> 2];
        *w++ = b64[(b0 & 3) << 4 | b1 >> 4];
        *w++ = rest > 1 ? b64[(b1 & 15) << 2 | b2 >> 6] : '=';
        *w++ = rest > 2 ? b64[b2 & 63] : '=';
        written += 4;
        if (lines && written % lineLength == 0) {
            std::memcpy(w, lineSeparator, sepLength);
            w += sepLength;
        }
    }
    s.EndAt(w);
    // The result is built in a separate string and assigned back, so this string is unchanged if
    // an allocation throws.
    return *this = s;
}

clsString& clsString::DecodeBase64() {
    if (length_ == 0) return *this;
    // 1. Line breaks and padding go; 2. groups of four characters give three bytes.
    int n = 0;
    // The first pass compacts in place, dropping CR, LF and '=' so that character positions count
    // only data characters.
    for (int i = 0; i < length_; ++i) {
        const char c = buffer_[i];
        if (c != '\r' && c != '\n' && c != '=') buffer_[n++] = c;
    }
    int w = 0;
    unsigned bits = 0;
    for (int i = 0; i < n; ++i) {
        const unsigned v = kBase64Values.v[static_cast<unsigned char>(buffer_[i])];
        bits = bits << 6 | v;
        // A byte is complete after the 2nd, 3rd and 4th character of a group.
        switch (i % 4) {
            case 1:
                buffer_[w++] = static_cast<char>(bits >> 4);
                break;
            case 2:
                buffer_[w++] = static_cast<char>(bits >> 2);
                break;
            case 3:
                buffer_[w++] = static_cast<char>(bits);
                bits = 0;
                break;
            default:
                break;
        }
        // Keeping 12 bits is enough: the next step shifts in 6 more, and the byte taken after the
        // 3rd character uses bits 2 to 9 of those 18.
        bits &= 0xFFF;  // at most 18 bits matter
    }
    // A trailing group of two or three characters still yields one or two bytes, so input without
    // padding decodes the same.
    length_ = w;
    buffer_[w] = 0;
    return *this;
}

clsString clsString::GetHex(const clsString& sep, bool bLowerCase) const {
    clsString s;
    if (length_ == 0) return s;
    // The separator follows every byte, including the last: "AB" with ":" gives "41:42:", 2*(2+1)
    // = 6 characters.
    const std::int64_t total = static_cast<std::int64_t>(length_) * (2 + sep.length_);
    if (total > kMaxCapacity) throw std::bad_alloc();
    const HexTable& table = bLowerCase ? shexlcase : shex;
    char* w = s.ChangeLength(static_cast<int>(total), false);
    for (int i = 0; i < length_; ++i) {
        const char* pair = table[static_cast<unsigned char>(buffer_[i])];
        *w++ = pair[0];
        *w++ = pair[1];
        if (sep.length_ > 0) {
            std::memcpy(w, sep.buffer_, sep.length_);
            w += sep.length_;
        }
    }
    s.EndAt(w);
    return s;
}

clsString& clsString::ConvertFromHex() {
    if (length_ == 0) return *this;
    // Pairs are decoded in place from the front; an odd final character is dropped.
    const int n = length_ / 2;
    for (int k = 0; k < n; ++k)
        buffer_[k] =
            static_cast<char>(HexDigit(buffer_[2 * k]) * 16 + HexDigit(buffer_[2 * k + 1]));
    length_ = n;
    buffer_[n] = 0;
    // A second zero follows the terminator; when length_ was at least 2, index n+1 lies within the
    // old text.
    buffer_[n + 1] = 0;
    return *this;
}

void clsString::RandomFill(int count, int lowest, int highest) {
    if (count <= 0) return;
    Realloc(count, false, false);
    // lowest and highest are cast to unsigned char, so values outside 0 to 255 wrap before
    // reaching the generator.
    objRandom.RandomFill(reinterpret_cast<unsigned char*>(buffer_),
                         static_cast<std::uint64_t>(count), static_cast<unsigned char>(lowest),
                         static_cast<unsigned char>(highest));
    length_ = count;
    buffer_[count] = 0;
}

// ---------------------------------------------------------------- file record

int clsString::SaveToFile(std::FILE* f, bool binary) const {
    if (!binary) {
        // Text mode stops at the first NUL, so embedded zero bytes and anything after them are not
        // written.
        const int n = static_cast<int>(std::strlen(c_str()));  // a C text: up to a NUL
        if (f && n > 0) std::fwrite(buffer_, 1, n, f);
        return n;
    }
    // Binary mode writes the length as a smart-coded integer, then the raw bytes; the return is
    // the byte count even when f is null.
    const int header = SmartSaveInt(f, length_);
    if (f && length_ > 0) std::fwrite(buffer_, 1, length_, f);
    return header + length_;
}

bool clsString::GetFromFile(std::FILE* f) {
    if (!f) {
        ClearExt(true, false);
        return false;
    }
    const int n = SmartReadInt(f);
    // An oversized stored length is reported by throwing a C string, not by returning false.
    if (n > kMaxStoredLength) throw "clsString: length overflow!";
    // A zero read at the end of the file is a missing record, not an empty string.
    if (n == 0 && platform::StreamAtEnd(f)) {
        ClearExt(true, false);
        return false;
    }
    return GetFromFile(f, n);
}

bool clsString::GetFromFile(std::FILE* f, int n) {
    // The string is cleared before reading, so on every failure it ends empty.
    ClearExt(false, false);
    if (!f || n < 0) return false;
    if (n == 0) return !platform::StreamFailed(f);
    Realloc(n, false, true);
    // A short read clears the string again and fails, so a partial record never remains.
    if (platform::ReadStream(buffer_, static_cast<std::size_t>(n), f) !=
        static_cast<std::size_t>(n)) {
        ClearExt(true, false);
        return false;
    }
    length_ = n;
    buffer_[n] = 0;
    return !platform::StreamFailed(f);
}

}  // namespace dorvbase
