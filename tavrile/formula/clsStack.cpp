// clsStack.cpp
// The operand stack: fixed slots, a count, and "?" for reads from an empty stack.
#include "tavrile/formula/clsStack.h"

namespace tavrile {

clsStack::clsStack() : slots_(new clsOperando[kSlots]) {}

bool clsStack::Push(const clsOperando& value) {
    clsOperando* slot = PushSlot();
    if (!slot) return false;
    *slot = value;
    return true;
}

clsOperando* clsStack::PushSlot() {
    if (count_ >= kMaxOperands) return nullptr;
    return &slots_[count_++];
}

clsOperando& clsStack::Pop() {
    if (count_ == 0) return Question();
    return slots_[--count_];
}

clsOperando& clsStack::Top() {
    if (count_ == 0) return Question();
    return slots_[count_ - 1];
}

void clsStack::Clear() {
    for (int i = 0; i < count_; ++i) slots_[i] = "";
    count_ = 0;
}

clsOperando& clsStack::Question() {
    question_ = "?";  // a caller may have changed the last one handed out
    return question_;
}

}  // namespace tavrile
