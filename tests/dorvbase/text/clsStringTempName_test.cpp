// clsStringTempName_test.cpp
// Temporary file names: their form, and no two alike across threads.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

#include "dorvbase/text/clsString.h"

namespace {

using dorvbase::clsString;

// Accepts only '0' to '9' and 'A' to 'F'. An empty text also passes, so callers check the length
// themselves.
bool IsUpperHex(const std::string& text) {
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
    }
    return true;
}

// A temporary name is 32 uppercase hex characters, a '.', and the extension exactly as given. The
// '.' is still written for an empty extension, and an extension holding its own dots is kept
// whole.
TEST(clsStringTempName, FormIsDigestDotExtension) {
    struct Case {
        const char* ext;
        const char* tail;
    };
    // The tail is the expected text after the 32 hex characters, dot included.
    const Case cases[] = {{"tmp", ".tmp"}, {"", "."}, {"tar.gz", ".tar.gz"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ext);
        const std::string name = clsString::TempFileName(c.ext).c_str();
        ASSERT_EQ(name.size(), 32 + std::string(c.tail).size());
        EXPECT_TRUE(IsUpperHex(name.substr(0, 32))) << name;
        EXPECT_EQ(name.substr(32), c.tail);
    }
    // Two calls in a row must differ.
    EXPECT_NE(clsString::TempFileName("tmp"), clsString::TempFileName("tmp"));
}

// Each thread writes only its own vector, so the test needs no lock, and the threads are joined
// before any vector is read. The set counts every distinct name, so its size equals the total only
// when no name repeats across threads.
TEST(clsStringTempName, NamesAreUniqueAcrossThreads) {
    constexpr int kThreads = 4;
    constexpr int kNames = 500;
    std::vector<std::vector<std::string>> names(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // The thread index t is captured by value, so each thread keeps its own index as the loop
        // goes on.
        threads.emplace_back([&names, t] {
            for (int i = 0; i < kNames; ++i) {
                names[t].push_back(clsString::TempFileName("tmp").c_str());
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    std::set<std::string> all;
    for (const auto& list : names) all.insert(list.begin(), list.end());
    EXPECT_EQ(all.size(), static_cast<std::size_t>(kThreads * kNames));
}

}  // namespace
