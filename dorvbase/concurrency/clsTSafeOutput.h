// clsTSafeOutput.h
// The safe output: every thread writes to standard output through the one global sfout, whose
// mutex keeps each line whole. In buffered mode texts wait as pending lines until Flush.
#pragma once

#include <atomic>
#include <iosfwd>

#include "dorvbase/collections/clsC.h"
#include "dorvbase/concurrency/clsMutex.h"
#include "dorvbase/text/clsString.h"

namespace dorvbase {

class clsTSafeOutput {
public:
    explicit clsTSafeOutput(bool direct);
    // Flushes the pending lines to standard output first.
    virtual ~clsTSafeOutput();
    clsTSafeOutput(const clsTSafeOutput&) = delete;
    clsTSafeOutput& operator=(const clsTSafeOutput&) = delete;

    // Writing; waits for the mutex and writes nothing when the lock fails
    // Direct mode: writes text up to its first NUL to standard output; with bNewLine, then a
    // line feed, and flushes. Buffered mode: appends text to the last pending line (or makes
    // the first); with bNewLine, then opens a new empty pending line. A failed allocation
    // loses the text, never the lock.
    clsTSafeOutput& Push(const clsString& text, bool bNewLine);

    // Pending lines; neither waits: a busy mutex gives at once nothing done
    // Writes every non-empty pending line to out, each with a line feed, and deletes them all.
    void Flush(std::ostream& out);
    // Removes and returns the first pending line; empty when there is none.
    clsString Pop();

    // Mode
    // Switching direct mode on first flushes the pending lines to standard output.
    void SetDirectOutput(bool direct);

private:
    clsCStrings pending_;       // owned lines of buffered mode, under mutex_
    std::atomic<bool> direct_;  // read by every Push; set before other threads write
    clsMutex mutex_;            // one Push, Flush or Pop at a time
};

// The process's safe output, built at start-up in direct mode (Globals.cpp).
extern clsTSafeOutput sfout;

}  // namespace dorvbase
