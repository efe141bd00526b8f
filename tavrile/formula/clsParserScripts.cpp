// clsParserScripts.cpp
// The script interpreter and FSCRIPT. A script is a list of lines, each a command word and
// its operands: queries opened by name and walked row by row (each row published as
// variables), fields and variables set, values printed. Formulas run one expression level up,
// so a script started from inside a formula leaves that formula's stack alone.
#include <cstdlib>
#include <memory>

#include "dorvbase/collections/HandOver.h"
#include "dorvbase/collections/clsCollection.h"
#include "dorvbase/collections/clsIntegers.h"
#include "dorvbase/text/clsString.h"
#include "dorvbase/text/clsStrings.h"
#include "tavrile/archive/clsArchivio.h"
#include "tavrile/formula/clsParser.h"
#include "tavrile/formula/clsScriptQuery.h"

namespace tavrile {

using dorvbase::clsString;
using dorvbase::clsStrings;

namespace {

// A prepared script line: tabs made blanks, trimmed; words are separated by single blanks.
class ScriptLine {
public:
    explicit ScriptLine(const clsString& line) : text_(line) {
        text_.ReplaceThis("\t", " ");
        text_.Trim(' ', true, false);
    }

    bool IsEmpty() const { return text_.IsEmpty(); }
    // Word k (from 0); empty past the last.
    clsString Word(int k) const {
        int position = 0;
        clsString word;
        for (int i = 0; i <= k; ++i) word = text_.Token(' ', position);  // empty once past
        return word;
    }
    // The text after the first k words and their blanks; empty when there is none.
    clsString Rest(int k) const {
        int position = 0;
        for (int i = 0; i < k; ++i) {
            position = text_.FindChar(' ', position);
            if (position < 0) return clsString();
            ++position;
        }
        return text_.xMid(position);
    }

private:
    clsString text_;
};

// One run counted in the parser's script depth for as long as it lasts, however it ends (an
// exception included): the outermost run sets the line budget its nested runs share, so a run
// left by a throw must not leave the depth raised for the next ones.
class ScriptDepth {
public:
    explicit ScriptDepth(int& depth) : depth_(depth) { ++depth_; }
    ~ScriptDepth() { --depth_; }
    ScriptDepth(const ScriptDepth&) = delete;
    ScriptDepth& operator=(const ScriptDepth&) = delete;

    bool Outermost() const { return depth_ == 1; }

private:
    int& depth_;
};

// The line limit set by the option text; the default unless it is a positive number.
std::int64_t ScriptLineLimit(const clsString& option) {
    const std::int64_t limit = option.GetInt64(0);
    return limit > 0 ? limit : clsParser::kDefaultScriptLines;
}

}  // namespace

int clsParser::ExecuteScript(const clsStrings& lines, clsStrings& output) {
    dorvbase::clsCollection<clsScriptQuery> queries;  // owned, by name, in opening order
    dorvbase::clsIntegers labels;                     // query name -> its loop line
    int lastCode = 0;
    clsString result;
    // A formula one level up: its error code, its result (empty after an error) in result.
    auto evaluate = [this, &result](const clsString& formula) {
        return Risolvi(formula, result, false, true);
    };
    // The first open query of name, or null.
    auto find = [&queries](const clsString& name) { return queries.GetItemByKey(name); };
    const ScriptDepth depth(scriptDepth_);
    if (depth.Outermost()) scriptLinesLeft_ = ScriptLineLimit(GetOption("SCRIPT_LINES"));
    for (int index = 0; index < lines.Count(); ++index) {
        // A jump back can repeat lines for ever: the run stops as a failed formula would.
        if (scriptLinesLeft_-- <= 0) {
            lastCode = kScriptLinesError;
            break;
        }
        const ScriptLine line(lines.GetString(index));
        if (line.IsEmpty()) continue;
        const clsString command = line.Word(0);
        if (command == "query") {
            const clsString name = line.Word(1);
            evaluate(line.Rest(3));
            if (name.IsEmpty() || line.Word(2) != "as" || result.IsEmpty() || !archive_) continue;
            dorvbase::HandOver(queries, name,
                               std::make_unique<clsScriptQuery>(archive_, result, true), false);
        } else if (command == "close") {
            queries.Remove(queries.Search(line.Rest(1)), true, false, false);
        } else if (command == "loop") {
            const clsString name = line.Rest(2);
            const clsScriptQuery* query = find(name);
            if (line.Word(1) != "on" || !query) continue;
            archive_->SqlFirst(query->GetReader());
            archive_->SqlAddVariables(query->GetReader(), name);
            labels.AddInt(name, index);
        } else if (command == "next" || command == "seek") {
            const clsString name = line.Word(1);
            const clsScriptQuery* query = name.IsEmpty() ? nullptr : find(name);
            if (!query) continue;
            const int reader = query->GetReader();
            const clsString formula = line.Rest(2);
            if (!formula.IsEmpty()) {
                lastCode = evaluate(formula);
                const long row = std::strtol(result.c_str(), nullptr, 10);
                if (row >= 0) archive_->SqlSetCurrentRow(reader, static_cast<int>(row));
            }
            if (command == "next" && archive_->SqlNext(reader) < 0) continue;
            archive_->SqlAddVariables(reader, name);
            index = labels.GetInt(name);  // the loop goes on after its loop line
        } else if (command == "copy" || command == "update" || command == "new") {
            const clsString name = line.Word(1);
            const clsScriptQuery* query = find(name);
            if (!query || query->GetReader() < 0 || query->GetWriter() < 0) continue;
            const int reader = query->GetReader();
            const int writer = query->GetWriter();
            const int row = archive_->SqlGetCurrentRow(reader);
            if (row < 0) continue;
            if (command == "update") {
                archive_->SqlSetCurrentRow(writer, row);
            } else if (command == "copy") {
                archive_->SqlAddVariables(reader, name + "$");
                archive_->SqlSetCurrentRow(writer, archive_->SqlDuplicateRow(writer, row, false));
                archive_->SqlAddVariables(writer, name);
            } else {
                archive_->SqlAddVariables(writer, name + "$");
                archive_->SqlNewDataRow(writer, false);
                archive_->SqlAddVariables(writer, name);
            }
        } else if (command == "set") {
            const clsString rest = line.Rest(1);
            const int equals = rest.FindChar('=');
            clsString target = equals < 0 ? rest : rest.xLeft(equals);
            clsString formula = equals < 0 ? clsString() : rest.xMid(equals + 1);
            formula.Trim(' ', true, false);
            const int dot = target.FindChar('.');
            clsString name = dot < 0 ? target : target.xLeft(dot);
            clsString field = dot < 0 ? clsString() : target.xMid(dot + 1);
            name.Trim(' ', true, false);
            field.Trim(' ', true, false);
            if (name.IsEmpty()) continue;
            lastCode = evaluate(formula);
            if (field.IsEmpty()) {
                AggiungiVariabile(name, clsOperando(result));
                output.AddString(name, result, false, false);
                continue;
            }
            const clsScriptQuery* query = find(name);
            if (!query || query->GetWriter() < 0 || archive_->SqlEof(query->GetWriter())) continue;
            archive_->SqlSetTextFieldByName(query->GetWriter(), field, result, -1);
            output.AddString(result);
        } else if (command == "print") {
            lastCode = evaluate(line.Rest(1));
            output.AddString(result);
        } else if (command == "printl") {
            lastCode = evaluate(line.Rest(1));
            const int last = output.Count() - 1;
            if (last < 0)
                output.AddString(result);
            else
                output.SetString(last, output.GetString(last) + result);
        }
    }
    return lastCode;  // the queries close as the collection goes
}

// FSCRIPT: the text cut into lines at CR LF, CR or LF, run as a script; its result code.
int clsParser::ScriptFunction(clsStack& stack, const clsOperatore& op, int n, bool) {
    if (n == 0) return 0;  // no slot, no value
    clsOperando* a = &stack[op.operandStart_];
    if (n != 1) {
        a[0] = 0;
        return 0;
    }
    clsString text = a[0].c_str();
    text.ReplaceThis("\r\n", "\n");
    text.ReplaceThis("\r", "\n");
    const clsStrings lines(text, '\n');
    clsStrings output;
    const int code = ExecuteScript(lines, output);
    if (code == kScriptLinesError) return Errore(code, op.position_);  // stopped, not finished
    a[0] = code;
    return 0;
}

}  // namespace tavrile
