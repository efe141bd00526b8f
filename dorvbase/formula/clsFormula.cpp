// clsFormula.cpp
// The formula analyser: the tokeniser that turns a formula into a postfix list of nodes with
// an operator stack, the tree built from that list, and the formula's names.
#include "dorvbase/formula/clsFormula.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "dorvbase/collections/HandOver.h"
#include "dorvbase/text/Ascii.h"

namespace dorvbase {

namespace {

using opTypes = clsOper::opTypes;
using NodePtr = std::unique_ptr<clsOper>;

// Control bytes, the blank and every byte of 128 or more separate tokens.
bool IsBlank(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte <= 32 || byte >= 128;
}

bool IsQuote(char c) {
    return c == '"' || c == '\'';
}

bool IsNameChar(char c) {
    switch (c) {
        case '$':
        case '.':
        case ':':
        case '[':
        case ']':
        case '_':
            return true;
        default:
            return IsAsciiAlnum(c);
    }
}

bool IsComparisonChar(char c) {
    return c == '#' || c == '<' || c == '=' || c == '>';
}

// The analyser's own precedences; 0 for a character that is no operator.
int OperatorPrecedence(char c) {
    switch (c) {
        case '^':
            return 7;
        case '*':
        case '/':
        case '\\':
            return 6;
        case '+':
        case '-':
            return 5;
        case '&':
            return 4;
        default:
            return IsComparisonChar(c) ? 3 : 0;
    }
}

// Inserts child into parent at pos (appends for pos < 0); parent owns it from then on.
void AddChild(clsOper& parent, NodePtr child, int pos) {
    if (HandOver(parent, std::move(child), pos) < 0) throw "not enough memory";
}

// Takes the last child off parent without deleting it; null when there is none.
NodePtr TakeLastChild(clsOper& parent) {
    const int last = parent.Count() - 1;
    if (last < 0) return nullptr;
    NodePtr child(parent.GetItem(last));
    parent.Items()[last] = nullptr;  // detached first, so Remove deletes nothing
    parent.Remove(last, false);
    return child;
}

// One left-to-right pass over a formula, appending nodes to the output list.
class Tokeniser {
public:
    Tokeniser(const clsString& formula, clsOper& output)
        : text_(formula.c_str()), length_(formula.Length()), output_(output) {}

    void Run() {
        while (true) {
            SkipBlanks();
            if (pos_ >= length_) break;
            bool afterOperand = false;
            if (ReadToken(afterOperand)) {
                SkipBlanks();
                if (pos_ >= length_) break;
                // A token right after another (a AND b) is read as a token, not skipped.
                if (IsQuote(text_[pos_]) || IsNameChar(text_[pos_])) continue;
            }
            HandleChar(afterOperand);
        }
        while (!stack_.empty()) MoveTopToOutput();
    }

private:
    void SkipBlanks() {
        while (pos_ < length_ && IsBlank(text_[pos_])) ++pos_;
    }

    // Reads a quoted literal (to the matching quote, or the end of the text) or a name. AND
    // and OR go onto the stack, other tokens to the output. False when no token starts here.
    bool ReadToken(bool& afterOperand) {
        const int start = pos_;
        if (IsQuote(text_[pos_])) {
            const char* close = std::find(text_ + pos_ + 1, text_ + length_, text_[pos_]);
            pos_ = static_cast<int>(close - text_) + (close < text_ + length_ ? 1 : 0);
        } else {
            while (pos_ < length_ && IsNameChar(text_[pos_])) ++pos_;
        }
        if (pos_ == start) return false;
        clsString token(text_ + start, pos_ - start);
        if (token == "AND" || token == "OR") {
            stack_.push_back(std::make_unique<clsOper>(opTypes::Operator, 2, 0, token));
        } else {
            AddChild(output_, std::make_unique<clsOper>(opTypes::Operand, 0, 0, token), -1);
            afterOperand = true;
        }
        return true;
    }

    // Consumes the character at pos_ (not the end of the text).
    void HandleChar(bool afterOperand) {
        const char c = text_[pos_++];
        if (c == '(') {
            if (afterOperand) {  // the operand names a function
                const int parameters = pos_ < length_ && text_[pos_] == ')' ? 0 : 1;
                const NodePtr name = TakeLastChild(output_);
                stack_.push_back(
                    std::make_unique<clsOper>(opTypes::Function, parameters, 0, name->Text()));
            } else {
                stack_.push_back(std::make_unique<clsOper>(opTypes::Group, 1, 0, "0", 1));
            }
        } else if (c == ')') {
            // Operators down to the group or function it closes, which goes too.
            while (!stack_.empty()) {
                const bool opener = stack_.back()->Precedence() <= 0;
                MoveTopToOutput();
                if (opener) break;
            }
        } else if (c == ',') {
            while (!stack_.empty() && stack_.back()->Precedence() > 0) MoveTopToOutput();
            if (!stack_.empty()) stack_.back()->AddParameter();
        } else if (const int precedence = OperatorPrecedence(c); precedence > 0) {
            const int start = pos_ - 1;
            if (pos_ < length_ && IsComparisonChar(text_[pos_])) ++pos_;
            while (!stack_.empty() && stack_.back()->Precedence() >= precedence) MoveTopToOutput();
            stack_.push_back(std::make_unique<clsOper>(opTypes::Operator, 2, precedence,
                                                       text_ + start, pos_ - start));
        }
        // any other character is skipped
    }

    void MoveTopToOutput() {
        NodePtr top = std::move(stack_.back());
        stack_.pop_back();
        AddChild(output_, std::move(top), -1);
    }

    const char* text_;
    int length_;
    int pos_ = 0;
    clsOper& output_;             // the formula's root: the postfix list
    std::vector<NodePtr> stack_;  // pending operators, groups and functions
};

}  // namespace

void clsFormula::Parse(const clsString& formula, bool buildTree) {
    root_.Clear(true, false);
    root_.SetKind(opTypes::Function);
    Tokeniser(formula, root_).Run();
    if (buildTree) CreateTree();
}

void clsFormula::CreateTree() {
    root_.SetKind(opTypes::Tree);
    NodePtr top = TakeLastChild(root_);
    if (!top) return;
    PopParameters(top.get());
    AddChild(root_, std::move(top), -1);
}

bool clsFormula::PopParameters(clsOper* node, int depth) {
    if (!node) return true;
    for (int i = 0; i < node->ParameterCount() && root_.Count() > 0; ++i) {
        if (depth >= kMaxTreeDepth) return false;
        NodePtr child = TakeLastChild(root_);
        const bool whole = PopParameters(child.get(), depth + 1);
        AddChild(*node, std::move(child), 0);
        if (!whole) return false;
    }
    return true;
}

int clsFormula::GetParameters(clsStrings& names, bool rewrite) const {
    clsString joined;
    for (int i = 0; i < root_.Count(); ++i)
        if (const clsOper* child = root_.GetItem(i)) joined += child->Parameters(rewrite);
    const char* text = joined.c_str();
    const int length = joined.Length();
    int pos = 0;
    while (pos < length) {
        if (text[pos] == ',' || text[pos] == ' ') {
            ++pos;
            continue;
        }
        const int start = pos;
        if (IsQuote(text[pos])) {
            // A quoted literal is left out whole, blanks and commas inside it included.
            const char* close = std::find(text + pos + 1, text + length, text[pos]);
            pos = static_cast<int>(close - text) + (close < text + length ? 1 : 0);
            continue;
        }
        while (pos < length && text[pos] != ',' && text[pos] != ' ') ++pos;
        if (!IsNameChar(text[start])) continue;
        const clsString name(text + start, pos - start);
        names.AddString(name, name, true, false);
    }
    return names.Count();
}

}  // namespace dorvbase
