// TourneyScripts.h
// Test helpers for tournaments: xboard engines written as shell scripts that act on their
// turn (on "go" and on each opponent move), tournament descriptions, PGN checks with the real
// pgn-extract, and the lines of the files a tournament writes.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/kzoChess/helpers/EnginePlayers.h"

namespace tourneytest {

constexpr const char* kPgnExtract = "/usr/games/pgn-extract";

// An xboard engine that runs the shell code turn on each of its turns; turn may use the
// positional parameters, which start as the words of list. It ends its features at once.
inline std::string WriteTurnScript(const std::filesystem::path& dir, const std::string& name,
                                   const std::string& turn, const std::string& list = "") {
    return enginetest::WriteScript(dir, name + ".sh", "set -- " + list + R"(
while IFS= read -r line; do
    case "$line" in
        "protover 2") echo "feature done=1" ;;
        quit) exit 0 ;;
        go|[a-h][1-8][a-h][1-8]*) )" + turn + R"( ;;
    esac
done
)");
}

// An engine that answers its turns with the given lines in order (each may hold several
// lines joined by "\n") and resigns when they are used up.
inline std::string WriteReplayScript(const std::filesystem::path& dir, const std::string& name,
                                     const std::vector<std::string>& answers) {
    std::string list;
    for (const std::string& answer : answers) list += "'" + answer + "' ";
    return WriteTurnScript(
        dir, name, R"(if [ $# -gt 0 ]; then printf '%b\n' "$1"; shift; else echo resign; fi)",
        list);
}

// Polls until done() holds, 10 ms apart; false when limit passes first.
inline bool WaitFor(std::chrono::seconds limit, const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// The whole file, or "" when it cannot be read.
inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The file's lines without their CR LF.
inline std::vector<std::string> FileLines(const std::filesystem::path& path) {
    std::vector<std::string> lines;
    std::istringstream in(ReadFile(path));
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// Whether some line contains text.
inline bool HasLine(const std::vector<std::string>& lines, const std::string& text) {
    for (const std::string& line : lines)
        if (line.find(text) != std::string::npos) return true;
    return false;
}

// The half-moves of a one-game PGN file: the words of its move text without move numbers,
// comments, variations, annotations and the result.
inline int PgnHalfMoves(const std::filesystem::path& pgn) {
    int halfMoves = 0, depth = 0;
    bool inComment = false;
    for (const std::string& line : FileLines(pgn)) {
        if (!inComment && depth == 0 && !line.empty() && line[0] == '[') continue;  // a tag
        std::string text;
        for (char c : line) {
            if (inComment) inComment = c != '}';
            else if (c == '{') inComment = true;
            else if (c == '(') ++depth;
            else if (c == ')') depth -= depth > 0;
            else if (depth == 0) text += c;
        }
        std::istringstream words(text);
        for (std::string word; words >> word;) {
            if (word == "*" || word == "1-0" || word == "0-1" || word == "1/2-1/2") continue;
            word.erase(0, word.find_first_not_of("0123456789."));  // "12." or "12...Nf6"
            if (!word.empty() && word[0] != '$') ++halfMoves;
        }
    }
    return halfMoves;
}

inline bool HavePgnExtract() {
    return std::filesystem::exists(kPgnExtract);
}

// Checks one PGN file with pgn-extract: the game is copied to the output and nothing is
// reported on standard error (pgn-extract exits with 0 either way).
inline void ExpectPgnExtractReads(const std::filesystem::path& pgn) {
    SCOPED_TRACE(pgn.string());
    const std::string out = pgn.string() + ".checked";
    const std::string err = pgn.string() + ".err";
    const std::string command =
        std::string(kPgnExtract) + " -s '" + pgn.string() + "' -o '" + out + "' 2> '" + err + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(ReadFile(err), "");
    EXPECT_NE(ReadFile(out).find("[Result "), std::string::npos) << ReadFile(pgn);
}

}  // namespace tourneytest
