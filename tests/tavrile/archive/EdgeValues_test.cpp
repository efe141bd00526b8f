// EdgeValues_test.cpp
// The edge-value table: for every cell letter, scalar and array, the values at its type's edges
// (zero and -0, the least and the largest, 2^53 - 1 and 2^53 + 1, 2^63 - 1, 2^64 - 1, NaN and the
// infinities, denormals, 0.1, money's largest cents, a date's first and last millisecond, texts
// of such numbers), set as texts and pushed through every path a value takes: the getters, an
// update, UpdateField, a column filled from a formula, a formula column's getters, a join
// result, the plain and the braced where against a constant and against another cell, a sort,
// a lookup by text, CountRows, DistinctRows, a save and load, the keys of a keyed write and a
// table linked through the SQLite driver; then by those paths one after another, a script's
// field assignment and retypes and back. Each value arrives as itself, or the path refuses it
// and tells why. Numbers of every kind (money, doubles, texts, dates' days) at the integer
// letters' edges go into L, I, U, H and B by one rule. Money at its edges meets the doubles and
// floats within one step of its nearest double as that double on every path that compares them.
#include <gtest/gtest.h>

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "dorvbase/text/clsStrings.h"
#include "dorvbase/values/clsCurrency.h"
#include "dorvbase/values/clsDateTime.h"
#include "qvodbc/clsOdbcDatabase.h"
#include "support/OdbcEnvironment.h"
#include "support/TempFolder.h"
#include "tavrile/archive/clsArchivio.h"
#include "tavrile/fields/clsTField.h"
#include "tavrile/helpers/Queries.h"
#include "tavrile/helpers/Tables.h"

using dorvbase::clsString;
using tavrile::clsRowSet;
using tavrile::clsTableInfo;
using Ids = std::set<int>;

namespace {

// The values of each element type, as texts a cell is given.
struct Values {
    char type;  // the upper-case letter
    std::vector<const char*> texts;
};
const Values kValues[] = {
    {'F',
     {"0", "-0", "5e-324", "2.2250738585072014e-308", "1.7976931348623157e308",
      "-1.7976931348623157e308", "9007199254740991", "9007199254740993", "9223372036854775807",
      "18446744073709551615", "0.1", "92233720368547758.07", "nan", "inf", "-inf"}},
    {'S',
     {"0", "-0", "1e-45", "1.1754944e-38", "3.4028235e38", "-3.4028235e38", "16777215", "16777217",
      "0.1", "3.14", "nan", "inf", "-inf"}},
    {'C',
     {"0", "0.01", "-0.01", "0.1", "92233720368547758.07", "-92233720368547758.08",
      "9007199254740993", "9007199254740991.99", "9007199254740992.01"}},
    {'D',
     {"", "01/01/0001 00:00:00.001", "31/12/9999 23:59:59.999", "29/02/2024 00:00:00.001",
      "15/06/2024 23:59:59.999", "01/01/2000"}},
    {'U',
     {"0", "1", "9007199254740991", "9007199254740993", "9223372036854775807",
      "9223372036854775808", "18446744073709551615"}},
    {'L', {"0", "1", "-1", "2147483647", "-2147483648"}},
    {'I', {"0", "-1", "32767", "-32768"}},
    {'H', {"a", "Z", "0", "~", ""}},
    {'B', {"0", "1"}},
    {'T',
     {"", "abc", "9007199254740993", "18446744073709551615", "92233720368547758.07", "-0", "0.1",
      "nan", "1e-45", "31/12/9999 23:59:59.999"}},
};

// An integer past 2^63 - 1 in an integer column of the SQLite file, kept as a real and written
// by its driver to 15 digits, which no cell reads as the value held: refused (2^63 once read
// into a U cell as 9223372036854780000, untold).
const char* const kSqliteReals[] = {"9223372036854775808", "18446744073709551615"};

// Every cell letter: the scalars, then the arrays.
constexpr const char* kLetters = "FSCDULIHBTfscdulihbt";

char TypeOf(char letter) {
    return static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
}

bool IsArray(char letter) {
    return std::islower(static_cast<unsigned char>(letter)) != 0;
}

const std::vector<const char*>& TextsOf(char letter) {
    for (const Values& values : kValues)
        if (values.type == TypeOf(letter)) return values.texts;
    static const std::vector<const char*> kNone;
    return kNone;
}

// The shortest texts that read back as the double or float; "nan" for a NaN of either sign.
std::string Shortest(double value) {
    if (std::isnan(value)) return "nan";
    char text[64];
    return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}
std::string ShortestFloat(float value) {
    if (std::isnan(value)) return "nan";
    char text[64];
    return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

// A money text of sign, digits and at most two decimals as its amount with two decimals.
std::string Cents(const std::string& text) {
    const std::size_t point = text.find('.');
    std::string whole = point == std::string::npos ? text : text.substr(0, point);
    std::string fraction = point == std::string::npos ? "" : text.substr(point + 1);
    while (fraction.size() < 2) fraction += '0';
    return whole + "." + fraction;
}

// The value a cell of type reads text as, told by the C library's readers, in Exact's form.
std::string Expected(char type, const std::string& text) {
    switch (type) {
        case 'F':
            return Shortest(std::strtod(text.c_str(), nullptr));
        case 'S':
            return ShortestFloat(std::strtof(text.c_str(), nullptr));
        case 'C':
            return Cents(text);
        case 'U':
            return std::to_string(std::strtoull(text.c_str(), nullptr, 10));
        case 'L':
        case 'I':
            return std::to_string(std::strtol(text.c_str(), nullptr, 10));
        case 'H':
            return std::to_string(static_cast<int>(static_cast<signed char>(text[0])));
        default:  // B, D, T: the texts given are the cells' own
            return text;
    }
}

// The value of column name of row (an array's element 0) read by the getter of type, exactly,
// as a text: the shortest text of a double or float, money with its decimals, the date text to
// the millisecond, an integer's digits, a char's signed code, a text itself.
std::string Exact(const clsRowSet& set, char type, const char* name, int row) {
    switch (type) {
        case 'F':
            return Shortest(set.GetDoubleFieldByName(name, row, 0));
        case 'S':
            return ShortestFloat(static_cast<float>(set.GetDoubleFieldByName(name, row, 0)));
        case 'C':
            return set.GetCurrFieldByName(name, row, 0).Format(false, false).c_str();
        case 'D':
            return set.GetDateFieldByName(name, row, 0).GetDateTime().c_str();
        case 'U':
            return std::to_string(set.GetU64FieldByName(name, row, 0));
        case 'L':
        case 'I':
            return std::to_string(set.GetIntFieldByName(name, row, 0));
        case 'B':
            return set.GetBoolFieldByName(name, row, 0) ? "1" : "0";
        case 'H':
            return std::to_string(
                static_cast<int>(static_cast<signed char>(set.GetCharFieldByName(name, row, 0))));
        default: {
            const clsString text = set.GetTextFieldByName(name, row, 0);
            return std::string(text.c_str(), static_cast<std::size_t>(text.Length()));
        }
    }
}

// Whether two exact texts of type are one value for the where and the keys: a NaN equals
// nothing, -0 equals 0, texts (and chars, by their texts) ignore ASCII case.
bool SameValue(char type, std::string a, std::string b) {
    if (type == 'F' || type == 'S') {
        if (a == "nan" || b == "nan") return false;
        if (a == "-0") a = "0";
        if (b == "-0") b = "0";
    }
    if (type == 'T')
        for (std::string* s : {&a, &b})
            for (char& c : *s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return a == b;
}

// A date text (dd/mm/yyyy, a time after it) as a text that orders as the dates do.
std::string DateOrder(const std::string& date) {
    if (date.empty()) return "";
    std::string time = date.size() > 10 ? date.substr(11) : "00:00:00";
    if (time.size() == 8) time += ".000";
    return date.substr(6, 4) + date.substr(3, 2) + date.substr(0, 2) + time;
}

// -1, 0 or 1 of two exact texts of type in a sort by a column of the type (formula false) or by
// a formula column reading it (a char there is its one-character text): a NaN first, numbers by
// value, money by its cents, dates in time, a char by its signed code, texts ignoring ASCII case.
int OrderOf(char type, bool formula, const std::string& a, const std::string& b) {
    const auto sign = [](auto x, auto y) { return x < y ? -1 : y < x ? 1 : 0; };
    switch (type) {
        case 'F':
        case 'S':
            if (a == "nan" || b == "nan") return (b == "nan") - (a == "nan");
            return sign(std::strtod(a.c_str(), nullptr), std::strtod(b.c_str(), nullptr));
        case 'C': {
            const auto cents = [](std::string text) {
                text.erase(text.find('.'), 1);
                return std::strtoll(text.c_str(), nullptr, 10);
            };
            return sign(cents(a), cents(b));
        }
        case 'D':
            return sign(DateOrder(a), DateOrder(b));
        case 'U':
            return sign(std::strtoull(a.c_str(), nullptr, 10),
                        std::strtoull(b.c_str(), nullptr, 10));
        case 'H':
            if (formula) {
                const auto folded = [](const std::string& code) {
                    const char c = static_cast<char>(std::atoi(code.c_str()));
                    return c ? std::tolower(static_cast<unsigned char>(c)) : 0;
                };
                return sign(folded(a), folded(b));
            }
            [[fallthrough]];
        case 'L':
        case 'I':
        case 'B':
            return sign(std::atoi(a.c_str()), std::atoi(b.c_str()));
        default: {
            std::string x = a;
            std::string y = b;
            for (std::string* s : {&x, &y})
                for (char& c : *s)
                    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            return sign(x, y);
        }
    }
}

// The number of distinct values among exact (of type) as DistinctRows collapses them: by
// SameValue, but a NaN is one value.
int DistinctCount(char type, const std::vector<std::string>& exact) {
    int count = 0;
    for (std::size_t i = 0; i < exact.size(); ++i) {
        bool seen = false;
        for (std::size_t j = 0; j < i && !seen; ++j)
            seen = SameValue(type, exact[i], exact[j]) ||
                   (exact[i] == "nan" && exact[j] == "nan" && (type == 'F' || type == 'S'));
        count += !seen;
    }
    return count;
}

bool IsNaNOrInfinity(char type, const std::string& exact) {
    return (type == 'F' || type == 'S') && (exact == "nan" || exact == "inf" || exact == "-inf");
}

// The text of value quoted for a statement, inner quotes doubled.
std::string Quoted(const std::string& value) {
    std::string out = "'";
    for (const char c : value) out += c == '\'' ? std::string("''") : std::string(1, c);
    return out + "'";
}

// A number literal of the formula language for a number's text: a negative one as 0 minus its
// magnitude, since a minus after a comparison is the binary one.
std::string Literal(const std::string& number) {
    return number[0] == '-' ? "0" + number : number;
}

// value (exact, of type) as a braced formula writes it: numbers as literals (a float as the
// double it widens to, money as its cell prints it), dates, chars and texts quoted; empty for a
// NaN or an infinity, which no literal writes.
std::string BracedLiteral(char type, const std::string& exact, const std::string& shown) {
    if (IsNaNOrInfinity(type, exact)) return "";
    switch (type) {
        case 'S':
            return Literal(Shortest(static_cast<double>(std::strtof(exact.c_str(), nullptr))));
        case 'C':
            return Literal(shown);
        case 'F':
        case 'U':
        case 'L':
        case 'I':
        case 'B':
            return Literal(exact);
        case 'H':
        case 'D':
        case 'T':
        default:
            return Quoted(shown);
    }
}

// The letters that hold every value of letter's table, so that its column retyped to one of
// them and back keeps each value: its scalar or array twin, and those that hold its type's values
// whole (a date's day number and time in a double, a char's code in an integer, money's cents in
// its text).
std::string Partners(char letter) {
    const char type = TypeOf(letter);
    const std::string twin(1, IsArray(letter) ? type : static_cast<char>(std::tolower(type)));
    switch (type) {
        case 'S':
            return twin + "F";
        case 'C':
        case 'U':
            return twin + "T";
        case 'D':
            return twin + "TF";
        case 'L':
            return twin + "TFC";
        case 'I':
            return twin + "TLFC";
        case 'H':
        case 'B':
            return twin + "TLIC";
        default:  // F, T
            return twin;
    }
}

// What a cell of the integer letter type (L, I, U, H, B) holds of the number v, in Exact's form:
// truncated toward zero; L clamped to its range, I and H the low 16 and 8 bits of that, U a
// negative value as its two's complement, clamped to [-2^63, 2^64 - 1]; NaN 0. B: v is not 0.
std::string IntegerRule(char type, long double v) {
    if (type == 'B') return v != 0 ? "1" : "0";  // NaN too
    if (std::isnan(v)) return "0";
    const long double whole = std::trunc(v);
    if (type == 'U') {
        if (whole >= 18446744073709551616.0L) return "18446744073709551615";
        if (whole >= 0) return std::to_string(static_cast<std::uint64_t>(whole));
        if (whole < -9223372036854775808.0L) return "9223372036854775808";
        return std::to_string(
            static_cast<std::uint64_t>(static_cast<std::int64_t>(whole)));  // two's complement
    }
    const int value = whole >= 2147483647.0L    ? INT32_MAX
                      : whole <= -2147483648.0L ? INT32_MIN
                                                : static_cast<int>(whole);
    if (type == 'I') return std::to_string(static_cast<short>(value));
    if (type == 'H') return std::to_string(static_cast<signed char>(value));
    return std::to_string(value);
}

class EdgeValues : public TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        options_ = "DRIVER={SQLite3};Database=" + Path("edges.db") + ";SyncPragma=OFF;";
        db_.Table("K", "Id(L)", "Id", {});
        for (int id = 1; id <= 20; ++id)
            db_.Run(("insert into K(Id)values(" + std::to_string(id) + ")").c_str());
        ASSERT_EQ(db_.archive.AddRecord("ZSYSODBC", "Name,Driver,Options",
                                        ("'ext','','" + options_ + "'").c_str()),
                  1);
        ASSERT_TRUE(db_.archive.LinkODBC()) << db_.archive.GetLastError();
    }

    // The table of letter: Id (1 up), X and X2 of the letter, Name, and the formula column
    // Fx = X; X is its key. Row i holds the letter's value i in X, and X2 has it too.
    clsRowSet& Fill(char letter, const std::string& table) {
        const std::string l(1, letter);
        db_.archive.CreateFromTableInfo(
            clsTableInfo(table.c_str(), ("Id(L),X(" + l + "),X2(" + l + "),Name(T)").c_str(), "X",
                         "", ""),
            nullptr);
        clsRowSet& set = db_.Table(table.c_str());
        const std::vector<const char*>& texts = TextsOf(letter);
        for (std::size_t i = 0; i < texts.size(); ++i) {
            tavrile::clsRow* row = set.NewLocalDataRow();
            row->SetIntFieldByColumn(0, static_cast<int>(i) + 1, 0);
            row->SetTextFieldByColumn(1, texts[i], 0);
        }
        EXPECT_EQ(set.AddFormula("Fx", (table + ".X").c_str(), false), 4);
        return set;
    }

    // The Ids of the rows a select of Ids gives.
    Ids Selected(const std::string& statement) {
        Ids ids;
        if (db_.Run(statement.c_str()) < 0) return {-1};
        for (int row = 0; row < db_.result->GetRowsCount(); ++row)
            ids.insert(db_.result->GetIntFieldByName("Id", row, 0));
        return ids;
    }

    // Every row of column name of rows holds its own value, exact[Id - 1], read by the getter
    // of type; table names the Id column of a join result.
    static void ExpectWhole(const clsRowSet& rows, char type, const char* name,
                            const std::vector<std::string>& exact, const std::string& table,
                            const std::string& path) {
        for (int row = 0; row < rows.GetRowsCount(); ++row) {
            const int id = rows.GetIntFieldByName(
                rows.HasField("Id") ? "Id" : (table + ".Id").c_str(), row, 0);
            ASSERT_TRUE(id >= 1 && id <= static_cast<int>(exact.size())) << path;
            EXPECT_EQ(Exact(rows, type, name, row), exact[id - 1])
                << path << ": " << TextsOf(table.back())[id - 1];
        }
    }

    bool RunOnFile(const std::string& sql) const {
        qvodbc::clsOdbcDatabase file(16);
        return file.Connect(options_.c_str()) && file.SqlExecute(sql.c_str(), true);
    }

    queries::Archive db_;
    std::string options_;
};

}  // namespace

TEST_F(EdgeValues, EveryValueArrivesAsItselfOnEveryPath) {
    for (const char* at = kLetters; *at; ++at) {
        const char letter = *at;
        const char type = TypeOf(letter);
        const std::string table = std::string("E") + (IsArray(letter) ? "a" : "") + type;
        SCOPED_TRACE(std::string("letter ") + letter);
        clsRowSet& set = Fill(letter, table);
        const std::vector<const char*>& texts = TextsOf(letter);
        const int n = static_cast<int>(texts.size());
        std::vector<std::string> exact(texts.size());  // each row's value
        std::vector<std::string> shown(texts.size());  // its text form
        for (int i = 0; i < n; ++i) {
            exact[i] = Exact(set, type, "X", i);
            shown[i] = set.GetTextFieldByName("X", i, 0).c_str();
        }
        // The rows each value equals, by Id.
        const auto equal = [&](int i) {
            Ids ids;
            for (int j = 0; j < n; ++j)
                if (SameValue(type, exact[i], exact[j])) ids.insert(j + 1);
            return ids;
        };
        // Every row of column name holds its own value, read by the getter of type.
        const auto expectWhole = [&](const clsRowSet& rows, const char* name, const char* path) {
            ExpectWhole(rows, type, name, exact, table, path);
        };

        // 1. The text read by the cell, as the C library reads it.
        for (int i = 0; i < n; ++i) EXPECT_EQ(exact[i], Expected(type, texts[i])) << texts[i];

        // 2. Copies by a statement, a row operation and a column filled from a formula; a
        // formula column's getters; a join result's columns; a save and load.
        ASSERT_EQ(db_.Run(("update " + table + " set X2=X").c_str()), n);
        expectWhole(set, "X2", "update set");
        ASSERT_EQ(db_.Run(("update " + table + " set X2=Fx").c_str()), n);
        expectWhole(set, "X2", "update set from the formula column");
        ASSERT_EQ(set.UpdateField("X2", (table + ".X").c_str(), true, false, false, {}), 1);
        expectWhole(set, "X2", "UpdateField");
        ASSERT_EQ(set.AddField("A", letter, (table + ".X").c_str(), false), 5);
        expectWhole(set, "A", "AddField");
        ASSERT_TRUE(set.RemoveField("A"));
        expectWhole(set, "Fx", "a formula column's getter");
        ASSERT_EQ(
            db_.Run(("select * from " + table + " inner join K on " + table + ".Id=K.Id").c_str()),
            n);
        expectWhole(*db_.result, (table + ".X").c_str(), "a join result");
        expectWhole(*db_.result, (table + ".Fx").c_str(), "a join result's formula column");
        const std::unique_ptr<clsRowSet> loaded = tables::Reloaded(set);
        ASSERT_TRUE(loaded);
        expectWhole(*loaded, "X", "save and load");

        // 3. The plain and the braced where against a constant select the rows of the value.
        for (int i = 0; i < n; ++i) {
            SCOPED_TRACE(texts[i]);
            const std::string select = "select Id from " + table + " where ";
            EXPECT_EQ(Selected(select + "X=" + Quoted(type == 'H' ? shown[i] : exact[i])),
                      equal(i));
            const std::string literal = BracedLiteral(type, exact[i], shown[i]);
            if (!literal.empty()) {
                EXPECT_EQ(Selected(select + "{" + table + ".X=" + literal + "}=1"), equal(i));
            }
            // A whole number a double does not hold (2^53 + 1) is no double's value, in both
            // forms; any other text of a number names the double nearest.
            if (type != 'F') continue;
            const std::string text = texts[i];
            const bool digits = text.find_first_not_of("0123456789") == std::string::npos;
            const Ids named =
                digits && Shortest(std::strtod(text.c_str(), nullptr)) != text ? Ids{} : equal(i);
            EXPECT_EQ(Selected(select + "X=" + Quoted(text)), named);
            if (digits) {
                EXPECT_EQ(Selected(select + "{" + table + ".X=" + text + "}=1"), named);
            }
        }
        // Against another cell: every row but a NaN's.
        Ids ordered;
        for (int i = 0; i < n; ++i)
            if (SameValue(type, exact[i], exact[i])) ordered.insert(i + 1);
        EXPECT_EQ(Selected("select Id from " + table + " where X=X2"), ordered);
        EXPECT_EQ(
            Selected("select Id from " + table + " where {" + table + ".X=" + table + ".X2}=1"),
            ordered);

        // 4. A sort by the column, and by the formula column, keeps every value whole, in order.
        for (const char* key : {"X", "X desc", "Fx", "Fx desc"}) {
            SCOPED_TRACE(key);
            ASSERT_EQ(db_.Run(("select Id,X,Fx from " + table + " order by " + key).c_str()), n);
            expectWhole(*db_.result, "X", "a sort");
            const bool descending = std::string(key).find("desc") != std::string::npos;
            const bool formula = key[0] == 'F';
            for (int row = 1; row < n; ++row) {
                const int a = db_.result->GetIntFieldByName("Id", row - 1, 0) - 1;
                const int b = db_.result->GetIntFieldByName("Id", row, 0) - 1;
                EXPECT_LE(OrderOf(type, formula, exact[a], exact[b]) * (descending ? -1 : 1), 0)
                    << texts[a] << " before " << texts[b];
            }
        }
        // 5. A lookup by the value's text (as a keyed write gives it; a float's shown text too,
        // where it names the float) finds the first row of the value, CountRows of the braced
        // comparison counts them, and DistinctRows by the column and by the formula column keeps
        // one row of each value.
        for (int slot = 0; slot < n; ++slot)
            ASSERT_EQ(set.GetIntFieldByName("Id", slot, 0), slot + 1);
        for (int i = 0; i < n; ++i) {
            SCOPED_TRACE(texts[i]);
            const Ids rows = equal(i);
            const int first = rows.empty() ? clsRowSet::kNotFound : *rows.begin() - 1;
            const std::string key = type == 'H' || type == 'D' || type == 'T' ? shown[i] : exact[i];
            EXPECT_EQ(set.FindRowByName("X", key.c_str(), false, false), first) << key;
            EXPECT_EQ(set.FindRowByColumn(1, clsString(key.c_str()), false, false), first) << key;
            if (type == 'S' && ShortestFloat(std::strtof(shown[i].c_str(), nullptr)) == exact[i]) {
                EXPECT_EQ(set.FindRowByName("X", shown[i].c_str(), false, false), first)
                    << shown[i];
            }
            const std::string literal = BracedLiteral(type, exact[i], shown[i]);
            if (!literal.empty()) {
                EXPECT_EQ(set.CountRows((table + ".X=" + literal).c_str(), false),
                          static_cast<int>(rows.size()));
            }
        }
        for (const char* key : {"X", "Fx"}) {
            SCOPED_TRACE(std::string("distinct by ") + key);
            const std::unique_ptr<clsRowSet> copy = tables::Reloaded(set);
            ASSERT_TRUE(copy);
            ASSERT_EQ(copy->DistinctRows(key, "", "", true, {}), n);
            int live = 0;
            for (int slot = 0; slot < n; ++slot) live += !copy->GetDeleted(slot);
            EXPECT_EQ(live, DistinctCount(type, exact));
        }
        if (IsArray(letter)) continue;

        // 6. A keyed write names the rows of its key's value; a NaN or an infinity, and the
        // empty date, are no value a key names: refused and told.
        for (int i = 0; i < n; ++i) {
            SCOPED_TRACE(texts[i]);
            ASSERT_EQ(db_.Run(("update " + table + " set Name='-'").c_str()), n);
            const std::string key = type == 'H' || type == 'D' || type == 'T' ? shown[i] : exact[i];
            dorvbase::clsCStrings keys;
            keys.cAdd(key.c_str(), 1);
            db_.archive.SetTextFieldsByPrimaryKey(table.c_str(), "Name", keys, "HIT");
            const Ids hit = Selected("select Id from " + table + " where Name='HIT'");
            if (IsNaNOrInfinity(type, exact[i]) || (type == 'D' && key.empty())) {
                EXPECT_EQ(hit, Ids{});
                EXPECT_EQ(
                    db_.archive.GetLastError(),
                    clsString(
                        (table + ": '" + key + "' is not exactly one value of the key X").c_str()));
            } else {
                EXPECT_EQ(hit, equal(i));
            }
        }

        // 7. A table linked through the SQLite driver: each value written by the archive's
        // insert as its text into a text column, and for an integer letter into an integer
        // column too, and selected back into cells of the letter. An integer past 2^63 - 1 the
        // database keeps as a real, which its driver writes to 15 digits: the integer column
        // refuses it.
        const std::string linked = "L" + std::string(1, type);
        const bool integer = type == 'U' || type == 'L' || type == 'I' || type == 'B';
        ASSERT_TRUE(RunOnFile("create table " + linked + "(id integer, x varchar(400), n " +
                              (integer ? "integer" : "varchar(400)") + ")"));
        const std::string l(1, type);
        clsTableInfo info(linked.c_str(), ("id(L),x(" + l + "),n(" + l + ")").c_str(),
                          type == 'T' ? "x" : "", "", "");
        info.odbcDatabase = "ext";
        ASSERT_EQ(db_.archive.CreateFromTableInfo(info, nullptr), 1);
        const auto selected = [&](const std::string& columns, const std::string& id) {
            return db_.Run(("select " + columns + " from " + linked + " where id=" + id).c_str());
        };
        for (int i = 0; i < n; ++i) {
            SCOPED_TRACE(texts[i]);
            const std::string id = std::to_string(i + 1);
            const std::string text =
                Quoted(type == 'H' || type == 'D' || type == 'T' ? shown[i] : exact[i]);
            ASSERT_EQ(db_.Run(("insert into " + linked + "(id,x,n)values(" + id + "," + text + "," +
                               text + ")")
                                  .c_str()),
                      1)
                << db_.archive.GetLastError();
            ASSERT_EQ(selected("x", id), 1) << db_.archive.GetLastError();
            EXPECT_EQ(Exact(*db_.result, type, "x", 0), exact[i]);
            bool real = false;  // kept as a real
            for (const char* value : kSqliteReals) real = real || (integer && exact[i] == value);
            if (real) {
                EXPECT_EQ(selected("n", id), -1);
                EXPECT_EQ(db_.archive.GetLastError(),
                          clsString("ext: a value of n is a real in an integer column: its text "
                                    "does not give it whole"));
                continue;
            }
            ASSERT_EQ(selected("n", id), 1) << db_.archive.GetLastError();
            EXPECT_EQ(Exact(*db_.result, type, "n", 0), exact[i]);
        }
        // What the link cannot give back whole is refused and told: a text holding a NUL byte
        // as a value or a key (the file keeps it, its driver gives it cut), a character of two
        // bytes into a char cell, a real beyond a double's range as its driver writes it.
        const clsString nul("ab\0c", 4);
        if (type == 'T') {
            ASSERT_EQ(db_.Run(("update " + linked + " set n='old'").c_str()), 1);
            db_.archive.SetTextFields(linked.c_str(), "n", "id=1", nul);
            EXPECT_EQ(db_.archive.GetLastError(),
                      clsString("ext: a value of n holds a NUL byte; nothing is written"));
            dorvbase::clsCStrings keys;
            keys.cAdd(nul, 1);
            db_.archive.SetTextFieldsByPrimaryKey(linked.c_str(), "n", keys, "HIT");
            EXPECT_EQ(db_.archive.GetLastError(),
                      clsString("ext: a value of x holds a NUL byte; nothing is written"));
            ASSERT_EQ(db_.Run(("select id from " + linked + " where n='old'").c_str()), n);
        }
        if (type == 'H') {
            ASSERT_EQ(db_.Run(("insert into " + linked + "(id,x)values(0,'\xc3\xa9')").c_str()), 1);
            EXPECT_EQ(selected("x", "0"), -1);
            EXPECT_EQ(
                db_.archive.GetLastError(),
                clsString("ext: a value of x begins with a character of more bytes than its column "
                          "holds"));
        }
        if (type == 'F') {
            ASSERT_TRUE(RunOnFile("create table LR(id integer, r real)"));
            ASSERT_TRUE(RunOnFile("insert into LR values(1, 1.7976931348623157e308)"));
            clsTableInfo reals("LR", "id(L),r(F)", "", "", "");
            reals.odbcDatabase = "ext";
            ASSERT_EQ(db_.archive.CreateFromTableInfo(reals, nullptr), 1);
            EXPECT_EQ(db_.Run("select * from LR"), -1);
            EXPECT_EQ(db_.archive.GetLastError(),
                      clsString("ext: a value of r is a number beyond the range of a double"));
        }
    }
}

// Each value passed on by one path after another: an update into X2, a save and load of the
// archive, UpdateField back into X, a join, a date through its day number (FN), a script's field
// assignment into X2 (straight and through a variable), and X2 retyped to each letter that holds
// its values and back. A script wrote a date as its day and a double by its ten-decimal text
// (query, loop, update, set q.X2 = q.X), and a date through its day number (FN, retyped to a
// double and back) came back a millisecond early, a char retyped to money and back lost its
// code.
TEST_F(EdgeValues, EveryValueKeepsItselfThroughPathsInARowScriptsAndRetypes) {
    const std::string file = Path("chain.kzo");
    for (const char* at = kLetters; *at; ++at) {
        const char letter = *at;
        const char type = TypeOf(letter);
        const std::string table = std::string("G") + (IsArray(letter) ? "a" : "") + type;
        SCOPED_TRACE(std::string("letter ") + letter);
        clsRowSet& set = Fill(letter, table);
        const int n = static_cast<int>(TextsOf(letter).size());
        std::vector<std::string> exact(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) exact[i] = Exact(set, type, "X", i);

        ASSERT_EQ(db_.Run(("update " + table + " set X2=X").c_str()), n);
        ASSERT_EQ(db_.archive.CopyToKzo(file.c_str(), false), 1);
        tavrile::clsArchivio loaded;
        ASSERT_EQ(loaded.LoadArchive(file.c_str()), 1);
        clsRowSet& back = *loaded.GetRowSet(table.c_str());
        ExpectWhole(back, type, "X2", exact, table, "update, save and load");
        const auto run = [&loaded](const std::string& statement) {
            tavrile::clsSqlRowSet query(&loaded);
            bool flag = false;
            return query.Execute(statement.c_str(), flag, false);
        };
        ASSERT_EQ(run("update " + table + " set X=''"), n);
        ASSERT_EQ(back.UpdateField("X", (table + ".X2").c_str(), true, false, false, {}), 1);
        ExpectWhole(back, type, "X", exact, table, "then UpdateField");
        tavrile::clsSqlRowSet joined(&loaded);
        bool flag = false;
        ASSERT_EQ(joined.Execute(
                      ("select * from " + table + " inner join K on " + table + ".Id=K.Id").c_str(),
                      flag, false),
                  n);
        ExpectWhole(joined, type, (table + ".X").c_str(), exact, table, "then a join");
        if (letter == 'D') {  // a date by its day number, which holds it to the microsecond
            ASSERT_EQ(run("update " + table + " set X2=FN(X)"), n);
            ExpectWhole(back, type, "X2", exact, table, "its day number by FN");
        }

        // A script's field assignment, straight and through a variable.
        for (const std::vector<std::string>& assignments :
             {std::vector<std::string>{"set q.X2 = q.X"},
              std::vector<std::string>{"set v = q.X", "set q.X2 = v"}}) {
            SCOPED_TRACE(assignments.back());
            ASSERT_EQ(run("update " + table + " set X2=''"), n);
            dorvbase::clsStrings script;
            script.AddString(("query q as 'select * from " + table + "'").c_str());
            script.AddString("loop on q");
            script.AddString("update q");
            for (const std::string& line : assignments) script.AddString(line.c_str());
            script.AddString("next q");
            dorvbase::clsStrings output;
            ASSERT_EQ(loaded.GetCurrentUser()->ExecuteScript(script, output), 0);
            ExpectWhole(back, type, "X2", exact, table, "a script's field assignment");
        }

        for (const char partner : Partners(letter)) {
            SCOPED_TRACE(std::string("retyped to ") + partner);
            clsTableInfo info(back.TableInfo());
            const char own = info.fieldTypes.c_str()[2];
            ASSERT_EQ(own, letter);
            for (const char to : {partner, own}) {
                std::string types = info.fieldTypes.c_str();
                types[2] = to;
                info.fieldTypes = types.c_str();
                ASSERT_TRUE(back.SetTableInfo(info));
            }
            ExpectWhole(back, type, "X2", exact, table, "a retype and back");
        }
    }
}

// A value that an integer cell cannot hold went in by three rules: money past the int range into
// L and a negative amount into U as 0, the same number as a double clamped into L and wrapped
// into U, a text past the range as 0; a number went into a char cell as its text's first
// character by a statement but as its code by a retype. Every kind of number (money, a double, a
// text, a date's day), written by every path into L, I, U, H and B and their arrays, goes in by
// one rule (IntegerRule); the source cell's own int and unsigned getters read it by the same
// rule.
TEST_F(EdgeValues, AnIntegerCellTakesEveryKindOfNumberByOneRule) {
    struct Source {
        char type;
        std::vector<const char*> texts;
    };
    // clang-format off
    const Source sources[] = {
        {'C',
         {"0", "0.99", "-0.99", "127.50", "128.00", "-129.01", "255.00", "32768.50", "65535.00",
          "2147483647.99", "2147483648.00", "-2147483648.99", "-2147483649.00", "4294967296.01",
          "-5.00", "92233720368547758.07", "-92233720368547758.08", "9007199254740993.00"}},
        {'F',
         {"0", "-0", "0.5", "-0.5", "300.7", "-129", "70000", "2147483647.9", "2147483648",
          "-2147483648.9", "-2147483649", "4294967296", "9007199254740993", "1e19", "-1e19",
          "1.8446744073709552e19", "1.7976931348623157e308", "-1.7976931348623157e308", "5e-324",
          "nan", "inf", "-inf"}},
        {'T',
         {"0", "-0", "0.5", "-0.5", "127", "128", "-129", "255", "256", "32767", "32768", "-32769",
          "65536", "2147483647", "2147483648", "-2147483649", "4294967296", "0x7FFFFFFF",
          "9223372036854775807", "9223372036854775808", "-9223372036854775808",
          "-9223372036854775809", "18446744073709551615", "18446744073709551616",
          "92233720368547758.07", "1e400", "-1e400", "nan", "inf", "-inf"}},
        {'D', {"", "01/01/0001 00:00:00.001", "31/12/9999 23:59:59.999", "15/06/2024 12:34:56.789"}},
    };
    // clang-format on
    const char* const targets[] = {"vL", "vI", "vU", "vH", "vB", "al", "ai", "au", "ah", "ab"};
    for (const Source& source : sources) {
        const std::string table = std::string("N") + source.type;
        const std::string s(1, source.type);
        SCOPED_TRACE("from " + s);
        // S is the source; each target's letter is its name's last; r* are S's copies to retype.
        std::string fields = "Id(L),S(" + s + ")";
        for (const char* target : targets)
            fields += std::string(",") + target + "(" + target[1] + ")";
        for (const char* target : targets) fields += std::string(",r") + target + "(" + s + ")";
        ASSERT_EQ(db_.archive.CreateFromTableInfo(
                      clsTableInfo(table.c_str(), fields.c_str(), "", "", ""), nullptr),
                  1);
        clsRowSet& set = db_.Table(table.c_str());
        const int n = static_cast<int>(source.texts.size());
        std::vector<long double> numbers;  // each row's number
        for (int i = 0; i < n; ++i) {
            tavrile::clsRow* row = set.NewLocalDataRow();
            row->SetIntFieldByColumn(0, i + 1, 0);
            row->SetTextFieldByColumn(1, source.texts[i], 0);
            // A date by its day, a double's text by the double the cell holds.
            numbers.push_back(source.type == 'D'
                                  ? dorvbase::clsDateTime(clsString(source.texts[i])).GetDays()
                              : source.type == 'F' ? std::strtod(source.texts[i], nullptr)
                                                   : std::strtold(source.texts[i], nullptr));
        }
        // What target holds of row's number: a text gives a char cell its first character.
        const auto expected = [&](const char* target, int row) {
            const char type =
                static_cast<char>(std::toupper(static_cast<unsigned char>(target[1])));
            if (type == 'H' && source.type == 'T')
                return std::to_string(static_cast<signed char>(source.texts[row][0]));
            return IntegerRule(type, numbers[row]);
        };
        const auto expectRule = [&](const std::string& prefix, const char* path) {
            for (int row = 0; row < n; ++row)
                for (const char* target : targets) {
                    const char type =
                        static_cast<char>(std::toupper(static_cast<unsigned char>(target[1])));
                    EXPECT_EQ(Exact(set, type, (prefix + target).c_str(), row),
                              expected(target, row))
                        << path << ": " << source.texts[row] << " into " << target;
                }
        };
        std::string every;  // "vL=S,vI=S,..."
        std::string reset;  // every target 99
        for (const char* target : targets) {
            every += std::string(every.empty() ? "" : ",") + target + "=S";
            reset += std::string(reset.empty() ? "" : ",") + target + "='99'";
        }
        const auto run = [&](const std::string& statement) {
            ASSERT_EQ(db_.Run(statement.c_str()), n) << statement;
        };

        run("update " + table + " set " + reset);
        run("update " + table + " set " + every);
        expectRule("", "update");

        run("update " + table + " set " + reset);
        for (const char* target : targets)
            ASSERT_EQ(set.UpdateField(target, (table + ".S").c_str(), true, false, false, {}), 1);
        expectRule("", "UpdateField");

        run("update " + table + " set " + reset);
        for (int row = 0; row < n; ++row)
            for (const char* target : targets) switch (source.type) {
                    case 'C':
                        set.SetCurrFieldByName(target, set.GetCurrFieldByName("S", row, 0), row, 0);
                        break;
                    case 'F':
                        set.SetDoubleFieldByName(target, set.GetDoubleFieldByName("S", row, 0), row,
                                                 0);
                        break;
                    case 'D':
                        set.SetDateFieldByName(target, set.GetDateFieldByName("S", row, 0), row, 0);
                        break;
                    default:
                        set.SetTextFieldByName(target, source.texts[row], row, 0);
                }
        expectRule("", "a typed write");

        run("update " + table + " set " + reset);
        dorvbase::clsStrings script;
        script.AddString(("query q as 'select * from " + table + "'").c_str());
        script.AddString("loop on q");
        script.AddString("update q");
        for (const char* target : targets)
            script.AddString((std::string("set q.") + target + " = q.S").c_str());
        script.AddString("next q");
        dorvbase::clsStrings output;
        ASSERT_EQ(db_.archive.GetCurrentUser()->ExecuteScript(script, output), 0);
        expectRule("", "a script's field assignment");

        std::string copies;  // "rvL=S,..."
        for (const char* target : targets)
            copies += std::string(copies.empty() ? "r" : ",r") + target + "=S";
        run("update " + table + " set " + copies);
        clsTableInfo info(set.TableInfo());
        std::string types = info.fieldTypes.c_str();
        for (int k = 0; k < 10; ++k) types[12 + k] = targets[k][1];
        info.fieldTypes = types.c_str();
        ASSERT_TRUE(set.SetTableInfo(info));
        expectRule("r", "a retype");

        // The source cell's getters of an int and an unsigned.
        for (int row = 0; row < n; ++row) {
            SCOPED_TRACE(source.texts[row]);
            EXPECT_EQ(std::to_string(set.GetIntFieldByName("S", row, 0)), expected("vL", row));
            EXPECT_EQ(std::to_string(set.GetU64FieldByName("S", row, 0)), expected("vU", row));
        }
    }
}

// Money met a double exactly where the double was whole, instead of as the double nearest it:
// 9007199254740992.01 against 2^53 was equal in C=F but not in {T.C=T.F}=1, {T.C=FN(...)}=1,
// {T.C=T.S}=1, CountRows or against a formula column F*1, and 9007199254740993.00 (a whole
// amount) was above 2^53 in the plain where and missed it in a join; money's own double was
// rounded twice (9007199254740993.00 became 9007199254740994). Each amount at money's edges
// (whole, with cents, past 2^53, its largest and least cents) beside the doubles and floats
// within one step of its nearest double now meets each of them as that double on every path
// that compares them: the plain and the braced where both ways, FN, IF, CountRows, formula
// columns, joins, a lookup, a sort and DistinctRows by a formula column that gives money on
// some rows and doubles on others; and every path that makes it a number gives that double.
TEST_F(EdgeValues, MoneyMeetsADoubleAndAFloatAsTheDoubleNearestItOnEveryPath) {
    const std::vector<std::string> amounts = {
        "0.00",
        "-0.01",
        "0.10",
        "5.00",
        "1000000000000000.01",
        "2251799813685248.25",
        "4503599627370496.01",
        "4503599627370497.50",
        "9007199254740992.01",
        "9007199254740993.00",
        "9007199254740995.00",
        "92233720368547758.00",
        "92233720368547758.07",
        "-92233720368547758.08",
    };
    const auto nearest = [](const std::string& amount) {
        return std::strtod(amount.c_str(), nullptr);
    };
    // The doubles, and beside them the floats, within one step of each amount's nearest.
    std::vector<double> doubles;
    std::vector<float> floats;
    constexpr double kInf = std::numeric_limits<double>::infinity();
    for (const std::string& amount : amounts) {
        const double d = nearest(amount);
        for (const double x : {std::nextafter(d, -kInf), d, std::nextafter(d, kInf)})
            doubles.push_back(x);
        const float f = std::strtof(amount.c_str(), nullptr);
        for (const float x : {std::nextafter(f, -HUGE_VALF), f, std::nextafter(f, HUGE_VALF)})
            floats.push_back(x);
    }
    const int na = static_cast<int>(amounts.size());
    const int nd = static_cast<int>(doubles.size());
    const auto number = [&](int j, bool isFloat) {
        return isFloat ? static_cast<double>(floats[j]) : doubles[j];
    };
    // -1, 0 or 1 of amount i against double (or float) j by the rule.
    const auto order = [&](int i, int j, bool isFloat) {
        const double a = nearest(amounts[i]);
        const double b = number(j, isFloat);
        return a < b ? -1 : a > b ? 1 : 0;
    };
    const auto set = [](clsRowSet& rows, int row, int column, double value) {
        ASSERT_EQ(rows.SetDoubleFieldByColumn(column, value, row, 0), 0);
    };

    // 1. Every path that makes money a number gives its nearest double.
    ASSERT_EQ(db_.archive.CreateFromTableInfo(
                  clsTableInfo("N", "Id(L),C(C),F(F),G(F),H(F),V(F)", "", "", ""), nullptr),
              1);
    clsRowSet& n = db_.Table("N");
    for (int i = 0; i < na; ++i) {
        n.NewLocalDataRow()->SetIntFieldByColumn(0, i + 1, 0);
        n.SetTextFieldByColumn(1, amounts[i].c_str(), i, 0);
    }
    ASSERT_EQ(n.AddFormula("Fc", "N.C", false), 6);
    ASSERT_EQ(db_.Run("update N set F=C,G=FN(C),H=C*1,x=C,V=x"), na);
    for (int i = 0; i < na; ++i) {
        SCOPED_TRACE(amounts[i]);
        for (const char* name : {"C", "Fc", "F", "G", "H", "V"})
            EXPECT_EQ(n.GetDoubleFieldByName(name, i, 0), nearest(amounts[i])) << name;
        EXPECT_EQ(n.GetCurrFieldByName("C", i, 0).Double(), nearest(amounts[i]));
    }

    // 2. Each amount beside each double and float, one row a pair: P(Id, C, F, S) and the
    // formula columns Fc = C, Fd = F*1 and Fs = S*1.
    ASSERT_EQ(db_.archive.CreateFromTableInfo(clsTableInfo("P", "Id(L),C(C),F(F),S(S)", "", "", ""),
                                              nullptr),
              1);
    clsRowSet& pairs = db_.Table("P");
    for (int i = 0; i < na; ++i)
        for (int j = 0; j < nd; ++j) {
            const int row = i * nd + j;
            pairs.NewLocalDataRow()->SetIntFieldByColumn(0, row + 1, 0);
            ASSERT_EQ(pairs.SetTextFieldByColumn(1, amounts[i].c_str(), row, 0), 0);
            set(pairs, row, 2, doubles[j]);
            set(pairs, row, 3, floats[j]);
        }
    ASSERT_EQ(pairs.AddFormula("Fc", "P.C", false), 4);
    ASSERT_EQ(pairs.AddFormula("Fd", "P.F*1", false), 5);
    ASSERT_EQ(pairs.AddFormula("Fs", "P.S*1", false), 6);
    struct Path {
        const char* where;  // "%" the operator
        bool moneyLeft;     // the amount on the left
        bool isFloat;       // against the float
    };
    const Path paths[] = {
        {"C%F", true, false},
        {"F%C", false, false},
        {"C%S", true, true},
        {"S%C", false, true},
        {"{P.C%P.F}=1", true, false},
        {"{P.F%P.C}=1", false, false},
        {"{P.C%P.S}=1", true, true},
        {"{P.S%P.C}=1", false, true},
        {"{P.C%P.F*1}=1", true, false},
        {"{P.C%FN(P.F)}=1", true, false},
        {"{FN(P.C)%P.F}=1", true, false},
        {"{IF(P.C%P.F,1,0)}=1", true, false},
        {"C%Fd", true, false},
        {"Fd%C", false, false},
        {"C%Fs", true, true},
        {"Fc%F", true, false},
        {"Fc%S", true, true},
        {"Fc%Fd", true, false},
        {"{P.Fc%P.Fd}=1", true, false},
    };
    for (const char* op : {"=", "<", ">"}) {
        const int want = op[0] == '=' ? 0 : op[0] == '<' ? -1 : 1;
        for (const Path& path : paths) {
            std::string where = path.where;
            where.replace(where.find('%'), 1, op);
            SCOPED_TRACE(where);
            Ids expected;
            for (int i = 0; i < na; ++i)
                for (int j = 0; j < nd; ++j)
                    if (order(i, j, path.isFloat) * (path.moneyLeft ? 1 : -1) == want)
                        expected.insert(i * nd + j + 1);
            EXPECT_EQ(Selected("select Id from P where " + where), expected);
            if (path.where[0] == '{') {  // CountRows of the braced formula
                const std::string formula = where.substr(1, where.size() - 4);
                EXPECT_EQ(pairs.CountRows(formula.c_str(), false),
                          static_cast<int>(expected.size()));
            }
        }
    }
    // FN of a double's text meets every amount whose nearest double it is.
    for (int i = 0; i < na; ++i) {
        const std::string fn = "FN('" + Shortest(nearest(amounts[i])) + "')";
        SCOPED_TRACE(fn);
        Ids expected;
        for (int k = 0; k < na; ++k)
            if (nearest(amounts[k]) == nearest(amounts[i]))
                for (int j = 0; j < nd; ++j) expected.insert(k * nd + j + 1);
        EXPECT_EQ(Selected("select Id from P where {P.C=" + fn + "}=1"), expected);
        EXPECT_EQ(pairs.CountRows(("P.C=" + fn).c_str(), false), static_cast<int>(expected.size()));
    }

    // 3. Joins on money against a double, a float and formula columns of each, both ways; a
    // lookup of an amount's text in a column of doubles, and of a money cell in a column of
    // doubles or floats, finds the first row of its nearest double.
    ASSERT_EQ(db_.archive.CreateFromTableInfo(clsTableInfo("A", "Id(L),C(C)", "", "", ""), nullptr),
              1);
    ASSERT_EQ(
        db_.archive.CreateFromTableInfo(clsTableInfo("B", "Id(L),F(F),S(S)", "", "", ""), nullptr),
        1);
    clsRowSet& a = db_.Table("A");
    clsRowSet& b = db_.Table("B");
    for (int i = 0; i < na; ++i) {
        a.NewLocalDataRow()->SetIntFieldByColumn(0, i + 1, 0);
        ASSERT_EQ(a.SetTextFieldByColumn(1, amounts[i].c_str(), i, 0), 0);
    }
    for (int j = 0; j < nd; ++j) {
        b.NewLocalDataRow()->SetIntFieldByColumn(0, j + 1, 0);
        set(b, j, 1, doubles[j]);
        set(b, j, 2, floats[j]);
    }
    ASSERT_EQ(a.AddFormula("Ac", "A.C", false), 2);
    ASSERT_EQ(b.AddFormula("Bd", "B.F*1", false), 3);
    using Pairs = std::set<std::pair<int, int>>;
    for (const auto& [on, isFloat] :
         {std::pair{"A.C=B.F", false}, std::pair{"B.F=A.C", false}, std::pair{"A.C=B.S", true},
          std::pair{"A.Ac=B.F", false}, std::pair{"A.C=B.Bd", false}}) {
        SCOPED_TRACE(on);
        Pairs expected;
        for (int i = 0; i < na; ++i)
            for (int j = 0; j < nd; ++j)
                if (order(i, j, isFloat) == 0) expected.emplace(i + 1, j + 1);
        const std::string first = on[0] == 'A' ? "A" : "B";
        const std::string second = on[0] == 'A' ? "B" : "A";
        EXPECT_EQ(
            db_.Run(("select * from " + first + " inner join " + second + " on " + on).c_str()),
            static_cast<int>(expected.size()));
        Pairs joined;
        for (int row = 0; row < db_.result->GetRowsCount(); ++row)
            joined.emplace(db_.result->GetIntFieldByName("A.Id", row, 0),
                           db_.result->GetIntFieldByName("B.Id", row, 0));
        EXPECT_EQ(joined, expected);
    }
    for (int i = 0; i < na; ++i) {
        SCOPED_TRACE(amounts[i]);
        const auto first = [&](bool isFloat) {
            for (int j = 0; j < nd; ++j)
                if (order(i, j, isFloat) == 0) return j;
            return clsRowSet::kNotFound;
        };
        EXPECT_EQ(b.FindRowByName("F", amounts[i].c_str(), false, false), first(false));
        tavrile::clsTField<dorvbase::clsCurrency> money;  // a money cell as the probe
        money.SetValueFromText(amounts[i].c_str(), 0);
        EXPECT_EQ(b.FindRowByColumn(1, &money, false, false), first(false));
        EXPECT_EQ(b.FindRowByColumn(2, &money, false, false), first(true));
    }

    // 4. A formula column giving money on some rows and doubles on others: a sort by it puts
    // no row after one that the rule puts it below, and DistinctRows takes each amount as one
    // with its nearest double. The amounts here have nearest doubles of their own.
    ASSERT_EQ(db_.archive.CreateFromTableInfo(clsTableInfo("M", "Id(L),C(C),F(F),K(B)", "", "", ""),
                                              nullptr),
              1);
    clsRowSet& mixed = db_.Table("M");
    std::vector<std::pair<bool, std::string>> values;  // money, or a double's shortest text
    std::set<double> seen;
    for (const std::string& amount : amounts)
        if (seen.insert(nearest(amount)).second) values.emplace_back(true, amount);
    for (const double d : doubles) values.emplace_back(false, Shortest(d));
    for (std::size_t k = 0; k < values.size(); ++k) {
        const int row = static_cast<int>(k);
        mixed.NewLocalDataRow()->SetIntFieldByColumn(0, row + 1, 0);
        ASSERT_EQ(
            mixed.SetTextFieldByColumn(values[k].first ? 1 : 2, values[k].second.c_str(), row, 0),
            0);
        ASSERT_EQ(mixed.SetBoolFieldByColumn(3, values[k].first, row, 0), 0);
    }
    ASSERT_EQ(mixed.AddFormula("Fm", "IF(M.K,M.C,M.F)", false), 4);
    const auto rule = [&](int x, int y) {
        const double dx = std::strtod(values[x].second.c_str(), nullptr);
        const double dy = std::strtod(values[y].second.c_str(), nullptr);
        return dx < dy ? -1 : dx > dy ? 1 : 0;
    };
    for (const char* key : {"Fm", "Fm desc"}) {
        SCOPED_TRACE(key);
        const int sign = key[2] ? -1 : 1;
        ASSERT_EQ(db_.Run((std::string("select * from M order by ") + key).c_str()),
                  static_cast<int>(values.size()));
        for (int x = 0; x < db_.result->GetRowsCount(); ++x)
            for (int y = x + 1; y < db_.result->GetRowsCount(); ++y) {
                const int p = db_.result->GetIntFieldByName("Id", x, 0) - 1;
                const int q = db_.result->GetIntFieldByName("Id", y, 0) - 1;
                EXPECT_LE(rule(p, q) * sign, 0)
                    << values[p].second << " before " << values[q].second;
            }
    }
    std::set<double> distinct;
    for (const double d : doubles) distinct.insert(d);
    ASSERT_EQ(mixed.DistinctRows("Fm", "", "", true, {}), static_cast<int>(values.size()));
    int live = 0;
    for (int slot = 0; slot < mixed.GetRowsCount(); ++slot) live += !mixed.GetDeleted(slot);
    EXPECT_EQ(live, static_cast<int>(distinct.size()));
}

// The value of column name of row read by the getter of letter's kind, exactly.
std::string ReadAs(const clsRowSet& set, char letter, const std::string& name, int row) {
    const char* at = name.c_str();
    switch (letter) {
        case 'L':
            return std::to_string(set.GetIntFieldByName(at, row, 0));
        case 'U':
            return std::to_string(set.GetU64FieldByName(at, row, 0));
        case 'B':
            return std::string(set.GetBoolFieldByName(at, row, 0) ? "1" : "0");
        case 'H':
            return std::to_string(static_cast<int>(set.GetCharFieldByName(at, row, 0)));
        case 'F':
            return Shortest(set.GetDoubleFieldByName(at, row, 0));
        case 'C':
            return std::string(set.GetCurrFieldByName(at, row, 0).Format(false, false));
        case 'D':
            return std::string(set.GetDateFieldByName(at, row, 0).GetDateTime());
        default:
            return std::string(set.GetTextFieldByName(at, row, 0));
    }
}

// A getter of every kind reads a cell of every letter as a cell of the kind's own letter takes
// that cell's value by its setter: GetInt as an L cell, GetU64 a U cell, GetBool a B cell,
// GetChar an H cell, GetDouble an F cell, GetCurrency a C cell, GetDateTime a D cell, GetText a
// T cell; a scalar or an array's element as the column retyped to the letter gives it, a formula
// column as an update writes its value. GetBool read a double, a float, money or a text of 0.5
// through the int getter (false, where a B cell takes true); the int, unsigned, bool and money
// getters of a date read its text (0, where an L cell takes its day number); GetChar and the
// number getters of a number read its text's first character, a char's its text.
TEST_F(EdgeValues, EveryGetterReadsEveryLetterAsItsLettersCellTakesIt) {
    // Beside each type's edge values: fractions of either sign below 1, a date's day number with
    // a time, and texts of such numbers and of words.
    const std::pair<char, std::vector<const char*>> more[] = {
        {'F', {"0.5", "-0.5", "1e-5", "0.01", "65536.75", "737789.75", "-737789.25", "300.7"}},
        {'S', {"0.5", "-0.5", "1e-5", "0.01", "65536.75"}},
        {'C', {"0.5", "-0.5", "0.01", "65536.75", "737789.75", "300.70"}},
        {'D', {"01/01/2020 18:00", "31/12/1899 23:59:59.999"}},
        {'U', {"65", "255", "65536"}},
        {'L', {"65", "-129", "737789"}},
        {'I', {"65", "300"}},
        {'H', {"7", "-", " "}},
        {'T',
         {"0.5", "-0.5", "1e-5", "0.01", "737789.75", "65", "true", "no", "abc", " 7", "-0.0",
          "01/01/2020 18:00"}},
    };
    const std::string targets = "LUBHFCDT";  // each getter's letter
    for (const char* at = kLetters; *at; ++at) {
        const char letter = *at;
        const char type = TypeOf(letter);
        SCOPED_TRACE(std::string("letter ") + letter);
        std::vector<const char*> texts = TextsOf(letter);
        for (const auto& [of, values] : more)
            if (of == type) texts.insert(texts.end(), values.begin(), values.end());
        // X, its copies r* of its letter to retype, and v* of the getters' letters.
        const std::string table = std::string("R") + (IsArray(letter) ? "a" : "") + type;
        const std::string l(1, letter);
        std::string fields = "Id(L),X(" + l + ")";
        for (const char target : targets) fields += std::string(",r") + target + "(" + l + ")";
        for (const char target : targets) fields += std::string(",v") + target + "(" + target + ")";
        ASSERT_EQ(db_.archive.CreateFromTableInfo(
                      clsTableInfo(table.c_str(), fields.c_str(), "", "", ""), nullptr),
                  1);
        clsRowSet& set = db_.Table(table.c_str());
        const int n = static_cast<int>(texts.size());
        for (int i = 0; i < n; ++i) {
            tavrile::clsRow* row = set.NewLocalDataRow();
            row->SetIntFieldByColumn(0, i + 1, 0);
            row->SetTextFieldByColumn(1, texts[i], 0);
        }
        const int columns = 2 + 2 * static_cast<int>(targets.size());
        ASSERT_EQ(set.AddFormula("Fx", (table + ".X").c_str(), false), columns);
        // Each getter of X against X's copy retyped to the getter's letter, and of the formula
        // column against an update of its value into a cell of that letter.
        const auto assign = [&](char prefix, const char* source) {
            std::string list;
            for (const char target : targets)
                list += std::string(list.empty() ? "" : ",") + prefix + target + "=" + source;
            ASSERT_EQ(db_.Run(("update " + table + " set " + list).c_str()), n);
        };
        assign('r', "X");
        clsTableInfo info(set.TableInfo());
        std::string types = info.fieldTypes.c_str();
        for (std::size_t k = 0; k < targets.size(); ++k) types[2 + k] = targets[k];
        info.fieldTypes = types.c_str();
        ASSERT_TRUE(set.SetTableInfo(info));
        assign('v', "Fx");
        // Money's text drops the zeros of its cents, which a text cell given money keeps.
        const auto same = [type](char target, std::string got, std::string want) {
            if (type == 'C' && target == 'T') {
                got = Cents(got);
                want = Cents(want);
            }
            return got == want;
        };
        for (const auto& [source, prefix] : {std::pair{"X", 'r'}, std::pair{"Fx", 'v'}})
            for (int row = 0; row < n; ++row)
                for (const char target : targets) {
                    const std::string got = ReadAs(set, target, source, row);
                    const std::string want =
                        ReadAs(set, target, std::string(1, prefix) + target, row);
                    EXPECT_TRUE(same(target, got, want))
                        << source << " holding " << texts[row] << " read as " << target << ": "
                        << got << ", not " << want;
                }
    }
}

// A text that is a number goes into a date cell as the number does, a day number whose fraction
// is the time to the nearest millisecond, on every path that writes a text: a typed write, an
// update with a text literal or a text variable (a sheet cell's value), an insert, an import.
// The time was dropped ("737789.75" gave midnight) and "1e-9" read as 1 September 2000. A text
// that is neither a date nor a number gives the empty date, and statements and imports tell so;
// a number before the year 1 gives the empty date as the number does, untold.
TEST_F(EdgeValues, ATextThatIsANumberGoesIntoADateCellAsTheNumber) {
    struct Case {
        const char* text;
        const char* date;  // the cell's date text, "" for the empty date
        bool told;
    };
    const Case cases[] = {
        {"737789.75", "01/01/2020 18:00:00", false},
        {"737789,5", "01/01/2020 12:00:00", false},
        {"7.3778975e5", "01/01/2020 18:00:00", false},
        {"737789.00000001", "01/01/2020 00:00:00.001", false},
        {"3652423.99999999", "31/12/9999 23:59:59.999", false},
        {"364.999999999", "01/01/0001", false},
        {"364.99999999", "", false},
        {"1e-9", "", false},
        {"01/01/2020 18:00", "01/01/2020 18:00:00", false},
        {"", "", false},
        {"abc", "", true},
        {"31/02/2024", "", true},
    };
    db_.Table("DT", "Id(+),D(D),Ds(d)", "Id", {});
    clsRowSet& set = db_.Table("DT");
    tavrile::clsParser& user = *db_.archive.GetCurrentUser();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string quoted = Quoted(c.text);
        // The date of column of each row, and whether each path told.
        const auto expectDates = [&](const char* column, const char* path) {
            for (int row = 0; row < set.GetRowsCount(); ++row)
                EXPECT_EQ(std::string(set.GetDateFieldByName(column, row, 0).GetDateTime()), c.date)
                    << path << ", row " << row;
        };
        const auto expectTold = [&](const char* path) {
            const std::string told = db_.archive.GetLastError().c_str();
            EXPECT_EQ(told.find(" is neither a date nor a number") != std::string::npos, c.told)
                << path << ": " << told;
            db_.archive.TellError("");
        };
        set.ClearDataRows();
        db_.archive.TellError("");
        ASSERT_EQ(db_.Run(("insert into DT(D,Ds)values(" + quoted + "," + quoted + ")").c_str()),
                  1);
        expectTold("insert");
        expectDates("D", "insert");
        expectDates("Ds", "insert into an array");
        ASSERT_EQ(db_.Run("update DT set D='01/01/1999',Ds='01/01/1999'"), 1);
        ASSERT_EQ(db_.Run(("update DT set D=" + quoted + ",Ds=" + quoted).c_str()), 1);
        expectTold("update by a literal");
        expectDates("D", "update by a literal");
        expectDates("Ds", "update of an array by a literal");
        user.AggiungiVariabile("v", tavrile::clsOperando(c.text));
        ASSERT_EQ(db_.Run("update DT set D='01/01/1999'"), 1);
        ASSERT_EQ(db_.Run("update DT set D={v}"), 1);
        expectTold("update by a text variable");
        expectDates("D", "update by a text variable");
        ASSERT_EQ(set.SetTextFieldByName("D", c.text, 0, 0), 0);
        expectDates("D", "a typed write");
        dorvbase::clsCStrings lines;
        lines.cAdd((std::string("\t") + c.text).c_str(), 1);
        ASSERT_GE(set.MergeFromList(lines, false, "\n", false, true, false), -1);
        ASSERT_EQ(set.GetRowsCount(), 1);
        expectTold("an import");
        expectDates("D", "an import");
    }
}

// A merged set of tables of one letter reads every value through its proxies as the tables do,
// by every getter, and sorts the values as a table of that letter does; tables whose column
// differs in letter are refused and told: their cells would show unconverted (a double under
// an int column, a date's 0 under L, money 0.01 false under B).
TEST_F(EdgeValues, AMergedSetReadsEveryValueAsItsTablesDo) {
    const std::string getters = "LUBHFCDT";
    for (const char* at = kLetters; *at; ++at) {
        const char letter = *at;
        SCOPED_TRACE(std::string("letter ") + letter);
        const std::vector<const char*>& texts = TextsOf(letter);
        const int n = static_cast<int>(texts.size());
        const std::string fields = std::string("Id(L),X(") + letter + ")";
        // Names by the letter's place: table names ignore letter case.
        const std::string place = std::to_string(at - kLetters);
        const std::string a = "Ma" + place;
        const std::string b = "Mb" + place;
        const std::string both = "Mab" + place;  // a's rows, then b's
        for (const std::string& name : {a, b, both}) {
            ASSERT_EQ(db_.archive.CreateFromTableInfo(
                          clsTableInfo(name.c_str(), fields.c_str(), "", "", ""), nullptr),
                      1);
            clsRowSet& table = db_.Table(name.c_str());
            for (int i = 0; i < (name == both ? 2 * n : n); ++i) {
                tavrile::clsRow* row = table.NewLocalDataRow();
                row->SetIntFieldByColumn(0, i % n + 1, 0);
                row->SetTextFieldByColumn(1, texts[i % n], 0);
            }
        }
        const int handle = db_.archive.SqlMerge("M", (a + "," + b).c_str());
        ASSERT_GE(handle, 0);
        clsRowSet& merged = *db_.archive.GetRowSet(handle);
        ASSERT_EQ(merged.GetRowsCount(), 2 * n);
        const clsRowSet& table = db_.Table(a.c_str());
        for (int row = 0; row < 2 * n; ++row)
            for (const char getter : getters)
                EXPECT_EQ(ReadAs(merged, getter, "X", row), ReadAs(table, getter, "X", row % n))
                    << texts[row % n] << " read as " << getter;
        // Sorted as the table of both tables' rows in the merged order.
        ASSERT_EQ(db_.Run(("select * from " + both + " order by X").c_str()), 2 * n);
        std::vector<std::string> want;
        for (int row = 0; row < 2 * n; ++row) want.push_back(ReadAs(*db_.result, 'T', "X", row));
        ASSERT_TRUE(merged.Sort("X"));
        std::vector<std::string> got;
        for (int row = 0; row < 2 * n; ++row) got.push_back(ReadAs(merged, 'T', "X", row));
        EXPECT_EQ(got, want);
        db_.archive.SqlClose(handle);
        // A table of every other letter is refused beside it.
        for (const char* other = kLetters; *other; ++other) {
            if (*other == letter) continue;
            const std::string c = "Mc" + place + "_" + std::to_string(other - kLetters);
            ASSERT_EQ(db_.archive.CreateFromTableInfo(
                          clsTableInfo(c.c_str(),
                                       (std::string("Id(L),X(") + *other + ")").c_str(), "",
                                       "", ""),
                          nullptr),
                      1);
            EXPECT_EQ(db_.archive.SqlMerge("M", (a + "," + c).c_str()), -1) << *other;
            EXPECT_EQ(std::string(db_.archive.GetLastError()),
                      "merge " + a + "," + c + ": " + c + ".X is of letter " + *other + ", " + a +
                          ".X of letter " + letter);
        }
    }
}
