// Variables.h
// A formula variable's value as a parser's lookup finds it, for the tests of publishing rows.
#pragma once

#include <string>

#include "tavrile/formula/clsParser.h"

namespace variables {

// The value of name as parser finds it from its innermost scope, or "?" when it is not defined.
inline std::string Variable(tavrile::clsParser& parser, const char* name) {
    dorvbase::clsString key(name);
    tavrile::clsOperando value;
    if (!parser.CalcolaVariabile(key, value)) return "?";
    return std::string(value.c_str());
}

}  // namespace variables
