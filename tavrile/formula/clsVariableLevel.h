// clsVariableLevel.h
// Opens a variable level of a parser for the lifetime of the object and closes it again, so
// that no variable published inside stays behind, whatever way the scope is left.
//
//   const clsVariableLevel level(user);  // null: nothing opened
//   rowSet->AddVariables(name, row);
#pragma once

#include "tavrile/formula/clsParser.h"

namespace tavrile {

class clsVariableLevel {
public:
    // Nothing for a null parser; a level that could not be opened is not closed either.
    explicit clsVariableLevel(clsParser* parser) : parser_(parser) {
        if (!parser_) return;
        const int before = parser_->GetVariableLevel();
        parser_->AumentaLivelloVariabili();
        if (parser_->GetVariableLevel() == before) parser_ = nullptr;
    }
    ~clsVariableLevel() {
        if (parser_) parser_->DiminuisciLivelloVariabili();
    }
    clsVariableLevel(const clsVariableLevel&) = delete;
    clsVariableLevel& operator=(const clsVariableLevel&) = delete;

private:
    clsParser* parser_;
};

}  // namespace tavrile
