// clsStringMoneyDates.cpp
// Money and date-times in text, and the AssignTo family that stores a text, read as the
// destination's type, into a typed value.
#include "dorvbase/text/clsString.h"

#include <cfloat>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "dorvbase/values/clsCurrency.h"
#include "dorvbase/values/clsDateTime.h"
#include "dorvbase/values/clsTavrBlob.h"

namespace dorvbase {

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

clsString::clsString(const clsCurrency& amount) {
    SetDouble(amount.Double(), -1, false, false);
}

clsCurrency clsString::GetCurrency() const {
    int start = 0;
    while (start < length_ && buffer_[start] == ' ') ++start;
    if (start == length_) return clsCurrency(0.0, 2);
    return clsCurrency(GetDoubleFrom(buffer_ + start), 2);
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
    target = static_cast<short>(buffer_ ? std::strtol(buffer_, nullptr, 10) : 0);
}

void clsString::AssignTo(int& target) const {
    target = static_cast<int>(buffer_ ? std::strtol(buffer_, nullptr, 10) : 0);
}

void clsString::AssignTo(char& target) const {
    target = GetFirst();
}

void clsString::AssignTo(bool& target) const {
    target = GetBool(false);
}

void clsString::AssignTo(std::uint64_t& target) const {
    // Read as AssignTo(int&) reads: blanks, a sign, decimal digits up to the first other byte;
    // a '-' wraps the value, a run past 64 bits saturates.
    target = buffer_ ? std::strtoull(buffer_, nullptr, 10) : 0;
}

void clsString::AssignTo(float& target) const {
    // A double beyond the float range becomes an infinity rather than an undefined value.
    const double value = GetDouble(0);
    if (value > FLT_MAX) {
        target = std::numeric_limits<float>::infinity();
    } else if (value < -FLT_MAX) {
        target = -std::numeric_limits<float>::infinity();
    } else {
        target = static_cast<float>(value);
    }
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
