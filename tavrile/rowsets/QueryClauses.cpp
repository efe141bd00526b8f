// QueryClauses.cpp
// A statement cleaned of needless blanks, its sections and their pairing, its keywords as whole
// words, and its clauses keyed by the keyword that opens them.
#include "tavrile/rowsets/QueryClauses.h"

#include <cstring>
#include <vector>

#include "dorvbase/text/Ascii.h"

namespace tavrile {

using dorvbase::clsString;

namespace {

// The bracket that closes open, 0 for a byte that opens none.
char Closing(char open) {
    // Only round, square and curly brackets have a closing byte, so Unpaired never matches a quote
    // or any other byte against one.
    return open == '(' ? ')' : open == '[' ? ']' : open == '{' ? '}' : 0;
}

// Only A to Z are folded; bytes from 0x80 and every other byte pass unchanged, so KeywordAt
// ignores case only for plain ASCII letters.
char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
}

// The length of keyword without its trailing blank.
int WordsLength(const char* keyword) {
    const int length = static_cast<int>(std::strlen(keyword));
    // "order by " has length 9 and yields 8, "from " yields 4; the keyword scan steps over these
    // counts and the clause then starts at the blank after the keyword.
    return length > 0 && keyword[length - 1] == ' ' ? length - 1 : length;
}

bool IsQuote(char c) {
    return c == '\'' || c == '"';
}

// The first byte at or after i that is no blank.
int SkipBlanks(const clsString& text, int i) {
    while (i < text.Length() && text[i] == ' ') ++i;
    // Only ' ' is stepped over, since the statement is cleaned; when the rest is all blanks the
    // result is the text's length.
    return i;
}

}  // namespace

bool IsNameStart(char c) {
    // The cast is needed because char may be signed, where c >= 0x80 could never hold; with it,
    // every byte of a multi-byte UTF-8 name counts as a name byte.
    return dorvbase::IsAsciiAlpha(c) || c == '_' || c == '@' ||
           static_cast<unsigned char>(c) >= 0x80;
}

bool IsNameByte(char c) {
    // With "." a name byte, "T.from" is one name, so KeywordAt finds no "from" inside it.
    return IsNameStart(c) || dorvbase::IsAsciiDigit(c) || c == '$' || c == '.';
}

int ProtectedEnd(const clsString& text, int i) {
    const int n = text.Length();
    // Callers pass i below the length; each caller tests the result against i to tell a section
    // from a plain byte.
    const char open = text[i];
    if (open == '\'' || open == '"') {
        // A doubled quote closes one section and opens the next.
        for (int k = i + 1; k < n; ++k)
            if (text[k] == open) return k + 1;
        // A quote never closed protects the whole rest of the text.
        return n;
    }
    if (open != '{') return i;
    // Depth starts at 0 and the loop starts on the opening brace itself, which raises it to 1. In
    // {a'}'b} the quoted '}' is skipped whole, so the section ends after the last brace, at 7.
    int depth = 0;
    for (int k = i; k < n;) {
        const char c = text[k];
        if (c == '\'' || c == '"') {
            k = ProtectedEnd(text, k);
            continue;
        }
        if (c == '{') ++depth;
        if (c == '}' && --depth == 0) return k + 1;
        ++k;
    }
    return n;
}

int SectionEnd(const clsString& text, int i) {
    const char open = text[i];
    // A byte that opens no bracket falls back to ProtectedEnd, so quotes and braces are sections
    // here too, and any other byte returns i.
    if (open != '(' && open != '[') return ProtectedEnd(text, i);
    const char close = Closing(open);
    for (int k = i + 1; k < text.Length();) {
        if (text[k] == close) return k + 1;
        // A nested section is skipped whole, so for MIN(X,(Y)) starting at 3 the inner ")" does
        // not close the outer bracket; a plain byte returns k and is stepped over by one.
        const int end = SectionEnd(text, k);
        k = end > k ? end : k + 1;
    }
    // A bracket never closed runs to the end.
    return text.Length();
}

int Unpaired(const clsString& text) {
    std::vector<int> open;  // the places of the brackets open
    for (int i = 0; i < text.Length(); ++i) {
        const char c = text[i];
        if (c == '\'' || c == '"') {
            const int close = text.FindChar(c, i + 1);
            // The first quote that never closes is reported at its own place.
            if (close < 0) return i;
            i = close;
        } else if (c == '{') {
            // A formula: its quotes and braces pair here, its brackets are the formula's own.
            int depth = 0;
            int k = i;
            for (; k < text.Length(); ++k) {
                if (text[k] == '\'' || text[k] == '"') {
                    const int close = text.FindChar(text[k], k + 1);
                    if (close < 0) return k;
                    k = close;
                } else if (text[k] == '{') {
                    ++depth;
                } else if (text[k] == '}' && --depth == 0) {
                    break;
                }
            }
            // The formula's brace never closed: reported at its opening brace, not at the end.
            if (k == text.Length()) return i;
            i = k;
        } else if (c == '(' || c == '[') {
            open.push_back(i);
        } else if (c == ')' || c == ']' || c == '}') {
            // Braces are consumed whole by the branch above, so a "}" reaching here always has no
            // brace open and is always reported.
            if (open.empty() || Closing(text[open.back()]) != c) return i;
            open.pop_back();
        }
    }
    // Of brackets left open, the earliest is reported: "(a[b" gives 0.
    return open.empty() ? -1 : open.front();
}

clsString UnpairedWhy(const clsString& text) {
    const int at = Unpaired(text);
    if (at < 0) return clsString();
    // The text from the bad byte to the end is shown.
    return "a quote, brace or bracket that does not pair: " + text.xMid(at);
}

bool IsQuotedText(const clsString& text) {
    const char quote = text.GetFirst();
    if (quote != '\'' && quote != '"') return false;
    // From "'it''s'": the quotes at 3 and 4 pair as a doubled quote, the quote at 6 is last and
    // gives true; "'a'b'" gives false at the "b", and a quote never closed, or a lone quote, ends
    // the loop with false.
    for (int i = 1; i < text.Length(); ++i) {
        if (text[i] != quote) continue;
        if (i + 1 == text.Length()) return true;
        if (text[++i] != quote) return false;
    }
    return false;
}

bool KeywordAt(const clsString& text, int i, const char* keyword) {
    // A name byte right before i means i is inside a word.
    if (i > 0 && IsNameByte(text[i - 1])) return false;
    const int length = WordsLength(keyword);
    if (i + length > text.Length()) return false;
    for (int k = 0; k < length; ++k)
        if (Lower(text[i + k]) != keyword[k]) return false;
    // A name byte right after rejects "fromage" for "from".
    return i + length == text.Length() || !IsNameByte(text[i + length]);
}

int SplitOutsideProtected(const clsString& text, char sep, dorvbase::clsStrings& out) {
    const int n = text.Length();
    // An empty text adds nothing; the count returned is of all of out, entries added before this
    // call included.
    if (n == 0) return out.Count();
    int start = 0;
    for (int i = 0; i < n;) {
        if (const int end = SectionEnd(text, i); end != i) {
            i = end;
            continue;
        }
        if (text[i] == sep) {
            // Sections were stepped over whole above, so a sep reached here is outside all of
            // them.
            out.AddString(clsString(text.c_str() + start, i - start));
            start = i + 1;
        }
        ++i;
    }
    // The last part is always added, so a trailing sep gives a final empty part.
    out.AddString(clsString(text.c_str() + start, n - start));
    return out.Count();
}

clsString CleanStatement(const clsString& statement) {
    const int n = statement.Length();
    clsString out;
    // Room for the whole input, as the output is never longer: sections are copied as they are and
    // a run of blanks gives at most one.
    out.Realloc(n + 1, false, false);
    for (int i = 0; i < n;) {
        // Blanks, tabs and line breaks inside quotes or braces are kept as written.
        const int end = ProtectedEnd(statement, i);
        if (end > i) {
            out.Add(statement.c_str() + i, end - i);
            i = end;
            continue;
        }
        const char c = statement[i++];
        if (!dorvbase::IsAsciiBlank(c)) {
            out.AddChar(c);
            continue;
        }
        // Of a run of blanks only the last can part two names or two quoted texts.
        const char last = out.Length() > 0 ? out[out.Length() - 1] : 0;
        // Each blank of a run looks at the byte right after it, so only the last blank of the run
        // sees the next real byte; in "a  b" the first blank sees a blank and is dropped, the
        // second sees "b" and adds one ' '. Leading and trailing runs meet 0 and vanish.
        const char next = i < n ? statement[i] : 0;
        if ((IsNameByte(last) && IsNameByte(next)) || (IsQuote(last) && IsQuote(next)))
            out.AddChar(' ');
    }
    return out;
}

bool SplitClauses(const clsString& statement, const char* const* keywords, int count,
                  dorvbase::clsStrings& out, clsString& why) {
    // Pairing is checked first, so every section the scan below steps over closes before the end.
    why = UnpairedWhy(statement);
    if (!why.IsEmpty()) return false;
    // 1. The keywords in their order, each at most once, outside sections.
    const int n = statement.Length();
    int next = 0;         // the first keyword that may still come
    int found = -1;       // the keyword found last
    int clauseStart = 0;  // where its clause begins
    const auto close = [&](int end) {
        // For "select a,b from T" the clause of "select " is " a,b ", with its blanks; Clause
        // trims them later.
        clsString text(statement.c_str() + clauseStart, end - clauseStart);
        out.AddString(clsString(keywords[found]), text, false, false);
        // The empty test comes after the entry is added, so on failure out ends with that clause.
        if (text.Trim().IsEmpty()) why = clsString(keywords[found]).Trim() + ": an empty clause";
        return why.IsEmpty();
    };
    for (int i = 0; i < n;) {
        if (const int end = SectionEnd(statement, i); end != i) {
            i = end;
            continue;
        }
        int k = 0;
        if (dorvbase::IsAsciiAlpha(statement[i]))
            while (k < count && !KeywordAt(statement, i, keywords[k])) ++k;
        if (!dorvbase::IsAsciiAlpha(statement[i]) || k == count) {
            ++i;
            continue;
        }
        // 2. Text before the first keyword, or a keyword out of its place.
        if (found < 0 && i > 0) {
            why = "text before " + clsString(keywords[k]).Trim() + ": " + statement.xLeft(i);
            return false;
        }
        // A keyword found twice also lands here, as next is one past the last found.
        if (k < next) {
            why = clsString(keywords[k]).Trim() + ": a keyword out of its place";
            return false;
        }
        // The keyword just found closes the clause of the one before it.
        if (found >= 0 && !close(i)) return false;
        found = k;
        next = k + 1;
        i += WordsLength(keywords[k]);
        clauseStart = i;
    }
    if (found < 0) {
        // No keyword was found anywhere outside sections.
        why = "no " + clsString(keywords[0]).Trim();
        return false;
    }
    return close(n);
}

bool SplitInsert(const clsString& statement, dorvbase::clsStrings& out, clsString& why) {
    why = UnpairedWhy(statement);
    if (!why.IsEmpty()) return false;
    constexpr const char* kInsertInto = "insert into";
    if (!KeywordAt(statement, 0, kInsertInto)) {
        why = "no insert into";
        return false;
    }
    // The table: the name up to its bracket.
    int i = SkipBlanks(statement, WordsLength(kInsertInto));
    const int tableStart = i;
    while (i < statement.Length() && statement[i] != '(' && statement[i] != ' ') ++i;
    const clsString table(statement.c_str() + tableStart, i - tableStart);
    i = SkipBlanks(statement, i);
    // "(fields)" then "values(values)", and nothing after.
    const auto list = [&](clsString& inside) {
        if (i >= statement.Length() || statement[i] != '(') return false;
        const int end = SectionEnd(statement, i);
        // Pairing has passed, so end - 1 is the closing bracket and end - i - 2 the length inside
        // it: "(a,b)" gives "a,b", "()" gives the empty text.
        inside = clsString(statement.c_str() + i + 1, end - i - 2);
        i = SkipBlanks(statement, end);
        return true;
    };
    clsString fields;
    clsString values;
    // An empty table means "(" follows "insert into" directly.
    if (table.IsEmpty() || !list(fields)) {
        why = "no table with its fields in brackets after insert into";
        return false;
    }
    if (!KeywordAt(statement, i, "values")) {
        why = "no values after the fields";
        return false;
    }
    i = SkipBlanks(statement, i + WordsLength("values"));
    if (!list(values)) {
        why = "no values in brackets";
        return false;
    }
    if (i < statement.Length()) {
        why = "text left over: " + statement.xMid(i);
        return false;
    }
    // The keys are spelled with their trailing blank or bracket, and readers must use the same
    // spelling.
    out.AddString(clsString("insert into "), table, false, false);
    out.AddString(clsString("("), fields, false, false);
    out.AddString(clsString("values("), values, false, false);
    return true;
}

bool ReadSelectItem(const clsString& item, clsString& name, int& element) {
    constexpr const char* kCount = "count(*)as ";
    const clsString named = item.Is(kCount, dorvbase::scStartsWith)
                                ? item.xMid(static_cast<int>(std::strlen(kCount)))
                                : item;
    const int bracket = named.FindChar('[');
    name = bracket < 0 ? named : named.xLeft(bracket);
    element = 0;
    if (bracket >= 0) {
        // Digits, and the bracket that closes, last.
        const clsString digits = named.xMid(bracket + 1, named.Length() - bracket - 2);
        // At most 9 digits, so the value, up to 999999999, fits an int; "Qty[]" has no digits and
        // fails.
        if (digits.IsEmpty() || named.GetLast() != ']' || digits.Length() > 9) return false;
        for (int i = 0; i < digits.Length(); ++i)
            if (!dorvbase::IsAsciiDigit(digits[i])) return false;
        element = static_cast<int>(digits.GetInt64(0));
    }
    // "[3]" has an empty name and fails; an item without a bracket gets element 0.
    return !name.IsEmpty();
}

bool ReadOrderItem(const clsString& item, clsString& name, bool& descending) {
    const int blank = item.FindChar(' ');
    name = blank < 0 ? item : item.xLeft(blank);
    const clsString direction = blank < 0 ? clsString() : item.xMid(blank + 1);
    descending = direction == "desc";
    // Only one word may follow the name: "Qty asc x" fails, as does a blank with an empty name
    // before it.
    return !name.IsEmpty() && (blank < 0 || descending || direction == "asc");
}

clsString Clause(const dorvbase::clsStrings& clauses, const char* keyword) {
    // The keyword must be spelled as SplitClauses keyed it, with its trailing blank: "from ", not
    // "from".
    clsString text = clauses.GetString(clsString(keyword));
    text.Trim();
    return text;
}

void SplitFirstWord(const clsString& text, clsString& first, clsString& rest) {
    const int blank = text.FindChar(' ');
    first = blank < 0 ? text : text.xLeft(blank);
    // With no blank, first is the whole text and rest is empty; "a b c" gives "a" and "b c".
    rest = blank < 0 ? clsString() : text.xMid(blank + 1);
    rest.Trim();
}

}  // namespace tavrile
