// Tests of souls: soul texts, the built-in souls and how a name is chosen, random weights and
// merging.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "kzoChess/engine/clsEngine.h"
#include "support/Texts.h"
#include "tests/kzoChess/helpers/OutputLines.h"

using dorvbase::clsString;
using dorvbase::clsStrings;
using kzoChess::clsEngine;

namespace {

// The sixteen weights as GetValues writes them.
std::string Values(std::vector<int> weights) {
    weights.resize(clsEngine::kSoulWeights);
    std::string text;
    for (const int w : weights) text += std::to_string(w) + "\t";
    return text;
}

}  // namespace

TEST(clsEngineSoul, SoulTexts) {
    struct Case {
        const char* text;
        const char* name;
        std::vector<int> weights;
    };
    const Case cases[] = {
        {"Test=1 2 3", "Test", {1, 2, 3}},
        {"All=1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17",
         "All",
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
        {"Blanks=  4   -5 ", "Blanks", {4, -5}},
        // Each weight read whole by the program's one reader, a word that is no number 0:
        // "12x" used to be 12, "1e2" 1, "0x10" 0.
        {"Words=x 7 12x", "Words", {0, 7, 0}},
        {"Numbers=1e2 0x10 2.9 -2.9 +5 1,5 0b11 nan inf -inf",
         "Numbers",
         {100, 16, 2, -2, 5, 1, 3, 0, 32767, -32767}},
        {"no equals 5 6", "no equals 5 6", {}},
        {"=9", "", {9}},
        // Out of all reason: cut so that the evaluation cannot overflow.
        {"Huge=99999999999 -99999999999", "Huge", {32767, -32767}},
    };
    auto engine = std::make_unique<clsEngine>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_TRUE(engine->SetSoul("GEN_26_12_3"));  // weights to overwrite
        engine->SetSoulParameters(c.text);
        EXPECT_EQ(Text(engine->GetSoulName()), c.name);
        EXPECT_EQ(Text(engine->GetValues()), Values(c.weights));
    }
}

TEST(clsEngineSoul, BuiltInSoulsByName) {
    const std::vector<std::pair<std::string, std::vector<int>>> souls = {
        {"Simple5", {7, 20, 20, 5, 5, 8, 8, 10, 10, 20, 5, 1, 5, 15, 5, 10}},
        {"GEN_26_12_1", {7, 70, 20, 5, 5, 8, 8, 10, 10, 20, 5, 1, 5, 10, 5, 10}},
        {"GEN_26_12_2", {7, 70, 20, 46, 46, 8, 8, 10, 10, 20, 5, 1, 5, 64, 5, 10}},
        {"GEN_26_12_3", {33, 80, 20, 5, 88, 8, 32, 10, 10, 20, 5, 1, 5, 10, 5, 10}},
        {"GEN_28_18_1", {7, 70, 20, 5, 5, 8, 8, 15, 87, 99, 5, 1, 5, 10, 5, 10}},
    };
    OutputLines output;
    auto engine = std::make_unique<clsEngine>();
    EXPECT_EQ(Text(engine->GetSoulName()), "Simple5");
    EXPECT_EQ(Text(engine->GetValues()), Values(souls[0].second));
    EXPECT_EQ(output.Take(), std::vector<std::string>{"# soul: Simple5"});

    for (const auto& [name, weights] : souls) {
        SCOPED_TRACE(name);
        const clsString lower = clsString(name.c_str()).LCase();
        EXPECT_TRUE(engine->SetSoul(lower));
        EXPECT_EQ(Text(engine->GetSoulName()), name);
        EXPECT_EQ(Text(engine->GetValues()), Values(weights));
        EXPECT_EQ(output.Take(), std::vector<std::string>{"# soul: " + name});
    }

    // An unknown name used to be taken, shown as the soul, with the weights of the soul
    // before: it is refused with the names there are, and the soul in use stays whole.
    EXPECT_FALSE(engine->SetSoul("Nobody"));
    EXPECT_EQ(Text(engine->GetSoulName()), souls.back().first);
    EXPECT_EQ(Text(engine->GetValues()), Values(souls.back().second));
    EXPECT_EQ(output.Take(),
              std::vector<std::string>{"# unknown soul: Nobody (the souls: Simple5 GEN_26_12_1 "
                                       "GEN_26_12_2 GEN_26_12_3 GEN_28_18_1)"});
}

TEST(clsEngineSoul, EmptyNameTakesOptionThenCommandLine) {
    clsStrings args;
    args.AddString("-soul", "GEN_26_12_3", false, false);
    auto engine = std::make_unique<clsEngine>(nullptr, args, false, 0);
    engine->GetOptionList().AddString("soul", "gen_26_12_1", false, false);
    engine->GetOptionList().AddString("soul", "Simple5", false, false);  // the first one counts
    EXPECT_TRUE(engine->SetSoul(""));
    EXPECT_EQ(Text(engine->GetSoulName()), "GEN_26_12_1");

    engine->GetOptionList().Clear(true);
    EXPECT_TRUE(engine->SetSoul(""));
    EXPECT_EQ(Text(engine->GetSoulName()), "GEN_26_12_3");

    auto plain = std::make_unique<clsEngine>();
    EXPECT_TRUE(plain->SetSoul("GEN_26_12_2"));
    EXPECT_TRUE(plain->SetSoul(""));
    EXPECT_EQ(Text(plain->GetSoulName()), "Simple5");
    EXPECT_EQ(plain->GetWeight(13), 15);
}

TEST(clsEngineSoul, RandomAndMergedWeights) {
    auto engine = std::make_unique<clsEngine>();
    auto other = std::make_unique<clsEngine>();
    for (int round = 0; round < 20; ++round) {
        engine->SetRandomValues();
        for (int i = 0; i < clsEngine::kSoulWeights; ++i) {
            EXPECT_GE(engine->GetWeight(i), 0);
            EXPECT_LE(engine->GetWeight(i), 104);
        }
    }

    // Merging 0s with 1000s: a weight stays, becomes the other's, their mean, or a random
    // value 0..104.
    other->SetSoulParameters(
        "Other=1000 1000 1000 1000 1000 1000 1000 1000 1000 1000 1000 "
        "1000 1000 1000 1000 1000");
    std::map<int, int> seen;
    for (int round = 0; round < 200; ++round) {
        engine->SetSoulParameters("Mine=");
        engine->MergeValues(other.get());
        EXPECT_EQ(Text(engine->GetSoulName()), "Mine");
        for (int i = 0; i < clsEngine::kSoulWeights; ++i) {
            const int w = engine->GetWeight(i);
            EXPECT_TRUE(w == 1000 || w == 500 || (w >= 0 && w <= 104)) << w;
            ++seen[w == 1000 || w == 500 ? w : w == 0 ? 0 : -1];
        }
    }
    // 3,200 draws: each kind appears (the rarest, a random value, about 60 times).
    EXPECT_GT(seen[1000], 0);
    EXPECT_GT(seen[500], 0);
    EXPECT_GT(seen[0], 0);
    EXPECT_GT(seen[-1], 0);
    engine->MergeValues(nullptr);  // nothing to merge
}
