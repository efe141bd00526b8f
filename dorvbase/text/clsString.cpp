// clsString.cpp
// The string value: storage and growth, construction, assignment,
// concatenation, in-place building, fixed-width forms and substrings.
#include "dorvbase/text/clsString.h"

#include <algorithm>
#include <cassert>
#include <climits>
#include <cstring>
#include <new>
#include <ostream>
#include <utility>

#include "dorvbase/text/Ascii.h"
#include "dorvbase/values/clsRandom.h"

namespace dorvbase {

// Default-constructed: no buffer and length 0, so c_str() gives "" while Buffer() is null.
const clsString clsString::sEmpty;

namespace {

// Largest capacity: the allocation is capacity + 2 bytes and must fit an int.
constexpr int kMaxCapacity = INT_MAX - 2;

// A null pointer counts as the empty text, so every constructor and appender below accepts null as
// length 0.
int CLength(const char* text) {
    return text ? static_cast<int>(std::strlen(text)) : 0;
}

// Sum of two non-negative lengths; a text that would not fit is an allocation failure.
int AddLengths(int a, int b) {
    // Tests b against kMaxCapacity - a instead of forming a + b, which could overflow int; e.g. a
    // = kMaxCapacity - 1, b = 2 gives 2 > 1 and throws.
    if (b > kMaxCapacity - a) throw std::bad_alloc();
    return a + b;
}

}  // namespace

// ---------------------------------------------------------------- construction

clsString::clsString(const char* text) {
    // Null or "" leaves the string without a buffer: Capacity() 0 is not below 0, so AssignBytes
    // allocates nothing.
    AssignBytes(text, CLength(text));
}

clsString::clsString(const char* text, int n) {
    // A negative n takes the C length; null text or n 0 leaves the string empty without a buffer.
    if (text && n < 0) n = CLength(text);
    if (text && n > 0) AssignBytes(text, n);
}

clsString::clsString(char c) {
    // A NUL char makes the empty string, not a one-byte text.
    if (c != 0) AssignBytes(&c, 1);
}

clsString::clsString(const clsString& other) {
    // The copy starts with capacity 0, so it always gets its own heap buffer, even from a string
    // on UseBuffer bytes.
    if (other.length_ > 0) AssignBytes(other.buffer_, other.length_);
}

clsString::clsString(const clsString* other) {
    if (other && other->length_ > 0) AssignBytes(other->buffer_, other->length_);
}

clsString::clsString(const char* text, const clsString& tail) {
    const int head = CLength(text);
    const int total = AddLengths(head, tail.length_);
    // Both parts empty: no buffer is allocated.
    if (total == 0) return;
    Realloc(total, false, false);
    if (head > 0) std::memcpy(buffer_, text, head);
    if (tail.length_ > 0) std::memcpy(buffer_ + head, tail.buffer_, tail.length_);
    length_ = total;
    buffer_[length_] = 0;
}

clsString clsString::StringOfChars(int c, int n) {
    clsString s;
    // n below 1 gives the empty string without a buffer; memset stores c converted to unsigned
    // char.
    if (n < 1) return s;
    s.Realloc(n, false, false);
    std::memset(s.buffer_, c, n);
    s.length_ = n;
    s.buffer_[n] = 0;
    return s;
}

clsString::~clsString() {
    FreeBuffer();
}

// ---------------------------------------------------------------- storage

void clsString::UseBuffer(char* bytes, int capacity) {
    // The buffer is written at once, so bytes must hold at least capacity + 2 bytes as Realloc
    // would give.
    assert(bytes && capacity >= 0);
    FreeBuffer();
    buffer_ = bytes;
    buffer_[0] = 0;
    length_ = 0;
    // Capacity 10 is stored as -11 and Capacity() turns it back into 10; capacity 0 becomes -1,
    // which keeps it apart from an owned buffer.
    capacity_ = -1 - capacity;  // negative also for a capacity of 0
}

void clsString::Swap(clsString& other) {
    if (this == &other) return;
    // Borrowed bytes cannot change owner, so the texts are exchanged by value through a copy;
    // otherwise only the three fields are exchanged.
    if (capacity_ < 0 || other.capacity_ < 0) {
        const clsString mine(*this);
        *this = other;
        other = mine;
        return;
    }
    std::swap(buffer_, other.buffer_);
    std::swap(length_, other.length_);
    std::swap(capacity_, other.capacity_);
}

void clsString::FreeBuffer() {
    // A negative capacity_ marks borrowed bytes, which are dropped, not deleted; capacity_ 0
    // afterwards makes the next growth allocate on the heap.
    if (capacity_ >= 0) delete[] buffer_;
    buffer_ = nullptr;
    capacity_ = 0;
}

void clsString::ClearExt(bool bFree, bool bWipe) {
    if (bFree) {
        FreeBuffer();
    } else if (buffer_ && bWipe) {
        // Zeroes Capacity() bytes of the Capacity() + 2; the terminator is set just below.
        std::memset(buffer_, 0, Capacity());
    }
    length_ = 0;
    if (buffer_) buffer_[0] = 0;
}

// Only grows, to n + 2 bytes; when the capacity already suffices nothing is allocated and bZero
// has no effect. Returns false only when there is still no buffer, e.g. Realloc(0, ...) on an
// empty string.
bool clsString::Realloc(int n, bool bKeep, bool bZero) {
    if (Capacity() < n) {
        if (n > kMaxCapacity) throw std::bad_alloc();
        char* grown = new char[static_cast<std::size_t>(n) + 2];
        int kept = 0;
        if (bKeep && buffer_) {
            kept = length_;
            // Copies the terminator too, so the kept text stays a C text.
            std::memcpy(grown, buffer_, static_cast<std::size_t>(length_) + 1);
        } else {
            grown[0] = 0;
        }
        // Zeroes from kept + 1 to the last byte: n = 10, kept = 3 clears indexes 4 to 11, 8 bytes.
        if (bZero) std::memset(grown + kept + 1, 0, static_cast<std::size_t>(n) + 1 - kept);
        // The old buffer is released only after its text was copied; a borrowed one is left to its
        // caller.
        FreeBuffer();
        buffer_ = grown;
        capacity_ = n;
        length_ = kept;
    }
    // Without bKeep the text is emptied even when no allocation happened.
    if (!bKeep && buffer_) {
        length_ = 0;
        buffer_[0] = 0;
    }
    return buffer_ != nullptr;
}

// Appends grow geometrically so that building a text piece by piece is linear.
void clsString::GrowForAppend(int needed) {
    if (needed <= Capacity()) return;
    // Grows by half: capacity 100 and needed 101 give 150. Above two thirds of the maximum it
    // jumps to kMaxCapacity so that the sum cannot overflow; from capacity 0 it takes exactly
    // needed.
    const int grown =
        Capacity() > kMaxCapacity / 3 * 2 ? kMaxCapacity : Capacity() + Capacity() / 2;
    Realloc(std::max(needed, grown), true, false);
}

char* clsString::ChangeLength(int n, bool bKeep) {
    // A negative n changes nothing. Bytes between the old and the new length are not set: the
    // caller writes them.
    if (n < 0) return buffer_;
    if (Capacity() < n) Realloc(n, bKeep, false);
    // Null only for n 0 on a string without a buffer.
    if (!buffer_) return nullptr;
    length_ = n;
    buffer_[n] = 0;
    return buffer_;
}

void clsString::EndAt(const char* end) {
    // end must lie inside this buffer, at most Capacity() bytes from its start.
    length_ = static_cast<int>(end - buffer_);
    buffer_[length_] = 0;
}

// Writes a 0 inside the capacity without changing length_; the result is always false.
bool clsString::SetNull(int pos) {
    if (buffer_ && pos >= 0 && pos < Capacity()) buffer_[pos] = 0;
    return false;
}

void clsString::Wipe() {
    // Overwrites the whole capacity with random bytes before releasing it; borrowed bytes are
    // overwritten too, then dropped.
    if (buffer_)
        objRandom.RandomFill(reinterpret_cast<unsigned char*>(buffer_), Capacity(), 0, 255);
    ClearExt(true, false);
}

void clsString::WipeTail() {
    if (!buffer_ || Capacity() <= length_) return;
    // Covers indexes length_ + 1 to Capacity(), keeping the terminator: capacity 10 and length 4
    // fill 6 bytes, indexes 5 to 10.
    objRandom.RandomFill(reinterpret_cast<unsigned char*>(buffer_ + length_ + 1),
                         Capacity() - length_, 0, 255);
}

// ---------------------------------------------------------------- assignment

// Copies n bytes into the buffer, reusing it when it is large enough.
// The source must not lie inside this string's own buffer.
void clsString::AssignBytes(const char* text, int n) {
    // No keep: every byte is replaced, and an empty source never allocates.
    if (Capacity() < n) Realloc(n, false, false);
    if (n > 0) std::memcpy(buffer_, text, n);
    length_ = n;
    if (buffer_) buffer_[n] = 0;
}

clsString& clsString::operator=(const char* text) {
    return SetStringN(-1, text, 0);
}

clsString& clsString::operator=(const char& c) {
    // A NUL char empties the text but keeps the buffer.
    if (c == 0) {
        ClearExt(false, false);
        return *this;
    }
    return SetStringN(1, &c, 0);
}

clsString& clsString::operator=(const clsString& other) {
    if (this != &other) SetStringN(other.length_, other.buffer_, 0);
    return *this;
}

clsString& clsString::SetStringN(int n, const char* text, int flags) {
    if (text && n < 0) n = CLength(text);
    // A source inside our own buffer is copied first: emptying would cut it.
    if (text && buffer_ && text >= buffer_ && text <= buffer_ + Capacity()) {
        const clsString copy(text, n);
        // The copy has a buffer of its own, so this call takes the plain path.
        return SetStringN(copy.length_, copy.buffer_ ? copy.buffer_ : "", flags);
    }
    ClearExt(false, false);
    if (!text || n < 1) return *this;
    // The output is never longer than the input, so n + 1 bytes of capacity suffice for every
    // flag.
    if (Capacity() <= n) Realloc(n + 1, true, false);
    if (flags == 0) {
        std::memcpy(buffer_, text, n);
        length_ = n;
        buffer_[n] = 0;
        return *this;
    }

    int from = 0;
    if (flags & 2)
        while (from < n && text[from] == ' ') ++from;
    bool quoted = false;
    int w = 0;
    for (int i = from; i < n; ++i) {
        const char b = text[i];
        if (b == '\'') {
            quoted = !quoted;
        } else if (!quoted && (b == '\r' || b == '\n') && (flags & 1)) {
            // With flags 5, "a\r\nb" gives "a b": CR becomes a blank and LF is skipped after it.
            if ((flags & 4) && (w == 0 || buffer_[w - 1] == ' ')) continue;
            buffer_[w++] = ' ';
            continue;
        } else if (!quoted && b == ' ' && (flags & 4)) {
            // With flag 4, "a  b" gives "a b": the first blank is followed by a blank and is
            // dropped; the second sits between 'a' and 'b' and is kept.
            const bool keep = i == 0 || (w > 0 && IsAsciiAlnum(buffer_[w - 1]) && i + 1 < n &&
                                         IsAsciiAlnum(text[i + 1]));
            if (!keep) continue;
        }
        buffer_[w++] = b;
    }
    if (flags & 2)
        while (w > 0 && buffer_[w - 1] == ' ') --w;
    length_ = w;
    buffer_[w] = 0;
    return *this;
}

clsString& clsString::Set(const clsString& other, int flags) {
    return SetStringN(other.length_, other.buffer_, flags);
}

// n is taken as given, so NUL bytes inside the source are copied.
void clsString::GetCharsFrom(const char* src, int n) {
    if (!src || n <= 0) {
        ClearExt(false, false);
        return;
    }
    // A source inside this buffer is copied first: Realloc without keep would release it before
    // AssignBytes reads it.
    if (buffer_ && src >= buffer_ && src <= buffer_ + Capacity()) {
        const clsString copy(src, n);
        AssignBytes(copy.buffer_, n);
        return;
    }
    AssignBytes(src, n);
}

// ---------------------------------------------------------------- concatenation

clsString clsString::operator+(const char* text) const {
    const int tail = CLength(text);
    clsString s;
    // The result always gets a buffer, even when both sides are empty.
    s.Realloc(AddLengths(length_, tail) + 1, false, false);
    if (length_ > 0) std::memcpy(s.buffer_, buffer_, length_);
    if (tail > 0) std::memcpy(s.buffer_ + length_, text, tail);
    s.length_ = length_ + tail;
    s.buffer_[s.length_] = 0;
    return s;
}

clsString clsString::operator+(const clsString& other) const {
    clsString s(*this);
    s += other;
    return s;
}

clsString operator+(const char* text, const clsString& s) {
    return clsString(text, s);
}

clsString clsString::operator&(const clsString& other) const {
    // Empty when either side is empty: "a" & "" gives "".
    if (IsEmpty() || other.IsEmpty()) return clsString();
    return *this + other;
}

clsString clsString::operator&(const char* text) const {
    if (IsEmpty() || CLength(text) == 0) return clsString();
    return *this + text;
}

clsString operator&(const char* text, const clsString& s) {
    if (s.IsEmpty() || !text || !*text) return clsString();
    return clsString(text, s);
}

// ---------------------------------------------------------------- appending

clsString& clsString::operator+=(const clsString& other) {
    return Add(other.buffer_, other.length_);
}

clsString& clsString::operator+=(const char* text) {
    return Add(text, CLength(text));
}

clsString& clsString::Add(const char* text, int n) {
    // On an empty string SetStringN does the work, including a source inside the buffer.
    if (length_ == 0) return SetStringN(n, text, 0);
    if (!text || n <= 0) return *this;
    // Our own text may move when the buffer grows: keep its offset.
    const bool own = text >= buffer_ && text <= buffer_ + Capacity();
    const std::ptrdiff_t offset = text - buffer_;
    GrowForAppend(AddLengths(length_, n));
    if (own) text = buffer_ + offset;
    // memmove, since such a source can overlap the appended region.
    std::memmove(buffer_ + length_, text, n);
    length_ += n;
    buffer_[length_] = 0;
    return *this;
}

clsString& clsString::Append(const clsString& text, const clsString& sep) {
    // The separator goes only between two non-empty texts: "a" and "b" give "a,b", "" and "b" give
    // "b".
    if (!IsEmpty() && !text.IsEmpty()) *this += sep;
    return *this += text;
}

clsString& clsString::Append(const clsString& text, const char* sep) {
    if (!IsEmpty() && !text.IsEmpty()) *this += sep;
    return *this += text;
}

clsString& clsString::AddChar(char c) {
    GrowForAppend(AddLengths(length_, 1));
    // A NUL char is stored and counted in length_.
    buffer_[length_++] = c;
    buffer_[length_] = 0;
    return *this;
}

void clsString::PushChar(char c) {
    // Grows by a fixed 16 when fewer than 4 bytes remain: capacity 20 and length 17 grow to 36.
    if (Capacity() - length_ <= 3) Realloc(AddLengths(Capacity(), 16), true, false);
    buffer_[length_++] = c;
    buffer_[length_] = 0;
}

clsString& clsString::Insert(int pos, const clsString& other) {
    // Inserting the string into itself is refused; pos equal to length_ appends.
    if (&other == this || other.IsEmpty() || pos < 0 || pos > length_) return *this;
    const int n = other.length_;
    GrowForAppend(AddLengths(length_, n));
    // Moves the tail with its terminator.
    std::memmove(buffer_ + pos + n, buffer_ + pos, length_ - pos + 1);
    std::memcpy(buffer_ + pos, other.buffer_, n);
    length_ += n;
    return *this;
}

char clsString::InsertChar(int pos, char c) {
    // Returns c whether or not it was inserted.
    if (pos < 0 || pos > length_) return c;
    GrowForAppend(AddLengths(length_, 1));
    std::memmove(buffer_ + pos + 1, buffer_ + pos, length_ - pos + 1);
    buffer_[pos] = c;
    ++length_;
    return c;
}

// ---------------------------------------------------------------- fixed width

clsString& clsString::FillRight(int c, int n) {
    if (n < 0) n = 0;
    // A text of at least n bytes is cut by Truncate(n); otherwise it is padded, "ab" with '.' and
    // 5 giving "ab...".
    if (length_ >= n) return Truncate(n);
    Realloc(n, true, false);
    std::memset(buffer_ + length_, c, n - length_);
    length_ = n;
    buffer_[n] = 0;
    return *this;
}

clsString& clsString::FillLeft(int c, int n) {
    if (n <= 0) return Truncate(0);
    // A longer text loses its excess through TruncateLeft; a shorter one is shifted right, "7"
    // with '0' and 3 giving "007".
    if (length_ >= n) return TruncateLeft(length_ - n);
    const int pad = n - length_;
    Realloc(n, true, false);
    std::memmove(buffer_ + pad, buffer_, length_ + 1);
    std::memset(buffer_, c, pad);
    length_ = n;
    return *this;
}

clsString& clsString::FixedLen(int c, int n) {
    // A positive n pads on the right, a negative one on the left, and 0 changes nothing.
    if (n > 0) return FillRight(c, n);
    if (n < 0) return FillLeft(c, -n);
    return *this;
}

// ---------------------------------------------------------------- reading out

void clsString::CopyTo(char* dst, int size, bool bTerminate) const {
    if (!dst) return;
    if (size != 0) dst[0] = 0;
    if (length_ == 0 || size <= 0 || (bTerminate && size <= 1)) return;
    // bTerminate keeps one byte for the NUL: length 10, size 4 copies 3 bytes; without it up to
    // size bytes are copied unterminated.
    const int n = std::min(bTerminate ? size - 1 : size, length_);
    std::memcpy(dst, buffer_, n);
    if (bTerminate) dst[n] = 0;
}

void clsString::CopyTo(int from, char* dst) const {
    if (!dst) return;
    dst[0] = 0;
    if (!buffer_ || from < 0 || from > length_) return;
    // dst must hold length_ - from + 1 bytes; the terminator is copied too.
    std::memcpy(dst, buffer_ + from, length_ - from + 1);
}

clsString& clsString::MoveChar(int from, int to) {
    if (from < 0 || to < 0 || from >= length_ || to >= length_ || from == to) return *this;
    const char c = buffer_[from];
    // "abcd" moved from 0 to 2: the bytes between shift left, giving "bcad".
    if (from < to)
        std::memmove(buffer_ + from, buffer_ + from + 1, to - from);
    else
        std::memmove(buffer_ + to + 1, buffer_ + to, from - to);
    buffer_[to] = c;
    return *this;
}

// ---------------------------------------------------------------- substrings

clsString clsString::xLeft(int n) const {
    // A negative n copies through c_str(), so the copy stops at the first NUL byte.
    if (n < 0) return clsString(c_str());
    return clsString(buffer_, std::min(n, length_));
}

clsString clsString::xRight(int n) const {
    // An n beyond the length gives the empty text, not the whole text.
    if (n <= 0 || n > length_) return clsString();
    return clsString(buffer_ + length_ - n);
}

clsString clsString::xMid(int start, int count) const {
    if (start < 0 || start >= length_) return clsString();
    const int rest = length_ - start;
    // A negative count runs to the end: "abcdef" from 2 with count 3 gives "cde".
    return clsString(buffer_ + start, count < 0 ? rest : std::min(count, rest));
}

clsString clsString::xMid(int start) const {
    return xMid(start, -1);
}

clsString clsString::xLast(int pos) const {
    if (pos < 0 || pos >= length_) return clsString();
    return clsString(buffer_ + pos);
}

std::ostream& operator<<(std::ostream& os, const clsString& s) {
    const char* text = s.c_str();
    // strlen bounds the output, so a text with NUL bytes is written only up to the first one.
    return os.write(text, static_cast<std::streamsize>(std::strlen(text)));
}

}  // namespace dorvbase
