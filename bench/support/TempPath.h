// TempPath.h
// A fresh file name in the temporary folder for a benchmark's file; the file, and a SQLite
// journal beside it, are removed with the object.
#pragma once

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

struct TempPath {
    explicit TempPath(const char* extension)
        : path((std::filesystem::temp_directory_path() /
                ("velmora_bench_" +
                 std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) +
                 extension))
                   .string()) {}
    ~TempPath() {
        std::remove(path.c_str());
        std::remove((path + "-journal").c_str());
    }
    TempPath(const TempPath&) = delete;
    TempPath& operator=(const TempPath&) = delete;

    std::string path;
};
