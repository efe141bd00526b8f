// clsParserMacroFunctions.cpp
// The macro functions and FEXECUTE: expanding and evaluating macros one expression level up
// (an error there fails the calling formula with its code), defining and deleting them, and
// evaluating a text line by line, optionally patched by the rows of a query.
#include "dorvbase/text/clsString.h"
#include "tavrile/archive/clsArchivio.h"
#include "tavrile/formula/FunctionCode.h"
#include "tavrile/formula/clsExpressionLevel.h"
#include "tavrile/formula/clsParser.h"

namespace tavrile {

using dorvbase::clsString;

namespace {

// Quotes a formula argument cannot hold: "^^" stands for '"', the degree sign for '\''.
clsString UnescapeMacroBody(const clsString& body) {
    clsString text = body.Replace("^^", "\"");
    text.ReplaceThis("\xC2\xB0", "'");
    return text;
}

}  // namespace

int clsParser::MacroFunction(clsStack& stack, const clsOperatore& op, int n, bool substitute) {
    using enum FunctionCode;
    const FunctionCode id{op.code_};
    if (id == kFMacroClear) {
        CancellaLeMacro();
        return 0;  // no slot, no value
    }
    clsOperando* a = &stack[op.operandStart_];
    const clsString name = a[0].c_str();
    switch (id) {
        case kFMacro:
        case kFMacroGet: {
            const clsString body = LeggiMacro(name);
            if (body.IsEmpty()) return 0;  // an unknown macro gives its name
            const clsString expanded = EspandiMacro(body, a + 1, n - 1);
            if (id == kFMacroGet) {
                a[0] = expanded;
                return 0;
            }
            // The macro's error is the caller's.
            clsString result;
            if (const int code = Risolvi(expanded, result, substitute, true))
                return ErroreNested(code, op.position_);
            a[0] = result;
            return 0;
        }
        case kFMacroAdd:
            if (!name.IsEmpty()) AggiungiMacro(name, UnescapeMacroBody(a[1].c_str()));
            a[0] = name;
            return 0;
        case kFMacroDel:
            if (!name.IsEmpty()) CancellaMacro(name);
            a[0] = name;
            return 0;
        default: {  // kFExecute
            if (name.IsEmpty()) {
                a[0] = name;
                return 0;
            }
            clsString joined;
            int error = ExecuteLines(name, joined, substitute);
            if (n == 3 && clsString(a[1].c_str()) == "PATCH") {
                if (PatchResult(a[2].c_str(), joined)) error = 0;
            }
            if (error != 0) return Errore(18, op.position_);
            a[0] = joined;
            return 0;
        }
    }
}

// Evaluates each line of text (cut at line feeds) one level up; the results of the lines
// that succeed, joined by line feeds, go to joined. The error code of the last line.
int clsParser::ExecuteLines(const clsString& text, clsString& joined, bool substitute) {
    const clsExpressionLevel level(*this);
    if (!level.Raised()) return 1;
    int error = 0;
    bool first = true;
    clsString result;
    int position = 0;
    do {
        const clsString line = text.Token('\n', position, false, false);
        error = Risolvi(line, result, substitute, false);
        if (error != 0) continue;
        if (!first) joined.AddChar('\n');
        joined += result;
        first = false;
    } while (position >= 0);
    return error;
}

// FEXECUTE's patch: the rows of query, by their Tipo, replace (0), restore (1) or extend (2,
// after the byte 0xA6) the joined result with their Testo. False when the query fails.
bool clsParser::PatchResult(const clsString& query, clsString& joined) {
    const int handle = archive_->SqlQuery(query, clsString(), false);
    if (handle < 0) return false;
    clsString working(joined);
    for (; !archive_->SqlEof(handle); archive_->SqlNext(handle)) {
        const int kind = archive_->SqlGetIntFieldByName(handle, "Tipo", -1);
        if (kind == 0) {
            working = archive_->SqlGetTextFieldByName(handle, "Testo", -1);
        } else if (kind == 1) {
            working = joined;
        } else if (kind == 2) {
            working.AddChar('\xA6');
            working += archive_->SqlGetTextFieldByName(handle, "Testo", -1);
        }
    }
    archive_->SqlClose(handle);
    joined = working;
    return true;
}

}  // namespace tavrile
