// clsParserLists.cpp
// The list and token functions over texts whose items are cut at one separator character:
// picking items, sorting, dropping repeated items, pairing two lists, evaluating a formula
// per item and adding or multiplying the numbers of one or several lists. Items are read as
// views into the list text, so no item is copied; results are appended to one buffer.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string_view>
#include <vector>

#include "dorvbase/text/BaseUtils.h"
#include "dorvbase/text/CaseOrder.h"
#include "dorvbase/text/clsNumberText.h"
#include "dorvbase/text/clsString.h"
#include "tavrile/formula/FunctionCode.h"
#include "tavrile/formula/clsParser.h"
#include "tavrile/formula/errori.h"

namespace tavrile {

using dorvbase::clsString;

namespace {

// Reads a list item by item as clsString::Token(separator, position, false, false) does:
// an item runs to the next separator or the end; a separator as the last character ends the
// list; the first read always yields an item (an empty text is one empty item); with the NUL
// separator the whole text is one item.
class ListReader {
public:
    ListReader(std::string_view text, char separator) : text_(text), separator_(separator) {}

    bool HasMore() const { return position_ >= 0; }
    int Position() const { return position_; }  // after the last item read; -1 at the end

    // The next item; the empty view once the list has ended.
    std::string_view Next() {
        if (position_ < 0) return {};
        const std::size_t start = static_cast<std::size_t>(position_);
        const std::size_t end = separator_ ? text_.find(separator_, start) : text_.npos;
        if (end == text_.npos) {
            position_ = -1;
            return text_.substr(start);
        }
        position_ = end + 1 < text_.size() ? static_cast<int>(end + 1) : -1;
        return text_.substr(start, end - start);
    }

private:
    std::string_view text_;
    char separator_;
    int position_ = 0;
};

std::string_view View(const clsString& s) {
    return {s.c_str(), static_cast<std::size_t>(s.Length())};
}

void Append(clsString& out, std::string_view item) {
    out.Add(item.data(), static_cast<int>(item.size()));
}

std::string_view TrimTrailingBlanks(std::string_view s) {
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

// The case-insensitive order of texts (dorvbase::CompareNoCase, as clsString compares).
bool LessNoCase(std::string_view a, std::string_view b) {
    return dorvbase::CompareNoCase(a, b) < 0;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && dorvbase::CompareNoCase(a, b) == 0;
}

char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::uint64_t HashNoCase(std::string_view s) {
    std::uint64_t h = 14695981039346656037u;  // FNV-1a
    for (const char c : s) h = (h ^ static_cast<unsigned char>(LowerAscii(c))) * 1099511628211u;
    return h;
}

// into += the count of an item: its part before merge read by the one number reader as an
// integer, truncated toward zero (0 when it is no number); false when the count or the sum
// lies outside 64 bits (an infinity or NaN too).
bool AddCount(std::int64_t& into, std::string_view item, char merge) {
    const dorvbase::clsNumberText count(item.substr(0, item.find(merge)));
    std::int64_t value = 0;
    if (count.IsNumber() &&
        count.ToInteger(INT64_MIN, INT64_MAX, value) != dorvbase::clsNumberText::Fit::kOk)
        return false;
    return !__builtin_add_overflow(into, value, &into);
}

// The separator given by an argument: its one character, or 0 when it has not exactly one.
char SingleSeparator(const clsString& s) {
    return s.Length() == 1 ? s[0] : 0;
}

void AppendNumber(clsString& out, double d) {
    clsOperando(d).AppendTo(out);
}

// The number of an item, read as clsString::GetDouble(0) reads a text; number is reused.
double ItemNumber(std::string_view item, clsString& number) {
    number.SetStringN(static_cast<int>(item.size()), item.data(), 0);
    return number.GetDouble(0);
}

// FSORT: the items sorted ignoring case and joined with the separator; an empty list has
// no item.
void SortList(std::string_view list, char separator, clsString& out) {
    if (list.empty()) return;
    std::vector<std::string_view> items;
    items.reserve(static_cast<std::size_t>(std::count(list.begin(), list.end(), separator)) + 1);
    ListReader reader(list, separator);
    while (reader.HasMore()) items.push_back(reader.Next());
    std::sort(items.begin(), items.end(), LessNoCase);
    for (std::size_t k = 0; k < items.size(); ++k) {
        if (k > 0 && separator) out.AddChar(separator);
        Append(out, items[k]);
    }
}

// FNOREP: the items in order, an item whose key (ignoring case) was seen before leaving an
// empty item in its place, which carries the empty key. The key is the item, or with a
// merge character the part after its first merge character; a repeated item then adds its
// count (AddCount) to the kept item's, and the kept item becomes the sum, merge and the key.
// False when a count or a sum lies outside 64 bits.
bool NoRepeats(std::string_view list, char separator, char merge, clsString& out) {
    if (list.empty()) return true;
    struct Item {
        std::string_view text;  // empty for an item left out
        std::string_view key;
        bool merged = false;
        std::int64_t sum = 0;  // the leading integer once merged
    };
    std::vector<Item> items;
    items.reserve(static_cast<std::size_t>(std::count(list.begin(), list.end(), separator)) + 1);
    // The kept items of the non-empty keys, by open addressing (-1: a free slot). The empty
    // key is tracked apart, since the items left out carry it.
    std::size_t slots = 16;
    while (slots < 2 * items.capacity()) slots *= 2;
    std::vector<int> table(slots, -1);
    constexpr int kUnseen = -1, kSeenNotKept = -2;
    int emptyKey = kUnseen;  // or the index of the kept item with the empty key

    ListReader reader(list, separator);
    while (reader.HasMore()) {
        Item item;
        item.text = reader.Next();
        item.key = item.text;
        if (merge) {
            const std::size_t at = item.text.find(merge);
            item.key = at == item.text.npos ? std::string_view() : item.text.substr(at + 1);
        }
        int* kept = &emptyKey;
        if (!item.key.empty()) {
            std::size_t s = HashNoCase(item.key) & (slots - 1);
            while (table[s] >= 0 && !EqualNoCase(items[table[s]].key, item.key))
                s = (s + 1) & (slots - 1);
            kept = &table[s];
        }
        if (*kept == kUnseen) {  // a new key keeps its item
            *kept = static_cast<int>(items.size());
            items.push_back(item);
            continue;
        }
        if (*kept >= 0 && merge) {
            Item& into = items[static_cast<std::size_t>(*kept)];
            if (!into.merged && !AddCount(into.sum, into.text, merge)) return false;
            if (!AddCount(into.sum, item.text, merge)) return false;
            into.merged = true;
        }
        items.push_back(Item{});
        if (emptyKey == kUnseen) emptyKey = kSeenNotKept;
    }
    for (std::size_t k = 0; k < items.size(); ++k) {
        if (k > 0) out.AddChar(separator);
        const Item& item = items[k];
        if (!item.merged) {
            Append(out, item.text);
            continue;
        }
        char digits[24];
        const int length =
            std::snprintf(digits, sizeof digits, "%lld", static_cast<long long>(item.sum));
        out.Add(digits, length);
        out.AddChar(merge);
        Append(out, item.key);
    }
    return true;
}

// FMIX: the items of A and B in pairs (a list that has ended gives empty items) up to the
// pair at which both have ended, each pair as A-item, joiner, B-item, pairs separated by
// the last argument; A's items are cut at separatorA, B's at separatorB.
void MixLists(const clsOperando* a, char separatorA, char separatorB, clsString& out) {
    clsString s[6];
    const std::string_view listA = View(a[0].TextOf(s[0]));
    const std::string_view listB = View(a[2].TextOf(s[2]));
    const clsString& joiner = a[4].TextOf(s[4]);
    const clsString& between = a[5].TextOf(s[5]);
    if (listA.empty() && listB.empty()) return;
    ListReader readerA(listA, separatorA);
    ListReader readerB(listB, separatorB);
    for (bool first = true; first || readerA.HasMore() || readerB.HasMore(); first = false) {
        if (!first) out += between;
        Append(out, readerA.Next());
        out += joiner;
        Append(out, readerB.Next());
    }
}

// FSUM and FMUL with n >= 2: one list gives the sum or product of its numbers; several lists
// combine item by item into positions, as many as the longest list has items, joined with the
// output separator (a list that has ended leaves the later positions as they are). An empty
// item is no number and adds nothing, so a position where no list has a number stays empty.
// Lists and items lose their trailing blanks first. False when a list is empty.
bool CombineLists(bool multiply, const clsOperando* a, int n, clsString& out) {
    clsString s0, s1, listText, number;
    const char separator = a[0].TextOf(s0).GetFirst();
    auto combine = [multiply](double& into, double x) { into = multiply ? into * x : into + x; };
    if (n == 2) {
        const std::string_view list = TrimTrailingBlanks(View(a[1].TextOf(listText)));
        if (list.empty()) return false;
        double running = multiply ? 1 : 0;
        for (ListReader reader(list, separator); reader.HasMore();) {
            const std::string_view item = TrimTrailingBlanks(reader.Next());
            if (!item.empty()) combine(running, ItemNumber(item, number));
        }
        AppendNumber(out, running);
        return true;
    }
    const clsString& between = a[1].TextOf(s1);
    std::vector<double> values;
    std::vector<char> held;  // whether the position holds a number
    for (int k = 2; k < n; ++k) {
        const std::string_view list = TrimTrailingBlanks(View(a[k].TextOf(listText)));
        if (list.empty()) return false;
        ListReader reader(list, separator);
        for (std::size_t i = 0; reader.HasMore(); ++i) {
            const std::string_view item = TrimTrailingBlanks(reader.Next());
            if (i >= values.size()) {  // a new position
                values.push_back(0);
                held.push_back(false);
            }
            if (item.empty()) continue;
            const double x = ItemNumber(item, number);
            if (held[i])
                combine(values[i], x);
            else
                values[i] = x;
            held[i] = true;
        }
    }
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0) out += between;
        if (held[i]) AppendNumber(out, values[i]);
    }
    return true;
}

}  // namespace

int clsParser::ListFunction(clsStack& stack, const clsOperatore& op, int n, bool substitute) {
    using enum FunctionCode;
    const FunctionCode id{op.code_};
    clsOperando* a = &stack[op.operandStart_];
    clsString scratch1, scratch2;
    clsString& out = reserve_;
    // The separator that argument k gives (its one character), or the refusal of its value.
    const auto separatorOf = [&](int k, char& separator) {
        const clsString& text = a[k].TextOf(scratch2);
        separator = SingleSeparator(text);
        if (separator) return 0;
        return RefuseArgument(op, k, "the separator '" + text + "' is not one character");
    };
    switch (id) {
        case kFToken:
        case kFTokenLW:
        case kFTokenRW: {
            const int index = a[2].GetInt();
            const int defaultIndex = n >= 4 ? a[3].GetInt() : index;
            if (index < defaultIndex) return Errore(23, op.position_);
            if (index < 0) break;
            const std::string_view list = View(a[0].TextOf(scratch1));
            ListReader reader(list, a[1].TextOf(scratch2).GetFirst());
            std::string_view fallback;  // the item at the default index
            for (int k = 0; reader.HasMore() && k <= index; ++k) {
                const std::string_view item = reader.Next();
                if (k == defaultIndex) fallback = item;
                if (k < index) continue;
                const int after = reader.Position();  // past the item's separator
                if (id == kFToken)
                    Append(out, item);
                else if (id == kFTokenLW)
                    Append(out, after < 0 ? list : list.substr(0, after - 1));
                else if (after >= 0)
                    Append(out, list.substr(after));
                if (defaultIndex != index && out.IsEmpty()) Append(out, fallback);
            }
            break;
        }
        case kFTokenL:
        case kFTokenR: {
            const std::string_view list = View(a[0].TextOf(scratch1));
            const char separator = a[1].TextOf(scratch2).GetFirst();
            const std::size_t at = separator ? list.find(separator) : list.npos;
            if (id == kFTokenL)
                Append(out, at == list.npos ? list : list.substr(0, at));
            else if (at != list.npos)
                Append(out, list.substr(at + 1));
            break;
        }
        case kFSort:
            SortList(View(a[0].TextOf(scratch1)), a[1].TextOf(scratch2).GetFirst(), out);
            break;
        case kFNoRep: {
            char separator = 0;
            char merge = 0;
            if (const int code = separatorOf(1, separator)) return code;
            if (const int code = n == 3 ? separatorOf(2, merge) : 0) return code;
            if (!NoRepeats(View(a[0].TextOf(scratch1)), separator, merge, out))
                return RefuseArgument(op, 0, "a count or a sum beyond 64 bits");
            break;
        }
        case kFMix: {
            char separatorA = 0;
            char separatorB = 0;
            if (const int code = separatorOf(1, separatorA)) return code;
            if (const int code = separatorOf(3, separatorB)) return code;
            MixLists(a, separatorA, separatorB, out);
            break;
        }
        case kFAny: {
            // The value is built apart: the nested evaluations use the text room.
            char separator = 0;
            if (const int code = separatorOf(1, separator)) return code;
            const std::string_view list = View(a[0].TextOf(scratch1));
            clsString formula = a[2].TextOf(scratch2);
            formula.ReplaceThis("|", "\"");
            const clsString between = a[3].TextOf(scratch2);
            const clsString any("#ANY#");
            clsString expression, value, result;
            ListReader reader(list, separator);
            for (bool first = true; !list.empty() && reader.HasMore(); first = false) {
                const std::string_view item = reader.Next();
                expression = formula;
                expression.ReplaceThis(any, clsString(item.data(), static_cast<int>(item.size())));
                // A formula that cannot be read is the value refused; any other error of an
                // item's formula is the call's.
                const int code = Risolvi(expression, value, substitute, true);
                if (CannotBeRead(code))
                    return RefuseArgument(
                        op, 2, "the formula '" + formula + "' cannot be read: " + errori[code]);
                if (code != 0) return ErroreNested(code, op.position_);
                if (!first) result += between;
                result += value;
            }
            a[0] = result;
            return 0;
        }
        default:  // kFSum, kFMul
            if (!CombineLists(id == kFMul, a, n, out)) return Errore(24, op.position_);
            break;
    }
    a[0] = out;
    return 0;
}

}  // namespace tavrile
