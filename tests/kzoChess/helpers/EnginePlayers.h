// EnginePlayers.h
// Test helpers for engine players: executable shell scripts in a test's folder (scripted
// engines, a recorder, and wrappers that run a Debian engine there), the player's log lines
// from its game, and bounded waits for its answers.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "dorvbase/process/clsRedirectedChild.h"
#include "dorvbase/text/clsString.h"
#include "kzoChess/tournament/clsEngineInterface.h"
#include "kzoChess/tournament/clsTourneyGame.h"

namespace enginetest {

constexpr auto kPatience = std::chrono::seconds(60);  // longest wait for any answer, loaded machine

// Writes an executable /bin/sh script; returns its full path.
inline std::string WriteScript(const std::filesystem::path& dir, const std::string& name,
                               const std::string& body) {
    const std::filesystem::path path = dir / name;
    std::ofstream(path) << "#!/bin/sh\n" << body;
    std::filesystem::permissions(path, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add);
    return path.string();
}

// A script in dir that runs the program, so that the engine works in dir.
inline std::string WriteWrapper(const std::filesystem::path& dir, const std::string& program) {
    return WriteScript(dir, std::filesystem::path(program).filename().string() + ".sh",
                       "exec " + program + " \"$@\"\n");
}

// A recording engine: it ignores SIGTERM, so that a stop still lets it read what waits in its
// input, says "recording" once it does, then appends every line it reads to heard.txt in its
// folder until "quit" or the end of its input. A stop before "recording" may end it unheard:
// wait for the word (WaitForLine) before acting.
inline std::string WriteRecorder(const std::filesystem::path& dir) {
    return WriteScript(dir, "recorder.sh", R"(
trap '' TERM
echo recording
while IFS= read -r line; do
    printf '%s\n' "$line" >> heard.txt
    [ "$line" = quit ] && exit 0
done
)");
}

// The game's log lines.
inline std::vector<std::string> LogLines(const kzoChess::clsTourneyGame& game) {
    std::vector<std::string> lines;
    const dorvbase::clsCStrings& log = game.GetLogLines();
    for (int i = 0; i < log.Count(); ++i)
        lines.emplace_back(log.GetItem(i) ? log.GetItem(i)->c_str() : "");
    return lines;
}

// Polls until done() holds, 1 ms apart; false when kPatience passes first.
inline bool WaitUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Takes the child's output lines, unlogged, until one equals line; false when kPatience passes
// first.
inline bool WaitForLine(dorvbase::clsRedirectedChild& child, const std::string& line) {
    return WaitUntil([&] { return std::string(child.PopLine().c_str()) == line; });
}

// The game's handshake for one player: colour, clocks, start, protocol, ready, new game.
// A fatal failure ends only this function; ASSERT_NO_FATAL_FAILURE ends the caller too.
inline void Prepare(kzoChess::clsEngineInterface& player, int colour, int gameMs) {
    player.SetColor(colour);
    player.SetTime(gameMs, gameMs, 0, 0);
    ASSERT_TRUE(player.StartEngine());
    player.SendProtocol();
    ASSERT_TRUE(WaitUntil([&] { return player.PollHandshake(); }));
    player.SendNew();
}

// The move of the next translated answer "move X ..."; empty when none comes in time.
inline std::string NextMove(kzoChess::clsEngineInterface& player) {
    std::string move;
    WaitUntil([&] {
        const dorvbase::clsString answer = player.PopResponse();
        if (answer.xLeft(5) == "move ") move = answer.xMid(5).TokenLeft(' ').c_str();
        return !move.empty();
    });
    return move;
}

}  // namespace enginetest
