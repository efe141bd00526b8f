// CaseOrder.h
// The one order of texts that ignores letter case, which clsString's comparisons, the formula
// language's list functions, the tally of FEN positions and the row sort all follow.
#pragma once

#include <string_view>

namespace dorvbase {

// Negative, 0 or positive as a sorts before, with or after b: byte by byte up to the shorter
// text's end with ASCII letters read as lower case and the other bytes by their unsigned values
// (so "_" sorts before "a" and "A", and bytes from 0x80 after every ASCII byte), stopping at a
// NUL byte the two share (what follows it is not read); then the shorter text first.
int CompareNoCase(std::string_view a, std::string_view b);

}  // namespace dorvbase
