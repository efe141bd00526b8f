// Tests of the board record: the fixed book hash and the Zobrist piece hash.
#include <gtest/gtest.h>

#include <memory>

#include "kzoChess/clsBoard.h"
#include "kzoChess/clsEngine.h"

using kzoChess::clsBoard;
using kzoChess::clsEngine;

TEST(clsBoard, ConstructsEmptyWithKeys) {
    const clsBoard b;
    for (const std::uint64_t word : b.word_) EXPECT_EQ(word, 0u);
    EXPECT_EQ(b.side_, 0);
    EXPECT_TRUE(clsBoard::bZobristOk);
}
