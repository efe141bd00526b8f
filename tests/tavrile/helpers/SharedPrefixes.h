// SharedPrefixes.h
// Texts that share prefixes of every length around the widths of the numbers that sorts and
// joins rank texts by before they compare them (a text's 8-byte chunks up to 72 bytes, the 64
// and 128 bits of an array's order number), equal and unequal after the prefix: for the tests
// that check those numbers against the texts' own comparison.
#pragma once

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace prefixes {

// The prefix lengths: each side of the chunks' 8, 16, 24, 32, 64 and 72 bytes, of the bytes
// that fill an array's number of one text (6 in 64 bits, 14 in 128), and further.
constexpr int kLengths[] = {0,  1,  6,  7,  8,  9,  14, 15, 16, 17, 23, 24, 25,
                            30, 31, 32, 33, 40, 63, 64, 65, 71, 72, 73, 80};

// What follows a prefix: nothing; bytes before, between and after the letters, letter case,
// a long tail, bytes from 0x80. The texts that end a prefix come first in Texts, so that a
// run of texts sharing a prefix starts with the one that ends there.
const std::vector<std::string> kTails = {"",  "0", "0!", "0\"",     "0A", "0a", "0zbzycxxczaax1a",
                                         "a", "B", "zz", "\xC3\xA9"};

// The first n bytes of "abcd...z" repeated; mixed: every other letter upper case, a text
// that compares equal to the lower-case one.
inline std::string Prefix(int n, bool mixed = false) {
    std::string prefix;
    for (int i = 0; i < n; ++i) {
        const char c = static_cast<char>('a' + i % 26);
        prefix += mixed && i % 2 ? static_cast<char>(std::toupper(c)) : c;
    }
    return prefix;
}

// Every prefix of kLengths followed by each of tails, by length, then tail.
inline std::vector<std::string> Texts(const std::vector<std::string>& tails = kTails,
                                      bool mixed = false) {
    std::vector<std::string> texts;
    for (const int n : kLengths)
        for (const std::string& tail : tails) texts.push_back(Prefix(n, mixed) + tail);
    return texts;
}

// Whether text leads in the order Led makes: it is lead bytes long (lead > 0).
inline bool Leads(const std::string& text, int lead) {
    return lead > 0 && text.size() == static_cast<std::size_t>(lead);
}

// texts with those lead bytes long first, each part in its order: in a sort that starts
// there, they start every run of texts sharing their first lead bytes, so that a run of equal
// numbers (8-byte chunks) begins with a text that ends where the numbers do.
inline std::vector<std::string> Led(std::vector<std::string> texts, int lead) {
    std::stable_partition(texts.begin(), texts.end(),
                          [lead](const std::string& text) { return Leads(text, lead); });
    return texts;
}

}  // namespace prefixes
