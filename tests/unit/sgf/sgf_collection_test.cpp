#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sgf/sgf_collection.h"
#include "temp_file.h"

namespace {

struct SplitCase {
    const char* name;
    std::string file;
    std::vector<std::string> games;  // as split, each with its closing ")"
};

class SplitTest : public testing::TestWithParam<SplitCase> {};

// All three operations agree on every file.
TEST_P(SplitTest, SplitExtractAndCountAgree) {
    const SplitCase& c = GetParam();
    TempFile file(c.file);
    EXPECT_EQ(split_sgf_games(file.path()), c.games);
    EXPECT_EQ(split_sgf_text(c.file), c.games);
    EXPECT_EQ(count_sgf_games(file.path()), static_cast<int>(c.games.size()));
    for (size_t n = 0; n < c.games.size(); n++) {
        EXPECT_EQ(extract_sgf_game(file.path(), static_cast<int>(n)),
                  c.games[n].substr(0, c.games[n].size() - 1));
    }
    try {
        extract_sgf_game(file.path(), static_cast<int>(c.games.size()));
        ADD_FAILURE() << "a game past the last one";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "No SGF game in file");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Collections, SplitTest,
    testing::Values(
        SplitCase{"OneGame", "(;GM[1]SZ[19];B[pd];W[dp])\n", {"GM[1]SZ[19];B[pd];W[dp])"}},
        SplitCase{"TwoGames", "(;GM[1];B[aa])\n(;GM[1];W[bb])", {"GM[1];B[aa])", "GM[1];W[bb])"}},
        SplitCase{"Variations", "(;SZ[9](;B[aa])(;B[bb];W[cc]))", {"SZ[9](;B[aa])(;B[bb];W[cc]))"}},
        SplitCase{"ParenthesesInComment", "(;C[a) smile (]B[aa])(;B[bb])",
                  {"C[a) smile (]B[aa])", "B[bb])"}},
        SplitCase{"EscapedBracketKeepsValueOpen", "(;C[x\\] ) still comment]B[aa])",
                  {"C[x\\] ) still comment]B[aa])"}},
        SplitCase{"EscapedBackslashEndsValue", "(;C[x\\\\])(;B[bb])", {"C[x\\\\])", "B[bb])"}},
        SplitCase{"SpaceBeforeRootSemicolon", "( \n;GM[1])", {"GM[1])"}},
        SplitCase{"StrayCloseOutsideGames", ")\n(;B[aa]))(;B[bb])", {"B[aa])", "B[bb])"}},
        SplitCase{"GameOpenAtEnd", "(;B[aa])(;B[bb]", {"B[aa])"}},
        SplitCase{"HighBytesBeforeClose", "(;C[\xc3\xa9]PB[\xe6\x9d\x8e])(;B[aa])",
                  {"C[\xc3\xa9]PB[\xe6\x9d\x8e])", "B[aa])"}},
        SplitCase{"Empty", "", {}},
        SplitCase{"NoGames", "just text\n", {}},
        // Only a "(" with the root node's ";" opens a game.
        SplitCase{"GroupsWithoutRootAreSkipped", "text (see below) ()\n(;B[aa](;W[bb]))(x(;B[cc]))",
                  {"B[aa](;W[bb]))"}},
        SplitCase{"Unterminated", "(;SZ[9];B[ee];W[cc", {}}),
    [](const testing::TestParamInfo<SplitCase>& info) { return info.param.name; });

TEST(SgfCollection, MissingFileRaisesOpenError) {
    const std::string missing = testing::TempDir() + "no_such_dir/none.sgf";
    for (auto operation : {+[](const std::string& f) { split_sgf_games(f); },
                           +[](const std::string& f) { extract_sgf_game(f, 0); },
                           +[](const std::string& f) { count_sgf_games(f); }}) {
        try {
            operation(missing);
            ADD_FAILURE() << "no error raised";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "Error opening file");
        }
    }
    EXPECT_THROW(split_sgf_games(""), std::runtime_error);
}

// Devices, pipes and folders are not read: /dev/zero would never end.
TEST(SgfCollection, OnlyRegularFilesAreRead) {
    for (const std::string& path : {std::string("/dev/zero"), std::string("/dev/null"),
                                    std::string("/dev/stdin"), testing::TempDir()}) {
        try {
            extract_sgf_game(path, 0);
            ADD_FAILURE() << path;
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "Error opening file") << path;
        }
        EXPECT_THROW(count_sgf_games(path), std::runtime_error) << path;
    }
}

// One game is looked for in a bounded number of bytes; a game that ends in
// time loads from a larger file.
TEST(SgfCollection, GameMustEndWithinTheByteBound) {
    const std::string game = "(;B[aa])";
    TempFile file(std::string(100, ' ') + game + std::string(1000, ' '));
    try {
        extract_sgf_game(file.path(), 0, 100 + game.size() - 1);
        ADD_FAILURE() << "no bound";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "File too large");
    }
    EXPECT_EQ(extract_sgf_game(file.path(), 0, 100 + game.size()), "B[aa]");
}

TEST(SgfCollection, StrayBracketPrintsTagErrorWithLineNumber) {
    struct Case {
        std::string file;
        std::string message;
        size_t games;
    };
    const Case cases[] = {
        {"](;B[aa])", "Tag error on line 0", 1},
        {"(;B[aa]\n\n]W[bb])", "Tag error on line 2", 1},
        {"(;B[aa]]])", "Tag error on line 0Tag error on line 0", 1},
        // After a stray bracket, values are still told apart from the tree.
        {"(;]C[)](;B[aa]))", "Tag error on line 0", 1},
    };
    for (const Case& c : cases) {
        TempFile file(c.file);
        testing::internal::CaptureStderr();
        size_t games = split_sgf_games(file.path()).size();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message) << c.file;
        EXPECT_EQ(games, c.games) << c.file;
    }
}

}  // namespace
