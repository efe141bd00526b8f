// OutputLines.h
// Test helper: the lines written to standard output (so through sfout) while it lives, as
// CoutCapture collects them. Read Take() only when no other thread writes any more.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "support/CoutCapture.h"

class OutputLines {
public:
    // The complete lines written since the last call, without their line feeds.
    std::vector<std::string> Take() {
        const std::string text = capture_.text();
        std::vector<std::string> lines;
        std::istringstream in(text.substr(taken_));
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        taken_ = text.size();
        return lines;
    }

private:
    CoutCapture capture_;
    std::size_t taken_ = 0;  // characters already returned
};
