#include <climits>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

#include "board/position.h"
#include "book/book_generator.h"
#include "support/file_text.h"

namespace {

void write_file(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Runs each test in a fresh working directory, where BookData.h is written.
class BookGenerator : public testing::Test {
protected:
    void SetUp() override {
        char cwd[PATH_MAX];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        old_dir_ = cwd;
        dir_ = testing::TempDir() + "bookgen_" + std::to_string(getpid()) + "_" +
               testing::UnitTest::GetInstance()->current_test_info()->name();
        ASSERT_EQ(system(("rm -rf '" + dir_ + "' && mkdir -p '" + dir_ + "'").c_str()), 0);
        ASSERT_EQ(chdir(dir_.c_str()), 0);
    }
    void TearDown() override {
        ASSERT_EQ(chdir(old_dir_.c_str()), 0);
        ASSERT_EQ(system(("rm -rf '" + dir_ + "'").c_str()), 0);
    }

    // Runs the generator on the collection; returns what it printed.
    std::string generate(const std::string& collection) {
        write_file("games.sgf", collection);
        testing::internal::CaptureStderr();
        generate_book("games.sgf");
        return testing::internal::GetCapturedStderr();
    }

    std::string old_dir_;
    std::string dir_;
};

uint64_t key_after_black_stone(int x, int y) {
    Position position;
    position.init(19, 7.5f);
    if (x >= 0) position.play_move(black, position.vertex_of(x, y));
    return position.canonical_hash();
}

TEST(BookSourceText, EntriesInKeyOrderWithFullKeys) {
    EXPECT_EQ(book_source_text({}), "static std::unordered_map<uint64, int> book_data = {\n};\n");
    EXPECT_EQ(book_source_text({{0x8000000000000000ULL, 11},
                                {4095, 12},
                                {0xFFFFFFFFFFFFFFFFULL, 78879},
                                {0x123456789ULL, 10}}),
              "static std::unordered_map<uint64, int> book_data = {\n"
              "{0x00000FFF, 12},\n"
              "{0x123456789, 10},\n"
              "{0x8000000000000000, 11},\n"
              "{0xFFFFFFFFFFFFFFFF, 78879}};\n");
}

TEST_F(BookGenerator, CountsMainLinesOf19x19Games) {
    ASSERT_EQ(key_after_black_stone(-1, 0), 0x792F9903A20977ECULL);
    ASSERT_EQ(key_after_black_stone(3, 3), 0x07962765DC8B554EULL);

    std::string games;
    // Ten games open on a 4-4 point, in each corner in turn: one key.
    const char* star[] = {"dd", "pd", "dp", "pp"};
    for (int i = 0; i < 10; i++) games += std::string("(;GM[1]SZ[19];B[") + star[i % 4] + "];W[jj])\n";
    // Nine on a 3-3 point: one short of the threshold.
    const char* corner[] = {"cc", "qc", "cq", "qq"};
    for (int i = 0; i < 9; i++) games += std::string("(;SZ[19];B[") + corner[i % 4] + "];W[jj])";
    games += "(;SZ[9];B[cc];W[gg])";      // another size: nothing
    games += "(;GM[1];B[dd];W[pp])";      // no size: 19x19
    games += "(;GM[2]SZ[19];B[dd];W[pp])";  // refused before the board: nothing
    games += "(;SZ[19];B[dd];B[pp])";     // two black moves: the empty board only
    games += "(;SZ[19]B[dd];W[pp])";      // a root move is not played: nothing
    games += "(;SZ[19];B[dd];W[dd];B[aa])";  // refused at the second move
    games += "(;SZ[19];B[dd];W[zz])";     // a point off the board ends the walk

    const std::string progress = generate(games);
    EXPECT_EQ(progress,
              "Total games in file: 26\n"
              "3 total positions\n"
              "2 filtered positions\n");
    EXPECT_EQ(read_file("BookData.h"),
              "static std::unordered_map<uint64, int> book_data = {\n"
              "{0x7962765DC8B554E, 12},\n"
              "{0x792F9903A20977EC, 23}};\n");
}

TEST_F(BookGenerator, HandicapGamesStartWithWhitesMove) {
    std::string games;
    for (int i = 0; i < 10; i++) games += "(;SZ[19]HA[2]AB[dd][pp];W[pd];B[dp])";
    generate(games);
    Position position;
    position.init(19, 7.5f);
    position.play_move(black, position.vertex_of(3, 15));
    position.play_move(black, position.vertex_of(15, 3));
    Position after = position;
    after.play_move(white, after.vertex_of(15, 15));
    std::map<uint64_t, int> expected{{position.canonical_hash(), 10}, {after.canonical_hash(), 10}};
    EXPECT_EQ(read_file("BookData.h"), book_source_text(expected));
}

TEST_F(BookGenerator, EmptyCollection) {
    EXPECT_EQ(generate(""), "Total games in file: 0\n0 total positions\n0 filtered positions\n");
    EXPECT_EQ(read_file("BookData.h"), "static std::unordered_map<uint64, int> book_data = {\n};\n");
}

TEST_F(BookGenerator, ProgressEveryHundredGames) {
    std::string games;
    for (int i = 0; i < 99; i++) games += "(;SZ[19];B[dd])";
    EXPECT_EQ(generate(games), "Total games in file: 99\n1 total positions\n1 filtered positions\n");
    games += "(;SZ[19];B[dd])";
    EXPECT_EQ(generate(games),
              "Total games in file: 100\nGame 100, 1 total positions\n"
              "1 total positions\n1 filtered positions\n");
}

TEST_F(BookGenerator, UnreadableInputLeavesTheOldBook) {
    write_file("BookData.h", "old");
    testing::internal::CaptureStderr();
    try {
        generate_book("missing.sgf");
        ADD_FAILURE();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Error opening file");
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(read_file("BookData.h"), "old");
    generate("(;SZ[19];B[dd])");
    EXPECT_EQ(read_file("BookData.h"), "static std::unordered_map<uint64, int> book_data = {\n};\n");
}

}  // namespace
