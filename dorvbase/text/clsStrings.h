// clsStrings.h
// The keyed string list: an ordered list of strings it always owns, each entry with an optional
// text key matched without regard to ASCII case. It holds the command-line settings, XML
// attributes, game tags and option lists, and reads and writes text, file and binary forms.
#pragma once

#include <cstdint>
#include <cstdio>

#include "dorvbase/collections/clsCollection.h"
#include "dorvbase/text/clsString.h"

namespace dorvbase {

extern template class clsCollection<clsString>;

// Entries live in the nodes of the keyed collection. An empty slot (left by PopString or by
// RemoveStrings without closing) reads as an entry with an empty text and no key, a node
// without string as an empty text. Every add stores a copy that the list owns; keys made from
// text are text variants. Lookups by key find the first matching entry of an unsorted list.
class clsStrings : public clsCollection<clsString> {
public:
    // How the text parsers turn each part of a text into an entry.
    enum ssSetVars : int {
        ssOnlyValue = 0,       // no key, the part
        ssValueAsKey = 1,      // the part under itself
        ssKeyEqualsValue = 2,  // the text after the first '=' under the text before it
        ssKeyFromValue = 3,    // the whole part under the text before the first '='
    };

    // An empty list, shared read-only.
    static const clsStrings ssEmpty;

    // Construction and copying; a copy duplicates every string and key
    clsStrings() = default;
    clsStrings(const clsStrings& other);          // Merge(other)
    clsStrings(const char** texts, int n);        // one entry without key per C text
    clsStrings(const clsString& text, char sep);  // AddStrings(text, sep)
    clsStrings(const char* text, char sep);
    ~clsStrings() override = default;
    clsStrings& operator=(const clsStrings& other);  // Clear, then Merge
    clsStrings& Set(const clsStrings& other);        // the same
    // Appends a copy of every entry of other that has a string, under a copy of its key.
    clsStrings& Merge(const clsStrings& other);

    // Adding. Each returns the index of the entry concerned, or -1 when the list cannot grow.
    int AddString(const clsString& value);   // no key
    int AddString(const char* text, int n);  // the first n bytes (n < 0: the whole C text)
    // With onlyIfNew an existing key keeps its entry (its index is returned); else with
    // replace an existing entry takes the value and the key's new spelling; else the entry is
    // appended even when the key is present.
    int AddString(const clsString& key, const clsString& value, bool replace, bool onlyIfNew);
    int AddString(const char* key, const clsString& value, bool replace, bool onlyIfNew);
    int AddInt(const char* key, int value);        // decimal text, always appended
    int AddDouble(const char* key, double value);  // up to 10 decimals, always appended
    // Appends each part of text between the separators sep, without key; empty parts kept,
    // none after a final sep. Returns the count.
    int AddStrings(const char* text, char sep);
    // Appends the keyed entries of other under their key's text, skipping keys this list
    // already has (skipKnownKeys) or texts it already holds (skipKnownValues). The count.
    int AddStrings(const clsStrings& other, bool skipKnownKeys, bool skipKnownValues);
    // Clears the list, then one entry per byte of text, keyed by it with withKeys. The count.
    int SetChars(const clsString& text, bool withKeys);

    // Lookup and change
    clsString GetString(int index) const;             // empty for a bad index or empty slot
    clsString GetString(const clsString& key) const;  // the first entry with the key
    // Reads every entry as name=value: the value of the last one named name (ASCII case
    // ignored), empty when none. Keys play no part.
    clsString GetValue(const char* name) const;
    bool SetString(int index, const clsString& value);  // false for a bad index or empty slot
    bool SetString(const clsString& key, const clsString& value);  // replaces or appends
    // Removes the first entry with the key, leaving its slot empty, and returns its text.
    clsString PopString(const clsString& key);
    // The first entry whose string satisfies clsString::Is(text, mode); -1 when none.
    int SearchString(const clsString& text, tagStringCompare mode) const;
    // Removes every entry equal to text (ASCII case ignored), closing the gaps with close,
    // else leaving the slots empty. The number removed.
    int RemoveStrings(const clsString& text, bool close);
    void RemoveEmptyRows(bool);  // entries empty or only spaces; the argument has no effect
    // Trims spaces: the left end without right, both ends with both and right, the right end
    // with right only.
    void Trim(bool both, bool right);
    void SetKeys();  // every entry keyed by its own text; the list is then unsorted

    // Comparison: the first non-zero case-insensitive comparison of the texts at the same
    // index of this list (a missing entry of other is empty). An empty list gives -1 against
    // a non-empty one; entries of other past this list's end are not looked at.
    int Compare(const clsStrings& other) const;

    // Separated text
    // Splits text at sep into parts and adds one entry per part as mode says. The quote
    // character (quote, or the apostrophe for 0) toggles a quoted section, in which sep splits
    // nothing when quotes is set. trim drops spaces around parts, keys and values; stripQuotes
    // unquotes them; prefixKey puts sep in front of keys; unescapeURL decodes values (mode 2).
    // Empty parts at the start or between separators are added, none after a final sep.
    // Returns the count.
    int AddText(const clsString& text, char sep, ssSetVars mode, bool trim, bool quotes,
                bool stripQuotes, char quote, bool prefixKey, bool unescapeURL);
    int SetText(const clsString& text, char sep, ssSetVars mode, bool trim, bool quotes,
                bool stripQuotes, char quote, bool prefixKey, bool unescapeURL);  // Clear first
    // The lines of text (LF or CR LF) replace the list, one entry each by mode. The count.
    int SetTextLines(const clsString& text, ssSetVars mode, bool stripQuotes);
    // The entries from index from to index to (to < 0 or past the end: the last) joined into one
    // string, each as key=value with withKeys, else the value; sep before every written entry
    // above from with withSep. Empty slots are skipped.
    clsString GetText(const clsString& sep, bool withSep, bool withKeys, int from, int to) const;

    // Files by name
    // One line per entry ending in CR LF: with keys the key, sep (unless 0) and the value;
    // quoted: both in double quotes with backslashes doubled. overwrite replaces the file,
    // else it is appended to. False when the file cannot be opened, written or closed.
    [[nodiscard]] bool SaveToFile(const clsString& name, bool withKeys, bool quoted, bool overwrite,
                                  char sep) const;
    // SaveToFile(name, true, false, true, '='); first and flag are not used.
    [[nodiscard]] bool SaveToIni(const clsString& first, const clsString& name, bool flag) const;
    // The file's key=value lines replace the list; first is not used. The count (0 for an
    // unreadable file, which clears the list).
    int LoadFromIni(const clsString& first, const clsString& name);
    // With chunk < 1 the file's lines replace the list; otherwise consecutive pieces of chunk
    // bytes are appended. False, with the list unchanged, when the file cannot be opened.
    [[nodiscard]] bool MergeFromFile(const clsString& name, int chunk);
    [[nodiscard]] bool LoadFromFile(const clsString& name, int chunk);  // Clear, then Merge

    // Compact binary form, at the file's position:
    //   slot count        seven-bit code (empty slots included)
    //   per slot          with keys a key record, then a value record; each is the text
    //                     scrambled with clsString::Encode(code), as its length in a seven-bit
    //                     code and its bytes. A missing key, empty slot or missing string is
    //                     the empty record 00.
    // Example: key "a", value "bc", with keys: 01, 01 and one byte, 02 and two bytes.
    // False when a write fails, and before writing a byte when a key or value is longer than
    // clsString::kMaxStoredLength bytes, which LoadFromFile refuses.
    [[nodiscard]] bool SaveToFile(std::FILE* f, bool withKeys, std::uint64_t code) const;
    // Appends the entries read (under their key's text with withKeys). False for a null f and
    // when the file ends or fails before the last record; the entries read before stay. A
    // stored length above clsString::kMaxStoredLength throws "clsString: length overflow!".
    [[nodiscard]] bool LoadFromFile(std::FILE* f, bool withKeys, std::uint64_t code);

    // Parsers of foreign texts; what does not fit yields fewer or empty entries
    // The query string after the first '?' is added as key=value parts at every '&' (the
    // values URL-decoded with unescapeURL, the keys prefixed with '&' with prefixKey); returns
    // the text before the '?'.
    clsString SetFromURL(const clsString& url, bool unescapeURL, bool prefixKey);
    // The list becomes the start line under the key "\x01", each header under its name and
    // the body after the first empty line under "\x02". The count.
    int SetFromHTTPMessage(const clsString& message);
    // The list becomes column = value for an "insert into T (columns) values (values)"
    // statement; returns the table name, empty when the text is no such statement.
    clsString SetFromSQLInsertInto(const clsString& sql);

private:
    // The list always owns its strings.
    using clsCollection<clsString>::SetOwnsItems;

    // Adds a copy of value under key (null: no key) through the virtual add; the index or -1.
    int AddCopy(const clsVariant* key, const clsString& value);
};

}  // namespace dorvbase
