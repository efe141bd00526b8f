// platform_posix.cpp
// POSIX forms of the platform wrappers: the only file of the library that includes the
// system headers (<strings.h>, <time.h>, <sys/stat.h>, ...).
#include "dorvbase/platform.h"

#include <cerrno>
#include <cstdlib>
#include <cwchar>

#include <locale.h>
#include <strings.h>
#include <sys/stat.h>
#include <time.h>

namespace dorvbase::platform {

namespace {

// The UTF-8 character locale, made once and kept for the life of the process; null when the
// system has none.
locale_t Utf8Locale() {
    static const locale_t utf8 = [] {
        constexpr const char* kNames[] = {"C.UTF-8", "C.utf8", "en_US.UTF-8", "UTF-8"};
        for (const char* name : kNames)
            if (locale_t loc = newlocale(LC_CTYPE_MASK, name, static_cast<locale_t>(nullptr)))
                return loc;
        return static_cast<locale_t>(nullptr);
    }();
    return utf8;
}

// Switches the calling thread to the UTF-8 locale for its lifetime.
class ScopedUtf8Locale {
public:
    ScopedUtf8Locale() : previous_(Utf8Locale() ? uselocale(Utf8Locale()) : nullptr) {}
    ~ScopedUtf8Locale() {
        if (previous_) uselocale(previous_);
    }
    ScopedUtf8Locale(const ScopedUtf8Locale&) = delete;
    ScopedUtf8Locale& operator=(const ScopedUtf8Locale&) = delete;

private:
    locale_t previous_;  // the thread's locale before, restored at the end
};

}  // namespace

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

std::size_t MultiByteToWide(wchar_t* dst, const char* src, std::size_t n) {
    const ScopedUtf8Locale utf8;
    return std::mbstowcs(dst, src, n);
}

std::size_t WideToMultiByte(char* dst, const wchar_t* src, std::size_t n) {
    const ScopedUtf8Locale utf8;
    std::mbstate_t state{};
    return std::wcsrtombs(dst, &src, n, &state);
}

}  // namespace dorvbase::platform
