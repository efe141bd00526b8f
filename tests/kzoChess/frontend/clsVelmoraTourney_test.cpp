// Tournaments run by the velmora program with Debian engines: a gauntlet headed by stockfish
// under "-use=tourney" (one engine killed mid-game), "\tourney" cut short by "quit",
// velmora against fairymax on a fast clock that the manager's own pauses must not cost, and
// the description examples of kzoChess/tournament/examples played as a user runs them.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "kzoChess/engine/clsEngine.h"
#include "support/CoutCapture.h"
#include "support/TempFolder.h"
#include "tests/kzoChess/helpers/EnginePlayers.h"
#include "tests/kzoChess/helpers/TourneyScripts.h"
#include "tests/kzoChess/helpers/VelmoraRun.h"

namespace {

bool Installed(const std::string& program) {
    return std::filesystem::exists("/usr/games/" + program);
}

std::string Engine(const std::string& name, const std::string& protocol, const std::string& program,
                   const std::string& parameters = "") {
    return "<engine name=\"" + name + "\" protocol=\"" + protocol + "\" active=\"true\">" +
           "<filename>" + program + "</filename><parameters>" + parameters +
           "</parameters></engine>";
}

std::string Description(const std::string& name, const std::string& type, int threads,
                        const std::string& logs, int gameMs, int incrementMs,
                        const std::string& engines) {
    return "<tourney name=\"" + name + "\" type=\"" + type + "\"><options><threads>" +
           std::to_string(threads) + "</threads><logfolder>" + logs +
           "</logfolder><clock moves_per_second=\"0\" game_ms=\"" + std::to_string(gameMs) +
           "\" increment_ms=\"" + std::to_string(incrementMs) + "\"/></options><engines>" +
           engines + "</engines></tourney>";
}

// The tournament log's result lines: result, reason, white, black, file.
std::vector<std::vector<std::string>> ResultLines(const std::string& logFile) {
    std::vector<std::vector<std::string>> results;
    for (const std::string& line : tourneytest::FileLines(logFile)) {
        std::vector<std::string> fields;
        std::size_t start = 0;
        for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
            fields.push_back(line.substr(start, tab - start));
        fields.push_back(line.substr(start));
        if (fields.size() == 11 && fields[5] == "result")
            results.emplace_back(fields.begin() + 6, fields.end());
    }
    return results;
}

using VelmoraTourneyTest = TempFolderTest;

// stockfish (UCI) against five xboard programs, four games at once. hoichess's first process
// is killed once it has seen three moves: that game goes to stockfish as a crash. The 20 s
// clocks keep a starved hoichess from flagging before the kill on a loaded machine.
TEST_F(VelmoraTourneyTest, GauntletOfDebianEngines) {
    for (const char* program : {"stockfish", "fairymax", "hoichess", "phalanx", "sjeng"})
        if (!Installed(program)) GTEST_SKIP() << program << " is missing";
    if (!tourneytest::HavePgnExtract()) GTEST_SKIP() << "pgn-extract is missing";

    // The first hoichess reads its input through tee, which copies it for the test to watch.
    // hoichess replaces the script, so the kill ends the tournament's own child process.
    const std::string watched = Path("victim.in");
    const std::string fifo = Path("victim.fifo");
    const std::string pid = Path("victim.pid");
    const std::string hoichess = enginetest::WriteScript(
        dir_, "hoichess.sh",
        "if [ -e '" + pid + "' ]; then exec /usr/games/hoichess \"$@\"; fi\n"
        "mkfifo '" + fifo + "'\n"
        "exec 3<&0\n"
        "tee '" + watched + "' <&3 > '" + fifo + "' &\n"
        "echo $$ > '" + pid + "'\n"
        "exec /usr/games/hoichess \"$@\" < '" + fifo + "' 3<&-\n");
    const std::string engines =
        Engine("stockfish", "uci", enginetest::WriteWrapper(dir_, "/usr/games/stockfish")) +
        Engine("fairymax", "xboard", enginetest::WriteWrapper(dir_, "/usr/games/fairymax")) +
        Engine("hoichess", "xboard", hoichess, "-x") +
        Engine("phalanx", "xboard", enginetest::WriteWrapper(dir_, "/usr/games/phalanx"), "-l-") +
        Engine("sjeng", "xboard", enginetest::WriteWrapper(dir_, "/usr/games/sjeng")) +
        Engine("velmora", "xboard", VELMORA_PROGRAM, "memory=16");
    const std::string logs = Path("logs");
    const std::string xml =
        Write("gauntlet.xml", Description("g", "gauntlet", 4, logs, 20000, 0, engines));

    std::thread killer([&] {
        const bool seen = tourneytest::WaitFor(std::chrono::seconds(600), [&] {
            int moves = 0;
            for (const std::string& line : tourneytest::FileLines(watched))
                if (std::regex_match(line, std::regex("[a-h][1-8][a-h][1-8][a-z]?"))) ++moves;
            return moves >= 3;
        });
        EXPECT_TRUE(seen) << "hoichess never saw three moves";
        const std::string command = "kill -9 " + tourneytest::ReadFile(pid);
        if (seen) {
            EXPECT_EQ(std::system(command.c_str()), 0) << command;
        }
    });
    const std::vector<std::string> lines =
        RunVelmora(dir_, "memory=0 -use=tourney -ini=" + xml, "");
    killer.join();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[lines.size() - 3], "# stop");

    const auto results = ResultLines(logs + "/g.log");
    ASSERT_EQ(results.size(), 10u);
    for (const auto& r : results) {
        SCOPED_TRACE(r[2] + " - " + r[3]);
        EXPECT_TRUE(r[0] == "1-0" || r[0] == "0-1" || r[0] == "1/2-1/2") << r[0] << " " << r[1];
        EXPECT_TRUE(r[2] == "stockfish" || r[3] == "stockfish");
        tourneytest::ExpectPgnExtractReads(r[4]);
        std::string log = r[4];
        log.replace(log.size() - 3, 3, "log");
        const std::vector<std::string> gameLog = tourneytest::FileLines(log);
        // Both sides are spoken to; a side has answered once the game reached its move (on a
        // loaded machine a game can end on time before a slow starter said a word).
        const int halfMoves = tourneytest::PgnHalfMoves(r[4]);
        for (const char* prefix : {"W\t--->\t", "B\t--->\t"})
            EXPECT_TRUE(tourneytest::HasLine(gameLog, prefix)) << prefix;
        if (halfMoves >= 1) {
            EXPECT_TRUE(tourneytest::HasLine(gameLog, "W\t<---\t"));
        }
        if (halfMoves >= 2) {
            EXPECT_TRUE(tourneytest::HasLine(gameLog, "B\t<---\t"));
        }
        if (r[3] == "hoichess") {  // the game of the killed process
            EXPECT_EQ(r[0], "1-0");
            EXPECT_EQ(r[1], "engine crashed");
            EXPECT_TRUE(tourneytest::HasLine(gameLog, "B\thoichess has crashed!"));
            EXPECT_TRUE(tourneytest::HasLine(gameLog, "-\t'stockfish' result 2 score "));
        }
    }
}

// "quit" while two games play: both end aborted with their files written, and the program
// ends long before the games could have.
TEST_F(VelmoraTourneyTest, QuitDuringPlayAbortsTheGames) {
    if (!Installed("fairymax")) GTEST_SKIP() << "fairymax is missing";
    const std::string fairymax = enginetest::WriteWrapper(dir_, "/usr/games/fairymax");
    const std::string logs = Path("logs");
    const std::string xml = Write("long.xml", Description("long", "", 2, logs, 600000, 0,
                                                          Engine("one", "xboard", fairymax) +
                                                              Engine("two", "xboard", fairymax)));

    VelmoraSession velmora(dir_, "memory=0");
    velmora.Send("\\tourney " + xml);
    ASSERT_FALSE(velmora.WaitFor("# ROUND 1/1 - GAMES PLAYING 2/2 [WB][1-9][0-9]* [WB][1-9][0-9]* ")
                     .empty());
    const auto quit = std::chrono::steady_clock::now();
    velmora.Send("quit");
    ASSERT_FALSE(velmora.WaitFor("# bye bye").empty());
    // Far less than the ten-minute clocks: the games were aborted, not played out.
    EXPECT_LT(std::chrono::steady_clock::now() - quit, std::chrono::seconds(90));

    const auto results = ResultLines(logs + "/long.log");
    ASSERT_EQ(results.size(), 2u);
    for (const auto& r : results) {
        SCOPED_TRACE(r[4]);
        EXPECT_EQ(r[0], "*");
        EXPECT_EQ(r[1], "game aborted");
        const std::string pgn = tourneytest::ReadFile(r[4]);
        EXPECT_NE(pgn.find("[Result \"*\"]"), std::string::npos);
        EXPECT_EQ(pgn.substr(pgn.size() - 2), " *");
        if (tourneytest::HavePgnExtract()) tourneytest::ExpectPgnExtractReads(r[4]);
    }
}

// A tournament whose engine path is misspelt used to score every game as the engine's crash
// and end with status 0: each game is still played out and reported, and the run ends with
// status 1, so a script can tell it from a good one.
TEST_F(VelmoraTourneyTest, AnEngineThatNeverStartsFailsTheRun) {
    const std::string logs = Path("logs");
    const std::string xml =
        Write("misspelt.xml", Description("misspelt", "gauntlet", 2, logs, 10000, 0,
                                          Engine("mover", "embedded", "") +
                                              Engine("nobody", "xboard", "/usr/games/nosuchess")));
    RunVelmoraEnding(1, dir_, "memory=0 -use=tourney -ini=" + xml, "");
    const auto results = ResultLines(logs + "/misspelt.log");
    ASSERT_EQ(results.size(), 2u);
    for (const auto& r : results) EXPECT_EQ(r[1], "engine crashed") << r[2] << " - " << r[3];
}

// The pauses after each command are the manager's: at 10 s + 0.1 s a game no engine loses on
// time (charged to the engines, they cost 300 ms or more a move).
TEST_F(VelmoraTourneyTest, FastClockLosesNoGameOnTime) {
    if (!Installed("fairymax")) GTEST_SKIP() << "fairymax is missing";
    const std::string logs = Path("logs");
    const std::string xml = Write(
        "fast.xml", Description("fast", "", 2, logs, 10000, 100,
                                Engine("fairymax", "xboard",
                                       enginetest::WriteWrapper(dir_, "/usr/games/fairymax")) +
                                    Engine("velmora", "xboard", VELMORA_PROGRAM, "memory=16")));
    RunVelmora(dir_, "memory=0 -use=tourney -ini=" + xml, "");
    const auto results = ResultLines(logs + "/fast.log");
    ASSERT_EQ(results.size(), 2u);
    for (const auto& r : results) {
        SCOPED_TRACE(r[2] + " - " + r[3]);
        EXPECT_TRUE(r[0] == "1-0" || r[0] == "0-1" || r[0] == "1/2-1/2") << r[0];
        // A starved fairymax may flag on a busy machine; velmora must not.
        const bool velmoraLost = (r[2] == "velmora" && r[0] == "0-1") ||
                                 (r[3] == "velmora" && r[0] == "1-0");
        EXPECT_FALSE(velmoraLost && r[1] == "forfeit") << "velmora lost on time";
    }
}

// ---------------------------------------------------------------- the examples

const std::string kExamples = VELMORA_TOURNEY_EXAMPLES;

// The score a closing line of the tournament log gives the player, or -1 without one.
int LoggedScore(const std::vector<std::string>& log, const std::string& player) {
    const std::regex re("1\t[0-9]+\t[0-9]+\t0\t-\t" + player + ": ([0-9]+)");
    std::smatch m;
    for (const std::string& line : log)
        if (std::regex_match(line, m, re)) return std::stoi(m[1]);
    return -1;
}

// Plays an example to its end under "-use=tourney" in the test's folder, as the README tells
// a user. What a busy machine cannot change: every game reported with a result (none
// crashed), two points a game in the players' scores, every PGN read by pgn-extract.
void PlayExample(const std::filesystem::path& dir, const std::string& name,
                 const std::vector<std::string>& players, std::size_t games) {
    RunVelmora(dir, "memory=0 -use=tourney -ini=" + kExamples + "/" + name + ".xml", "");
    const std::string logFile = (dir / "logs" / name / (name + ".log")).string();
    const auto results = ResultLines(logFile);
    ASSERT_EQ(results.size(), games);
    for (const auto& r : results) {
        SCOPED_TRACE(r[2] + " - " + r[3]);
        EXPECT_TRUE(r[0] == "1-0" || r[0] == "0-1" || r[0] == "1/2-1/2") << r[0] << " " << r[1];
        EXPECT_EQ(r[1].find("crash"), std::string::npos) << r[1];
        tourneytest::ExpectPgnExtractReads(dir / r[4]);  // named from the program's folder
    }
    const std::vector<std::string> log = tourneytest::FileLines(logFile);
    int total = 0;
    for (const std::string& player : players) {
        const int score = LoggedScore(log, player);
        EXPECT_GE(score, 0) << player;
        total += score;
    }
    EXPECT_EQ(total, static_cast<int>(2 * games));
}

// Whether the programs and pgn-extract are installed; else the last missing one.
bool AllInstalled(std::initializer_list<const char*> programs, std::string& missing) {
    for (const char* program : programs)
        if (!Installed(program)) missing = program;
    if (!tourneytest::HavePgnExtract()) missing = "pgn-extract";
    return missing.empty();
}

// stockfish against fairymax and phalanx, both colours: four games; sjeng is not active.
TEST_F(VelmoraTourneyTest, GauntletExamplePlaysToItsEnd) {
    std::string missing;
    if (!AllInstalled({"stockfish", "fairymax", "phalanx"}, missing))
        GTEST_SKIP() << missing << " is missing";
    PlayExample(dir_, "gauntlet", {"stockfish", "fairymax", "phalanx"}, 4);
}

// Three engines, each pair with both colours: six games.
TEST_F(VelmoraTourneyTest, RoundRobinExamplePlaysToItsEnd) {
    std::string missing;
    if (!AllInstalled({"stockfish", "fairymax", "phalanx"}, missing))
        GTEST_SKIP() << missing << " is missing";
    PlayExample(dir_, "roundrobin", {"fairymax", "phalanx", "stockfish"}, 6);
}

// The learning example starts from the console, plays its first games (velmora, loading the
// soul the learning wrote, against fairymax) and stops on "quit". Velmora runs in its own
// folder, yet its game loads a line the tournament appended to soul.txt in the working
// folder, with its weights. The soul file's last line, its weights joined by tabs, loads
// whole. The learners share the game files, and the next learner's games (aborted by the quit
// too) rewrite them: the first reported game's log and soul.txt are copied when its result
// line comes, before the quit.
TEST_F(VelmoraTourneyTest, LearningExampleStartsAndStopsOnQuit) {
    std::string missing;
    if (!AllInstalled({"fairymax"}, missing)) GTEST_SKIP() << missing << " is missing";
    // The example names the program as the project folder holds it after ./run.sh.
    std::filesystem::create_directories(dir_ / "build/release/kzoChess");
    std::filesystem::create_symlink(VELMORA_PROGRAM, dir_ / "build/release/kzoChess/velmora");
    {
        VelmoraSession velmora(dir_, "memory=0");
        velmora.Send("\\tourney " + kExamples + "/learning.xml");
        const std::string result =
            velmora.WaitFor("1\t[0-9]+\t[0-9]+\t[0-9]+\t-\tresult\t.*", std::chrono::seconds(200));
        ASSERT_FALSE(result.empty());
        // The game's log, then soul.txt: every soul the log names is in the copy.
        std::string gameLog = (dir_ / result.substr(result.rfind('\t') + 1)).string();
        gameLog.replace(gameLog.size() - 3, 3, "log");
        std::filesystem::copy_file(gameLog, Path("first-game.log"));
        std::filesystem::copy_file(Path("soul.txt"), Path("first-soul.txt"));
        velmora.Send("quit");
        ASSERT_FALSE(velmora.WaitFor("# bye bye", std::chrono::seconds(60)).empty());
    }
    const auto results = ResultLines(Path("logs/learning/learning.log"));
    ASSERT_FALSE(results.empty());
    for (const auto& r : results) {
        SCOPED_TRACE(r[4]);
        EXPECT_EQ(r[1].find("crash"), std::string::npos) << r[1];
        tourneytest::ExpectPgnExtractReads(dir_ / r[4]);  // named from the program's folder
    }

    const std::vector<std::string> soul = tourneytest::FileLines(Path("first-soul.txt"));
    ASSERT_FALSE(soul.empty());
    std::vector<std::string> appended;  // as velmora says it loads them: blanks for tabs
    for (const std::string& line : soul) {
        EXPECT_TRUE(std::regex_match(line, std::regex("[0-9]+=[0-9]+(\t[0-9]+){15}"))) << line;
        appended.push_back(std::regex_replace(line, std::regex("\t"), " "));
    }
    // Velmora's "# new soul: " is in the game's log.
    std::string loaded;
    const std::regex newSoul("[WB]\t<---\t# new soul: (.*)");
    for (const std::string& line : tourneytest::FileLines(Path("first-game.log")))
        if (std::smatch m; std::regex_match(line, m, newSoul)) loaded = m[1];
    EXPECT_NE(std::find(appended.begin(), appended.end(), loaded), appended.end())
        << "velmora loaded '" << loaded << "'";
    const std::string blanks = appended.back();
    const std::vector<std::string> lines =
        RunVelmora(dir_, "memory=0 -load=first-soul.txt", "quit\n");
    EXPECT_TRUE(tourneytest::HasLine(lines, "# new soul: " + blanks));
    // What the engine takes: every weight of the line.
    CoutCapture capture;
    kzoChess::clsEngine engine;
    engine.SetSoulParameters(blanks.c_str());
    const std::string line = soul.back();
    EXPECT_EQ(std::string(engine.GetValues().c_str()), line.substr(line.find('=') + 1) + "\t");
}

}  // namespace
