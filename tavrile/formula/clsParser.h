// clsParser.h
// The formula evaluator. One left-to-right scan per formula pushes operands on a fixed stack
// and keeps operators pending by precedence; Calcola computes them. The parser owns one
// expression state per nesting level, the variable scopes, macros, substitutions, options
// and the registry of the 107 built-in function names. Without an archive it computes no
// operator at all (error 7).
//
//   clsParser parser(&archive);
//   dorvbase::clsString out;
//   if (parser.Risolvi("(3+4)*2", out, false, false) == 0) ...  // out is "14"
#pragma once

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

#include "dorvbase/collections/clsC.h"
#include "dorvbase/collections/clsCollection.h"
#include "dorvbase/collections/clsPCollection.h"
#include "dorvbase/text/clsString.h"
#include "dorvbase/text/clsStrings.h"
#include "dorvbase/values/clsVariantString.h"
#include "tavrile/formula/FunctionCode.h"
#include "tavrile/formula/clsCompiledFormula.h"
#include "tavrile/formula/clsExpressionState.h"
#include "tavrile/formula/clsOperando.h"
#include "tavrile/formula/clsOperatore.h"
#include "tavrile/formula/clsStack.h"
#include "tavrile/formula/clsVariabili.h"

namespace tavrile {

class clsArchivio;
class clsRowSet;

class clsParser {
public:
    // A registered built-in function.
    struct Function {
        int id_;  // 257 to 368
    };

    // Codes of the word operators (the registered AND, OR, NOT, NEG are 289 to 292)
    static constexpr int kAnd = 352;
    static constexpr int kOr = 353;
    static constexpr int kNot = 354;
    static constexpr int kNeg = 355;
    static constexpr int kFirstFunction = 257;
    static constexpr int kLastFunction = 368;
    static constexpr int kFunctionCount = 107;
    static constexpr int kMaxExpressionLevel = 127;  // nesting of evaluations
    static constexpr int kFunctionReserve = 8192;    // text room prepared for a function case
    static constexpr int kMaxFillWidth = 1 << 30;    // FFILL's widest text, either way

    // Construction: level 0 open, scopes 0 (system variables) and 1, the registry complete,
    // FT_FIELD = "@0". The archive is borrowed and may be null.
    explicit clsParser(clsArchivio* archive);
    virtual ~clsParser();
    clsParser(const clsParser&) = delete;
    clsParser& operator=(const clsParser&) = delete;

    // Evaluation
    // Evaluates formula in the current expression state: 0 and the result text in out, or the
    // error code with out empty. substitute replaces a result found among the substitutions.
    // value, when given, also receives the result in its own kind (a number stays a number;
    // a substituted result is its text); an error leaves it as it was. Throws the C text
    // "clsParser::Compute: Return value overwrites formula!" when formula and out are one
    // object.
    int RisolviEx(const dorvbase::clsString& formula, dorvbase::clsString& out, bool substitute,
                  clsOperando* value = nullptr);
    // RisolviEx; nested evaluates one level up (error 1, told with kNestingDetail, when the
    // level cannot rise). A nested failure leaves a copy of its detail in the current state.
    int Risolvi(const dorvbase::clsString& formula, dorvbase::clsString& out, bool substitute,
                bool nested, clsOperando* value = nullptr);
    // Risolvi's result text, empty on any error.
    dorvbase::clsString RisolviStringa(const dorvbase::clsString& formula, bool substitute,
                                       bool nested);
    // Reads formula as an evaluation one level up would, by the same scan, computing nothing,
    // looking up no name and reading every argument of every function (the branches that no
    // value of IF, FP, FNE or FSELECT takes too): the error code that an evaluation would
    // meet whatever the values (an unknown function, brackets that do not match, a missing
    // operator or operand, an argument that is not one value, an unclosed quote, a token
    // that is no number, a count of arguments that a function does not take: FunctionCode.h,
    // ArgumentCountError),
    // else 0 (also past the deepest level). What a function's case checks of its arguments'
    // values is left to the evaluation.
    int Parse(const dorvbase::clsString& formula);
    // Row loops (clsParserCompiled.cpp)
    // Risolvi, recording formula into compiled as it goes; compiled is Ready() when the
    // evaluation succeeded and the formula is made of operands and operators only, and the
    // innermost scope has no bound row set.
    int RisolviRecording(const dorvbase::clsString& formula, dorvbase::clsString& out,
                         bool substitute, bool nested, clsCompiledFormula& compiled,
                         clsOperando* value = nullptr);
    // Risolvi of a Ready() formula as if row of rowSet had just been published: its bound
    // steps read the row (kCurrentRow: the cursor's), the other variables are looked up.
    // The same result, text and error code as Risolvi of the recorded text.
    int RisolviCompiled(const clsCompiledFormula& compiled, const clsRowSet& rowSet, int row,
                        dorvbase::clsString& out, bool substitute, bool nested,
                        clsOperando* value = nullptr);
    // The name a variable lookup searches for: "$a.$b" is "$a.b", "$$x.y" is "$x.y".
    static dorvbase::clsString LookupKey(const dorvbase::clsString& name);

    // Held values: while a hold is under way, a formula cell of a row in its slot computes its
    // value once and gives that value at every later read, for a reader that reads each value
    // several times and changes no row meanwhile (a join: its sort, then its merge). Holds
    // nest; when the outermost ends, every cell computes again at its next read, and the
    // values held go, with the room they took.
    void BeginHold() { ++holds_; }
    void EndHold();
    bool Holding() const { return holds_ > 0; }
    std::size_t HeldRoom() const { return held_.capacity(); }  // values room: 0 between holds
    // Notes a cell that now holds value: heldBy, the cell's own, becomes this parser and goes
    // back to null when the outermost hold ends; at is the note's place, for Held and Unhold.
    void Hold(clsParser*& heldBy, std::uint32_t& at, const clsOperando& value);
    const clsOperando& Held(std::uint32_t at) const { return held_[at].value; }
    // The held cell noted at at goes before the hold ends.
    void Unhold(std::uint32_t at) { held_[at].heldBy = nullptr; }
    // Where a cell computes the value it is about to hold when its reader gave no buffer.
    clsOperando& HoldBuffer() { return holdBuffer_; }

    // The current state's error text and, for a code other than 0, ": " and the formula from
    // the error position, then the error's detail, if it has one, in parentheses
    // ("Bad script line: FSCRIPT(s) (script line 2: pritn 1)"). Returns the code.
    int ErrorMessage(dorvbase::clsString& out) const;
    // Why the evaluation that failed last failed, read at the level where it failed (nested
    // or not): its error's text and, when it has one, the error's detail in parentheses ("Bad
    // parameter 1 for Function (FHEX: 1e+20 is outside -2^63 to 2^64)"), for a caller that
    // names the formula itself (a row operation, a statement's clause). Returns the code; 0
    // and "Ok" before any failure.
    int FailureReason(dorvbase::clsString& out) const;
    static constexpr int kBadNumber = 28;  // a token that is no number (dorvbase::clsNumberText)
    static constexpr int kNullResult = 14;  // "Error in Function": a null value left at the end
    static constexpr int kMissingOperand = 16;  // "Missing some parameter or bad )("
    int Errore(int code, int position);  // records both in the current state; returns code
    int Errore(int code);                // records the code only
    // Errore(code, position), with a detail that ErrorMessage tells after the formula.
    int Errore(int code, int position, const dorvbase::clsString& detail);
    // A function's refusal of the value of its argument k (from 0), whatever their count:
    // "Bad parameter 1 for Function" to "Bad parameter 3 for Function" (11 to 13) for the first
    // three, "Generic error" (1) for a later one, at the function's position, with the detail
    // the function's name, ": " and why ("FSEARCH: no kind 'x'"). Returns the code.
    static constexpr int kBadFirstArgument = 11;
    int RefuseArgument(const clsOperatore& op, int k, const dorvbase::clsString& why);
    // Errore(code, position) for the error of a nested Risolvi that just failed, keeping the
    // detail it told ("evaluations nested deeper than 127 levels" past the deepest level).
    int ErroreNested(int code, int position);
    static constexpr const char* kNestingDetail = "evaluations nested deeper than 127 levels";
    // Error 1 with kNestingDetail, for an evaluation whose level cannot rise.
    int NestingTooDeep();
    // Raises the level (reusing or making its state); -1 and no change past level 127.
    int IncrementaExpressionState();
    void DecrementaExpressionState();  // never below 0
    int GetExpressionLevel() const { return expressionLevel_; }
    clsExpressionState* GetExpressionState() const { return expressionState_; }
    // Computes one pending operator or function on stack; 0 or the error code.
    int Calcola(clsStack& stack, clsOperatore& op, bool substitute);

    // Function registry (filled by the constructor only)
    void CreaFunzione(const char* name, Function function);
    const dorvbase::clsCollection<Function>& GetFunctions() const { return functions_; }

    // Variables: definitions go into the innermost scope, lookups search outward
    int AggiungiSysVar(const dorvbase::clsString& name, const dorvbase::clsString& value);
    bool AggiungiVariabile(const dorvbase::clsString& name, const clsOperando& value);
    // "name=value", or "?name=formula" to store the formula's result (empty on error).
    bool AggiungiVariabile(const dorvbase::clsString& text);
    bool AggiungiVariabile(const char* text);
    void AggiungiVariabili(const dorvbase::clsCStrings& list);
    int InizializzaVariabili(const dorvbase::clsStrings& list);  // returns list's count
    // NUL-separated "name=value" texts ending in an empty one; stops at the first refused.
    // Returns the number defined.
    int InizializzaVariabili(const char* list);
    int AggiungiCostanti(const dorvbase::clsString& table);  // rows Nome, Valore; always 1
    // The innermost scope that answers name (index through index), or null. "$a.$b" is
    // looked up as "$a.b".
    clsVariabili* CercaVariabile(dorvbase::clsString& name, int& index);
    int CalcolaVariabile(dorvbase::clsString& name, clsOperando& value);  // 1 found, else 0
    void ImpostaRowSetVariabili(clsRowSet* rowSet, int row);
    int AumentaLivelloVariabili();
    int DiminuisciLivelloVariabili();  // 0 at level 0
    void CancellaVariabili();          // back to scopes 0 (system variables) and 1
    // Borrowed pointers to every scope in level order; throws "not enough memory" when out
    // cannot be sized.
    int ListVariables(dorvbase::clsPCollection<clsVariabili>& out) const;
    int GetVariableLevel() const { return variableLevel_; }
    // The innermost scope, where definitions go; borrowed.
    clsVariabili* CurrentScope() const { return scopes_.GetItem(variableLevel_); }

    // Macros
    int AggiungiMacro(const dorvbase::clsString& name, const dorvbase::clsString& body);
    dorvbase::clsString LeggiMacro(const dorvbase::clsString& name) const;
    int CancellaMacro(const dorvbase::clsString& name);  // returns the slot count
    void CancellaLeMacro();
    // body with "#k#" replaced by the text of args[k-1], k = 1 to count, in that order; a NaN
    // or an infinity by a formula that gives it back ("(1e999-1e999)", "(1e999)", "(0-1e999)").
    static dorvbase::clsString EspandiMacro(const dorvbase::clsString& body,
                                            const clsOperando* args, int count);

    // Substitutions (a key may repeat; the first answers)
    void AggiungiSubst(const dorvbase::clsString& key, const dorvbase::clsString& value);
    dorvbase::clsString LeggiSubst(const dorvbase::clsString& key) const;
    int CancellaSubst(const dorvbase::clsString& key);  // returns the slot count
    void CancellaLeSubst();

    // Options (sorted by name; FT_FIELD is also kept apart)
    void SetOption(const dorvbase::clsString& key, const dorvbase::clsString& value);
    dorvbase::clsString GetOption(const dorvbase::clsString& key) const;
    const dorvbase::clsString& GetFieldOption() const { return fieldOption_; }

    clsArchivio* GetArchive() const { return archive_; }

    // Scripts (clsParserScripts.cpp)
    static constexpr int kScriptLinesError = 26;  // the error of a run past its line limit
    static constexpr int kBadScriptLine = 27;     // a line that names no command or no query
    static constexpr std::int64_t kDefaultScriptLines = 10'000'000;
    // Runs the script lines (query, close, loop, next, seek, copy, update, new, set, print,
    // printl) and appends what they print to output. Stops at the first line that fails and
    // returns its error code: a formula's error, kBadScriptLine for a command word that is none
    // of these, a query the archive refuses or a line that names no open query, or
    // kScriptLinesError; ScriptFailure() then tells the line. 0 when every line ran. Queries
    // left open are closed at the end; variables the script defined stay. A run, together with
    // the runs nested in it, executes at most the option SCRIPT_LINES lines
    // (kDefaultScriptLines when it is not a positive number).
    int ExecuteScript(const dorvbase::clsStrings& lines, dorvbase::clsStrings& output);
    // The line that stopped the last run: its number (the first line is 1) and its text, as
    // "script line 2: print 1+"; empty when the last run ran every line.
    const dorvbase::clsString& ScriptFailure() const { return scriptFailure_; }

    // Cell references (clsParserCellRanges.cpp), as SUM reads them and the sheet rewriting
    // moves them.
    // A cell name: an optional "$" (column locked), letters in either case, an optional "$"
    // (row locked), digits without a leading 0; row and column from 1 to INT_MAX, locks as
    // dorvbase::clsString::enLocked. False, the outputs unspecified, for any other text.
    [[nodiscard]] static bool ReadCellName(std::string_view name, int& row, int& column,
                                           int& locks);
    // A cell range "Sheet.A1:B7": the sheet (the text before the corner's last ".") without
    // the "$" at its ends, then two cell names; the second may name the same sheet again
    // ("$S1.A1:$S1.B7"). The corners stay as written; the range is the rectangle between them
    // in any order (B7:A1 is A1:B7). What follows a second ":" is ignored. A text of another
    // form (no sheet, a corner that is no cell name, two sheets) is no range: valid false, all
    // else 0.
    struct CellRange {
        dorvbase::clsString sheet;
        int row1 = 0, column1 = 0, row2 = 0, column2 = 0;
        int locks1 = 0, locks2 = 0;  // of each corner
        bool sheetTwice = false;     // the second corner names the sheet too
        bool valid = false;
        std::int64_t cells = 0;  // of the rectangle between the corners, in either order

        // Whether the cell at row, column lies in the rectangle between the corners.
        bool Covers(int row, int column) const {
            return row >= std::min(row1, row2) && row <= std::max(row1, row2) &&
                   column >= std::min(column1, column2) && column <= std::max(column1, column2);
        }
    };
    static CellRange ReadCellRange(const dorvbase::clsString& text);
    // The sheet code of a reference's sheet part: the text without the "$" at its ends.
    static dorvbase::clsString SheetCode(std::string_view sheetPart);

    // Whether a formula reads name as a variable (clsParserScripts.cpp): it begins with a
    // letter, "_" or "$", holds no operator character (blanks included) and no ":", and is no
    // word operator (AND, OR, NOT, NEG).
    static bool IsVariableName(const dorvbase::clsString& name);

    // Statement texts of the table functions (clsParserTables.cpp)
    // A name that may go into a statement as it stands: letters, digits and _ @ $ . [ ], with
    // list also ","; never empty.
    static bool IsStatementName(const dorvbase::clsString& text, bool list);
    // The value's text form in single quotes, inner single quotes doubled.
    static void AppendQuoted(dorvbase::clsString& out, const clsOperando& value);

private:
    // Risolvi one level up, the failure's detail left in the current state (clsParser.cpp).
    int RisolviNested(const dorvbase::clsString& formula, dorvbase::clsString& out, bool substitute,
                      clsOperando* value);
    // Evaluation (clsParserEvaluate.cpp)
    struct Scan;
    int Evaluate(clsExpressionState& state, dorvbase::clsString& out, bool substitute,
                 clsOperando* value);
    int PushOperand(Scan& scan, const char* token, int length, bool literal, int position);
    int Reduce(Scan& scan, int precedence);
    int Enter(Scan& scan, const clsOperatore& op);  // error 5 when the table is full
    int ReduceAndEnter(Scan& scan, int code, int precedence, int position);
    int CloseArgument(Scan& scan, char closing, int position);  // at "," or ")"
    int FindFunction(const char* name, int length);  // the id, or -1
    bool TakesNextArgument(const Scan& scan) const;
    // Whether the function id, which picks among its arguments, reads argument k, given the
    // k arguments before it (a): IF its condition and the branch it takes, FP its index and
    // the argument it names, FNE its arguments up to the first that is not empty, FSELECT its
    // keys up to the first equal to x and the value after that one; none of them reads past an
    // argument that is an error (the call's value). Any other function reads every argument.
    // The cases of these functions pick by the same rules.
    static bool TakesArgument(FunctionCode id, const clsOperando* a, int k);
    // IF's choice: 1 (the first branch) when the condition is not the number 0, else 2.
    static int IfChoice(const clsOperando& condition);
    // FSELECT's key equal to a[0] among a[1], a[3] ... a[count - 1 or -2]: its index, or -1.
    static int SelectedKey(const clsOperando* a, int count);

    // Operators (clsParserOperators.cpp)
    int CheckedBinary(clsStack& stack, const clsOperatore& op, int n);
    int Arithmetic(clsStack& stack, const clsOperatore& op, int n);
    int WordOperator(clsStack& stack, const clsOperatore& op, int n);
    int Match(const clsOperando& left, const clsOperando& right, dorvbase::tagStringCompare mode);
    int CalcolaFunzione(clsStack& stack, const clsOperatore& op, int n, bool substitute);
    using FunctionCase = int (clsParser::*)(clsStack&, const clsOperatore&, int, bool);
    static FunctionCase CaseOf(int id);  // null for an id no function has

    // Function families, each dispatching on the id (clsParserLogic.cpp, clsParserText.cpp,
    // clsParserLists.cpp, clsParserNumeric.cpp, clsParserEncoding.cpp, clsParserValues.cpp)
    int LogicFunction(clsStack& stack, const clsOperatore& op, int n, bool substitute);
    int TextFunction(clsStack& stack, const clsOperatore& op, int n, bool substitute);
    int ListFunction(clsStack& stack, const clsOperatore& op, int n, bool substitute);
    int NumericFunction(clsStack& stack, const clsOperatore& op, int n, bool substitute);
    int EncodingFunction(clsStack& stack, const clsOperatore& op, int n, bool substitute);
    int ValueFunction(clsStack& stack, const clsOperatore& op, int n, bool substitute);

    // ---------------------------------------------------------------- variable, macro,
    // script and archive functions
    // clsParserVarFunctions.cpp: FNOTA to FGETOPT
    int VariableFunction(clsStack& stack, const clsOperatore& op, int n, bool substitute);
    bool AnyNote(const clsOperando* a, int n);
    dorvbase::clsString VariableNames(const clsOperando* a, int n) const;
    int SetVariables(const dorvbase::clsString& text, const dorvbase::clsString& separator);
    // clsParserMacroFunctions.cpp: FMACRO to FEXECUTE
    int MacroFunction(clsStack& stack, const clsOperatore& op, int n, bool substitute);
    int ExecuteLines(const dorvbase::clsString& text, dorvbase::clsString& joined, bool substitute);
    bool PatchResult(const dorvbase::clsString& query, dorvbase::clsString& joined);
    // clsParserScripts.cpp: FSCRIPT, and ExecuteScript's run, which keeps what it prints
    // only when output is given
    int ScriptFunction(clsStack& stack, const clsOperatore& op, int n, bool substitute);
    int RunScript(const dorvbase::clsStrings& lines, dorvbase::clsStrings* output);
    // clsParserArchive.cpp: FSEARCH, FTSEARCH, FRCOUNT and the row family
    int ArchiveFunction(clsStack& stack, const clsOperatore& op, int n, bool substitute);
    dorvbase::clsString TablesHolding(const dorvbase::clsString& field,
                                      const dorvbase::clsStrings& values) const;
    bool TablesMeeting(const dorvbase::clsString& condition, dorvbase::clsString& out);
    // clsParserTables.cpp: the frame of the table and query functions; FINTER
    int LookupFunction(clsStack& stack, const clsOperatore& op, int n, bool substitute);
    bool BuildTableLookup(FunctionCode id, const dorvbase::clsString& table, const clsOperando* a,
                          int n, dorvbase::clsString& statement);
    int InterFunction(clsStack& stack, const clsOperatore& op, int n, bool substitute);
    // clsParserQueries.cpp: the statements of FGET to FLIST and FLIST's list
    bool BuildSelect(const dorvbase::clsString& table, const clsOperando* a, int n,
                     dorvbase::clsString& statement);
    bool BuildGet(const dorvbase::clsString& table, const clsOperando* a, int n,
                  dorvbase::clsString& statement, dorvbase::clsString& column);
    bool BuildConditions(FunctionCode id, const dorvbase::clsString& table, const clsOperando* a,
                         int n, dorvbase::clsString& statement);
    dorvbase::clsString RangeStatement(const clsOperando* a) const;
    dorvbase::clsString ListRows(int handle, int ranges, const clsOperando* a);

    // Row loops (clsParserCompiled.cpp)
    bool Recording() const {
        return recording_ && !parsing_ && expressionLevel_ == recordingLevel_;
    }
    // An operand pushed at position: a constant's value, or a variable named by name_.
    void Record(clsCompiledFormula::Kind kind, const clsOperando& value, int position);
    void RecordCompute(const clsOperatore& op);  // a function fails the recording
    int Replay(const clsCompiledFormula& compiled, const clsRowSet& rowSet, int row,
               dorvbase::clsString& out, bool substitute, clsOperando* value);
    // The end of an evaluation that succeeded with result: its text into out, substituted when
    // asked, and its value into value when given. Inline: every evaluation ends here.
    inline void TakeResult(const clsOperando& result, dorvbase::clsString& out, bool substitute,
                           clsOperando* value);

    bool numberStyle_ = false;                                       // FDPIC: comma decimals
    bool parsing_ = false;                                           // Parse is reading
    int expressionLevel_ = -1;                                       // nesting of evaluations
    int failureLevel_ = -1;  // the level of the last failure recorded (FailureReason)
    clsExpressionState* expressionState_ = nullptr;                  // the state of that level
    dorvbase::clsPCollection<clsExpressionState> expressionStates_;  // one per level, owned
    clsArchivio* archive_;                                           // borrowed, may be null
    dorvbase::clsStrings macros_;                                    // bodies keyed by name
    dorvbase::clsStrings substitutions_;                             // replacements keyed by result
    int variableLevel_ = 0;                                          // the innermost scope
    dorvbase::clsPCollection<clsVariabili> scopes_;                  // level + 1 scopes, owned
    dorvbase::clsString fieldOption_;                                // FT_FIELD's value
    dorvbase::clsStrings options_;                                   // sorted by name
    dorvbase::clsCollection<Function> functions_;                    // sorted by name, owned
    int scriptDepth_ = 0;                                            // script runs under way
    std::int64_t scriptLinesLeft_ = 0;   // lines the outermost run and its nested runs may run
    dorvbase::clsString scriptFailure_;  // the line that stopped the last run, or empty

    // Reused buffers, so that evaluating allocates nothing once they have grown
    dorvbase::clsString name_;                // a token being looked up
    dorvbase::clsVariantString functionKey_;  // a function name being looked up
    dorvbase::clsString reserve_;             // a function case's text room
    dorvbase::clsString matchText_;           // the left text of a match operator

    clsCompiledFormula* recording_ = nullptr;  // RisolviRecording's target while it runs
    int recordingLevel_ = -1;                  // the expression level it records
    // A held cell's heldBy (null once the cell is gone) and value.
    struct HeldValue {
        clsParser** heldBy = nullptr;
        clsOperando value;
    };
    int holds_ = 0;                // holds under way
    std::vector<HeldValue> held_;  // the first heldCount_ noted; the rest kept for their room
                                   // until the outermost hold ends
    std::size_t heldCount_ = 0;
    clsOperando holdBuffer_;  // HoldBuffer
};

inline void clsParser::TakeResult(const clsOperando& result, dorvbase::clsString& out,
                                  bool substitute, clsOperando* value) {
    result.AppendTo(out);
    if (value) *value = result;
    // Result substitution.
    if (substitute && substitutions_.Count() > 0) {
        const int found = substitutions_.Search(out);
        if (found < 0) return;
        out = substitutions_.GetString(found);
        if (value) *value = out;
    }
}

}  // namespace tavrile
