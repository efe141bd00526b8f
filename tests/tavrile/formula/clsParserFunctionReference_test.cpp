// The formula function reference for the console's users, tavrile/formula/FUNCTIONS.md,
// held to the parser: its rows name exactly the functions of the registry, so that a function
// added or renamed without its entry fails here, every example gives what it shows, and every
// function agrees with Parse on the counts of arguments it takes.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "tavrile/archive/clsArchivio.h"
#include "tavrile/formula/FunctionCode.h"
#include "tavrile/formula/clsParser.h"
#include "tavrile/formula/errori.h"

using dorvbase::clsString;
using tavrile::clsArchivio;
using tavrile::clsParser;

namespace {

struct Entry {
    std::string name;
    std::string example;  // the last cell of its row
};

// The table rows of the reference that begin with a function name in backticks.
std::vector<Entry> ReadReference() {
    std::ifstream file(VELMORA_FUNCTION_REFERENCE);
    EXPECT_TRUE(file.good()) << VELMORA_FUNCTION_REFERENCE;
    const std::regex row(R"(\| `([A-Z0-9]+)` \|.*\| ([^|]+) \|)");
    std::vector<Entry> entries;
    std::smatch m;
    for (std::string line; std::getline(file, line);)
        if (std::regex_match(line, m, row)) entries.push_back({m[1], m[2]});
    return entries;
}

TEST(FunctionReference, NamesEveryRegisteredFunctionOnce) {
    std::set<std::string> registered;
    clsParser parser(nullptr);
    const auto& functions = parser.GetFunctions();
    for (int i = 0; i < functions.Count(); ++i)
        registered.insert(functions.GetKeyAsString(i).c_str());
    ASSERT_EQ(registered.size(), static_cast<std::size_t>(clsParser::kFunctionCount));

    std::multiset<std::string> documented;
    for (const Entry& entry : ReadReference()) documented.insert(entry.name);
    for (const std::string& name : registered)
        EXPECT_EQ(documented.count(name), 1u) << name << " is not documented once";
    for (const std::string& name : documented)
        EXPECT_EQ(registered.count(name), 1u) << name << " is no registered function";
}

// An example is "`formula` → `result`" (an empty result written "` `") or "`formula` gives
// error N"; each is evaluated on a fresh archive's parser.
TEST(FunctionReference, ExamplesGiveWhatTheyShow) {
    const std::regex gives(R"(`(.+)` → `(.*)`)");
    const std::regex fails(R"(`(.+)` gives error ([0-9]+))");
    for (const Entry& entry : ReadReference()) {
        SCOPED_TRACE(entry.name + ": " + entry.example);
        std::smatch m;
        std::string expected;
        int code = 0;
        if (std::regex_match(entry.example, m, gives)) {
            expected = m[2] == " " ? std::string() : std::string(m[2]);
        } else if (std::regex_match(entry.example, m, fails)) {
            code = std::stoi(m[2]);
        } else {
            ADD_FAILURE() << "no example";
            continue;
        }
        const std::string formula = m[1];
        EXPECT_NE(formula.find(entry.name), std::string::npos) << "the example does not use it";
        clsArchivio archive;
        clsString out;
        EXPECT_EQ(archive.GetCurrentUser()->Risolvi(clsString(formula), out, false, false), code);
        if (code == 0) {
            EXPECT_EQ(std::string(out.c_str()), expected);
        }
    }
}

// Some functions refused a value with the code of a count, 8 "Too many or missing
// parameters", which a statement takes for a formula that cannot be read: FSEARCH(1),
// FPARSE(2,'a+b'), FRCOUNT(1,1), FANY(2,'1,2',2,',') and FMIX(2,0,2,'1,2',2,',') passed Parse
// and failed on a row as unreadable. Every function, called with 0 to 6 arguments of a few
// kinds, now fails by its count in Parse and the evaluation alike, with the same code, and
// every other failure of the evaluation is a value's.
TEST(FunctionReference, ParseAndTheEvaluationAgreeOnEveryCount) {
    const char* const kArguments[] = {"1", "'x'", "'1,2'", "''", "2"};
    for (const Entry& entry : ReadReference()) {
        clsArchivio archive;
        clsParser& parser = *archive.GetCurrentUser();
        for (const char* argument : kArguments)
            for (int n = 0; n <= 6; ++n) {
                std::string formula = entry.name + "(";
                for (int k = 0; k < n; ++k) formula += std::string(k ? "," : "") + argument;
                formula += ")";
                SCOPED_TRACE(formula);
                const int parsed = parser.Parse(clsString(formula));
                clsString out;
                const int evaluated = parser.Risolvi(clsString(formula), out, false, false);
                if (parsed != 0) {
                    EXPECT_EQ(evaluated, parsed);
                } else {
                    EXPECT_FALSE(tavrile::CannotBeRead(evaluated) || evaluated == 10) << evaluated;
                }
            }
    }
}

// The counts of arguments an entry's arguments cell shows: those before its first "[" are
// needed, each "," inside brackets adds one that may be left out, "..." any number more, and
// pairs repeated after a pair ("name1, value1 [, name2, value2 ...]") come in pairs; "none"
// shows none. Backquoted text and remarks in brackets are no arguments, what follows a ": "
// explains them, and " — " parts alternatives ("as `FSUM`": FSUM's).
struct Counts {
    int least;
    int most;   // kMany for any number
    bool even;  // pairs only
};
constexpr int kMany = 1 << 30;

Counts CountsOf(std::string cell, const std::map<std::string, Counts>& known) {
    std::smatch as;
    if (std::regex_match(cell, as, std::regex("as `([A-Z0-9]+)`"))) return known.at(as[1]);
    cell = std::regex_replace(cell, std::regex("`[^`]*`"), "");
    cell = std::regex_replace(cell, std::regex(R"( ?\([^)]*\))"), "");
    cell = cell.substr(0, cell.find(": "));
    Counts counts{kMany, 0, false};
    for (std::size_t start = 0;;) {
        const std::size_t end = cell.find(" — ", start);
        std::string part = cell.substr(start, end == std::string::npos ? end : end - start);
        if (part.starts_with("or ")) part = part.substr(3);
        int least = 0;
        int optional = 0;
        int depth = 0;
        bool item = false;  // a needed argument begun
        for (const char c : part) {
            if (c == '[') ++depth;
            if (c == ']') --depth;
            if (depth == 0 && c != ',' && c != ' ' && c != ']' && !item) item = true, ++least;
            if (depth == 0 && c == ',') item = false;
            if (depth > 0 && c == ',') ++optional;
        }
        if (part == "none") least = 0;
        const bool many = part.find("...") != std::string::npos;
        const bool pairs = many && optional == 2 && least > 0 && least % 2 == 0;
        counts = {std::min(counts.least, least),
                  std::max(counts.most, many ? kMany : least + optional), pairs};
        if (end == std::string::npos) break;
        start = end + std::string(" — ").size();
    }
    return counts;
}

// FCURR(1, 0, 1, 2) ran where the reference gave FCURR one to three arguments, and so did every
// function whose entry showed fewer or more than it takes. Every entry now shows the counts
// that its function takes and Parse reads (the table functions and the row family, which take
// any count, aside).
TEST(FunctionReference, EveryEntryShowsTheCountsItsFunctionTakes) {
    std::ifstream file(VELMORA_FUNCTION_REFERENCE);
    const std::regex row(R"(\| `([A-Z0-9]+)` \| ([^|]+) \|.*)");
    std::map<std::string, Counts> known;
    clsParser parser(nullptr);
    const auto& functions = parser.GetFunctions();
    std::smatch m;
    int checked = 0;
    for (std::string line; std::getline(file, line);) {
        if (!std::regex_match(line, m, row)) continue;
        const std::string name = m[1];
        const Counts counts = CountsOf(m[2], known);
        known[name] = counts;
        SCOPED_TRACE(name + ": " + std::string(m[2]));
        int code = 0;
        for (int i = 0; i < functions.Count(); ++i)
            if (std::string(functions.GetKeyAsString(i).c_str()) == name)
                code = functions.GetItem(i)->id_;
        ASSERT_NE(code, 0);
        const auto id = tavrile::FunctionCode{code};
        if (tavrile::IsTableFunction(id) || tavrile::IsRowFunction(id)) continue;
        for (int n = 0; n <= 8; ++n) {
            const bool shown =
                n >= counts.least && n <= counts.most && (!counts.even || n % 2 == 0);
            EXPECT_EQ(tavrile::ArgumentCountError(id, n) == 0, shown) << n << " arguments";
        }
        ++checked;
    }
    EXPECT_GT(checked, 80);
}

}  // namespace
