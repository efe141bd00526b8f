// Tests of the protocol layer of the engine players: the answer interpreter as a table of
// answer sequences (flags and pings included), and the command lines of the game events as
// a table of transcripts heard by a recording shell-script engine.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "kzoChess/tournament/clsEngineInterface.h"
#include "kzoChess/tournament/clsExternalEngine.h"
#include "kzoChess/tournament/clsTourneyGame.h"
#include "support/CoutCapture.h"
#include "support/TempFolder.h"
#include "tests/kzoChess/helpers/EnginePlayers.h"

using dorvbase::clsString;
using kzoChess::clsEngineInterface;
using kzoChess::clsExternalEngine;
using kzoChess::clsTourneyGame;

namespace {

// The commands a player sent, from its "--->" log lines.
std::vector<std::string> Sent(const clsTourneyGame& game) {
    // Only the "W\t--->\t" lines are kept, and the substr(7) cuts off exactly those seven prefix
    // characters; the engine's answers, logged with "<---", are skipped, so the result lists the
    // commands in the order they were logged.
    std::vector<std::string> sent;
    for (const std::string& line : enginetest::LogLines(game))
        if (line.rfind("W\t--->\t", 0) == 0) sent.push_back(line.substr(7));
    return sent;
}

// Each case runs on a fresh game and an unstarted player, so the log that Sent reads holds only
// that case's handshake and the commands its answers caused.
TEST(clsEngineInterface, ConvertResponseReadsAnswers) {
    // One answer fed to ConvertResponse: the line, the exact text ConvertResponse must return for
    // it (empty when it is no move or result), and IsReady right after it.
    struct Step {
        const char* line;
        const char* result;
        bool ready;  // afterwards
    };
    // The protocol is the number given to SetProtocol: the cases use 0 for xboard answers, 1 for
    // UCI answers and 2 for a protocol that reads nothing.
    struct Case {
        const char* name;
        int protocol;
        bool handshake;  // SendProtocol first
        std::vector<Step> steps;
        std::vector<std::string> sent;      // commands the answers caused, after the handshake
        std::vector<std::string> features;  // name=value, in order
    };
    // Feature lists are compared as name=value in the order received; a word with no "=", such as
    // "nonsense", comes back with an empty value as "nonsense=", and a quoted value keeps its
    // quotes and inner gaps.
    const Case cases[] = {
        {"ping=1 sends ping 1 once the features are done, pong 1 answers it",
         0,
         true,
         {{"feature ping=1 setboard=1 done=1", "", false}, {"pong 1", "", true}},
         {"accepted ping", "accepted setboard", "accepted done", "ping 1"},
         {"ping=1", "setboard=1", "done=1"}},
        {"pong 0 does not answer ping 1",
         0,
         true,
         {{"feature ping=1 setboard=1 done=1", "", false}, {"pong 0", "", false}},
         {"accepted ping", "accepted setboard", "accepted done", "ping 1"},
         {"ping=1", "setboard=1", "done=1"}},
        {"after done=0 a pong nobody asked for readies nothing; done=1 does",
         0,
         true,
         {{"feature done=0", "", false},
          {"pong", "", false},
          {"pong 0", "", false},
          {"feature done=1", "", true}},
         {"accepted done", "accepted done"},
         {"done=0", "done=1"}},
        {"only the pong to the ping sent readies, after done=1",
         0,
         true,
         {{"feature ping=1 done=0", "", false},
          {"pong 1", "", false},
          {"pong", "", false},
          {"feature done=1", "", false},
          {"pong 0", "", false},
          {"pong 2", "", false},
          {"pong 1", "", true},
          {"pong 1", "", true},
          {"pong 7", "", true}},
         {"accepted ping", "accepted done", "accepted done", "ping 1"},
         {"ping=1", "done=0", "done=1"}},
        {"done=0 waits for done=1",
         0,
         true,
         {{"feature done=0", "", false},
          {"feature myname=x", "", false},
          {"feature done=1", "", true}},
         {"accepted done", "rejected myname", "accepted done"},
         {"done=0", "myname=x", "done=1"}},
        {"fairymax: ping=1 done=0, later done=1, then the ping",
         0,
         true,
         {{"feature ping=1 done=0", "", false},
          {"feature done=1", "", false},
          {"pong 1", "", true}},
         {"accepted ping", "accepted done", "accepted done", "ping 1"},
         {"ping=1", "done=0", "done=1"}},
        {"a quoted value is one value",
         0,
         true,
         {{"feature myname=\"Hoi Chess 0.10\" option=\"A -spin 1 0 9\"  done=1", "", true}},
         {"rejected myname", "rejected option", "accepted done"},
         {"myname=\"Hoi Chess 0.10\"", "option=\"A -spin 1 0 9\"", "done=1"}},
        {"features stand apart by any gap, as every command's words",
         0,
         true,
         {{"feature usermove=1\tsan=1 \t myname=\"a\tb\"\tdone=1", "", true}},
         {"accepted usermove", "accepted san", "rejected myname", "accepted done"},
         {"usermove=1", "san=1", "myname=\"a\tb\"", "done=1"}},
        {"what the manager carries out is accepted, the rest rejected",
         0,
         true,
         {{"feature usermove=1 san=1 time=0 sigint=0 draw=0 reuse=1 colors=0 nonsense done=1", "",
           true}},
         {"accepted usermove", "accepted san", "rejected time", "rejected sigint", "rejected draw",
          "rejected reuse", "rejected colors", "rejected nonsense", "accepted done"},
         {"usermove=1", "san=1", "time=0", "sigint=0", "draw=0", "reuse=1", "colors=0",
          "nonsense=", "done=1"}},
        {"features after the handshake are answered; done changes nothing",
         0,
         false,
         {{"feature done=0 ping=1", "", false}, {"feature done=1", "", false}},
         {"accepted done", "accepted ping", "accepted done"},
         {"done=0", "ping=1", "done=1"}},
        {"xboard moves, as written, and claims",
         0,
         false,
         {{"move e7e8q", "move e7e8q", false},
          {"move E7E8Q", "move E7E8Q", false},
          {"move Nf3", "move Nf3", false},
          {"move e8=Q+", "move e8=Q+", false},
          {"move O-O", "move O-O", false},
          {"resign", "resign", false},
          {"1/2-1/2 {Draw by repetition}", "result 1/2-1/2", false},
          {"1-0 {White mates}", "result 1-0", false},
          {"1/2-1/2{3 repetitions}", "result 1/2-1/2", false},
          {"1-0\t{White mates}", "result 1-0", false},
          {"move\te2e4", "move e2e4", false},
          {"0-1", "result 0-1", false},
          {"1. e4", "", false},
          {"", "", false}},
         {},
         {}},
        {"xboard words are lower case",
         0,
         false,
         {{"Move ordering : 86%", "", false},
          {"MOVE e2e4", "", false},
          {"Resign", "", false},
          {"Feature done=1", "", false},
          {"Illegal move: e2e5", "", false}},
         {},
         {}},
        {"uci",
         1,
         true,
         {{"id name Stockfish", "", false},
          {"uciok", "", true},
          {"info depth 1 score cp 20 pv e2e4", "", true},
          {"bestmove E2E4 ponder e7e5", "move e2e4 ponder e7e5", true}},
         {},
         {}},
        {"uci answers in any case", 1, true, {{"UCIOK", "", true}}, {}, {}},
        {"uci: only the answer awaited readies, a readyok before uciok does not",
         1,
         true,
         {{"readyok", "", false}, {"uciok", "", true}},
         {},
         {}},
        {"another protocol reads nothing",
         2,
         false,
         {{"move e2e4", "", false}, {"feature done=1", "", false}, {"uciok", "", false}},
         {},
         {}},
    };
    // The cases share nothing but the table, so a failure in one cannot change the next one's log
    // or readiness.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clsTourneyGame game(1, {}, nullptr, nullptr, "");
        clsExternalEngine player("p", "", "", &game);  // not started: lines are only logged
        // The protocol is set before SendProtocol because the handshake lines depend on it:
        // "xboard" and "protover 2" for 0, "uci" for 1.
        player.SetProtocol(c.protocol);
        if (c.handshake) player.SendProtocol();
        // The handshake commands are counted here so that the comparison below checks only what
        // the answers caused; for an xboard handshake that count is 2.
        const std::size_t handshake = Sent(game).size();
        for (const Step& step : c.steps) {
            SCOPED_TRACE(step.line);
            // STREQ compares the returned string's text, since ConvertResponse does not return a
            // std::string.
            EXPECT_STREQ(player.ConvertResponse(step.line).c_str(), step.result);
            // The qualified call names clsEngineInterface's IsReady and, by the rules of C++,
            // bypasses any override in clsExternalEngine, so only the interface's own ready flag
            // is tested.
            EXPECT_EQ(player.clsEngineInterface::IsReady(), step.ready);
        }
        const std::vector<std::string> sent = Sent(game);
        // std::next takes the iterator's signed difference type, hence the cast; the first
        // handshake commands are dropped and the rest must equal c.sent exactly.
        EXPECT_EQ(std::vector<std::string>(std::next(sent.begin(), static_cast<long>(handshake)),
                                           sent.end()),
                  c.sent);
        std::vector<std::string> features;
        // GetFeatures keeps every feature received, the rejected ones included, and the loop
        // rebuilds each entry from its key and its value.
        const dorvbase::clsStrings& list = player.GetFeatures();
        for (int i = 0; i < list.Count(); ++i) {
            features.push_back(std::string(list.GetKeyAsString(i).c_str()) + "=" +
                               list.GetString(i).c_str());
        }
        EXPECT_EQ(features, c.features);
    }
}

// The numbers of an engine's answers are read by the program's one reader, whole and
// leniently (no number is 0): "ping=0x1" asks for pings (it read 0), "done=1x" is no done=1
// and "pong 1x" answers no ping (they read 1); "pong +1" and "pong 1.0" answer ping 1.
TEST(clsEngineInterface, AnswersReadNumbersByTheOneReader) {
    // Only the state after the last line is checked; the texts returned by ConvertResponse are
    // ignored here.
    struct Case {
        std::vector<const char*> lines;
        bool ready;                     // after the last
        std::vector<std::string> sent;  // commands the answers caused
    };
    // Worked through: "ping=0x1" reads as 0 yet still asks for pings, so "ping 1" goes out; "pong
    // +1" and "pong 1.0" read as 1 and ready; "pong 1x" and "done=1x" fail the whole-number
    // reading, so no pong and no done are taken.
    const Case cases[] = {
        {{"feature ping=0x1 done=1"}, false, {"accepted ping", "accepted done", "ping 1"}},
        {{"feature ping=0x1 done=1", "pong +1"},
         true,
         {"accepted ping", "accepted done", "ping 1"}},
        {{"feature ping=1 done=1", "pong 1.0"}, true, {"accepted ping", "accepted done", "ping 1"}},
        {{"feature ping=1 done=1", "pong 1x"}, false, {"accepted ping", "accepted done", "ping 1"}},
        {{"feature ping=1 done=1x"}, false, {"accepted ping", "accepted done"}},
    };
    for (const Case& c : cases) {
        // Each case is labelled by its last line, which is the line the readiness depends on.
        SCOPED_TRACE(c.lines.back());
        clsTourneyGame game(1, {}, nullptr, nullptr, "");
        clsExternalEngine player("p", "", "", &game);  // not started: lines are only logged
        player.SetProtocol(0);
        player.SendProtocol();
        const std::size_t handshake = Sent(game).size();
        // ConvertResponse is called without a tick here, and each answer counts, so no answer in
        // this test arrives early.
        for (const char* line : c.lines) player.ConvertResponse(line);
        EXPECT_EQ(player.clsEngineInterface::IsReady(), c.ready);
        const std::vector<std::string> sent = Sent(game);
        EXPECT_EQ(std::vector<std::string>(std::next(sent.begin(), static_cast<long>(handshake)),
                                           sent.end()),
                  c.sent);
    }
}

// An answer that arrived before its question was written readies nothing; the same answer
// arriving when the question was written does: done=1 to protover, pong 1 to ping 1, uciok to
// uci, readyok to isready.
TEST(clsEngineInterface, AnAnswerCountsOnlyFromItsQuestionOn) {
    // ask sends the question (and any answers it needs first); answer is the reply that should
    // ready the player only when stamped no earlier than that question.
    struct Case {
        const char* name;
        int protocol;
        std::function<void(clsEngineInterface&)> ask;  // its last line the question
        const char* answer;
    };
    const Case cases[] = {
        {"done=1 to protover", 0, [](clsEngineInterface& p) { p.SendProtocol(); },
         "feature done=1"},
        {"pong 1 to ping 1", 0,
         [](clsEngineInterface& p) {
             // The features with ping=1 done=1 make the player send "ping 1", which becomes the
             // question whose tick is taken.
             p.SendProtocol();
             p.ConvertResponse("feature ping=1 done=1");
         },
         "pong 1"},
        {"uciok to uci", 1, [](clsEngineInterface& p) { p.SendProtocol(); }, "uciok"},
        {"readyok to isready", 1,
         [](clsEngineInterface& p) {
             // uciok readies the player; SendNew then sends "ucinewgame", "position startpos" and
             // "isready", so the wait opens again on readyok.
             p.SendProtocol();
             p.ConvertResponse("uciok");
             p.SendNew();
         },
         "readyok"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clsTourneyGame game(1, {}, nullptr, nullptr, "");
        clsExternalEngine player("p", "", "", &game);  // not started: lines are only logged
        player.SetProtocol(c.protocol);
        c.ask(player);
        // GetCommandTicks is the stamp of the last command written, here the question.
        const std::int64_t asked = player.GetCommandTicks();
        EXPECT_FALSE(player.clsEngineInterface::IsReady());
        // The second argument stamps the answer's arrival; one tick before the question it must
        // change nothing.
        player.ConvertResponse(c.answer, asked - 1);
        EXPECT_FALSE(player.clsEngineInterface::IsReady());
        // An answer stamped at the same tick as the question counts, so the boundary is inclusive.
        player.ConvertResponse(c.answer, asked);
        EXPECT_TRUE(player.clsEngineInterface::IsReady());
    }
}

// Without done=0 the features are awaited kFeatureWaitMs after protover: a program that sends
// none is then ready, one that asked for ping=1 gets its ping; done=0 waits on for done=1. A
// done=1 written before protover (its features sent as the program came up) ends no wait: the
// features are taken when the wait ends, as without done, also after a done=0 before it. It
// used to leave the wait for done=1 of that done=0 open, and the program never became ready.
TEST(clsEngineInterface, FeaturesEndAfterTheirWaitUnlessDone0) {
    // early lines are stamped one tick before protover was written, the others at its tick.
    struct Line {
        const char* text;
        bool early;  // arrived before protover was written
    };
    // readyAtOnce is checked right after the lines, before the feature wait has run out; ready is
    // checked after it, and awaited is the GetAwaited text when the player is still not ready.
    struct Case {
        const char* name;
        std::vector<Line> lines;
        bool readyAtOnce;
        bool ready;  // after the wait
        const char* awaited;
    };
    const Case cases[] = {
        {"no feature", {}, false, true, ""},
        {"ping=1 without done", {{"feature ping=1", false}}, false, false, "pong 1"},
        {"done=0", {{"feature done=0", false}}, false, false, "feature done=1"},
        {"done=1", {{"feature done=1", false}}, true, true, ""},
        {"done=0 then done=1",
         {{"feature done=0", false}, {"feature done=1", false}},
         true,
         true,
         ""},
        {"done=0 before protover, done=1 after",
         {{"feature done=0", true}, {"feature done=1", false}},
         true,
         true,
         ""},
        {"done=0 and done=1 before protover",
         {{"feature done=0", true}, {"feature done=1", true}},
         false,
         true,
         ""},
        {"done=0 and done=1 in one line before protover",
         {{"feature done=0 myname=x done=1", true}},
         false,
         true,
         ""},
        {"done=1 before protover", {{"feature done=1", true}}, false, true, ""},
        {"ping=1 done=0, done=1 before protover",
         {{"feature ping=1 done=0", true}, {"feature done=1", true}},
         false,
         false,
         "pong 1"},
        {"done=0 before protover, done=0 after",
         {{"feature done=0", true}, {"feature done=0", false}},
         false,
         false,
         "feature done=1"},
    };
    // All players are made and handshaken first, so one sleep below lets every player's feature
    // wait run out.
    clsTourneyGame game(1, {}, nullptr, nullptr, "");
    // The players live on the heap so that the reference taken to each stays valid while the
    // vector grows.
    std::vector<std::unique_ptr<clsExternalEngine>> players;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The player is named after its case; SetProtocol is not called, so these xboard feature
        // lines are read under the player's default protocol.
        players.push_back(std::make_unique<clsExternalEngine>(c.name, "", "", &game));
        clsExternalEngine& player = *players.back();
        player.SendProtocol();
        const std::int64_t asked = player.GetCommandTicks();
        for (const Line& line : c.lines)
            player.ConvertResponse(line.text, line.early ? asked - 1 : asked);
        // PollHandshake lets the player check its handshake wait; before the wait ends, only a
        // done=1 stamped after protover readies it.
        player.PollHandshake();
        EXPECT_EQ(player.clsEngineInterface::IsReady(), c.readyAtOnce);
    }
    // The last player's wait started just before this sleep and the earlier ones sooner, so after
    // kFeatureWaitMs every wait has passed.
    std::this_thread::sleep_for(std::chrono::milliseconds(clsEngineInterface::kFeatureWaitMs));
    for (std::size_t i = 0; i < players.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        // The second poll ends the feature wait: a player without a pending done=0 or ping becomes
        // ready, the others keep awaiting.
        players[i]->PollHandshake();
        EXPECT_EQ(players[i]->clsEngineInterface::IsReady(), cases[i].ready);
        if (!cases[i].ready) {
            EXPECT_STREQ(players[i]->GetAwaited().c_str(), cases[i].awaited);
        }
    }
}

// A pong readies a player only while its ping is open: not before any handshake, not as a
// second pong of a ping answered (after a quit, or in a second handshake), not as the pong of
// an earlier ping.
TEST(clsEngineInterface, APongWithNoPingOpenReadiesNothing) {
    // One player goes through two handshakes, so the ping counter carries over from the first to
    // the second.
    clsTourneyGame game(1, {}, nullptr, nullptr, "");
    clsExternalEngine player("p", "", "", &game);  // not started: lines are only logged
    // Feeds one answer and returns the interface's own ready flag right after it.
    const auto pong = [&](const char* line) {
        SCOPED_TRACE(line);
        player.ConvertResponse(line);
        return player.clsEngineInterface::IsReady();
    };
    EXPECT_FALSE(pong("pong"));  // no handshake yet: ping counter 0
    EXPECT_FALSE(pong("pong 0"));
    // After these features the player has sent ping 1 and awaits "pong 1".
    player.SendProtocol();
    player.ConvertResponse("feature ping=1 done=1");
    EXPECT_TRUE(pong("pong 1"));
    // SendQuit closes the open ping, so a repeated "pong 1" after it finds nothing to answer.
    player.clsEngineInterface::SendQuit();
    EXPECT_FALSE(pong("pong 1"));  // a second pong of ping 1
    player.SendProtocol();         // a second handshake
    // The second handshake has not yet asked for a ping, so "pong 1" readies nothing.
    EXPECT_FALSE(pong("pong 1"));
    player.ConvertResponse("feature ping=1 done=1");
    // The counter goes on from the first handshake, so the new ping is 2, not 1 again.
    EXPECT_STREQ(player.GetAwaited().c_str(), "pong 2");
    EXPECT_FALSE(pong("pong 1"));
    EXPECT_TRUE(pong("pong 2"));
    player.clsEngineInterface::SendQuit();
    EXPECT_FALSE(pong("pong 2"));
}

// The fixture gives each test a temporary folder through dir_, Path and Read.
class EngineTranscriptTest : public TempFolderTest {};

// What a recording engine hears for each game event, and what the player logs it sent.
TEST_F(EngineTranscriptTest, GameEventsBecomeCommandLines) {
    // The recorder has said it reads before each case acts, and has heard every line but the
    // destructor's "quit" before the stop: the quit line is all that must pass in the stop's
    // wait.
    const std::string recorder = enginetest::WriteRecorder(dir_);
    // Only lines ended by a newline are returned; a partly written last line is dropped until its
    // newline arrives.
    const auto heardLines = [this] {
        const std::string text = Read("heard.txt");
        std::vector<std::string> lines;
        for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos;
             start = end + 1)
            lines.push_back(text.substr(start, end - start));
        return lines;
    };
    // times goes to SetTime in its order; color picks which clock is the player's own, 0 taking
    // the first of each pair.
    struct Case {
        const char* name;
        int protocol;
        int color;
        int times[4];  // white, black, white increment, black increment
        std::function<void(clsEngineInterface&)> act;
        std::vector<std::string> heard;
    };
    // Shared actions for the cases that need only one call.
    const auto protocolLines = [](clsEngineInterface& p) { p.SendProtocol(); };
    const auto newGame = [](clsEngineInterface& p) { p.SendNew(); };
    const auto go = [](clsEngineInterface& p) { p.SendGo(); };
    // Worked through: 300000 ms with a 2000 ms increment gives "level 0 5 2"; 90000 ms with 1999
    // ms gives "level 0 1:30 1", the increment cut to whole seconds; for color 1, 123456 ms and
    // 50009 ms become "time 12345" and "otim 5000" in centiseconds, cut down.
    const Case cases[] = {
        {"xboard handshake", 0, 0, {0, 0, 0, 0}, protocolLines, {"xboard", "protover 2"}},
        {"uci handshake", 1, 0, {0, 0, 0, 0}, protocolLines, {"uci"}},
        {"level with whole minutes",
         0,
         0,
         {300000, 1000, 2000, 0},
         newGame,
         {"new", "post", "level 0 5 2"}},
        {"level with minutes and seconds",
         0,
         1,
         {1, 90000, 0, 1999},
         newGame,
         {"new", "post", "level 0 1:30 1"}},
        {"uci new game asks isready",
         1,
         0,
         {0, 0, 0, 0},
         newGame,
         {"ucinewgame", "position startpos", "isready"}},
        {"xboard go in centiseconds",
         0,
         1,
         {50009, 123456, 0, 0},
         go,
         {"time 12345", "otim 5000", "go"}},
        {"uci go for black",
         1,
         1,
         {50000, 60000, 0, 0},
         go,
         {"go wtime 50000 btime 60000 winc 0 binc 0"}},
        {"uci go for white with increments",
         1,
         0,
         {1000, 2000, 30, 40},
         go,
         {"go wtime 1000 btime 2000 winc 30 binc 40"}},
        {"own moves send nothing, the opponent's is passed on (xboard)",
         0,
         0,
         {70000, 80000, 0, 0},
         [](clsEngineInterface& p) {
             // The second argument is the mover's color: the player's own e2e4 sends nothing,
             // while the opponent's e7e5 sends both clocks in centiseconds (70000 ms as 7000) and
             // then the move.
             p.SendMove("e2e4", 0);
             p.SendMove("e7e5", 1);
         },
         {"time 7000", "otim 8000", "e7e5"}},
        {"own moves send nothing, the opponent's is passed on (uci)",
         1,
         1,
         {100, 200, 0, 0},
         [](clsEngineInterface& p) {
             // As Black under UCI each White move sends the whole move list, with a trailing
             // space, and a go with both clocks; Black's own e7e5 is only recorded for that list.
             p.SendMove("e2e4", 0);
             p.SendMove("e7e5", 1);
             p.SendMove("g1f3", 0);
         },
         {"position startpos moves e2e4 ", "go wtime 100 btime 200 winc 0 binc 0",
          "position startpos moves e2e4 e7e5 g1f3 ", "go wtime 100 btime 200 winc 0 binc 0"}},
        {"usermove=1: the move after usermove",
         0,
         1,
         {100, 200, 0, 0},
         [](clsEngineInterface& p) {
             // The feature line makes the player answer "accepted usermove", which the recorder
             // hears too; as Black its clocks swap, so 200 ms gives "time 20" and 100 ms "otim
             // 10".
             p.ConvertResponse("feature usermove=1");
             p.SendMove("e2e4", 0, "e4");
         },
         {"accepted usermove", "time 20", "otim 10", "usermove e2e4"}},
        {"san=1: the move in SAN",
         0,
         0,
         {100, 200, 0, 0},
         [](clsEngineInterface& p) {
             // With san=1 the third argument, the SAN text, is sent, after usermove since that
             // feature is also on.
             p.ConvertResponse("feature san=1 usermove=1");
             p.SendMove("g8f6", 1, "Nf6");
         },
         {"accepted san", "accepted usermove", "time 10", "otim 20", "usermove Nf6"}},
        {"san=0: coordinate text",
         0,
         0,
         {100, 200, 0, 0},
         [](clsEngineInterface& p) {
             // san=0 is accepted but the move goes out as coordinates, and without usermove it has
             // no prefix.
             p.ConvertResponse("feature san=0");
             p.SendMove("g8f6", 1, "Nf6");
         },
         {"accepted san", "time 10", "otim 20", "g8f6"}},
        {"positions",
         0,
         0,
         {0, 0, 0, 0},
         [](clsEngineInterface& p) {
             // The protocol set at that moment picks the command: "setboard" for 0, then "position
             // fen" for 1.
             p.SendFEN("8/8/8/8/8/8/8/K6k w - - 0 1");
             p.SetProtocol(1);
             p.SendFEN("8/8/8/8/8/8/8/K6k w - - 0 1");
         },
         {"setboard 8/8/8/8/8/8/8/K6k w - - 0 1", "position fen 8/8/8/8/8/8/8/K6k w - - 0 1"}},
        {"another protocol sends nothing",
         2,
         0,
         {1000, 1000, 0, 0},
         [](clsEngineInterface& p) {
             // Under protocol 2 every event sends nothing, and the destructor sends no quit
             // either, as the expected lines below show.
             p.SendProtocol();
             p.SendNew();
             p.SendGo();
             p.SendPing();
             p.SendMove("e2e4", 1);
             p.SendQuit();
         },
         {}},
    };
    const CoutCapture quiet;  // "# process terminated!" after each quit
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The record of the previous case is removed so that the count waited for below starts
        // from nothing.
        std::filesystem::remove(Path("heard.txt"));
        clsTourneyGame game(1, {}, nullptr, nullptr, "");
        {
            // The inner block ends the player before the comparison, so its destructor's quit is
            // in both the log and the record.
            clsExternalEngine player("rec", recorder.c_str(), "", &game);
            player.SetProtocol(c.protocol);
            player.SetColor(c.color);
            player.SetTime(c.times[0], c.times[1], c.times[2], c.times[3]);
            ASSERT_TRUE(player.StartEngine());
            // The wait for "recording" makes sure the recorder reads before the case acts, so no
            // command goes out before it is listening.
            ASSERT_TRUE(enginetest::WaitForLine(player, "recording"));
            c.act(player);
            // Waiting until every expected line is heard leaves only the quit line for the
            // destructor's stop.
            ASSERT_TRUE(
                enginetest::WaitUntil([&] { return heardLines().size() >= c.heard.size(); }));
        }  // sends "quit", which the recorder hears too
        std::vector<std::string> heard = c.heard;
        if (c.protocol <= 1) heard.emplace_back("quit");  // the destructor's
        // The player must log exactly the commands the recorder heard, in the same order.
        const std::vector<std::string>& logged = heard;
        std::vector<std::string> sent;
        // Each log line is cut to the text after its "--->" arrow.
        for (const std::string& line : enginetest::LogLines(game))
            sent.push_back(line.substr(line.find("--->\t") + 5));
        EXPECT_EQ(sent, logged);
        EXPECT_EQ(heardLines(), heard);
    }
}

// Under protocol 2 with no game, only the bookkeeping is checked: clocks, increments and the move
// list.
TEST(clsEngineInterface, MovesAndClocks) {
    clsExternalEngine player("p", "", "", nullptr);
    player.SetProtocol(2);  // records moves, sends and logs nothing
    // As color 1 the player's clock and increment are the second of each pair: 2000 and 20.
    player.SetColor(1);
    player.SetTime(1000, 2000, 10, 20);
    EXPECT_EQ(player.GetTime(), 2000);
    EXPECT_EQ(player.GetInc(), 20);
    // AddTime adds a signed amount to the player's own clock: 2000 - 500 gives 1500.
    player.AddTime(-500);
    EXPECT_EQ(player.GetTime(), 1500);
    player.SendMove("e2e4", 0);
    player.SendMove("e7e5", 1);
    // Moves of both colors are kept, each followed by one space.
    EXPECT_STREQ(player.GetMoves().c_str(), "e2e4 e7e5 ");
    // A new game empties the move list.
    player.SendNew();
    EXPECT_TRUE(player.GetMoves().IsEmpty());
    EXPECT_STREQ(player.GetName().c_str(), "p");
    EXPECT_TRUE(player.IsCrashed());  // never started
}

}  // namespace
