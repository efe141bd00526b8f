// clsProtectedStrings.h
// Text passed between threads: clsProtectedStrings is a first-in, first-out list of strings
// behind its own mutex (thread inboxes, the standard-input queue, output histories), and
// clsProtectedString one growing text from which whole lines are taken (child output).
#pragma once

#include "dorvbase/collections/clsC.h"
#include "dorvbase/collections/clsProtected.h"
#include "dorvbase/text/clsString.h"

namespace dorvbase {

// Every operation locks the list's mutex, waiting, for its whole duration. When the lock fails
// (a re-lock by the holding thread) it does nothing and returns its empty result.
class clsProtectedStrings : public clsProtected<clsCStrings> {
public:
    clsProtectedStrings() = default;
    ~clsProtectedStrings() override = default;

    // Adding
    // Appends a copy of s, making the list first when there is none. Nothing is appended
    // when the list cannot grow.
    void PushString(const clsString& s);

    // Taking
    // Removes the first (last) string and returns it; empty when there is none.
    clsString PopFirstString();
    clsString PopLastString();

    // Reading
    // A copy of the string at i, left in place; empty for an index outside 0 to Count() - 1.
    clsString GetString(int i) const;
    int Count() const;

private:
    // Removes the string at i of the held list and returns it; the lock is held by the caller.
    clsString TakeAt(int i);
};

// The writer only appends, with Write (the guarded access of clsProtected); readers take whole
// lines with PopLine or look at everything with Pop.
class clsProtectedString : public clsProtected<clsString> {
public:
    clsProtectedString() = default;
    ~clsProtectedString() override = default;

    // Taking
    // Cuts the text up to and with its first LF from the front and returns it without the LF
    // and then without every trailing CR. Empty, with the text unchanged, when no LF is
    // waiting (a partial line stays until its LF arrives) or the lock fails. Linear in the
    // line: taking every line of a long text costs time in proportion to the text.
    clsString PopLine();
    // The same into line, telling an empty line from none: false, line untouched, when no
    // LF is waiting or the lock fails.
    [[nodiscard]] bool PopLine(clsString& line);
    // A copy of the whole text, left in place; empty when there is none or the lock fails.
    clsString Pop() const;

private:
    // Bytes at the front of the held text that PopLine has returned already; they are cut off
    // in one move once they are half of it. Under mutex_.
    int taken_ = 0;
};

}  // namespace dorvbase
