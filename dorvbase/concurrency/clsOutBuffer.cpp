// clsOutBuffer.cpp
// Output through sfout with a bounded history of what was written.
#include "dorvbase/concurrency/clsOutBuffer.h"

#include "dorvbase/concurrency/clsTSafeOutput.h"

namespace dorvbase {

void clsOutBuffer::PushOut(const clsString& text, bool bNewLine) {
    sfout.Push(text, bNewLine);
    if (bNewLine) {
        history_.PushString(text);
        while (history_.Count() > kMaxHistory) history_.PopFirstString();
    } else {
        history_.PushString(history_.PopLastString() + text);
    }
}

}  // namespace dorvbase
