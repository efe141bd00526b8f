// platform_posix.cpp
// POSIX forms of the platform wrappers: the only file of the library that includes the
// system headers (<strings.h>, <time.h>, <sys/stat.h>, ...).
#include "dorvbase/platform.h"

#include <cerrno>

#include <strings.h>
#include <sys/stat.h>
#include <time.h>

namespace dorvbase::platform {

int CaseCompare(const char* a, const char* b) {
    return strcasecmp(a, b);
}

int CaseCompareN(const char* a, const char* b, std::size_t n) {
    return strncasecmp(a, b, n);
}

bool SleepMicroseconds(std::uint64_t us) {
    timespec wait{};
    wait.tv_sec = static_cast<time_t>(us / 1000000);
    wait.tv_nsec = static_cast<long>(us % 1000000) * 1000;
    // nanosleep leaves the time still to wait in `left` when a signal interrupts it.
    timespec left{};
    while (nanosleep(&wait, &left) != 0) {
        if (errno != EINTR) return false;
        wait = left;
    }
    return true;
}

bool LocalTime(std::time_t t, std::tm& out) {
    return localtime_r(&t, &out) != nullptr;
}

bool MakeDirectory(const char* path) {
    return mkdir(path, 0777) == 0;
}

}  // namespace dorvbase::platform
