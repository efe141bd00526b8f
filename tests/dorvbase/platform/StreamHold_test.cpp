// Tests of the stream hold: it holds its stream for its own thread until it ends, holds nest,
// the unlocked reads work under a hold, and in a debug build an unlocked read of a stream the
// thread does not hold aborts, also through the readers built on them.
#include "dorvbase/platform/StreamHold.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "dorvbase/platform/platform.h"
#include "dorvbase/text/SmartInt.h"
#include "dorvbase/text/clsString.h"
#include "support/DebugCheckTest.h"
#include "support/OnOtherThread.h"
#include "support/TempFile.h"

using dorvbase::platform::StreamHold;
namespace platform = dorvbase::platform;

TEST(StreamHold, HoldsItsStreamForItsThreadUntilItEnds) {
    TempFile<> f("ab");
    TempFile<> g("cd");
    EXPECT_FALSE(StreamHold::Holds(f.get()));
    {
        const StreamHold hold(f.get());
        EXPECT_TRUE(StreamHold::Holds(f.get()));
        EXPECT_FALSE(StreamHold::Holds(g.get()));
        EXPECT_FALSE(OnOtherThread([&] { return StreamHold::Holds(f.get()); }));
        {
            const StreamHold again(f.get());  // nested: the lock is recursive
            const StreamHold other(g.get());
            EXPECT_TRUE(StreamHold::Holds(f.get()));
            EXPECT_TRUE(StreamHold::Holds(g.get()));
        }
        EXPECT_TRUE(StreamHold::Holds(f.get()));  // the outer hold stays
        EXPECT_FALSE(StreamHold::Holds(g.get()));
        EXPECT_EQ(platform::ReadStreamByte(f.get()), 'a');
        char rest[4] = {};
        EXPECT_EQ(platform::ReadStream(rest, sizeof rest, f.get()), 1u);
        EXPECT_EQ(std::string(rest), "b");
        EXPECT_TRUE(platform::StreamAtEnd(f.get()));
        EXPECT_FALSE(platform::StreamFailed(f.get()));
    }
    EXPECT_FALSE(StreamHold::Holds(f.get()));
    // A null stream holds nothing.
    const StreamHold none(nullptr);
    EXPECT_FALSE(StreamHold::Holds(nullptr));
}

// Another thread waits for the stream until the hold ends.
TEST(StreamHold, AnotherThreadWaitsForTheHeldStream) {
    TempFile<> f("x");
    std::FILE* const file = f.get();
    std::atomic<bool> taken{false};
    auto hold = std::make_unique<StreamHold>(file);
    std::thread other([&] {
        const StreamHold mine(file);
        taken = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(taken);
    hold.reset();
    other.join();
    EXPECT_TRUE(taken);
}

using StreamHoldDeathTest = DebugCheckTest;

TEST_F(StreamHoldDeathTest, AnUnlockedReadWithoutAHoldAborts) {
    TempFile<> f("\003abc");  // a text record of "abc"
    std::FILE* const file = f.get();
    char bytes[32];
    dorvbase::clsString text;
    struct Case {
        const char* name;
        std::function<void()> read;
    };
    const Case cases[] = {
        {"ReadStreamByte", [&] { platform::ReadStreamByte(file); }},
        {"ReadStream, a few bytes", [&] { platform::ReadStream(bytes, 2, file); }},
        {"ReadStream, many bytes", [&] { platform::ReadStream(bytes, sizeof bytes, file); }},
        {"StreamAtEnd", [&] { platform::StreamAtEnd(file); }},
        {"StreamFailed", [&] { platform::StreamFailed(file); }},
        {"SmartReadInt", [&] { dorvbase::SmartReadInt(file); }},
        {"GetFromFile", [&] { text.GetFromFile(file); }},
        {"GetFromFile, n bytes", [&] { text.GetFromFile(file, 3); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DEATH(c.read(), "without a StreamHold");
    }
}
