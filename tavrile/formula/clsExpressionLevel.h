// clsExpressionLevel.h
// Raises a parser's expression level for the lifetime of the object and lowers it again,
// so that a nested evaluation leaves the level as it found it, whatever way the scope is left.
//
//   const clsExpressionLevel level(*this);
//   if (!level.Raised()) return Errore(1);  // already at the deepest level
//   return RisolviEx(formula, out, substitute);
#pragma once

#include "tavrile/formula/clsParser.h"

namespace tavrile {

class clsExpressionLevel {
public:
    explicit clsExpressionLevel(clsParser& parser)
        : parser_(parser), raised_(parser.IncrementaExpressionState() >= 0) {}
    ~clsExpressionLevel() {
        if (raised_) parser_.DecrementaExpressionState();
    }
    clsExpressionLevel(const clsExpressionLevel&) = delete;
    clsExpressionLevel& operator=(const clsExpressionLevel&) = delete;

    // False when the level could not rise (past clsParser::kMaxExpressionLevel); nothing is
    // lowered then.
    bool Raised() const { return raised_; }

private:
    clsParser& parser_;
    const bool raised_;
};

}  // namespace tavrile
