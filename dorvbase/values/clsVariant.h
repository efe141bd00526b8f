// clsVariant.h
// The typed value of the base library: the abstract clsVariant, whose fourteen kinds each hold
// one bool, integer, double, text, money or date-time value convertible to every other type.
// Keys of the keyed collections, cell values of the archive; byte and file forms. The kinds
// have headers of their own: clsVariantNumeric.h and its eleven, clsVariantString.h,
// clsVariantCurrency.h and clsVariantDateTime.h.
#pragma once

#include <cstdint>
#include <cstdio>

#include "dorvbase/text/clsString.h"
#include "dorvbase/values/clsCurrency.h"
#include "dorvbase/values/clsDateTime.h"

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

}  // namespace dorvbase
