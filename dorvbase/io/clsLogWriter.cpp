// clsLogWriter.cpp
// The log appender: one non-blocking descriptor, a bounded buffer of what a slow reader has
// not taken yet, and a short, bounded wait at the close.
#include "dorvbase/io/clsLogWriter.h"

#include <cerrno>

#include "dorvbase/platform/platform.h"

namespace dorvbase {

clsLogWriter::~clsLogWriter() {
    platform::CloseFd(fd_);
}

int clsLogWriter::Open(const char* path) {
    Fail(0);
    platform::IgnoreBrokenPipe();
    int error = 0;
    fd_ = platform::OpenForAppend(path, error);
    return error;
}

int clsLogWriter::Append(std::string_view bytes) {
    if (fd_ < 0) return 0;
    pending_.append(bytes);  // one write below keeps the bytes whole in a regular file
    if (const int error = Write(0); error != 0) return error;
    return pending_.size() > kMaxPending ? Fail(EAGAIN) : 0;
}

int clsLogWriter::Flush() {
    return fd_ < 0 || pending_.empty() ? 0 : Write(0);
}

int clsLogWriter::Close(int waitMs) {
    if (fd_ < 0) return 0;
    if (const int error = Write(waitMs); error != 0) return error;
    return Fail(pending_.empty() ? 0 : EAGAIN);
}

int clsLogWriter::Write(int waitMs) {
    errno = 0;
    const std::size_t written = platform::WriteAll(fd_, pending_.data(), pending_.size(), waitMs);
    const int error = errno;
    pending_.erase(0, written);
    if (pending_.empty() || error == EAGAIN || error == EWOULDBLOCK) return 0;
    return Fail(error != 0 ? error : EIO);
}

int clsLogWriter::Fail(int error) {
    platform::CloseFd(fd_);
    fd_ = -1;
    pending_.clear();
    return error;
}

}  // namespace dorvbase
