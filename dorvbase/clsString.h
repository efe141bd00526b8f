// clsString.h
// The one string type of the system: a growable byte buffer with an explicit
// length and capacity, always NUL-terminated, that may hold no buffer at all
// while it is empty. Comparisons ignore ASCII case unless said otherwise.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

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
    // Whole files. LoadFromFile releases the buffer, then reads the file's bytes (NULs
    // included); it returns the new length, or 0 with no buffer when the file is missing,
    // unreadable, empty or too large for a string (2^31 - 2 bytes or more). SaveToFile writes
    // the text's bytes, truncating the file (bOverwrite) or appending; true only when a non-empty
    // text was written, flushed and closed completely. An empty text still creates or truncates
    // the file. A name holding a NUL opens nothing (0 or false).
    virtual int LoadFromFile(const clsString& fileName);
    virtual bool SaveToFile(const clsString& fileName, bool bOverwrite) const;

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
    // Plain text operations: '/' is written, a backslash is accepted on input.
    clsString& AddPath(const clsString& base);  // base + '/' + this, backslashes made '/'
    static clsString MergePaths(const clsString& dir, const clsString& name);
    clsString& AddFileName(const clsString& name);  // this + '/' + name
    clsString GetPath(char sep) const;              // directory part, without the separator
    clsString GetFileName(bool bWithExtension) const;
    clsString GetFileExtension() const;  // after the last '.', the whole text without one
    clsString& ReplaceFileExtension(const clsString& ext);
    clsString WPath() const;  // every '/' made a backslash
    clsString XPath() const;  // every backslash made '/'
    // False for an unsafe byte in the last name (control, blank, 8-bit, " * ? | `), and for a
    // path that could leave its base: a ".." component, a leading separator, a drive prefix or
    // a NUL anywhere.
    bool IsSafeFileName() const;
    clsString& SetThisAsSafeFileName();  // unsafe bytes of the last name become '-'
    // Empties the string when it holds "..", "//" or two backslashes anywhere, a leading
    // separator, a drive prefix or a NUL.
    clsString& ValidateRelativePath();

    // Escaping and quoting

    // Numbers in text

    // Money, dates, sheet cells and spelled numbers

    // Character encodings
    // Positions are byte indexes; bytes 0x80-0xBF are continuation bytes. Malformed UTF-8 is
    // read leniently (0 for a byte that starts no character); ValidateUTF8 finds the fault.
    static constexpr char bom[4] = "\xEF\xBB\xBF";  // the UTF-8 signature
    unsigned int utf8Get(int pos) const;
    int utf8Move(int pos, int count) const;  // position count characters on (or back)
    unsigned int utf8Pop(int& pos) const;    // utf8Get(pos), then pos moves one character
    int utf8Push(unsigned int codePoint);    // bytes appended, 0 for a value of 2^31 or more
    int ValidateUTF8() const;                // -1 when well-formed, else the first fault
    // Latin-1 (code page 1252) to UTF-8; any other code page gives an empty string.
    clsString GetUTF8(int codePage) const;
    clsString& ConvertToUTF8(int codePage);
    // UTF-8 to one byte per character; a character above 0xFF becomes '?'.
    clsString UTF8toCP(int codePage) const;
    clsString& utf8LoadFromFile(const clsString& fileName);  // LoadFromFile without the BOM
    // Wide form: the buffer holds wchar_t values up to a zero one, and length and capacity both
    // count their bytes, terminator included. Only the wchar_t* view, ConvertWcsToMbs and the
    // destructor are meaningful on it. Conversions use UTF-8 as the multibyte form; one that
    // fails leaves the string empty without buffer.
    clsString& ConvertMbsToWcs();
    clsString& ConvertToWcs();  // ConvertToUTF8(1252), then ConvertMbsToWcs()
    clsString& ConvertWcsToMbs();
    explicit clsString(const wchar_t* text);  // null is the empty text
    explicit operator wchar_t*();
    clsString(const std::string& text);  // NOLINT: implicit, the bytes with NULs
    operator std::string() const;        // NOLINT: implicit, exactly the text's bytes
    clsString GetForAPI() const;         // the text as handed to system and ODBC calls

    // Binary packing, Base64 and hex

    // Hashes, digests and check codes
    // Word signature: one bit for each word of two or more letters or digits, chosen by its
    // first two characters; order and repetition of the words do not count.
    std::uint32_t GetHash() const;
    clsString GetSHA1() const;            // the 20 raw digest bytes
    clsString GetMD5(bool bLower) const;  // 32 hexadecimal digits, upper case unless bLower
    std::uint16_t GetChecksum16(bool bWordXor) const;
    clsString& Reverse(int n);  // reverses the order of the blocks of n bytes
    clsString& Reverse();       // reverses the order of the bytes
    clsString& Invert();        // the same as Reverse()

    // Keyed scrambler
    // Reversible obfuscation, not encryption (see TavrileCodifica.h). The code forms scramble the
    // bytes in place with the low 32 bits of code; the key-text forms derive a key from the text
    // and this string's length, and Encode leaves upper-case hexadecimal text twice as long, which
    // Decode reads back.
    clsString& Encode(std::uint64_t code);
    clsString& Decode(std::uint64_t code);
    std::uint32_t GetIntKey(const clsString& key) const;
    clsString& Encode(const clsString& key);
    clsString& Decode(const clsString& key);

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
