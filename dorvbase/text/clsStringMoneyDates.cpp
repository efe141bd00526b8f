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

// The text as an integer in [low, high]; 0 when it is no number or lies beyond.
std::int64_t ReadInteger(const clsString& text, std::int64_t low, std::int64_t high) {
    std::int64_t value = 0;
    if (text.Buffer())
        clsNumberText(std::string_view(text.Buffer(), text.Length())).ToInteger(low, high, value);
    return value;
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
    std::int64_t scaled = 0;
    if (buffer_ &&
        clsNumberText(std::string_view(buffer_, length_)).ToScaled(money.GetDecimals(), scaled) ==
            clsNumberText::Fit::kOk)
        money.SetValue(scaled);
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
    target = static_cast<short>(
        ReadInteger(*this, std::numeric_limits<short>::min(), std::numeric_limits<short>::max()));
}

void clsString::AssignTo(int& target) const {
    target = static_cast<int>(
        ReadInteger(*this, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

void clsString::AssignTo(char& target) const {
    target = GetFirst();
}

void clsString::AssignTo(bool& target) const {
    target = GetBool(false);
}

void clsString::AssignTo(std::uint64_t& target) const {
    target = GetUInt64(0);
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
