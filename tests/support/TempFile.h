// TempFile.h
// A temporary file for the tests of binary records: it vanishes when closed; bytes go in
// whole and come back whole, the position left at the start. Bytes is std::string or a
// vector of unsigned char.
#pragma once

#include <cstdio>
#include <string>

template <class Bytes = std::string>
class TempFile {
public:
    TempFile() : f_(std::tmpfile()) {}
    explicit TempFile(const Bytes& bytes) : TempFile() { Write(bytes); }
    ~TempFile() {
        if (f_) std::fclose(f_);
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    std::FILE* get() const { return f_; }
    // Writes bytes at the position, then goes back to the start.
    void Write(const Bytes& bytes) {
        if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f_);
        std::rewind(f_);
    }
    // Every byte of the file; leaves the position at the start.
    Bytes All() const {
        std::rewind(f_);
        Bytes bytes;
        for (int c; (c = std::fgetc(f_)) != EOF;)
            bytes.push_back(static_cast<typename Bytes::value_type>(c));
        std::rewind(f_);
        return bytes;
    }

private:
    std::FILE* f_;
};
