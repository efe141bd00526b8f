// QueryClauses.h
// The one reader of a statement's text, which every statement kind, the joins and the where
// clause call: the cleaning of needless blanks, the sections that keywords and separators do
// not reach into (quotes, braces, brackets) and their pairing, the keyword test, the clause
// splitter and the readers of lists, order items and the insert statement.
#pragma once

#include "dorvbase/text/clsString.h"
#include "dorvbase/text/clsStrings.h"

namespace tavrile {

inline constexpr const char* kSelectKeywords[] = {"select ", "from ", "where ", "order by ",
                                                  "having "};
inline constexpr const char* kUpdateKeywords[] = {"update ", "set ", "order by ", "where "};

// Whether a name (of a table, a field, a variable) may open with c: a letter, "_", "@" or a
// byte from 0x80. The where reads a token that opens so as a field.
bool IsNameStart(char c);
// Whether c may stand in a name: a byte a name may open with, a digit, "$" or ".". A keyword
// is a word of its own only where no such byte touches it, and the cleaning keeps a blank
// between two of them.
bool IsNameByte(char c);

// The end of the section that opens at text[i] and passes the cleaning unchanged: a text in
// single or double quotes, or a formula in braces (nested braces and quoted texts inside it);
// an unclosed one runs to the end. i itself when no section opens there.
int ProtectedEnd(const dorvbase::clsString& text, int i);

// As ProtectedEnd, and a bracket "(" or "[" up to the one that closes it (sections inside it
// skipped): the sections that no keyword and no list separator reaches into.
int SectionEnd(const dorvbase::clsString& text, int i);

// The place of the first quote, brace or bracket of text that does not pair (a quote never
// closed, an opening one never closed, a closing one with no opening one or with another kind
// open), or -1 when every one pairs. Inside quotes nothing else counts; inside braces (a
// formula) only quotes and braces, its brackets being the formula's own.
int Unpaired(const dorvbase::clsString& text);
// Why text does not pair ("a quote, brace or bracket that does not pair: }=1"), or the empty
// text when it does.
dorvbase::clsString UnpairedWhy(const dorvbase::clsString& text);

// Whether text is one text in single or double quotes, whole (a doubled quote inside it).
bool IsQuotedText(const dorvbase::clsString& text);

// Whether keyword (lower case, words parted by one blank, a trailing blank ignored: "order by
// ") stands at text[i] as whole words, letter case ignored: no name byte right before or after
// it. The statement is cleaned, so words are parted by one blank.
bool KeywordAt(const dorvbase::clsString& text, int i, const char* keyword);

// statement cleaned for splitting: outside protected sections a TAB, CR or LF reads as a
// blank, and a run of blanks stays, as one blank, only between two name bytes (IsNameByte) or
// two quoted texts, where taking it out would join two words into one; so the ends are trimmed
// and a cleaned statement cleans to itself. "select a, b from T where x = 1" becomes
// "select a,b from T where x=1", "where Qty\n>1" becomes "where Qty>1", while "where _u=1",
// "'a' 'b'", 'a  b', "a  b" and {T.L and -1} keep their blanks.
dorvbase::clsString CleanStatement(const dorvbase::clsString& statement);

// Adds to out, as clsStrings::AddText adds parts in ssOnlyValue mode, the parts of text between
// the separators sep outside sections (SectionEnd): a sep inside quotes, braces or brackets does
// not split ("X=MIN(X,2),Y=1" is two parts). Every part is added, empty ones too (",a," is three
// parts); an empty text adds none. Returns the count.
int SplitOutsideProtected(const dorvbase::clsString& text, char sep, dorvbase::clsStrings& out);

// Reads statement, which must open with keywords[0], into its clauses: each keyword is found as
// whole words outside sections (KeywordAt, SectionEnd); one not found is skipped. Appends one
// entry per keyword found, keyed by it, holding the text up to the next keyword found (or the
// end). False, with why set and out as far as it came, when the text is not read whole: a
// quote, brace or bracket that does not pair, text before the first keyword, a keyword out of
// the order of keywords (or found twice) or a keyword whose clause is empty.
[[nodiscard]] bool SplitClauses(const dorvbase::clsString& statement, const char* const* keywords,
                                int count, dorvbase::clsStrings& out, dorvbase::clsString& why);
template <int N>
[[nodiscard]] bool SplitClauses(const dorvbase::clsString& statement,
                                const char* const (&keywords)[N], dorvbase::clsStrings& out,
                                dorvbase::clsString& why) {
    return SplitClauses(statement, keywords, N, out, why);
}

// Reads "insert into Table(fields)values(values)" (cleaned; "values" in any case) into the
// entries "insert into ", "(" and "values(" of out, the table and the two lists as written.
// False, with why set, for any other text: a quote, brace or bracket that does not pair, a
// missing part or text left over.
[[nodiscard]] bool SplitInsert(const dorvbase::clsString& statement, dorvbase::clsStrings& out,
                               dorvbase::clsString& why);

// Reads an item of a select list: "Name", "Name[element]" (element a decimal number) or
// "count(*)as Name" (case ignored). False for any other text.
[[nodiscard]] bool ReadSelectItem(const dorvbase::clsString& item, dorvbase::clsString& name,
                                  int& element);

// Reads an item of an order by: "Name", "Name asc" or "Name desc" (case ignored), the name
// without blanks. False for any other text.
[[nodiscard]] bool ReadOrderItem(const dorvbase::clsString& item, dorvbase::clsString& name,
                                 bool& descending);

// The first clause under keyword with its blanks trimmed; empty when there is none.
dorvbase::clsString Clause(const dorvbase::clsStrings& clauses, const char* keyword);

// first: text up to the first blank; rest: the text after it, trimmed.
void SplitFirstWord(const dorvbase::clsString& text, dorvbase::clsString& first,
                    dorvbase::clsString& rest);

}  // namespace tavrile
