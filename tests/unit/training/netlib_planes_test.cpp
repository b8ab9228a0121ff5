#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>

#include "network/input_plane_table.h"

namespace {

// The training scripts' plane count, a literal in netlib.py, is the engine's.
TEST(NetlibPlanes, PythonCountIsTheEngines) {
    std::ifstream file(VEXLO_SOURCE_DIR "/training/network/netlib.py");
    ASSERT_TRUE(file) << "cannot read netlib.py";
    const std::regex assignment("PLANES = ([0-9]+)");
    std::smatch match;
    for (std::string line; std::getline(file, line);) {
        if (std::regex_match(line, match, assignment)) {
            EXPECT_EQ(std::stoi(match[1]), input_plane_count);
            return;
        }
    }
    FAIL() << "netlib.py sets no PLANES";
}

}  // namespace
