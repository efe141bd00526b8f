// Tests of the formula value: construction and kinds, the number-to-unsigned rule, the text
// forms, arithmetic across kinds, joining, asymmetric comparison, dates against texts, logic and
// null.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <compare>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "dorvbase/values/clsCurrency.h"
#include "dorvbase/values/clsDateTime.h"
#include "tavrile/formula/clsOperando.h"

using dorvbase::clsString;
using tavrile::clsOperando;

namespace {

constexpr std::uint64_t kMax64 = std::numeric_limits<std::uint64_t>::max();
constexpr std::uint64_t kTwo63 = std::uint64_t{1} << 63;
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

clsOperando Text(const char* text) {
    return clsOperando(text);
}
clsOperando Number(double d) {
    return clsOperando(d);
}
clsOperando Unsigned(std::uint64_t u) {
    return clsOperando(u);
}
clsOperando Null(int position) {
    clsOperando value;
    value.SetNull(position);
    return value;
}
// A number as the decimal integer literal u reads.
clsOperando Literal(std::uint64_t u) {
    clsOperando value;
    value.SetIntegerLiteral(u);
    return value;
}
// A number literal as written ("1.0").
clsOperando Written(const char* text) {
    clsOperando value(clsString(text).GetDouble(0));
    value.SetWritten(text, static_cast<int>(std::char_traits<char>::length(text)));
    return value;
}
clsOperando Cells(const char* text) {
    clsOperando value;
    value.SetCelle(text);
    return value;
}

std::string Form(const clsOperando& value) {
    return std::string(value.c_str());
}

}  // namespace

TEST(clsOperando, ConstructionGivesTheKindOfTheArgument) {
    struct Case {
        const char* name;
        clsOperando value;
        int type;
        const char* text;
        double number;
        std::uint64_t unsignedView;
    };
    clsOperando fromInt;
    fromInt = -1;
    clsOperando copiedNumber(Number(2.5));
    clsOperando copiedNull(Null(7));
    const Case cases[] = {
        {"default", clsOperando(), clsOperando::kText, "", 0, 0},
        {"double", Number(3.9), clsOperando::kNumber, "3.9", 3.9, 3},
        {"negative double", Number(-1.5), clsOperando::kNumber, "-1.5", -1.5, kMax64},
        {"unsigned", Unsigned(kMax64), clsOperando::kUnsigned, "18446744073709551615",
         18446744073709551616.0, kMax64},
        {"int -1", fromInt, clsOperando::kNumber, "-1", -1, kMax64},
        {"text", Text("12abc"), clsOperando::kText, "12abc", 0, 0},  // no number
        {"number text", Text(" 1.2e1 "), clsOperando::kText, " 1.2e1 ", 12, 12},
        {"negative text", Text("-12"), clsOperando::kText, "-12", -12, 0},
        {"null C text", Text(nullptr), clsOperando::kText, "", 0, 0},
        {"cells", Cells("Sheet1.A1:B2"), clsOperando::kCells, "Sheet1.A1:B2", 0, 0},
        {"copied number", copiedNumber, clsOperando::kNumber, "2.5", 2.5, 2},
        {"copied null", copiedNull, clsOperando::kNull, "", 0, 0},
        // The comparison with unsigned integers and the unsigned view read a literal's exact
        // value (the view once read the double 2^64, as 0).
        {"integer literal", Literal(kMax64), clsOperando::kNumber, "18446744073709551616",
         18446744073709551616.0, kMax64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.value.GetType(), c.type);
        EXPECT_EQ(Form(c.value), c.text);
        EXPECT_EQ(c.value.GetDouble(), c.number);
        EXPECT_EQ(c.value.GetUInt64(), c.unsignedView);
    }
    EXPECT_EQ(copiedNull.GetNullPosition(), 7);
    EXPECT_EQ(copiedNull.GetText().Buffer(), nullptr);  // a null value holds no buffer
    EXPECT_EQ(copiedNumber.GetNullPosition(), 0);
}

TEST(clsOperando, NumberToUnsignedRule) {
    struct Case {
        double number;
        std::uint64_t expected;
    };
    const Case cases[] = {
        {3.9, 3},
        {-1.5, kMax64},
        {0.5, 0},
        {18446744073709551616.0, 0},  // 2^64
        {1e300, 0},
        {kInf, 0},
        {18446744073709549568.0, 18446744073709549568u},  // the largest double below 2^64
        {-9223372036854775808.0, kTwo63},                 // -2^63
        {-1e300, kTwo63},
        {-kInf, kTwo63},
        {kNaN, kTwo63},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(clsOperando::ToUnsigned(c.number), c.expected);
        EXPECT_EQ(Number(c.number).GetUInt64(), c.expected);
    }
}

TEST(clsOperando, NumbersPrintAsTheStringClassPrintsThem) {
    const double numbers[] = {
        263.2, -8, 0.1, 1.0 / 3, -0.0, 1e300, -1.7976931348623157e308, 1e-11, 123456789.125, kNaN,
        kInf, -kInf, 0.5,
        // whole numbers on both sides of 2^53, where printing takes the integer way
        0, 700000, -700000, 999999999999999, 9007199254740991, -9007199254740991, 9007199254740992,
        -9007199254740992, 9007199254740994, 1e16, -1e16, 18446744073709551616.0};
    for (double d : numbers) {
        SCOPED_TRACE(d);
        EXPECT_EQ(Form(Number(d)), std::string(clsString(d, -1, false)));
        EXPECT_EQ(Number(d).Length(), clsString(d, -1, false).Length());
    }
    EXPECT_EQ(Form(Number(263.2)), "263.2");
    EXPECT_EQ(Form(Number(-8)), "-8");
    EXPECT_EQ(Form(Number(-0.0)), "-0");
    EXPECT_EQ(Form(Number(9007199254740991)), "9007199254740991");
}

TEST(clsOperando, GetIntTruncatesAndGivesIntMinOutsideInt) {
    struct Case {
        clsOperando value;
        int expected;
    };
    const Case cases[] = {
        {Number(-2.7), -2},
        {Number(2.7), 2},
        {Number(2147483647.9), INT_MAX},
        {Number(-2147483648.9), INT_MIN},
        {Number(3e9), INT_MIN},
        {Number(-3e9), INT_MIN},
        {Number(kNaN), INT_MIN},
        {Unsigned(kMax64), INT_MIN},
        {Text("41.9"), 41},
        {Null(3), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Form(c.value));
        EXPECT_EQ(c.value.GetInt(), c.expected);
    }
}

TEST(clsOperando, LengthAndSetInt) {
    EXPECT_EQ(Number(0.5).Length(), 3);
    EXPECT_EQ(Unsigned(255).Length(), 3);
    EXPECT_EQ(Null(0).Length(), 0);
    EXPECT_EQ(Text("abcd").Length(), 4);

    clsOperando value = Number(-0.5);
    value.SetInt();
    EXPECT_EQ(value.GetType(), clsOperando::kNumber);
    EXPECT_EQ(value.GetDouble(), -1);
    value = "3.7";
    value.SetInt();
    EXPECT_EQ(value.GetType(), clsOperando::kNumber);
    EXPECT_EQ(Form(value), "3");
    value = Unsigned(9);
    value.SetInt();
    EXPECT_EQ(value.GetType(), clsOperando::kUnsigned);
    value = Null(4);
    value.SetInt();
    EXPECT_TRUE(value.IsNull());
    EXPECT_EQ(value.GetNullPosition(), 4);
}

TEST(clsOperando, ArithmeticAcrossKinds) {
    enum Op { kAdd, kSub, kMul, kDiv };
    struct Case {
        const char* name;
        clsOperando left;
        Op op;
        clsOperando right;
        int type;
        const char* text;
    };
    const Case cases[] = {
        {"7 / 2 numbers", Number(7), kDiv, Number(2), clsOperando::kNumber, "3.5"},
        {"7 / 2 unsigned", Unsigned(7), kDiv, Unsigned(2), clsOperando::kUnsigned, "3"},
        {"unsigned wraps", Unsigned(5), kSub, Unsigned(7), clsOperando::kUnsigned,
         "18446744073709551614"},
        {"unsigned minus number", Unsigned(5), kSub, Number(7), clsOperando::kNumber, "-2"},
        {"unsigned product wraps", Unsigned(kTwo63), kMul, Unsigned(2), clsOperando::kUnsigned,
         "0"},
        {"texts add as numbers", Text("2"), kAdd, Text("3"), clsOperando::kNumber, "5"},
        {"cells read their text", Cells("4"), kMul, Text("2"), clsOperando::kNumber, "8"},
        {"1 / 0", Number(1), kDiv, Number(0), clsOperando::kNull, ""},
        {"1 / -0.0", Number(1), kDiv, Number(-0.0), clsOperando::kNull, ""},
        {"1 / 'abc'", Number(1), kDiv, Text("abc"), clsOperando::kNull, ""},
        {"unsigned / 0", Unsigned(1), kDiv, Unsigned(0), clsOperando::kNull, ""},
        {"null left stays", Null(3), kAdd, Number(1), clsOperando::kNull, ""},
        {"null right spreads", Number(1), kMul, Null(6), clsOperando::kNull, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clsOperando value = c.left;
        switch (c.op) {
            case kAdd:
                value += c.right;
                break;
            case kSub:
                value -= c.right;
                break;
            case kMul:
                value *= c.right;
                break;
            case kDiv:
                value /= c.right;
                break;
        }
        EXPECT_EQ(value.GetType(), c.type);
        EXPECT_EQ(Form(value), c.text);
    }
    clsOperando nullLeft = Null(3);
    nullLeft += Null(6);
    EXPECT_EQ(nullLeft.GetNullPosition(), 3);
    clsOperando nullRight = Number(1);
    nullRight *= Null(6);
    EXPECT_EQ(nullRight.GetNullPosition(), 6);
    clsOperando byZero = Number(1);
    byZero /= Number(0);
    EXPECT_EQ(byZero.GetNullPosition(), 0);

    const clsOperando left = Number(10);
    const clsOperando difference = left - Number(4);
    EXPECT_EQ(Form(difference), "6");
    EXPECT_EQ(Form(left), "10");  // unchanged
    clsOperando self = Number(3);
    self += self;
    EXPECT_EQ(Form(self), "6");
}

TEST(clsOperando, JoiningMakesText) {
    struct Case {
        clsOperando left, right;
        const char* text;
    };
    const Case cases[] = {
        {Text("2"), Text("3"), "23"},   {Number(1), Number(2), "12"},
        {Number(0.1), Text(""), "0.1"}, {Text("a"), Number(1.5), "a1.5"},
        {Unsigned(7), Text("x"), "7x"}, {Cells("A1:B2"), Text("!"), "A1:B2!"},
        {Text("a"), Null(2), "a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        clsOperando value = c.left;
        value << c.right;
        EXPECT_EQ(value.GetType(), clsOperando::kText);
        EXPECT_EQ(Form(value), c.text);
    }
    clsOperando nullLeft = Null(5);
    nullLeft << Text("x");
    EXPECT_TRUE(nullLeft.IsNull());
    clsOperando twice = Number(4);
    twice << twice;
    EXPECT_EQ(Form(twice), "44");
}

// A division by zero leaves an error, a null that arithmetic and joining pass on before a
// missing value (a null a lookup left), so that the formula fails with it.
TEST(clsOperando, ErrorsPassBeforeMissingValues) {
    clsOperando error = Number(1);
    error /= Number(0);
    EXPECT_TRUE(error.IsNull());
    EXPECT_TRUE(error.IsError());
    EXPECT_FALSE(Null(3).IsError());
    EXPECT_TRUE(clsOperando(error).IsError());  // copies keep the mark
    clsOperando unsignedError = Unsigned(1);
    unsignedError /= Unsigned(0);
    EXPECT_TRUE(unsignedError.IsError());
    struct Case {
        const char* name;
        clsOperando left, right;
        bool join;
        bool error;  // whether the result is an error
        int position;
    };
    clsOperando errorAt4;
    errorAt4.SetError(4);
    const Case cases[] = {
        {"error right over a number", Number(1), errorAt4, false, true, 4},
        {"error right over a missing value", Null(2), errorAt4, false, true, 4},
        {"error left over a missing value", errorAt4, Null(2), false, true, 4},
        {"missing right", Number(1), Null(2), false, false, 2},
        {"joined error right", Text("a"), errorAt4, true, true, 4},
        {"joined error right over a missing value", Null(2), errorAt4, true, true, 4},
        {"joined error left", errorAt4, Text("a"), true, true, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clsOperando value = c.left;
        if (c.join)
            value << c.right;
        else
            value += c.right;
        EXPECT_TRUE(value.IsNull());
        EXPECT_EQ(value.IsError(), c.error);
        EXPECT_EQ(value.GetNullPosition(), c.position);
    }
    clsOperando reused = errorAt4;
    reused = Number(2);
    reused.SetNull(1);
    EXPECT_FALSE(reused.IsError());  // SetNull makes a missing value
}

TEST(clsOperando, ComparisonFollowsTheLeftKind) {
    struct Case {
        const char* name;
        clsOperando left, right;
        int sign;
    };
    const Case cases[] = {
        {"texts ignore case", Text("ABC"), Text("abc"), 0},
        {"text '10' against number 9", Text("10"), Number(9), -1},
        {"number 10 against text '9'", Number(10), Text("9"), 1},
        {"unsigned 5 against 5.5", Unsigned(5), Number(5.5), -1},
        {"number 5.5 against unsigned 5", Number(5.5), Unsigned(5), 1},
        {"cells as numbers", Cells("12"), Number(3), 1},
        {"text against null", Text("a"), Null(0), 1},
        {"number against null", Number(-1), Null(0), -1},
        {"null left", Null(0), Null(0), -1},
        // A text on the left met a number literal by the number's printed form, so the text
        // "1" equalled 1.0 and "1.0" did not, while the where clause reads 1.0 for a text
        // column as the text 1.0. A literal now meets a text on its left as it was written;
        // computed numbers, and a literal on the left of a text, keep the rule of their kind.
        {"a literal as written", Text("1.0"), Written("1.0"), 0},
        {"a literal not as printed", Text("1"), Written("1.0"), -1},
        {"a literal's leading zeros", Text("007"), Written("007"), 0},
        {"a literal past 2^64", Text("18446744073709551615"), Written("18446744073709551615"), 0},
        {"a literal's letter case", Text("1E3"), Written("1e3"), 0},
        {"a computed number prints", Text("1"), Number(1.0), 0},
        {"a literal on the left by value", Written("1.0"), Text("1"), 0},
        {"a copy keeps the literal", Text("1.0"), clsOperando(Written("1.0")), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto got = c.left.Compare(c.right);
        EXPECT_EQ((got > 0) - (got < 0), c.sign);
    }
    EXPECT_TRUE(Text("ABC") == Text("abc"));
    EXPECT_TRUE(Text("10") < Number(9));
    EXPECT_TRUE(Number(10) > Text("9"));
    EXPECT_TRUE(Unsigned(5) < Number(5.5));
    EXPECT_TRUE(Number(5.5) >= Unsigned(5));
    EXPECT_TRUE(Number(1) != Number(2));
    EXPECT_TRUE(Number(1) <= Number(1));
}

// A number literal is a number in every view but a comparison with a text on its left; a change
// of the value forgets how it was written.
TEST(clsOperando, ALiteralIsANumberInEveryOtherView) {
    clsOperando literal = Written("1.0");
    EXPECT_EQ(Form(literal), "1");
    EXPECT_EQ(literal.GetDouble(), 1.0);
    literal += Number(0);
    EXPECT_TRUE(Text("1") == literal);
    clsOperando unsignedLiteral(std::uint64_t{16});
    unsignedLiteral.SetWritten("0x10", 4);
    EXPECT_EQ(Form(unsignedLiteral), "16");
    EXPECT_TRUE(Text("0x10") == unsignedLiteral);
    unsignedLiteral += Unsigned(0);
    EXPECT_TRUE(Text("16") == unsignedLiteral);
}

// A literal keeps its written text unless it prints as written, which short decimals are told
// to do without printing them. Whichever way it is told, a text meets the literal as written:
// at the edges of that rule (5 digits before the point, 10 after, a trailing or leading zero),
// past them, and over random decimals of up to 7 and 12 digits.
TEST(clsOperando, ALiteralMeetsATextAsWrittenAtEveryLength) {
    std::vector<std::string> texts = {
        "99999.9999999999", "99999.99999999999", "999999.9999999999", "0.0000000001",
        "0.00000000001",    "12345.6789012345",  "1.5",               "1.50",
        "0.1",              "00.1",              ".5",                "5.",
        "65535.0000000001", "3.0000000001",      "131071.5",          "99999.0000000005",
        "0",                "007",               "123456789012345",   "1234567890123456",
    };
    std::mt19937 random(86);
    for (int i = 0; i < 20000; ++i) {
        std::string text = std::to_string(random() % (i % 2 ? 100000 : 10000000)) + ".";
        for (int digits = 1 + static_cast<int>(random() % 12); digits > 0; --digits)
            text += static_cast<char>('0' + random() % 10);
        texts.push_back(text);
    }
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(Text(text.c_str()) == Written(text.c_str()));
    }
}

// A NaN compared as a number was equal to everything ("unordered" read as equal), and an
// unsigned integer met a number through the number-to-unsigned rule: 2^64 and -1 became 0 and
// 2^64-1, 5.5 became 5, and a literal above 2^53 its rounded double. NaN now orders with
// nothing, and an unsigned integer and a number compare by their values, on either side.
TEST(clsOperando, NaNIsUnorderedAndUnsignedMeetsNumbersByValue) {
    constexpr std::uint64_t kTwo53 = std::uint64_t{1} << 53;
    const double kTwo64 = 18446744073709551616.0;
    struct Case {
        const char* name;
        clsOperando left, right;
        const char* holds;  // the operators that hold, in the order tested, each and a blank
    };
    const Case cases[] = {
        {"NaN against a number", Number(kNaN), Number(7), "!= "},
        {"a number against NaN", Number(7), Number(kNaN), "!= "},
        {"NaN against NaN", Number(kNaN), Number(kNaN), "!= "},
        {"NaN against 0", Number(kNaN), Number(0), "!= "},
        {"NaN against a text", Number(kNaN), Text("7"), "!= "},
        {"cells against NaN", Cells("7"), Number(kNaN), "!= "},
        {"NaN against an unsigned", Number(kNaN), Unsigned(5), "!= "},
        {"an unsigned against NaN", Unsigned(kTwo63), Number(kNaN), "!= "},  // NaN's view
        {"infinities", Number(kInf), Number(kInf), "== <= >= "},
        {"-0 and 0", Number(-0.0), Number(0), "== <= >= "},
        {"2^64-1 against its literal", Unsigned(kMax64), Literal(kMax64), "== <= >= "},
        {"2^64-1 against 2^64", Unsigned(kMax64), Number(kTwo64), "!= < <= "},
        {"0 against 2^64", Unsigned(0), Number(kTwo64), "!= < <= "},
        {"0 against a computed 2^64-1", Unsigned(0), Number(kTwo64 - 1), "!= < <= "},
        {"2^53+1 against its literal", Unsigned(kTwo53 + 1), Literal(kTwo53 + 1), "== <= >= "},
        {"2^53 against 2^53+1's literal", Unsigned(kTwo53), Literal(kTwo53 + 1), "!= < <= "},
        {"2^53+1 against its double", Unsigned(kTwo53 + 1), Number(kTwo53 + 1.0), "!= > >= "},
        {"2^64-1 against -1", Unsigned(kMax64), Number(-1), "!= > >= "},
        {"0 against -0.5", Unsigned(0), Number(-0.5), "!= > >= "},
        {"0 against -0", Unsigned(0), Number(-0.0), "== <= >= "},
        {"5 against 5.5", Unsigned(5), Number(5.5), "!= < <= "},
        {"6 against 5.5", Unsigned(6), Number(5.5), "!= > >= "},
        {"5 against 5", Unsigned(5), Number(5), "== <= >= "},
        {"2^64-1 against infinity", Unsigned(kMax64), Number(kInf), "!= < <= "},
        {"0 against minus infinity", Unsigned(0), Number(-kInf), "!= > >= "},
        {"5.5 against 5", Number(5.5), Unsigned(5), "!= > >= "},
        {"a literal against 2^64-1", Literal(kMax64), Unsigned(kMax64), "== <= >= "},
        {"2^64 against 2^64-1", Number(kTwo64), Unsigned(kMax64), "!= > >= "},
        {"-1 against 0", Number(-1), Unsigned(0), "!= < <= "},
        {"2^53+1's literal against 2^53", Literal(kTwo53 + 1), Unsigned(kTwo53), "!= > >= "},
        {"cells against an unsigned", Cells("5.5"), Unsigned(5), "!= > >= "},
        // A text met an unsigned integer by its digits (GetUInt64): 5.5 was 5, -1 was 1. It
        // is read as the number it holds, as a number on the left reads it.
        {"an unsigned against a text", Unsigned(5), Text("5.5"), "!= < <= "},
        {"an unsigned against its text", Unsigned(5), Text("5"), "== <= >= "},
        {"an unsigned against a negative text", Unsigned(1), Text("-1"), "!= > >= "},
        {"2^64-1 against its text", Unsigned(kMax64), Text("18446744073709551615"), "== <= >= "},
        {"2^53+1 against the text of 2^53", Unsigned(kTwo53 + 1), Text("9007199254740992"),
         "!= > >= "},
        {"a number against the text of 2^53+1", Number(kTwo53), Text("9007199254740993"),
         "!= < <= "},
        // The text's number is the one reader's: whole, an exponent's digits exactly, a text
        // that is no number 0 ("12abc" once met 12).
        {"2^64-1 against its text with an exponent", Unsigned(kMax64),
         Text("1.8446744073709551615e19"), "== <= >= "},
        {"2^53+1 against its text with an exponent", Unsigned(kTwo53 + 1),
         Text("9.007199254740993e15"), "== <= >= "},
        {"12 against 12abc", Unsigned(12), Text("12abc"), "!= > >= "},
        {"5 against +5", Unsigned(5), Text(" +5 "), "== <= >= "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string holds;
        if (c.left == c.right) holds += "== ";
        if (c.left != c.right) holds += "!= ";
        if (c.left < c.right) holds += "< ";
        if (c.left <= c.right) holds += "<= ";
        if (c.left > c.right) holds += "> ";
        if (c.left >= c.right) holds += ">= ";
        EXPECT_EQ(holds, c.holds);
    }
}

// A date cell's value is its day number (or the empty text) marked as a date: it prints and
// computes as the number, and only a comparison with a text reads the text as a date.
TEST(clsOperando, DatesCompareWithTextsAsDates) {
    const dorvbase::clsDateTime noon(2020, 1, 1, 12, 0, 0);
    clsOperando date;
    date.SetDate(noon);
    EXPECT_EQ(date.GetType(), clsOperando::kNumber);
    EXPECT_TRUE(date.IsDate());
    EXPECT_EQ(date.GetDouble(), static_cast<double>(noon));
    EXPECT_EQ(Form(date), std::to_string(noon.GetDays()) + ".5");
    clsOperando empty;
    empty.SetDate(dorvbase::clsDateTime());
    EXPECT_EQ(empty.GetType(), clsOperando::kText);
    EXPECT_TRUE(empty.IsDate());
    EXPECT_EQ(Form(empty), "");
    // Copies keep the mark; arithmetic, joining and new values clear it.
    EXPECT_TRUE(clsOperando(date).IsDate());
    clsOperando sum = date;
    sum += Number(0);
    EXPECT_FALSE(sum.IsDate());
    EXPECT_EQ(sum.GetDouble(), date.GetDouble());
    clsOperando joined = empty;
    joined << Text("");
    EXPECT_FALSE(joined.IsDate());
    clsOperando reused = date;
    reused = 1.0;
    EXPECT_FALSE(reused.IsDate());

    struct Case {
        const char* name;
        clsOperando left, right;
        int sign;
    };
    const Case cases[] = {
        {"the day before", date, Text("01/01/2020"), 1},
        {"with its time", date, Text("1-1-20 12:00"), 0},
        {"the text on the left", Text("01/01/2020 12:00:00.001"), date, 1},
        {"a later day", date, Text("02/01/2020"), -1},
        {"no date reads as the empty date", date, Text("abc"), 1},
        {"the empty date is no date", empty, Text("abc"), 0},
        {"the empty date first", empty, Text("01/01/0001"), -1},
        {"the empty text", Text(""), empty, 0},
        {"a number: the day number", date, Number(noon.GetDays() + 0.5), 0},
        // A date met a number by its text, so the empty date was below 0 and a number read
        // through the empty text equalled it. It meets a number as its day number, 0 for the
        // empty date, on either side.
        {"the empty date is day 0", empty, Number(0), 0},
        {"a number against the empty date", Number(0), empty, 0},
        {"below 0", empty, Number(-1), 1},
        {"an unsigned against the empty date", Unsigned(1), empty, 1},
        {"an unmarked number: its number", sum, Text("01/01/2020"), 1},
        {"two dates", empty, date, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::partial_ordering got = c.left.Compare(c.right);
        EXPECT_EQ((got > 0) - (got < 0), c.sign);
    }
    EXPECT_TRUE(date == Text("01/01/2020 12:00"));
    EXPECT_TRUE(Text("01/01/2020") < date);
    EXPECT_TRUE(empty != Text("01/01/2020"));
}

// A money or date cell's value carried only its double: the largest cents printed and read back
// as 92233720368547760, a time lost its last millisecond. The value keeps the cell's own whole:
// money prints as the money cell does and compares to the cent but for a double; copies keep
// both, arithmetic gives a plain number.
TEST(clsOperando, MoneyAndDatesKeepTheCellsValueWhole) {
    const auto money = [](std::int64_t cents, int decimals) {
        dorvbase::clsCurrency amount(0.0, decimals);
        amount.SetValue(cents);
        clsOperando value;
        value.SetMoney(amount);
        return value;
    };
    struct Case {
        std::int64_t cents;
        int decimals;
        const char* text;
    };
    const Case cases[] = {{INT64_MAX, 2, "92233720368547758.07"},
                          {INT64_MIN, 2, "-92233720368547758.08"},
                          {900719925474099300, 2, "9007199254740993"},
                          {10, 2, "0.1"},
                          {-1, 2, "-0.01"},
                          {0, 2, "0"},
                          {1234, 3, "1.234"},
                          {5, 0, "5"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const clsOperando value = money(c.cents, c.decimals);
        EXPECT_TRUE(value.IsMoney());
        EXPECT_EQ(value.GetType(), clsOperando::kNumber);
        EXPECT_EQ(Form(value), c.text);
        const clsOperando copy(value);
        EXPECT_EQ(copy.GetMoney().GetValue(), c.cents);
        EXPECT_EQ(copy.GetMoney().GetDecimals(), c.decimals);
        clsOperando sum = value;
        sum += Number(0);
        EXPECT_FALSE(sum.IsMoney());
        EXPECT_EQ(sum.GetDouble(), value.GetDouble());
    }
    // Money meets money and an integer literal exactly, and a double, whole or not, as the
    // double nearest it (a whole amount met a whole double exactly, and its double was rounded
    // twice: 9007199254740993.00 was 2^53 + 2): so does a literal once computed with.
    const clsOperando whole = money(900719925474099300, 2);
    const clsOperando cents = money(900719925474099201, 2);
    clsOperando computed = Literal(9007199254740992u);
    computed += Number(0);
    EXPECT_EQ(whole.GetDouble(), 0x1p53);
    EXPECT_TRUE(whole == Literal(9007199254740993u));
    EXPECT_TRUE(whole > Literal(9007199254740992u));
    EXPECT_TRUE(cents > clsOperando(Literal(9007199254740992u)));
    EXPECT_TRUE(whole < money(900719925474099400, 2));
    EXPECT_TRUE(cents < whole);
    for (const clsOperando& amount : {whole, cents}) {
        EXPECT_TRUE(amount == Number(0x1p53));
        EXPECT_TRUE(Number(0x1p53) == amount);
        EXPECT_TRUE(amount == computed);
        EXPECT_TRUE(amount < Number(0x1p53 + 2));
    }
    EXPECT_TRUE(money(10, 2) == Number(0.1));
    EXPECT_EQ(Number(0.1).GetMoney().GetValue(), 0);  // no money

    const dorvbase::clsDateTime last(9999, 12, 31, 23, 59, 59999);
    const dorvbase::clsDateTime first(1, 1, 1, 0, 0, 1);
    for (const dorvbase::clsDateTime& day : {last, first, dorvbase::clsDateTime()}) {
        clsOperando date;
        date.SetDate(day);
        EXPECT_EQ(clsOperando(date).GetDate().GetU64(), day.GetU64());
    }
    EXPECT_EQ(Text("x").GetDate().GetU64(), dorvbase::clsDateTime().GetU64());  // no date
}

TEST(clsOperando, NullIsFalseForEveryComparisonAndLogic) {
    const clsOperando null = Null(0);
    const clsOperando others[] = {Null(0), Number(0), Text(""), Unsigned(0)};
    for (const clsOperando& other : others) {
        for (int side = 0; side < 2; ++side) {
            const clsOperando& a = side ? other : null;
            const clsOperando& b = side ? null : other;
            EXPECT_FALSE(a == b);
            EXPECT_FALSE(a != b);
            EXPECT_FALSE(a > b);
            EXPECT_FALSE(a >= b);
            EXPECT_FALSE(a < b);
            EXPECT_FALSE(a <= b);
            EXPECT_FALSE(a && b);
            EXPECT_FALSE(a || b);
        }
    }
    EXPECT_TRUE(!null);
}

TEST(clsOperando, LogicDomainFollowsTheLeftKind) {
    struct Case {
        const char* name;
        clsOperando left, right;
        bool both, either;
    };
    const Case cases[] = {
        {"numbers", Number(1), Number(2), true, true},
        {"zero and one", Number(0), Number(1), false, true},
        {"NaN is true", Number(kNaN), Number(1), true, true},
        {"unsigned reads 0.5 as 0", Unsigned(1), Number(0.5), false, true},
        {"number reads 0.5 as true", Number(1), Number(0.5), true, true},
        {"text by its number", Text("0"), Text("abc"), false, false},
        {"unsigned reads text", Unsigned(1), Text("0x10"), true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.left && c.right, c.both);
        EXPECT_EQ(c.left || c.right, c.either);
    }
    EXPECT_TRUE(!Unsigned(0));
    EXPECT_TRUE(!Number(0));
    EXPECT_TRUE(!Text("abc"));
    EXPECT_TRUE(!Cells("A1:B2"));
    EXPECT_FALSE(!Number(kNaN));
    EXPECT_FALSE(!Text("2"));
}
