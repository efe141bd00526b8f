// clsVelmora_test.cpp
// Golden transcripts of the velmora program: its standard output for scripted standard input
// (start-up, protocol replies, a game in force mode, takebacks, perft) and for sessions that
// wait for the engine's moves (budgets, pings during thinking, a game in thinking mode), and
// for input that has to be refused or read with care (move texts, positions, odd lines).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "gtest/gtest.h"
#include "kzoChess/book/clsBook.h"
#include "kzoChess/book/clsBookEntry.h"
#include "kzoChess/engine/clsEngine.h"
#include "support/CoutCapture.h"
#include "support/FileNodes.h"
#include "support/TempFolder.h"
#include "tests/kzoChess/helpers/VelmoraRun.h"

namespace {

// The program runs in the test's temporary folder: its files go there.
using clsVelmora = TempFolderTest;

const std::vector<std::string> kLastLines = {"# end", "# stop", "# bye bye"};

std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The FEN line of the engine's board block ("\" prints it).
std::string FenLine(const std::string& side, const std::string& fen) {
    return "~# " + side + " value: -?[0-9.]+ FEN: " + fen;
}

// The board block of "\": "#", eight ranks, an empty line (the board ends its own line), the
// FEN line and "#".
std::vector<std::string> Board(const std::vector<std::string>& ranks, const std::string& fenLine) {
    std::vector<std::string> lines = {"#"};
    for (const std::string& rank : ranks) lines.push_back(rank + "\r");
    lines.push_back("");
    lines.push_back(fenLine);
    lines.push_back("#");
    return lines;
}

}  // namespace

TEST_F(clsVelmora, StartUpLinesInOrder) {
    struct Case {
        const char* name;
        const char* args;
        std::vector<std::string> lines;
        int status = 0;  // 1: a soul file that cannot be read fails the run
    };
    const Case cases[] = {
        {"defaults",
         "",
         {"# soul: Simple5", "# TT 2097152 entries - 64 MiB", "# Velmora 3.1.27",
          "~# PopCount (en|dis)abled"}},
        {"no popcount",
         "-nopopcnt",
         {"# PopCount disabled by user", "# soul: Simple5", "# TT 2097152 entries - 64 MiB",
          "# Velmora 3.1.27", "# PopCount disabled"}},
        {"256 MiB, first of two equal keys",
         "memory=256 memory=1",
         {"# soul: Simple5", "# TT 8388608 entries - 256 MiB", "# Velmora 3.1.27",
          "~# PopCount (en|dis)abled"}},
        {"no table", "memory=0", {"# soul: Simple5", "# Velmora 3.1.27", "~# PopCount .*"}},
        {"a soul file",
         "memory=0 -load=velmora_test.soul",
         {"# soul: Simple5", "# Velmora 3.1.27", "~# PopCount .*",
          "# new soul: Mine=1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16"}},
        {"no soul file",
         "memory=0 -load=",
         {"# soul: Simple5", "# Velmora 3.1.27", "~# PopCount .*"}},
        // A soul file that gives no soul keeps the soul in use; the run fails (below).
        {"a missing soul file",
         "memory=0 -load=missing.soul",
         {"# soul: Simple5", "# Velmora 3.1.27", "~# PopCount .*",
          "# file not found: missing.soul"},
         1},
        {"a folder as soul file",
         "memory=0 -load=folder.soul",
         {"# soul: Simple5", "# Velmora 3.1.27", "~# PopCount .*",
          "# not a regular file: folder.soul"},
         1},
        {"a soul file without a line",
         "memory=0 -load=empty.soul",
         {"# soul: Simple5", "# Velmora 3.1.27", "~# PopCount .*", "# no soul in empty.soul"},
         1},
    };
    Write("velmora_test.soul", "Mine=1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16");
    Write("empty.soul", "\r\n\r\n");
    std::filesystem::create_directory(Path("folder.soul"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectTranscript(RunVelmoraEnding(c.status, dir_, c.args, "quit\n"),
                         Join(c.lines, kLastLines));
    }
}

// Words velmora does not know, and values it cannot take, used to be passed over without a
// word: each is told on the error output with the keys there are, before anything else, and
// the program goes on as without it; a "-use" it does not know ends it at once with status 2.
TEST_F(clsVelmora, StartUpWordsItDoesNotKnowAreTold) {
    const std::string keys =
        " (the keys: memory=N -soul=NAME -load=FILE book=FILE -log=FILE -nopopcnt -random "
        "-timed -proportional=P -use=tourney -ini=FILE.xml)";
    const std::string souls =
        " (the souls: Simple5 GEN_26_12_1 GEN_26_12_2 GEN_26_12_3 GEN_28_18_1)";
    const std::vector<std::string> start = {"# soul: Simple5", "# Velmora 3.1.27",
                                            "~# PopCount .*"};
    struct Case {
        const char* args;
        int status;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"memroy=256 MEMORY=0", 0,
         Join({"velmora: memroy=256: unknown start-up word" + keys}, start)},
        {"--help -h --version memory=0", 0,
         Join({"velmora: --help: unknown start-up word" + keys,
               "velmora: -h: unknown start-up word" + keys,
               "velmora: --version: unknown start-up word" + keys},
              start)},
        {"memory=256MB", 0, Join({"velmora: memory=256MB: not a number: it counts 0"}, start)},
        {"memory=0 memory=junk -proportional=x", 0,
         Join({"velmora: -proportional=x: not a number: it counts 0"}, start)},
        {"memory=0 -nopopcnt=yes",
         0,
         {"velmora: -nopopcnt=yes: -nopopcnt takes no value", "# PopCount disabled by user",
          "# soul: Simple5", "# Velmora 3.1.27", "# PopCount disabled"}},
        {"memory=0 -ini=t.xml", 0,
         Join({"velmora: -ini=t.xml: read only with -use=tourney"}, start)},
        {"memory=0 -soul=Nope",
         0,
         {"velmora: -soul=Nope: no built-in soul" + souls, "# soul: Simple5",
          "# unknown soul: Nope" + souls, "# Velmora 3.1.27", "~# PopCount .*"}},
        {"memory=0 -soul=gen_26_12_1 -use=TOURNEY -ini=",
         0,
         {"# soul: Simple5", "# soul: GEN_26_12_1", "# Velmora 3.1.27", "~# PopCount .*",
          "# velmora -use=tourney -ini=tourney_file.xml"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const bool tourney = std::string(c.args).find("-use") != std::string::npos;
        ExpectTranscript(RunVelmoraEnding(tourney ? 1 : c.status, dir_, c.args, "quit\n"),
                         Join(c.lines, kLastLines));
    }

    // A use it does not know starts nothing.
    ExpectTranscript(RunVelmoraEnding(2, dir_, "-use=tourny -ini=t.xml", "quit\n"),
                     {"velmora: -use=tourny: unknown use" + keys,
                      "velmora: -ini=t.xml: read only with -use=tourney"});
}

// A failed run used to end with status 0, so that a script could not tell it from a good one:
// a tournament that could not be played, a soul file or a book named at start that cannot be
// read end with status 1, each told.
TEST_F(clsVelmora, AFailedRunEndsWithStatusOne) {
    const std::vector<std::string> start = {"# soul: Simple5", "# Velmora 3.1.27",
                                            "~# PopCount .*"};
    ExpectTranscript(RunVelmoraEnding(1, dir_, "memory=0 -use=tourney -ini=nosuch.xml", ""),
                     Join(start, Join({"# file not found: nosuch.xml"}, kLastLines)));
    ExpectTranscript(RunVelmoraEnding(1, dir_, "memory=0 book=nosuch.vlk", "quit\n"),
                     Join({"# file not found: nosuch.vlk"}, Join(start, kLastLines)));
    ExpectTranscript(RunVelmoraEnding(0, dir_, "memory=0 -load=", "quit\n"),
                     Join(start, kLastLines));
}

// A soul name that is not built in used to be shown as the soul while the one before kept
// playing: it is refused with the names there are; a built-in name in any case is shown as
// the table writes it.
TEST_F(clsVelmora, SoulNamesThatAreNotBuiltInAreRefused) {
    const std::string souls =
        " (the souls: Simple5 GEN_26_12_1 GEN_26_12_2 GEN_26_12_3 GEN_28_18_1)";
    ExpectTranscript(
        RunVelmora(dir_, "memory=0",
                   "\\soul gen_28_18_1\n\\soul Nope\n\\soul simple5\noption soul=nobody\n"
                   "\\soul\nquit\n"),
        {"# soul: Simple5", "# Velmora 3.1.27", "~# PopCount .*", "# soul: GEN_28_18_1",
         "# unknown soul: Nope" + souls, "# soul: Simple5", "# unknown soul: nobody" + souls,
         "# end", "# stop", "# bye bye"});
}

// Tournament mode reads no input. A missing description used to start a tournament that
// ended at once, after "wait please..."; it starts none, and without "-ini" the program tells
// how to name one. Either way the program ends at once.
TEST_F(clsVelmora, TournamentModeWithoutDescription) {
    ExpectTranscript(RunVelmoraEnding(1, dir_, "memory=0 -use=TOURNEY -ini=games.xml", "quit\n"),
                     {"# soul: Simple5", "# Velmora 3.1.27", "~# PopCount .*",
                      "# file not found: games.xml", "# end", "# stop", "# bye bye"});
    ExpectTranscript(
        RunVelmoraEnding(1, dir_, "memory=0 -use=tourney", ""),
        {"# soul: Simple5", "# Velmora 3.1.27", "~# PopCount .*",
         "# velmora -use=tourney -ini=tourney_file.xml", "# end", "# stop", "# bye bye"});
}

TEST_F(clsVelmora, ProtocolReplies) {
    const std::string script =
        "xboard\n"
        "protover 2\n"
        "ping 1\n"
        "ping\n"
        "NEW\n"
        "accepted usermove\n"
        "time 100\n"
        "otim 500\n"
        "name someone\n"
        "rating\n"
        "computer\n"
        "result 1-0 {White mates}\n"
        "level 40 5 0\n"
        "sd\n"
        "memory 1\n"
        "option soul=Simple5\n"
        "draw\n"
        "frobnicate now\n"
        "\\tourney games.xml\n"
        "\\testsouls\n"
        "\\soul Simple5\n"
        "quit\r\n"
        "ping 2\n";  // never read
    ExpectTranscript(
        RunVelmora(dir_, "memory=0", script),
        Join({"# soul: Simple5", "# Velmora 3.1.27", "~# PopCount .*", "",
              "feature ping=1 setboard=1 usermove=1 time=1 draw=1 reuse=1 "
              "myname=\"Velmora 3.1.27\" ics=1 name=1 debug=1 memory=1 smp=1 nps=0 san=0 "
              "sigint=0 sigterm=0 analyze=0 colors=0 done=1",
              "pong 1", "# engine time set to 1000 ms", "# opponent time set to 5000 ms",
              "Velmora 3.1.27", "1350 1350", "# hello my peer!", "# result 1-0 {White mates}",
              "# TT 32768 entries - 1 MiB", "Error (unknown command): frobnicate",
              "# file not found: games.xml", "# soul: Simple5"},
             kLastLines));
}

// A game in force mode, takebacks and the board; the script ends without "quit": the end of
// standard input quits.
TEST_F(clsVelmora, ForceModeGameUndoAndRemove) {
    const std::string script =
        "new\n"
        "force\n"
        "e2e4\n"
        "usermove e7e5\n"
        "usermove e2e5\n"
        "g1f3\n"
        "b8c6\n"
        "remove\n"
        "\\\n"
        "undo\n"
        "\\\n"
        "undo\n"
        "undo\n"
        "\\\n"
        "setboard 7k/8/8/8/8/8/8/K7 b - - 0 1\n"
        "undo\n"
        "\\\n"
        "bk\n";
    const std::vector<std::string> start = {"rnbqkbnr", "pppppppp", "........", "........",
                                            "........", "........", "PPPPPPPP", "RNBQKBNR"};
    std::vector<std::string> expected = {
        "# soul: Simple5",    "# Velmora 3.1.27",   "~# PopCount .*",     "# I'm not thinking",
        "# I'm not thinking", "Illegal move: e2e5", "# I'm not thinking", "# I'm not thinking"};
    // remove: back to 1. e4 e5.
    expected = Join(expected, Board({"rnbqkbnr", "pppp.ppp", "........", "....p...", "....P...",
                                     "........", "PPPP.PPP", "RNBQKBNR"},
                                    FenLine("white",
                                            "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/"
                                            "RNBQKBNR w KQkq.*")));
    // undo: back to 1. e4.
    expected = Join(expected, Board({"rnbqkbnr", "pppppppp", "........", "........", "....P...",
                                     "........", "PPPP.PPP", "RNBQKBNR"},
                                    FenLine("black",
                                            "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/"
                                            "RNBQKBNR b KQkq.*")));
    // undo twice: the start position, also from an empty history.
    expected = Join(expected, Board(start, FenLine("white",
                                                   "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/"
                                                   "RNBQKBNR w KQkq.*")));
    // setboard clears the history: undo gives the start position.
    expected = Join(expected, Board(start, FenLine("white",
                                                   "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/"
                                                   "RNBQKBNR w KQkq.*")));
    expected = Join(expected, {" no book moves found", "", ""});
    ExpectTranscript(RunVelmora(dir_, "memory=0", script), Join(expected, kLastLines));
}

// "\moves" sets the engine's board without storing it; a move after it used to record the
// position from before "\moves", so "undo" went back to a board never played (and e7e5 was
// then refused). "undo" and "remove" return to the board before the last move.
TEST_F(clsVelmora, UndoAndRemoveAfterMovesOnTheBoard) {
    const std::vector<std::string> afterE4 = {"rnbqkbnr", "pppppppp", "........", "........",
                                              "....P...", "........", "PPPP.PPP", "RNBQKBNR"};
    const std::string afterE4Fen =
        FenLine("black", "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3");
    const std::string script =
        "new\n"
        "force\n"
        "\\moves e2e4\n"
        "usermove e7e5\n"
        "undo\n"
        "usermove e7e5\n"
        "g1f3\n"
        "remove\n"
        "\\\n"
        "usermove e7e5\n"
        "quit\n";
    std::vector<std::string> expected = {"# soul: Simple5", "# Velmora 3.1.27", "~# PopCount .*"};
    expected = Join(expected, Board(afterE4, afterE4Fen));  // "\moves" prints the board
    expected = Join(expected, {"# I'm not thinking", "# I'm not thinking", "# I'm not thinking"});
    expected = Join(expected, Board(afterE4, afterE4Fen));  // after "remove"
    expected = Join(expected, {"# I'm not thinking"});
    ExpectTranscript(RunVelmora(dir_, "memory=0", script), Join(expected, kLastLines));
}

// The same for a move of the engine, whose search starts from the board "\moves" left:
// "undo" goes back to that board.
TEST_F(clsVelmora, UndoOfAnEngineMoveAfterMovesOnTheBoard) {
    VelmoraSession session(dir_, "memory=1");
    for (const char* line : {"new", "force", "\\moves e2e4", "go"}) session.Send(line);
    session.WaitFor("# moves .*");
    session.Send("?");
    session.WaitFor("move .*");
    for (const char* line : {"force", "undo", "\\", "usermove e7e5", "quit"}) session.Send(line);
    const std::vector<std::string> lines = session.Finish();
    const std::regex afterE4(
        "# black value: -?[0-9.]+ FEN: rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3");
    EXPECT_EQ(
        std::count_if(lines.begin(), lines.end(),
                      [&](const std::string& line) { return std::regex_match(line, afterE4); }),
        2);  // "\moves" and "\" after "undo"
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Illegal move: e7e5"), 0);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "# I'm not thinking"), 1);
}

TEST_F(clsVelmora, PerftAndDivide) {
    const std::vector<std::string> lines =
        RunVelmora(dir_, "memory=0", "perft 3\ndivide 2\nquit\n");
    std::vector<std::string> expected = {"# soul: Simple5", "# Velmora 3.1.27", "~# PopCount .*",
                                         "~Nodes: 8902, Time: [0-9]+ ms, Nodes/s: [0-9]+"};
    for (int i = 0; i < 20; ++i) expected.push_back("~[NP][a-h][12]-[a-h][34] 20");
    ExpectTranscript(lines, Join(expected, kLastLines));
}

TEST_F(clsVelmora, CommandLogAppendsEveryCommand) {
    RunVelmora(dir_, "memory=0 -log=velmora_command.log", "ping 3\nlevel 0 2:30 5\nquit\n");
    RunVelmora(dir_, "memory=0 -log=velmora_command.log", "quit\n");
    EXPECT_EQ(Read("velmora_command.log"), "new\tping\t3level\t0 2:30 5quit\tnew\tquit\t");
}

// A log that cannot be written used to lose every command without a word: the program says
// once why and goes on without it. A pipe that nobody reads is dropped at the start instead
// of holding the program up; one that is read keeps the log.
TEST_F(clsVelmora, CommandLogThatCannotBeWrittenIsToldOnce) {
    std::filesystem::create_directory(Path("folder"));
    ASSERT_TRUE(MakeFifo(Path("pipe")));
    std::filesystem::create_symlink(Path("pipe"), Path("link to pipe"));
    struct Case {
        const char* log;
        const char* reason;
    };
    std::vector<Case> cases = {
        {"folder", "Is a directory"},
        {"missing/velmora.log", "No such file or directory"},
        {"pipe", "no process reads the pipe"},
        {"link to pipe", "no process reads the pipe"},
    };
    if (std::filesystem::exists("/dev/full"))
        cases.push_back({"/dev/full", "No space left on device"});
    if (!IsRoot()) {  // root writes whatever the mode
        Write("locked.log", "");
        std::filesystem::permissions(Path("locked.log"), std::filesystem::perms::owner_read);
        cases.push_back({"locked.log", "Permission denied"});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.log);
        ExpectTranscript(
            RunVelmora(dir_, "memory=0 '-log=" + std::string(c.log) + "'", "ping 3\nquit\n"),
            {"# soul: Simple5", "# Velmora 3.1.27", "~# PopCount .*",
             "# cannot write the log " + std::string(c.log) + ": " + c.reason, "pong 3", "# end",
             "# stop", "# bye bye"});
    }
    EXPECT_TRUE(std::filesystem::is_fifo(Path("pipe")));

    // A reader keeps the log.
    FifoReader reader(Path("pipe"));
    ASSERT_TRUE(reader.Open());
    ExpectTranscript(RunVelmora(dir_, "memory=0 -log=pipe", "ping 3\nquit\n"),
                     {"# soul: Simple5", "# Velmora 3.1.27", "~# PopCount .*", "pong 3", "# end",
                      "# stop", "# bye bye"});
    EXPECT_EQ(reader.Take(), "new\tping\t3quit\t");
}

// Pings of about 200 bytes each, enough for a log of more than a pipe holds (64 KiB here):
// "ping i" lines for i from 1, their log entries and the pongs.
struct LongPings {
    static constexpr int kCount = 500;
    static std::string Argument(int i) { return std::to_string(i) + " " + std::string(200, 'x'); }
    static std::string Entries() {
        std::string log;
        for (int i = 1; i <= kCount; ++i) log += "ping\t" + Argument(i);
        return log;
    }
    static std::vector<std::string> Pongs() {
        std::vector<std::string> pongs;
        for (int i = 1; i <= kCount; ++i) pongs.push_back("pong " + Argument(i));
        return pongs;
    }
};

// A bound that only a hung program reaches: it is then killed and the test fails.
constexpr std::chrono::seconds kHung(60);

// A log reader that holds the pipe and never reads used to stop the program once the pipe was
// full: every command after it went unanswered and "quit" was never read. The program
// answers every ping, ends at once after "quit" and says that the rest of the log is lost.
TEST_F(clsVelmora, CommandLogWithAStalledReader) {
    ASSERT_TRUE(MakeFifo(Path("pipe")));
    FifoReader reader(Path("pipe"));
    ASSERT_TRUE(reader.Open());
    VelmoraSession session(dir_, "memory=0 -log=pipe");
    for (int i = 1; i <= LongPings::kCount; ++i) session.Send("ping " + LongPings::Argument(i));
    session.Send("quit");
    ExpectTranscript(
        session.Finish(kHung),
        Join(Join({"# soul: Simple5", "# Velmora 3.1.27", "~# PopCount .*"}, LongPings::Pongs()),
             Join({"# cannot write the log pipe: the reader does not keep up"}, kLastLines)));
    const std::string log = reader.Take();
    EXPECT_EQ(log, ("new\t" + LongPings::Entries()).substr(0, log.size()));
}

// A reader that leaves used to lose every later command without a word (each command opened
// the pipe again for reading and writing). Its leaving is told once and the program goes on.
TEST_F(clsVelmora, CommandLogWhoseReaderLeaves) {
    ASSERT_TRUE(MakeFifo(Path("pipe")));
    FifoReader reader(Path("pipe"), true);
    ASSERT_TRUE(reader.Open());
    VelmoraSession session(dir_, "memory=0 -log=pipe");
    session.Send("ping 1");
    session.WaitFor("pong 1");
    const std::string entries = "new\tping\t1";
    std::string log;
    for (const auto end = std::chrono::steady_clock::now() + kHung;
         log.size() < entries.size() && std::chrono::steady_clock::now() < end;)
        log += reader.Take();
    EXPECT_EQ(log, entries);
    reader.Leave();
    for (const char* line : {"ping 2", "ping 3", "quit"}) session.Send(line);
    ExpectTranscript(
        session.Finish(kHung),
        Join({"# soul: Simple5", "# Velmora 3.1.27", "~# PopCount .*", "pong 1",
              "# cannot write the log pipe: no process reads the pipe", "pong 2", "pong 3"},
             kLastLines));
}

// A reader that falls behind by more than the pipe holds and then reads in small bites gets
// every command, in order, and the program answers meanwhile: it used to stop until the
// reader read.
TEST_F(clsVelmora, CommandLogWithASlowReader) {
    ASSERT_TRUE(MakeFifo(Path("pipe")));
    FifoReader reader(Path("pipe"), true);
    ASSERT_TRUE(reader.Open());
    VelmoraSession session(dir_, "memory=0 -log=pipe");
    for (int i = 1; i <= LongPings::kCount; ++i) session.Send("ping " + LongPings::Argument(i));
    session.WaitFor("pong " + LongPings::Argument(LongPings::kCount), kHung);
    const std::string entries = "new\t" + LongPings::Entries();
    std::string log;
    for (const auto end = std::chrono::steady_clock::now() + kHung;
         log.size() < entries.size() && std::chrono::steady_clock::now() < end;) {
        log += reader.Take(1024);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    session.Send("quit");
    const std::vector<std::string> lines = session.Finish(kHung);
    for (const auto end = std::chrono::steady_clock::now() + kHung;
         log.size() < entries.size() + 5 && std::chrono::steady_clock::now() < end;)
        log += reader.Take();
    EXPECT_EQ(log, entries + "quit\t");
    ExpectTranscript(lines, Join(Join({"# soul: Simple5", "# Velmora 3.1.27", "~# PopCount .*"},
                                      LongPings::Pongs()),
                                 kLastLines));
}

// Budgets of the clock settings; "?" makes the engine move at once.
TEST_F(clsVelmora, BudgetsOfTheClockSettings) {
    struct Case {
        const char* name;
        std::vector<std::string> setup;
        const char* budget;
    };
    const Case cases[] = {
        {"new", {}, "# moves 1/0 - time 7498/300000 ms"},
        {"40 moves in 5 minutes", {"level 40 5 0"}, "# moves 1/40 - time 7315/300000 ms"},
        {"2:30 and 5 s a move", {"level 0 2:30 5"}, "# moves 1/0 - time 3748/150000 ms"},
        {"negative moves per control", {"level -3 5 0"}, "# moves 1/-3 - time 7498/300000 ms"},
        {"100 ms: no reserve", {"level 0 5 0", "time 10"}, "# moves 1/0 - time 2/100 ms"},
        {"110 ms: 50 held back", {"level 0 5 0", "time 11"}, "# moves 1/0 - time 1/110 ms"},
        {"below zero", {"level 0 5 0", "time -50"}, "# moves 1/0 - time -12/-500 ms"},
        // \dbg thinks on 30 minutes with thinking lines ("go" then starts anew).
        {"debug", {"\\dbg 0"}, "# moves 1/0 - time 44998/1800000 ms"},
    };
    VelmoraSession session(dir_, "memory=1");
    session.WaitFor("# PopCount .*");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        session.Send("new");
        for (const std::string& line : c.setup) session.Send(line);
        session.Send("go");
        EXPECT_EQ(session.WaitFor("# moves .*"), c.budget);
        session.Send("?");
        session.WaitFor("move .*");
    }
    session.Send("quit");
    session.Finish();
}

// The numbers of the protocol and of the start-up options are read by the program's one
// reader, leniently: a text that is no number counts 0 ("time 12abc" used to be 120 ms,
// "memory=12abc" 12 MiB), "1e3" and "0x10" are numbers (they were 1 and 0). "level" takes
// the minutes or minutes:seconds its base begins with ("25+5": 25 minutes), as the protocol
// asks engines to.
TEST_F(clsVelmora, ProtocolNumbersAreReadByTheOneReader) {
    struct Case {
        std::vector<std::string> commands;
        const char* awaited;  // the pattern of the line the commands write
        const char* said;     // that line (LineMatches)
    };
    const char* const own = "# engine time set to .*";
    const char* const moves = "# moves .*";
    const Case cases[] = {
        {{"time 12abc"}, own, "# engine time set to 0 ms"},
        {{"time 1e3"}, own, "# engine time set to 10000 ms"},
        {{"time  -50 "}, own, "# engine time set to -500 ms"},
        {{"time 2.9"}, own, "# engine time set to 20 ms"},
        {{"time 99999999999"}, own, "# engine time set to 21474836470 ms"},
        {{"otim 0x10"}, "# opponent time set to .*", "# opponent time set to 160 ms"},
        {{"memory 1e1"}, "# TT .*", "~# TT [0-9]+ entries - 10 MiB"},
        {{"level 0x5 0:30 0x1", "go"}, moves, "# moves 1/5 - time 4991/30000 ms"},
        {{"level 0 25+5 0", "go"}, moves, "# moves 1/0 - time 37498/1500000 ms"},
        {{"level 40 1e1 0", "go"}, moves, "# moves 1/40 - time 1462/60000 ms"},
        {{"level abc 5 abc", "go"}, moves, "# moves 1/0 - time 7498/300000 ms"},
    };
    VelmoraSession session(dir_, "memory=0");
    session.WaitFor("# PopCount .*");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.commands.front());
        session.Send("new");
        for (const std::string& command : c.commands) session.Send(command);
        const std::string line = session.WaitFor(c.awaited);
        EXPECT_TRUE(LineMatches(line, c.said)) << line;
        if (c.awaited != moves) continue;
        session.Send("?");
        session.WaitFor("move .*");
    }
    session.Send("quit");
    session.Finish();

    // The start-up option: 10 MiB of "1e1", none of "12abc".
    const auto tables = [&](const std::string& args) {
        std::vector<std::string> said;
        for (const std::string& line : RunVelmora(dir_, args, "quit\n"))
            if (line.rfind("# TT ", 0) == 0) said.push_back(line.substr(line.find(" - ")));
        return said;
    };
    EXPECT_EQ(tables("memory=1e1"), std::vector<std::string>{" - 10 MiB"});
    EXPECT_EQ(tables("memory=12abc"), std::vector<std::string>{});
}

// The clock after a move: the increment is added and the time used taken off.
TEST_F(clsVelmora, EngineMoveChargesTheClock) {
    VelmoraSession session(dir_, "memory=1");
    session.Send("level 0 2:30 5");
    const auto start = std::chrono::steady_clock::now();
    session.Send("go");
    session.WaitFor("# moves 1/0 - time 3748/150000 ms");
    session.Send("?");
    session.WaitFor("move .*");
    const auto seen = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - start);
    session.Send("go");
    // 150000 + 5000 - elapsed, the elapsed time rounded up and at most what the test saw.
    const std::string line = session.WaitFor("# moves 1/0 - time [0-9]+/[0-9]+ ms");
    const long clock = std::stol(line.substr(line.rfind('/') + 1));
    EXPECT_LT(clock, 155000) << line;
    EXPECT_GE(clock, 155000 - seen.count() - 1) << line;
    session.Send("quit");
    session.Finish();
}

// "ping" is answered at once while the engine is idle and after the move while it thinks.
TEST_F(clsVelmora, PingBeforeAndDuringThinking) {
    VelmoraSession session(dir_, "memory=1");
    session.Send("ping 1");
    session.WaitFor("pong 1");
    session.Send("post");
    session.Send("go");
    session.WaitFor("# moves .*");
    session.Send("ping 7");
    session.Send("ping 8");  // replaces the pending one
    session.Send("?");
    session.WaitFor("pong 8");
    session.Send("quit");
    std::vector<std::string> lines = session.Finish();
    // From the budget line on: the engine's own remarks and thinking lines, the statistics
    // line, the move, then the answer.
    std::size_t i = 0;
    while (i < lines.size() && lines[i].rfind("# moves ", 0) != 0) ++i;
    std::vector<std::string> tail;
    for (; i < lines.size(); ++i)
        // "?" before the first root move is scored stops the search through its deadline.
        if (lines[i].rfind("# engine", 0) != 0 && lines[i].rfind("# 20 moves", 0) != 0 &&
            lines[i] != "# time has expired" &&
            !std::regex_match(lines[i], std::regex("[0-9]+ -?[0-9]+ [0-9]+ [0-9]+ .*")))
            tail.push_back(lines[i]);
    ExpectTranscript(tail, Join({"# moves 1/0 - time 7498/300000 ms", "~# [0-9]+ ms .*",
                                 "~move [a-h][1-8][a-h][1-8]", "pong 8"},
                                kLastLines));
}

// A short game in thinking mode: the engine plays Black on a one-second clock; the test
// answers with the first legal move of its own copy of the game, tries an illegal move on the
// way, and ends the game with "result".
TEST_F(clsVelmora, ThinkingModeGame) {
    auto referee = std::make_unique<kzoChess::clsEngine>();
    VelmoraSession session(dir_, "memory=1");
    session.Send("new");
    session.Send("time 100");
    session.Send("otim 100");
    std::vector<std::string> expected = {
        "# soul: Simple5", "# TT 32768 entries - 1 MiB",   "# Velmora 3.1.27",
        "~# PopCount .*",  "# engine time set to 1000 ms", "# opponent time set to 1000 ms"};
    for (int turn = 0; turn < 4; ++turn) {
        kzoChess::clsEngine& r = *referee;
        r.InitNodes();
        ASSERT_GT(r.MakeAllMoves(), 0);
        ASSERT_GT(r.RemoveIllegalMoves(), 0);
        const std::string mine = r.FormatMove(r.GetRootNode()->first_, false).c_str();
        ASSERT_EQ(r.UserMove(mine.c_str()), 1);
        if (turn == 1) {
            session.Send("usermove e1e8");
            expected.push_back("Illegal move: e1e8");
        }
        session.Send("usermove " + mine);
        const std::string reply = VelmoraSession::MoveOf(session.WaitFor("move .*"));
        ASSERT_EQ(r.UserMove(reply.c_str()), 1) << reply;
        // The engine's move number counts the game's moves.
        expected = Join(expected,
                        {"~# moves " + std::to_string(turn + 1) + "/0 - time -?[0-9]+/-?[0-9]+ ms",
                         "~# [0-9]+ ms.*", "move " + reply});
    }
    session.Send("result 1/2-1/2 {agreed}");
    session.Send("quit");
    expected.push_back("# result 1/2-1/2 {agreed}");
    std::vector<std::string> lines = session.Finish();
    std::erase(lines, "# time has expired");  // whether the search ends by itself varies
    ExpectTranscript(lines, Join(expected, kLastLines));
}

// The book commands on real files: a book built from PGN games, loaded, asked, saved, merged
// (not into itself), converted and listed; usage lines for missing words.
TEST_F(clsVelmora, BookCommands) {
    namespace fs = std::filesystem;
    const fs::path root = dir_ / "velmora_books";
    fs::create_directories(root / "books");
    fs::create_directories(root / "saved");
    fs::copy_file(fs::path(VELMORA_TEST_DATA) / "games.pgn", root / "books" / "games.pgn");
    const std::string script =
        "\\buildbooks velmora_books/books 10\n"
        "new\n"
        "bk\n"
        "\\loadbook velmora_books/books/games.vlk\n"
        "\\loadbook velmora_books/none.vlk\n"
        "bk\n"
        "\\savebook\n"
        "\\savebook velmora_books/saved/saved.vlk\n"
        "\\mergebooks velmora_books/books\n"
        "\\mergebooks velmora_books/books velmora_books/books/all.vlk\n"
        "\\mergebooks velmora_books/books velmora_books/books/all.vlk\n"
        "\\cvbooks\n"
        "\\cvbooks velmora_books/saved\n"
        "\\listbook\n"
        "\\buildbooks\n"
        "quit\n";
    const std::string loading = R"(~#     loading 53 positions\r[\s\S]*# ok  )";
    const std::vector<std::string> merge = {
        loading, "# merging 53 positions from velmora_books/books/games.vlk",
        "# total positions 53", "# saving 53 positions in velmora_books/books/all.vlk", "# done"};
    std::vector<std::string> expected = {
        "# soul: Simple5",
        "# Velmora 3.1.27",
        "~# PopCount .*",
        "# reading file 1 of 1 : games.pgn",
        R"(~# game 1 - [\s\S]*)",
        "# pgn file loaded",
        "# saving book 'velmora_books/books/games.vlk' with 53 positions",
        "# 8 games parsed!",
        " no book moves found",
        "",
        "",
        R"(~# wait\.\.\.\r#     loading 53 positions\r[\s\S]*# ok  )",
        "# book velmora_books/books/games.vlk loaded with 53 positions",
        "# wait...\r# file not found: velmora_books/none.vlk",
        "# error loading velmora_books/none.vlk",
        " best book move: Pe2-e4",
        "",
        "",
        "# savebook book [limit]",
        "# book: filename.vlk",
        "# limit: save only positions reached in 2 x 'limit' games or more",
        "# wait...\r# book velmora_books/saved/saved.vlk saved",
        "# mergebooks books_path new_book.vlk [limit]",
        "# merge .vlk book files into new_book.vlk file",
        "# limit: save only positions reached in 2 x 'limit' games or more"};
    expected = Join(Join(expected, merge), merge);  // the second run leaves all.vlk out
    expected = Join(expected,
                    {"# cvbooks books_path",
                     "# save each .vlk book as .vl2, that read back as .vl3, and check they match",
                     "# reading book 1 of 1 : saved.vlk", loading, "", "# test", loading, "# ok"});
    for (int i = 0; i < 20; ++i) expected.push_back("~# [0-9A-F]{16} [NP][a-h][12]-[a-h][34] .*");
    expected = Join(expected,
                    {"# 98A8776C1A9B3E65 Pe2-e4 5 0 1 83.30% <--- best entry",
                     "# buildbooks path_of_pgn_files [moves_count [type]]", "# buildbooks games 10",
                     "# moves_count: the first moves of each game (50); type: 0=book, "
                     "1=book and FEN list",
                     "# NB: use \"path\" if you want to use path with embedded spaces"});
    ExpectTranscript(RunVelmora(dir_, "memory=0", script), Join(expected, kLastLines));
    EXPECT_TRUE(fs::exists(root / "saved" / "saved.vl3"));
}

// Move texts are exactly a move in coordinates or standard algebraic notation; trailing text
// used to be read as no promotion and the move played.
TEST_F(clsVelmora, RefusesMoveTextsThatAreNotExactlyAMove) {
    const char* const refused[] = {
        "usermove e2e4zz", "e2e4e7e5",     "usermove e2e4=", "usermove e2e4=k", "usermove e2",
        "usermove Nf3 x",  "usermove nf3", "usermove e4!",   "usermove Pe4",    "usermove e2e5",
    };
    std::string script = "new\nforce\n";
    std::vector<std::string> expected = {"# soul: Simple5", "# Velmora 3.1.27", "~# PopCount .*"};
    for (const char* line : refused) {
        script += std::string(line) + "\n";
        const std::string text(line);
        const std::string move = text.rfind("usermove ", 0) == 0 ? text.substr(9) : text;
        expected.push_back("Illegal move: " + move);
    }
    // Accepted: coordinates after leading blanks, algebraic text, a move with one trailing CR;
    // \moves refuses the joined word that "e2e4:e7e5" becomes.
    script += "   e2e4\nusermove Nf6\nusermove Bc4\nusermove e7e5\r\n\\moves e2e4:e7e5\nquit\n";
    expected = Join(expected, {"# I'm not thinking", "# I'm not thinking", "# I'm not thinking",
                               "# I'm not thinking"});
    expected = Join(expected, Board({"rnbqkb.r", "pppp.ppp", ".....n..", "....p...", "..B.P...",
                                     "........", "PPPP.PPP", "RNBQK.NR"},
                                    FenLine("white",
                                            "rnbqkb1r/pppp1ppp/5n2/4p3/2B1P3/8/PPPP1PPP/"
                                            "RNBQK1NR w KQkq e6")));
    ExpectTranscript(RunVelmora(dir_, "memory=0", script), Join(expected, kLastLines));
}

// Lines with leading blanks, one-letter words and a table larger than the machine's memory.
TEST_F(clsVelmora, OddLinesAndATooLargeTable) {
    ExpectTranscript(
        RunVelmora(dir_, "memory=99999999999",
                   "  ping 3\n \nx\n memory 99999999999\nmemory 1\nquit\n"),
        Join({"# soul: Simple5", "~# memory: 2147483647 MiB is more than the machine's [0-9]+ MiB",
              "# TT 2097152 entries - 64 MiB", "# Velmora 3.1.27", "~# PopCount .*", "pong 3",
              "Error (unknown command): x",
              "~# memory: 2147483647 MiB is more than the machine's [0-9]+ MiB",
              "# TT 32768 entries - 1 MiB"},
             kLastLines));
}

// A position that cannot be played is refused and the old one stays: "go" searches it.
TEST_F(clsVelmora, SetboardRefusesABadPositionAndKeepsTheOld) {
    VelmoraSession session(dir_, "memory=1");
    for (const char* line :
         {"new", "force", "e2e4", "setboard garbage", "setboard 4k3/8/8/8/8/8/8/4R1K1 w - - 0 1",
          "xboard", "setboard 8/8/8/8/8/8/8/4K3 w - -", "setboard 4k2P/8/8/8/8/8/8/4K3 w - -",
          "go"})
        session.Send(line);
    session.WaitFor("# moves .*");
    session.Send("?");
    const std::string reply = VelmoraSession::MoveOf(session.WaitFor("move .*"));
    session.Send("quit");
    std::vector<std::string> lines = session.Finish();
    std::erase(lines, "# time has expired");  // "?" before the first move is scored
    ExpectTranscript(
        lines,
        Join({"# soul: Simple5", "# TT 32768 entries - 1 MiB", "# Velmora 3.1.27", "~# PopCount .*",
              "# I'm not thinking", "# illegal position: 'g' is not a piece letter",
              "# illegal position: black is in check with white to move",
              "# illegal position: black has no king", "tellusererror Illegal position",
              "# illegal position: white has a pawn on h8", "tellusererror Illegal position",
              "# moves 1/0 - time 7498/300000 ms", "~# [0-9]+ ms .*", "move " + reply},
             kLastLines));
    auto referee = std::make_unique<kzoChess::clsEngine>();
    ASSERT_EQ(referee->UserMove("e2e4"), 1);
    EXPECT_EQ(referee->UserMove(reply.c_str()), 1) << reply;  // a move of Black after 1. e4
}

// "# moves m/N" counts the moves of the game; reaching the control adds the base time unless
// the interface has set the clock itself.
TEST_F(clsVelmora, MoveCountThroughALevel40Game) {
    struct Step {
        const char* line;
        const char* expected;  // a budget line's pattern, "move" to wait for the move, or null
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    const char* const at40 = "setboard k7/p7/8/8/8/8/P7/K7 w - - 0 40";
    const Case cases[] = {
        {"first move", {{"go", "# moves 1/40 - time 7315/300000 ms"}}},
        {"after three moves each",
         {{"force", nullptr},
          {"e2e4", nullptr},
          {"e7e5", nullptr},
          {"g1f3", nullptr},
          {"b8c6", nullptr},
          {"f1c4", nullptr},
          {"f8c5", nullptr},
          {"go", "# moves 4/40 - time 7893/300000 ms"}}},
        {"black's fortieth move",
         {{"setboard k7/p7/8/8/8/8/P7/K7 b - - 0 40", nullptr},
          {"go", "# moves 40/40 - time 149975/300000 ms"}}},
        {"a game set up after the control",
         {{"setboard k7/p7/8/8/8/8/P7/K7 w - - 0 41", nullptr},
          {"go", "# moves 1/40 - time 7315/300000 ms"}}},
        {"the control reached",
         {{at40, nullptr},
          {"go", "# moves 40/40 - time 149975/300000 ms"},
          {"?", "move"},
          {"a8b8", "# moves 1/40 - time 1[0-9]{4}/59[0-9]{4} ms"}}},
        {"the control reached, the clock set by the interface",
         {{at40, nullptr},
          {"go", "# moves 40/40 - time 149975/300000 ms"},
          {"?", "move"},
          {"time 30000", nullptr},
          {"a8b8", "# moves 1/40 - time 7315/300000 ms"}}},
    };
    VelmoraSession session(dir_, "memory=1");
    session.WaitFor("# PopCount .*");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        session.Send("new");
        session.Send("level 40 5 0");
        for (const Step& step : c.steps) {
            session.Send(step.line);
            if (!step.expected) continue;
            if (std::string(step.expected) == "move") {
                session.WaitFor("move .*");
                continue;
            }
            const std::string budget = session.WaitFor("# moves .*");
            EXPECT_TRUE(std::regex_match(budget, std::regex(step.expected)))
                << budget << " !~ " << step.expected;
        }
        session.Send("?");
        session.WaitFor("move .*");
    }
    session.Send("quit");
    session.Finish();
}

// A ping after a search has ended is answered after that search's move, also when the move
// was not collected yet when the ping came. The search finds a mate in one and ends at once.
TEST_F(clsVelmora, PingAfterAFinishedSearchFollowsItsMove) {
    for (int run = 0; run < 5; ++run) {
        SCOPED_TRACE(run);
        VelmoraSession session(dir_, "memory=1");
        session.Send("setboard 6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1");
        session.Send("go");
        session.Send("ping 5");
        session.WaitFor("pong 5");
        session.Send("quit");
        const std::vector<std::string> lines = session.Finish();
        const auto move = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
            return line.rfind("move ", 0) == 0;
        });
        const auto pong = std::find(lines.begin(), lines.end(), "pong 5");
        EXPECT_LT(move - lines.begin(), pong - lines.begin());
    }
}

// A command typed while the engine thinks used to stop the search and throw its move away:
// no move came until "go". A command that uses the engine makes it move first, the move
// played and sent once; the others run beside the search, which moves when told ("?"). After
// each, the engine's board holds the moves sent ("\epd" sets its own position).
TEST_F(clsVelmora, CommandsDuringASearchKeepItsMove) {
    namespace fs = std::filesystem;
    {
        const CoutCapture quiet;  // the save's progress
        kzoChess::clsBook book;
        book.AddEntry(new kzoChess::clsBookEntry(0x1234, 3, 1, 2));
        ASSERT_TRUE(book.SaveBook(Path("b.vlk"), 0));
    }
    fs::create_directory(dir_ / "books");
    fs::copy_file(Path("b.vlk"), Path("books/b.vlk"));
    fs::create_directory(dir_ / "pgn");
    Write("pgn/g.pgn", "[Event \"a\"]\n[Result \"*\"]\n\n1. e4 e5 *\n");
    Write("soul.txt", "Mine=1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16\n");
    Write("mate.epd", "6k1/5ppp/8/8/8/8/8/R5K1 w - - bm Ra8#;\n");
    Write("openings.txt", "1\t0\t0\trnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq -\r\n");
    Write("t.xml",
          "<tourney name=\"t\"><options><rounds>0</rounds></options><engines>"
          "<engine name=\"a\" active=\"true\"><filename>/nowhere/a</filename></engine>"
          "<engine name=\"b\" active=\"true\"><filename>/nowhere/b</filename></engine>"
          "</engines></tourney>");
    struct Case {
        const char* command;
        bool beside;  // "?" follows
        int moves;    // "move" lines
        bool board;   // the engine's board holds them
    };
    const Case cases[] = {
        {"\\", false, 1, true},
        {"\\ m", false, 1, true},
        {"\\listbook", false, 1, true},
        {"\\loadbook b.vlk", false, 1, true},
        {"\\soul GEN_26_12_1", false, 1, true},
        {"\\moves", false, 1, true},
        {"\\loadsoul soul.txt", false, 1, true},
        {"\\buildbooks pgn 4", false, 1, true},
        {"\\play 10 2 x.pgn", false, 1, true},
        {"\\learn results.txt 1 2 5 2", false, 1, true},
        {"\\epd 0:01 mate.epd", false, 1, false},
        {"bk", false, 1, true},
        {"perft 2", false, 1, true},
        {"\\dbg 0", true, 2, true},  // its own search follows
        {"\\savebook s.vlk", true, 1, true},
        {"\\mergebooks books m.vlk", true, 1, true},
        {"\\cvbooks books", true, 1, true},
        {"\\tourney t.xml", true, 1, true},
    };
    VelmoraSession session(dir_, "memory=1");
    int ping = 0;
    for (const Case& c : cases) {
        session.Send("new");
        session.Send("e2e4");
        session.WaitFor("# moves 1/0 .*");  // it thinks for seconds
        session.Send(c.command);
        if (c.beside) session.Send("?");
        session.Send("ping " + std::to_string(++ping));
        session.WaitFor("pong " + std::to_string(ping));
        session.Send("force");
        session.Send("\\");
        session.Send("ping " + std::to_string(++ping));
        session.WaitFor("pong " + std::to_string(ping));
    }
    session.Send("quit");
    const std::vector<std::string> lines = session.Finish();

    // Each case's lines up to its first pong hold its moves, those up to the second the board.
    auto line = lines.begin();
    const std::regex moveLine("move ([a-h][1-8][a-h][1-8][qrbn]?)");
    const std::regex fenLine("# (white|black) value: .* FEN: (.*)");
    ping = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        auto referee = std::make_unique<kzoChess::clsEngine>();
        ASSERT_EQ(referee->UserMove("e2e4"), 1);
        int moves = 0;
        for (; line != lines.end() && *line != "pong " + std::to_string(ping + 1); ++line) {
            std::smatch m;
            if (!std::regex_match(*line, m, moveLine)) continue;
            ++moves;
            EXPECT_EQ(referee->UserMove(m[1].str().c_str()), 1) << *line;
        }
        EXPECT_EQ(moves, c.moves);
        std::string fen;
        for (; line != lines.end() && *line != "pong " + std::to_string(ping + 2); ++line) {
            std::smatch m;
            if (std::regex_match(*line, m, fenLine)) fen = m[2];
        }
        ping += 2;
        if (c.board) {
            EXPECT_EQ(fen, referee->GetFEN().c_str());
        }
    }
}

// "\ m" used to list the move list the engine last made: nothing at the start, White's moves
// after "force" and e2e4. It lists the legal moves of the position shown.
TEST_F(clsVelmora, BoardListsTheMovesOfThePositionShown) {
    const std::vector<std::string> lines =
        RunVelmora(dir_, "memory=0", "\\ m\nnew\nforce\ne2e4\n\\ m\nquit\n");
    std::vector<std::vector<std::string>> lists;
    for (auto line = lines.begin(); line != lines.end(); ++line) {
        if (*line != "# __moves__") continue;
        const auto end = std::find(line, lines.end(), "# ^^^");
        lists.emplace_back(line + 1, end);
    }
    ASSERT_EQ(lists.size(), 2u) << JoinedLines(lines);
    const char* const patterns[] = {"# [PN][a-h][12]-[a-h][34] .*", "# [PN][a-h][78]-[a-h][56] .*"};
    for (int side = 0; side < 2; ++side) {
        SCOPED_TRACE(side == 0 ? "White at the start" : "Black after e2e4");
        EXPECT_EQ(lists[side].size(), 20u);
        for (const std::string& move : lists[side])
            EXPECT_TRUE(std::regex_match(move, std::regex(patterns[side]))) << move;
    }
}

// "\buildbooks" replays games on the engine and gives it its position back.
TEST_F(clsVelmora, BuildBooksKeepsThePosition) {
    namespace fs = std::filesystem;
    const fs::path root = dir_ / "velmora_buildbooks";
    fs::create_directories(root);
    fs::copy_file(fs::path(VELMORA_TEST_DATA) / "games.pgn", root / "games.pgn");
    const std::vector<std::string> lines = RunVelmora(
        dir_, "memory=0", "new\nforce\ne2e4\n\\buildbooks velmora_buildbooks 4\n\\\nquit\n");
    const std::vector<std::string> tail(lines.end() - 16, lines.end());
    ExpectTranscript(tail, Join(Join({"# 8 games parsed!"},
                                     Board({"rnbqkbnr", "pppppppp", "........", "........",
                                            "....P...", "........", "PPPP.PPP", "RNBQKBNR"},
                                           FenLine("black",
                                                   "rnbqkbnr/pppppppp/8/8/4P3/8/"
                                                   "PPPP1PPP/RNBQKBNR b KQkq e3"))),
                                kLastLines));
}

// A promotion of the engine is written in coordinates (a7a8q), as every interface reads it; it
// used to be a7a8=q. Both forms are taken from the interface.
TEST_F(clsVelmora, PromotionMoveInCoordinates) {
    VelmoraSession session(dir_, "memory=1");
    for (const char* line : {"setboard 8/P6k/8/8/8/8/8/K7 w - - 0 1", "time 100", "go"})
        session.Send(line);
    session.WaitFor("move .*");
    for (const char* line : {"new", "force", "setboard 7k/4P3/8/8/8/8/8/K7 w - - 0 1",
                             "usermove e7e8=q", "undo", "e7e8q", "quit"})
        session.Send(line);
    std::vector<std::string> lines = session.Finish();
    std::erase(lines, "# time has expired");
    ExpectTranscript(
        lines,
        Join({"# soul: Simple5", "# TT 32768 entries - 1 MiB", "# Velmora 3.1.27", "~# PopCount .*",
              "# engine time set to 1000 ms", "# moves 1/0 - time 23/1000 ms", "~# [0-9]+ ms .*",
              "move a7a8q", "# I'm not thinking", "# I'm not thinking"},
             kLastLines));
}

// Told to move in a game that has ended by rule ("go", or a move of the interface that leaves
// it to move), the engine claims the result as the protocol has it and makes no move; it used
// to search on. Positions count as the same with the same castling rights and en-passant
// captures; a capture or a pawn move starts the fifty-move count again. One run plays every
// case, each from "new", which also stops the searches that start.
TEST_F(clsVelmora, ClaimsTheResultWhenToldToMoveInAnEndedGame) {
    struct Case {
        const char* name;
        std::vector<std::string> script;  // after "new"
        const char* answer;               // after the "# I'm not thinking" lines of force mode
    };
    const Case cases[] = {
        {"the start position a third time",
         {"force", "g1f3", "g8f6", "f3g1", "f6g8", "g1f3", "g8f6", "f3g1", "f6g8", "go"},
         "1/2-1/2 {Draw by repetition}"},
        {"first seen with an en-passant square no pawn can take",
         {"force", "e2e4", "g8f6", "g1f3", "f6g8", "f3g1", "g8f6", "g1f3", "f6g8", "f3g1", "go"},
         "1/2-1/2 {Draw by repetition}"},
        {"first seen with an en-passant capture: another position",
         {"setboard 4k3/8/8/8/3p4/8/4P3/4K1N1 w - - 0 1", "force", "e2e4", "e8d8", "g1f3", "d8e8",
          "f3g1", "e8d8", "g1f3", "d8e8", "f3g1", "go"},
         "# moves 5/0 - time 7498/300000 ms"},
        {"first seen with castling rights: another position",
         {"force", "e2e4", "e7e5", "e1e2", "e8e7", "e2e1", "e7e8", "e1e2", "e8e7", "e2e1", "e7e8",
          "go"},
         "# moves 6/0 - time 7498/300000 ms"},
        {"a move taken back and made again",
         {"force", "g1f3", "g8f6", "f3g1", "f6g8", "g1f3", "g8f6", "f3g1", "f6g8", "undo", "f6g8",
          "go"},
         "1/2-1/2 {Draw by repetition}"},
        {"the hundredth half-move without a capture or a pawn move",
         {"setboard 8/8/4k3/8/8/4K3/8/R7 w - - 99 80", "a1a2"},
         "1/2-1/2 {Draw by fifty move rule}"},
        {"a pawn move at 99 starts the count again",
         {"setboard 8/8/4k3/8/8/4K3/P7/R7 w - - 99 80", "a2a3"},
         "# moves 80/0 - time 7498/300000 ms"},
        {"a capture at 99 starts the count again",
         {"setboard 8/8/4k3/8/8/4K3/8/R6n w - - 99 80", "a1h1"},
         "# moves 80/0 - time 7498/300000 ms"},
        {"a position set at 100",
         {"setboard 8/8/4k3/8/8/4K3/8/R7 b - - 100 80", "go"},
         "1/2-1/2 {Draw by fifty move rule}"},
        {"mated by the interface's move",
         {"setboard 6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", "a1a8"},
         "1-0 {White mates}"},
        {"stalemated by the interface's move",
         {"setboard 7k/8/5K2/8/8/8/8/6Q1 w - - 0 1", "g1g6"},
         "1/2-1/2 {Stalemate}"},
        {"mated, then go",
         {"setboard rnbqkbnr/pppp1ppp/8/4p3/6P1/5P2/PPPPP2P/RNBQKBNR b KQkq - 0 2", "force", "d8h4",
          "go"},
         "0-1 {Black mates}"},
        {"bare kings",
         {"setboard 8/8/4k3/8/8/4K3/8/8 w - - 0 1", "go"},
         "1/2-1/2 {Insufficient material}"},
        {"a king and a knight against a king",
         {"setboard 8/8/4k3/8/8/4K3/8/6n1 w - - 0 1", "go"},
         "1/2-1/2 {Insufficient material}"},
    };
    std::string script;
    std::vector<std::string> expected = {"# soul: Simple5", "# Velmora 3.1.27", "~# PopCount .*"};
    for (const Case& c : cases) {
        script += "new\n";
        bool force = false;
        for (const std::string& line : c.script) {
            script += line + "\n";
            force = force || line == "force" || line == "undo";
            if (force && line.size() == 4 && line[1] >= '1' && line[1] <= '8')
                expected.push_back("# I'm not thinking");
        }
        expected.push_back(c.answer);
    }
    ExpectTranscript(RunVelmora(dir_, "memory=0", script), Join(expected, kLastLines));
}

// After its own move has ended the game by rule, the engine claims the result; it used to say
// nothing. A mate ends the search by itself; the other moves are forced and need no more than
// a short clock.
TEST_F(clsVelmora, ClaimsTheResultAfterItsOwnMove) {
    struct Case {
        const char* name;
        std::vector<std::string> script;
        bool shortClock;
        const char* move;
        const char* claim;
    };
    const Case cases[] = {
        {"White mates",
         {"setboard 7k/4P3/6K1/8/8/8/8/8 w - - 0 1"},
         false,
         "e7e8q",
         "1-0 {White mates}"},
        {"Black mates",
         {"setboard r5k1/8/8/8/8/8/5PPP/6K1 b - - 0 1"},
         false,
         "a8a1",
         "0-1 {Black mates}"},
        {"the checking rook taken, a bishop left",
         {"setboard 6Rk/8/8/8/8/3B4/8/1K6 b - - 0 1"},
         true,
         "h8g8",
         "1/2-1/2 {Insufficient material}"},
        {"the hundredth quiet half-move",
         {"setboard 7k/5K2/8/8/8/8/8/6R1 b - - 99 80"},
         true,
         "h8h7",
         "1/2-1/2 {Draw by fifty move rule}"},
        // White's rook shuffles on the third rank; Black's king has one move each time.
        {"the third time",
         {"setboard 8/8/8/8/8/R7/5K1k/8 w - - 0 1", "force", "a3b3", "h2h1", "b3a3", "h1h2", "a3b3",
          "h2h1", "b3a3"},
         true,
         "h1h2",
         "1/2-1/2 {Draw by repetition}"},
    };
    // One run plays every case from "new".
    VelmoraSession session(dir_, "memory=1");
    std::vector<std::string> expected = {"# soul: Simple5", "# TT 32768 entries - 1 MiB",
                                         "# Velmora 3.1.27", "~# PopCount .*"};
    for (const Case& c : cases) {
        session.Send("new");
        for (const std::string& line : c.script) session.Send(line);
        if (c.shortClock) session.Send("time 100");
        session.Send("go");
        session.WaitFor("move .*");  // the claim follows it at once
        if (c.shortClock) expected.push_back("# engine time set to 1000 ms");
        expected.push_back(c.shortClock ? "~# moves [0-9]+/0 - time 23/1000 ms"
                                        : "# moves 1/0 - time 7498/300000 ms");
        expected = Join(expected, {"~# [0-9]+ ms .*", std::string("move ") + c.move, c.claim});
    }
    session.Send("quit");
    std::vector<std::string> lines = session.Finish();
    std::erase(lines, "# time has expired");
    std::erase(lines, "# I'm not thinking");
    ExpectTranscript(lines, Join(expected, kLastLines));
}
