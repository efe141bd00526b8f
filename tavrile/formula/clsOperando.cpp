// clsOperando.cpp
// Construction, views, arithmetic, joining, comparison and logic of formula values. Numbers
// print as clsString(double, -1, false) does; the text forms are written into a caller's
// buffer so that the evaluator's joins and comparisons need no temporary strings.
#include "tavrile/formula/clsOperando.h"

#include <cassert>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "dorvbase/values/clsDateTime.h"
#include "tavrile/formula/ComparisonHolds.h"

namespace tavrile {

using dorvbase::clsString;

namespace {

constexpr double kTwo63 = 9223372036854775808.0;   // 2^63
constexpr double kTwo64 = 18446744073709551616.0;  // 2^64
constexpr int kDecimals = 10;                      // printed before trailing zeros are cut

// The text of a number: ten decimals, then trailing zeros and a bare decimal point cut.
int FormatNumber(double d, char* out) {
    // A whole number below 2^53 prints as its integer (as the fixed form, zeros cut, prints it),
    // by the faster integer conversion; -0 keeps its sign below.
    const auto whole = std::fabs(d) < 0x1p53 ? static_cast<std::int64_t>(d) : 0;
    if (static_cast<double>(whole) == d && !(whole == 0 && std::signbit(d))) {
        const auto [end, ec] = std::to_chars(out, out + clsOperando::kNumberTextSize - 1, whole);
        assert(ec == std::errc());
        *end = 0;
        return static_cast<int>(end - out);
    }
    if (std::isnan(d)) d = std::copysign(d, 1.0);  // a NaN's sign means nothing: "nan"
    const auto [end, ec] = std::to_chars(out, out + clsOperando::kNumberTextSize - 1, d,
                                         std::chars_format::fixed, kDecimals);
    assert(ec == std::errc());
    int length = static_cast<int>(end - out);
    for (int i = length - 1; i >= 1; --i) {
        if (out[i] != '.') continue;
        while (length > i + 1 && out[length - 1] == '0') --length;
        if (length == i + 1) length = i;
        break;
    }
    out[length] = 0;
    return length;
}

// Whether the literal text of n bytes prints as written, told without printing it: digits
// alone as DigitsPrintAsWritten says, or an integer part of up to 5 digits without a leading
// zero ("0" alone aside), a point and 1 to 10 fraction digits, the last not 0. Below 10^5 a
// double lies within 2^-37 of its text, so its ten-decimal form rounds back to the text.
bool PrintsAsWritten(const char* text, int n) {
    const auto digitsFrom = [&](int at) {
        int end = at;
        while (end < n && text[end] >= '0' && text[end] <= '9') ++end;
        return end - at;
    };
    const int whole = digitsFrom(0);
    if (whole == n) return clsOperando::DigitsPrintAsWritten(text, n);
    if (whole == 0 || (text[0] == '0' && whole > 1)) return false;
    if (whole > 5 || text[whole] != '.') return false;
    const int fraction = digitsFrom(whole + 1);
    return fraction >= 1 && fraction <= kDecimals && whole + 1 + fraction == n &&
           text[n - 1] != '0';
}

// Decimal digits of u, NUL-terminated, at the end of out; returns where they start.
char* FormatUnsigned(std::uint64_t u, char* out, int size) {
    char* p = out + size - 1;
    *p = 0;
    do {
        *--p = static_cast<char>('0' + u % 10);
        u /= 10;
    } while (u != 0);
    return p;
}

// The text of money of scaled value and decimals, as a money cell prints it: its digits, the
// decimals' trailing zeros and a bare decimal point cut; the length, the text NUL-terminated at
// out.
int FormatMoney(std::int64_t value, int decimals, char* out) {
    char digits[24];  // the magnitude's digits, the last first
    std::uint64_t magnitude =
        value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    while (count <= decimals) digits[count++] = '0';  // one integer digit at least
    int cut = 0;                                      // trailing zeros of the decimals
    while (cut < decimals && digits[cut] == '0') ++cut;
    int length = 0;
    if (value < 0) out[length++] = '-';
    for (int i = count - 1; i >= cut; --i) {
        if (i == decimals - 1) out[length++] = '.';
        out[length++] = digits[i];
    }
    out[length] = 0;
    return length;
}

}  // namespace

// ---------------------------------------------------------------- construction

clsOperando::clsOperando(double d) {
    SetNumber(d);
}

clsOperando::clsOperando(std::uint64_t u) {
    SetUnsigned(u);
}

clsOperando::clsOperando(const char* text) : text_(text) {}

clsOperando::clsOperando(const clsString& text) : text_(text) {}

clsOperando::clsOperando(const clsOperando& other) {
    *this = other;
}

clsOperando& clsOperando::operator=(const clsOperando& other) {
    if (this == &other) return *this;
    type_ = other.type_;
    nullPosition_ = 0;
    mark_ = other.mark_;
    error_ = other.error_;
    decimals_ = other.decimals_;
    exact_ = other.exact_;
    switch (type_) {
        case kText:
        case kCells:
            text_ = other.text_;
            number_ = 0;
            unsigned_ = 0;
            break;
        case kNull:
            text_.ClearExt(true, false);
            number_ = other.number_;
            unsigned_ = other.unsigned_;
            nullPosition_ = other.nullPosition_;
            break;
        default:  // a number keeps the text a literal was written as
            if (other.text_.IsEmpty())
                EmptyText();
            else
                text_ = other.text_;
            number_ = other.number_;
            unsigned_ = other.unsigned_;
            break;
    }
    return *this;
}

clsOperando& clsOperando::operator=(double d) {
    SetNumber(d);
    return *this;
}

clsOperando& clsOperando::operator=(std::uint64_t u) {
    SetUnsigned(u);
    return *this;
}

clsOperando& clsOperando::operator=(int i) {
    SetNumber(i);
    unsigned_ = static_cast<std::uint64_t>(static_cast<std::int64_t>(i));
    return *this;
}

clsOperando& clsOperando::operator=(const char* text) {
    return SetText(text, -1);
}

clsOperando& clsOperando::operator=(const clsString& text) {
    if (&text == &text_) {
        type_ = kText;
        mark_ = Mark::kNone;
        return *this;
    }
    return SetText(text.Buffer(), text.Length());
}

clsOperando& clsOperando::SetText(const char* text, int n) {
    mark_ = Mark::kNone;
    type_ = kText;
    text_.SetStringN(n, text, 0);
    number_ = 0;
    unsigned_ = 0;
    nullPosition_ = 0;
    return *this;
}

void clsOperando::SetCelle(const clsString& text) {
    mark_ = Mark::kNone;
    type_ = kCells;
    if (&text != &text_) text_ = text;
    nullPosition_ = 0;
}

clsOperando& clsOperando::SetIntegerLiteral(std::uint64_t u) {
    SetNumber(static_cast<double>(u));
    unsigned_ = u;
    mark_ = Mark::kLiteral;
    return *this;
}

void clsOperando::SetWritten(const char* text, int n) {
    assert(type_ == kNumber || type_ == kUnsigned);
    // Most literals are written as they print: those keep no text, so that copies stay cheap.
    if (PrintsAsWritten(text, n)) return;
    NumberText buffer;
    int length = 0;
    const char* form = TextForm(buffer, length);
    if (length == n && std::memcmp(form, text, static_cast<std::size_t>(n)) == 0) return;
    text_.SetStringN(n, text, 0);
}

void clsOperando::SetNull(int position) {
    mark_ = Mark::kNone;
    type_ = kNull;
    text_.ClearExt(true, false);
    number_ = 0;
    unsigned_ = 0;
    nullPosition_ = position;
    error_ = false;
}

void clsOperando::SetError(int position) {
    SetNull(position);
    error_ = true;
}

void clsOperando::TakeNull(const clsOperando& null) {
    SetNull(null.nullPosition_);
    error_ = null.error_;
}

void clsOperando::SetDate(const dorvbase::clsDateTime& date) {
    if (date.GetDays() != 0)
        SetNumber(static_cast<double>(date));
    else
        SetText("", 0);
    mark_ = Mark::kDate;
    exact_ = date.GetU64();
}

void clsOperando::SetMoney(const dorvbase::clsCurrency& money) {
    SetNumber(money.Double());
    mark_ = Mark::kMoney;
    decimals_ = static_cast<signed char>(money.GetDecimals());
    exact_ = static_cast<std::uint64_t>(money.GetValue());
}

dorvbase::clsDateTime clsOperando::GetDate() const {
    dorvbase::clsDateTime date;
    if (mark_ == Mark::kDate) date.SetU64(exact_);
    return date;
}

dorvbase::clsCurrency clsOperando::GetMoney() const {
    dorvbase::clsCurrency money(0.0, mark_ == Mark::kMoney ? decimals_ : 2);
    if (mark_ == Mark::kMoney) money.SetValue(static_cast<std::int64_t>(exact_));
    return money;
}

Number clsOperando::MoneyNumber() const {
    return Number::Money(static_cast<std::int64_t>(exact_), decimals_, number_);
}

// Numbers keep the text buffer for the slot's next text.
void clsOperando::EmptyText() {
    if (!text_.IsEmpty()) text_.Truncate(0);
}

void clsOperando::SetNumber(double d) {
    mark_ = Mark::kNone;
    type_ = kNumber;
    EmptyText();
    number_ = d;
    unsigned_ = ToUnsigned(d);
    nullPosition_ = 0;
}

void clsOperando::SetUnsigned(std::uint64_t u) {
    mark_ = Mark::kNone;
    type_ = kUnsigned;
    EmptyText();
    number_ = static_cast<double>(u);
    unsigned_ = u;
    nullPosition_ = 0;
}

std::uint64_t clsOperando::ToUnsigned(double d) {
    if (!(d >= -kTwo63)) return std::uint64_t{1} << 63;  // NaN too
    if (d >= kTwo64) return 0;
    const double t = std::trunc(d);
    if (t >= 0) return static_cast<std::uint64_t>(t);
    return static_cast<std::uint64_t>(static_cast<std::int64_t>(t));  // modulo 2^64
}

// ---------------------------------------------------------------- views

const char* clsOperando::TextForm(NumberText& buffer, int& length) const {
    switch (type_) {
        case kNumber:
            length = mark_ == Mark::kMoney
                         ? FormatMoney(static_cast<std::int64_t>(exact_), decimals_, buffer.chars)
                         : FormatNumber(number_, buffer.chars);
            return buffer.chars;
        case kUnsigned: {
            const char* digits = FormatUnsigned(unsigned_, buffer.chars, kNumberTextSize);
            length = static_cast<int>(buffer.chars + kNumberTextSize - 1 - digits);
            return digits;
        }
        default:
            length = text_.Length();
            return text_.c_str();
    }
}

clsString clsOperando::c_str() const {
    NumberText buffer;
    int length = 0;
    const char* form = TextForm(buffer, length);
    return clsString(form, length);
}

void clsOperando::AppendTo(clsString& out) const {
    NumberText buffer;
    int length = 0;
    const char* form = TextForm(buffer, length);
    out.Add(form, length);
}

const clsString& clsOperando::TextOf(clsString& scratch) const {
    if (type_ != kNumber && type_ != kUnsigned) return text_;
    scratch.ClearExt(false, false);
    AppendTo(scratch);
    return scratch;
}

double clsOperando::GetDouble() const {
    switch (type_) {
        case kNumber:
            return number_;
        case kUnsigned:
            return static_cast<double>(unsigned_);
        case kNull:
            return 0;
        default:
            return text_.GetDouble(0);
    }
}

std::uint64_t clsOperando::GetUInt64() const {
    switch (type_) {
        case kNumber:  // ToUnsigned(number_), or an integer literal's exact value
        case kUnsigned:
            return unsigned_;
        case kNull:
            return 0;
        default:
            return text_.GetUInt64(0);
    }
}

int clsOperando::GetInt() const {
    const double d = GetDouble();
    if (!(d > -2147483649.0 && d < 2147483648.0)) return INT_MIN;  // NaN too
    return static_cast<int>(d);
}

int clsOperando::Length() const {
    if (type_ == kNull) return 0;
    NumberText buffer;
    int length = 0;
    TextForm(buffer, length);
    return length;
}

void clsOperando::SetInt() {
    if (type_ == kUnsigned || type_ == kNull) return;
    SetNumber(std::floor(GetDouble()));
}

// ---------------------------------------------------------------- arithmetic and joining

// 1. A null left stays null, unless the right is an error and the left none. 2. A null right
// makes the left that null. 3. Two unsigned integers work modulo 2^64. 4. Anything else works
// in doubles. A zero divisor gives an error at the divisor's (zero) position.
clsOperando& clsOperando::Apply(const clsOperando& right, Arith op) {
    if (type_ == kNull || right.type_ == kNull) [[unlikely]] {
        if (type_ != kNull || (right.IsError() && !IsError())) TakeNull(right);
        return *this;
    }
    if (type_ == kUnsigned && right.type_ == kUnsigned) {
        EmptyText();  // no longer the literal written
        const std::uint64_t r = right.unsigned_;
        switch (op) {
            case Arith::kAdd:
                unsigned_ += r;
                break;
            case Arith::kSub:
                unsigned_ -= r;
                break;
            case Arith::kMul:
                unsigned_ *= r;
                break;
            case Arith::kDiv:
                if (r == 0) {
                    SetError(right.nullPosition_);
                    break;
                }
                unsigned_ /= r;
                break;
        }
        return *this;
    }
    const double l = GetDouble();
    const double r = right.GetDouble();
    switch (op) {
        case Arith::kAdd:
            SetNumber(l + r);
            break;
        case Arith::kSub:
            SetNumber(l - r);
            break;
        case Arith::kMul:
            SetNumber(l * r);
            break;
        case Arith::kDiv:
            if (r == 0) {
                SetError(right.nullPosition_);
                break;
            }
            SetNumber(l / r);
            break;
    }
    return *this;
}

clsOperando& clsOperando::operator+=(const clsOperando& right) {
    return Apply(right, Arith::kAdd);
}

clsOperando& clsOperando::operator-=(const clsOperando& right) {
    return Apply(right, Arith::kSub);
}

clsOperando& clsOperando::operator*=(const clsOperando& right) {
    return Apply(right, Arith::kMul);
}

clsOperando& clsOperando::operator/=(const clsOperando& right) {
    return Apply(right, Arith::kDiv);
}

clsOperando clsOperando::operator-(const clsOperando& right) const {
    clsOperando result(*this);
    result -= right;
    return result;
}

clsOperando& clsOperando::operator<<(const clsOperando& right) {
    if (type_ == kNull || right.type_ == kNull) [[unlikely]] {
        if (right.IsError() && !IsError()) {
            TakeNull(right);
            return *this;
        }
        if (type_ == kNull) return *this;
    }
    NumberText buffer;
    int length = 0;
    if (type_ == kNumber || type_ == kUnsigned) {
        const char* form = TextForm(buffer, length);
        text_.SetStringN(length, form, 0);
    }
    // right may be this value: its form is taken before the kind changes.
    const char* form = right.TextForm(buffer, length);
    text_.Add(form, length);
    type_ = kText;
    mark_ = Mark::kNone;
    return *this;
}

// ---------------------------------------------------------------- comparison and logic

std::partial_ordering clsOperando::CompareKinds(const clsOperando& right) const {
    if (type_ == kNull) return std::partial_ordering::less;
    if (type_ == kText && mark_ != Mark::kDate && right.mark_ != Mark::kDate) {
        // The right operand's text form, a literal as it was written.
        NumberText buffer;
        int length = right.text_.Length();
        const char* form = right.type_ != kText && right.text_.IsEmpty()
                               ? right.TextForm(buffer, length)
                               : right.text_.c_str();
        return text_.Is(form, dorvbase::scThreeWay, length) <=> 0;
    }
    return WithOrderValue([&right](const auto& mine) {
        return right.WithOrderValue(
            [&mine](const auto& theirs) { return OrderValues(mine, theirs); });
    });
}

namespace {

// The six comparisons, by the one rule of their outcome (ComparisonHolds.h); false when either
// side is null.
bool Holds(const clsOperando& left, const clsOperando& right, unsigned ask) {
    return !left.IsNull() && !right.IsNull() && ComparisonHolds(left.Compare(right), ask);
}

}  // namespace

bool clsOperando::operator==(const clsOperando& right) const {
    return Holds(*this, right, kAskEqual);
}

bool clsOperando::operator!=(const clsOperando& right) const {
    return Holds(*this, right, kAskLess | kAskGreater);
}

bool clsOperando::operator>(const clsOperando& right) const {
    return Holds(*this, right, kAskGreater);
}

bool clsOperando::operator>=(const clsOperando& right) const {
    return Holds(*this, right, kAskGreater | kAskEqual);
}

bool clsOperando::operator<(const clsOperando& right) const {
    return Holds(*this, right, kAskLess);
}

bool clsOperando::operator<=(const clsOperando& right) const {
    return Holds(*this, right, kAskLess | kAskEqual);
}

bool clsOperando::Truth(bool unsignedDomain) const {
    return unsignedDomain ? GetUInt64() != 0 : GetDouble() != 0;  // NaN counts as true
}

bool clsOperando::operator&&(const clsOperando& right) const {
    if (IsNull() || right.IsNull()) return false;
    const bool domain = type_ == kUnsigned;
    return Truth(domain) && right.Truth(domain);
}

bool clsOperando::operator||(const clsOperando& right) const {
    if (IsNull() || right.IsNull()) return false;
    const bool domain = type_ == kUnsigned;
    return Truth(domain) || right.Truth(domain);
}

bool clsOperando::operator!() const {
    if (IsNull()) return true;
    return !Truth(type_ == kUnsigned);
}

}  // namespace tavrile
