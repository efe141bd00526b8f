// LineFields.h
// How row text lines (clsRow::SaveColumnsTo, clsRowData::LoadFrom) and the files of such
// lines are cut, one rule for every reader: fields at TAB, lines at LF, but never inside a
// quoted field. A field that begins with a double quote runs to its closing quote (the first
// double quote after it that is not one of a doubled pair), whatever TABs, CRs and LFs lie
// between, and on to the TAB or line end after that; a quote that closes nowhere protects
// nothing, and its field ends at the next TAB or line end as an unquoted one does. The writer
// quotes what needs it: a text cell quotes its own exchange text, and any other value that
// holds a TAB, CR or LF or begins with a double quote is quoted on the line.
#pragma once

#include <cstddef>
#include <string_view>

#include "dorvbase/collections/clsC.h"
#include "dorvbase/text/clsString.h"
#include "tavrile/fields/clsField.h"

namespace tavrile {

// The end of the field that begins at start: the index of the TAB (with lineEnds, the TAB or
// LF) that ends it, or text.size().
std::size_t LineFieldEnd(std::string_view text, std::size_t start, bool lineEnds);

// The field of line at pos, cut by LineFieldEnd, quotes kept, into field (its buffer reused).
// As clsString::Token does, pos moves past the TAB after the field and becomes -1 once the
// line is exhausted (a TAB as the last byte ends it too); at pos -1 the field is empty.
void NextLineField(const dorvbase::clsString& line, int& pos, dorvbase::clsString& field);

// The value cell gives a line: its exchange text for lineBreak (GetValues), trimmed of blanks
// at both ends with trim, quoted when the cell does not quote it itself and it needs quotes.
dorvbase::clsString LineValue(const clsField& cell, bool trim,
                              const dorvbase::clsString& lineBreak);

// Stores a field of a line into cell (SetValues with lineBreak): a field quoted by the writer
// loses its quotes first, unless cell strips them itself (a text cell). field may change.
void StoreLineField(clsField& cell, dorvbase::clsString& field,
                    const dorvbase::clsString& lineBreak);

// Appends the lines of a file's text to lines: cut at every LF outside a quoted field, the
// CR before it dropped; nothing follows a last LF, and an empty text has no line. False when
// a line is longer than a string holds (clsString::kMaxFileBytes) or cannot be appended; the
// lines appended before stay.
[[nodiscard]] bool SplitTextLines(std::string_view text, dorvbase::clsCStrings& lines);

}  // namespace tavrile
