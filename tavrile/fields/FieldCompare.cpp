// FieldCompare.cpp
// Values of different types compared by value, element by element.
#include "tavrile/fields/FieldCompare.h"

#include <cmath>
#include <concepts>
#include <typeinfo>

#include "tavrile/fields/CellLetters.h"
#include "tavrile/fields/ElementType.h"
#include "tavrile/fields/clsFieldCollection.h"
#include "tavrile/fields/clsFieldValue.h"
#include "tavrile/fields/clsTField.h"
#include "tavrile/fields/clsTFormulaField.h"
#include "tavrile/formula/clsOperando.h"

namespace tavrile {

using dorvbase::clsString;

namespace {

constexpr double kTwo64 = 18446744073709551616.0;

// Two integers given by sign and magnitude (a zero of either sign is 0).
std::partial_ordering CompareIntegers(bool negA, std::uint64_t a, bool negB, std::uint64_t b) {
    negA = negA && a != 0;
    negB = negB && b != 0;
    if (negA != negB) return negA ? std::partial_ordering::less : std::partial_ordering::greater;
    return negA ? b <=> a : a <=> b;
}

// The integer (neg, magnitude) against the floating d, exactly.
std::partial_ordering IntegerAgainstFloating(bool neg, std::uint64_t magnitude, double d) {
    if (std::isnan(d)) return std::partial_ordering::unordered;
    if (d >= kTwo64) return std::partial_ordering::less;
    if (d <= -kTwo64) return std::partial_ordering::greater;
    // |d| < 2^64: its integer part converts exactly; the fraction decides between equal ones.
    const double whole = std::trunc(d);
    const std::partial_ordering c = CompareIntegers(
        neg, magnitude, whole < 0, static_cast<std::uint64_t>(whole < 0 ? -whole : whole));
    if (c != 0) return c;
    return 0.0 <=> d - whole;
}

// The type's own order, a NaN unordered.
template <class T>
std::partial_ordering OwnOrder(const T& a, const T& b) {
    if constexpr (std::floating_point<T>)
        return a <=> b;
    else
        return clsFieldValue<T>::Compare(a, b) <=> 0;
}

template <class T>
constexpr bool kTextLike = std::same_as<T, clsString> || std::same_as<T, char>;

// The text of a text-like value: a text itself, a char as its one-character text.
const clsString& TextOf(const clsString& text, clsString&) {
    return text;
}
const clsString& TextOf(char c, clsString& scratch) {
    scratch = clsFieldValue<char>::TextForm(c);
    return scratch;
}

// A text read as T reads it.
template <class T>
T ReadAs(const clsString& text) {
    T value{};
    clsFieldValue<T>::AssignText(text, value);
    return value;
}

// The rule of the header, for one value of X against one of Y.
template <class X, class Y>
std::partial_ordering CompareValues(const X& a, const Y& b) {
    if constexpr (std::same_as<X, Y>) {
        return OwnOrder(a, b);
    } else if constexpr (kTextLike<X> || kTextLike<Y>) {
        clsString scratchA;
        clsString scratchB;
        if constexpr (kTextLike<X> && kTextLike<Y>)
            return OwnOrder(TextOf(a, scratchA), TextOf(b, scratchB));
        else if constexpr (kTextLike<X>)
            return OwnOrder(ReadAs<Y>(TextOf(a, scratchA)), b);
        else
            return OwnOrder(a, ReadAs<X>(TextOf(b, scratchB)));
    } else {
        return CompareNumbers(NumberOf(a), NumberOf(b));
    }
}

// use(value) with element e of cell, of letter, as CompareElements reads it: a formula's value
// as a double, an unsigned integer, a text or a date.
template <class Use>
void WithElementValue(const clsField& cell, char letter, int e, Use&& use) {
    if (letter == '=') {
        clsOperando value;
        static_cast<const clsTFormulaField<clsString>&>(cell).GetFormulaValue(value);
        switch (value.GetType()) {
            case clsOperando::kUnsigned:
                use(value.GetUInt64());
                return;
            case clsOperando::kText:
            case clsOperando::kNull:
                if (value.IsDate())
                    use(dorvbase::clsDateTime());
                else
                    use(value.GetText());
                return;
            default:
                if (value.IsDate())
                    use(dorvbase::clsDateTime(value.GetDouble()));
                else
                    use(value.GetDouble());
                return;
        }
    }
    if (!letter) {
        use(cell.GetString(e));
        return;
    }
    WithElementType(ElementLetter(letter), [&](auto type) {
        using T = typename decltype(type)::type;
        if (!IsArrayLetter(letter)) {
            use(static_cast<const clsTField<T>&>(cell).clsTField<T>::GetValue());
            return;
        }
        const auto& elements = static_cast<const clsFieldCollection<T>&>(cell).Elements();
        if (e >= 0 && e < elements.Count())
            use(*elements.GetItem(e));
        else
            use(T{});
    });
}

// The letter of cell's class; the classes asked about last are kept, a row loop meeting the
// same few.
char CachedLetterOf(const clsField& cell) {
    constexpr int kKept = 4;
    thread_local const std::type_info* types[kKept] = {};
    thread_local char letters[kKept] = {};
    thread_local int next = 0;
    const std::type_info* type = &typeid(cell);
    for (int i = 0; i < kKept; ++i)
        if (types[i] == type) return letters[i];
    const char letter = LetterOf(cell);
    types[next] = type;
    letters[next] = letter;
    next = (next + 1) % kKept;
    return letter;
}

}  // namespace

std::partial_ordering CompareNumbers(const Number& a, const Number& b) {
    using Kind = Number::Kind;
    const bool nanA = a.kind == Kind::kFloating && std::isnan(a.floating);
    const bool nanB = b.kind == Kind::kFloating && std::isnan(b.floating);
    if (nanA || nanB) return std::partial_ordering::unordered;
    if (a.kind == Kind::kBottom || b.kind == Kind::kBottom)
        return (a.kind != Kind::kBottom) <=> (b.kind != Kind::kBottom);
    if (a.kind == Kind::kFloating && b.kind == Kind::kFloating) return a.floating <=> b.floating;
    if (a.kind == Kind::kInteger && b.kind == Kind::kInteger)
        return CompareIntegers(a.negative, a.magnitude, b.negative, b.magnitude);
    if (a.kind == Kind::kInteger)
        return IntegerAgainstFloating(a.negative, a.magnitude, b.floating);
    return 0 <=> IntegerAgainstFloating(b.negative, b.magnitude, a.floating);
}

std::partial_ordering CompareElements(const clsField& a, char la, int ea, const clsField& b,
                                      char lb, int eb) {
    std::partial_ordering order = std::partial_ordering::unordered;
    WithElementValue(a, la, ea, [&](const auto& x) {
        WithElementValue(b, lb, eb, [&](const auto& y) { order = CompareValues(x, y); });
    });
    return order;
}

std::partial_ordering CompareElements(const clsField& a, int ea, const clsField& b, int eb) {
    return CompareElements(a, CachedLetterOf(a), ea, b, CachedLetterOf(b), eb);
}

int CompareAcross(const clsField& a, const clsField& b) {
    const char la = CachedLetterOf(a);
    const char lb = CachedLetterOf(b);
    const int countA = a.GetCount();
    const int countB = b.GetCount();
    for (int i = 0; i < countA; ++i) {
        if (i >= countB) return 1;
        const std::partial_ordering c = CompareElements(a, la, i, b, lb, i);
        if (c != 0) return c > 0 ? 1 : -1;  // unordered: -1
    }
    return countB > countA ? -1 : 0;
}

}  // namespace tavrile
