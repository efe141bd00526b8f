// Tests of the one case-insensitive order of texts, held against a plain byte loop at its
// edges (letters beside the bytes between "Z" and "a", bytes from 0x80, NUL bytes, prefixes)
// together with clsString's comparisons, which follow it.
#include "dorvbase/text/CaseOrder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "dorvbase/text/clsString.h"

using dorvbase::clsString;
using dorvbase::CompareNoCase;

namespace {

// Reduces a comparison result to -1, 0 or 1 so it can be matched against the plain loop's answer.
int Sign(int x) {
    return (x > 0) - (x < 0);
}

// The order written out: ASCII letters as lower case, other bytes unsigned, a shared NUL ends
// the reading, then the shorter first.
int PlainOrder(std::string_view a, std::string_view b) {
    // Only 'A' to 'Z' fold, by adding 32. Every byte is read unsigned, so bytes from 0x80 sort
    // after all of ASCII.
    const auto lower = [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u >= 'A' && u <= 'Z' ? u + 32 : static_cast<int>(u);
    };
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        const int x = lower(a[i]);
        const int y = lower(b[i]);
        if (x != y) return x < y ? -1 : 1;
        // Here x equals y, so zero means both texts hold a NUL at this place. Reading stops, and
        // the lengths decide. "a\0b" against "a\0c" gives 0, while "a\0" against "a\0b" gives -1.
        if (x == 0) break;
    }
    // This same length rule orders a text before any longer text it is a prefix of.
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

}  // namespace

// All 1369 ordered pairs of the 37 texts are checked. Each pair is compared four ways:
// CompareNoCase, Confronta, < and ==.
TEST(CaseOrder, EveryPairOfEdgeTextsOrdersAsThePlainLoop) {
    using namespace std::string_literals;
    // The ""s literals are std::string literals, which keep their embedded NUL bytes. A plain
    // literal would end at its first NUL.
    const std::vector<std::string> texts = {"",
                                            "a",
                                            "A",
                                            "b",
                                            "B",
                                            "z",
                                            "Z",
                                            "_",
                                            "`",
                                            "[",
                                            "@",
                                            "{",
                                            "~",
                                            "\x7f",
                                            "\x80",
                                            "\xe9",
                                            "\xff",
                                            "ab",
                                            "aB",
                                            "Ab",
                                            "a_",
                                            "a\x80",
                                            "abcdefgh",
                                            "ABCDEFGH",
                                            "abcdefghi",
                                            "abcdefgH",
                                            "abcdefghij",
                                            "ABCDEFGHIJKLMNOPq",
                                            "abcdefghijklmnopQ",
                                            "a\0b"s,
                                            "a\0c"s,
                                            "A\0B"s,
                                            "a\0"s,
                                            "\0"s,
                                            "\0a"s,
                                            "abcdefgh\0x"s,
                                            "abcdefgh\0y"s};
    for (const std::string& a : texts)
        for (const std::string& b : texts) {
            SCOPED_TRACE(testing::PrintToString(a) + " " + testing::PrintToString(b));
            const int plain = PlainOrder(a, b);
            EXPECT_EQ(Sign(CompareNoCase(a, b)), plain);
            // The length is passed explicitly, because the texts that hold NUL bytes need more
            // than the characters before their first NUL.
            const clsString x(a.data(), static_cast<int>(a.size()));
            const clsString y(b.data(), static_cast<int>(b.size()));
            EXPECT_EQ(Sign(x.Confronta(y)), plain);
            EXPECT_EQ(x < y, plain < 0);
            EXPECT_EQ(x == y, plain == 0);
        }
}
