// TempFolder.h
// Test fixture bases: a fresh folder under the system's temporary directory for each
// test, named after the test and removed with everything in it afterwards; and the same
// folder made the working folder for code that writes files of fixed names there.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <string_view>

class TempFolderTest : public ::testing::Test {
protected:
    // Folder lifetime
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "_" + info->name();
        std::replace(name.begin(), name.end(), '/', '_');  // parameterised names
        dir_ = std::filesystem::temp_directory_path() /
               (name + "_" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // Files in the folder
    // `name` is relative to the folder; a full path is taken as it stands.
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    // Writes `content` byte for byte; returns the file's full path.
    std::string Write(const std::string& name, std::string_view content) const {
        const std::string path = Path(name);
        std::ofstream(path, std::ios::binary)
            .write(content.data(), static_cast<std::streamsize>(content.size()));
        return path;
    }
    // Names in the folder, hidden ones included.
    std::set<std::string> Names() const {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir_))
            names.insert(entry.path().filename().string());
        return names;
    }
    // The whole file, or "" if it cannot be read.
    std::string Read(const std::string& name) const {
        std::ifstream in(Path(name), std::ios::binary);
        std::ostringstream text;  // in one piece: by the character is slow in a debug build
        text << in.rdbuf();
        return std::move(text).str();
    }

    std::filesystem::path dir_;  // this test's folder
};

// The test runs inside its folder: files the code names without a folder land there.
class WorkingFolderTest : public TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_);
    }
    void TearDown() override {
        std::filesystem::current_path(previous_);
        TempFolderTest::TearDown();
    }

private:
    std::filesystem::path previous_;  // the working folder before the test
};
