// clsParserEncoding.cpp
// The encoding and number-format functions: the MD5 digest of a text, the hexadecimal and
// base-2 digits of an unsigned 64-bit value and its 8 by 8 bit grid, and money texts with
// two decimals, whose separators the parser's number style (set by FDPIC) chooses. A number
// those forms cannot hold (an amount beyond 64 bits of hundredths, digits of a number outside
// -2^63 to 2^64, NaN, the infinities) is refused as the first argument's value (error 11).
#include <cmath>

#include "dorvbase/text/clsString.h"
#include "dorvbase/values/clsCurrency.h"
#include "tavrile/formula/FunctionCode.h"
#include "tavrile/formula/clsParser.h"

namespace tavrile {

using dorvbase::clsString;

namespace {

// Whether the digits of x's unsigned view stand for x: a number is one from -2^63 (its
// two's complement) up to 2^64, not NaN, or an integer literal, whose view is its exact value
// (18446744073709551615 reads as the double 2^64); unsigned integers and texts always are.
bool HasUnsignedDigits(const clsOperando& x) {
    if (x.GetType() != clsOperando::kNumber) return true;
    const double d = x.GetDouble();
    if (d >= -0x1p63 && d < 0x1p64) return true;
    return d == 0x1p64 && x.GetUInt64() != 0;  // the plain number 2^64 has the view 0
}

// Whether amount fits a money value of 2 decimals: its hundredths, rounded, within 64 bits.
bool FitsMoney(double amount) {
    return std::fabs(amount * 100) + 0.5 < 0x1p63;  // false for NaN
}

}  // namespace

int clsParser::EncodingFunction(clsStack& stack, const clsOperatore& op, int n, bool) {
    using enum FunctionCode;
    const FunctionCode id{op.code_};
    clsOperando* a = &stack[op.operandStart_];
    clsString& out = reserve_;
    if ((id == kFHex || id == kFBin || id == kF64) && !HasUnsignedDigits(a[0]))
        return RefuseArgument(op, 0, a[0].c_str() + " is outside -2^63 to 2^64");
    switch (id) {
        case kFMd5: {
            clsString scratch;
            out = a[0].TextOf(scratch).GetMD5(false);
            break;
        }
        case kFHex:
            out.SetUInteger(a[0].GetUInt64(), false, 16, 16, false);
            break;
        case kFBin:
            out.SetUInteger(a[0].GetUInt64(), false, 2, 0, false);
            break;
        case kF64:  // eight lines of eight digits, bits 63 to 0, each ended by a line feed
            out = clsString().SetUInteger(a[0].GetUInt64(), false, 2, 64, false).Split(8, "\n");
            break;
        case kFDpic:
            numberStyle_ = a[0].GetInt() != 0;
            return 0;  // the argument is the value
        default: {     // kFCurr
            const bool grouping = n == 1 || a[1].GetInt() == 0;
            bool comma = numberStyle_;
            if (n >= 3 && a[2].GetInt() == 1) comma = true;
            if (n >= 3 && a[2].GetInt() == 2) comma = false;
            const double amount = a[0].GetDouble();
            if (!FitsMoney(amount))
                return RefuseArgument(op, 0, a[0].c_str() + " is beyond 92,233,720,368,547,758.07");
            out = dorvbase::clsCurrency(amount, 2).Format(comma, grouping);
            break;
        }
    }
    a[0] = out;
    return 0;
}

}  // namespace tavrile
