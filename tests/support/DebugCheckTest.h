// DebugCheckTest.h
// Test fixture base for death tests of the checks that only debug builds make (assert): the
// test is skipped where NDEBUG turns them off, and each death runs in a fresh process, as the
// test programs start threads.
#pragma once

#include <gtest/gtest.h>

class DebugCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
#ifdef NDEBUG
        GTEST_SKIP() << "release build: no debug checks";
#else
        GTEST_FLAG_SET(death_test_style, "threadsafe");
#endif
    }
};
