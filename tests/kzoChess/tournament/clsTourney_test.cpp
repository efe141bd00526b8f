// Tests of the tournament: the description read into settings, players and games (a table of
// descriptions, none of which plays), the game keys, the TimeControl tag; then real rounds:
// two rounds of resigning scripts (tags, file names, logs, scores) and a round robin of
// fairymax and misbehaving script engines (results, reasons, scores, forfeit lines).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "dorvbase/io/clsFile.h"
#include "kzoChess/tournament/clsPlayer.h"
#include "kzoChess/tournament/clsTourney.h"
#include "support/CoutCapture.h"
#include "support/FileNodes.h"
#include "support/ForkedChild.h"
#include "support/SaveFaults.h"
#include "support/TempFolder.h"
#include "tests/kzoChess/helpers/EnginePlayers.h"
#include "tests/kzoChess/helpers/TourneyScripts.h"

using dorvbase::clsString;
using kzoChess::clsPlayer;
using kzoChess::clsTimeControl;
using kzoChess::clsTourney;
using kzoChess::clsTourneyGame;

namespace {

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// An engine element; the program need not exist where no game is played.
std::string Engine(const std::string& name, const std::string& active = "true",
                   const std::string& program = "/nowhere/engine") {
    return "<engine name=\"" + name + "\" protocol=\"xboard\" active=\"" + active +
           "\"><filename>" + program + "</filename></engine>";
}

// In the working folder: learning tournaments write "soul.txt" there.
class TourneyTest : public WorkingFolderTest {
protected:
    // Writes the description, runs a tournament numbered number on it to its end (within
    // the test's limit) and keeps what it wrote to the console.
    std::unique_ptr<clsTourney> Run(const std::string& xml, int number = 1) {
        const std::string file = Write("tourney.xml", xml);
        CoutCapture capture;
        auto tourney = std::make_unique<clsTourney>(number, file.c_str());
        EXPECT_TRUE(tourney->Start());
        tourney->Join();
        console_ = Lines(capture.text());
        return tourney;
    }

    // In a forked child, which has no test to fail: runs the tournament of the file to its end
    // and returns what it wrote to the console.
    static std::vector<std::string> RunInChild(const std::string& file) {
        CoutCapture capture;
        clsTourney tourney(1, file.c_str());
        if (tourney.Start()) tourney.Join();
        return Lines(capture.text());
    }

    std::vector<std::string> console_;
};

// A learning tournament of two engines that plays no round.
const std::string kNoRoundLearning =
    "<tourney name=\"l\" type=\"learning\"><options><rounds>0</rounds></options><engines>" +
    Engine("a") + Engine("b") + "</engines></tourney>";

TEST_F(TourneyTest, ReadsTheDescription) {
    struct Case {
        const char* name;
        std::string xml;
        int kind, rounds, threads;
        bool echo;
        clsTimeControl clock;
        std::vector<std::string> players;
        int games;
        std::vector<std::string> console;  // lines that must be there (substrings)
        bool end;                          // "# end" written
    };
    const std::string two = Engine("a") + Engine("b");
    const Case cases[] = {
        {"gauntlet in any case, no round",
         "<tourney name=\"g\" type=\"GaUnTlEt\"><options><rounds>0</rounds></options><engines>" +
             two + "</engines></tourney>",
         1,
         0,
         1,
         false,
         {0, 60000, 0},
         {"a", "b"},
         2,
         {"1\t", "tourney g", "creating games", "2 games created", "          -   _",
          "        [(|) (|)]       \"IN MOTO L'OROLOGIO DEL BIANCO!\"", "_________________________",
          "----------------- tournament has finished", "a: 0", "b: 0", "-----------------"},
         true},
        {"clock under tourney, found while options exist",
         "<tourney type=\"x\"><options><rounds>0</rounds><threads>2</threads></options>"
         "<clock moves_per_second=\"40\" game_ms=\"5000\" increment_ms=\"100\"/><engines>" +
             two + "</engines></tourney>",
         0,
         0,
         2,
         false,
         {40, 5000, 100},
         {"a", "b"},
         2,
         {"engine 1\ta\t/nowhere/engine"},
         true},
        {"clock without attributes",
         "<tourney><options><rounds>0</rounds><clock/></options><engines>" + two +
             "</engines></tourney>",
         0,
         0,
         1,
         false,
         {300000, 300000, 0},
         {"a", "b"},
         2,
         {},
         true},
        {"clock without options",
         "<tourney><clock game_ms=\"5\"/><engines>" + Engine("a") + "</engines></tourney>",
         0,
         1,
         1,
         false,
         {0, 60000, 0},
         {"a"},
         0,
         {"0 games created"},
         true},
        {"rounds missing: one",
         "<tourney><options><threads>0</threads></options><engines>" + Engine("a") +
             "</engines></tourney>",
         0,
         1,
         1,
         false,
         {0, 60000, 0},
         {"a"},
         0,
         {},
         true},
        {"rounds 3x: no number, none; threads below 1: one",
         "<tourney><options><rounds>3x</rounds><threads>-2</threads></options><engines>" +
             Engine("a") + "</engines></tourney>",
         0,
         0,
         1,
         false,
         {0, 60000, 0},
         {"a"},
         0,
         {},
         true},
        // Numbers are read whole, as everywhere in the program: "1e3" used to be 1 ms a game,
        // "0x2" no thread.
        {"numbers read whole by the one reader",
         "<tourney><options><rounds>\n 2 \n</rounds><threads>0x2</threads></options>"
         "<clock moves_per_second=\"+40\" game_ms=\"1e3\" increment_ms=\"2.9\"/><engines>" +
             Engine("a") + "</engines></tourney>",
         0,
         2,
         2,
         false,
         {40, 1000, 2},
         {"a"},
         0,
         {},
         true},
        {"rounds TRUE: echo and no round",
         "<tourney><options><rounds>TRUE</rounds></options><engines>" + two +
             "</engines></tourney>",
         0,
         0,
         1,
         true,
         {0, 60000, 0},
         {"a", "b"},
         2,
         {},
         true},
        {"active in any case; inactive ones counted; quotes stripped",
         "<tourney><options><rounds>0</rounds></options><engines>" + Engine("e1", "TRUE") +
             Engine("e2", "false") + Engine("e3", "") + Engine("e4", "true", "\"/bin/x y\"") +
             "</engines></tourney>",
         0,
         0,
         1,
         false,
         {0, 60000, 0},
         {"e1", "e4"},
         2,
         {"engine 1\te1\t/nowhere/engine", "engine 4\te4\t/bin/x y"},
         true},
        {"no engines element: no players, no banner, no end",
         "<tourney name=\"n\"><options><rounds>0</rounds></options></tourney>",
         0,
         0,
         1,
         false,
         {0, 60000, 0},
         {},
         0,
         {},
         false},
        {"no active engine: banner and closing lines",
         "<tourney><engines>" + Engine("off", "no") + "</engines></tourney>",
         0,
         1,
         1,
         false,
         {0, 60000, 0},
         {},
         0,
         {"0 games created", "_________________________",
          "----------------- tournament has finished", "-----------------"},
         true},
        {"learning",
         "<tourney type=\"Learning\"><options><rounds>0</rounds></options><engines>" + two +
             "</engines></tourney>",
         2,
         0,
         1,
         false,
         {0, 60000, 0},
         {"a", "b"},
         2,
         {"----------------- learning has finished"},
         true},
        {"no tourney element", "<other/>", 0, 1, 1, false, {0, 60000, 0}, {}, 0, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto tourney = Run(c.xml);
        EXPECT_EQ(tourney->GetKind(), c.kind);
        EXPECT_EQ(tourney->GetRounds(), c.rounds);
        EXPECT_EQ(tourney->GetThreads(), c.threads);
        EXPECT_EQ(tourney->GetEcho(), c.echo);
        EXPECT_EQ(tourney->GetClock().moves_, c.clock.moves_);
        EXPECT_EQ(tourney->GetClock().gameMs_, c.clock.gameMs_);
        EXPECT_EQ(tourney->GetClock().incrementMs_, c.clock.incrementMs_);
        std::vector<std::string> players;
        for (int i = 0; i < tourney->GetPlayers().Count(); ++i)
            players.emplace_back(tourney->GetPlayers().GetItem(i)->GetName().c_str());
        EXPECT_EQ(players, c.players);
        EXPECT_EQ(tourney->GetGames().Count(), c.games);
        for (int i = 0; i < tourney->GetGames().Count(); ++i)
            EXPECT_EQ(tourney->GetGames().GetItem(i)->IsFinished(), false);  // none played
        for (const std::string& line : c.console)
            EXPECT_TRUE(tourneytest::HasLine(console_, line)) << line;
        EXPECT_EQ(tourneytest::HasLine(console_, "# end"), c.end);
        EXPECT_EQ(tourney->GetScore(0), 0);
        EXPECT_EQ(tourney->GetScore(5), 0);  // no such player
    }
}

TEST_F(TourneyTest, MissingDescriptionDoesNothing) {
    CoutCapture capture;
    clsTourney tourney(1, Path("missing.xml").c_str());
    EXPECT_TRUE(
        tourneytest::HasLine(Lines(capture.text()), "# file not found: " + Path("missing.xml")));
    ASSERT_TRUE(tourney.Start());
    tourney.Join();
    EXPECT_EQ(tourney.GetPlayers().Count(), 0);
    EXPECT_EQ(tourneytest::HasLine(Lines(capture.text()), "# end"), false);
}

// A description that is a named pipe waited for a writer for ever. It is refused unopened,
// like a missing one; a writer stands ready, so a reading that opens it anyway fails the test
// instead of hanging it.
TEST_F(TourneyTest, DescriptionThatIsAPipeIsRefused) {
    const std::string pipe = Path("pipe.xml");
    ASSERT_TRUE(MakeFifo(pipe));
    const FifoWriter writer(pipe, "<tourney name=\"p\"/>");
    CoutCapture capture;
    clsTourney tourney(1, pipe.c_str());
    EXPECT_TRUE(tourneytest::HasLine(Lines(capture.text()), "# not a regular file: " + pipe));
    ASSERT_TRUE(tourney.Start());
    tourney.Join();
    EXPECT_EQ(tourney.GetPlayers().Count(), 0);
    EXPECT_FALSE(writer.Wrote());
}

// What is wrong with a description is said at the start, one line naming the file; a
// sound description says nothing of the kind.
TEST_F(TourneyTest, DescriptionFaultsAreSaid) {
    Write("blocker", "a plain file");
    struct Case {
        const char* name;
        std::string xml;
        std::vector<std::string> faults;  // after "# tourney <file>: "
    };
    const std::string two = Engine("a") + Engine("b");
    const Case cases[] = {
        {"not XML",
         "<tourney><engines>" + two + "</tourney>",
         {"not well-formed XML (an element not closed or closed out of order)"}},
        // A comment that no "-->" closes takes the rest: it is named, with its place.
        {"a comment left open",
         "<tourney><options><!-- replace <games> by the folder - -><rounds>0</rounds></options>"
         "<engines>" +
             two + "</engines></tourney>",
         {"not well-formed XML (a comment not closed by \"-->\" in /tourney/options: "
          "<!-- replace <games> by the folder - -><rounds>0</rounds></op...)"}},
        // A description cut short would play what was read: the end tag missing is named.
        {"cut short",
         "<tourney><options><rounds>0</rounds></options><engines>" + two,
         {"not well-formed XML (the text ends before the end tag of /tourney/engines)"}},
        {"comments holding < and >",
         "<tourney><options><!-- <rounds> > 1 --><rounds>0</rounds></options><engines>" + two +
             "</engines></tourney>",
         {}},
        {"no tourney element", "<other/>", {"no tourney element"}},
        {"no engines element",
         "<tourney><options><rounds>0</rounds></options></tourney>",
         {"no engines element"}},
        {"one active engine",
         "<tourney><options><rounds>0</rounds></options><engines>" + Engine("a") +
             Engine("b", "false") + "</engines></tourney>",
         {"fewer than two active engines (1): a game needs two with active=\"true\""}},
        {"no active engine",
         "<tourney><engines>" + Engine("b", "no") + "</engines></tourney>",
         {"fewer than two active engines (0): a game needs two with active=\"true\""}},
        {"a log folder below a plain file",
         "<tourney><options><rounds>0</rounds><logfolder>" + Path("blocker/out") +
             "</logfolder></options><engines>" + two + "</engines></tourney>",
         {"log folder " + Path("blocker/out") + " cannot be created or written"}},
        // The log folder is there; its file is not, as the name holds a folder.
        {"a name with a folder",
         "<tourney name=\"sub/dir\"><options><rounds>0</rounds><logfolder>" + Path("logs") +
             "</logfolder></options><engines>" + two + "</engines></tourney>",
         {"log file " + Path("logs/sub/dir.log") + " cannot be written"}},
        {"an empty file", "", {"the file is empty"}},
        {"sound",
         "<tourney><options><rounds>0</rounds></options><engines>" + two + "</engines></tourney>",
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Run(c.xml);
        const std::string prefix = "# tourney " + Path("tourney.xml") + ": ";
        std::vector<std::string> faults;
        for (const std::string& line : console_)
            if (line.rfind(prefix, 0) == 0) faults.push_back(line.substr(prefix.size()));
        EXPECT_EQ(faults, c.faults);
        EXPECT_FALSE(tourneytest::HasLine(console_, "# file not found: "));  // every file is there
    }
}

// Files that cannot be written during the run are named on the console; the games are still
// played and reported, the tournament ends as usual.
TEST_F(TourneyTest, UnwritableLogFolderIsToldAndTheRunGoesOn) {
    Write("blocker", "a plain file");
    const std::string mover = tourneytest::WriteReplayScript(dir_, "mover", {"move e2e4"});
    const std::string quitter = tourneytest::WriteReplayScript(dir_, "quitter", {});
    const std::string folder = Path("blocker/out");
    Run("<tourney name=\"b\" type=\"gauntlet\"><options><logfolder>" + folder +
        "</logfolder></options><engines>" + Engine("mover", "true", mover) +
        Engine("quitter", "true", quitter) + "</engines></tourney>");
    EXPECT_TRUE(tourneytest::HasLine(console_, "# tourney " + Path("tourney.xml") +
                                                   ": log folder " + folder +
                                                   " cannot be created or written"));
    for (const char* game : {"1", "2"})
        for (const char* extension : {".log", ".pgn"})
            EXPECT_TRUE(tourneytest::HasLine(
                console_, "# cannot write " + folder + "/b.T1.R1.G" + game + extension))
                << game << extension;
    // The tournament log was told once, at the start.
    EXPECT_FALSE(tourneytest::HasLine(console_, "# cannot write " + folder + "/b.log"));
    EXPECT_TRUE(tourneytest::HasLine(console_, "mover: 4"));
    EXPECT_TRUE(tourneytest::HasLine(console_, "# end"));
}

// A tournament log that was a named pipe used to be replaced by a regular file: it is left
// alone, named once on the console, and the run goes on.
TEST_F(TourneyTest, ALogThatIsAPipeIsLeftAlone) {
    std::filesystem::create_directory(Path("logs"));
    const std::string log = Path("logs/p.log");
    ASSERT_TRUE(MakeFifo(log));
    Run("<tourney name=\"p\"><options><rounds>0</rounds><logfolder>" + Path("logs") +
        "</logfolder></options><engines>" + Engine("a") + "</engines></tourney>");
    std::size_t told = 0;
    for (const std::string& line : console_) told += line == "# not a regular file: " + log;
    EXPECT_EQ(told, 1u);
    EXPECT_FALSE(tourneytest::HasLine(console_, "cannot be"));
    EXPECT_TRUE(std::filesystem::is_fifo(log));
}

// Log lines are six tab fields; the missing log folder is made, the log file written.
TEST_F(TourneyTest, LogLinesAndTheLogFolder) {
    const std::string folder = Path("logs/deeper");
    const auto tourney =
        Run("<tourney name=\"named\"><options><rounds>0</rounds><logfolder>" + folder +
                "</logfolder></options><engines>" + Engine("a") + "</engines></tourney>",
            7);
    EXPECT_EQ(std::string(tourney->GetLogFile().c_str()), folder + "/named.log");
    EXPECT_EQ(std::string(tourney->GetFileBase().c_str()), folder + "/named.T7");
    const std::vector<std::string> log = tourneytest::FileLines(folder + "/named.log");
    ASSERT_FALSE(log.empty());
    EXPECT_TRUE(std::regex_match(log[0], std::regex("7\t[0-9]+\t0\t0\t-\ttourney named")));
    for (const std::string& line : log)
        EXPECT_TRUE(std::regex_match(line, std::regex("7\t[0-9]+\t[0-9]+\t0\t-\t.*"))) << line;
    EXPECT_EQ(log.back().substr(log.back().rfind('\t') + 1), "-----------------");
    EXPECT_NE(tourneytest::ReadFile(folder + "/named.log").find("\r\n"), std::string::npos);
}

// A tournament log of a name of 218 bytes or more could not be written: its temporary file's
// name passed the 255-byte limit of a name.
TEST_F(TourneyTest, LogsOfLongNamesAreWritten) {
    for (const std::size_t length : {200, 230, 255}) {
        SCOPED_TRACE(length);
        const std::string name(length - 4, 'n');
        const std::string folder = Path("logs" + std::to_string(length));
        Run("<tourney name=\"" + name + "\"><options><rounds>0</rounds><logfolder>" + folder +
            "</logfolder></options><engines>" + Engine("a") + "</engines></tourney>");
        EXPECT_FALSE(tourneytest::HasLine(console_, "cannot"));
        const std::vector<std::string> log = tourneytest::FileLines(folder + "/" + name + ".log");
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log.back().substr(log.back().rfind('\t') + 1), "-----------------");
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            names.insert(entry.path().filename().string());
        EXPECT_EQ(names, std::set<std::string>{name + ".log"});
    }
}

// The log used to be emptied before it was written: a write that failed left it cut short.
// Lines are appended whole or not at all.
TEST_F(TourneyTest, LogIsAppendedWholeOrNotAtAll) {
    const auto tourney =
        Run("<tourney name=\"whole\"><options><rounds>0</rounds><logfolder>" + Path("logs") +
            "</logfolder></options><engines>" + Engine("a") + "</engines></tourney>");
    const std::string log = Path("logs/whole.log");
    const std::string before = tourneytest::ReadFile(log);
    ASSERT_FALSE(before.empty());
    {
        const CoutCapture capture;
        tourney->PushLog(0, 2, "a line that does not fit");
    }
    ForkedChild child([&] {
        const CoutCapture capture;                  // the failure is told
        ForkedChild::LimitFileSize(before.size());  // the new line no longer fits
        return tourney->SaveLog() ? 1 : 0;
    });
    ASSERT_TRUE(child.Started());
    EXPECT_EQ(child.Wait(), 0);
    EXPECT_EQ(tourneytest::ReadFile(log), before);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Path("logs")), {}), 1);

    // The line waits for the next save.
    EXPECT_TRUE(tourney->SaveLog());
    const std::string after = tourneytest::ReadFile(log);
    EXPECT_EQ(after.substr(0, before.size()), before);
    EXPECT_NE(after.find("\ta line that does not fit\r\n", before.size()), std::string::npos);
}

TEST_F(TourneyTest, GameKeysOfFourPlayers) {
    struct Case {
        const char* type;
        std::vector<std::string> keys;
    };
    const Case cases[] = {
        {"roundrobin",
         {"0-1", "0-2", "0-3", "1-0", "1-2", "1-3", "2-0", "2-1", "2-3", "3-0", "3-1", "3-2"}},
        {"gauntlet", {"0-1", "0-2", "0-3", "1-0", "2-0", "3-0"}},
    };
    const std::string names = "pqrs";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const auto tourney = Run(std::string("<tourney name=\"k\" type=\"") + c.type +
                                 "\"><options><rounds>0</rounds></options><engines>" + Engine("p") +
                                 Engine("q") + Engine("r") + Engine("s") + "</engines></tourney>");
        const auto& games = tourney->GetGames();
        ASSERT_EQ(games.Count(), static_cast<int>(c.keys.size()));
        for (int i = 0; i < games.Count(); ++i) {
            const std::string key = c.keys[i];
            const clsTourneyGame* game = games.GetItem(i);
            EXPECT_EQ(std::string(games.GetKeyAsString(i).c_str()), key);
            EXPECT_EQ(game->GetNumber(), i + 1);
            EXPECT_EQ(std::string(game->GetWhite()->GetName().c_str()),
                      std::string(1, names[key[0] - '0']));
            EXPECT_EQ(std::string(game->GetBlack()->GetName().c_str()),
                      std::string(1, names[key[2] - '0']));
            EXPECT_EQ(std::string(game->GetFileName().c_str()),
                      "k.T1.R0.G" + std::to_string(i + 1) + ".pgn");
        }
    }
}

TEST(clsTourney, TimeControlTag) {
    struct Case {
        clsTimeControl clock;
        const char* tag;
    };
    const Case cases[] = {
        {{40, 300000, 2000}, "40/300+2"}, {{0, 300000, 0}, "300"},
        {{0, 2500, 100}, "2+0"},          {{0, 999, 0}, "0"},
        {{1, 60000, 0}, "1/60"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::string(clsTourney::TimeControlTag(c.clock).c_str()), c.tag);
}

TEST(clsTourney, SortPlayersHighestFirst) {
    clsPlayer low("low", "xboard", "", "");
    clsPlayer high("high", "xboard", "", "");
    low.SetScore(1);
    high.SetScore(5);
    clsPlayer* lowSlot = &low;
    clsPlayer* highSlot = &high;
    clsPlayer* empty = nullptr;
    EXPECT_EQ(kzoChess::fSortPlayers(&lowSlot, &highSlot), 4);
    EXPECT_EQ(kzoChess::fSortPlayers(&highSlot, &lowSlot), -4);
    EXPECT_LT(kzoChess::fSortPlayers(&empty, &lowSlot), 0);
    EXPECT_GT(kzoChess::fSortPlayers(&lowSlot, nullptr), 0);
    EXPECT_EQ(kzoChess::fSortPlayers(&empty, nullptr), 0);
}

// A tournament of an engine that asks for usermove=1 and san=1, takes 4 s after done=0 to
// start and plays in SAN, and one that sends no features: both games are played to their
// mates. The 1.5 s clocks would not survive the slow start: they run only once both are ready.
TEST_F(TourneyTest, EnginesThatAskForFeaturesPlayEveryGame) {
    // Each plays f3 and g4 as White, e5 and Qh4 as Black; the strict one answers moves only
    // once both features are accepted, and only moves that come as "usermove SAN".
    const std::string strict = enginetest::WriteScript(dir_, "strict.sh", R"(
moves=
turn() {
    [ -n "$usermove" ] && [ -n "$san" ] || return
    set -- $moves
    echo "move $1"
    shift
    moves="$*"
}
while IFS= read -r line; do
    case "$line" in
        "protover 2") echo "feature usermove=1 san=1 done=0"; sleep 4; echo "feature done=1" ;;
        "accepted usermove") usermove=1 ;;
        "accepted san") san=1 ;;
        go) moves="f3 g4"; turn ;;
        "usermove "[a-h][1-8][a-h][1-8]*) echo "Error (not SAN): $line" ;;
        "usermove "*) [ -n "$moves" ] || moves="e5 Qh4#"; turn ;;
        [a-h][1-8][a-h][1-8]*) echo "Error (unknown command): $line" ;;
        quit) exit 0 ;;
    esac
done
)");
    const std::string plain = enginetest::WriteScript(dir_, "plain.sh", R"(
moves=
while IFS= read -r line; do
    case "$line" in
        go) moves="f2f3 g2g4" ;;
        [a-h][1-8][a-h][1-8]*) [ -n "$moves" ] || moves="e7e5 d8h4" ;;
        quit) exit 0 ;;
        *) continue ;;
    esac
    set -- $moves
    echo "move $1"
    shift
    moves="$*"
done
)");
    const std::string logs = Path("f");
    const auto tourney = Run(
        "<tourney name=\"f\"><options><threads>2</threads><logfolder>" + logs +
        "</logfolder><clock moves_per_second=\"0\" game_ms=\"1500\" increment_ms=\"0\"/>"
        "</options><engines>" +
        Engine("strict", "true", strict) + Engine("plain", "true", plain) + "</engines></tourney>");
    const std::vector<std::string> log = tourneytest::FileLines(logs + "/f.log");
    for (const char* game : {"1\t-\tresult\t0-1\tmate\tstrict\tplain",
                              "2\t-\tresult\t0-1\tmate\tplain\tstrict"})
        EXPECT_TRUE(tourneytest::HasLine(log, game)) << game;
    EXPECT_EQ(tourney->GetScore(0), 2);
    EXPECT_EQ(tourney->GetScore(1), 2);

    // What the strict engine was told: its features answered, the moves as it asked.
    const struct {
        const char* file;
        std::vector<std::string> lines;
    } games[] = {
        {"/f.T1.R1.G1.log",
         {"W\t--->\taccepted usermove", "W\t--->\taccepted san", "W\t--->\taccepted done",
          "W\tmove f3", "B\t--->\tf2f3", "W\t--->\tusermove e5", "B\t--->\tg2g4",
          "B\tmove d8h4", "-\t0-1 mate"}},
        {"/f.T1.R1.G2.log",
         {"B\t--->\taccepted usermove", "B\t--->\tusermove f3", "B\t--->\tusermove g4",
          "W\t--->\te7e5", "B\tmove Qh4#", "-\t0-1 mate"}},
    };
    for (const auto& game : games) {
        SCOPED_TRACE(game.file);
        const std::vector<std::string> lines = tourneytest::FileLines(logs + game.file);
        for (const std::string& line : game.lines)
            EXPECT_TRUE(tourneytest::HasLine(lines, line)) << line;
        EXPECT_FALSE(tourneytest::HasLine(lines, "Error"));
    }
}

// Two rounds of two resigning scripts: every game's tags in order (extra header tags after
// the program's, Site replaced, DorvRound kept), the files of each round, the result lines,
// the scores and the progress lines.
TEST_F(TourneyTest, TwoRoundsOfResigningScripts) {
    const std::string resigns = tourneytest::WriteTurnScript(dir_, "resigns", "echo resign");
    const std::string logs = Path("logs");
    const auto tourney = Run(
        "<tourney name=\"two\"><options><rounds>2</rounds><threads>2</threads><logfolder>" + logs +
            "</logfolder><clock moves_per_second=\"40\" game_ms=\"300000\" "
            "increment_ms=\"2000\"/></options><engines>" +
            Engine("one", "true", resigns) + Engine("two", "true", resigns) +
            "</engines><pgn><header><Site>Here</Site><DorvRound>no</DorvRound>"
            "<Annotator>me</Annotator></header></pgn></tourney>",
        2);
    EXPECT_EQ(tourney->GetScore(0), 4);
    EXPECT_EQ(tourney->GetScore(1), 4);
    EXPECT_EQ(tourney->GetRound(), 2);

    for (int round = 1; round <= 2; ++round) {
        for (int number = 1; number <= 2; ++number) {
            const std::string base =
                logs + "/two.T2.R" + std::to_string(round) + ".G" + std::to_string(number);
            SCOPED_TRACE(base);
            const std::string white = number == 1 ? "one" : "two";
            const std::string black = number == 1 ? "two" : "one";
            const std::vector<std::string> pgn = tourneytest::FileLines(base + ".pgn");
            ASSERT_GE(pgn.size(), 15u);
            const std::vector<std::string> tags(pgn.begin(), pgn.begin() + 13);
            const std::vector<std::string> expected = {
                "[Event \"two\"]",
                "[Site \"Here\"]",
                "~\\[Date \"[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9:.]+\"\\]",
                "[Round \"" + std::to_string(round) + "\"]",
                "[DorvRound \"2:" + std::to_string(round) + ":" + std::to_string(number) + "\"]",
                "[DorvSoftware \"Velmora 3.1.27\"]",
                "[DorvTimeControl \"40:300000:2000\"]",
                "[TimeControl \"40/300+2\"]",
                "[White \"" + white + "\"]",
                "[Black \"" + black + "\"]",
                "[Result \"0-1\"]",
                "[Annotator \"me\"]",
                "[Reason \"resign\"]",
            };
            for (std::size_t i = 0; i < expected.size(); ++i) {
                if (expected[i][0] == '~')
                    EXPECT_TRUE(std::regex_match(tags[i], std::regex(expected[i].substr(1))))
                        << tags[i];
                else
                    EXPECT_EQ(tags[i], expected[i]);
            }
            EXPECT_EQ(pgn[13], "");
            EXPECT_EQ(pgn[14], "0-1");
            const std::vector<std::string> log = tourneytest::FileLines(base + ".log");
            EXPECT_TRUE(tourneytest::HasLine(log, "W\t<---\tresign"));
            if (tourneytest::HavePgnExtract()) tourneytest::ExpectPgnExtractReads(base + ".pgn");
        }
    }

    // The tournament log: the result lines with the game numbers, the closing scores.
    const std::vector<std::string> log = tourneytest::FileLines(logs + "/two.log");
    EXPECT_TRUE(
        std::regex_match(log[1], std::regex("2\t[0-9]+\t0\t0\t-\tengine 1\tone\t" + resigns)));
    int results = 0;
    for (const std::string& line : log)
        if (std::regex_match(line, std::regex("2\t[0-9]+\t[12]\t[12]\t-\tresult\t0-1\tresign\t"
                                              "(one\ttwo|two\tone)\t.*\\.pgn")))
            ++results;
    EXPECT_EQ(results, 4);
    EXPECT_TRUE(tourneytest::HasLine(log, "\t2\t0\t-\tone: 4"));
    EXPECT_TRUE(tourneytest::HasLine(log, "\t2\t0\t-\ttwo: 4"));

    // Progress: never more than threads games at once.
    int progress = 0;
    for (const std::string& line : console_) {
        std::smatch m;
        if (!std::regex_match(line, m,
                              std::regex("# ROUND ([12])/2 - GAMES PLAYING ([0-9]+)/([0-9]+) .*")))
            continue;
        ++progress;
        EXPECT_LE(std::stoi(m[2]), 2) << line;
        EXPECT_LE(std::stoi(m[2]), std::stoi(m[3])) << line;
    }
    EXPECT_GE(progress, 4);
}

// A second run of one description used to replace the log and the game files of the run
// before (an aborted rerun left "[Result \"*\"]" in their place): it appends to them and says
// so at its start, so every game of both runs is found, with a log folder and without one.
TEST_F(TourneyTest, ARunAgainKeepsEveryGameOfTheRunBefore) {
    const std::string resigns = tourneytest::WriteTurnScript(dir_, "resigns", "echo resign");
    const auto count = [](const std::vector<std::string>& lines, const std::string& text) {
        return std::count(lines.begin(), lines.end(), text);
    };
    for (const std::string& folder : {Path("logs"), std::string()}) {
        SCOPED_TRACE(folder.empty() ? "no log folder" : "a log folder");
        const std::string xml = "<tourney name=\"again\"><options><logfolder>" + folder +
                                "</logfolder></options><engines>" + Engine("one", "true", resigns) +
                                Engine("two", "true", resigns) + "</engines></tourney>";
        const std::string base = folder.empty() ? "again" : folder + "/again";
        const std::string told = "# tourney " + Path("tourney.xml") + ": an earlier run wrote " +
                                 (folder.empty() ? base + ".T1.R1.G1.pgn" : base + ".log") +
                                 ": this run appends its lines and games to its files";
        for (int run = 1; run <= 2; ++run) {
            Run(xml);
            EXPECT_EQ(tourneytest::HasLine(console_, told), run == 2);
        }
        for (const char* game : {".T1.R1.G1", ".T1.R1.G2"}) {
            SCOPED_TRACE(game);
            const std::vector<std::string> pgn = tourneytest::FileLines(base + game + ".pgn");
            EXPECT_EQ(count(pgn, "[Event \"again\"]"), 2);
            EXPECT_EQ(count(pgn, "0-1"), 2);
            EXPECT_EQ(pgn[pgn.size() / 2], "");  // the games a blank line apart
            const std::vector<std::string> log = tourneytest::FileLines(base + game + ".log");
            EXPECT_EQ(count(log, "W\t<---\tresign"), 2);
            if (tourneytest::HavePgnExtract())
                tourneytest::ExpectPgnExtractReads(base + game + ".pgn");
        }
        if (folder.empty()) continue;
        int starts = 0;
        int results = 0;
        for (const std::string& line : tourneytest::FileLines(base + ".log")) {
            starts += line.find("\ttourney again") != std::string::npos;
            results += line.find("\tresult\t0-1\tresign\t") != std::string::npos;
        }
        EXPECT_EQ(starts, 2);
        EXPECT_EQ(results, 4);
    }
}

// A round robin of fairymax and five misbehaving scripts. With a script as White the game
// ends on White's first turn; with fairymax as White on Black's. The 20 s clocks keep a
// starved fairymax from losing its one move on time on a loaded machine.
TEST_F(TourneyTest, RoundRobinOfFairymaxAndScripts) {
    if (!std::filesystem::exists("/usr/games/fairymax")) GTEST_SKIP() << "fairymax is missing";
    struct Behaviour {
        const char* name;
        const char* turn;    // shell code run on the script's turn
        const char* reason;  // the reason of the games it ends
        bool draw;
    };
    const Behaviour behaviours[] = {
        {"silent", ":", "forfeit", false},
        {"exits", "exit 0", "engine crashed", false},
        {"illegal", "echo 'move a1a8'", "illegal move", false},
        {"claims", "echo '1/2-1/2 {claiming a draw}'", "claiming a draw", true},
        {"resigns", "echo resign", "resign", false},
    };
    std::string engines =
        Engine("fairymax", "true", enginetest::WriteWrapper(dir_, "/usr/games/fairymax"));
    for (const Behaviour& b : behaviours)
        engines += Engine(b.name, "true", tourneytest::WriteTurnScript(dir_, b.name, b.turn));
    const std::string logs = Path("rr");
    const auto tourney =
        Run("<tourney name=\"rr\"><options><threads>8</threads><logfolder>" + logs +
            "</logfolder><clock moves_per_second=\"0\" game_ms=\"20000\" "
            "increment_ms=\"0\"/></options><engines>" +
            engines + "</engines></tourney>");

    // Each game's result and reason, from the tournament's result lines.
    const std::vector<std::string> log = tourneytest::FileLines(logs + "/rr.log");
    const auto& games = tourney->GetGames();
    ASSERT_EQ(games.Count(), 30);
    int forfeits = 0;
    for (int i = 0; i < games.Count(); ++i) {
        const clsTourneyGame& game = *games.GetItem(i);
        const std::string white = game.GetWhite()->GetName().c_str();
        const std::string black = game.GetBlack()->GetName().c_str();
        SCOPED_TRACE(white + " - " + black);
        const bool fairymaxWhite = white == "fairymax";
        const std::string actor = fairymaxWhite ? black : white;
        const Behaviour* b = nullptr;
        for (const Behaviour& candidate : behaviours)
            if (actor == candidate.name) b = &candidate;
        ASSERT_NE(b, nullptr);
        const std::string result = b->draw ? "1/2-1/2" : fairymaxWhite ? "1-0" : "0-1";
        const std::string file = logs + "/rr.T1.R1.G" + std::to_string(i + 1) + ".pgn";
        EXPECT_TRUE(tourneytest::HasLine(log, "\t1\t" + std::to_string(i + 1) + "\t-\tresult\t" +
                                                  result + "\t" + b->reason + "\t" + white + "\t" +
                                                  black + "\t" + file));
        const std::string logFile = logs + "/rr.T1.R1.G" + std::to_string(i + 1) + ".log";
        EXPECT_EQ(std::string(game.GetResultString().c_str()), result)
            << tourneytest::ReadFile(logFile);

        const std::vector<std::string> gameLog = tourneytest::FileLines(logFile);
        EXPECT_EQ(gameLog.front(), "-\tnew match: '" + white + "' vs '" + black + "'");
        const std::string side = fairymaxWhite ? "B\t" : "W\t";
        if (std::string(b->name) == "silent") {
            ++forfeits;
            EXPECT_TRUE(tourneytest::HasLine(gameLog, side + "silent forfeits on time ("));
            const std::string tag = game.GetTags().GetString(clsString("Forfeit_ms")).c_str();
            // Past the clock, never before it (how far past depends on the machine's load).
            std::smatch used;
            ASSERT_TRUE(std::regex_match(tag, used, std::regex("([0-9]+)>20000"))) << tag;
            EXPECT_GT(std::stoi(used[1]), 20000) << tag;
            EXPECT_TRUE(tourneytest::HasLine(console_, "#\tG" + std::to_string(i + 1) + "\t" +
                                                           side + "silent forfeits on time ("));
        } else if (std::string(b->name) == "exits") {
            EXPECT_TRUE(tourneytest::HasLine(gameLog, side + "exits has crashed!"));
        } else if (std::string(b->name) == "illegal") {
            EXPECT_TRUE(tourneytest::HasLine(gameLog, side + "move a1a8"));
        }
        const int whitePoints = clsTourneyGame::Points(game.GetResultFlags(), 0);
        EXPECT_TRUE(tourneytest::HasLine(
            gameLog, "-\t'" + white + "' result " + std::to_string(whitePoints) + " score "));
        if (tourneytest::HavePgnExtract()) tourneytest::ExpectPgnExtractReads(file);
    }
    EXPECT_EQ(forfeits, 6);

    // Echo is off: the forfeit lines are the only game lines on the console.
    int echoed = 0;
    for (const std::string& line : console_)
        if (line.rfind("#\tG", 0) == 0) ++echoed;
    EXPECT_EQ(echoed, 6);

    // Scores: fairymax wins all but the draws, "claims" draws as White and against fairymax
    // and wins as Black against the other scripts, which win only as Black against scripts.
    const std::vector<std::pair<std::string, int>> scores = {{"fairymax", 18}, {"silent", 7},
                                                             {"exits", 7},     {"illegal", 7},
                                                             {"claims", 14},   {"resigns", 7}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(tourney->GetScore(i), scores[i].second) << scores[i].first;
        EXPECT_TRUE(tourneytest::HasLine(
            log, "\t-\t" + scores[i].first + ": " + std::to_string(scores[i].second)));
    }
}

}  // namespace

// A learning tournament of one real round (the description's first player wins both games):
// the first learner's step saves its values, plays the round and takes the first player's
// 4 points; cancelled during the second step, the tournament ends with its games whole.
// A soul file that cannot be written used to be told at each learner's step, and the rounds
// were played all the same, scoring values that were never written. It is told once, before
// the first round, and learning ends; a folder in its place is not a regular file.
TEST_F(TourneyTest, UnwritableSoulFileIsToldOnceAndNothingIsPlayed) {
    std::filesystem::create_directory(Path("soul.txt"));
    Run(kNoRoundLearning);
    int told = 0;
    for (const std::string& line : console_) told += line == "# not a regular file: soul.txt";
    EXPECT_EQ(told, 1);
    EXPECT_FALSE(tourneytest::HasLine(console_, "player 0 score"));
    EXPECT_TRUE(tourneytest::HasLine(console_, "----------------- learning has finished"));
}

// A soul file that could not be appended to was told without the reason: the failing call's
// reason comes first, once, and learning ends before any round.
TEST_F(TourneyTest, SoulFileFaultsAreToldWithTheirReason) {
    const std::string file = Write("tourney.xml", kNoRoundLearning);
    for (const SaveFault& fault : kSaveFaults) {
        if (!KeepsNameAndFolder(fault)) continue;
        SCOPED_TRACE(fault.name);
        SaveFaultFile soul;
        soul.name = clsTourney::kSoulFile;
        soul.sizeLimit = 16;  // a learner's values are longer
        soul.writesInSteps = true;
        soul.workInFolder = true;
        const int code = RunUnderSaveFault(
            dir_, fault,
            [&](const std::string&) {
                const std::vector<std::string> lines = RunInChild(file);
                const int told =
                    CountToldWithReason(lines, dorvbase::clsFile::ErrorLine(fault.error).c_str(),
                                        "# cannot write soul.txt");
                return told == 1 && !tourneytest::HasLine(lines, "player 0 score") &&
                               tourneytest::HasLine(lines,
                                                    "----------------- learning has finished")
                           ? 0
                           : 1;
            },
            soul);
        EXPECT_EQ(code, 0);
    }
}

// A learner's values that did not fit the soul file left their first bytes at its end, where
// the next values (and the engine that loads the file) found them. A failed append leaves the
// file as it was.
TEST_F(TourneyTest, AFailedSoulAppendLeavesTheSoulFileWhole) {
    const std::string file = Write("tourney.xml", kNoRoundLearning);
    const std::string before = "1=10\t20\t30\t\r\n";
    Write("soul.txt", before);
    ForkedChild child([&] {
        ForkedChild::LimitFileSize(before.size() + 8);  // part of the values fit
        const std::vector<std::string> lines = RunInChild(file);
        return tourneytest::HasLine(lines, "# cannot write soul.txt") ? 0 : 1;
    });
    ASSERT_TRUE(child.Started());
    EXPECT_EQ(child.Wait(), 0);
    EXPECT_EQ(tourneytest::ReadFile(Path("soul.txt")), before);
}

// A tournament log that could not be written was told without the reason: the failing call's
// reason comes first, at the start when the log cannot be made, at the end when it cannot take
// the run's lines; once either way, and the run goes on.
TEST_F(TourneyTest, LogFileFaultsAreToldWithTheirReason) {
    for (const SaveFault& fault : kSaveFaults) {
        if (!KeepsNameAndFolder(fault)) continue;
        SCOPED_TRACE(fault.name);
        SaveFaultFile log;
        log.name = "t.log";
        log.prepare = [](const std::filesystem::path& folder) {
            std::ofstream(folder / "t.xml")
                << "<tourney name=\"t\"><options><rounds>0</rounds><logfolder>" + folder.string() +
                       "</logfolder></options><engines>" + Engine("a") + Engine("b") +
                       "</engines></tourney>";
        };
        log.writesInSteps = true;  // an empty log first
        const int code = RunUnderSaveFault(
            dir_, fault,
            [&](const std::string& path) {
                const std::string file =
                    (std::filesystem::path(path).parent_path() / "t.xml").string();
                const std::vector<std::string> lines = RunInChild(file);
                const std::string failed =
                    fault.kind == SaveFaultKind::FileSizeLimit
                        ? "# cannot write " + path
                        : "# tourney " + file + ": log file " + path + " cannot be written";
                const std::string reason = dorvbase::clsFile::ErrorLine(fault.error).c_str();
                return CountToldWithReason(lines, reason, failed) == 1 &&
                               std::count(lines.begin(), lines.end(), reason) == 1 &&
                               tourneytest::HasLine(lines, "# end")
                           ? 0
                           : 1;
            },
            log);
        EXPECT_EQ(code, 0);
    }
}

// A soul file that is a pipe or a device (or a link to one) used to take the learned values,
// lost, and hold up the engine that loaded it: it is refused before any game and stays.
TEST_F(TourneyTest, SoulFileThatIsNoRegularFileIsRefusedBeforeAnyGame) {
    for (const NodeTarget& target : kNodeTargets) {
        SCOPED_TRACE(target.name);
        std::filesystem::remove(Path("soul.txt"));
        std::filesystem::remove(Path("soul.txt node"));
        if (!MakeNodeTargetAt(Path("soul.txt"), target)) continue;  // a device without root
        Run("<tourney name=\"l\" type=\"learning\"><options><rounds>0</rounds></options>"
            "<engines>" +
            Engine("a") + Engine("b") + "</engines></tourney>");
        int told = 0;
        int generations = 0;
        for (const std::string& line : console_) {
            told += line == "# not a regular file: soul.txt";
            generations += line.find("# learning generation") != std::string::npos;
        }
        EXPECT_EQ(told, 1);
        EXPECT_EQ(generations, 0);
        EXPECT_TRUE(tourneytest::HasLine(console_, "----------------- learning has finished"));
        EXPECT_TRUE(NodeTargetAtIntact(Path("soul.txt"), target));
    }
}

TEST_F(TourneyTest, LearningStepPlaysARealRound) {
    const std::string mover = tourneytest::WriteReplayScript(dir_, "mover", {"move e2e4"});
    const std::string quitter = tourneytest::WriteReplayScript(dir_, "quitter", {});
    const std::string file =
        Write("learn.xml",
              "<tourney name=\"l\" type=\"learning\"><options><rounds>1</rounds>"
              "<threads>2</threads></options><engines>" +
                  Engine("mover", "true", mover) + Engine("quitter", "true", quitter) +
                  "</engines></tourney>");
    CoutCapture capture;  // outlives the games, which write to it
    auto tourney = std::make_unique<clsTourney>(1, file.c_str());
    ASSERT_TRUE(tourney->Start());
    EXPECT_TRUE(tourneytest::WaitFor(std::chrono::seconds(120), [&] {
        return tourneytest::FileLines(Path("soul.txt")).size() >= 2;  // the second step began
    }));
    tourney->Cancel();
    tourney->Join();

    // The description's players play the games; the learners are apart.
    ASSERT_EQ(tourney->GetPlayers().Count(), 2);
    EXPECT_STREQ(tourney->GetPlayers().GetItem(0)->GetName().c_str(), "mover");
    const auto& learners = tourney->GetLearners();
    ASSERT_EQ(learners.Count(), 5);
    for (int i = 0; i < 5; ++i) {
        clsPlayer* learner = learners.GetItem(i);
        EXPECT_EQ(std::string(learner->GetName().c_str()), "Player " + std::to_string(i));
        EXPECT_EQ(learner->GetValueList().Count(), 16);
    }
    EXPECT_EQ(learners.GetItem(0)->GetScore(), 4);
    const std::vector<std::string> soul = tourneytest::FileLines(Path("soul.txt"));
    ASSERT_GE(soul.size(), 2u);
    EXPECT_EQ(soul[0], std::string(learners.GetItem(0)->GetValues().c_str()));
    tourney.reset();

    const std::vector<std::string> console = Lines(capture.text());
    EXPECT_TRUE(tourneytest::HasLine(console, "\t0\t-\t# learning generation 0"));
    EXPECT_TRUE(tourneytest::HasLine(console, "\t0\t-\tplayer 0 score\t4"));
    EXPECT_FALSE(tourneytest::HasLine(console, "# learning generation 1"));
    EXPECT_TRUE(tourneytest::HasLine(console, "\t-\tcancel"));
}
