/*
 * Names a folder after the running test plus a random number, creates it on construction and
 * deletes it with its contents on destruction.
 */
#pragma once
// A unique temporary folder removed at the end of the test; Write() puts text files into it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

class TempDir {
public:
    TempDir() {
        std::random_device rd;
        auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string("campus-") + (info ? info->name() : "test") + "-" + std::to_string(rd());
        path_ = std::filesystem::temp_directory_path() / name;
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        // The error_code overload reports failure without a filesystem_error, which would end the
        // program if it left this destructor.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path Write(const std::string& rel, const std::string& text) const {
        auto p = path_ / rel;
        // An ofstream creates no folders, so for "a/b.txt" the folder "a" must be made first.
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
        return p;
    }

private:
    std::filesystem::path path_;
};
