#pragma once

#include <fstream>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

// A file under the test's temporary directory, removed with the object.
class TempFile {
public:
    explicit TempFile(const std::string& contents) {
        static int counter = 0;
        path_ = testing::TempDir() + "sgf_test_" + std::to_string(getpid()) + "_" +
                std::to_string(counter++) + ".sgf";
        std::ofstream(path_, std::ios::binary) << contents;
    }
    ~TempFile() { std::remove(path_.c_str()); }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};
