// clsParserNumeric.cpp
// The numeric functions: absolute value, trigonometry in radians, degrees and radians,
// square root, integer parts and remainders, the rounding rules and the distance of two
// points. Whole-number results are numbers holding the whole number, however large; a
// function without a value for its arguments fails: error 11 for a whole number of NaN or
// an infinity, error 19 for a result that is NaN while no argument is (an arc sine of 2).
#include <cmath>

#include "tavrile/formula/FunctionCode.h"
#include "tavrile/formula/clsParser.h"

namespace tavrile {

namespace {

constexpr double kPi = 3.141592653589793;

// 10^digits for digits 0 to 10, exact doubles.
constexpr double kPowers[] = {1.0,         10.0,         100.0,        1000.0,
                              10000.0,     100000.0,     1000000.0,    10000000.0,
                              100000000.0, 1000000000.0, 10000000000.0};

constexpr int kOutsideDomain = 19;  // "Value<0 in sqrt", the domain error of FSQR

// To the nearest integer, halves away from zero: the truncation of x + fmod(x, 1). Whole
// numbers from 2^52 up are their own.
double Nearest(double x) {
    return std::trunc(x + std::fmod(x, 1.0));
}

// x rounded to digits decimals by ROUND, ROUNDUP or ROUNDDOWN. From 2^52 up, x * p is a whole
// number, so x has no decimals to round (an infinity and NaN stay as they are).
double RoundDigits(FunctionCode id, double x, int digits) {
    using enum FunctionCode;
    const double p = kPowers[digits];
    if (!(std::fabs(x * p) < 0x1p52)) return x;
    if (p > 1) x *= p;
    if (id == kRound) {
        const double f = std::fmod(x, 1.0);
        if (f >= 0.5)
            x += 1;
        else if (f <= -0.5)
            x -= 1;
        x -= f;
    } else {
        x = id == kRoundUp ? std::ceil(x) : std::floor(x);
    }
    if (p > 1) x /= p;
    return x;
}

// Any argument NaN: a NaN result then passes it on.
bool AnyNaN(const clsOperando* a, int n) {
    for (int k = 0; k < n; ++k)
        if (std::isnan(a[k].GetDouble())) return true;
    return false;
}

}  // namespace

int clsParser::NumericFunction(clsStack& stack, const clsOperatore& op, int n, bool) {
    using enum FunctionCode;
    clsOperando* a = &stack[op.operandStart_];
    const FunctionCode id{op.code_};
    // 1. The value (FINT ignores arguments after its second).
    const double x = a[0].GetDouble();
    double value = 0;
    bool whole = false;  // a whole-number result
    switch (id) {
        case kFAbs:
            value = std::fabs(x);
            break;
        case kFSin:
            value = std::sin(x);
            break;
        case kFCos:
            value = std::cos(x);
            break;
        case kFTan:
            value = std::tan(x);
            break;
        case kFAsin:
            value = std::asin(x);
            break;
        case kFAcos:
            value = std::acos(x);
            break;
        case kFAtan:
            value = std::atan(x);
            break;
        case kFRad:
            value = x * kPi / 180;
            break;
        case kFDeg:
            value = x * 180 / kPi;
            break;
        case kFSqr:
            if (x < 0) return Errore(kOutsideDomain, op.position_);
            value = std::sqrt(x);
            break;
        case kFInt: {
            // Modes: 0 (or none) nearest, 1 up, -1 down; any other is an error.
            const int mode = n == 2 ? a[1].GetInt() : 0;
            whole = true;
            if (mode == 0)
                value = Nearest(x);
            else if (mode == 1)
                value = std::ceil(x);
            else if (mode == -1)
                value = std::floor(x);
            else
                return RefuseArgument(op, 1, "no mode " + a[1].c_str() + " (0, 1 or -1)");
            break;
        }
        case kFMod: {
            const double y = a[1].GetDouble();
            if (y == 0) return Errore(20, op.position_);
            value = std::fmod(x, y);
            break;
        }
        case kFRound: {
            if (n == 1) {
                value = Nearest(x);
                whole = true;
                break;
            }
            const double step = a[1].GetDouble();
            if (step == 0) return Errore(20, op.position_);
            value = x - std::fmod(x, step);
            break;
        }
        case kFDist: {
            const double dx = x - a[3].GetDouble();
            const double dy = a[1].GetDouble() - a[4].GetDouble();
            const double dz = a[2].GetDouble() - a[5].GetDouble();
            value = std::hypot(dx, dy, dz);  // no square overflows: 1e200 apart is 1e200
            break;
        }
        default: {  // ROUND, ROUNDUP, ROUNDDOWN
            const int digits = a[1].GetInt();
            if (digits < 0 || digits > 10)
                return RefuseArgument(op, 1, a[1].c_str() + " digits, not 0 to 10");
            value = RoundDigits(id, x, digits);
            break;
        }
    }
    // 2. A result the function has no value for.
    if (whole) {
        if (!std::isfinite(value))
            return RefuseArgument(op, 0, "no whole number of " + a[0].c_str());
        value += 0.0;  // -0 (from -0.3) is the whole number 0
    } else if (std::isnan(value) && !AnyNaN(a, n)) {
        return Errore(kOutsideDomain, op.position_);
    }
    a[0] = value;
    return 0;
}

}  // namespace tavrile
