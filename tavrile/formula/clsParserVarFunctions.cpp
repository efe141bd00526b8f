// clsParserVarFunctions.cpp
// The variable and option functions: reading, testing, listing and setting variables of the
// parser's scopes, and its options. Names are the texts of their arguments; definitions go
// into the innermost scope.
#include "dorvbase/text/clsString.h"
#include "tavrile/formula/FunctionCode.h"
#include "tavrile/formula/clsParser.h"

namespace tavrile {

using dorvbase::clsString;

// FNOTA: 1 when "NOTA_" + some part of the comma lists names a variable.
bool clsParser::AnyNote(const clsOperando* a, int n) {
    int index = -1;
    for (int k = 0; k < n; ++k) {
        const clsString list = a[k].c_str();
        int position = 0;
        do {
            clsString name = "NOTA_" + list.Token(',', position, false, false);
            if (CercaVariabile(name, index)) return true;
        } while (position >= 0);
    }
    return false;
}

// FVARNAMES: the listings of every scope from 0 up, a separator before each scope's listing
// after scope 0 once the text is not empty.
clsString clsParser::VariableNames(const clsOperando* a, int n) const {
    const clsString filter = a[0].c_str();
    const clsString given = n == 2 ? a[1].c_str() : clsString();
    const bool withValues = !given.IsEmpty();
    const clsString separator = withValues ? given : clsString(",");
    clsString listing;
    for (int level = 0; level <= variableLevel_; ++level) {
        const clsVariabili* scope = scopes_.GetItem(level);
        if (level > 0 && !listing.IsEmpty()) listing += separator;
        if (scope) listing += scope->GetVariables(separator, filter, withValues, filter.IsEmpty());
    }
    return listing;
}

// FSETVARS: name=value pairs cut at the separator; the number of pairs read.
int clsParser::SetVariables(const clsString& text, const clsString& separatorText) {
    const char separator = separatorText.GetFirst();  // 0: the value runs to the end
    int pairs = 0;
    int position = 0;
    do {
        const clsString name = text.Token('=', position, false, false);
        const clsString value = text.Token(separator, position, false, false);
        if (!name.IsEmpty()) AggiungiVariabile(name, clsOperando(value));
        ++pairs;
    } while (position >= 0);
    return pairs;
}

int clsParser::VariableFunction(clsStack& stack, const clsOperatore& op, int n, bool) {
    using enum FunctionCode;
    const FunctionCode id{op.code_};
    clsOperando* a = &stack[op.operandStart_];
    int index = -1;
    switch (id) {
        case kFNota:
            a[0] = AnyNote(a, n) ? 1 : 0;
            return 0;
        case kFV:
        case kFVar:
        case kFVarN: {
            clsString name = a[0].c_str();
            if (!CalcolaVariabile(name, a[0])) a[0] = id == kFV ? "" : "0";
            if (id == kFVarN) a[0] = a[0].GetDouble();
            return 0;
        }
        case kFVarNames:
            a[0] = VariableNames(a, n);
            return 0;
        case kFVarOk:
        case kFVarKo: {
            clsString name = a[0].c_str();
            const bool found = CercaVariabile(name, index) != nullptr;
            a[0] = found == (id == kFVarOk) ? 1 : 0;
            return 0;
        }
        case kFSet:
            for (int k = 0; k < n; k += 2) {
                const clsString name = a[k].c_str();
                if (!name.IsEmpty()) AggiungiVariabile(name, a[k + 1]);
            }
            a[0] = a[n - 1];
            return 0;
        case kFSetVars: {
            if (a[2].GetDouble() == 0) CancellaVariabili();
            a[0] = SetVariables(a[0].c_str(), a[1].c_str());
            return 0;
        }
        case kFSwap: {
            clsString name = a[0].c_str();
            const clsOperando value(a[1].c_str());
            if (!CalcolaVariabile(name, a[0])) a[0] = 0;
            AggiungiVariabile(name, value);
            return 0;
        }
        case kFSetOpt: {
            const clsString value = a[1].c_str();
            SetOption(a[0].c_str(), value);
            a[0] = value;
            return 0;
        }
        default:  // kFGetOpt
            a[0] = GetOption(a[0].c_str());
            return 0;
    }
}

}  // namespace tavrile
