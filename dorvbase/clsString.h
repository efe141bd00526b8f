// clsString.h
// The one string type of the system: a growable byte buffer with an explicit
// length and capacity, always NUL-terminated, that may hold no buffer at all
// while it is empty. Comparisons ignore ASCII case unless said otherwise.
#pragma once

#include <cstdint>
#include <iosfwd>

namespace dorvbase {

// Bit flags of clsString::Is. When several mode bits are set, the first that
// applies in the order 512, 1/2, 32, 64, 16, 1024, 128 wins.
enum tagStringCompare : int {
    scThreeWay = 1,         // negative, 0 or positive
    scEqual = 2,            // equality
    scContains = 16,        // this text contains the argument
    scStartsWith = 32,      // this text starts with the argument
    scEndsWith = 64,        // this text ends with the argument
    scPattern = 128,        // argument is a pattern with '%' separators
    scNoTrailSpaces = 256,  // modifier: trailing spaces of both sides ignored
    scExact = 512,          // exact bytes, case-sensitive, NULs included
    scContainedIn = 1024,   // this text is contained in the argument
};

inline tagStringCompare operator|(tagStringCompare a, tagStringCompare b) {
    return static_cast<tagStringCompare>(static_cast<int>(a) | static_cast<int>(b));
}

class clsString {
public:
    enum enCountChars : int { ccAll = 0, ccLeading = 1, ccTrailing = 2 };

    // A shared string without buffer; nothing writes to it.
    static const clsString sEmpty;

    // Construction
    clsString() = default;
    clsString(const char* text);  // NOLINT: implicit by design
    clsString(const char* text, int n);
    explicit clsString(char c);
    clsString(const clsString& other);
    explicit clsString(const clsString* other);
    clsString(const char* text, const clsString& tail);
    static clsString StringOfChars(int c, int n);
    virtual ~clsString();

    // Storage management
    // Empties the text; bFree releases the buffer, else bWipe zero-fills it.
    virtual void ClearExt(bool bFree, bool bWipe);
    // (the whole-file virtuals LoadFromFile and SaveToFile follow here)

    bool Realloc(int n, bool bKeep, bool bZero);
    char* ChangeLength(int n, bool bKeep);
    bool SetNull(int pos);
    void Compact() {}
    void Wipe();
    void WipeTail();
    std::int64_t MaxLen() const { return static_cast<std::int64_t>(length_) + 4; }

    // Raw access: Buffer() is null while there is no buffer; c_str() never is.
    int Length() const { return length_; }
    int Capacity() const { return capacity_; }
    const char* Buffer() const { return buffer_; }
    char* Buffer() { return buffer_; }
    const char* c_str() const { return buffer_ ? buffer_ : ""; }
    char operator[](int pos) const;

    // Assignment and setting
    clsString& operator=(const char* text);
    clsString& operator=(const char& c);
    clsString& operator=(const clsString& other);
    clsString& SetStringN(int n, const char* text, int flags);
    clsString& Set(const clsString& other, int flags);
    void GetCharsFrom(const char* src, int n);

    // Concatenation
    clsString operator+(const char* text) const;
    clsString operator+(const clsString& other) const;
    clsString operator&(const clsString& other) const;
    clsString operator&(const char* text) const;

    // Appending and inserting in place
    clsString& operator+=(const clsString& other);
    clsString& operator+=(const char* text);
    clsString& Add(const char* text, int n);
    clsString& Append(const clsString& text, const clsString& sep);
    clsString& Append(const clsString& text, const char* sep);
    clsString& AddChar(char c);
    void PushChar(char c);
    clsString& Insert(int pos, const clsString& other);
    char InsertChar(int pos, char c);

    // Fixed-width forms
    clsString& FillRight(int c, int n);
    clsString& FillLeft(int c, int n);
    clsString& FixedLen(int c, int n);

    // Reading out
    char GetFirst() const { return length_ > 0 ? buffer_[0] : 0; }
    char GetLast() const { return length_ > 0 ? buffer_[length_ - 1] : 0; }
    void CopyTo(char* dst, int size, bool bTerminate) const;
    void CopyTo(int from, char* dst) const;
    clsString& MoveChar(int from, int to);

    // Substrings
    clsString xLeft(int n) const;
    clsString xRight(int n) const;
    clsString xMid(int start, int count) const;
    clsString xMid(int start) const;
    clsString xLast(int pos) const;

    // Comparison (ASCII case ignored; an empty text sorts first)
    bool operator==(const char* text) const;
    bool operator==(const clsString& other) const;
    bool operator!=(const char* text) const { return !(*this == text); }
    bool operator!=(const clsString& other) const { return !(*this == other); }
    bool operator<(const char* text) const;
    bool operator<(const clsString& other) const;
    bool operator>(const char* text) const;
    bool operator>(const clsString& other) const;
    bool operator<=(const char* text) const { return !(*this > text); }
    bool operator<=(const clsString& other) const { return !(*this > other); }
    bool operator>=(const char* text) const { return !(*this < text); }
    bool operator>=(const clsString& other) const { return !(*this < other); }
    int Confronta(const char* text) const;
    int Confronta(int pos, const char* text) const;
    int Confronta(const clsString& other) const;
    int Confronta(int pos, const clsString& other) const;

    // Mode comparison: modes 2 and up give 1 or 0, mode 1 the three-way result.
    int Is(const char* text, tagStringCompare mode, int n = -1) const;
    int Is(const clsString& other, tagStringCompare mode) const;
    bool Contains(const clsString& other) const;
    bool Like(const clsString& pattern, char wildcard) const;

    // Searching and counting: -1 means not found
    int FindChar(char c, int from = 0) const;
    int FindChars(const clsString& set, int from = 0) const;
    int FindStringQ(const clsString& s, int from, char q1, char q2) const;
    int CountChar(char c, enCountChars mode) const;
    static int MinLen(const char* text, int n);
    bool IsEmpty() const { return length_ == 0; }
    bool IsSpaces() const;

    // Character filters: a disallowed byte becomes repl, or goes when repl is 0
    clsString& Validate(const clsString& allowed, char repl);
    clsString& ValidateAlNum(char repl);
    clsString& ValidatePrintable(char repl);

    // Trimming, removing and replacing in place
    clsString& Trim(char c = ' ', bool bRight = true, bool bRightOnly = false);
    clsString& LTrim(char c = ' ');
    clsString& RTrim(char c = ' ');
    clsString& TrimRN(bool bLeft);
    clsString& Truncate(int n);
    clsString& TruncateRight(int n);
    clsString& TruncateLeft(int n);
    clsString& Remove(int pos, int n);
    clsString& Remove(char c);
    clsString& RemoveDoubleSpaces(bool bAfterPunct);
    clsString& Subst(int pos, int n, const clsString& repl);
    clsString& ReplaceThis(const clsString& find, const clsString& repl, bool bFirstOnly = false,
                           bool bCaseSensitive = false, bool bWordStart = false);

    // Replacing and case into a new string
    clsString NoDoubleSpaces(bool bAfterPunct) const;
    clsString Replace(const clsString& find, const clsString& repl, bool bFirstOnly = false,
                      bool bCaseSensitive = false, bool bWordStart = false) const;
    clsString UCase() const;
    clsString LCase() const;
    clsString FirstUpper() const;
    clsString AllFirstUpper() const;

    // Tokens and splitting

    // Paths and file names

    // Escaping and quoting

    // Numbers in text

    // Money, dates, sheet cells and spelled numbers

    // Character encodings

    // Binary packing, Base64 and hex

    // Hashes, digests and check codes

    // Keyed scrambler

    // Binary value I/O

    // Compression

    // Macro replacement

private:
    void GrowForAppend(int needed);
    void AssignBytes(const char* text, int n);

    char* buffer_ = nullptr;  // capacity_ + 2 bytes, or null while there is none
    int length_ = 0;          // bytes of text; buffer_[length_] is 0
    int capacity_ = 0;        // text bytes the buffer can take
};

clsString operator+(const char* text, const clsString& s);
clsString operator&(const char* text, const clsString& s);
std::ostream& operator<<(std::ostream& os, const clsString& s);

}  // namespace dorvbase
