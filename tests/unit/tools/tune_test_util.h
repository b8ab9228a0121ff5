/*
 * Helpers shared by the tuning tests: a scratch folder that is entered on construction and deleted
 * on destruction, and a split of captured logs into lines.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "support/file_text.h"

// A scratch folder that is the working directory while the object lives.
class ScratchDir {
public:
    ScratchDir() {
        // mkdtemp overwrites the X characters in place, so this must be a writable array.
        char name[] = "/tmp/vexlo-tune-XXXXXX";
        path = mkdtemp(name);
        char* here = getcwd(nullptr, 0);
        previous = here;
        std::free(here);
        EXPECT_EQ(chdir(path.c_str()), 0);
    }
    ~ScratchDir() {
        // Leaves the folder before deleting it.
        EXPECT_EQ(chdir(previous.c_str()), 0);
        std::string command = "rm -rf " + path;
        EXPECT_EQ(std::system(command.c_str()), 0);
    }
    std::string write(const std::string& name, const std::string& text) const {
        // The temporary stream closes within this statement, so the file is complete on return.
        std::ofstream(path + "/" + name) << text;
        return path + "/" + name;
    }
    bool exists(const std::string& name) const { return access((path + "/" + name).c_str(), F_OK) == 0; }

    std::string path;
    std::string previous;
};

inline std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}
