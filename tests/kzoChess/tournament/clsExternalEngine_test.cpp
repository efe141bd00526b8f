// Tests of the external player with real child processes: scripted shell engines (answering
// with CR LF and empty lines, exiting on "go", silent, missing) and the Debian engines, each
// through a wrapper script in the test's folder.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "kzoChess/engine/clsEngine.h"
#include "kzoChess/tournament/clsExternalEngine.h"
#include "kzoChess/tournament/clsTourneyGame.h"
#include "support/CoutCapture.h"
#include "support/TempFolder.h"
#include "tests/kzoChess/helpers/EnginePlayers.h"

using dorvbase::clsString;
using kzoChess::clsEngine;
using kzoChess::clsExternalEngine;
using kzoChess::clsTourneyGame;

namespace {

class ExternalEngineTest : public TempFolderTest {
protected:
    CoutCapture capture_;  // outlives the players, whose threads write through sfout
    clsTourneyGame game_{1, {}, nullptr, nullptr, ""};
};

// An xboard script answering with CR LF, empty lines and a capitalised non-move before its
// move: the log shows every command and every non-empty answer, in order.
TEST_F(ExternalEngineTest, LogsCommandsAndAnswersThroughItsGame) {
    const std::string script = enginetest::WriteScript(dir_, "answers.sh", R"(
while IFS= read -r line; do
    case "$line" in
        "protover 2") printf 'feature ping=1 done=1\r\n' ;;
        ping*) printf '\n\r\npong %s\r\n' "${line#ping }" ;;
        go) printf 'Move ordering : 86%%\r\nmove e2e4\r\n' ;;
        quit) exit 0 ;;
    esac
done
)");
    {
        clsExternalEngine player("answers", script.c_str(), "", &game_);
        ASSERT_TRUE(player.StartEngine());
        EXPECT_FALSE(player.IsCrashed());
        player.SendProtocol();
        // The features are answered, ping=1 asks for a ping; ready once "pong 1" comes.
        ASSERT_TRUE(enginetest::WaitUntil([&] { return player.PollHandshake(); }));
        player.SetTime(1000, 2000, 0, 0);
        player.SendGo();
        EXPECT_EQ(enginetest::NextMove(player), "e2e4");
    }
    const std::vector<std::string> expected = {
        "W\t--->\txboard",          "W\t--->\tprotover 2", "W\t<---\tfeature ping=1 done=1",
        "W\t--->\taccepted ping",   "W\t--->\taccepted done", "W\t--->\tping 1",
        "W\t<---\tpong 1",          "W\t--->\ttime 100",     "W\t--->\totim 200",
        "W\t--->\tgo",              "W\t<---\tMove ordering : 86%", "W\t<---\tmove e2e4",
        "W\t--->\tquit",
    };
    EXPECT_EQ(enginetest::LogLines(game_), expected);
}

TEST_F(ExternalEngineTest, LogsToTheConsoleWithoutAGame) {
    {
        clsExternalEngine player("Solo", "", "", nullptr);
        player.SetColor(1);
        player.PushCommand("xboard");
    }
    const std::string text = capture_.text();
    EXPECT_NE(text.find("# =====>\tSolo:\t--->\txboard\n"), std::string::npos) << text;
    EXPECT_NE(text.find("# =====>\tSolo:\t--->\tquit\n"), std::string::npos) << text;
}

TEST_F(ExternalEngineTest, AProgramThatEndsIsCrashed) {
    const std::string script = enginetest::WriteScript(dir_, "quitter.sh", R"(
while IFS= read -r line; do
    [ "$line" = "protover 2" ] && echo "feature done=1"
    [ "$line" = go ] && exit 3
done
)");
    clsExternalEngine player("quitter", script.c_str(), "", &game_);
    ASSERT_TRUE(player.StartEngine());
    player.SendProtocol();
    ASSERT_TRUE(enginetest::WaitUntil([&] { return player.PollHandshake(); }));
    player.SendGo();
    ASSERT_TRUE(enginetest::WaitUntil([&] { return player.IsCrashed(); }));
    EXPECT_FALSE(player.IsReady());
    EXPECT_TRUE(player.PopResponse().IsEmpty());
    EXPECT_NE(capture_.text().find("# process terminated!\n"), std::string::npos);
}

// A program that says only that it ignores SIGTERM: the stop comes to the kill.
TEST_F(ExternalEngineTest, ASilentProgramNeverGetsReady) {
    const std::string script = enginetest::WriteScript(dir_, "silent.sh", R"(
trap '' TERM
echo asleep
while true; do sleep 1; done
)");
    const auto start = std::chrono::steady_clock::now();
    {
        clsExternalEngine player("silent", script.c_str(), "", &game_);
        player.SetProtocol(1);
        ASSERT_TRUE(player.StartEngine());
        ASSERT_TRUE(enginetest::WaitForLine(player, "asleep"));
        player.SendProtocol();
        for (int i = 0; i < 300; ++i) {
            EXPECT_TRUE(player.PopResponse().IsEmpty());
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_FALSE(player.IsReady());
        EXPECT_FALSE(player.IsCrashed());
    }  // ignores quit and SIGTERM: killed after the wait
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));  // not for ever
}

TEST_F(ExternalEngineTest, AMissingProgramNeverRuns) {
    clsExternalEngine player("ghost", Path("no-such-engine").c_str(), "", &game_);
    player.StartEngine();
    player.SendProtocol();
    ASSERT_TRUE(enginetest::WaitUntil([&] { return player.IsCrashed(); }));
    EXPECT_FALSE(player.IsReady());
    EXPECT_NE(capture_.text().find("# error starting "), std::string::npos);
}

// The recorder has said it reads and has heard the handshake before the stop, which leaves it
// a second for the quit line.
TEST_F(ExternalEngineTest, StopEngineQuitsAndMarksCrashed) {
    const std::string script = enginetest::WriteRecorder(dir_);
    clsExternalEngine player("stopped", script.c_str(), "", &game_);
    ASSERT_TRUE(player.StartEngine());
    ASSERT_TRUE(enginetest::WaitForLine(player, "recording"));
    player.SendProtocol();
    ASSERT_TRUE(
        enginetest::WaitUntil([&] { return Read("heard.txt") == "xboard\nprotover 2\n"; }));
    EXPECT_TRUE(player.StopEngine());
    EXPECT_TRUE(player.IsCrashed());
    EXPECT_FALSE(player.IsReady());
    EXPECT_EQ(Read("heard.txt"), "xboard\nprotover 2\nquit\n");
}


// ---------------------------------------------------------------- answers and their questions

// Takes the next answer of the handshake, waiting for one; the answer line from the log.
std::string TakeAnswer(clsExternalEngine& player, const clsTourneyGame& game) {
    EXPECT_TRUE(enginetest::WaitUntil([&] {
        player.PollHandshake();
        return player.GetAnswerTicks() != 0;
    }));
    const std::vector<std::string> log = enginetest::LogLines(game);
    for (auto line = log.rbegin(); line != log.rend(); ++line)
        if (line->rfind("W\t<---\t", 0) == 0) return line->substr(7);
    return "";
}

// An answer written before its question was asked (sent with the answer before it, while
// the manager had not yet written the question) used to ready the program: a UCI readyok
// sent with uciok, an xboard pong 1 sent with the features that ask for ping 1. Only the
// answer that comes after the question readies it.
TEST_F(ExternalEngineTest, AnAnswerBeforeItsQuestionReadiesNothing) {
    struct Case {
        const char* name;
        int protocol;
        const char* answers;  // the script's case branches
        const char* first;    // the answer before the early one
        bool readyAfterFirst;
        const char* early;
        std::function<void(clsExternalEngine&)> ask;  // the question, after the first answer
    };
    const Case cases[] = {
        {"uci: readyok with uciok, before isready", 1,
         "uci) printf 'uciok\\nreadyok\\n' ;;\n isready) echo readyok ;;", "uciok", true, "readyok",
         [](clsExternalEngine& p) { p.SendNew(); }},
        {"xboard: pong 1 with the features, before ping 1", 0,
         "\"protover 2\") printf 'feature ping=1 done=1\\npong 1\\n' ;;\n"
         " ping*) echo \"pong ${line#ping }\" ;;",
         "feature ping=1 done=1", false, "pong 1", [](clsExternalEngine&) {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clsTourneyGame game(1, {}, nullptr, nullptr, "");
        const std::string script = enginetest::WriteScript(
            dir_, "early" + std::to_string(c.protocol) + ".sh",
            std::string("while IFS= read -r line; do\n case \"$line\" in\n ") + c.answers +
                "\n quit) exit 0 ;;\n esac\ndone\n");
        clsExternalEngine player("early", script.c_str(), "", &game);
        player.SetProtocol(c.protocol);
        ASSERT_TRUE(player.StartEngine());
        player.SendProtocol();
        EXPECT_EQ(TakeAnswer(player, game), c.first);
        EXPECT_EQ(player.IsReady(), c.readyAfterFirst);
        c.ask(player);
        EXPECT_FALSE(player.IsReady());
        EXPECT_EQ(TakeAnswer(player, game), c.early);
        EXPECT_FALSE(player.IsReady());
        EXPECT_EQ(TakeAnswer(player, game), c.early);  // the answer to the question
        EXPECT_TRUE(player.IsReady());
    }
}

// A ping left unanswered until the next one was sent: its late pong readies nothing, the pong
// of the last ping does.
TEST_F(ExternalEngineTest, ALatePongOfAnEarlierPingReadiesNothing) {
    const std::string script = enginetest::WriteScript(dir_, "late.sh", R"(
while IFS= read -r line; do
    case "$line" in
        "protover 2") echo 'feature ping=1 done=1' ;;
        "ping 1") ;;
        ping*) echo 'pong 1'; echo "pong ${line#ping }" ;;
        quit) exit 0 ;;
    esac
done
)");
    clsExternalEngine player("late", script.c_str(), "", &game_);
    ASSERT_TRUE(player.StartEngine());
    player.SendProtocol();
    EXPECT_EQ(TakeAnswer(player, game_), "feature ping=1 done=1");
    EXPECT_EQ(std::string(player.GetAwaited().c_str()), "pong 1");
    player.SendPing();  // a new handshake, the first still open
    EXPECT_EQ(std::string(player.GetAwaited().c_str()), "pong 2");
    EXPECT_EQ(TakeAnswer(player, game_), "pong 1");
    EXPECT_FALSE(player.IsReady());
    EXPECT_EQ(TakeAnswer(player, game_), "pong 2");
    EXPECT_TRUE(player.IsReady());
}
// ---------------------------------------------------------------- Debian's engines

struct RealEngine {
    const char* package;
    const char* program;
    const char* arguments;
    int protocol;
};

void PrintTo(const RealEngine& engine, std::ostream* out) {
    *out << engine.package;
}

class RealEngineTest : public TempFolderTest, public ::testing::WithParamInterface<RealEngine> {
protected:
    CoutCapture capture_;
};

// Handshake, a new game, a first move as White, a reply to Black's move, quit.
TEST_P(RealEngineTest, PlaysTwoLegalMoves) {
    const RealEngine& engine = GetParam();
    if (!std::filesystem::exists(engine.program))
        GTEST_SKIP() << "package " << engine.package << " is not installed";
    const std::string wrapper = enginetest::WriteWrapper(dir_, engine.program);
    clsTourneyGame game(1, {}, nullptr, nullptr, "");
    clsEngine arbiter;
    {
        clsExternalEngine player(engine.package, wrapper.c_str(), engine.arguments, &game);
        player.SetProtocol(engine.protocol);
        ASSERT_NO_FATAL_FAILURE(enginetest::Prepare(player, 0, 5000));
        ASSERT_TRUE(enginetest::WaitUntil([&] {
            player.PopResponse();
            return player.IsReady();
        }));

        player.SendGo();
        const std::string first = enginetest::NextMove(player);
        ASSERT_EQ(arbiter.UserMove(first.c_str()), 1) << "first move '" << first << "'";
        player.SendMove(first.c_str(), 0);
        ASSERT_EQ(arbiter.UserMove("a7a6"), 1);
        player.SendMove("a7a6", 1);
        const std::string second = enginetest::NextMove(player);
        EXPECT_EQ(arbiter.UserMove(second.c_str()), 1) << "second move '" << second << "'";
        EXPECT_FALSE(player.IsCrashed());
    }
    if (HasFailure()) {
        for (const std::string& line : enginetest::LogLines(game)) ADD_FAILURE() << line;
    }
}

INSTANTIATE_TEST_SUITE_P(Debian, RealEngineTest,
                         ::testing::Values(RealEngine{"fairymax", "/usr/games/fairymax", "", 0},
                                           RealEngine{"hoichess", "/usr/games/hoichess", "-x", 0},
                                           RealEngine{"phalanx", "/usr/games/phalanx", "-l-", 0},
                                           RealEngine{"sjeng", "/usr/games/sjeng", "", 0},
                                           RealEngine{"stockfish", "/usr/games/stockfish", "", 1}),
                         [](const ::testing::TestParamInfo<RealEngine>& info) {
                             return info.param.package;
                         });

}  // namespace
