// Tests of the standard-input reader. The reading itself runs in the probe program
// (helpers/stdin_probe.cpp) with a real pipe as its standard input; the queue's forms of Pop
// and Push run here on an object that is not started.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "dorvbase/text/BaseUtils.h"
#include "dorvbase/process/clsRedirectedChild.h"
#include "dorvbase/concurrency/clsStdInThread.h"
#include "support/CoutCapture.h"
#include "support/TempFolder.h"

using dorvbase::clsRedirectedChild;
using dorvbase::clsStdInThread;
using dorvbase::clsString;

namespace {

// Feeds the probe through a shell pipe; its report goes to a file in the test's folder.
class clsStdInThreadPipe : public TempFolderTest {
protected:
    // Runs `printf '<format>' | probe read` and returns what the probe wrote.
    std::string ProbeOutput(const std::string& printfFormat) const {
        const std::string out = Path("probe.out");
        const std::string command =
            "printf '" + printfFormat + "' | '" VELMORA_STDIN_PROBE "' read > '" + out + "'";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return Read(out);
    }
};

}  // namespace

TEST_F(clsStdInThreadPipe, ReadsLinesFromAPipeUntilItsEnd) {
    struct Case {
        const char* name;
        std::string input;  // a printf format
        std::string probe;  // what the probe reports
    };
    const Case cases[] = {
        {"empty line dropped, CR kept", "a\\n\\nb\\r\\n", "line:a\nline:b\\r\neof\n"},
        {"last line without LF", "e2e4\\nquit", "line:e2e4\nline:quit\neof\n"},
        {"cut at a NUL", "usermove\\000 junk\\n\\000\\nok\\n", "line:usermove\nline:ok\neof\n"},
        {"no input", "", "eof\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ProbeOutput(c.input), c.probe);
    }
}

TEST(clsStdInThread, CancelEndsAReaderWaitingForInput) {
    // The probe's input is our pipe, open and silent after one line; its reader must still
    // stop, and the probe end (its reader joined at exit) instead of hanging.
    CoutCapture capture;
    clsRedirectedChild probe;
    probe.SetChildProcess(VELMORA_STDIN_PROBE, "cancel");
    ASSERT_TRUE(probe.RunJob());
    probe.PushLine("first");  // the reader is in its loop once it has queued this
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (probe.IsRunning() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_FALSE(probe.IsRunning()) << "the probe did not end";
    EXPECT_STREQ(probe.PopLine().c_str(), "running=0");  // false at once after Cancel
    EXPECT_NE(capture.text().find("# process terminated!\n"), std::string::npos);
}

TEST(clsStdInThread, PopAndPushOnTheQueue) {
    clsStdInThread reader;  // never started: nothing reads our own standard input
    EXPECT_FALSE(reader.IsRunning());
    EXPECT_TRUE(reader.Pop(false).IsEmpty());
    EXPECT_EQ(reader.Count(), 0);

    reader.Push("new").Push("go");
    EXPECT_EQ(reader.Count(), 2);
    EXPECT_STREQ(reader.Pop(false).c_str(), "new");

    // The waiting form sleeps before every look, the first one included.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_STREQ(reader.Pop(true).c_str(), "go");
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1));

    // ... and waits for a line that comes later from another thread.
    std::thread later([&] {
        dorvbase::Sleep_ms(20);
        reader.Push("quit");
    });
    EXPECT_STREQ(reader.Pop(true).c_str(), "quit");
    later.join();
    EXPECT_EQ(reader.Count(), 0);
}
