// clsParserMacros.cpp
// The parser's three keyed text tables: macros (one body per name), substitutions (a result
// equal to a key is replaced by the first entry's text) and options (sorted by name, with
// FT_FIELD also kept apart for the table functions).
#include <cmath>

#include "tavrile/formula/clsParser.h"

namespace tavrile {

using dorvbase::clsString;

// ---------------------------------------------------------------- macros

int clsParser::AggiungiMacro(const clsString& name, const clsString& body) {
    return macros_.AddString(name, body, true, false);
}

clsString clsParser::LeggiMacro(const clsString& name) const {
    return macros_.GetString(name);
}

int clsParser::CancellaMacro(const clsString& name) {
    macros_.PopString(name);  // the slot stays, emptied
    return macros_.Count();
}

void clsParser::CancellaLeMacro() {
    macros_.Clear(true);
}

namespace {

// What an argument puts in place of its placeholder: its text form, which reads back as the
// value; a number that has no digits (NaN, an infinity) as a formula that gives it back.
clsString ArgumentText(const clsOperando& arg) {
    if (arg.GetType() != clsOperando::kNumber) return arg.c_str();
    const double d = arg.GetDouble();
    if (std::isnan(d)) return "(1e999-1e999)";
    if (std::isinf(d)) return d > 0 ? "(1e999)" : "(0-1e999)";
    return arg.c_str();
}

}  // namespace

clsString clsParser::EspandiMacro(const clsString& body, const clsOperando* args, int count) {
    clsString expanded(body);
    for (int k = 1; k <= count; ++k) {
        const clsString placeholder = "#" + clsString(k, 0) + "#";
        expanded.ReplaceThis(placeholder, ArgumentText(args[k - 1]));
    }
    return expanded;
}

// ---------------------------------------------------------------- substitutions

void clsParser::AggiungiSubst(const clsString& key, const clsString& value) {
    substitutions_.AddString(key, value, false, false);
}

clsString clsParser::LeggiSubst(const clsString& key) const {
    return substitutions_.GetString(key);
}

int clsParser::CancellaSubst(const clsString& key) {
    substitutions_.PopString(key);  // a later entry with the key answers now
    return substitutions_.Count();
}

void clsParser::CancellaLeSubst() {
    substitutions_.Clear(true);
}

// ---------------------------------------------------------------- options

void clsParser::SetOption(const clsString& key, const clsString& value) {
    if (key == "FT_FIELD") fieldOption_ = value;
    options_.AddString(key, value, true, false);
    options_.Sort(false);  // packs out emptied slots, then orders by name
}

clsString clsParser::GetOption(const clsString& key) const {
    return options_.GetString(key);
}

}  // namespace tavrile
