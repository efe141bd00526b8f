// clsOperando.h
// The one value of the formula language: a text, a number (double), an unsigned 64-bit
// integer, a cell-range reference or null. The kinds meet by the rules of the arithmetic,
// joining, comparison and logic operators below; a null value remembers where it was made and
// whether an error made it (a division by zero) or a value is only missing (a lookup that
// found nothing): an error is passed on by the operators and functions that meet it.
#pragma once

#include <compare>
#include <cstdint>

#include "dorvbase/text/clsString.h"
#include "dorvbase/values/clsCurrency.h"
#include "tavrile/formula/ValueOrder.h"

namespace dorvbase {
class clsDateTime;
}

namespace tavrile {

class clsOperando {
public:
    // Kinds (3 is not used)
    static constexpr int kText = 0;
    static constexpr int kNumber = 1;
    static constexpr int kUnsigned = 2;
    static constexpr int kCells = 4;
    static constexpr int kNull = 5;

    // Room for the text form of any number: "%.10f" of the largest double is 321 bytes.
    static constexpr int kNumberTextSize = 352;
    struct NumberText {
        char chars[kNumberTextSize];
    };

    // Construction and assignment: the result kind follows the argument
    clsOperando() = default;                       // the empty text
    explicit clsOperando(double d);                // a number
    explicit clsOperando(std::uint64_t u);         // an unsigned integer
    clsOperando(const char* text);                 // NOLINT: a text; null is the empty text
    clsOperando(const dorvbase::clsString& text);  // NOLINT: a text
    clsOperando(const clsOperando& other);
    clsOperando& operator=(const clsOperando& other);
    clsOperando& operator=(double d);
    clsOperando& operator=(std::uint64_t u);
    clsOperando& operator=(int i);  // a number; its unsigned view is i sign-extended
    clsOperando& operator=(const char* text);
    clsOperando& operator=(const dorvbase::clsString& text);
    // The number a decimal integer literal u reads as: u as a double, rounded, with u kept
    // exactly as its unsigned field, so that it compares as u itself (18446744073709551615
    // reads as the double 2^64 and still equals the unsigned 2^64-1, 9007199254740992 is below
    // the money 9007199254740992.01), and its unsigned view (GetUInt64, the bit operators,
    // FHEX) is u. Every other view and the arithmetic see the double; copies keep the literal,
    // every other setter makes a plain number.
    clsOperando& SetIntegerLiteral(std::uint64_t u);
    // Keeps the n bytes at text as the way this number (a literal) was written: a text on the
    // left of a comparison meets it as written (the text "1.0" equals the literal 1.0, the text
    // "1" does not), as the where clause reads such a constant for a text column, and any other
    // comparison reads it as written (9007199254740991.99 is no double's value, but money's).
    // Every other view, the printed form included, sees the number; any change of the value
    // drops it.
    void SetWritten(const char* text, int n);
    // Whether n decimal digits at digits print as written, so that SetWritten keeps nothing:
    // at most 15 of them, without a leading zero ("0" alone aside).
    static bool DigitsPrintAsWritten(const char* digits, int n) {
        return n <= 15 && (n == 1 || digits[0] != '0');
    }
    // A text of n bytes at text, reusing the buffer: the evaluator's literals and tokens.
    clsOperando& SetText(const char* text, int n);
    void SetCelle(const dorvbase::clsString& text);  // a cell range; numeric fields kept
    void SetNull(int position);                      // null made at position; buffer freed
    void SetError(int position);  // a null made by an error at position (a division by zero)
    // A date cell's value: its day number and fraction of the day, or the empty text for the
    // empty date, marked as a date, the date itself kept whole (GetDate). It prints and computes
    // as that number or text (arithmetic gives a plain number); a comparison with a text
    // compares the two as dates (Compare). Copies keep the mark, every other setter clears it.
    void SetDate(const dorvbase::clsDateTime& date);
    // A money cell's value: the number of its amount, marked as money, its scaled value and
    // decimals kept whole (GetMoney). It prints as the money cell's text (its digits, trailing
    // zeros of the decimals cut) and computes as the number (arithmetic gives a plain number),
    // which is the double nearest it (clsCurrency::Double); it compares to the cent, but with a
    // double as that number. Copies keep the mark, every other setter clears it.
    void SetMoney(const dorvbase::clsCurrency& money);

    // Views
    int GetType() const { return type_; }
    bool IsNull() const { return type_ == kNull; }
    bool IsError() const { return type_ == kNull && error_; }     // made by SetError
    const dorvbase::clsString& GetText() const { return text_; }  // texts and cell ranges
    dorvbase::clsString c_str() const;  // the text form: numbers printed, null empty
    double GetDouble() const;
    std::uint64_t GetUInt64() const;
    // GetDouble truncated toward zero; NaN and values outside int give -2147483648.
    int GetInt() const;
    int Length() const;  // characters of the text form
    int GetNullPosition() const { return nullPosition_; }
    bool IsDate() const { return mark_ == Mark::kDate; }    // made by SetDate
    bool IsMoney() const { return mark_ == Mark::kMoney; }  // made by SetMoney
    // The date SetDate was given (the empty date for the empty one); the empty date for a value
    // not marked as a date.
    dorvbase::clsDateTime GetDate() const;
    // The money SetMoney was given; 0 with 2 decimals for a value not marked as money.
    dorvbase::clsCurrency GetMoney() const;
    // The text form without building a string: a text's own characters, or a number printed
    // into buffer; NUL-terminated, with its length in length.
    const char* TextForm(NumberText& buffer, int& length) const;
    // Appends the text form to out.
    void AppendTo(dorvbase::clsString& out) const;
    // The text form as a string: a text's own text, or a number printed into scratch.
    const dorvbase::clsString& TextOf(dorvbase::clsString& scratch) const;
    // Numbers and texts become the number floor(GetDouble()); unsigned and null stay.
    void SetInt();
    // use(value) with the value as the one order of values reads it (ValueOrder.h), and its
    // result: a date a Day (the empty date day 0); a number a Number (a whole one exactly, a
    // literal as written, money to the cent), an unsigned integer one too, a cell range its
    // GetDouble; a text, and null, its text.
    template <class Use>
    decltype(auto) WithOrderValue(Use&& use) const;

    // Arithmetic in place; null and division by zero give null (see the .cpp). A null operand
    // makes the result null: an error rather than a missing value, the left one before the
    // right.
    clsOperando& operator+=(const clsOperando& right);
    clsOperando& operator-=(const clsOperando& right);
    clsOperando& operator*=(const clsOperando& right);
    clsOperando& operator/=(const clsOperando& right);
    clsOperando operator-(const clsOperando& right) const;
    // Joining: the left becomes the text of both text forms (a null left stays null, a null
    // right adds nothing, unless it is an error and the left none: the result is then that
    // error).
    clsOperando& operator<<(const clsOperando& right);

    // Comparison: a text on the left decides, as the formula language's rule says: the right
    // operand's text form against it (a literal as written, SetWritten), letter case ignored;
    // any other pair by the one order of values (ValueOrder.h): an unsigned integer, a number
    // and a text by value (a text read as the number it holds, money to the cent, a literal as
    // written, each against a double, whole or not, as the double nearest it: a number computed
    // or read from a cell is a double), a date (SetDate) against a text as dates (a text that is
    // no date as the empty date) and against a number by its day number (the empty date 0), on
    // either side. A cell range reads as a number, a null right as 0; a null left gives less. A
    // NaN met as a number orders with nothing (unordered): of the six operators only != holds
    // for it. The six operators are false when either side is null.
    std::partial_ordering Compare(const clsOperando& right) const {
        // Inline: a row loop compares every row; two plain numbers or integer literals need
        // nothing more (different doubles order as their exact values do), unless their doubles
        // are equal and a literal's exact value may tell them apart.
        if (type_ == kNumber && right.type_ == kNumber && mark_ <= Mark::kLiteral &&
            right.mark_ <= Mark::kLiteral &&
            (number_ != right.number_ ||
             (unsigned_ == right.unsigned_ && text_.IsEmpty() && right.text_.IsEmpty()))) [[likely]]
            return number_ <=> right.number_;
        return CompareKinds(right);
    }
    bool operator==(const clsOperando& right) const;
    bool operator!=(const clsOperando& right) const;
    bool operator>(const clsOperando& right) const;
    bool operator>=(const clsOperando& right) const;
    bool operator<(const clsOperando& right) const;
    bool operator<=(const clsOperando& right) const;

    // Logic: false when either side is null; the left kind picks the domain
    bool operator&&(const clsOperando& right) const;
    bool operator||(const clsOperando& right) const;
    bool operator!() const;  // 0 in its own view, or null

    // The number-to-unsigned rule: truncated modulo 2^64 from -2^63 up to 2^64, 0 from 2^64
    // up, 2^63 for NaN and below -2^63.
    static std::uint64_t ToUnsigned(double d);

private:
    enum class Arith { kAdd, kSub, kMul, kDiv };
    clsOperando& Apply(const clsOperando& right, Arith op);
    void EmptyText();
    void SetNumber(double d);
    void SetUnsigned(std::uint64_t u);
    bool Truth(bool unsignedDomain) const;  // the operand as a truth value of the domain
    std::partial_ordering CompareKinds(const clsOperando& right) const;
    // The money's amount as the one order reads it: to the cent.
    Number MoneyNumber() const;
    void TakeNull(const clsOperando& null);  // becomes a copy of the null value null

    // What a number or text stands for beside its value: an integer literal's exact value
    // (SetIntegerLiteral: its unsigned view), a date cell's (SetDate: a number or the empty
    // text) or a money cell's (SetMoney: a number). Compare's fast path takes the first two.
    enum class Mark : unsigned char { kNone, kLiteral, kDate, kMoney };

    int type_ = kText;            // kText ... kNull
    Mark mark_ = Mark::kNone;     // SetIntegerLiteral, SetDate, SetMoney
    bool error_ = false;          // for a null: made by SetError; read only for nulls
    signed char decimals_ = 0;    // kMoney: the money's decimals
    dorvbase::clsString text_;    // texts and cell ranges; a literal's number as written
                                  // (SetWritten); empty otherwise (null: no buffer)
    double number_ = 0;           // numbers; also kept for unsigned integers
    std::uint64_t unsigned_ = 0;  // unsigned integers; for numbers ToUnsigned(number_), or the
                                  // exact value of an integer literal (SetIntegerLiteral)
    std::uint64_t exact_ = 0;     // kDate: the date's packed bytes (GetU64); kMoney: the
                                  // money's scaled value
    int nullPosition_ = 0;        // where a null value was made; 0 for the other kinds
};

template <class Use>
decltype(auto) clsOperando::WithOrderValue(Use&& use) const {
    if (mark_ == Mark::kDate) return use(Day{type_ == kNumber ? number_ : 0});
    switch (type_) {
        case kNumber:
            if (mark_ == Mark::kMoney) return use(MoneyNumber());
            if (!text_.IsEmpty()) return use(NumberOfText(text_));  // a literal as written
            // An integer literal keeps its exact value as its unsigned view.
            if (mark_ == Mark::kLiteral) return use(Number::Unsigned(unsigned_));
            return use(Number::Floating(number_));
        case kUnsigned:
            return use(Number::Unsigned(unsigned_));
        case kCells:
            return use(Number::Floating(GetDouble()));
        default:
            return use(text_);
    }
}

}  // namespace tavrile
