// clsStringSheetWords.cpp
// Spreadsheet column letters and cell names, amounts spelled in Italian words as on a
// cheque, the one-character check code and the FEN board drawn as eight lines.
#include "dorvbase/text/clsString.h"

#include <climits>
#include <cmath>
#include <cstdint>

namespace dorvbase {

namespace {

// Italian number words: 0 to 100, and per base (10^9, 10^6, 1000, 100, 1) the word used when
// the base occurs once and the one appended when it occurs two or more times.
// clang-format off
constexpr const char* cifre_ita[101] = {
    "zero", "uno", "due", "tre", "quattro", "cinque", "sei", "sette", "otto", "nove",
    "dieci", "undici", "dodici", "tredici", "quattordici",
    "quindici", "sedici", "diciassette", "diciotto", "diciannove",
    "venti", "ventuno", "ventidue", "ventitre", "ventiquattro",
    "venticinque", "ventisei", "ventisette", "ventotto", "ventinove",
    "trenta", "trentuno", "trentadue", "trentatre", "trentaquattro",
    "trentacinque", "trentasei", "trentasette", "trentotto", "trentanove",
    "quaranta", "quarantuno", "quarantadue", "quarantatre", "quarantaquattro",
    "quarantacinque", "quarantasei", "quarantasette", "quarantotto", "quarantanove",
    "cinquanta", "cinquantuno", "cinquantadue", "cinquantatre", "cinquantaquattro",
    "cinquantacinque", "cinquantasei", "cinquantasette", "cinquantotto", "cinquantanove",
    "sessanta", "sessantuno", "sessantadue", "sessantatre", "sessantaquattro",
    "sessantacinque", "sessantasei", "sessantasette", "sessantotto", "sessantanove",
    "settanta", "settantuno", "settantadue", "settantatre", "settantaquattro",
    "settantacinque", "settantasei", "settantasette", "settantotto", "settantanove",
    "ottanta", "ottantuno", "ottantadue", "ottantatre", "ottantaquattro",
    "ottantacinque", "ottantasei", "ottantasette", "ottantotto", "ottantanove",
    "novanta", "novantuno", "novantadue", "novantatre", "novantaquattro",
    "novantacinque", "novantasei", "novantasette", "novantotto", "novantanove",
    "cento"};
// clang-format on
constexpr int basi[5] = {1000000000, 1000000, 1000, 100, 1};
constexpr const char* sing[5] = {"miliardo", "milione", "mille", "cento", ""};
constexpr const char* plur[5] = {"miliardi", "milioni", "mila", "cento", ""};

// The check alphabet; only its first 36 characters are ever chosen.
constexpr char kCheckAlphabet[] = "Z0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// x + 1 without signed overflow (INT_MAX wraps to INT_MIN).
int PlusOne(int x) {
    return static_cast<int>(static_cast<unsigned>(x) + 1u);
}

}  // namespace

// ---------------------------------------------------------------- sheet cells

clsString& clsString::SetSheetColumn(int column) {
    if (column >= 1) return SetUInteger(static_cast<std::uint64_t>(column) - 1, false, 26, 0, true);
    // Columns below 1 show the letters of the magnitude of column - 1 after a '-'.
    const std::uint64_t magnitude = 1 - static_cast<std::int64_t>(column);
    return SetUInteger(magnitude, true, 26, 0, true);
}

int clsString::GetSheetColumn() const {
    if (IsEmpty()) return 1;
    return PlusOne(GetInteger(26, true));
}

int clsString::GetSheetColumn(const char* text) {
    return clsString(text).GetSheetColumn();
}

clsString clsString::GetSheetCellName(int row, int column, enLocked locks) {
    clsString name;
    if (locks & lkColumn) name += "$";
    name += clsString().SetSheetColumn(column);
    if (locks & lkRow) name += "$";
    name += clsString(row, 0);
    return name;
}

int clsString::GetSheetRowCol(int& row, int& column) const {
    row = 0;
    column = 0;
    if (IsEmpty()) return 0;
    int locks = 0;
    int pos = 0;
    if (buffer_[pos] == '$') {
        locks |= lkColumn;
        ++pos;
    }
    const int lettersStart = pos;
    while (pos < length_ && !IsDigit(buffer_[pos]) && buffer_[pos] != '$') ++pos;
    if (pos > lettersStart)
        column = PlusOne(xMid(lettersStart, pos - lettersStart).GetInteger(26, true));
    if (pos < length_ && buffer_[pos] == '$') {
        locks |= lkRow;
        ++pos;
    }
    row = xMid(pos).GetInteger(10, false);
    return locks;
}

// ---------------------------------------------------------------- words and codes

clsString clsString::Spelling(int n, int) {
    if (n < 0) return clsString();
    if (n <= 100) return clsString(cifre_ita[n]);
    clsString words;
    int remaining = n;
    for (int i = 0; i < 5 && remaining > 0; ++i) {
        const int q = remaining / basi[i];
        if (q == 1) {
            words += basi[i] == 1 ? cifre_ita[1] : sing[i];
        } else if (q >= 2) {
            words += Spelling(q, 0);
            words += plur[i];
        }
        remaining -= q * basi[i];
    }
    return words;
}

clsString clsString::SpellingCurrency(double amount, int flags) {
    // Amounts whose integer part leaves 0..INT_MAX have no words in the tables.
    const double magnitude = std::fabs(amount);
    if (!(magnitude < static_cast<double>(INT_MAX) + 1.0)) return clsString();
    const int whole = static_cast<int>(std::floor(magnitude));
    // The cents are taken in 64 bits: magnitude * 100 passes the int range long before the
    // integer part does.
    const auto cents =
        static_cast<int>(static_cast<std::int64_t>(std::floor(magnitude * 100 + 0.000001)) % 100);
    clsString text = amount < 0 ? "-" : "";
    text += Spelling(whole, flags);
    text += "/";
    text += clsString(cents, 2);
    return text;
}

int clsString::GetCIN() const {
    if (IsEmpty()) return 0;
    // Signed byte codes summed in unsigned arithmetic: never a negative index.
    std::uint32_t sum = 0;
    for (int i = 0; i < length_; ++i) {
        sum += static_cast<std::uint32_t>(i + 1) *
               static_cast<std::uint32_t>(static_cast<signed char>(buffer_[i]));
    }
    return kCheckAlphabet[sum % 36];
}

clsString clsString::ExpandFEN() const {
    int pos = 0;
    clsString board = Token(' ', pos, false, false);
    for (int k = 1; k <= 8; ++k) {
        board.ReplaceThis(clsString(static_cast<char>('0' + k)), StringOfChars('.', k));
    }
    board.ReplaceThis("/", "\r\n");
    const int blank = FindChar(' ');
    if (blank >= 0) board += xMid(blank + 1);
    return board;
}

}  // namespace dorvbase
