// clsParserText.cpp
// The text functions: length, cutting, replacing, case, characters, reversing, searching,
// trimming, fitting, comparing and picking texts, validation messages and the content of a
// text file. Results are built in the parser's text room and then copied into the slot of
// the first argument, so an argument is never overwritten while it is still read.
#include <cstdio>
#include <memory>

#include "dorvbase/formula/clsFormula.h"
#include "dorvbase/platform/FilePtr.h"
#include "dorvbase/platform/platform.h"
#include "dorvbase/text/clsString.h"
#include "dorvbase/text/clsStrings.h"
#include "tavrile/formula/FunctionCode.h"
#include "tavrile/formula/clsParser.h"

namespace tavrile {

using dorvbase::clsString;

namespace {

// The bytes of a regular file up to its first NUL into out; false when name is no regular
// file (missing, a directory, a FIFO, a device), cannot be opened or is too large for a text.
bool ReadTextFile(const clsString& name, clsString& out) {
    dorvbase::platform::FileStatus status;
    if (name.IsEmpty() || !dorvbase::platform::GetFileStatus(name.c_str(), status) ||
        !status.isRegular || status.size > clsString::kMaxFileBytes)
        return false;
    const dorvbase::FilePtr file(dorvbase::platform::OpenFile(name.c_str(), "rb"));
    if (!file) return false;
    const int size = static_cast<int>(status.size);
    char* buffer = out.ChangeLength(size, false);
    const std::size_t read = size > 0 ? std::fread(buffer, 1, size, file.get()) : 0;
    out.Truncate(static_cast<int>(read));  // the file may have shrunk since
    if (const int nul = clsString::MinLen(out.c_str(), out.Length()); nul < out.Length())
        out.Truncate(nul);
    return true;
}

}  // namespace

int clsParser::TextFunction(clsStack& stack, const clsOperatore& op, int n, bool) {
    using enum FunctionCode;
    const FunctionCode id{op.code_};
    clsOperando* a = &stack[op.operandStart_];
    clsString scratch1, scratch2;
    auto text = [&](int k, clsString& scratch) -> const clsString& { return a[k].TextOf(scratch); };
    clsString& out = reserve_;
    switch (id) {
        case kFLen:
            a[0] = static_cast<std::uint64_t>(a[0].Length());
            return 0;
        case kFMid: {
            const clsString& s = text(0, scratch1);
            const int start = a[1].GetInt();
            if (start >= 1) {
                const int count = n == 3 ? a[2].GetInt() : s.Length() - (start - 1);
                out = s.xMid(start - 1, count);
            }
            break;
        }
        case kFSubst:
            out = text(0, scratch1);
            if (!out.IsEmpty()) out.ReplaceThis(text(1, scratch1), text(2, scratch2));
            break;
        case kFCase: {
            const clsString& s = text(0, scratch1);
            switch (a[1].GetInt()) {
                case 0:
                    out = s.UCase();
                    break;
                case 1:
                    out = s.LCase();
                    break;
                case 2:
                    out = s.FirstUpper();
                    break;
                case 3:
                    out = s.AllFirstUpper();
                    break;
                default:
                    return 0;  // the argument as it is, kind included
            }
            break;
        }
        case kFChar:
            if (const char c = static_cast<char>(a[0].GetInt() & 0xFF)) out.AddChar(c);
            break;
        case kFReverse:
            out = text(0, scratch1);
            out.Reverse(a[1].GetInt());
            break;
        case kFInstr: {
            const int start = n == 3 ? a[2].GetInt() : 0;
            a[0] = text(1, scratch2).FindStringQ(text(0, scratch1), start, 0, 0);
            return 0;
        }
        case kFTrim:
        case kFTrimL:
        case kFTrimR: {
            const clsString& c = text(1, scratch2);
            if (c.Length() != 1 || c[0] == 0)
                return RefuseArgument(op, 1, "'" + c + "' is not one character");
            out = text(0, scratch1);
            if (id == kFTrim)
                out.Trim(c[0], true, false);
            else if (id == kFTrimL)
                out.Trim(c[0], false, false);
            else
                out.Trim(c[0], false, true);
            break;
        }
        case kFFill: {
            const int width = a[1].GetInt();
            if (width < -kMaxFillWidth || width > kMaxFillWidth)
                return RefuseArgument(op, 1, "the width " + a[1].c_str() + " is beyond 2^30");
            const char fill = text(2, scratch2).GetFirst();
            out = text(0, scratch1);
            if (width > 0)
                out.FillLeft(fill, width);
            else
                out.FillRight(fill, -width);
            break;
        }
        case kFOnlyOne: {
            out = text(0, scratch1);
            const clsString& single = text(1, scratch2);
            if (out.IsEmpty() || single.IsEmpty()) break;
            const clsString twice = single + single;
            for (int length = -1; length != out.Length();) {
                length = out.Length();
                out.ReplaceThis(twice, single);
            }
            break;
        }
        case kFEq: {
            const clsString& x = text(0, scratch1);
            bool equal = false;
            for (int k = 1; k < n && !equal; ++k) equal = x == text(k, scratch2);
            out = equal ? "1" : "0";
            break;
        }
        case kFNe:
            for (int k = 0; k < n && out.IsEmpty(); ++k) out = text(k, scratch1);
            break;
        case kFSelect: {
            // A last key without value gives the empty text.
            const int key = SelectedKey(a, n);
            if (key >= 0 && key + 1 < n) out = text(key + 1, scratch2);
            break;
        }
        case kFValidate: {
            // Each condition is evaluated one level up, with "$" holding its message; its
            // errors stay there. The conditions' functions use the text room, so the value is
            // put there only afterwards.
            const clsString dollar("$");
            clsString result;
            int holds = -1;  // the pair whose condition holds
            for (int k = 0; k < n && holds < 0; k += 2) {
                AggiungiVariabile(dollar, clsOperando(text(k + 1, scratch2)));
                if (Risolvi(text(k, scratch1), result, false, true) == 0 &&
                    result.GetDouble(0) != 0)
                    holds = k;
            }
            out.ClearExt(false, false);
            if (holds >= 0) out = text(holds + 1, scratch2);
            break;
        }
        case kFParse: {
            // The names the formula refers to, as the analyser lists them.
            const clsString& mode = text(0, scratch1);
            if (mode != "P" && mode != "PARAMETERS")
                return RefuseArgument(op, 0, "no mode '" + mode + "' (P or PARAMETERS)");
            dorvbase::clsFormula formula(clsString(), false);
            formula.Parse(text(1, scratch2), true);
            dorvbase::clsStrings names;
            formula.GetParameters(names, true);
            out = names.GetText(",", true, false, 0, -1);
            break;
        }
        default:  // kFText
            if (!ReadTextFile(text(0, scratch1), out)) return Errore(22, op.position_);
            break;
    }
    a[0] = out;
    return 0;
}

}  // namespace tavrile
