// The formula function reference for the console's users, tavrile/formula/FUNCTIONS.md,
// held to the parser: its rows name exactly the functions of the registry, so that a function
// added or renamed without its entry fails here, every example gives what it shows, and every
// function agrees with Parse on the counts of arguments it takes.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "tavrile/archive/clsArchivio.h"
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

}  // namespace
