// errori.h
// The evaluator's error texts, indexed by error code (0 = no error).
#pragma once

namespace tavrile {

inline constexpr int kErrorCount = 29;

inline constexpr const char* errori[kErrorCount] = {
    "Ok",                                       // 0
    "Generic error",                            // 1 built-in functions; nesting too deep
    "clsParser error",                          // 2
    "Unknown function",                         // 3 a name before "(" not registered
    "Unknown variable",                         // 4
    "Bad (((...)))",                            // 5 unbalanced or too deep parentheses
    "Missing operator or too many parameters",  // 6 not one value at the end
    "Archive is closed",                        // 7 an operator without an archive
    "Too many or missing parameters",           // 8 operand count; a full operand stack
    "Error in FE",                              // 9
    "Bad parameters for FE",                    // 10
    "Bad parameter 1 for Function",             // 11
    "Bad parameter 2 for Function",             // 12
    "Bad parameter 3 for Function",             // 13
    "Error in Function",                        // 14 a null result
    "Error in FINTER",                          // 15
    "Missing some parameter or bad )(",         // 16 arithmetic without operands
    "Missing last \"",                          // 17 an unclosed quote
    "Error in macro",                           // 18
    "Value<0 in sqrt",                          // 19
    "Division by zero",                         // 20
    "Bad key option",                           // 21
    "File not found",                           // 22
    "DefaultIndex>Index in FTOKEN",             // 23
    "Empty list/item",                          // 24
    "Bad use of = and #",                       // 25
    "Script line limit reached",                // 26 a script ran more lines than allowed
    "Bad script line",                          // 27 no command, or no open query, by that name
    "Bad number",                               // 28 a token that is no number by its grammar
};

// Whether code, an evaluation's, says that a formula cannot be read, whatever the values it
// meets: an unknown function, brackets that do not match, a missing operator, a wrong count of
// operands, a missing operand, an unclosed quote, "=" with "#", a token that is no number.
// (clsParser::Parse finds all of these before any value, and a count of arguments that a
// function does not take, 10 and 18 included.)
constexpr bool CannotBeRead(int code) {
    return code == 3 || code == 5 || code == 6 || code == 8 || code == 16 || code == 17 ||
           code == 25 || code == 28;
}

// Whether code, the error of an evaluation on one row of a statement or a row operation,
// fails that row alone (its comparison is false, its count 0): a value's own error (a
// division by zero, a null passed on, 14) or a name that is no variable (4; FE's, 9). Every
// other error fails the whole statement before it changes anything: the formula cannot be
// read, or a function refuses the row's values (11 to 13, 1, a domain's 19, ...).
constexpr bool FailsTheRowOnly(int code) {
    return code == 4 || code == 9 || code == 14;
}

}  // namespace tavrile
