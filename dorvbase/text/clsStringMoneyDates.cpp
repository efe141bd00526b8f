// clsStringMoneyDates.cpp
// Money and date-times in text, and the AssignTo family that stores a text, read as the
// destination's type, into a typed value.
#include "dorvbase/text/clsString.h"

#include <cstdint>
#include <limits>
#include <string_view>

#include "dorvbase/text/clsNumberText.h"
#include "dorvbase/values/clsCurrency.h"
#include "dorvbase/values/clsDateTime.h"
#include "dorvbase/values/clsTavrBlob.h"

namespace dorvbase {

namespace {

// The text's number (no number when there is no buffer).
clsNumberText NumberOf(const clsString& text) {
    return clsNumberText(text.Buffer() ? std::string_view(text.Buffer(), text.Length())
                                       : std::string_view());
}

// The text as an int cell holds it: truncated toward zero, clamped to the int range.
int ClampedInt(const clsString& text) {
    return static_cast<int>(NumberOf(text).ClampedInteger(std::numeric_limits<int>::min(),
                                                          std::numeric_limits<int>::max()));
}

}  // namespace

// ---------------------------------------------------------------- money

clsString& clsString::SetMoneyEng(double value, int decimals) {
    return SetDouble(value, decimals, false, false);
}

clsString& clsString::SetMoneyIt(double value, int decimals) {
    return SetDouble(value, decimals, true, false);
}

clsString clsString::GetMoneyEng(double value, int decimals, bool bThousands) {
    clsString text;
    text.SetDouble(value, decimals, false, bThousands);
    return text;
}

clsString clsString::GetMoneyIt(double value, int decimals, bool bThousands) {
    clsString text;
    text.SetDouble(value, decimals, true, bThousands);
    return text;
}

clsString::clsString(const clsCurrency& amount) : clsString(amount.Format(false, false)) {
    // Its digits as they stand, trailing zeros of the decimals and a bare point removed.
    const int point = FindChars(".");
    if (point < 0) return;
    int n = length_;
    while (n > point + 1 && buffer_[n - 1] == '0') --n;
    if (n == point + 1) n = point;
    Truncate(n);
}

clsCurrency clsString::GetCurrency() const {
    clsCurrency money;  // 0 with 2 decimals
    money.SetValue(NumberOf(*this).ClampedScaled(money.GetDecimals()));
    return money;
}

clsCurrency& clsCurrency::operator=(const clsString& text) {
    return *this = text.GetCurrency();
}

// ---------------------------------------------------------------- dates

clsString::clsString(const clsDateTime& date) : clsString(date.GetDateTime()) {}

clsString& clsString::operator=(const clsDateTime& date) {
    return *this = date.GetDateTime();
}

clsDateTime clsString::GetDateTime() const {
    clsDateTime date;
    date.TokenDate(*this);
    return date;
}

// ---------------------------------------------------------------- AssignTo

void clsString::AssignTo(clsString& target) const {
    if (&target != this) target = *this;
}

void clsString::AssignTo(short& target) const {
    target = static_cast<short>(ClampedInt(*this));  // the low 16 bits of the int
}

void clsString::AssignTo(int& target) const {
    target = ClampedInt(*this);
}

void clsString::AssignTo(char& target) const {
    target = GetFirst();
}

void clsString::AssignTo(bool& target) const {
    target = GetBool(false);
}

void clsString::AssignTo(std::uint64_t& target) const {
    target = NumberOf(*this).ClampedUnsigned();
}

void clsString::AssignTo(float& target) const {
    target = 0;
    if (buffer_) clsNumberText(std::string_view(buffer_, length_)).ToFloat(target);
}

void clsString::AssignTo(double& target) const {
    target = GetDouble(0);
}

void clsString::AssignTo(clsCurrency& target) const {
    target = GetCurrency();
}

int clsString::AssignTo(clsDateTime& target) const {
    return target.TokenDate(*this);
}

void clsString::AssignTo(clsTavrBlob& target) const {
    target.SetData(*this, true);
}

}  // namespace dorvbase
