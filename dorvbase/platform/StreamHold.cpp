// StreamHold.cpp
// The holds of each thread, innermost first, linked through the holds themselves.
#include "dorvbase/platform/StreamHold.h"

#include <cassert>

#include "dorvbase/platform/platform.h"

namespace dorvbase::platform {

namespace {

thread_local const StreamHold* innermost = nullptr;  // the calling thread's last hold

}  // namespace

StreamHold::StreamHold(std::FILE* f) : file_(f), outer_(innermost) {
    if (file_) HoldStream(file_);
    innermost = this;
}

StreamHold::~StreamHold() {
    assert(innermost == this && "stream holds end in the reverse order, on their own thread");
    innermost = outer_;
    if (file_) ReleaseStream(file_);
}

bool StreamHold::Holds(const std::FILE* f) {
    if (!f) return false;
    for (const StreamHold* hold = innermost; hold; hold = hold->outer_)
        if (hold->file_ == f) return true;
    return false;
}

}  // namespace dorvbase::platform
