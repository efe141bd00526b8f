// FieldCompare.cpp
// Values of different types compared by value, element by element.
#include "tavrile/fields/FieldCompare.h"

#include <memory>
#include <typeinfo>
#include <vector>

#include "tavrile/fields/CellElements.h"
#include "tavrile/fields/CellLetters.h"
#include "tavrile/fields/clsTFormulaField.h"
#include "tavrile/formula/clsOperando.h"

namespace tavrile {

using dorvbase::clsString;

namespace {

// A buffer for a formula cell's value, kept on the thread from call to call, so that a row loop
// comparing a formula allocates nothing per row; the buffers are a stack, as computing a
// formula may compare formula cells again.
class FormulaValueBuffer {
public:
    FormulaValueBuffer() {
        if (depth_ == buffers_.size()) buffers_.push_back(std::make_unique<clsOperando>());
        value_ = buffers_[depth_++].get();
    }
    ~FormulaValueBuffer() { --depth_; }
    FormulaValueBuffer(const FormulaValueBuffer&) = delete;
    FormulaValueBuffer& operator=(const FormulaValueBuffer&) = delete;

    clsOperando& operator*() const { return *value_; }

private:
    inline static thread_local std::vector<std::unique_ptr<clsOperando>> buffers_;
    inline static thread_local std::size_t depth_ = 0;  // buffers in use
    clsOperando* value_;
};

// use(value) with element e of cell, of letter, as CompareElements reads it: a formula's value
// in its own kind, a cell of no letter by its text.
template <class Use>
void WithElementValue(const clsField& cell, char letter, int e, Use&& use) {
    if (letter == '=') {
        const FormulaValueBuffer value;
        static_cast<const clsTFormulaField<clsString>&>(cell).GetFormulaValue(*value);
        (*value).WithOrderValue(use);
        return;
    }
    if (!letter) {
        use(cell.GetString(e));
        return;
    }
    WithElements(cell, letter, e, use);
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
