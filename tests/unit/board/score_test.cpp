#include <gtest/gtest.h>

#include "board/board.h"
#include "board_setup.h"

TEST(BoardScore, AreaScores) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        float komi, quick, tromp_taylor;
    };
    const Case cases[] = {
        {"empty board", {".....", ".....", ".....", ".....", "....."}, 7.5f, -7.5f, -7.5f},
        {"lone stone", {".........", ".........", ".........", ".........", "....X....",
                        ".........", ".........", ".........", "........."}, 0.0f, 1.0f, 81.0f},
        {"black corner eye", {".....", ".....", ".....", "X....", ".X..."}, 0.0f, 3.0f, 25.0f},
        {"white corner eye", {".....", ".....", ".....", "O....", ".O..."}, 0.5f, -3.5f, -25.5f},
        {"shared column counts for nobody", {"X.O", "X.O", "X.O"}, 0.0f, 0.0f, 0.0f},
        {"walls", {".XO..", ".XO..", ".XO..", ".XO..", ".XO.."}, 0.5f, -0.5f, -5.5f},
    };
    for (const Case& c : cases) {
        const Board b = board_from_rows(c.rows);
        EXPECT_FLOAT_EQ(b.quick_score(c.komi), c.quick) << c.name;
        EXPECT_FLOAT_EQ(b.tromp_taylor_score(c.komi), c.tromp_taylor) << c.name;
    }
}

TEST(BoardScore, ReachMap) {
    const Board b = board_from_rows({"O...", "OOOO", "XXXX", "...."});
    const std::vector<bool> reach = b.reach_map(black);
    ASSERT_EQ(static_cast<int>(reach.size()), b.num_vertices);
    for (const char* p : {"a1", "d1", "a2", "d2"}) EXPECT_TRUE(reach[point(b, p)]) << p;
    for (const char* p : {"a3", "d3", "b4"}) EXPECT_FALSE(reach[point(b, p)]) << p;
    for (int v = 0; v < b.num_vertices; v++) {
        if (b.squares[v] == off_board) {
            EXPECT_FALSE(reach[v]) << v;
        }
    }
    const std::vector<bool> white_reach = b.reach_map(white);
    EXPECT_TRUE(white_reach[point(b, "c4")]);
    EXPECT_FALSE(white_reach[point(b, "b2")]);
    EXPECT_FALSE(white_reach[point(b, "a1")]);
}

namespace {

std::vector<int> map_rows(const Board& b, const std::vector<int>& map) {
    std::vector<int> values;
    for (int y = b.size - 1; y >= 0; y--) {
        for (int x = 0; x < b.size; x++) values.push_back(map[b.vertex_of(x, y)]);
    }
    return values;
}

}  // namespace

TEST(BoardScore, InfluenceOfLoneStone) {
    Board b;
    b.reset(9);
    b.place_stone(black, point(b, "e5"));
    const std::vector<int> dilated = {
        0, 0, 0,  2,  2,   2,  0, 0, 0,
        0, 0, 2,  4,  6,   4,  2, 0, 0,
        0, 2, 4,  8,  10,  8,  4, 2, 0,
        2, 4, 8,  12, 14,  12, 8, 4, 2,
        2, 6, 10, 14, 144, 14, 10, 6, 2,
        2, 4, 8,  12, 14,  12, 8, 4, 2,
        0, 2, 4,  8,  10,  8,  4, 2, 0,
        0, 0, 2,  4,  6,   4,  2, 0, 0,
        0, 0, 0,  2,  2,   2,  0, 0, 0,
    };
    EXPECT_EQ(map_rows(b, b.bouzy_map(0)), dilated);
    const std::vector<int> eroded = b.bouzy_map(1);
    EXPECT_EQ(eroded[point(b, "d9")], 1);
    EXPECT_EQ(eroded[point(b, "e9")], 2);
    EXPECT_EQ(eroded[point(b, "a5")], 2);
    EXPECT_EQ(eroded[point(b, "a6")], 1);
    EXPECT_EQ(eroded[point(b, "e5")], 144);
    EXPECT_EQ(eroded[0], 0);
}

TEST(BoardScore, InfluenceBetweenColours) {
    Board b;
    b.reset(9);
    b.place_stone(black, point(b, "d5"));
    b.place_stone(white, point(b, "f5"));
    const std::vector<int> map = b.bouzy_map(0);
    for (int y = 0; y < 9; y++) EXPECT_EQ(map[b.vertex_of(4, y)], 0) << y;
    EXPECT_EQ(map[point(b, "d5")], 140);
    EXPECT_EQ(map[point(b, "f5")], -140);
    EXPECT_EQ(map[point(b, "a5")], 5);
    EXPECT_EQ(map[point(b, "j5")], -5);

    // A stone with three enemy neighbours erodes by one per pass.
    Board c;
    c.reset(9);
    c.place_stone(black, point(c, "e5"));
    place_all(c, white, {"d5", "f5", "e6"});
    EXPECT_EQ(c.bouzy_map(0)[point(c, "e5")], 128);
    EXPECT_EQ(c.bouzy_map(1)[point(c, "e5")], 127);
    EXPECT_EQ(c.bouzy_map(1)[point(c, "d5")], -127);
}

TEST(BoardScore, InfluenceText) {
    const Board b = board_from_rows({"X.O", "X.O", "X.O"});
    std::vector<int> map(b.num_vertices, 0);
    EXPECT_EQ(b.influence_text(map), ". . . \n. . . \n. . . \n");

    for (const char* p : {"a3", "b3", "c3"}) map[point(b, p)] = 5;
    for (const char* p : {"a2", "b2", "c2"}) map[point(b, p)] = -5;
    EXPECT_EQ(b.influence_text(map), "X x w \nb o O \n. . . \n");

    testing::internal::CaptureStderr();
    b.print_influence(map);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), b.influence_text(map));
}
