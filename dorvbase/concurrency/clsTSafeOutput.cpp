// clsTSafeOutput.cpp
// Whole-line writes to std::cout under one mutex, and the pending lines of buffered mode.
#include "dorvbase/concurrency/clsTSafeOutput.h"

#include <cstring>
#include <iostream>

#include "dorvbase/concurrency/clsMutexLock.h"

namespace dorvbase {

clsTSafeOutput::clsTSafeOutput(bool direct) : direct_(direct) {}

clsTSafeOutput::~clsTSafeOutput() {
    Flush(std::cout);
}

clsTSafeOutput& clsTSafeOutput::Push(const clsString& text, bool bNewLine) {
    const clsMutexLock lock(mutex_);
    if (!lock.Locked()) return *this;
    try {
        if (direct_.load()) {
            std::cout.write(text.c_str(), static_cast<std::streamsize>(std::strlen(text.c_str())));
            if (bNewLine) std::cout.put('\n').flush();
        } else {
            // With no pending line, last is -1 and the text starts the first pending line instead.
            const int last = pending_.Count() - 1;
            if (clsString* line = pending_.GetItem(last)) {
                *line += text;
            } else {
                pending_.cAdd(text, 1);
            }
            // The new empty line is where the next Push appends: Push("a", true) then Push("b",
            // false) leaves the lines "a" and "b".
            if (bNewLine) pending_.cAdd(clsString(), 1);
        }
    } catch (...) {
        // A failed allocation: the text is lost, the mutex is not.
    }
    return *this;
}

void clsTSafeOutput::Flush(std::ostream& out) {
    // Only tried, never waited for, so the destructor's flush writes nothing while another thread
    // holds the mutex.
    const clsMutexLock lock(mutex_, std::try_to_lock);
    if (!lock.Locked()) return;
    if (pending_.Count() > 0) {
        for (int i = 0; i < pending_.Count(); ++i) {
            const clsString* line = pending_.GetItem(i);
            // Skipping empty lines keeps the open line left by a final bNewLine from printing as a
            // blank line, and also drops any line that stayed empty.
            if (line && !line->IsEmpty()) out << line->c_str() << '\n' << std::flush;
        }
        out.flush();
        pending_.Clear(true, false);
    }
}

clsString clsTSafeOutput::Pop() {
    const clsMutexLock lock(mutex_, std::try_to_lock);
    if (!lock.Locked()) return clsString();
    clsString first;
    if (const clsString* line = pending_.GetItem(0)) {
        first = *line;
        pending_.Remove(0, true);
    }
    return first;
}

void clsTSafeOutput::SetDirectOutput(bool direct) {
    // The exchange makes only a switch from buffered to direct flush, so setting direct twice
    // writes nothing extra.
    const bool wasDirect = direct_.exchange(direct);
    if (direct && !wasDirect) Flush(std::cout);
}

}  // namespace dorvbase
