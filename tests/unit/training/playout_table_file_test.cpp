#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>
#include <string>

#include "playout/pattern_groups.h"
#include "playout/playout_patterns.h"
#include "training/playout_table_file.h"

namespace {

std::string temp_path() {
    char name[] = "/tmp/playout_table_XXXXXX";
    const int fd = mkstemp(name);
    EXPECT_GE(fd, 0);
    close(fd);
    return name;
}

PlayoutTableFile compiled_in_table() {
    PlayoutTableFile table;
    table.header = {"Generated for a test.", "  gen_playout_patterns OUT.cpp GAMES.sgf"};
    for (int i = 0; i < playout_pattern_count; i++) {
        table.codes.push_back(playout_pattern_codes[i]);
        table.weights.push_back(playout_pattern_weights[i]);
    }
    return table;
}

TEST(PlayoutTableFile, WhatIsWrittenReadsBackTheSame) {
    const PlayoutTableFile table = compiled_in_table();
    const std::string path = temp_path();
    ASSERT_TRUE(write_playout_table(path, table));
    PlayoutTableFile read;
    ASSERT_TRUE(read_playout_table(path, read));
    EXPECT_EQ(read.header, table.header);
    EXPECT_EQ(read.codes, table.codes);
    ASSERT_EQ(read.weights.size(), table.weights.size());
    for (size_t i = 0; i < table.weights.size(); i++) {
        // The file keeps seven significant digits, as the compiled-in table does.
        EXPECT_FLOAT_EQ(static_cast<float>(read.weights[i]), playout_pattern_weights[i]) << i;
    }
    std::remove(path.c_str());
}

TEST(PlayoutTableFile, AFileWithoutATableIsRefused) {
    const std::string path = temp_path();
    FILE* out = std::fopen(path.c_str(), "w");
    std::fputs("// only a comment\nint x;\n", out);
    std::fclose(out);
    PlayoutTableFile read;
    EXPECT_FALSE(read_playout_table(path, read));
    EXPECT_FALSE(read_playout_table("/nonexistent/table.cpp", read));
    std::remove(path.c_str());
}

TEST(PlayoutTableFile, FoldingScalesExactlyTheCodesOfEachGroup) {
    PlayoutTableFile table = compiled_in_table();
    std::vector<float> factors = neutral_group_factors();
    const int scaled = pattern_group(table.codes[0]);
    factors[scaled] = 3.0f;
    fold_group_factors(table, factors);
    int changed = 0;
    for (size_t i = 0; i < table.codes.size(); i++) {
        const bool in_group = pattern_group(table.codes[i]) == scaled;
        const double expected = playout_pattern_weights[i] * (in_group ? 3.0 : 1.0);
        EXPECT_DOUBLE_EQ(table.weights[i], expected) << i;
        changed += in_group;
    }
    EXPECT_GT(changed, 0);
    EXPECT_LT(changed, playout_pattern_count);
}

}  // namespace
