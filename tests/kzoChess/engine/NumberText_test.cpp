// Tests of the chess program's readers of number texts: the strict and lenient readings of
// one table of texts at the edges of the grammar and of the 32- and 64-bit ranges, and the
// times of minutes and seconds, strict and as xboard's "level" gives them.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <optional>
#include <string>

#include "kzoChess/engine/NumberText.h"

namespace {

using kzoChess::ClockSeconds;
using kzoChess::HeldWholeNumber;
using kzoChess::IsNumber;
using kzoChess::LeadingClockSeconds;
using kzoChess::NumberOrZero;
using kzoChess::WholeNumber;

constexpr std::int64_t kLowest = INT64_MIN;
constexpr std::int64_t kHighest = INT64_MAX;
const std::optional<std::int64_t> kNone;

// Every reading of each text, over the int range: strict, strict held, lenient.
TEST(NumberText, ReadsEachTextByOneGrammar) {
    struct Case {
        const char* text;
        bool number;                        // IsNumber
        std::optional<std::int64_t> whole;  // WholeNumber
        std::optional<std::int64_t> held;   // HeldWholeNumber
        std::int64_t lenient;               // NumberOrZero
    };
    const Case cases[] = {
        {"7", true, 7, 7, 7},
        {" +7\t", true, 7, 7, 7},
        {"-7", true, -7, -7, -7},
        {"-0", true, 0, 0, 0},
        {"1e3", true, 1000, 1000, 1000},
        {"0x1F", true, 31, 31, 31},
        {"0b101", true, 5, 5, 5},
        {"5.0", true, 5, 5, 5},
        {"1,0", true, 1, 1, 1},
        {"2.5", true, kNone, kNone, 2},
        {"-2.9", true, kNone, kNone, -2},
        {"1e-3", true, kNone, kNone, 0},
        {"2147483647", true, INT_MAX, INT_MAX, INT_MAX},
        {"2147483648", true, kNone, INT_MAX, INT_MAX},
        {"-2147483648", true, INT_MIN, INT_MIN, INT_MIN},
        {"-2147483649", true, kNone, INT_MIN, INT_MIN},
        {"99999999999999999999999", true, kNone, INT_MAX, INT_MAX},
        {"1e400", true, kNone, INT_MAX, INT_MAX},
        {"-1e400", true, kNone, INT_MIN, INT_MIN},
        {"inf", true, kNone, kNone, INT_MAX},
        {"-Infinity", true, kNone, kNone, INT_MIN},
        {"0x1FFFFFFFFFFFFFFFF", true, kNone, INT_MAX, INT_MAX},
        {"nan", false, kNone, kNone, 0},
        {"", false, kNone, kNone, 0},
        {" ", false, kNone, kNone, 0},
        {"abc", false, kNone, kNone, 0},
        {"7x", false, kNone, kNone, 0},
        {"x7", false, kNone, kNone, 0},
        {"1e", false, kNone, kNone, 0},
        {"0x", false, kNone, kNone, 0},
        {"--7", false, kNone, kNone, 0},
        {"7 8", false, kNone, kNone, 0},
        {"1:30", false, kNone, kNone, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("'") + c.text + "'");
        EXPECT_EQ(IsNumber(c.text), c.number);
        EXPECT_EQ(WholeNumber(c.text, INT_MIN, INT_MAX), c.whole);
        EXPECT_EQ(HeldWholeNumber(c.text, INT_MIN, INT_MAX), c.held);
        EXPECT_EQ(NumberOrZero(c.text, INT_MIN, INT_MAX), c.lenient);
    }
}

// The 64-bit edges, and ranges that leave 0 out: a lenient reading of no number is 0 all the
// same, a held one of a number never leaves its range.
TEST(NumberText, KeepsTheEdgesOfEachRange) {
    EXPECT_EQ(WholeNumber("9223372036854775807", kLowest, kHighest), kHighest);
    EXPECT_EQ(WholeNumber("-9223372036854775808", kLowest, kHighest), kLowest);
    EXPECT_EQ(WholeNumber("9223372036854775808", kLowest, kHighest), kNone);
    EXPECT_EQ(HeldWholeNumber("9223372036854775808", kLowest, kHighest), kHighest);
    EXPECT_EQ(HeldWholeNumber("-9223372036854775809", kLowest, kHighest), kLowest);
    EXPECT_EQ(NumberOrZero("18446744073709551616", kLowest, kHighest), kHighest);
    EXPECT_EQ(WholeNumber("0", 1, 10), kNone);
    EXPECT_EQ(HeldWholeNumber("0", 1, 10), 1);
    EXPECT_EQ(HeldWholeNumber("11", 1, 10), 10);
    EXPECT_EQ(NumberOrZero("0x10", 1, 10), 10);
    EXPECT_EQ(NumberOrZero("abc", 1, 10), 0);
}

// Times: minutes, or minutes:seconds, each part a whole number 0 or more; the seconds held at
// their largest. Strictly, any other text is none; as "level" gives its base, the time at the
// text's start counts and the rest is ignored, as the protocol asks of engines.
TEST(NumberText, ReadsTimesOfMinutesAndSeconds) {
    struct Case {
        const char* text;
        std::optional<std::int64_t> strict;  // ClockSeconds
        std::int64_t leading;                // LeadingClockSeconds
    };
    const Case cases[] = {
        {"5", 300, 300},
        {"0", 0, 0},
        {"0:30", 30, 30},
        {"2:05", 125, 125},
        {"0:90", 90, 90},
        {"+1:05", 65, 0},
        {"1e1", 600, 60},
        {"1.0", 60, 60},
        {"35791394", 2147483640, 2147483640},
        {"35791395", 2147483647, 2147483647},
        {"99999999999:99999999999", 2147483647, 2147483647},
        {"1:59:59", kNone, 119},
        {"0:01:05", kNone, 1},
        {"25+5", kNone, 1500},
        {"5:", kNone, 300},
        {":30", kNone, 0},
        {"1:-5", kNone, 60},
        {"-1", kNone, 0},
        {"0.05", kNone, 0},
        {"2x", kNone, 120},
        {"abc", kNone, 0},
        {"", kNone, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("'") + c.text + "'");
        EXPECT_EQ(ClockSeconds(c.text), c.strict);
        EXPECT_EQ(LeadingClockSeconds(c.text), c.leading);
    }
}

}  // namespace
