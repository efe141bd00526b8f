// Tests of the operand stack: the 511-operand limit, "?" from an empty stack, and slots that
// keep their values after a pop.
#include <gtest/gtest.h>

#include <string>

#include "tavrile/formula/clsStack.h"

using tavrile::clsOperando;
using tavrile::clsStack;

TEST(clsStack, HoldsAtMost511Operands) {
    clsStack stack;
    for (int i = 0; i < clsStack::kMaxOperands; ++i) ASSERT_TRUE(stack.Push(clsOperando(1.0 * i)));
    EXPECT_FALSE(stack.Push(clsOperando(0.0)));
    EXPECT_EQ(stack.PushSlot(), nullptr);
    EXPECT_EQ(stack.Count(), 511);
    EXPECT_EQ(std::string(stack.Top().c_str()), "510");
}

TEST(clsStack, EmptyStackHandsOutAQuestionMark) {
    clsStack stack;
    EXPECT_EQ(std::string(stack.Pop().c_str()), "?");
    stack.Top() = "changed";  // what a caller does to it does not stay
    EXPECT_EQ(std::string(stack.Top().c_str()), "?");
    EXPECT_EQ(stack.Count(), 0);
}

TEST(clsStack, PoppedSlotKeepsItsValueUntilOverwritten) {
    clsStack stack;
    ASSERT_TRUE(stack.Push(clsOperando("a")));
    ASSERT_TRUE(stack.Push(clsOperando("b")));
    const clsOperando& popped = stack.Pop();
    EXPECT_EQ(std::string(popped.c_str()), "b");
    EXPECT_EQ(&popped, &stack[1]);
    EXPECT_EQ(stack.Count(), 1);

    stack.FastClear();
    EXPECT_EQ(std::string(stack[0].c_str()), "a");  // only forgotten
    ASSERT_TRUE(stack.Push(clsOperando("c")));
    stack.Clear();
    EXPECT_EQ(stack.Count(), 0);
    EXPECT_EQ(std::string(stack[0].c_str()), "");  // emptied
}
