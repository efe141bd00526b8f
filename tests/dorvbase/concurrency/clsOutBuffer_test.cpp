// Tests of the output buffer: text goes out through sfout and into a history whose entries
// follow the line flags, and the history keeps only the most recent lines.
#include <gtest/gtest.h>

#include <string>

#include "dorvbase/concurrency/clsOutBuffer.h"
#include "support/CoutCapture.h"

using dorvbase::clsOutBuffer;
using dorvbase::clsProtectedStrings;

namespace {

class Buffer : public clsOutBuffer {
public:
    const clsProtectedStrings& History() const { return history_; }
};

}  // namespace

TEST(clsOutBuffer, PiecesJoinTheLastEntry) {
    CoutCapture capture;
    Buffer buffer;
    buffer.PushOut("a", false);  // on an empty history: the first entry
    buffer.PushOut("b", true);
    buffer.PushOut("move ", false);
    buffer.PushOut("e2e4", false);
    EXPECT_EQ(capture.text(), "ab\nmove e2e4");
    ASSERT_EQ(buffer.History().Count(), 2);
    EXPECT_STREQ(buffer.History().GetString(0).c_str(), "a");
    EXPECT_STREQ(buffer.History().GetString(1).c_str(), "bmove e2e4");
}

TEST(clsOutBuffer, HistoryKeepsTheMostRecentLines) {
    CoutCapture capture;
    Buffer buffer;
    const int total = clsOutBuffer::kMaxHistory + 500;
    for (int i = 0; i < total; ++i) buffer.PushOut(("line " + std::to_string(i)).c_str(), true);
    ASSERT_EQ(buffer.History().Count(), clsOutBuffer::kMaxHistory);
    EXPECT_STREQ(buffer.History().GetString(0).c_str(), "line 500");
    EXPECT_EQ(std::string(buffer.History().GetString(clsOutBuffer::kMaxHistory - 1)),
              "line " + std::to_string(total - 1));
}
