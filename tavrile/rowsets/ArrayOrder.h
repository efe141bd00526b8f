// ArrayOrder.h
// The elements of an array cell written as one 128-bit number whose order is the arrays' order
// as far as it reaches: the sort ranks an array key by its first 64 bits before it compares the
// rows, and a join merges array keys by the whole number. Also the places of single values in
// those orders: a double's, and a number's as the one order of values compares it.
#pragma once

#include <algorithm>
#include <bit>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <cstring>

#include "dorvbase/text/clsString.h"
#include "dorvbase/values/clsCurrency.h"
#include "dorvbase/values/clsDateTime.h"
#include "tavrile/formula/ValueOrder.h"

namespace tavrile {

// The order of a double among doubles as an unsigned number (-0 as 0, a NaN 0: before every
// number).
inline std::uint64_t DoubleOrder(double value) {
    if (std::isnan(value)) return 0;  // ~bits of no other double: that of a NaN
    const double v = value == 0 ? 0.0 : value;
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return (bits >> 63) ? ~bits : bits | 1ull << 63;
}

// A number's place in CompareNumbers' order as 64 bits, from 1 up: equal numbers have one
// place, and a number below another no higher place (integers past 2^53 and decimals share the
// places of their doubles: see HasOwnPlace). A NaN's place is 0.
inline std::uint64_t NumberPlace(const Number& number) {
    if (number.kind != Number::Kind::kInteger) return DoubleOrder(number.floating);
    const auto magnitude = static_cast<double>(number.magnitude);
    return DoubleOrder(number.negative ? -magnitude : magnitude);  // at least that of -infinity
}

// Whether no number of another value has number's place.
inline bool HasOwnPlace(const Number& number) {
    return number.kind == Number::Kind::kFloating ||
           (number.kind == Number::Kind::kInteger && number.magnitude <= 1ull << 53);
}

// The elements of an array written as one number whose order is the arrays' order as far as
// its 128 bits reach (element by element, a proper prefix first, a NaN before every number): for
// each element a 1 bit, then its value in a code whose bit strings order as the values do (short
// codes for small integers, a date's day number then one bit for no time of day; a floating
// value's top 32 bits and whether the rest differs from 0, the end when it does; a text's bytes,
// A-Z read as a-z, then a 0 byte); where the bits run out the number ends. Two arrays with
// different numbers order as their numbers do, and so do their numbers' first 64 bits where
// those differ; equal numbers say nothing. An element without such a code (money of other than
// 2 decimals, an invalid date, a text holding a NUL byte) leaves the array without a number.
class ArrayOrder {
public:
    // The number's first 64 bits; false for an array without a number.
    bool Order(std::uint64_t& high) const {
        high = second_ ? first_ : word_;
        return valid_;
    }
    // The whole number, its first 64 bits in high; false for an array without one.
    bool Order(std::uint64_t& high, std::uint64_t& low) const {
        low = second_ ? word_ : 0;
        return Order(high);
    }
    // Every element added so far is in the number whole: two arrays whose whole numbers are
    // equal and both complete are equal.
    bool Complete() const { return valid_ && complete_; }

    // Appends element value; false when nothing more can be appended (the number then is not
    // complete).
    template <class T>
    bool Add(const T& value) {
        complete_ = complete_ && AddCode(value);
        return complete_;
    }

private:
    template <class T>
    bool AddCode(const T& value) {
        if (!Put(1, 1)) return false;
        if constexpr (std::same_as<T, dorvbase::clsString>) {
            for (int i = 0; i < value.Length(); ++i) {
                unsigned c = static_cast<unsigned char>(value[i]);
                if (c == 0) return Invalid();
                if (c - 'A' < 26u) c += 'a' - 'A';
                if (!Put(c, 8)) return false;
            }
            return Put(0, 8);  // before every byte: a proper prefix first
        } else if constexpr (std::same_as<T, bool>) {
            return Put(value ? 1 : 0, 1);
        } else if constexpr (std::same_as<T, char> || std::same_as<T, short>) {
            constexpr int bits = 8 * sizeof(T);
            return Put(static_cast<std::uint64_t>(value ^ (1 << (bits - 1))), bits);
        } else if constexpr (std::same_as<T, int>) {
            return PutSigned(value);
        } else if constexpr (std::same_as<T, std::uint64_t>) {
            const int length = std::bit_width(value);
            return Put(static_cast<std::uint64_t>(length), 7) && PutLow(value, length);
        } else if constexpr (std::same_as<T, dorvbase::clsCurrency>) {
            return value.GetDecimals() == 2 ? PutSigned(value.GetValue()) : Invalid();
        } else if constexpr (std::same_as<T, dorvbase::clsDateTime>) {
            if (value.GetU64() != 0 && !value.IsOk()) return Invalid();
            // The time of day, 0 to 86,399,999 ms: one bit for a whole day, else 1 and 27 bits.
            const int ms = (value.GetHour() * 60 + value.GetMin()) * 60000 + value.GetMilliSec();
            return PutSigned(value.GetDays()) && Put(ms != 0, 1) &&
                   (ms == 0 || Put(static_cast<std::uint64_t>(ms), 27));
        } else {  // float, double: at most 32 bits, enough for the integers below 2^20
            const std::uint64_t order = DoubleOrder(value);
            const int used = (second_ ? 64 : 0) + bits_;
            const int top = std::min(127 - used, 32);  // at most the bits left but one
            if (top < 0) return false;
            const std::uint64_t rest = top == 0 ? order : order & (~0ull >> top);
            Put(top == 0 ? 0 : order >> (64 - top), top);
            Put(rest != 0, 1);
            return rest == 0;
        }
    }

    // The low n bits of v (n <= 64) appended, the first at the highest free place; false, with
    // the bits that fit appended, when they do not all fit.
    // Always inlined: g++ otherwise calls it from the join's reader of ten element types.
    [[gnu::always_inline]] bool Put(std::uint64_t v, int n) {
        if (n == 0) return true;
        if (n < 64) v &= (1ull << n) - 1;
        const int free = 64 - bits_;
        if (n >= free) return PutAcross(v, n);
        word_ |= v << (free - n);
        bits_ += n;
        return true;
    }
    // Put of bits that fill the word: those that fit end it, the rest begin the second word.
    bool PutAcross(std::uint64_t v, int n) {
        if (bits_ == 64) return false;  // both words full
        const int rest = n - (64 - bits_);
        word_ |= v >> rest;
        if (second_) {
            bits_ = 64;
            return rest == 0;
        }
        first_ = word_;
        second_ = true;
        word_ = rest == 0 ? 0 : v << (64 - rest);
        bits_ = rest;
        return true;
    }
    bool Invalid() {
        valid_ = false;
        return false;
    }
    // The bits of v below its highest one, length being its bit width.
    bool PutLow(std::uint64_t v, int length) { return length <= 1 || Put(v, length - 1); }
    // v >= 0: 1, its bit width in 6 bits and its bits below the highest; v < 0: 0 and the same
    // of ~v inverted, so that the codes order as the values.
    bool PutSigned(std::int64_t v) {
        const bool negative = v < 0;
        const auto magnitude = static_cast<std::uint64_t>(negative ? ~v : v);
        const int length = std::bit_width(magnitude);
        const std::uint64_t flip = negative ? ~0ull : 0;
        return Put(negative ? 0 : 1, 1) && Put(static_cast<std::uint64_t>(length) ^ flip, 6) &&
               PutLow(magnitude ^ flip, length);
    }

    std::uint64_t first_ = 0;  // the number's first 64 bits, once the second word is begun
    std::uint64_t word_ = 0;   // the word being filled, its first bit highest
    int bits_ = 0;             // of word_ filled: 64 only when the second word is full
    bool second_ = false;      // word_ is the second word
    bool valid_ = true;
    bool complete_ = true;  // every code appended whole
};

}  // namespace tavrile
