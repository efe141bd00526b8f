// FilePtr.h
// A stdio file that closes itself when it goes.
//
//   const dorvbase::FilePtr file(dorvbase::platform::OpenFile(path, "rb"));
//   if (!file) return false;
//   std::fread(buffer, 1, n, file.get());
#pragma once

#include <cstdio>
#include <memory>

namespace dorvbase {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace dorvbase
