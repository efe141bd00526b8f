// LineFields.cpp
// The cutting of row text lines and of their files at TAB and LF outside quoted fields, and
// the quotes the line adds to the values of cells that do not quote their own.
#include "tavrile/fields/LineFields.h"

#include <cstring>
#include <memory>
#include <new>
#include <typeinfo>

#include "dorvbase/collections/HandOver.h"
#include "tavrile/fields/clsTField.h"

namespace tavrile {

using dorvbase::clsString;

namespace {

constexpr char kQuote = '"';

std::string_view View(const clsString& s) {
    return {s.c_str(), static_cast<std::size_t>(s.Length())};
}

// The closing quote of the quoted field that opens at open: the first double quote after it
// that is not one of a doubled pair; npos when there is none.
std::size_t ClosingQuote(std::string_view text, std::size_t open) {
    for (std::size_t i = open + 1; i < text.size(); i += 2) {
        const void* hit = std::memchr(text.data() + i, kQuote, text.size() - i);
        if (!hit) break;
        i = static_cast<std::size_t>(static_cast<const char*>(hit) - text.data());
        if (i + 1 == text.size() || text[i + 1] != kQuote) return i;
    }
    return std::string_view::npos;
}

// A field as the writer quotes it: a double quote first, and one that closes.
bool IsQuotedField(std::string_view field) {
    return !field.empty() && field[0] == kQuote && ClosingQuote(field, 0) != std::string_view::npos;
}

// A value that would not come back whole without quotes.
bool NeedsQuotes(std::string_view value) {
    if (!value.empty() && value[0] == kQuote) return true;
    for (const char c : value)
        if (c == '\t' || c == '\r' || c == '\n') return true;
    return false;
}

// A text cell (a formula cell too): its exchange text is quoted by the cell itself.
bool QuotesItself(const clsField& cell) {
    return typeid(cell) == typeid(clsTField<clsString>) ||
           dynamic_cast<const clsTField<clsString>*>(&cell) != nullptr;
}

}  // namespace

std::size_t LineFieldEnd(std::string_view text, std::size_t start, bool lineEnds) {
    std::size_t i = start;
    if (i < text.size() && text[i] == kQuote) {
        const std::size_t close = ClosingQuote(text, i);
        if (close != std::string_view::npos) i = close + 1;
    }
    while (i < text.size() && text[i] != '\t' && !(lineEnds && text[i] == '\n')) ++i;
    return i;
}

void NextLineField(const clsString& line, int& pos, clsString& field) {
    const std::string_view text = View(line);
    if (pos < 0 || static_cast<std::size_t>(pos) >= text.size()) {
        pos = -1;
        field.ClearExt(false, false);
        return;
    }
    const std::size_t start = static_cast<std::size_t>(pos);
    const std::size_t end = LineFieldEnd(text, start, false);
    field.SetStringN(static_cast<int>(end - start), text.data() + start, 0);
    pos = end + 1 < text.size() ? static_cast<int>(end + 1) : -1;
}

clsString LineValue(const clsField& cell, bool trim, const clsString& lineBreak) {
    clsString value = cell.GetValues(lineBreak);
    if (trim) value.Trim(' ', true, false);
    if (NeedsQuotes(View(value)) && !QuotesItself(cell)) return value.Quote(kQuote);
    return value;
}

void StoreLineField(clsField& cell, clsString& field, const clsString& lineBreak) {
    if (IsQuotedField(View(field)) && !QuotesItself(cell)) field.StripQuotes(true, kQuote);
    cell.SetValues(field, lineBreak);
}

bool SplitTextLines(std::string_view text, dorvbase::clsCStrings& lines) {
    for (std::size_t start = 0; start < text.size();) {
        // The line runs field by field up to the LF that ends it.
        std::size_t end = start;
        for (;;) {
            end = LineFieldEnd(text, end, true);
            if (end == text.size() || text[end] == '\n') break;
            ++end;  // past the TAB
        }
        const std::size_t next = end + 1;
        if (end > start && text[end - 1] == '\r') --end;
        if (end - start > static_cast<std::size_t>(clsString::kMaxFileBytes)) return false;
        std::unique_ptr<clsString> line;
        try {
            line = std::make_unique<clsString>(text.data() + start, static_cast<int>(end - start));
        } catch (const std::bad_alloc&) {
            return false;
        }
        if (dorvbase::HandOver(lines, std::move(line), -1) < 0) return false;
        start = next;
    }
    return true;
}

}  // namespace tavrile
