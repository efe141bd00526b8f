// clsParserValues.cpp
// The text and value functions: picking one argument, the number of a value, the "FE_"
// variables, quoting for a statement and joining the text forms of the arguments.
#include "dorvbase/text/clsString.h"
#include "tavrile/formula/FunctionCode.h"
#include "tavrile/formula/clsParser.h"

namespace tavrile {

using dorvbase::clsString;

int clsParser::ValueFunction(clsStack& stack, const clsOperatore& op, int n, bool) {
    using enum FunctionCode;
    const FunctionCode id{op.code_};
    clsOperando* a = &stack[op.operandStart_];
    clsString& out = reserve_;
    switch (id) {
        case kFP: {
            if (n == 0) return 0;  // no slot, no value
            const int chosen = a[0].GetInt();
            if (chosen >= 1 && chosen < n) a[chosen].AppendTo(out);
            break;
        }
        case kFN:
            if (n == 0) return 0;
            a[0] = a[0].GetDouble();
            return 0;
        case kFE: {
            clsString name("FE_");
            a[0].AppendTo(name);
            if (!CalcolaVariabile(name, a[0])) return Errore(9, op.position_);
            return 0;
        }
        case kFQ: {
            clsString scratch;
            out = a[0].TextOf(scratch).Quote('\'');
            break;
        }
        case kFS:
            for (int k = 0; k < n; ++k) a[k].AppendTo(out);
            break;
        default: {  // kFSs
            clsString scratch;
            const clsString& separator = a[0].TextOf(scratch);
            for (int k = 1; k < n; ++k) {
                if (k > 1) out += separator;
                a[k].AppendTo(out);
            }
            break;
        }
    }
    a[0] = out;
    return 0;
}

}  // namespace tavrile
