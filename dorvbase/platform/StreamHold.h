// StreamHold.h
// A C stream's lock held by the calling thread for a scope: the unlocked reads of platform.h
// (ReadStreamByte and its siblings) need one, so that a long run of small reads of a stream
// takes its lock once, and check for it in debug builds.
#pragma once

#include <cstdio>

namespace dorvbase::platform {

// Holds f's lock (HoldStream) from construction to destruction, waiting while another thread
// holds it; a null f holds nothing. Holds of one stream nest (the lock is recursive), and each
// thread keeps the list of its holds, so that Holds can tell whether it may read f unlocked.
// Holds end on the thread that took them, in the reverse order: make them locals.
//
//   const dorvbase::platform::StreamHold hold(file);
//   for (int c; (c = dorvbase::platform::ReadStreamByte(file)) != EOF;) ...
class StreamHold {
public:
    explicit StreamHold(std::FILE* f);
    ~StreamHold();
    StreamHold(const StreamHold&) = delete;
    StreamHold& operator=(const StreamHold&) = delete;

    // Whether the calling thread holds f through a StreamHold; false for a null f.
    [[nodiscard]] static bool Holds(const std::FILE* f);

private:
    std::FILE* file_;          // held, not owned; may be null
    const StreamHold* outer_;  // the thread's hold taken before this one, or null
};

}  // namespace dorvbase::platform
