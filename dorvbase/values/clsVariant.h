// clsVariant.h
// The typed value of the base library: the abstract clsVariant and its fourteen kinds, each
// holding one bool, integer, double, text, money or date-time value convertible to every
// other type. Keys of the keyed collections, cell values of the archive; byte and file forms.
#pragma once

#include <cstdint>
#include <cstdio>

#include "dorvbase/values/clsCurrency.h"
#include "dorvbase/values/clsDateTime.h"
#include "dorvbase/text/clsString.h"

namespace dorvbase {

// Serialised form of one value, written at a position of a clsString used as a byte buffer:
//
//   offset  size   meaning
//   0       1      type letter, 'B' (0x42) to 'O' (0x4F)
//   1       n      payload, little-endian:
//                    'B' 'C' 'F' 'G'  4 bytes of the 32-bit value (bool as its whole int)
//                    'D' 'E'          8 bytes of the 64-bit value
//                    'H' 'I'          2 bytes;  'J' 'K'  1 byte
//                    'L'              8 bytes of the IEEE 754 double
//                    'M'              length as a signed counted code (00, or count byte n
//                                     and n bytes), then the text bytes, no terminator
//                    'N'              8 bytes of the scaled money value (decimals not kept)
//                    'O'              the eight packed date-time bytes in stored order
//
// Examples: int 5 is 43 05 00 00 00; text "ab" is 4D 01 02 61 62; the empty text is 4D 00.
// The file form is the same bytes, values back to back with nothing between them.
//
// Comparisons convert the other variant to the receiver's kind, so they are not symmetric
// across kinds (text "10" < int 9, and int 9 < text "10"), and a numeric receiver's Compare
// gives 1 both ways when a NaN takes part. They are no strict weak ordering: sorts built on
// them must stay in bounds whatever they return. Compare two concrete variants of different
// kinds through clsVariant references (C++20 finds operator== ambiguous between them).
class clsVariant {
public:
    // The type letters; each enumerator's value is its letter's character code.
    enum enVariantTypes : int {
        vtBool = 'B',
        vtInt = 'C',
        vtInt64 = 'D',
        vtUInt64 = 'E',
        vtInt32 = 'F',
        vtUInt32 = 'G',
        vtInt16 = 'H',
        vtUInt16 = 'I',
        vtInt8 = 'J',
        vtUInt8 = 'K',
        vtDouble = 'L',
        vtString = 'M',
        vtCurrency = 'N',
        vtDateTime = 'O',
    };

    // A new variant of the kind named by the letter, holding its fresh value; the caller owns
    // it. Null for any value outside 'B' to 'O'.
    static clsVariant* GetVariant(enVariantTypes type);

    // The virtual operations follow in their fixed order.
    virtual ~clsVariant() = default;

    // Kind, reset, copy and assignment
    virtual enVariantTypes GetType() const = 0;
    virtual clsVariant& Clear() = 0;
    virtual clsVariant* Clone() const = 0;  // same kind and value; the caller owns it
    // Takes the other's value converted to this kind (its As operation of this kind's type).
    virtual clsVariant& operator=(const clsVariant& other) = 0;
    // Negative, 0 or positive as this is smaller than, equal to or greater than the other
    // converted to this kind. other must not be null.
    virtual int Compare(const clsVariant* other) const = 0;

    // The value as other types
    virtual clsString AsString() const = 0;
    virtual int AsInt() const = 0;
    virtual bool AsBool() const = 0;
    virtual std::int64_t AsInt64() const = 0;
    virtual std::uint64_t AsUInt64() const = 0;
    virtual int AsInt32() const = 0;
    virtual std::uint32_t AsUInt32() const = 0;
    virtual std::int16_t AsInt16() const = 0;
    virtual std::uint16_t AsUInt16() const = 0;
    virtual std::int8_t AsInt8() const = 0;
    virtual std::uint8_t AsUInt8() const = 0;
    virtual double AsDouble() const = 0;
    virtual clsDateTime AsDateTime() const = 0;
    virtual clsCurrency AsCurrency() const = 0;

    // Setting from other types; each returns the variant
    virtual clsVariant& SetFromString(const clsString& value) = 0;
    virtual clsVariant& SetFromInt(int value) = 0;
    virtual clsVariant& SetFromBool(bool value) = 0;
    virtual clsVariant& SetFromInt64(std::int64_t value) = 0;
    virtual clsVariant& SetFromUInt64(std::uint64_t value) = 0;
    virtual clsVariant& SetFromInt32(int value) = 0;
    virtual clsVariant& SetFromUInt32(std::uint32_t value) = 0;
    virtual clsVariant& SetFromInt16(std::int16_t value) = 0;
    virtual clsVariant& SetFromUInt16(std::uint16_t value) = 0;
    virtual clsVariant& SetFromInt8(std::int8_t value) = 0;
    virtual clsVariant& SetFromUInt8(std::uint8_t value) = 0;
    virtual clsVariant& SetFromDouble(double value) = 0;
    virtual clsVariant& SetFromDateTime(const clsDateTime& value) = 0;
    virtual clsVariant& SetFromCurrency(const clsCurrency& value) = 0;

    // Serialised form. Each operation moves pos past what it wrote or read.
    // Writes the type letter at pos; false only when the write fails (pos below 0).
    virtual bool ExportType(clsString& buffer, int& pos) const;
    // Reads the byte at pos (0 outside the buffer) and moves pos one on whatever it holds;
    // true when it is this kind's letter.
    virtual bool ImportType(const clsString& buffer, int& pos) const;
    // Writes letter and payload at pos, growing the buffer and overwriting the bytes there;
    // false only when a write fails.
    virtual bool Export(clsString& buffer, int& pos) const = 0;
    // Reads this kind's form at pos; never reads outside the buffer. A wrong letter clears the
    // value and gives false. A short payload gives false with the value kept (numeric kinds)
    // or cleared (money, date-time); the text kind takes the bytes that remain.
    virtual bool Import(const clsString& buffer, int& pos) = 0;

    virtual clsString GetSqlString() const = 0;  // the value as an SQL literal
    // Null clears the value; otherwise the same as operator=.
    virtual clsVariant& SetFromVariant(const clsVariant* other);

    // Comparisons with the other converted to this kind
    virtual bool operator==(const clsVariant& other) const = 0;
    virtual bool operator>(const clsVariant& other) const = 0;
    virtual bool operator<(const clsVariant& other) const = 0;
    virtual bool operator>=(const clsVariant& other) const = 0;
    virtual bool operator<=(const clsVariant& other) const = 0;

    // File form, through work as the byte buffer
    // Writes the serialised form to f; the bytes written, 0 when the export or the write fails.
    virtual int SaveToFile(std::FILE* f, clsString& work) const;
    // Reads one value written by SaveToFile from f's position: the letter, then the payload as
    // this kind defines it. The bytes read; 0 with the value cleared when the letter is not
    // this kind's (f is then one byte further), the stream ends inside the value or a text
    // length is negative or beyond a string's reach.
    virtual int LoadFromFile(std::FILE* f, clsString& work);

protected:
    clsVariant() = default;
    clsVariant(const clsVariant&) = default;
};

// ---------------------------------------------------------------- numeric kinds

// One numeric field of type T (int8 to uint64, int, double) behind the whole interface.
// Integer conversions wrap as two's-complement integers do. A double becomes an integer
// through a signed 32-bit (8 to 16 bits, int) or 64-bit (32 bits unsigned, 64 bits) value
// truncated toward zero and saturated at its range, NaN giving 0; then its low bits are kept.
// Doubles from 2^63 up become unsigned 64-bit as 2^63 plus the truncated rest.
template <typename T>
class clsVariantNumeric : public clsVariant {
public:
    ~clsVariantNumeric() override = default;

    // Reset, assignment and comparison
    clsVariant& Clear() override;
    clsVariant& operator=(const clsVariant& other) override;  // the other's As of T
    // -1, 0 or 1 of this value against the other's AsDouble; 1 when either is a NaN.
    int Compare(const clsVariant* other) const override;

    // The value as other types
    clsString AsString() const override;
    int AsInt() const override;
    bool AsBool() const override;  // AsDouble() != 0.0: NaN true, -0.0 false
    std::int64_t AsInt64() const override;
    std::uint64_t AsUInt64() const override;
    int AsInt32() const override;
    std::uint32_t AsUInt32() const override;
    std::int16_t AsInt16() const override;
    std::uint16_t AsUInt16() const override;
    std::int8_t AsInt8() const override;
    std::uint8_t AsUInt8() const override;
    double AsDouble() const override;
    clsDateTime AsDateTime() const override;  // the value as a day number and fraction
    clsCurrency AsCurrency() const override;  // 2 decimals

    // Setting; texts, dates (day number) and money pass through a double
    clsVariant& SetFromString(const clsString& value) override;
    clsVariant& SetFromInt(int value) override;
    clsVariant& SetFromBool(bool value) override;
    clsVariant& SetFromInt64(std::int64_t value) override;
    clsVariant& SetFromUInt64(std::uint64_t value) override;
    clsVariant& SetFromInt32(int value) override;
    clsVariant& SetFromUInt32(std::uint32_t value) override;
    clsVariant& SetFromInt16(std::int16_t value) override;
    clsVariant& SetFromUInt16(std::uint16_t value) override;
    clsVariant& SetFromInt8(std::int8_t value) override;
    clsVariant& SetFromUInt8(std::uint8_t value) override;
    clsVariant& SetFromDouble(double value) override;
    clsVariant& SetFromDateTime(const clsDateTime& value) override;
    clsVariant& SetFromCurrency(const clsCurrency& value) override;

    // Serialised form and SQL text
    bool Export(clsString& buffer, int& pos) const override;
    bool Import(const clsString& buffer, int& pos) override;
    clsString GetSqlString() const override;  // the same text as AsString

    // Comparisons of AsDouble values by the IEEE rules (false whenever a NaN takes part)
    bool operator==(const clsVariant& other) const override;
    bool operator>(const clsVariant& other) const override;
    bool operator<(const clsVariant& other) const override;
    bool operator>=(const clsVariant& other) const override;
    bool operator<=(const clsVariant& other) const override;

protected:
    clsVariantNumeric() = default;
    clsVariantNumeric(const clsVariantNumeric&) = default;

    // A new Kind holding value, for the concrete classes' Clone.
    template <typename Kind>
    static clsVariant* CloneHolding(T value) {
        auto* copy = new Kind;
        copy->value_ = value;
        return copy;
    }

    T value_ = 0;
};

extern template class clsVariantNumeric<int>;
extern template class clsVariantNumeric<std::int64_t>;
extern template class clsVariantNumeric<std::uint64_t>;
extern template class clsVariantNumeric<unsigned int>;
extern template class clsVariantNumeric<short>;
extern template class clsVariantNumeric<unsigned short>;
extern template class clsVariantNumeric<signed char>;
extern template class clsVariantNumeric<unsigned char>;
extern template class clsVariantNumeric<double>;

// The numeric kinds add their letter, their clone and their assignment. Each assignment
// between two variants of the same class goes through the virtual operator= too.

class clsVariantInt : public clsVariantNumeric<int> {
public:
    clsVariantInt() = default;
    clsVariantInt(const clsVariantInt&) = default;
    ~clsVariantInt() override = default;
    enVariantTypes GetType() const override { return vtInt; }
    clsVariant* Clone() const override;
    clsVariant& operator=(const clsVariant& other) override;  // AsInt
    clsVariantInt& operator=(const clsVariantInt& other);
};

class clsVariantInt64 : public clsVariantNumeric<std::int64_t> {
public:
    clsVariantInt64() = default;
    clsVariantInt64(const clsVariantInt64&) = default;
    ~clsVariantInt64() override = default;
    enVariantTypes GetType() const override { return vtInt64; }
    clsVariant* Clone() const override;
    clsVariant& operator=(const clsVariant& other) override;  // AsInt64
    clsVariantInt64& operator=(const clsVariantInt64& other);
};

class clsVariantUInt64 : public clsVariantNumeric<std::uint64_t> {
public:
    clsVariantUInt64() = default;
    clsVariantUInt64(const clsVariantUInt64&) = default;
    ~clsVariantUInt64() override = default;
    enVariantTypes GetType() const override { return vtUInt64; }
    clsVariant* Clone() const override;
    clsVariant& operator=(const clsVariant& other) override;  // AsUInt64
    clsVariantUInt64& operator=(const clsVariantUInt64& other);
};

class clsVariantInt32 : public clsVariantNumeric<int> {
public:
    clsVariantInt32() = default;
    clsVariantInt32(const clsVariantInt32&) = default;
    ~clsVariantInt32() override = default;
    enVariantTypes GetType() const override { return vtInt32; }
    clsVariant* Clone() const override;
    clsVariant& operator=(const clsVariant& other) override;  // AsInt32
    clsVariantInt32& operator=(const clsVariantInt32& other);
};

class clsVariantUInt32 : public clsVariantNumeric<unsigned int> {
public:
    clsVariantUInt32() = default;
    clsVariantUInt32(const clsVariantUInt32&) = default;
    ~clsVariantUInt32() override = default;
    enVariantTypes GetType() const override { return vtUInt32; }
    clsVariant* Clone() const override;
    clsVariant& operator=(const clsVariant& other) override;  // AsUInt32
    clsVariantUInt32& operator=(const clsVariantUInt32& other);
};

class clsVariantInt16 : public clsVariantNumeric<short> {
public:
    clsVariantInt16() = default;
    clsVariantInt16(const clsVariantInt16&) = default;
    ~clsVariantInt16() override = default;
    enVariantTypes GetType() const override { return vtInt16; }
    clsVariant* Clone() const override;
    clsVariant& operator=(const clsVariant& other) override;  // AsInt16
    clsVariantInt16& operator=(const clsVariantInt16& other);
};

class clsVariantUInt16 : public clsVariantNumeric<unsigned short> {
public:
    clsVariantUInt16() = default;
    clsVariantUInt16(const clsVariantUInt16&) = default;
    ~clsVariantUInt16() override = default;
    enVariantTypes GetType() const override { return vtUInt16; }
    clsVariant* Clone() const override;
    clsVariant& operator=(const clsVariant& other) override;  // AsUInt16
    clsVariantUInt16& operator=(const clsVariantUInt16& other);
};

class clsVariantInt8 : public clsVariantNumeric<signed char> {
public:
    clsVariantInt8() = default;
    clsVariantInt8(const clsVariantInt8&) = default;
    ~clsVariantInt8() override = default;
    enVariantTypes GetType() const override { return vtInt8; }
    clsVariant* Clone() const override;
    clsVariant& operator=(const clsVariant& other) override;  // AsInt8
    clsVariantInt8& operator=(const clsVariantInt8& other);
};

class clsVariantUInt8 : public clsVariantNumeric<unsigned char> {
public:
    clsVariantUInt8() = default;
    clsVariantUInt8(const clsVariantUInt8&) = default;
    ~clsVariantUInt8() override = default;
    enVariantTypes GetType() const override { return vtUInt8; }
    clsVariant* Clone() const override;
    clsVariant& operator=(const clsVariant& other) override;  // AsUInt8
    clsVariantUInt8& operator=(const clsVariantUInt8& other);
};

class clsVariantDouble : public clsVariantNumeric<double> {
public:
    clsVariantDouble() = default;
    clsVariantDouble(const clsVariantDouble&) = default;
    ~clsVariantDouble() override = default;
    enVariantTypes GetType() const override { return vtDouble; }
    clsVariant* Clone() const override;
    clsVariant& operator=(const clsVariant& other) override;  // AsDouble
    clsVariantDouble& operator=(const clsVariantDouble& other);
};

// The bool kind: the int instance whose own operations store 0 or 1 (the inherited int
// setters still store any int, and AsString shows it).
class clsVariantBool : public clsVariantNumeric<int> {
public:
    clsVariantBool() = default;
    clsVariantBool(const clsVariantBool&) = default;
    ~clsVariantBool() override = default;
    enVariantTypes GetType() const override { return vtBool; }
    clsVariant* Clone() const override;                       // 1 or 0
    clsVariant& operator=(const clsVariant& other) override;  // AsBool as 1 or 0
    clsVariantBool& operator=(const clsVariantBool& other);
    clsString GetSqlString() const override;  // "true" or "false"
};

// ---------------------------------------------------------------- text kind

// A text compared without regard to ASCII letter case; the key of every keyed collection
// searched by name. Reads numbers as strtol (the int widths) or the clsString readers do.
class clsVariantString : public clsVariant {
public:
    clsVariantString() = default;  // the empty text without buffer
    explicit clsVariantString(const clsString& text) : value_(text) {}
    clsVariantString(const clsVariantString&) = default;
    ~clsVariantString() override = default;
    clsVariantString& operator=(const clsVariantString& other);

    // Kind, reset, copy, assignment and comparison
    enVariantTypes GetType() const override { return vtString; }
    clsVariant& Clear() override;  // releases the buffer
    clsVariant* Clone() const override;
    clsVariant& operator=(const clsVariant& other) override;  // AsString
    // clsString::Is in three-way mode against the other's AsString; only the sign counts.
    int Compare(const clsVariant* other) const override;
    int CompareText(const clsString& text) const;  // the same against a text, without a copy

    // The value as other types
    clsString AsString() const override;
    int AsInt() const override;
    bool AsBool() const override;
    std::int64_t AsInt64() const override;
    std::uint64_t AsUInt64() const override;
    int AsInt32() const override;
    std::uint32_t AsUInt32() const override;
    std::int16_t AsInt16() const override;
    std::uint16_t AsUInt16() const override;
    std::int8_t AsInt8() const override;
    std::uint8_t AsUInt8() const override;
    double AsDouble() const override;
    clsDateTime AsDateTime() const override;
    clsCurrency AsCurrency() const override;

    // Setting: numbers become their decimal text; a date-time its day number and fraction
    clsVariant& SetFromString(const clsString& value) override;
    clsVariant& SetFromInt(int value) override;
    clsVariant& SetFromBool(bool value) override;
    clsVariant& SetFromInt64(std::int64_t value) override;
    clsVariant& SetFromUInt64(std::uint64_t value) override;
    clsVariant& SetFromInt32(int value) override;
    clsVariant& SetFromUInt32(std::uint32_t value) override;
    clsVariant& SetFromInt16(std::int16_t value) override;
    clsVariant& SetFromUInt16(std::uint16_t value) override;
    clsVariant& SetFromInt8(std::int8_t value) override;
    clsVariant& SetFromUInt8(std::uint8_t value) override;
    clsVariant& SetFromDouble(double value) override;
    clsVariant& SetFromDateTime(const clsDateTime& value) override;
    clsVariant& SetFromCurrency(const clsCurrency& value) override;

    // Serialised form and SQL text
    bool Export(clsString& buffer, int& pos) const override;
    // Empties the text, then reads it; a length code that cannot be read, or a negative or
    // zero length, gives the empty text and true. A length beyond the buffer's end takes the
    // bytes that remain and pos stops at the end.
    bool Import(const clsString& buffer, int& pos) override;
    clsString GetSqlString() const override;  // in single quotes, inner ones doubled

    // The clsString comparisons against the other's AsString
    bool operator==(const clsVariant& other) const override;
    bool operator>(const clsVariant& other) const override;
    bool operator<(const clsVariant& other) const override;
    bool operator>=(const clsVariant& other) const override;
    bool operator<=(const clsVariant& other) const override;

private:
    // The other's text: its value when it is a text variant, else its AsString in scratch.
    const clsString& OtherText(const clsVariant& other, clsString& scratch) const;

    clsString value_;
};

// ---------------------------------------------------------------- money kind

// A clsCurrency; a fresh one is 0 with 2 decimals. Number setters round to the decimals the
// variant holds, which only SetFromCurrency, SetFromString and operator= replace.
class clsVariantCurrency : public clsVariant {
public:
    clsVariantCurrency() = default;
    clsVariantCurrency(const clsVariantCurrency&) = default;
    ~clsVariantCurrency() override = default;
    clsVariantCurrency& operator=(const clsVariantCurrency& other);

    // Kind, reset, copy, assignment and comparison
    enVariantTypes GetType() const override { return vtCurrency; }
    clsVariant& Clear() override;  // amount 0, decimals kept
    clsVariant* Clone() const override;
    clsVariant& operator=(const clsVariant& other) override;  // AsCurrency, decimals included
    // clsCurrency::Compare against the other's AsCurrency: exact, -1, 0 or 1.
    int Compare(const clsVariant* other) const override;

    // The value as other types
    clsString AsString() const override;
    int AsInt() const override;
    bool AsBool() const override;
    std::int64_t AsInt64() const override;
    std::uint64_t AsUInt64() const override;
    int AsInt32() const override;
    std::uint32_t AsUInt32() const override;
    std::int16_t AsInt16() const override;
    std::uint16_t AsUInt16() const override;
    std::int8_t AsInt8() const override;
    std::uint8_t AsUInt8() const override;
    double AsDouble() const override;
    clsDateTime AsDateTime() const override;
    clsCurrency AsCurrency() const override;

    // Setting
    clsVariant& SetFromString(const clsString& value) override;
    clsVariant& SetFromInt(int value) override;
    clsVariant& SetFromBool(bool value) override;
    clsVariant& SetFromInt64(std::int64_t value) override;
    clsVariant& SetFromUInt64(std::uint64_t value) override;
    clsVariant& SetFromInt32(int value) override;
    clsVariant& SetFromUInt32(std::uint32_t value) override;
    clsVariant& SetFromInt16(std::int16_t value) override;
    clsVariant& SetFromUInt16(std::uint16_t value) override;
    clsVariant& SetFromInt8(std::int8_t value) override;
    clsVariant& SetFromUInt8(std::uint8_t value) override;
    clsVariant& SetFromDouble(double value) override;
    clsVariant& SetFromDateTime(const clsDateTime& value) override;
    clsVariant& SetFromCurrency(const clsCurrency& value) override;

    // Serialised form and SQL text
    bool Export(clsString& buffer, int& pos) const override;
    bool Import(const clsString& buffer, int& pos) override;  // the decimals stay
    clsString GetSqlString() const override;                  // the same text as AsString

    // The amount as a double against the other's AsDouble, by the IEEE rules
    bool operator==(const clsVariant& other) const override;
    bool operator>(const clsVariant& other) const override;
    bool operator<(const clsVariant& other) const override;
    bool operator>=(const clsVariant& other) const override;
    bool operator<=(const clsVariant& other) const override;

private:
    clsCurrency value_;
};

// ---------------------------------------------------------------- date-time kind

// A clsDateTime; a fresh one is the empty value. Its number conversions use the 64-bit packed
// form (clsDateTime::GetU64), not the day number that the other kinds exchange with dates.
class clsVariantDateTime : public clsVariant {
public:
    clsVariantDateTime() = default;
    clsVariantDateTime(const clsVariantDateTime&) = default;
    ~clsVariantDateTime() override = default;
    clsVariantDateTime& operator=(const clsVariantDateTime& other);

    // Kind, reset, copy, assignment and comparison
    enVariantTypes GetType() const override { return vtDateTime; }
    clsVariant& Clear() override;
    clsVariant* Clone() const override;
    clsVariant& operator=(const clsVariant& other) override;  // AsDateTime
    // clsDateTime::Compare (chronological) against the other's AsDateTime; only the sign counts.
    int Compare(const clsVariant* other) const override;

    // The value as other types
    clsString AsString() const override;  // date, and time when not zero; empty when empty
    int AsInt() const override;
    bool AsBool() const override;  // a valid date-time
    std::int64_t AsInt64() const override;
    std::uint64_t AsUInt64() const override;
    int AsInt32() const override;
    std::uint32_t AsUInt32() const override;
    std::int16_t AsInt16() const override;
    std::uint16_t AsUInt16() const override;
    std::int8_t AsInt8() const override;
    std::uint8_t AsUInt8() const override;
    double AsDouble() const override;
    clsDateTime AsDateTime() const override;
    clsCurrency AsCurrency() const override;

    // Setting; a number that is no valid packed form leaves the empty value
    clsVariant& SetFromString(const clsString& value) override;
    clsVariant& SetFromInt(int value) override;
    clsVariant& SetFromBool(bool value) override;  // false empties, true keeps the value
    clsVariant& SetFromInt64(std::int64_t value) override;
    clsVariant& SetFromUInt64(std::uint64_t value) override;
    clsVariant& SetFromInt32(int value) override;
    clsVariant& SetFromUInt32(std::uint32_t value) override;
    clsVariant& SetFromInt16(std::int16_t value) override;
    clsVariant& SetFromUInt16(std::uint16_t value) override;
    clsVariant& SetFromInt8(std::int8_t value) override;
    clsVariant& SetFromUInt8(std::uint8_t value) override;
    clsVariant& SetFromDouble(double value) override;
    clsVariant& SetFromDateTime(const clsDateTime& value) override;
    clsVariant& SetFromCurrency(const clsCurrency& value) override;

    // Serialised form and SQL text
    bool Export(clsString& buffer, int& pos) const override;
    // An invalid packed form read whole leaves the empty value and still gives true.
    bool Import(const clsString& buffer, int& pos) override;
    clsString GetSqlString() const override;  // the time stamp in single quotes

    // ==, <, >: the clsDateTime operators; >=, <=: day number and fraction as doubles
    bool operator==(const clsVariant& other) const override;
    bool operator>(const clsVariant& other) const override;
    bool operator<(const clsVariant& other) const override;
    bool operator>=(const clsVariant& other) const override;
    bool operator<=(const clsVariant& other) const override;

private:
    clsDateTime value_;
};

}  // namespace dorvbase
