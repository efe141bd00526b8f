// The formula function reference for the console's users, tavrile/formula/FUNCTIONS.md,
// held to the parser: its rows name exactly the functions of the registry, so that a function
// added or renamed without its entry fails here, and every example gives what it shows.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "tavrile/archive/clsArchivio.h"
#include "tavrile/formula/clsParser.h"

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

}  // namespace
