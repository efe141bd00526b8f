// clsLogWriter.h
// Appends to a log that may be a regular file, a device or a named pipe without ever waiting
// on it: the file is opened once, for writing only and without blocking; what a pipe cannot
// take at once waits in a bounded buffer and goes out, in order, on later calls.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace dorvbase {

// Every failure closes the log and drops what it held; the caller tells it once. The error
// numbers are the system's, and EAGAIN: the reader does not keep up (more than kMaxPending
// bytes unread, or bytes still unread when Close's wait ends).
class clsLogWriter {
public:
    static constexpr std::size_t kMaxPending = 1 << 20;  // bytes held for a slow reader

    clsLogWriter() = default;
    ~clsLogWriter();  // closes without waiting; what is held is dropped
    clsLogWriter(const clsLogWriter&) = delete;
    clsLogWriter& operator=(const clsLogWriter&) = delete;

    // Opening
    // Closes an open log without waiting, then opens the file at path for appending (made when
    // missing); a pipe without a reader is refused at once (ENXIO), not waited for. From then
    // on a pipe whose reader leaves fails a write (EPIPE) instead of ending the process. 0, or
    // the error number.
    [[nodiscard]] int Open(const char* path);
    bool IsOpen() const { return fd_ >= 0; }

    // Writing; on a log that is not open each does nothing and gives 0
    // Appends the bytes whole, after those held, and writes what the file takes now. 0, or
    // the error number of the failure that closed the log.
    [[nodiscard]] int Append(std::string_view bytes);
    // Writes what is held as far as the file takes it now; 0 or an error as Append.
    [[nodiscard]] int Flush();
    // Writes what is held, waiting at most waitMs in all for a reader to take it, and closes.
    // 0 when everything was written, else the error number (EAGAIN: the wait ended first).
    [[nodiscard]] int Close(int waitMs);

    // Bytes held for the reader.
    std::size_t Pending() const { return pending_.size(); }

private:
    // Writes what is held, waiting at most waitMs; 0 with the rest still held, or the error
    // number after closing.
    int Write(int waitMs);
    // Closes the file and drops what is held; error.
    int Fail(int error);

    int fd_ = -1;          // open for appending, non-blocking; -1: no log
    std::string pending_;  // bytes not yet written, in order; capacity reused
};

}  // namespace dorvbase
