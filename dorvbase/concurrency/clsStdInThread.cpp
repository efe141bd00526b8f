// clsStdInThread.cpp
// The reader loop over standard input: wait with a timeout, read what is there, split it into
// lines, queue them; between reads, watch the state for a stop request.
#include "dorvbase/concurrency/clsStdInThread.h"

#include <cstring>

#include "dorvbase/concurrency/clsMutexLock.h"
#include "dorvbase/text/BaseUtils.h"
#include "dorvbase/platform/platform.h"

namespace dorvbase {

namespace {

constexpr std::size_t kReadChunk = 4096;  // bytes taken from standard input per read

}  // namespace

clsStdInThread::clsStdInThread() : clsThread("stdin") {}

clsStdInThread::~clsStdInThread() {
    CancelAndWait();
}

bool clsStdInThread::Execute() {
    char chunk[kReadChunk];
    while (GetState() == 1) {
        const platform::WaitResult ready = platform::WaitReadable(platform::kStdInFd, kStopCheckMs);
        if (ready == platform::WaitResult::Timeout) continue;
        const std::int64_t got = ready == platform::WaitResult::Ready
                                     ? platform::ReadSome(platform::kStdInFd, chunk, kReadChunk)
                                     : -1;
        if (got == platform::kReadAgain) continue;
        if (got <= 0) {
            // End of input or a read error: the last line may lack its LF.
            Queue(partial_.data(), static_cast<int>(partial_.size()));
            partial_.clear();
            eof_.store(true);
            break;
        }
        // Every complete line of the chunk is queued before the state is looked at again, so
        // that a stop loses nothing already read.
        const char* begin = chunk;
        const char* end = chunk + got;
        while (begin < end) {
            const char* lf = static_cast<const char*>(std::memchr(begin, '\n', end - begin));
            if (!lf) {
                partial_.append(begin, end);
                break;
            }
            partial_.append(begin, lf);
            Queue(partial_.data(), static_cast<int>(partial_.size()));
            partial_.clear();
            begin = lf + 1;
        }
    }
    return true;
}

void clsStdInThread::Queue(const char* text, int n) {
    const void* nul = std::memchr(text, '\0', static_cast<std::size_t>(n));
    if (nul) n = static_cast<int>(static_cast<const char*>(nul) - text);
    if (n > 0) lines_.PushString(clsString(text, n));
}

clsString clsStdInThread::Pop(bool bWait) {
    if (!bWait) return lines_.PopFirstString();
    for (;;) {
        Sleep_ms(1);
        clsString line = lines_.PopFirstString();
        if (!line.IsEmpty()) return line;
    }
}

clsStdInThread& clsStdInThread::Push(const clsString& line) {
    const clsMutexLock lock(injectionMutex_);
    if (lock.Locked()) lines_.PushString(line);
    return *this;
}

}  // namespace dorvbase
