// clsParserNumeric.cpp
// The numeric functions: absolute value, trigonometry in radians, degrees and radians,
// square root, integer parts and remainders, the rounding rules and the distance of two
// points. Integer results are 32-bit ints stored as numbers; one outside the int range is
// -2147483648.
#include <climits>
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

// An integer result: the value as a 32-bit int, -2147483648 outside the int range and for NaN.
int IntResult(double x) {
    if (!(x > -2147483649.0 && x < 2147483648.0)) return INT_MIN;
    return static_cast<int>(x);
}

// To the nearest integer, halves away from zero: the truncation of x + fmod(x, 1).
int Nearest(double x) {
    return IntResult(std::trunc(x + std::fmod(x, 1.0)));
}

// x rounded to digits decimals by ROUND, ROUNDUP or ROUNDDOWN.
double RoundDigits(FunctionCode id, double x, int digits) {
    using enum FunctionCode;
    const double p = kPowers[digits];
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

// FINT ignores arguments after its second.
bool CountFits(FunctionCode id, int n) {
    using enum FunctionCode;
    switch (id) {
        case kFInt:
            return n > 0;
        case kFRound:
            return n == 1 || n == 2;
        case kFMod:
        case kRound:
        case kRoundUp:
        case kRoundDown:
            return n == 2;
        case kFDist:
            return n == 6;
        default:
            return n == 1;
    }
}

}  // namespace

int clsParser::NumericFunction(clsStack& stack, const clsOperatore& op, int n, bool) {
    using enum FunctionCode;
    clsOperando* a = &stack[op.operandStart_];
    const FunctionCode id{op.code_};
    // 1. The argument count.
    if (!CountFits(id, n)) return Errore(8, op.position_);
    // 2. The value.
    const double x = a[0].GetDouble();
    switch (id) {
        case kFAbs:
            a[0] = std::fabs(x);
            break;
        case kFSin:
            a[0] = std::sin(x);
            break;
        case kFCos:
            a[0] = std::cos(x);
            break;
        case kFTan:
            a[0] = std::tan(x);
            break;
        case kFAsin:
            a[0] = std::asin(x);
            break;
        case kFAcos:
            a[0] = std::acos(x);
            break;
        case kFAtan:
            a[0] = std::atan(x);
            break;
        case kFRad:
            a[0] = x * kPi / 180;
            break;
        case kFDeg:
            a[0] = x * 180 / kPi;
            break;
        case kFSqr:
            if (x < 0) return Errore(19, op.position_);
            a[0] = std::sqrt(x);
            break;
        case kFInt: {
            const int mode = n == 2 ? a[1].GetInt() : 0;
            if (mode == 0)
                a[0] = Nearest(x);
            else if (mode == 1)
                a[0] = IntResult(std::ceil(x));
            else if (mode == -1)
                a[0] = IntResult(std::floor(x));
            else
                a[0] = 0;
            break;
        }
        case kFMod: {
            const double y = a[1].GetDouble();
            if (y == 0) return Errore(20, op.position_);
            a[0] = std::fmod(x, y);
            break;
        }
        case kFRound: {
            if (n == 1) {
                a[0] = Nearest(x);
                break;
            }
            const double step = a[1].GetDouble();
            if (step == 0) return Errore(20, op.position_);
            a[0] = x - std::fmod(x, step);
            break;
        }
        case kFDist: {
            const double dx = x - a[3].GetDouble();
            const double dy = a[1].GetDouble() - a[4].GetDouble();
            const double dz = a[2].GetDouble() - a[5].GetDouble();
            a[0] = std::sqrt(dz * dz + (dy * dy + dx * dx));
            break;
        }
        default: {  // ROUND, ROUNDUP, ROUNDDOWN
            const int digits = a[1].GetInt();
            if (digits < 0 || digits > 10) return Errore(12, op.position_);
            a[0] = RoundDigits(id, x, digits);
            break;
        }
    }
    return 0;
}

}  // namespace tavrile
