// platform.h
// Small wrappers over the operating-system calls of the base library. Their POSIX forms live in
// platform_posix.cpp, the one file of the library that includes POSIX headers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>

namespace dorvbase::platform {

// Text comparison
// Case-insensitive comparison of two C texts, ASCII letters folded (strcasecmp); both non-null.
int CaseCompare(const char* a, const char* b);
// As CaseCompare over at most the first n bytes (strncasecmp).
int CaseCompareN(const char* a, const char* b, std::size_t n);

// Sleeping
// Suspends the calling thread for us microseconds; a signal does not shorten the wait.
// False only when the system refuses the wait.
bool SleepMicroseconds(std::uint64_t us);

// Time
// Breaks the calendar time t down into local time (localtime_r, safe in any thread); false
// when the system cannot convert it.
[[nodiscard]] bool LocalTime(std::time_t t, std::tm& out);

// Files and directories
// Creates one directory with mode 0777 less the process mask; true on success.
[[nodiscard]] bool MakeDirectory(const char* path);

// Character conversion
// Both run in a UTF-8 locale whatever the process locale is (the current one when the system
// has no UTF-8 locale). MultiByteToWide converts src up to its first NUL into at most n wide
// characters at dst, adding the zero one when it fits (mbstowcs). WideToMultiByte converts the
// zero-terminated src into at most n bytes at dst, adding the NUL when it fits, or only counts
// the bytes when dst is null (wcsrtombs). Each returns the count converted without the
// terminator, or static_cast<std::size_t>(-1) for a text it cannot convert.
std::size_t MultiByteToWide(wchar_t* dst, const char* src, std::size_t n);
std::size_t WideToMultiByte(char* dst, const wchar_t* src, std::size_t n);

}  // namespace dorvbase::platform
