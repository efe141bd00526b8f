// clsOperatore.h
// One pending operator of an evaluation: what it computes, how tightly it binds, which
// operands are its own and where in the formula it stands.
#pragma once

namespace tavrile {

class clsOperatore {
public:
    clsOperatore() = default;
    clsOperatore(int code, int precedence, int operandStart, int position)
        : code_(code), precedence_(precedence), operandStart_(operandStart), position_(position) {}

    int code_ = 0;          // operator character, function id (257-368) or word (352-355)
    int precedence_ = 0;    // binding strength including the parenthesis level
    int operandStart_ = 0;  // operand count when it was entered: its operands lie above
    int position_ = 0;      // formula position its errors report
};

}  // namespace tavrile
