// clsValueHold.h
// Holds a parser's formula values (clsParser::BeginHold) for the lifetime of the object, so that
// an operation reading each formula cell of its rows several times, and changing no row
// meanwhile (a join, a sort), computes each once, whatever way the scope is left.
//
//   const clsValueHold held(archive->GetCurrentUser());  // null: nothing held
#pragma once

#include "tavrile/formula/clsParser.h"

namespace tavrile {

class clsValueHold {
public:
    explicit clsValueHold(clsParser* parser) : parser_(parser) {
        if (parser_) parser_->BeginHold();
    }
    ~clsValueHold() {
        if (parser_) parser_->EndHold();
    }
    clsValueHold(const clsValueHold&) = delete;
    clsValueHold& operator=(const clsValueHold&) = delete;

private:
    clsParser* parser_;
};

}  // namespace tavrile
