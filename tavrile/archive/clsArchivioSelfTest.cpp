// clsArchivioSelfTest.cpp
// RunTimeTest: fixed inputs with fixed results for the base library's text, digest,
// compression, number, list, pattern and XML operations and for the current user's formulas.
// Progress and the first failure go to sfout, one line each.
#include <cstdint>

#include "dorvbase/concurrency/clsTSafeOutput.h"
#include "dorvbase/text/clsStrings.h"
#include "tavrile/archive/clsArchivio.h"

namespace tavrile {

using dorvbase::clsString;
using dorvbase::sfout;

namespace {

// The RFC 6455 section 1.3 handshake example: the sample key followed by the GUID.
constexpr const char* kHandshake = "dGhlIHNhbXBsZSBub25jZQ==258EAFA5-E914-47DA-95CA-C5AB0DC85B11";
// Lowercase hex SHA-1 of kHandshake, compared with the text GetHex produces.
constexpr const char* kHandshakeSha1 = "b37a4f2cc0624f1690f64606cf385945b2bec4ea";
// Base64 of the 40-character hex text, not of the raw 20-byte digest, since the check encodes the
// hex string.
constexpr const char* kHandshakeSha1Base64 =
    "YjM3YTRmMmNjMDYyNGYxNjkwZjY0NjA2Y2YzODU5NDViMmJlYzRlYQ==";
constexpr const char* kEditedMd5 = "d3dc28d2869773449bd9e1d85b695d85";  // MD5 of "9876543x210"

// One formula and the exact text Compute must return for it.
struct FormulaCase {
    const char* formula;
    const char* expected;
};
// Checks unary minus after an operator, spacing, precedence and nesting; the last one traces as
// 3/(4+2)=0.5, +6=6.5, *2=13, +7=20, +8=28, *9.4=263.2.
constexpr FormulaCase kFormulas[] = {
    {"12*-4", "-48"},         {"3-5", "-2"},
    {"3   -5", "-2"},         {"2*3-4*5", "-14"},
    {"5 + NEG(6)", "-1"},     {"2-4*3-10", "-20"},
    {"(2-4)*3-10", "-16"},    {"-8", "-8"},
    {"(3+4)*(3-4)-5", "-12"}, {"(1*(2*(3/(4+2)+6)+7)+8)*9.4", "263.2"},
};

// A value and its two-decimal money text, with "." grouping thousands and "," before the decimals.
struct MoneyCase {
    double value;
    const char* text;
};
constexpr MoneyCase kMoney[] = {
    {0, "0,00"},
    {1, "1,00"},
    {1.23, "1,23"},
    {10.45, "10,45"},
    {200.67, "200,67"},
    {3000.78, "3.000,78"},
    {3000, "3.000,00"},
    {44000, "44.000,00"},
    {44000.55, "44.000,55"},
    {555000.66, "555.000,66"},
    {6666123.78, "6.666.123,78"},
};

constexpr const char* kPatternTexts[] = {"a-", "-b-", "-c", "a-b", "a-b-", "a--c", "--c", "---"};
// "%" stands for any run of characters, the empty one included: "a%b%" matches "a-b", while a
// pattern without "%" must match the whole text, so "a" matches none of them.
constexpr const char* kPatterns[] = {"a",   "a%",   "a%b", "a%b%", "a%b%c", "%b",
                                     "%b%", "%b%c", "%c",  "%",    "%%"};
// Row: text, column: pattern; 1 a match.
constexpr int kPatternResults[8][11] = {
    {0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 1},  // a-
    {0, 0, 0, 0, 0, 0, 1, 0, 0, 1, 1},  // -b-
    {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1},  // -c
    {0, 1, 1, 1, 0, 1, 1, 0, 0, 1, 1},  // a-b
    {0, 1, 0, 1, 0, 0, 1, 0, 0, 1, 1},  // a-b-
    {0, 1, 0, 0, 0, 0, 0, 0, 1, 1, 1},  // a--c
    {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1},  // --c
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1},  // ---
};

// Writes the report of a failed check; false.
bool Failed(const clsString& check, const clsString& expected, const clsString& got) {
    sfout.Push(
        clsString("run-time test failed: ") + check + ": expected " + expected + " got " + got,
        true);
    return false;
}

// Failed runs only on a mismatch and supplies the false; note it takes expected before got, the
// reverse of this function.
bool Expect(const clsString& check, const clsString& got, const clsString& expected) {
    return got == expected || Failed(check, expected, got);
}

clsString Number(std::int64_t value) {
    return clsString(value, 10, 0);
}

clsString Number(double value) {
    return clsString().SetDouble(value, -1, false, false);
}

// Checks 1 to 3: SHA-1 in hex, that hex in Base64, and a compression round trip.
bool CheckDigestAndCompression() {
    const clsString handshake(kHandshake);
    const clsString hex = handshake.GetSHA1().GetHex("", true);
    if (!Expect("sha1", hex, kHandshakeSha1)) return false;
    clsString base64(hex);
    base64.EncodeBase64(76, "");
    if (!Expect("base64", base64, kHandshakeSha1Base64)) return false;
    clsString packed(handshake);
    packed.Compress(false);
    if (!packed.Expand()) return Failed("compression", handshake, "no expansion");
    return Expect("compression", packed, handshake);
}

// Results come from this archive's Compute and are compared as text, so the output format of
// numbers matters as much as their value.
bool CheckFormulas(clsArchivio& archive) {
    for (const FormulaCase& c : kFormulas)
        if (!Expect(clsString("formula ") + c.formula, archive.Compute(c.formula, false, false),
                    c.expected))
            return false;
    return true;
}

// Checks 5 to 7: query text cleaning, editing and MD5.
bool CheckTextEditing() {
    const clsString query(
        "select * from tab1 left join tab2 on tab1.key=tab2.key\r\n"
        "left join tab3 on tab3.key = tab4.key\r\n"
        "where tab1.key = 1");
    clsString cleaned;
    // The expected text shows line breaks turned into single spaces and the spaces around "=" and
    // "*" removed.
    cleaned.Set(query, 7);
    if (!Expect("query cleaning", cleaned,
                "select*from tab1 left join tab2 on tab1.key=tab2.key left join tab3 on "
                "tab3.key=tab4.key where tab1.key=1"))
        return false;
    clsString edited("0123456789");
    // "0123456789" becomes "012x3456789", which reversed gives "9876543x210".
    edited.InsertChar(3, 'x');
    edited.Invert();
    if (!Expect("editing", edited, "9876543x210")) return false;
    return Expect("md5", edited.GetMD5(true), kEditedMd5);
}

bool CheckMoney() {
    for (const MoneyCase& c : kMoney) {
        const clsString check = clsString("money ") + Number(c.value);
        const clsString text(c.text);
        if (!Expect(check, clsString::GetMoneyIt(c.value, 2, true), text)) return false;
        if (!Expect(check + " negated", clsString::GetMoneyIt(-c.value, 2, true), "-" + text))
            return false;
        // Turns the money text back into a plain number, as "3.000,78" into "3000.78", for the
        // read-back checks.
        const clsString plain = text.Replace(".", "").Replace(",", ".");
        const clsString negative("-", plain);
        // The comparison is exact, so the parsed double must equal the literal in the table.
        if (plain.GetDouble(0) != c.value) return Failed(check + " read", Number(c.value), plain);
        if (negative.GetDouble(0) != -c.value)
            return Failed(check + " read negated", Number(-c.value), negative);
        // The integer read must truncate toward zero: 3000.78 gives 3000, and the negated text
        // gives -3000.
        const auto whole = static_cast<std::int64_t>(c.value);
        if (plain.GetInt64(0) != whole)
            return Failed(check + " integer", Number(whole), Number(plain.GetInt64(0)));
        if (negative.GetInt64(0) != -whole)
            return Failed(check + " integer negated", Number(-whole), Number(negative.GetInt64(0)));
    }
    return true;
}

bool CheckKeyedLists() {
    dorvbase::clsStrings list;
    list.AddString("a", "aaa", false, false);
    list.AddString("b", "bbb", false, false);
    // The expected count of 3 means this repeated "b" must not add a fourth entry.
    list.AddString("b", "bbb", true, false);
    list.AddString("c", "ccc", false, false);
    if (!Expect("keyed list count", Number(std::int64_t{list.Count()}), "3")) return false;
    // The copy must keep both value and key of every entry in the same order.
    const dorvbase::clsStrings copy(list);
    for (int i = 0; i < list.Count(); ++i) {
        const clsString check = clsString("keyed list copy ") + Number(std::int64_t{i});
        if (!Expect(check, copy.GetString(i), list.GetString(i))) return false;
        if (!Expect(check + " key", copy.GetKeyAsString(i), list.GetKeyAsString(i))) return false;
    }
    if (!Expect("keyed list key 1", list.GetKeyAsString(1), "b")) return false;
    // Splitting replaces the earlier entries, so the count drops from 3 to exactly 4 new ones, not
    // 7.
    list.SetText("a,b,c,d", ',', dorvbase::clsStrings::ssOnlyValue, false, false, false, 0, false,
                 false);
    if (!Expect("split list count", Number(std::int64_t{list.Count()}), "4")) return false;
    return Expect("split list join", list.GetText(",", true, false, 0, -1), "a,b,c,d");
}

bool CheckPatterns() {
    // Loop bounds match the 8 texts and 11 patterns that size kPatternResults.
    for (int t = 0; t < 8; ++t) {
        const clsString text(kPatternTexts[t]);
        for (int p = 0; p < 11; ++p) {
            const int got = text.Is(kPatterns[p], dorvbase::scPattern) ? 1 : 0;
            if (got == kPatternResults[t][p]) continue;
            // Writes the outcome as true or false before Failed reports it with the numbers 1 and
            // 0.
            sfout.Push(text + " like " + kPatterns[p] + " = " + (got ? " true" : "false"), true);
            return Failed(text + " like " + kPatterns[p],
                          Number(std::int64_t{kPatternResults[t][p]}), Number(std::int64_t{got}));
        }
    }
    return true;
}

bool CheckXmlEscaping() {
    // Each character XML escapes appears twice, with and without spaces around it, and the round
    // trip must give the text back unchanged.
    const clsString text("&'\"<>& ' \" < > ");
    return Expect("xml escaping", text.EscapeXML(false, false).UnEscapeXML(), text);
}

}  // namespace

bool clsArchivio::RunTimeTest() {
    sfout.Push("run-time test...", true);
    try {
        // The checks run in this order and stop at the first false; that failure has already been
        // reported, so no further line is written for it.
        const bool passed = CheckDigestAndCompression() && CheckFormulas(*this) &&
                            CheckTextEditing() && CheckMoney() && CheckKeyedLists() &&
                            CheckPatterns() && CheckXmlEscaping();
        if (!passed) return false;
    } catch (...) {
        sfout.Push("run-time test FAILED", true);
        return false;
    }
    sfout.Push("run-time test ok", true);
    return true;
}

}  // namespace tavrile
