// clsStringSheetWords_test.cpp
// Spreadsheet column letters and cell names, Italian spelled amounts, the check code and the
// FEN board, with random bytes fed to the readers.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <random>
#include <string>

#include "dorvbase/text/clsString.h"

namespace {

using dorvbase::clsString;


// SetSheetColumn and GetSheetColumn must undo each other, through the member reader and the static
// reader of a C text. The letters are base 26 with no zero digit: 27 = 1*26 + 1 gives "AA", and
// 703 = 26*26 + 26 + 1 gives "AAA".
TEST(clsStringSheetWords, SheetColumns) {
    struct Case {
        int column;
        const char* letters;
    };
    // Columns below 1 are written with a leading '-' and still read back to the same number, so
    // the reader accepts the sign: 0 gives "-B" and -1 gives "-C".
    const Case cases[] = {
        {1, "A"},    {26, "Z"},    {27, "AA"}, {52, "AZ"}, {53, "BA"},
        {702, "ZZ"}, {703, "AAA"}, {0, "-B"},  {-1, "-C"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        EXPECT_EQ(std::string(clsString().SetSheetColumn(c.column)), c.letters);
        EXPECT_EQ(clsString(c.letters).GetSheetColumn(), c.column);
        EXPECT_EQ(clsString::GetSheetColumn(c.letters), c.column);
    }
    // An empty string, with or without a buffer, and a null C text all read as column 1, not 0.
    EXPECT_EQ(clsString().GetSheetColumn(), 1);
    EXPECT_EQ(clsString("").GetSheetColumn(), 1);
    EXPECT_EQ(clsString::GetSheetColumn(nullptr), 1);
    // The extremes only have to produce some text; the test asks for no particular letters there.
    EXPECT_FALSE(clsString().SetSheetColumn(INT_MIN).IsEmpty());
    EXPECT_FALSE(clsString().SetSheetColumn(INT_MAX).IsEmpty());
    // Every column up to 20000 must round-trip. ASSERT stops at the first mismatch instead of
    // reporting thousands.
    for (int column = 1; column <= 20000; ++column) {
        ASSERT_EQ(clsString().SetSheetColumn(column).GetSheetColumn(), column);
    }
}

// GetSheetCellName writes the column letters, then the row, with '$' before each locked part.
// GetSheetRowCol reads the name back, fills row and column, and returns the same lock bits. Bit 1
// locks the row ("B$7"), bit 2 locks the column ("$B7"), and 3 locks both.
TEST(clsStringSheetWords, CellNamesAndTheirLocks) {
    struct Case {
        int row, column, locks;
        const char* name;
    };
    const Case cases[] = {
        {7, 2, 0, "B7"},
        {7, 2, 3, "$B$7"},
        {7, 2, 1, "B$7"},
        {7, 2, 2, "$B7"},
        {1, 1, 3, "$A$1"},
        {10, 27, 3, "$AA$10"},
        {65536, 703, 0, "AAA65536"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(std::string(clsString::GetSheetCellName(c.row, c.column,
                                                   static_cast<clsString::enLocked>(c.locks))),
                  c.name);
        // Both outputs start at -1, so a reader that left them untouched would fail the row and
        // column checks.
        int row = -1, column = -1;
        EXPECT_EQ(clsString(c.name).GetSheetRowCol(row, column), c.locks);
        EXPECT_EQ(row, c.row);
        EXPECT_EQ(column, c.column);
    }

    struct ReadCase {
        clsString text;
        int row, column, locks;
    };
    // Parts missing from the text come back as 0. A lone "$" counts as a column lock (2), a '$'
    // after the letters as a row lock (1), and "$$5" as both with row 5.
    const ReadCase reads[] = {
        {clsString(), 0, 0, 0}, {"", 0, 0, 0},   {"7", 7, 0, 0},   {"AB", 0, 28, 0},
        {"$", 0, 0, 2},         {"A$", 0, 1, 1}, {"$$5", 5, 0, 3}, {"Z99", 99, 26, 0},
    };
    for (const ReadCase& c : reads) {
        SCOPED_TRACE(std::string(c.text));
        int row = -1, column = -1;
        EXPECT_EQ(c.text.GetSheetRowCol(row, column), c.locks);
        EXPECT_EQ(row, c.row);
        EXPECT_EQ(column, c.column);
    }
}

// Spelling writes Italian words with no spaces and no elision before "uno" after a hundred
// ("centouno"). One thousand and one million take no "un" ("mille", "milione"). Any negative
// number gives an empty string.
TEST(clsStringSheetWords, Spelling) {
    struct Case {
        int n;
        const char* words;
    };
    const Case cases[] = {
        {0, "zero"},
        {1, "uno"},
        {21, "ventuno"},
        {28, "ventotto"},
        {33, "trentatre"},
        {100, "cento"},
        {101, "centouno"},
        {110, "centodieci"},
        {200, "duecento"},
        {1000, "mille"},
        {2000, "duemila"},
        {1234, "milleduecentotrentaquattro"},
        {21000, "ventunomila"},
        {483000, "quattrocentoottantatremila"},
        {1000000, "milione"},
        {1000001, "milioneuno"},
        {2000000, "duemilioni"},
        {1001000, "milionemille"},
        {1000000000, "miliardo"},
        {2147483647,
         "duemiliardicentoquarantasettemilioniquattrocentoottantatremilaseicentoquarantasette"},
        {-1, ""},
        {INT_MIN, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(std::string(clsString::Spelling(c.n, 0)), c.words);
        EXPECT_EQ(std::string(clsString::Spelling(c.n, 12345)), c.words);  // the flag has no effect
    }
}

// The words 0 to 100 follow their rule: tens and units joined, the tens word losing its last
// vowel before "uno" and "otto".
TEST(clsStringSheetWords, SpellingFollowsTheWordRule) {
    const char* const small[20] = {"zero",     "uno",    "due",         "tre",      "quattro",
                                   "cinque",   "sei",    "sette",       "otto",     "nove",
                                   "dieci",    "undici", "dodici",      "tredici",  "quattordici",
                                   "quindici", "sedici", "diciassette", "diciotto", "diciannove"};
    const char* const tens[10] = {"",          "",         "venti",    "trenta",  "quaranta",
                                  "cinquanta", "sessanta", "settanta", "ottanta", "novanta"};
    // The expected words are rebuilt from the two tables, so the whole range 0 to 99 is checked
    // against the rule and not against a list.
    for (int n = 0; n < 100; ++n) {
        SCOPED_TRACE(n);
        std::string expected;
        if (n < 20) {
            expected = small[n];
        } else {
            expected = tens[n / 10];
            const int unit = n % 10;
            // The tens word drops its final vowel before "uno" and "otto": 28 gives "venti", then
            // "vent", then "ventotto".
            if (unit == 1 || unit == 8) expected.pop_back();
            if (unit != 0) expected += small[unit];
        }
        EXPECT_EQ(std::string(clsString::Spelling(n, 0)), expected);
    }
}

// SpellingCurrency spells the whole part, then writes '/' and two digits of cents, with a leading
// '-' for negatives. Amounts whose whole part passes the int range, and NaN, give an empty string.
TEST(clsStringSheetWords, SpellingCurrency) {
    struct Case {
        double amount;
        const char* text;
    };
    // 2147483647.0 still spells with "/00", so the whole part reaches INT_MAX. 2147483648.0 is one
    // past it and gives nothing.
    const Case cases[] = {
        {1234.5, "milleduecentotrentaquattro/50"},
        {-0.07, "-zero/07"},
        {0.0, "zero/00"},
        {100.99, "cento/99"},
        // The cents of amounts past 21,474,836.47 no longer fit 32 bits when multiplied.
        {21474836.48, "ventunomilioniquattrocentosettantaquattromilaottocentotrentasei/48"},
        {2147483647.0,
         "duemiliardicentoquarantasettemilioniquattrocentoottantatremilaseicentoquarantasette/"
         "00"},
        {2147483648.0, ""},
        {-2147483648.5, ""},
        {1e300, ""},
        {std::nan(""), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        EXPECT_EQ(std::string(clsString::SpellingCurrency(c.amount, 0)), c.text);
    }
}

// GetCIN sums each byte times its 1-based position and takes the sum mod 36 as an index into
// "Z0123456789A..Z", where index 0 is 'Z'. An empty text gives 0.
TEST(clsStringSheetWords, CheckCode) {
    struct Case {
        clsString text;
        int code;
    };
    // A single NUL byte sums to 0 and so gives 'Z'. It is not taken as the empty case.
    const Case cases[] = {
        {"A", 'S'},   // 65 = 36 + 29
        {"AB", 'G'},  // 65 + 2 * 66 = 197 = 5 * 36 + 17
        {"$", 'Z'},   // 36
        {"%", '0'},   // 37
        {clsString(), 0},
        {"", 0},
        {"\xFF", '2'},  // -1 summed unsigned: 2^32 - 1 = 3 (mod 36)
        {clsString("\0", 1), 'Z'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text));
        EXPECT_EQ(c.text.GetCIN(), c.code);
    }
    // Same order as the mod-36 index: 0 maps to 'Z', 1 to '0', 11 to 'A'.
    const char* alphabet = "Z0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::mt19937 random(3);
    for (int i = 0; i < 2000; ++i) {
        // Lengths start at 1, because only an empty text gives code 0.
        std::string bytes(std::uniform_int_distribution<int>(1, 300)(random), ' ');
        for (char& b : bytes) b = static_cast<char>(random());
        const int code = clsString(bytes.data(), static_cast<int>(bytes.size())).GetCIN();
        // strchr also finds the terminator when code is 0, which is why the next line checks for 0
        // separately.
        ASSERT_NE(std::strchr(alphabet, code), nullptr);
        ASSERT_NE(code, 0);
    }
}

// ExpandFEN writes each digit as that many dots and each '/' as CRLF. It drops the first space
// after the board and copies the rest as is, so "RNBQKBNR b" becomes "RNBQKBNRb".
TEST(clsStringSheetWords, ExpandFEN) {
    struct Case {
        const char* fen;
        const char* board;
    };
    // An empty board with only the side to move (" w") keeps just "w". An empty text stays empty.
    const Case cases[] = {
        {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1",
         "rnbqkbnr\r\npppppppp\r\n........\r\n........\r\n....P...\r\n........\r\nPPPP.PPP\r\n"
         "RNBQKBNRb KQkq e3 0 1"},
        {"8/8/8/8/8/8/8/K6k",
         "........\r\n........\r\n........\r\n........\r\n........\r\n........\r\n........"
         "\r\nK......k"},
        {"", ""},
        {" w", "w"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fen);
        EXPECT_EQ(std::string(clsString(c.fen).ExpandFEN()), c.board);
    }
}

// Odd rounds feed fully random bytes; even rounds feed bytes drawn from sheet and FEN characters,
// so the parsers get past their first checks. The readers must return, and the lock count must
// stay between 0 and 3.
TEST(clsStringSheetWords, RandomBytesNeverBreakTheReaders) {
    std::mt19937 random(5);
    for (int i = 0; i < 20000; ++i) {
        std::string bytes(std::uniform_int_distribution<int>(0, 24)(random), ' ');
        for (char& b : bytes) {
            // The pick string holds 18 characters, matching the modulus.
            b = i % 2 ? static_cast<char>(random()) : "AZaz$09-/ 12345678"[random() % 18];
        }
        const clsString text(bytes.data(), static_cast<int>(bytes.size()));
        int row, column;
        // row and column are not set first, so only the returned lock count is checked here.
        const int locks = text.GetSheetRowCol(row, column);
        ASSERT_GE(locks, 0);
        ASSERT_LE(locks, 3);
        (void)text.GetSheetColumn();
        (void)text.ExpandFEN();
    }
}

}  // namespace
