// clsInitThreads.h
// Prepares the thread library before any other global makes a mutex. Its one object,
// objInitThreads, is the first global built at start-up (Globals.cpp). On POSIX there is
// nothing to prepare.
#pragma once

namespace dorvbase {

class clsInitThreads {
public:
    clsInitThreads() = default;
    virtual ~clsInitThreads() = default;
    clsInitThreads(const clsInitThreads&) = delete;
    clsInitThreads& operator=(const clsInitThreads&) = delete;

    bool Ok() const { return true; }
};

extern clsInitThreads objInitThreads;

}  // namespace dorvbase
