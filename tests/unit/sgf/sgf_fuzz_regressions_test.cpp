#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "sgf/sgf_collection.h"
#include "sgf/sgf_node.h"

namespace {

// Hostile inputs, among them what the fuzzer found: each loads or is
// refused with an error, never a crash.
TEST(SgfFuzzRegressions, HostileInputsAreLoadedOrRefused) {
    const char* data = std::getenv("VEXLO_TEST_DATA");
    const std::filesystem::path dir =
        std::filesystem::path(data ? data : "tests/data") / "sgf" / "fuzz-regressions";
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        SCOPED_TRACE(entry.path().string());
        files++;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream contents;
        contents << in.rdbuf();
        std::vector<std::string> texts = split_sgf_games(entry.path().string());
        texts.push_back(contents.str());
        for (const std::string& text : texts) {
            SgfNode root;
            try {
                root.load_string(text);
                root.state_after_moves(999);
                root.mainline_moves();
            } catch (const std::runtime_error&) {
            }
        }
        try {
            SgfNode first;
            first.load_file(entry.path().string(), 0);
        } catch (const std::runtime_error&) {
        }
    }
    EXPECT_GT(files, 0);
}

}  // namespace
