#pragma once

#include "engine/content/Content.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

// A content root of the test's own in a fresh folder under the temporary directory, named after the
// running test; the root in use before is back, and the folder gone, when this goes out of scope.
class TempContent {
public:
    TempContent()
        : dir_(std::filesystem::temp_directory_path() /
               ("stealth-" + std::to_string(::getpid()) + "-" +
                testing::UnitTest::GetInstance()->current_test_info()->name())),
          previous_(engine::Content::root()) {
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        engine::Content::setRoot(dir_);
    }
    ~TempContent() {
        engine::Content::setRoot(previous_);
        std::filesystem::remove_all(dir_);
    }
    TempContent(const TempContent&) = delete;
    TempContent& operator=(const TempContent&) = delete;

    const std::filesystem::path& dir() const { return dir_; }
    // Writes `text` to `name` (relative to the root), making its folders.
    void write(const std::string& name, const std::string& text) const {
        const std::filesystem::path file = dir_ / name;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }

private:
    std::filesystem::path dir_;
    std::filesystem::path previous_;
};
