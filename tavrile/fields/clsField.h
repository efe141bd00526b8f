// clsField.h
// The cell: the value of one column in one row of an archive table. clsField is the interface
// every cell answers (scalar cells clsTField<T>, array cells clsFieldCollection<T>); it holds no
// data. The same header declares the value records of texts and dates that all cells use.
//
// Field type letters of a table definition and the cells they make:
//   letter  cell                          value record
//   =       formula cell (a text cell)    text record of the formula
//   B       clsTField<bool>               1 byte, 0 or 1 (any non-zero byte reads as true)
//   C       clsTField<clsCurrency>        16 bytes: int64 scaled value, int32 decimals, 4 zeros
//   D       clsTField<clsDateTime>        date record
//   F       clsTField<double>             8 bytes, IEEE 754
//   H       clsTField<char>               1 byte
//   I       clsTField<short>              2 bytes
//   L       clsTField<int>                4 bytes
//   S       clsTField<float>              4 bytes, IEEE 754
//   T       clsTField<clsString>          text record
//   U       clsTField<std::uint64_t>      8 bytes
//   b c d f h i l s t u                   clsFieldCollection<T> of the upper-case letter's type
// Any other letter makes a text cell. Every number is little-endian.
//
// Text record: SmartSaveInt(length), then the bytes. With a code the bytes (never the length)
// are written scrambled by TavrileCodifica under the code's low 32 bits.
// Date record: a text record of the eight packed bytes (clsDateTime::GetBuffer), length 0 for
// the empty date. While bOld_clsDate is set it is read in the old form instead: 4 bytes, a
// signed day number counted from year 0, scrambled as one 4-byte block with a code.
#pragma once

#include <cstdint>
#include <cstdio>

#include "dorvbase/text/clsString.h"
#include "dorvbase/values/clsCurrency.h"
#include "dorvbase/values/clsDateTime.h"
#include "dorvbase/values/clsVariant.h"
#include "tavrile/fields/clsRowStore.h"

namespace tavrile {

// Selects the old date record on reading, for the thread that reads. The table record reader
// sets it from the version it is given (below 26: the old form) while it reads the record
// and gives back the value before, so loads on two threads each read their own dates.
extern thread_local bool bOld_clsDate;

// The element index idx addresses one element of an array cell; scalar cells ignore it.
// A code of 0 means no scrambling; otherwise its low 32 bits are the scrambler's key.
class clsField {
public:
    // The virtual operations in their fixed order.
    virtual ~clsField() = default;
    // A new heap cell of the same kind holding a copy of the value; the caller owns it.
    virtual clsField* Clone() const = 0;

    // Setting the value from each value type
    virtual void SetValueFromText(const dorvbase::clsString& text, int idx) = 0;
    virtual void SetValueFromInt(int value, int idx) = 0;
    virtual void SetValueFromChar(char value, int idx) = 0;
    virtual void SetValueFromBool(bool value, int idx) = 0;
    virtual void SetValueFromU64(std::uint64_t value, int idx) = 0;
    virtual void SetValueFromDouble(double value, int idx) = 0;
    virtual void SetValueFromCurrency(const dorvbase::clsCurrency& value, int idx) = 0;
    virtual void SetValueFromDateTime(const dorvbase::clsDateTime& value, int idx) = 0;

    // Exchange text: the cell's form in tab-separated row lines
    virtual void SetValues(const dorvbase::clsString& text,
                           const dorvbase::clsString& separator) = 0;
    virtual dorvbase::clsString GetValues(const dorvbase::clsString& separator) const = 0;

    // Reading the value as each value type
    // A new variant of the value, owned by the caller; null where the cell's type has no
    // variant kind (char, short, float) or the element is missing.
    virtual dorvbase::clsVariant* GetVariant(int idx) const = 0;
    virtual dorvbase::clsString GetString(int idx) const = 0;
    virtual int GetInt(int idx) const = 0;
    virtual char GetChar(int idx) const = 0;
    virtual bool GetBool(int idx) const = 0;
    virtual std::uint64_t GetU64(int idx) const = 0;
    virtual double GetDouble(int idx) const = 0;
    virtual dorvbase::clsCurrency GetCurrency(int idx) const = 0;
    virtual dorvbase::clsDateTime GetDateTime(int idx) const = 0;

    // Comparison: -1, 0 or 1 of this value against the other's
    // 1 when other is null or not of this cell's class (a formula cell counts as a text cell).
    virtual int CompareChecked(const clsField* other) const = 0;
    // 1 when other is null. A cell of another class is compared by value: a text side is read
    // into the other side's type ("007" equals the int 7), otherwise the other side's text is
    // read into this cell's type.
    virtual int CompareTrusted(const clsField* other) const = 0;

    // Value records
    // Reads the cell's record at the file's position; nothing for a null file. Throws
    // "clsString: length overflow!" for a stored text above 10485760 bytes. Takes no lock of
    // file: the calling thread holds it (dorvbase::platform::StreamHold).
    virtual void LoadFrom(std::uint64_t code, std::FILE* file) = 0;
    // The legacy in-memory form: takes the value from data and returns the bytes it used.
    virtual int LoadFrom(std::uint64_t code, const char* data, int length) = 0;
    // Writes the cell's record; nothing for a null file.
    virtual void SaveTo(std::uint64_t code, std::FILE* file) const = 0;

    // The values the cell holds: 1, or the element count of an array cell.
    virtual int GetCount() const { return 1; }

protected:
    clsField() = default;
    clsField(const clsField&) = default;
    clsField& operator=(const clsField&) = default;
};

// Text and date records
// Each writer writes nothing to a null file; the cell's own value is never scrambled. A text
// above clsString::kMaxStoredLength (10485760) bytes, which no reader takes, is not written:
// the text writer throws "clsString: length overflow!" before writing a byte. Each file
// reader returns true when the record was read whole, false for a null file or a short record,
// which leaves the empty text or date (the old date form: the day of the bytes read, the missing
// ones taken as 0). The text reader throws as clsString::GetFromFile does. The file readers
// take no lock of the file: the calling thread holds it (dorvbase::platform::StreamHold).
void SaveData(std::uint64_t code, std::FILE* file, const dorvbase::clsString& text);
bool LoadData(std::uint64_t code, std::FILE* file, dorvbase::clsString& text);
// As above; a text longer than text's buffer holds takes its bytes from tail (a loaded row's
// block) when it has them, else from the heap.
bool LoadData(std::uint64_t code, std::FILE* file, dorvbase::clsString& text,
              clsRowStore::Tail& tail);
// Exactly length bytes from memory (a negative length: up to the first NUL), unscrambled with
// a code; returns the text's length.
int LoadData(std::uint64_t code, const char* data, dorvbase::clsString& text, int length);
void SaveData(std::uint64_t code, std::FILE* file, const dorvbase::clsDateTime& value);
// Bytes that make no valid date give the empty date.
bool LoadData(std::uint64_t code, std::FILE* file, dorvbase::clsDateTime& value);
// The rest of a date record (not the old form) whose length was read.
bool LoadData(std::uint64_t code, std::FILE* file, int length, dorvbase::clsDateTime& value);

}  // namespace tavrile
