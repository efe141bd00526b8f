// clsTSafeOutput.cpp
// Whole-line writes to std::cout under one mutex, and the pending lines of buffered mode.
#include "dorvbase/concurrency/clsTSafeOutput.h"

#include <cstring>
#include <iostream>

namespace dorvbase {

clsTSafeOutput::clsTSafeOutput(bool direct) : direct_(direct) {}

clsTSafeOutput::~clsTSafeOutput() {
    Flush(std::cout);
}

clsTSafeOutput& clsTSafeOutput::Push(const clsString& text, bool bNewLine) {
    if (!mutex_.Lock()) return *this;
    try {
        if (direct_.load()) {
            std::cout.write(text.c_str(), static_cast<std::streamsize>(std::strlen(text.c_str())));
            if (bNewLine) std::cout.put('\n').flush();
        } else {
            const int last = pending_.Count() - 1;
            if (clsString* line = pending_.GetItem(last)) {
                *line += text;
            } else {
                pending_.cAdd(text, 1);
            }
            if (bNewLine) pending_.cAdd(clsString(), 1);
        }
    } catch (...) {
        // A failed allocation: the text is lost, the mutex is not.
    }
    mutex_.UnLock();
    return *this;
}

void clsTSafeOutput::Flush(std::ostream& out) {
    if (!mutex_.TryLock()) return;
    if (pending_.Count() > 0) {
        for (int i = 0; i < pending_.Count(); ++i) {
            const clsString* line = pending_.GetItem(i);
            if (line && !line->IsEmpty()) out << line->c_str() << '\n' << std::flush;
        }
        out.flush();
        pending_.Clear(true, false);
    }
    mutex_.UnLock();
}

clsString clsTSafeOutput::Pop() {
    if (!mutex_.TryLock()) return clsString();
    clsString first;
    if (const clsString* line = pending_.GetItem(0)) {
        first = *line;
        pending_.Remove(0, true);
    }
    mutex_.UnLock();
    return first;
}

void clsTSafeOutput::SetDirectOutput(bool direct) {
    const bool wasDirect = direct_.exchange(direct);
    if (direct && !wasDirect) Flush(std::cout);
}

}  // namespace dorvbase
