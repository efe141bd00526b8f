// clsString.h
// The one string type of the system: a growable byte buffer with an explicit
// length and capacity, always NUL-terminated, that may hold no buffer at all
// while it is empty. Comparisons ignore ASCII case unless said otherwise.
// The buffer may be bytes the string does not own (UseBuffer): it is written in
// place while the text fits and left behind for a heap buffer when it grows.
#pragma once

#include <cassert>
#include <cstdint>
#include <cstdio>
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
    // unreadable, no regular file (a named pipe or a device is never opened), empty or too
    // large for a string (more than kMaxFileBytes). SaveToFile writes
    // the text's bytes, truncating the file (bOverwrite) or appending; true only when a non-empty
    // text was written, flushed and closed completely. An append that fails (a full disk) leaves
    // the file as long as it was, with errno the failed write's. An empty text still creates or
    // truncates the file. A name holding a NUL opens nothing (0 or false).
    virtual int LoadFromFile(const clsString& fileName);
    virtual bool SaveToFile(const clsString& fileName, bool bOverwrite) const;
    static constexpr long kMaxFileBytes = 2147483645;  // 2^31 - 3: the most a buffer holds

    // Empties the string, freeing its own buffer, and takes capacity + 2 bytes at bytes as its
    // buffer: the text is written there while it fits, then moves to the heap. The bytes stay
    // the caller's and must outlive the string or its move to the heap.
    void UseBuffer(char* bytes, int capacity);
    bool Realloc(int n, bool bKeep, bool bZero);
    // Exchanges the texts of the two strings without copying a byte; a string on bytes it does
    // not own (UseBuffer) gives and takes copies instead, so those bytes stay with it.
    void Swap(clsString& other);
    char* ChangeLength(int n, bool bKeep);
    bool SetNull(int pos);
    void Compact() {}
    void Wipe();
    void WipeTail();
    std::int64_t MaxLen() const { return static_cast<std::int64_t>(length_) + 4; }

    // Raw access: Buffer() is null while there is no buffer; c_str() never is.
    int Length() const { return length_; }
    int Capacity() const { return capacity_ < 0 ? -1 - capacity_ : capacity_; }
    const char* Buffer() const { return buffer_; }
    char* Buffer() { return buffer_; }
    const char* c_str() const { return buffer_ ? buffer_ : ""; }
    char operator[](int pos) const;  // 0 at the end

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
    // The Token family reads at the caller's cursor pos (from 0), moves it past the token and
    // sets it to -1 once the text is exhausted. Separators and quotes match by exact byte.
    clsString Token(char sep, int& pos, bool bQuotes = false, bool bSkipEmpty = false) const;
    // Token written into out (another string), whose buffer is reused: no allocation once it
    // is large enough.
    void TokenInto(clsString& out, char sep, int& pos, bool bQuotes = false,
                   bool bSkipEmpty = false) const;
    clsString TokenLeft(char sep) const;   // before the first sep (all when none)
    clsString TokenRight(char sep) const;  // after the first sep (empty when none)
    clsString TokenLastLeft(char sep, bool bEmptyIfNone) const;  // before the last sep
    clsString TokenLastRight(char sep) const;                    // after the last sep
    // The text after the next open byte at or after pos, up to the next close byte.
    clsString TokenDelimited(char open, char close, int& pos) const;
    clsString TokenDelimited(char c, int& pos) const;
    clsString TokenSkipping(char sep, int& pos, int n) const;  // skips n tokens, returns the next
    // The text between start (searched from from) and the next end, ASCII case ignored;
    // with bQuotes neither is found inside apostrophes or double quotes.
    clsString TokenSubString(const clsString& start, const clsString& end, int from,
                             bool bQuotes) const;
    clsString Split(int n, const clsString& sep) const;  // sep after every n bytes and at the end
    // Cutting in place at a separator; each returns the new length.
    int SplitLeft(char sep, bool bQuotes);
    int SplitRight(char sep);
    int SplitLastLeft(char sep, bool bEmptyIfNone);
    int SplitLastRight(char sep);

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
    // A new name without directory: 32 upper-case hexadecimal digits (an MD5 digest over the
    // time, a counter and random bytes), ".", and ext. Callers create the file exclusively.
    static clsString TempFileName(const clsString& ext);

    // Escaping and quoting
    clsString EscapeXML(bool bQuote = false, bool bNumericHigh = false) const;
    clsString UnEscapeXML() const;  // the five entities and "&#n;" (n modulo 256)
    // <tag>escaped text</tag>; an empty tag gives the escaped text alone. A tag that is no
    // XML name throws std::invalid_argument.
    clsString QuoteXML(const clsString& tag) const;
    // An XML name, which tags and attribute names must be: a letter, "_", ":" or a byte of 128
    // and above (taken as UTF-8 of a name character without a check), then also digits, "-"
    // and ".".
    bool IsXmlName() const;
    clsString EscapeURL() const;
    clsString UnEscapeURL() const;
    clsString EscapeHTML(bool bQuote) const;
    clsString EscapeBinary() const;    // no NUL byte left: 0 -> 1 128, 1 -> 1 129
    clsString UnEscapeBinary() const;  // the inverse
    clsString EscapeToC() const;
    clsString Quote(char q) const;  // enclosed in q, inner q doubled; q == 0 copies
    clsString QuoteV() const;       // Quote('\'') followed by ","
    clsString QuoteCSV(char sep, bool bQuote, bool bOneLine) const;
    // Undoes doubled quotes and, with bEnclosing, the enclosing ones; q == 0 means both the
    // apostrophe and the double quote.
    clsString& StripQuotes(bool bEnclosing, char q);

    // Numbers in text
    // Writers replace the text and return the string. Digits are '0'-'9' then 'A'-'Z'; a base
    // outside 2..36 gives the empty text. Letters: spreadsheet-column form, 0 = "A".
    clsString(int value, int minDigits);
    clsString(std::uint64_t value, int base, int minDigits);
    clsString(std::int64_t value, int base, int minDigits);
    explicit clsString(unsigned int value);
    clsString(double value, int decimals, bool bComma);
    explicit clsString(bool value);  // "1" or "0"
    clsString& SetUInteger(std::uint64_t value, bool bNegative, int base, int minDigits,
                           bool bLetters);
    clsString& SetInteger(int value, int base, int minDigits, bool bLetters);
    clsString& SetInteger(std::int64_t value, int base, int minDigits, bool bLetters);
    // Truncated toward zero; NaN gives 0, values beyond the 64-bit range the nearest limit.
    clsString& SetInteger(double value, int base, int minDigits, bool bLetters);
    clsString& SetInt(int value);
    clsString& SetIntHex(int value, bool bTrim, int width);  // 32 bits, upper case
    // Fixed point; decimals -1 means 10 decimals with trailing zeros trimmed.
    clsString& SetDouble(double value, int decimals, bool bComma, bool bThousands);
    clsString& operator=(const std::uint64_t& value);
    clsString& operator=(const double& value);
    clsString operator+(int value) const;
    // Readers never fail. GetUInt64From reads the digits at the start of a C text (decimal,
    // or after "0x" or "0b"; one leading byte of any kind before such a prefix is skipped) and
    // says where it stopped. The others read the whole text as clsNumberText does (a sign,
    // digits, a fraction, an exponent of digits; "0x", "0b"; blanks around): GetDoubleFrom
    // and GetDouble the nearest double (an infinity beyond the range), GetInt64 and GetUInt64
    // the value truncated toward zero within their range. A text that is no number, or an
    // integer beyond the range (a negative one for GetUInt64), gives the default (0 for
    // GetDoubleFrom); so does a string without a buffer.
    static std::uint64_t GetUInt64From(const char* text, const char** end = nullptr);
    static double GetDoubleFrom(const char* text);
    std::uint64_t GetUInt64(std::uint64_t def = 0) const;
    std::int64_t GetInt64(std::int64_t def = 0) const;
    double GetDouble(double def = 0) const;
    // The whole text as digits of base; '-' anywhere negates.
    int GetInteger(int base = 10, bool bLetters = false) const;
    std::uint64_t GetU64(int base = 10, bool bLetters = false) const;
    std::int64_t GetI64(int base = 10, bool bLetters = false) const;
    // A number is true when it is not 0 (NaN too); any other text false for a first byte of
    // 0 f F n N or blank. The empty text gives the default.
    bool GetBool(bool def = false) const;

    // Money, dates, sheet cells and spelled numbers
    int GetSeconds() const;  // "minutes:seconds" as seconds
    // The "$" locks of a cell name, as bit flags.
    enum enLocked : int { lkNone = 0, lkRow = 1, lkColumn = 2, lkBoth = 3 };
    // Money: the decimals as SetDouble takes them (-1: up to ten, trailing zeros trimmed);
    // the Eng forms write "." before the decimals and "," in groups, the It forms the reverse.
    clsString& SetMoneyEng(double value, int decimals);
    clsString& SetMoneyIt(double value, int decimals);
    static clsString GetMoneyEng(double value, int decimals, bool bThousands);
    static clsString GetMoneyIt(double value, int decimals, bool bThousands);
    // The amount's digits exactly, "." before the decimals, their trailing zeros and a bare
    // "." removed ("12345678.12", "12.5", "3"). ("class" names the value types here without
    // including their headers.)
    explicit clsString(const class clsCurrency& amount);
    // The text's number (clsNumberText) to its cents exactly, halves away from zero, with 2
    // decimals; 0 when it is no number or NaN; beyond the 64-bit cents (an infinity too) the
    // nearest money, the largest or the least.
    clsCurrency GetCurrency() const;
    // Date-times: the date, a blank and the time (no time at midnight); empty when empty.
    explicit clsString(const class clsDateTime& date);
    clsString& operator=(const clsDateTime& date);
    clsDateTime GetDateTime() const;  // the text parsed as clsDateTime::TokenDate parses it
    // Sheet cells; rows and columns count from 1. Columns are letters: 1 "A", 27 "AA"; a
    // column below 1 is "-" and the letters of 1 - column.
    clsString& SetSheetColumn(int column);
    int GetSheetColumn() const;  // "A" 1, "AA" 27; 1 for an empty text
    static int GetSheetColumn(const char* text);
    static clsString GetSheetCellName(int row, int column, enLocked locks);  // "$B$7"
    // Reads a cell name ("$" column letters "$" row) into row and column (0 where absent);
    // returns its locks.
    int GetSheetRowCol(int& row, int& column) const;
    // Words and codes
    // n in Italian words joined without blanks ("centouno"); the second argument has no
    // effect. Empty for a negative n.
    static clsString Spelling(int n, int flags);
    // An amount as on a cheque: "-" when negative, the integer part spelled, "/", the cents as
    // two digits. Empty when the integer part lies outside 0 to 2147483647.
    static clsString SpellingCurrency(double amount, int flags);
    int GetCIN() const;  // a check character over the text; 0 for an empty text
    // The board of a FEN text as eight lines (CR LF between them), empty squares as ".";
    // whatever follows the first blank is appended to the last line.
    clsString ExpandFEN() const;
    // Storing the text, read as the destination's type by clsNumberText, as the archive's
    // cells take a number: an int truncated toward zero and clamped to its range, a short the
    // low 16 bits of that int, the unsigned type a negative value as its two's complement
    // (clsNumberText::ClampedUnsigned); 0 when it is no number or NaN. A float or double the
    // nearest, an infinity beyond the range; money as GetCurrency. 0 without a buffer.
    void AssignTo(clsString& target) const;
    void AssignTo(short& target) const;
    void AssignTo(int& target) const;
    void AssignTo(char& target) const;
    void AssignTo(bool& target) const;
    void AssignTo(std::uint64_t& target) const;
    void AssignTo(float& target) const;
    void AssignTo(double& target) const;
    void AssignTo(clsCurrency& target) const;
    int AssignTo(clsDateTime& target) const;         // the result of TokenDate: 1, or 0 and empty
    void AssignTo(class clsTavrBlob& target) const;  // SetData(text, true)

    // Character encodings
    // Positions are byte indexes; bytes 0x80-0xBF are continuation bytes. Malformed UTF-8 is
    // read leniently (0 for a byte that starts no character); ValidateUTF8 finds the fault.
    static constexpr char bom[4] = "\xEF\xBB\xBF";  // the UTF-8 signature
    unsigned int utf8Get(int pos) const;
    int utf8Move(int pos, int count) const;  // position count characters on (or back)
    unsigned int utf8Pop(int& pos) const;    // utf8Get(pos), then pos moves one character
    int utf8Push(unsigned int codePoint);    // bytes appended, 0 for a value of 2^31 or more
    // codePoint's bytes written at out (room for 6), as utf8Push appends them; their count.
    static int utf8Encode(unsigned int codePoint, char* out);
    int ValidateUTF8() const;  // -1 when well-formed, else the first fault
    // The text, or for one longer than bytes its first bytes (none for bytes < 1) cut back to
    // the start of a character the cut would split, so that what is shown or stored of a text
    // stays UTF-8. Bytes that make no character (a lone continuation byte, a five-byte lead)
    // are cut where the limit falls: the cut is never more than 3 bytes short of it.
    clsString utf8Left(int bytes) const;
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
    // The position-based operations advance pos on success and leave pos and the text
    // unchanged on failure.
    [[nodiscard]] bool Export(void* buffer, int count, int& pos) const;
    [[nodiscard]] bool Export(clsString& target, int count, int& pos) const;
    // Writes at pos, growing the text; a gap past the length is zero-filled.
    [[nodiscard]] bool Import(const void* buffer, int count, int& pos);
    [[nodiscard]] bool SetBytes(int pos, int count, const void* buffer);  // never grows
    // Zero-extended values; 0 when fewer bytes than the width remain.
    unsigned int TokenBinaryInteger16(int& pos, bool bBigEndian) const;
    unsigned int TokenBinaryInteger32(int& pos, bool bBigEndian) const;
    std::uint64_t TokenBinaryInteger64(int& pos, bool bBigEndian) const;
    // Signed counted-byte codes (SmartWriteInt) at pos.
    [[nodiscard]] bool SmartImportInt(std::uint64_t value, int& pos);
    [[nodiscard]] bool SmartExportInt(std::uint64_t& value, int& pos) const;
    // Base 31 without 0, 1, I, J and O: 0 = "Z", 31 = "YZ".
    clsString& SetSmartCode(std::uint64_t value, int minDigits);
    clsString& EncodeBase64(int lineLength, const char* lineSeparator);
    clsString& DecodeBase64();
    clsString GetHex(const clsString& sep, bool bLowerCase) const;
    clsString& ConvertFromHex();
    // The text becomes count random bytes from lowest to highest (objRandom).
    void RandomFill(int count, int lowest, int highest);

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
    // binary: the length as a seven-bit code, then the bytes; else the C text alone. Returns
    // the bytes of the record; a null f writes nothing and only counts.
    int SaveToFile(std::FILE* f, bool binary) const;
    // Reads the binary record. Throws "clsString: length overflow!" (a C text) for a stored
    // length above kMaxStoredLength, leaving the string as it was; false on a negative length,
    // a short read or a file error, with the string empty. Both read without taking f's lock:
    // the calling thread holds f (platform::StreamHold), which debug builds check.
    bool GetFromFile(std::FILE* f);
    bool GetFromFile(std::FILE* f, int n);  // exactly n raw bytes, no length code, no limit
    static constexpr int kMaxStoredLength = 10485760;
    // Whether GetFromFile reads the text's binary record back: at most kMaxStoredLength bytes.
    // SaveToFile writes a longer one all the same; writers of records that are read back check
    // this first (the archive file, clsStrings' compact form, clsFile's typed stream).
    bool FitsStoredLength() const { return length_ <= kMaxStoredLength; }

    // Compression
    // The text becomes a compressed block (see clsCompress.h) and back; the forms without a
    // compressor use level-9 zlib. Compress replaces the text by the block, unless
    // bOnlyIfSmaller and the block is not shorter, and returns a copy of the text as it then
    // stands. Expand replaces a block by its bytes and says whether it did. A string without
    // buffer, a null compressor, a failure of the compressor or a result too long for a string
    // leave the text unchanged. SmartCompress is Compress(compressor, true), with level-9 zlib
    // when compressor is null; true when the text became shorter.
    clsString Compress(bool bOnlyIfSmaller);
    clsString Compress(class clsCompress* compressor, bool bOnlyIfSmaller);
    bool SmartCompress(class clsCompress* compressor);
    [[nodiscard]] bool Expand();
    [[nodiscard]] bool Expand(class clsCompress* compressor);

    // Macro replacement
    // Tokenising into lists; keywords and macros match ignoring ASCII case, separators, quotes
    // and block markers by exact byte. TokenDelimiters cuts the text at the keywords, found in
    // list order outside apostrophes and double quotes, and appends to out one entry per
    // keyword found, keyed as written in keywords, holding the text up to the next keyword
    // found (the last one: to the end); text before the first is ignored. Returns out's count.
    int TokenDelimiters(const class clsCStrings& keywords, class clsStrings& out) const;
    // Empties out, then fills it with the tokens of the text: between separators (the bytes of
    // seps, a NUL and the end) the pending text trimmed of spaces, then the separator as a
    // one-byte token, the end as an empty token. A section quoted with q1 or q2 (0: none)
    // protects separators; with bQuoteTokens it ends its token, quotes kept. Between blockStart
    // and blockEnd (none when blockStart is empty) the text is one untrimmed token. An
    // unterminated quote or block ends the tokens without the end token. Returns out's count;
    // 0 for a string without buffer.
    int TokenParser(const char* seps, clsCStrings& out, bool bQuoteTokens, char q1, char q2,
                    const clsString& blockStart, const clsString& blockEnd) const;
    // A copy of the text in which, entry by entry in list order, every occurrence of the key
    // (ASCII case ignored) is replaced by the entry's text; entries without key change nothing.
    clsString ReplaceMacros(const clsStrings& values) const;

private:
    void GrowForAppend(int needed);
    void AssignBytes(const char* text, int n);
    void FreeBuffer();  // deletes an own buffer, drops a used one; no buffer after
    // Ends the text at end, a place in the buffer that ChangeLength gave: the text written
    // from its start up to there.
    void EndAt(const char* end);

    char* buffer_ = nullptr;  // Capacity() + 2 bytes, or null while there is none
    int length_ = 0;          // bytes of text; buffer_[length_] is 0
    int capacity_ = 0;        // text bytes the buffer can take; UseBuffer's: -1 minus them
};

inline char clsString::operator[](int pos) const {
    assert(pos >= 0 && pos <= length_);
    return pos < length_ ? buffer_[pos] : 0;
}

clsString operator+(const char* text, const clsString& s);
clsString operator&(const char* text, const clsString& s);
std::ostream& operator<<(std::ostream& os, const clsString& s);

}  // namespace dorvbase
