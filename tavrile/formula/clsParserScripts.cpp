// clsParserScripts.cpp
// The script interpreter and FSCRIPT. A script is a list of lines, each a command word and
// its operands: queries opened by name and walked row by row (each row published as
// variables), fields and variables set, values printed. A run stops at the first line that
// fails. Formulas run one expression level up, so a script started from inside a formula
// leaves that formula's stack alone.
#include <limits>
#include <memory>
#include <string_view>
#include <utility>

#include "dorvbase/collections/HandOver.h"
#include "dorvbase/collections/clsCollection.h"
#include "dorvbase/collections/clsIntegers.h"
#include "dorvbase/text/clsNumberText.h"
#include "dorvbase/text/clsString.h"
#include "dorvbase/text/clsStrings.h"
#include "tavrile/archive/clsArchivio.h"
#include "tavrile/formula/FormulaTokens.h"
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

// Kept beside the scripts, its one user, so that the evaluator's scan stays as it is compiled
// alone; the words are those that ReadWord (clsParserEvaluate.cpp) reads as operators.
bool clsParser::IsVariableName(const clsString& name) {
    const char* text = name.c_str();
    const int length = name.Length();
    const auto letter = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
               static_cast<unsigned char>(c) >= 0x80;
    };
    if (length == 0 || !(text[0] == '$' || text[0] == '_' || letter(text[0]))) return false;
    for (int k = 0; k < length; ++k)
        if (IsOperatorChar(text[k]) || text[k] == ':') return false;
    if (length < 2 || length > 3) return true;  // no word operator
    for (const char* word : {"NOT", "AND", "OR", "NEG"})
        if (name == word) return false;  // letter case ignored
    return true;
}

int clsParser::ExecuteScript(const clsStrings& lines, clsStrings& output) {
    return RunScript(lines, &output);
}

// Each line runs its command; a line that fails ends the run with its code, and
// scriptFailure_ tells which. Only what later lines still read is kept: one query per name
// (a query line replaces the open one), one loop line per query name, and what is printed,
// into output when there is one.
int clsParser::RunScript(const clsStrings& lines, clsStrings* output) {
    dorvbase::clsCollection<clsScriptQuery> queries;  // owned, by name
    dorvbase::clsIntegers labels;                     // query name -> its loop line
    clsString result;
    int index = 0;  // the line running; a jump sets it to the loop line
    // A formula one level up: its error code, its result (empty after an error) in result,
    // and in value, when given, in its own kind.
    auto evaluate = [this, &result](const clsString& formula, clsOperando* value = nullptr) {
        return Risolvi(formula, result, false, true, value);
    };
    // The open query of name, or null.
    auto find = [&queries](const clsString& name) { return queries.GetItemByKey(name); };
    // Runs the line: 0, or the error that stops the run.
    auto run = [&](const ScriptLine& line) -> int {
        const clsString command = line.Word(0);
        if (command == "query") {
            const clsString name = line.Word(1);
            if (name.IsEmpty() || line.Word(2) != "as" || !archive_) return kBadScriptLine;
            if (const int code = evaluate(line.Rest(3))) return code;
            if (result.IsEmpty()) return kBadScriptLine;
            auto query = std::make_unique<clsScriptQuery>(archive_, result, true);
            if (query->GetReader() < 0 || query->GetWriter() < 0) return kBadScriptLine;
            queries.Remove(queries.Search(name), true, false, false);  // the old one closes
            return dorvbase::HandOver(queries, name, std::move(query), false) < 0 ? 1 : 0;
        }
        if (command == "close") {
            const int found = queries.Search(line.Rest(1));
            if (found < 0) return kBadScriptLine;
            queries.Remove(found, true, false, false);
            return 0;
        }
        if (command == "loop") {
            const clsString name = line.Rest(2);
            const clsScriptQuery* query = find(name);
            if (line.Word(1) != "on" || !query) return kBadScriptLine;
            archive_->SqlFirst(query->GetReader());
            archive_->SqlAddVariables(query->GetReader(), name);
            if (labels.SetInt(name, index)) return 0;
            return labels.AddInt(name, index) < 0 ? 1 : 0;
        }
        if (command == "next" || command == "seek") {
            const clsString name = line.Word(1);
            const clsScriptQuery* query = name.IsEmpty() ? nullptr : find(name);
            if (!query) return kBadScriptLine;
            const int reader = query->GetReader();
            const clsString formula = line.Rest(2);
            if (!formula.IsEmpty()) {
                if (const int code = evaluate(formula)) return code;
                const std::int64_t row =
                    dorvbase::clsNumberText(std::string_view(result.c_str(), result.Length()))
                        .ClampedInteger(-1, std::numeric_limits<int>::max());
                if (row >= 0) archive_->SqlSetCurrentRow(reader, static_cast<int>(row));
            }
            if (command == "next" && archive_->SqlNext(reader) < 0) return 0;
            archive_->SqlAddVariables(reader, name);
            index = labels.GetInt(name);  // the loop goes on after its loop line
            return 0;
        }
        if (command == "copy" || command == "update" || command == "new") {
            const clsString name = line.Rest(1);
            const clsScriptQuery* query = find(name);
            if (!query) return kBadScriptLine;
            const int reader = query->GetReader();
            const int writer = query->GetWriter();
            const int row = archive_->SqlGetCurrentRow(reader);
            if (row < 0) return 0;  // an empty result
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
            return 0;
        }
        if (command == "set") {
            // "set TARGET = F": TARGET a variable's name, or NAME.FIELD of an open query and a
            // field its writing result has.
            const clsString rest = line.Rest(1);
            const int equals = rest.FindChar('=');
            if (equals < 0) return kBadScriptLine;
            clsString target = rest.xLeft(equals);
            target.Trim(' ', true, false);
            clsString formula = rest.xMid(equals + 1);
            formula.Trim(' ', true, false);
            // The value in its own kind, as an update's assignment takes it: money to the cent,
            // a date with its milliseconds, into a variable as into a field.
            clsOperando value;
            const int dot = target.FindChar('.');
            if (dot < 0) {
                if (!IsVariableName(target)) return kBadScriptLine;
                if (const int code = evaluate(formula, &value)) return code;
                AggiungiVariabile(target, value);
                return 0;
            }
            clsString name = target.xLeft(dot);
            clsString field = target.xMid(dot + 1);
            name.Trim(' ', true, false);
            field.Trim(' ', true, false);
            const clsScriptQuery* query = find(name);
            if (!query || archive_->SqlGetFieldColumn(query->GetWriter(), field) < 0)
                return kBadScriptLine;
            if (const int code = evaluate(formula, &value)) return code;
            if (archive_->SqlEof(query->GetWriter())) return 0;  // an empty result
            archive_->SqlSetFormulaValueByName(query->GetWriter(), field, value, -1);
            return 0;
        }
        if (command == "print" || command == "printl") {
            if (const int code = evaluate(line.Rest(1))) return code;
            if (!output) return 0;
            const int last = output->Count() - 1;
            if (command == "print" || last < 0)
                output->AddString(result);
            else
                output->SetString(last, output->GetString(last) + result);
            return 0;
        }
        return kBadScriptLine;  // no command
    };

    const ScriptDepth depth(scriptDepth_);
    if (depth.Outermost()) scriptLinesLeft_ = ScriptLineLimit(GetOption("SCRIPT_LINES"));
    scriptFailure_.Truncate(0);
    int code = 0;
    for (; index < lines.Count(); ++index) {
        // A jump back can repeat lines for ever: the run stops at the limit.
        if (scriptLinesLeft_-- <= 0) {
            code = kScriptLinesError;
            break;
        }
        const ScriptLine line(lines.GetString(index));
        if (line.IsEmpty()) continue;
        code = run(line);  // a failing line leaves index at itself
        if (code != 0) break;
    }
    if (code == 0) return 0;
    scriptFailure_ = "script line " + clsString(index + 1, 0) + ": " + lines.GetString(index);
    return code;  // the queries close as the collection goes
}

// FSCRIPT: the text cut into lines at CR LF, CR or LF, run as a script without keeping what it
// prints; 0 when every line ran, else the failing line's error, told with that line.
int clsParser::ScriptFunction(clsStack& stack, const clsOperatore& op, int, bool) {
    clsOperando* a = &stack[op.operandStart_];
    clsString text = a[0].c_str();
    text.ReplaceThis("\r\n", "\n");
    text.ReplaceThis("\r", "\n");
    const clsStrings lines(text, '\n');
    if (const int code = RunScript(lines, nullptr))
        return Errore(code, op.position_, scriptFailure_);
    a[0] = 0;
    return 0;
}

}  // namespace tavrile
