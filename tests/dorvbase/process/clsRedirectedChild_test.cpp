// Tests of the child process with a real child (helpers/child_helper.cpp): lines both ways,
// partial and CR LF lines, a child that exits mid-conversation, one that ignores the polite
// stop, a program that does not exist, the argument splitting and the working directory.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "dorvbase/platform/platform.h"
#include "dorvbase/process/clsRedirectedChild.h"
#include "dorvbase/values/clsTimer.h"
#include "support/CoutCapture.h"
#include "support/ForkedChild.h"

using dorvbase::clsRedirectedChild;
using dorvbase::clsString;

namespace {

constexpr auto kPatience = std::chrono::seconds(60);  // a loaded machine can be slow to start a child

class ChildTest : public ::testing::Test {
protected:
    // Starts the helper in the given mode and argument text.
    void Start(const std::string& arguments) {
        child_.SetChildProcess(VELMORA_CHILD_HELPER, arguments.c_str());
        ASSERT_TRUE(child_.RunJob());
    }

    // The next output line; fails the test when none comes in time.
    std::string NextLine() {
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        while (std::chrono::steady_clock::now() < deadline) {
            const clsString line = child_.PopLine();
            if (!line.IsEmpty()) return line;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ADD_FAILURE() << "no line from the child";
        return "";
    }

    // Waits for the child's thread to end.
    bool Ended() {
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        while (child_.IsRunning() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return !child_.IsRunning();
    }

    // The "fd <number> <target>" lines of the "fds" helper, up to its "done".
    std::vector<std::string> Descriptors() {
        std::vector<std::string> lines;
        for (std::string line = NextLine(); !line.empty() && line != "done"; line = NextLine())
            lines.push_back(line);
        return lines;
    }

    bool Printed(const std::string& line) const {
        return capture_.text().find(line + "\n") != std::string::npos;
    }

    CoutCapture capture_;  // outlives the child, whose thread writes through sfout
    clsRedirectedChild child_;
};

}  // namespace

TEST_F(ChildTest, LinesBothWays) {
    Start("echo");
    child_.PushLine("xboard");
    child_.PushLine("protover 2");
    child_.PushLine("");  // an empty line reaches the child too
    EXPECT_EQ(NextLine(), "echo: xboard");
    EXPECT_EQ(NextLine(), "echo: protover 2");
    EXPECT_EQ(NextLine(), "echo: ");
    EXPECT_TRUE(child_.PopLine().IsEmpty());  // nothing more waits
    EXPECT_TRUE(child_.Terminate(1000));      // the polite request ends it
    EXPECT_TRUE(Ended());
    EXPECT_FALSE(Printed("# process terminated!"));  // ended by us, not by itself
}

TEST_F(ChildTest, PartialAndCrLfLines) {
    Start("echo");
    child_.PushLine("say abc\\r\\nde");
    EXPECT_EQ(NextLine(), "abc");
    EXPECT_TRUE(child_.PopLine().IsEmpty());  // "de" waits for its line feed
    child_.PushLine("say f\\n\\nmove e2e4\\r\\n");
    EXPECT_EQ(NextLine(), "def");
    EXPECT_EQ(NextLine(), "move e2e4");  // the empty line between came as an empty string
}

// A line's arrival is the time its LF was read from the child, not the time it is taken: the
// lines of one write arrive together, however late they are taken; an empty line is a line.
TEST_F(ChildTest, LinesKeepTheirArrivalTime) {
    Start("echo");
    clsString line;
    std::int64_t arrived = 0;
    const auto next = [&] {
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        while (!child_.PopLine(line, arrived)) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    };
    EXPECT_FALSE(child_.PopLine(line, arrived));  // nothing waits

    const std::int64_t sent = dorvbase::GetTicks();
    child_.PushLine("say b\\n\\nc\\n");
    ASSERT_TRUE(next());
    EXPECT_STREQ(line.c_str(), "b");
    const std::int64_t first = arrived;
    EXPECT_GE(first, sent);
    const std::int64_t taken = dorvbase::GetTicks();  // the other two wait already
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(child_.PopLine(line, arrived));
    EXPECT_STREQ(line.c_str(), "");
    EXPECT_EQ(arrived, first);
    ASSERT_TRUE(child_.PopLine(line, arrived));
    EXPECT_STREQ(line.c_str(), "c");
    EXPECT_EQ(arrived, first);
    EXPECT_LT(first, taken);
    EXPECT_FALSE(child_.PopLine(line, arrived));

    child_.PushLine("say d\\n");  // a later write arrives later
    ASSERT_TRUE(next());
    EXPECT_STREQ(line.c_str(), "d");
    EXPECT_GT(arrived, taken);
}

TEST_F(ChildTest, ChildExitingMidConversationKeepsItsLastLine) {
    Start("echo");
    child_.PushLine("ping");
    EXPECT_EQ(NextLine(), "echo: ping");
    child_.PushLine("bye");  // writes "last words" and exits at once
    ASSERT_TRUE(Ended());
    EXPECT_TRUE(Printed("# process terminated!"));
    EXPECT_STREQ(child_.PopLine().c_str(), "last words");
    child_.PushLine("are you there?");     // skipped: no child, no SIGPIPE
    EXPECT_FALSE(child_.Terminate(1000));  // nothing left to end
}

TEST_F(ChildTest, EverythingWrittenBeforeTheEndArrives) {
    constexpr int kLines = 20000;  // several pipe buffers full
    Start("echo");
    child_.PushLine("flood " + std::to_string(kLines));
    ASSERT_TRUE(Ended());
    EXPECT_TRUE(Printed("# process terminated!"));
    for (int i = 0; i < kLines; ++i)
        ASSERT_EQ(std::string(child_.PopLine()), "line " + std::to_string(i));
    EXPECT_TRUE(child_.PopLine().IsEmpty());
}

TEST_F(ChildTest, ChildIgnoringThePoliteStopIsKilled) {
    Start("stubborn");
    EXPECT_EQ(NextLine(), "ready");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(child_.Terminate(100));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
    EXPECT_TRUE(Ended());
    child_.PushLine("quit");  // skipped
}

// A child gets standard input, output and error only: neither a file this process holds open
// without close-on-exec (as code outside the library opens them) nor another child's pipes.
TEST_F(ChildTest, ChildStartsWithTheStandardStreamsOnly) {
    std::FILE* held = std::fopen(VELMORA_CHILD_HELPER, "rb");
    ASSERT_NE(held, nullptr);
    clsRedirectedChild other;
    other.SetChildProcess(VELMORA_CHILD_HELPER, "echo");
    ASSERT_TRUE(other.RunJob());
    Start("fds");
    std::vector<std::string> numbers;
    std::string listed;
    for (const std::string& line : Descriptors()) {
        numbers.push_back(line.substr(3, line.find(' ', 3) - 3));
        listed += line + "\n";
    }
    EXPECT_EQ(numbers, (std::vector<std::string>{"0", "1", "2"})) << listed;
    child_.PushLine("quit");
    std::fclose(held);
}

// A program that ignores the file-size signal (so that a write past its limit fails and is
// told) starts its children with the signal at its default, as a shell starts them: a child's
// write past its limit ends it by the signal (exit status 128 + 25 from the shell).
TEST_F(ChildTest, ChildrenGetTheFileSizeSignalAtItsDefault) {
    ForkedChild forked([] {
        dorvbase::platform::IgnoreFileSizeSignal();  // here only, not in the test process
        clsRedirectedChild sh;
        sh.SetChildProcess("sh",
                           "-c \"f=$(mktemp); ulimit -f 1; head -c 100000 /dev/zero > $f; "
                           "echo status $?; rm -f $f\"");
        if (!sh.RunJob()) return 2;
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        for (clsString line; std::chrono::steady_clock::now() < deadline;) {
            line = sh.PopLine();
            if (line.Is("status", dorvbase::scStartsWith))
                return std::string(line.c_str()) == "status 153" ? 0 : 1;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return 3;
    });
    ASSERT_TRUE(forked.Started());
    EXPECT_EQ(forked.Wait(), 0);
}

TEST_F(ChildTest, ProgramThatDoesNotExist) {
    child_.SetChildProcess("/nonexistent/velmora-engine", "");
    child_.RunJob();
    ASSERT_TRUE(Ended());
    EXPECT_TRUE(Printed("# error starting /nonexistent/velmora-engine: No such file or directory"));
    EXPECT_FALSE(Printed("# process terminated!"));
    child_.PushLine("xboard");             // nothing to write to
    EXPECT_FALSE(child_.Terminate(1000));  // nothing to end, no wait
    EXPECT_TRUE(child_.PopLine().IsEmpty());
}

TEST_F(ChildTest, EmptyProgramEndsAtOnce) {
    child_.SetChildProcess("", "");
    child_.RunJob();
    ASSERT_TRUE(Ended());
    EXPECT_TRUE(Printed("# process terminated!"));
}

TEST_F(ChildTest, DestroyedMidConversation) {
    auto child = std::make_unique<clsRedirectedChild>();
    child->SetChildProcess(VELMORA_CHILD_HELPER, "stubborn");
    ASSERT_TRUE(child->RunJob());
    child->PushLine("go");
    child.reset();  // terminates the child and joins its thread (the sanitizers watch)
}

TEST(clsRedirectedChild, ArgumentsAndWorkingDirectory) {
    struct Case {
        const char* name;
        const char* arguments;  // after the mode word "args"
        std::vector<std::string> words;
    };
    const Case cases[] = {
        {"blanks and tabs", "  one \t two  ", {"one", "two"}},
        {"quotes group", "\"two words\" x\"y z\"", {"two words", "xy z"}},
        {"empty quotes", "a \"\" b", {"a", "", "b"}},
        {"escaped quote", "say\\\"hi\\\" \"in \\\"quotes\\\"\"", {"say\"hi\"", "in \"quotes\""}},
        {"other backslashes stay", "C:\\engines\\x a\\\\b", {"C:\\engines\\x", "a\\\\b"}},
    };
    const std::string folder = std::filesystem::path(VELMORA_CHILD_HELPER).parent_path();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CoutCapture capture;
        clsRedirectedChild child;
        child.SetChildProcess(VELMORA_CHILD_HELPER, clsString("args ") + c.arguments);
        ASSERT_TRUE(child.RunJob());
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        while (child.IsRunning() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_FALSE(child.IsRunning());
        EXPECT_EQ(std::string(child.PopLine()), "cwd=" + folder);  // the program's folder
        std::vector<std::string> words;
        for (clsString line = child.PopLine(); !line.IsEmpty(); line = child.PopLine())
            words.push_back(std::string(line).substr(1, line.Length() - 2));
        EXPECT_EQ(words, c.words);
    }
}
