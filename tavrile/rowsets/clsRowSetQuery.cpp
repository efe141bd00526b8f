// clsRowSetQuery.cpp
// The statements of the query language over local tables: select (a view of row references),
// the where clause compiled once and tested per row by clsRow::TestFields, delete, update and
// insert, and the test that hands a statement on to a linked ODBC database.
#include <algorithm>
#include <cstring>
#include <exception>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "dorvbase/collections/HandOver.h"
#include "dorvbase/text/Ascii.h"
#include "dorvbase/text/clsNumberText.h"
#include "tavrile/archive/clsArchivio.h"
#include "tavrile/fields/CellLetters.h"
#include "tavrile/fields/clsRowData.h"
#include "tavrile/fields/clsTFormulaField.h"
#include "tavrile/formula/ValueOrder.h"
#include "tavrile/formula/clsOperando.h"
#include "tavrile/formula/clsVariableLevel.h"
#include "tavrile/formula/errori.h"
#include "tavrile/rowsets/QueryClauses.h"
#include "tavrile/rowsets/clsRowSet.h"
#include "tavrile/rowsets/clsRowVariablesGuard.h"

namespace tavrile {

using dorvbase::clsCStrings;
using dorvbase::clsString;
using dorvbase::clsStrings;

namespace {

// Thrown once the archive tells why a statement fails.
constexpr const char* kTold = "the statement's failure is told";

// Whether text is a number as the library writes one (dorvbase::clsNumberText): what a value
// without quotes must be where a number is read.
bool IsNumber(const clsString& text) {
    return dorvbase::clsNumberText(std::string_view(text.c_str(), text.Length())).IsNumber();
}

// Whether a cell of letter holds numbers (an integer, a float, money, or an array of them).
bool TakesNumber(char letter) {
    const char element = ElementLetter(letter);
    return element == 'I' || element == 'L' || element == 'U' || element == 'F' || element == 'S' ||
           element == 'C';
}

constexpr const char* kWhereSeparators = " =#%<>!/:;^{}|()";

// Connectors between comparisons
constexpr int kAnd = 2;
constexpr int kOr = 4;
constexpr int kXor = 8;

// A where clause compiled for one filter: operand pairs with their operator words, joined
// left to right by connectors without precedence. Operand n >= 0 is a column, n < 0 the
// constant ~n, a cell of the scratch row handed to Compile.
class CompiledWhere {
public:
    // False when the clause is not read whole: a quote, brace or bracket that does not pair, an
    // unknown field, "=" with "#" or "%", a token out of its place (an operand where an operator
    // or a connector belongs, an operator, a connector or a repetition where none may stand, a
    // comparison left unfinished), or a bracket that would group otherwise than the
    // left-to-right reading.
    bool Compile(const clsString& where, const clsRowSet& table, clsRowData& scratch);
    bool HasFormula() const { return hasFormula_; }
    // The formula constants met by Compile (braced formulas and constants after a formula
    // column), also when it failed after them.
    const std::vector<const clsTFormulaField<clsString>*>& Formulas() const { return formulas_; }
    // Why Compile failed ("no field X", ...).
    const clsString& Failure() const { return failure_; }
    // The clause for one row; allocates nothing. With Formulas (a clause that HasFormula), a
    // formula whose computation on the row fails the statement (all errors but a row's own,
    // FailsTheRowOnly) ends the test at once: Failed then names it.
    template <bool Formulas>
    bool Test(const clsRow& row);
    const clsTFormulaField<clsString>* Failed() const { return failed_; }

private:
    // What the next token may be: the first operand of a comparison (or "!" or "("), an
    // operator or the second operand, the value of a repetition, or after a whole comparison a
    // connector, a repetition or ")".
    enum class Expect { kFirst, kOperator, kRepeated, kConnector };

    bool AddOperand(const clsCStrings& tokens, int& i, const clsString& token,
                    const clsRowSet& table, clsRowData& scratch);
    // Bracket groups: false when the bracket stands elsewhere or the group would change the
    // reading.
    bool OpenGroup();
    bool CloseGroup();
    // failure_ = what + token; false.
    bool Fail(const char* what, const clsString& token);
    // Comparison j for row; with Formulas, failed_ set when one of its formulas fails the
    // statement.
    template <bool Formulas>
    bool Comparison(const clsRow& row, std::size_t j) {
        const bool holds =
            row.TestFields(operands_[2 * j], operands_[2 * j + 1], words_[j], constants_);
        if constexpr (Formulas) {
            const auto [left, right] = formulasIn_[j];
            if (left || right) failed_ = Fails(left) ? left : Fails(right) ? right : nullptr;
        }
        return holds;
    }
    // Whether formula (null: none) has just failed the statement.
    static bool Fails(const clsTFormulaField<clsString>* formula) {
        return formula && formula->GetError() != 0 && !FailsTheRowOnly(formula->GetError());
    }

    std::vector<int> operands_;    // two per comparison
    std::vector<int> words_;       // clsRow::kNegate ... kAlwaysTrue, one per comparison
    std::vector<int> connectors_;  // kAnd, kOr, kXor; connector j - 1 joins comparison j
    dorvbase::clsPCollection<clsField> constants_{false};  // cells of the scratch row
    int pending_ = 0;                                      // operator bits read so far
    Expect expect_ = Expect::kFirst;
    int lastField_ = -1;  // the column named last; constants take its type
    bool hasFormula_ = false;
    std::vector<std::size_t> groups_;  // per open bracket: the comparison it opened at
    std::vector<const clsTFormulaField<clsString>*> formulas_;  // the braced formulas
    std::vector<const clsTFormulaField<clsString>*> formulaOf_;  // per constant, or null
    // Per comparison, the formulas of its two operands (null for other operands).
    std::vector<std::pair<const clsTFormulaField<clsString>*, const clsTFormulaField<clsString>*>>
        formulasIn_;
    const clsTFormulaField<clsString>* failed_ = nullptr;  // see Failed
    clsString failure_;                                    // see Failure
};

// The bits of a word that compare: a word holds at least one.
constexpr int kComparing = clsRow::kEqual | clsRow::kLess | clsRow::kGreater | clsRow::kAsText |
                           clsRow::kPattern | clsRow::kAlwaysTrue;

bool CompiledWhere::Fail(const char* what, const clsString& token) {
    failure_ = what + token;
    return false;
}

// Comparisons join left to right, so a bracket group means what the reading means only when
// it opens the clause or holds one comparison: "(a=1 or b=2) and c=3", "a=1 or (b=2)". A
// group opens before a comparison and closes after one.
bool CompiledWhere::OpenGroup() {
    if (expect_ != Expect::kFirst || pending_ != 0) return false;
    groups_.push_back(words_.size());
    return true;
}

bool CompiledWhere::CloseGroup() {
    if (groups_.empty() || expect_ != Expect::kConnector) return false;
    const std::size_t first = groups_.back();
    groups_.pop_back();
    return first == 0 || words_.size() - first == 1;
}

bool CompiledWhere::Compile(const clsString& where, const clsRowSet& table, clsRowData& scratch) {
    failure_ = UnpairedWhy(where);
    if (!failure_.IsEmpty()) return false;
    clsCStrings tokens;
    where.TokenParser(kWhereSeparators, tokens, true, '\'', '"', clsString::sEmpty,
                      clsString::sEmpty);
    for (int i = 0; i < tokens.Count(); ++i) {
        clsString token = *tokens[i];
        token.Trim();
        if (token.IsEmpty()) continue;
        const char first = token.GetFirst();
        // Operators: a "!" also before a comparison ("!Qty=1"), the others after its first
        // operand.
        if (std::strchr("!=<>#%/", first)) {
            if (expect_ != Expect::kOperator && !(first == '!' && expect_ == Expect::kFirst))
                return Fail("an operator out of its place: ", token);
            switch (first) {
                case '!': pending_ |= clsRow::kNegate; break;
                case '=':
                    pending_ |= (pending_ & clsRow::kEqual) ? clsRow::kAlwaysTrue : clsRow::kEqual;
                    break;
                case '<': pending_ |= clsRow::kLess; break;
                case '>': pending_ |= clsRow::kGreater; break;
                case '#': pending_ |= clsRow::kAsText; break;
                case '%': pending_ |= clsRow::kPattern; break;
                default: pending_ |= clsRow::kExchange; break;
            }
            continue;
        }
        if (first == '(' || first == ')') {
            if (first == '(' ? OpenGroup() : CloseGroup()) continue;
            return Fail("a bracket group that reads otherwise than left to right: ", token);
        }
        if (first == ':' || first == ';' || first == '^') {
            // Repeats the last comparison's field and operator: Code=1;2 is Code=1 or Code=2.
            if (expect_ != Expect::kConnector)
                return Fail("a repetition out of its place: ", token);
            connectors_.push_back(first == ':' ? kAnd : first == ';' ? kOr : kXor);
            operands_.push_back(operands_[operands_.size() - 2]);
            words_.push_back(words_.back());
            expect_ = Expect::kRepeated;
            continue;
        }
        if (token == "and" || token == "or" || token == "xor") {
            if (expect_ != Expect::kConnector) return Fail("a connector out of its place: ", token);
            connectors_.push_back(token == "and" ? kAnd : token == "or" ? kOr : kXor);
            expect_ = Expect::kFirst;
            continue;
        }
        if (expect_ == Expect::kConnector) return Fail("no and, or, xor before ", token);
        if (!AddOperand(tokens, i, token, table, scratch)) return false;
    }
    if (expect_ != Expect::kConnector) {
        failure_ = "a comparison left unfinished";
        return false;
    }
    if (!groups_.empty()) {
        failure_ = "a bracket that is not closed";
        return false;
    }
    // The formulas each comparison computes.
    const auto formulaOf = [&](int operand) {
        return operand < 0 ? formulaOf_[static_cast<std::size_t>(~operand)] : nullptr;
    };
    for (std::size_t j = 0; j < words_.size(); ++j)
        formulasIn_.push_back({formulaOf(operands_[2 * j]), formulaOf(operands_[2 * j + 1])});
    return true;
}

// The letter a constant compared with a column of letter is read in: the column's, but for a
// whole number beyond what a double holds against a column of doubles (2^53 + 1), which stays
// a text, so that the one order of values reads it whole (NumberOfText), as a braced formula
// reads its literal.
char ConstantLetter(char letter, const clsString& text) {
    if (ElementLetter(letter) != 'F') return letter;
    const Number number = NumberOfText(text);
    constexpr std::uint64_t kTwo53 = std::uint64_t{1} << 53;
    return number.kind == Number::Kind::kInteger && number.magnitude >= kTwo53 ? 'T' : letter;
}

bool CompiledWhere::AddOperand(const clsCStrings& tokens, int& i, const clsString& token,
                               const clsRowSet& table, clsRowData& scratch) {
    // The second operand closes the comparison's operator; the first leaves a "!" before it
    // waiting for the comparison's own operator.
    if (expect_ == Expect::kOperator) {
        if (!(pending_ & kComparing)) return Fail("no operator before ", token);
        if ((pending_ & clsRow::kEqual) && (pending_ & (clsRow::kAsText | clsRow::kPattern))) {
            failure_ = "\"=\" with \"#\" or \"%\"";
            return false;
        }
        words_.push_back(pending_);
        pending_ = 0;
    }
    expect_ = expect_ == Expect::kFirst ? Expect::kOperator : Expect::kConnector;

    const char first = token.GetFirst();
    if (IsNameStart(first)) {
        const int column = table.GetLocalFieldColumn(token);
        if (column < 0) return Fail("no field ", token);
        operands_.push_back(column);
        lastField_ = column;
        return true;
    }
    char letter = lastField_ >= 0 ? table.GetFieldTypeByColumn(lastField_) : 'T';
    clsString text = token;
    if (first == '\'' || first == '"') {
        text.StripQuotes(true, 0);
        letter = ConstantLetter(letter, text);
    } else if (first == '{') {
        // The formula as written up to the brace that closes this one.
        text = clsString();
        for (int depth = 1; ++i < tokens.Count();) {
            const clsString& inside = *tokens[i];
            depth += inside == "{" ? 1 : inside == "}" ? -1 : 0;
            if (depth == 0) break;
            text += inside;
        }
        letter = '=';
        hasFormula_ = true;
    } else if (first == '}') {
        return Fail("a brace that does not pair: ", token);
    } else if (!IsNumber(text)) {
        // Unquoted, a constant is a number.
        return Fail("no field, number, quoted text or braced formula: ", token);
    } else {
        letter = ConstantLetter(letter, text);
    }
    clsField* cell = scratch.AddField(letter, letter == '=' ? text : clsString::sEmpty);
    if (!cell || constants_.Add(cell, -1) < 0) {
        failure_ = "not enough memory";
        return false;
    }
    // The scratch row is in no slot: its formula reads the row under test at once.
    auto* formula = dynamic_cast<clsTFormulaField<clsString>*>(cell);
    if (formula) {
        formula->SetOutsideSlots();
        formulas_.push_back(formula);
    }
    formulaOf_.push_back(formula);
    cell->SetValueFromText(text, 0);
    operands_.push_back(-constants_.Count());
    return true;
}

template <bool Formulas>
bool CompiledWhere::Test(const clsRow& row) {
    bool result = Comparison<Formulas>(row, 0);
    for (std::size_t j = 1; j < words_.size(); ++j) {
        if constexpr (Formulas)
            if (failed_) return false;
        switch (connectors_[j - 1]) {
            case kAnd:
                if (result) result = Comparison<Formulas>(row, j);
                break;
            case kOr:
                if (!result) result = Comparison<Formulas>(row, j);
                break;
            default:
                result = result != Comparison<Formulas>(row, j);
                break;
        }
    }
    return result;
}

// Whether name can name a variable: name bytes, the first no digit.
bool IsVariableName(const clsString& name) {
    if (name.IsEmpty() || dorvbase::IsAsciiDigit(name.GetFirst())) return false;
    for (int i = 0; i < name.Length(); ++i)
        if (!IsNameByte(name[i])) return false;
    return true;
}

// Where a value stands glued to the quoted text before it outside braces ('p'q, 'p'"q",
// 'p'{q}: the formula would read 'p' and pass over the rest); -1 when nowhere. A doubled quote
// stays inside its text.
int GluedToQuotedText(const clsString& text) {
    for (int i = 0; i < text.Length();) {
        const int end = ProtectedEnd(text, i);
        if (end == i) {
            ++i;
            continue;
        }
        const char open = text[i];
        if (open != '{' && end < text.Length()) {
            const char next = text[end];
            if (IsNameByte(next) || next == '{' || ((next == '\'' || next == '"') && next != open))
                return end;
        }
        i = end;
    }
    return -1;
}

}  // namespace

clsString clsRowSet::CaughtText() {
    try {
        throw;
    } catch (const char* why) {
        return why;
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "an unknown failure";
    }
}

// ---------------------------------------------------------------- select

clsRowSet* clsRowSet::FindTable(const clsString& name) const {
    clsRowSet* table = archive_->GetRowSet(name);
    return table && !table->LostSource() ? table : nullptr;
}

int clsRowSet::ExecuteSelect(const clsString& statement, bool deleteMode, bool firstOnly) {
    const StatementText told(*this, statement);
    try {
        // The text kept as the query; its clauses, read whole.
        query_ = statement.NoDoubleSpaces(false);
        query_.RTrim();
        clsStrings clauses;
        clsString why;
        if (!SplitClauses(query_, kSelectKeywords, clauses, why)) return Refuse(why);
        if (clauses.Search(clsString("from ")) < 0) return Refuse("no from clause");
        // The first table and the join text after it.
        clsString table;
        clsString joinText;
        SplitFirstWord(Clause(clauses, "from "), table, joinText);
        const clsRowSet* found = FindTable(table);
        // A table linked to a database joins nothing here; one passed through sends the
        // statement as written.
        if (found && !found->TableInfo().odbcDatabase.IsEmpty()) {
            if (!joinText.IsEmpty() && !found->TableInfo().odbcPassThrough)
                return Refuse("a table linked to a database takes nothing after its name");
            joinText = clsString();
        }
        if (joinText.IsEmpty()) return Select(clauses, deleteMode, firstOnly);
        // A delete deletes from one table only.
        if (deleteMode) return Refuse("a delete names one table");
        return SelectWithJoins(table, joinText, clauses, firstOnly);
    } catch (const char* why) {
        // The library's own failures (a row or field that cannot be made, a formula that
        // would overwrite itself or cannot be read) are thrown as messages and leave no row;
        // other exceptions are not hidden.
        Clear();
        if (why != kTold) Refuse(why);
        return -1;
    }
}

int clsRowSet::Select(const clsStrings& clauses, bool deleteMode, bool firstOnly) {
    // The row set starts empty; the clauses.
    Clear();
    const clsString list = Clause(clauses, "select ");
    clsString tableName;
    clsString rest;
    SplitFirstWord(Clause(clauses, "from "), tableName, rest);
    const clsString order = Clause(clauses, "order by ");
    if (!order.IsEmpty()) firstOnly = false;
    if (!Clause(clauses, "having ").IsEmpty()) return Refuse("a having without a join");
    // The table becomes the source.
    clsRowSet* table = FindTable(tableName);
    if (!table) return Refuse(tableName + ": no such table");
    SetSource(table);
    // The columns: "*", or Name, Name[element], count(*)as Name, each maybe after the table's
    // name and ".".
    if (list == "*") {
        for (int column = 0; column < table->GetFieldsCount(); ++column) {
            selectMap_.cAdd(column, 1);
            arrayIndexes_.cAdd(0, 1);
        }
    } else {
        clsStrings items;
        SplitOutsideProtected(list, ',', items);
        const clsString prefix = tableName + ".";
        for (int i = 0; i < items.Count(); ++i) {
            clsString name;
            int element = 0;
            if (!ReadSelectItem(items.GetString(i), name, element))
                return Refuse(tableName + ": no column " + items.GetString(i));
            if (name.Is(prefix, dorvbase::scStartsWith)) name = name.xMid(prefix.Length());
            const int column = table->GetLocalFieldColumn(name);
            if (column < 0) return Refuse(tableName + ": no field " + name);
            selectMap_.cAdd(column, 1);
            arrayIndexes_.cAdd(element, 1);
        }
    }
    clsString names;
    clsString types;
    for (int i = 0; i < selectMap_.Count(); ++i) {
        names.Append(table->GetFieldName(*selectMap_[i]), ",");
        types.AddChar(table->GetFieldTypeByColumn(*selectMap_[i]));
    }
    tableInfo_.SetFieldNames(names);
    tableInfo_.fieldTypes = types;
    tableInfo_.orderBy = order;
    // The order by is read before any row.
    if (!ReadsOrder(order)) return -1;
    // The rows that pass.
    if (!AddFiltered(Clause(clauses, "where "), deleteMode, firstOnly, false)) return -1;
    // Sorted, and the linked fields built.
    if (rows_.Count() > 0 && !deleteMode) Sort(order);
    BuildLinkedFields();
    return rows_.Count();
}

bool clsRowSet::AddFiltered(const clsString& where, bool deleteMode, bool firstOnly,
                            bool inPlace) {
    clsRowSet* filtered = inPlace ? this : source_;
    if (!filtered) {
        Refuse("no table to filter");
        return false;
    }
    // The table's own filter goes in front of the where clause.
    clsString condition = where;
    const clsTableInfo& info = filtered->tableInfo_;
    clsUser* user = archive_->GetCurrentUser();
    if (info.filterEnabled && !info.filterFormula.IsEmpty() && user) {
        clsString filter;
        if (user->Risolvi(info.filterFormula, filter, true, true) == 0 && !filter.IsEmpty())
            condition = condition.IsEmpty() ? filter : filter + " and " + condition;
    }
    if (!info.odbcDatabase.IsEmpty()) return AddFilteredOdbc(*filtered, condition);

    const int count = filtered->rows_.Count();
    // The result's slots are made once; the rows to delete are deleted together at the end.
    const int room = firstOnly ? 1 : count;
    if (!inPlace && !deleteMode && !ReserveSlots(rows_.Count() + room)) {
        Refuse("not enough memory");
        return false;
    }
    std::vector<int> doomed;
    // No condition: every row.
    if (condition.IsEmpty()) {
        if (inPlace) return true;
        for (int slot = 0; slot < count; ++slot) {
            clsRow* row = filtered->rows_.GetItem(slot);
            if (!row) continue;
            if (deleteMode)
                doomed.push_back(slot);
            else if (!row->GetDeleted() && !row->GetTemporary())
                AddReference(row);
        }
        filtered->DeleteSlots(doomed);
        return true;
    }
    // The clause, compiled once; its constants are cells of a row in no slot. Each formula in
    // it is read before any row: one that cannot be read fails the statement.
    clsRowData scratch(filtered, false);
    CompiledWhere clause;
    const bool compiled = clause.Compile(condition, *filtered, scratch);
    for (const clsTFormulaField<clsString>* formula : clause.Formulas())
        if (Unread("where {" + formula->GetFormula() + "}", formula->GetFormula())) throw kTold;
    if (!compiled) {
        Refuse(clause.Failure());
        return false;
    }
    // A formula operand reads the row under test through the parser.
    if (!clause.HasFormula()) user = nullptr;
    const bool formulas = !clause.Formulas().empty();
    const clsVariableLevel level(user);
    // Each row in slot order.
    for (int slot = 0; slot < count; ++slot) {
        clsRow* row = filtered->rows_.GetItem(slot);
        if (!row || row->GetDeleted() || row->GetTemporary()) continue;
        if (user) user->ImpostaRowSetVariabili(filtered, slot);
        const bool passes = formulas ? clause.Test<true>(*row) : clause.Test<false>(*row);
        // A formula that fails on a row (a function that refuses its arguments' values) fails
        // the statement there, before any row is deleted or any reference kept.
        if (const clsTFormulaField<clsString>* formula = clause.Failed()) {
            RowFails("where {" + formula->GetFormula() + "}", formula->GetError(), true);
            throw kTold;
        }
        if (inPlace) {
            if (!passes) doomed.push_back(slot);
            continue;
        }
        if (!passes) continue;
        if (deleteMode)
            doomed.push_back(slot);
        else
            AddReference(row);
        if (firstOnly) break;
    }
    if (inPlace) {
        DestroyRows(doomed);
        CloseUpSlots();
    } else {
        filtered->DeleteSlots(doomed);
    }
    return true;
}

void clsRowSet::CloseUpSlots() {
    std::vector<clsRow*> kept;
    kept.reserve(static_cast<std::size_t>(rows_.Count()));
    for (int slot = 0; slot < rows_.Count(); ++slot)
        if (clsRow* row = rows_.GetItem(slot)) kept.push_back(row);
    rows_.Clear(false, true);  // the array stays: adding the rows back cannot fail
    for (clsRow* row : kept) rows_.Add(row, -1);
    tableInfo_.rowCount = rows_.Count();
    ++changes_;
}

clsRowData* clsRowSet::NewResultRow() {
    std::unique_ptr<clsRowData> row(clsRowData::NewInStore(this));
    clsRowData* made = row.get();
    if (dorvbase::HandOver(rows_, std::move(row), -1) < 0) return nullptr;
    made->flags_ |= clsRow::kHeld;
    return made;
}

// ---------------------------------------------------------------- delete and update

int clsRowSet::ExecuteDelete(const clsString& statement) {
    const StatementText told(*this, statement);
    if (const int sent = TestExternalExecute(statement, 2)) return sent;
    // "delete from T where W" runs as the select of the rows to delete.
    constexpr const char* kDeleteFrom = "delete from";
    if (!KeywordAt(statement, 0, kDeleteFrom)) return Refuse("no delete from");
    clsString rest = statement.xMid(static_cast<int>(std::strlen(kDeleteFrom)));
    return ExecuteSelect("select * from " + rest.Trim(), true, false);
}

int clsRowSet::ExecuteUpdate(const clsString& statement) {
    const StatementText told(*this, statement);
    if (const int sent = TestExternalExecute(statement, 1)) return sent;
    clsStrings clauses;
    clsString why;
    if (!SplitClauses(statement, kUpdateKeywords, clauses, why)) return Refuse(why);
    if (clauses.Search(clsString("set ")) < 0) return Refuse("no set clause");
    return Update(clauses);
}

int clsRowSet::Update(const clsStrings& clauses) {
    try {
        // The table, local or linked to a database that answers.
        const clsString table = Clause(clauses, "update ");
        const clsString where = Clause(clauses, "where ");
        const clsString order = Clause(clauses, "order by ");
        const clsRowSet* found = FindTable(table);
        clsUser* user = archive_->GetCurrentUser();
        // A linked table's database that did not answer is told by LinkedDatabase.
        if (!found) return Refuse(table + ": no such table");
        if (!found->TableInfo().odbcDatabase.IsEmpty()) return -1;
        if (!user) return Refuse(table + ": no user to compute the assignments");
        // Name=expression, split outside quotes, braces and brackets; an expression in braces
        // is the formula inside them. Each item is read before any row: a name (a field of the
        // table, or a variable) and an expression that can be read. The columns are found
        // once.
        const clsString expressions = Clause(clauses, "set ");
        clsStrings assignments;
        clsStrings parts;
        SplitOutsideProtected(expressions, ',', parts);
        for (int i = 0; i < parts.Count(); ++i) {
            const clsString part = parts.GetString(i);
            const int equals = part.FindChar('=');
            clsString name = equals < 0 ? part : part.xLeft(equals);
            clsString expression = equals < 0 ? clsString() : part.xMid(equals + 1);
            name.Trim(' ', true, false);
            expression.Trim(' ', true, false);
            if (!IsVariableName(name) || expression.IsEmpty())
                return Refuse(part + " is no assignment Name=value");
            // A qualified name names a field of the table, as the bare name does (T.X is X);
            // only a bare name can be a variable.
            if (name.FindChar('.') >= 0) {
                const clsString prefix = table + ".";
                if (!name.Is(prefix, dorvbase::scStartsWith) ||
                    found->GetLocalFieldColumn(name.xMid(prefix.Length())) < 0)
                    return Refuse(name + " is no field of " + table);
                name = name.xMid(prefix.Length());
            }
            if (const int glued = GluedToQuotedText(expression); glued >= 0)
                return Refuse("a word left over: " + expression.xMid(glued));
            if (expression.GetFirst() == '{' && expression.GetLast() == '}' &&
                ProtectedEnd(expression, 0) == expression.Length())
                expression = expression.xMid(1, expression.Length() - 2);
            if (Unread("set " + name, expression)) return -1;
            assignments.AddString(name, expression, false, false);
        }
        // The rows to update, as a view.
        clsString select = "select * from " + table;
        if (!where.IsEmpty()) select += " where " + where;
        if (!order.IsEmpty()) select += " order by " + order;
        const int rows = ExecuteSelect(select, false, false);
        if (rows < 0) return -1;
        std::vector<int> columns;
        for (int i = 0; i < assignments.Count(); ++i)
            columns.push_back(GetLocalFieldColumn(assignments.GetKeyAsString(i)));
        // Row by row: the row's fields as variables, by their names and under the table's
        // (the formula columns that the assignments name with their values), then each
        // assignment in order, a later one reading an earlier one's name. Every row's values
        // are computed before any cell is written: an assignment that fails on a row (a value
        // its function refuses, a division by zero) fails the update with no row written, and
        // the archive tells it. The row's variables go after the last row; a variable that is
        // no column stays.
        clsRowVariablesGuard published(*this, clsString::sEmpty, expressions);
        published.Add(*this, table, expressions);
        const std::size_t width = columns.size();
        std::vector<int> slots;           // the rows updated, in order
        std::vector<clsOperando> values;  // width per row
        slots.reserve(static_cast<std::size_t>(rows));
        values.reserve(static_cast<std::size_t>(rows) * width);
        clsString text;
        for (int slot = currentRow_ < 0 ? 0 : currentRow_; slot < rows_.Count(); ++slot) {
            if (!rows_.GetItem(slot)) continue;
            currentRow_ = slot;
            AddVariables(clsString::sEmpty, kCurrentRow, expressions);
            AddVariables(table, kCurrentRow, expressions);
            slots.push_back(slot);
            values.resize(values.size() + width);
            clsOperando* value = values.data() + values.size() - width;
            for (int i = 0; i < assignments.Count(); ++i, ++value) {
                const int code = user->Risolvi(assignments.GetString(i), text, true, true, value);
                if (code != 0 && RowFails("set " + assignments.GetKeyAsString(i), code, true)) {
                    Clear();
                    return -1;
                }
                user->AggiungiVariabile(assignments.GetKeyAsString(i), *value);
            }
        }
        // Then every row's cells, in order; a text that is no date nor number gives a date
        // column the empty date, told.
        for (std::size_t r = 0; r < slots.size(); ++r)
            for (std::size_t i = 0; i < width; ++i) {
                if (columns[i] < 0) continue;
                const clsOperando& value = values[r * width + i];
                SetFormulaValueByColumn(columns[i], value, slots[r], GetArrayIndex(columns[i]));
                if (value.GetType() == clsOperando::kText && !value.IsDate())
                    TellNoDate("set " + assignments.GetKeyAsString(static_cast<int>(i)) + "=" +
                                   assignments.GetString(static_cast<int>(i)),
                               columns[i], value.TextOf(text));
            }
        // After the last row.
        currentRow_ = kEof;
        return rows;
    } catch (...) {
        return Refuse(CaughtText());
    }
}

// ---------------------------------------------------------------- insert

int clsRowSet::ExecuteInsertInto(const clsString& statement) {
    const StatementText told(*this, statement);
    if (const int sent = TestExternalExecute(statement, 2)) return sent;
    clsStrings clauses;
    clsString why;
    if (!SplitInsert(statement, clauses, why)) return Refuse(why);
    return InsertInto(clauses);
}

int clsRowSet::InsertInto(const clsStrings& clauses) {
    return AddRecord(Clause(clauses, "insert into "), Clause(clauses, "("),
                     Clause(clauses, "values("));
}

int clsRowSet::AddRecord(const clsString& table, const clsString& fields, const clsString& values) {
    const StatementText told(*this,
                             "insert into " + table + "(" + fields + ")values(" + values + ")");
    try {
        // The table; an unknown one fails.
        const clsRowSet* found = FindTable(table);
        if (!found) return Refuse(table + ": no such table");
        clsString fieldList = CleanStatement(fields);
        const clsString valueList = CleanStatement(values);
        // A linked table.
        if (!found->TableInfo().odbcDatabase.IsEmpty())
            return AddRecordOdbc(*found, table, fields, valueList);
        // The fields, each a column of the base row set or DummyROWID (kIdColumn), and at
        // most as many values, read before the row is made; a missing value is empty.
        clsRowSet* base = const_cast<clsRowSet*>(found)->GetBaseRowSet();
        if (fieldList.IsEmpty()) fieldList = found->GetFields();
        const clsString subject =
            "insert into " + table + "(" + fieldList + ")values(" + valueList + ")";
        clsStrings names;
        clsStrings parts;
        SplitOutsideProtected(fieldList, ',', names);
        SplitOutsideProtected(valueList, ',', parts);
        if (parts.Count() == 0) return Refuse("no values");
        if (parts.Count() > names.Count())
            return Refuse(clsString(parts.Count(), 0) + " values for " +
                          clsString(names.Count(), 0) + " fields");
        // Each field once; a formula column computes its value and takes none.
        constexpr int kIdColumn = -2;
        std::vector<int> columns;
        for (int i = 0; i < names.Count(); ++i) {
            const clsString name = names.GetString(i);
            const int column = name == "DummyROWID" ? kIdColumn : base->GetLocalFieldColumn(name);
            if (column == -1) return Refuse("no field " + name);
            if (std::find(columns.begin(), columns.end(), column) != columns.end())
                return Refuse(name + " named twice");
            if (i < parts.Count() && column >= 0 && base->GetFieldTypeByColumn(column) == '=')
                return Refuse(name + " is a formula column and takes no value");
            columns.push_back(column);
        }
        // A value is NULL, one quoted text or a text without quotes, which a number cell (and
        // the row's id) must read as its number.
        for (int i = 0; i < parts.Count(); ++i) {
            const clsString value = parts.GetString(i);
            if (value.IsEmpty()) return Refuse("an empty value");
            if (IsQuotedText(value) || value == "NULL") continue;
            if (value.FindChar('\'') >= 0 || value.FindChar('"') >= 0)
                return Refuse("no value: " + value);
            const int column = columns[static_cast<std::size_t>(i)];
            if ((column == kIdColumn || TakesNumber(base->GetFieldTypeByColumn(column))) &&
                !IsNumber(value))
                return Refuse(value + " is no number for " + names.GetString(i));
        }
        // A new row of the base row set, filled field by field.
        clsRow* row = base->NewLocalDataRow();
        if (!row) return Refuse(table + ": no row can be added");
        for (int i = 0; i < names.Count(); ++i) {
            clsString value = parts.GetString(i);
            if (value == "NULL")
                value = clsString();
            else
                value.StripQuotes(true, 0);
            const int column = columns[static_cast<std::size_t>(i)];
            if (column == kIdColumn) {
                const auto id = static_cast<unsigned int>(value.GetInt64(0));
                if (id != 0) row->SetIdObj(id);
                continue;
            }
            const int* element = arrayIndexes_.GetItem(column);
            row->SetTextFieldByColumn(column, value, element ? *element : 0);
            base->TellNoDate(subject, column, value);
        }
        return 1;
    } catch (...) {
        return Refuse(CaughtText());
    }
}

// ---------------------------------------------------------------- linked tables

int clsRowSet::TestExternalExecute(const clsString& statement, int skip) {
    // The word after skip words, up to its "(".
    clsString word;
    int pos = 0;
    for (int i = 0; i <= skip; ++i) {
        if (pos < 0) return 0;
        statement.TokenInto(word, ' ', pos, false, true);
    }
    const int paren = word.FindChar('(');
    if (paren >= 0) word = word.xLeft(paren);
    if (word.IsEmpty()) return 0;
    // The table becomes the source; only a linked table is fetched.
    clsRowSet* table = archive_->GetRowSet(word);
    SetSource(table);
    if (!table || table->tableInfo_.odbcDatabase.IsEmpty()) return 0;
    ClearLocalRows();
    return ExecuteOnOdbc(table->tableInfo_, statement);
}

}  // namespace tavrile
