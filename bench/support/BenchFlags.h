// BenchFlags.h
// The flags a benchmark program reads itself before Google Benchmark sees the arguments, such
// as --large for the runs that take minutes and several GB.
#pragma once

#include <cstring>

// True when flag is among the arguments; every copy of it is taken out of argv and argc.
inline bool TakeFlag(int& argc, char** argv, const char* flag) {
    int kept = 1;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], flag) != 0) argv[kept++] = argv[i];
    const bool found = kept < argc;
    argc = kept;
    return found;
}
