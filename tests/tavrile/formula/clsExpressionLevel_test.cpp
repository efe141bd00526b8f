// Tests of the expression-level guard: it raises the level for its lifetime, lowers it
// again however the scope is left, and lowers nothing when the level could not rise.
#include <gtest/gtest.h>

#include <stdexcept>

#include "tavrile/archive/clsArchivio.h"
#include "tavrile/formula/clsExpressionLevel.h"

using tavrile::clsArchivio;
using tavrile::clsExpressionLevel;
using tavrile::clsParser;

TEST(clsExpressionLevel, RaisesForItsLifetime) {
    clsArchivio archive;
    clsParser& parser = *archive.GetCurrentUser();
    const int outer = parser.GetExpressionLevel();
    {
        const clsExpressionLevel level(parser);
        EXPECT_TRUE(level.Raised());
        EXPECT_EQ(parser.GetExpressionLevel(), outer + 1);
        const clsExpressionLevel inner(parser);
        EXPECT_EQ(parser.GetExpressionLevel(), outer + 2);
    }
    EXPECT_EQ(parser.GetExpressionLevel(), outer);

    try {
        const clsExpressionLevel level(parser);
        throw std::runtime_error("left by an exception");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(parser.GetExpressionLevel(), outer);
}

TEST(clsExpressionLevel, AtTheDeepestLevelLowersNothing) {
    clsArchivio archive;
    clsParser& parser = *archive.GetCurrentUser();
    while (parser.GetExpressionLevel() < clsParser::kMaxExpressionLevel)
        ASSERT_GE(parser.IncrementaExpressionState(), 0);
    {
        const clsExpressionLevel level(parser);
        EXPECT_FALSE(level.Raised());
        EXPECT_EQ(parser.GetExpressionLevel(), clsParser::kMaxExpressionLevel);
    }
    EXPECT_EQ(parser.GetExpressionLevel(), clsParser::kMaxExpressionLevel);
}
