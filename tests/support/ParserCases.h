// ParserCases.h
// Formulas through a parser for the parser tests: one formula's outcome (code, text, error
// message, kind of the value left), the case a table row gives for it, and a runner that
// takes each case of a table on the current user of a fresh archive.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "tavrile/archive/clsArchivio.h"
#include "tavrile/formula/clsParser.h"

struct ParserOutcome {
    int code;             // what Risolvi returned
    std::string result;   // the text it wrote ("stale" when it wrote nothing)
    std::string message;  // ErrorMessage's text
    int messageCode;      // ErrorMessage's code
    int kind;             // of the value left in the first stack slot
};

// formula through Risolvi, substituting the result when asked.
inline ParserOutcome Resolve(tavrile::clsParser& parser, const std::string& formula,
                             bool substitute = false) {
    dorvbase::clsString out("stale");
    ParserOutcome outcome;
    outcome.code = parser.Risolvi(dorvbase::clsString(formula), out, substitute, false);
    outcome.result = std::string(out);
    dorvbase::clsString message;
    outcome.messageCode = parser.ErrorMessage(message);
    outcome.message = std::string(message);
    outcome.kind = parser.GetExpressionState()->stack_[0].GetType();
    return outcome;
}

// A case's kind when it is not checked.
inline constexpr int kAnyKind = -1;

// A formula with the result text and code it must give and, where the row says, the kind of
// the value left (checked on success only) and ErrorMessage's text.
struct ParserCase {
    const char* formula;
    const char* result;
    int code = 0;
    int kind = kAnyKind;
    const char* message = nullptr;  // null: not checked
};

// Each case of the table under a trace of its formula, on the current user of a fresh
// archive, so that no error position or state carries over: prepare(parser), then
// evaluate(parser, formula) gives the outcome that must match the case.
template <std::size_t N, class Prepare, class Evaluate>
void RunParserCases(const ParserCase (&cases)[N], Prepare prepare, Evaluate evaluate) {
    for (const ParserCase& c : cases) {
        SCOPED_TRACE(c.formula);
        tavrile::clsArchivio archive;
        tavrile::clsParser& parser = *archive.GetCurrentUser();
        prepare(parser);
        const ParserOutcome got = evaluate(parser, std::string(c.formula));
        EXPECT_EQ(got.code, c.code);
        EXPECT_EQ(got.result, c.result);
        if (c.kind != kAnyKind && c.code == 0) {
            EXPECT_EQ(got.kind, c.kind);
        }
        if (c.message) {
            EXPECT_EQ(got.message, c.message);
        }
    }
}
