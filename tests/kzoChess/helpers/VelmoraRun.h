// VelmoraRun.h
// Test helpers that run the built velmora program in a given working folder (the test's
// temporary one, so that every file it writes lands there): a whole script on standard input
// (the program ends at its end), or a session that writes lines and waits for answers; and the
// line-by-line comparison of what it wrote with an expected transcript.
#pragma once

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>

#include "dorvbase/process/clsRedirectedChild.h"
#include "gtest/gtest.h"

// Runs velmora in the folder with the arguments and the script as standard input; its output
// lines, the error output's among them. The run must end with the exit status given. A run
// that has not ended after limitSeconds (a bound only a hung program reaches) is killed, and
// the test fails.
inline std::vector<std::string> RunVelmoraEnding(int status, const std::filesystem::path& folder,
                                                 const std::string& args, const std::string& script,
                                                 int limitSeconds = 600) {
    const std::string in = (folder / "velmora.in").string();
    const std::string out = (folder / "velmora.out").string();
    std::ofstream(in, std::ios::binary) << script;
    const std::string command = "cd '" + folder.string() + "' && timeout -s KILL " +
                                std::to_string(limitSeconds) + " '" + VELMORA_PROGRAM + "' " +
                                args + " < '" + in + "' > '" + out + "' 2>&1";
    const int ended = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(ended) && WEXITSTATUS(ended) == status)
        << command << ": wait status " << ended;
    std::ifstream file(out, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) lines.push_back(line);
    return lines;
}

// RunVelmoraEnding for a run that must end with exit status 0.
inline std::vector<std::string> RunVelmora(const std::filesystem::path& folder,
                                           const std::string& args, const std::string& script,
                                           int limitSeconds = 600) {
    return RunVelmoraEnding(0, folder, args, script, limitSeconds);
}

// As RunVelmora, with the script handed over on the command line and the output read through
// a pipe, so that the run itself writes no file: for a folder the program may not write in or a
// file-size limit. A forked child may call it.
inline std::vector<std::string> RunVelmoraPiped(const std::filesystem::path& folder,
                                                const std::string& args,
                                                const std::string& script) {
    std::string quoted = "'";
    for (const char c : script) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    quoted += "'";
    const std::string command = "cd '" + folder.string() + "' && printf '%s' " + quoted + " | '" +
                                VELMORA_PROGRAM + "' " + args + " 2>&1";
    std::vector<std::string> lines;
    std::FILE* out = popen(command.c_str(), "r");
    if (!out) return lines;
    std::string line;
    for (int c; (c = std::fgetc(out)) != EOF;) {
        if (c != '\n') {
            line += static_cast<char>(c);
            continue;
        }
        lines.push_back(line);
        line.clear();
    }
    pclose(out);
    return lines;
}

// Whether the line is the expected one: an expected line that begins with "~" is a regular
// expression for the whole line (for numbers that depend on time), any other must be equal.
inline bool LineMatches(const std::string& line, const std::string& want) {
    if (!want.empty() && want[0] == '~') return std::regex_match(line, std::regex(want.substr(1)));
    return line == want;
}

// The lines, one a line, for a failure's message.
inline std::string JoinedLines(const std::vector<std::string>& lines) {
    std::ostringstream all;
    for (const std::string& line : lines) all << line << "\n";
    return all.str();
}

// Compares the lines with the expected ones (LineMatches).
inline void ExpectTranscript(const std::vector<std::string>& lines,
                             const std::vector<std::string>& expected) {
    SCOPED_TRACE("transcript:\n" + JoinedLines(lines));
    ASSERT_EQ(lines.size(), expected.size());
    for (std::size_t i = 0; i < lines.size(); ++i)
        EXPECT_TRUE(LineMatches(lines[i], expected[i]))
            << "line " << i << ": " << lines[i] << " is not " << expected[i];
}

// The same comparison for a forked child, which has no test to fail: whether every line
// matches; a transcript that does not is written to standard error.
inline bool TranscriptMatches(const std::vector<std::string>& lines,
                              const std::vector<std::string>& expected) {
    bool same = lines.size() == expected.size();
    for (std::size_t i = 0; same && i < lines.size(); ++i)
        same = LineMatches(lines[i], expected[i]);
    if (!same) std::fprintf(stderr, "transcript:\n%s", JoinedLines(lines).c_str());
    return same;
}

// A running velmora whose standard input the test writes; every output line is kept.
// Empty output lines cannot be told from no line here: scripts test those.
class VelmoraSession {
public:
    VelmoraSession(const std::filesystem::path& folder, const std::string& args) {
        const std::string command =
            "-C \"" + folder.string() + "\" \"" + VELMORA_PROGRAM + "\" " + args;
        child_.SetChildProcess("env", command.c_str());
        child_.RunJob();
    }
    ~VelmoraSession() { child_.Terminate(2000); }

    void Send(const std::string& line) { child_.PushLine(line.c_str()); }

    // Reads lines until one matches the regular expression (within limit, long enough for a
    // loaded machine); that line, or empty after a failure.
    std::string WaitFor(const std::string& pattern,
                        std::chrono::seconds limit = std::chrono::seconds(120)) {
        const std::regex re(pattern);
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            const dorvbase::clsString line = child_.PopLine();
            if (line.IsEmpty()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                continue;
            }
            lines_.emplace_back(line.c_str());
            if (std::regex_match(lines_.back(), re)) return lines_.back();
        }
        ADD_FAILURE() << "no line matching " << pattern;
        return std::string();
    }

    // Waits for the program to end ("# bye bye") and returns every line it wrote.
    std::vector<std::string> Finish(std::chrono::seconds limit = std::chrono::seconds(120)) {
        WaitFor("# bye bye", limit);
        return lines_;
    }

    // The move text of a "move ..." line.
    static std::string MoveOf(const std::string& line) {
        return line.size() > 5 ? line.substr(5) : std::string();
    }

private:
    dorvbase::clsRedirectedChild child_;
    std::vector<std::string> lines_;
};
