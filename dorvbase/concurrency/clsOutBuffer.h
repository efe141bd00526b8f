// clsOutBuffer.h
// Base of the classes that talk to the user (front end, engine, engine players): PushOut
// writes through sfout and keeps the text in a history of the most recent lines.
#pragma once

#include "dorvbase/concurrency/clsProtectedStrings.h"
#include "dorvbase/text/clsString.h"

namespace dorvbase {

class clsOutBuffer {
public:
    // Lines kept in the history; older ones are dropped (nothing reads them).
    static constexpr int kMaxHistory = 1000;

    clsOutBuffer() = default;
    virtual ~clsOutBuffer() = default;
    clsOutBuffer(const clsOutBuffer&) = delete;
    clsOutBuffer& operator=(const clsOutBuffer&) = delete;

    // Writes text through sfout. With bNewLine the text is a line of its own and a new history
    // entry; without it the text continues the last entry. Takes sfout's mutex and then,
    // separately, the history's; never both.
    void PushOut(const clsString& text, bool bNewLine);

protected:
    clsProtectedStrings history_;  // the most recent kMaxHistory lines, oldest first
};

}  // namespace dorvbase
