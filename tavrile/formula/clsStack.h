// clsStack.h
// The operand stack of one expression state: 512 value slots made once and reused, so that
// pushing and popping never allocate; at most 511 operands are held.
#pragma once

#include <memory>

#include "tavrile/formula/clsOperando.h"

namespace tavrile {

class clsStack {
public:
    static constexpr int kSlots = 512;
    static constexpr int kMaxOperands = kSlots - 1;

    clsStack();
    virtual ~clsStack() = default;
    clsStack(const clsStack&) = delete;
    clsStack& operator=(const clsStack&) = delete;

    // Pushing
    // Copies value above the top; false (nothing pushed) when kMaxOperands are held.
    [[nodiscard]] bool Push(const clsOperando& value);
    // The slot above the top, counted as pushed, for the caller to fill in place; null when
    // kMaxOperands are held. The slot keeps whatever it last held.
    clsOperando* PushSlot();

    // Taking
    // Pop lowers the count and returns the former top slot (valid until it is overwritten);
    // Pop and Top on an empty stack return a value holding "?".
    clsOperando& Pop();
    clsOperando& Top();
    clsOperando& operator[](int index) { return slots_[index]; }  // 0 <= index < kSlots
    const clsOperando& operator[](int index) const { return slots_[index]; }
    int Count() const { return count_; }

    // Emptying: FastClear only forgets; Clear also empties the texts of the stacked values.
    void FastClear() { count_ = 0; }
    void Clear();

private:
    clsOperando& Question();

    int count_ = 0;                         // operands on the stack
    std::unique_ptr<clsOperando[]> slots_;  // kSlots values
    clsOperando question_;                  // what an empty stack hands out
};

}  // namespace tavrile
