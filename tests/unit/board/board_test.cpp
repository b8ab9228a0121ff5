#include <gtest/gtest.h>

#include <random>

#include "board/board.h"
#include "board_setup.h"
#include "naive_board.h"
#include "support/board_invariants.h"

TEST(BoardReset, TwoByTwo) {
    Board b;
    b.reset(2);
    EXPECT_EQ(empty_list(b), (std::vector<int>{5, 9, 6, 10}));
    for (int v : {5, 6, 9, 10}) EXPECT_EQ(b.neighbour_counts[v], 0x222) << v;
    EXPECT_EQ(b.string_libs[no_string], 16384);
    EXPECT_EQ(board_invariant_error(b), "");

    b.place_stone(black, 9);
    EXPECT_EQ(empty_list(b), (std::vector<int>{5, 10, 6}));
}

TEST(BoardReset, NineteenByNineteen) {
    Board b;
    b.reset(19);
    EXPECT_EQ(b.num_vertices, 441);
    EXPECT_EQ(b.neighbour_counts[point(b, "a1")], 0x222);
    EXPECT_EQ(b.neighbour_counts[point(b, "a10")], 0x311);
    EXPECT_EQ(b.neighbour_counts[point(b, "k10")], 0x400);
    EXPECT_EQ(b.empty_points[0], 22);
    EXPECT_EQ(b.empty_points[1], 43);
    EXPECT_EQ(b.empty_points[2], 64);
    EXPECT_EQ(b.empty_points[19], 23);
    EXPECT_EQ((std::vector<int>(b.dirs, b.dirs + 4)), (std::vector<int>{-21, 1, 21, -1}));
    EXPECT_EQ((std::vector<int>(b.extra_dirs, b.extra_dirs + 8)),
              (std::vector<int>{-22, -21, -20, -1, 1, 20, 21, 22}));
    EXPECT_EQ(board_invariant_error(b), "");
}

TEST(BoardReset, SmallerSizeClearsEverything) {
    Board b;
    b.reset(19);
    place_all(b, black, {"d4", "q16"});
    b.pending_captures.push_back(point(b, "s19"));
    b.reset(5);
    EXPECT_TRUE(b.pending_captures.empty());
    EXPECT_EQ(b.stone_count[black], 0);
    EXPECT_EQ(b.empty_count, 25);
    EXPECT_EQ(b.to_move, black);
    EXPECT_EQ(board_invariant_error(b), "");
}

TEST(BoardPlace, CaptureMovesCapturedPointIntoPlayedSlot) {
    Board b;
    b.reset(3);
    EXPECT_EQ(empty_list(b), (std::vector<int>{6, 11, 16, 7, 12, 17, 8, 13, 18}));
    EXPECT_EQ(b.place_stone(white, 6), -1);
    EXPECT_EQ(b.place_stone(black, 7), -1);
    EXPECT_EQ(b.place_stone(black, 11), -1);
    EXPECT_EQ(empty_list(b), (std::vector<int>{18, 6, 16, 13, 12, 17, 8}));
    EXPECT_EQ(b.prisoners[black], 1);
    EXPECT_EQ(b.prisoners[white], 0);
    EXPECT_EQ(b.stone_count[white], 0);
    EXPECT_EQ(board_invariant_error(b), "");
}

TEST(BoardPlace, SingleCaptureInEyeShapeGivesKoPoint) {
    Board b;
    b.reset(3);
    b.place_stone(black, point(b, "a2"));
    b.place_stone(white, point(b, "c1"));
    b.place_stone(black, point(b, "b1"));
    b.place_stone(white, point(b, "b2"));
    EXPECT_EQ(b.place_stone(white, point(b, "a1")), 7);
    EXPECT_EQ(b.squares[7], empty_point);
    EXPECT_EQ(b.prisoners[white], 1);
    EXPECT_EQ(board_invariant_error(b), "");
}

TEST(BoardPlace, KoPointOnlyForExactlyOneCapturedStone) {
    // White a1 fills an eye shape and takes the two stones b1 c1.
    Board b = board_from_rows({
        "....",
        "X...",
        "XOO.",
        ".XXO",
    });
    EXPECT_EQ(b.place_stone(white, point(b, "a1")), -1);
    EXPECT_EQ(b.prisoners[white], 2);
    EXPECT_EQ(b.stone_count[black], 2);
    EXPECT_EQ(board_invariant_error(b), "");
}

TEST(BoardPlace, EyeShapeWithoutCaptureLeavesStoneWithoutLiberties) {
    Board b = board_from_rows({
        "...",
        "X..",
        ".X.",
    });
    EXPECT_EQ(b.place_stone(white, point(b, "a1")), -1);
    EXPECT_EQ(b.squares[point(b, "a1")], white);
    EXPECT_EQ(b.libs_at(point(b, "a1")), 0);
    EXPECT_EQ(b.prisoners[white], 0);
}

TEST(BoardPlace, SuicideRemovesWholeStringInListOrder) {
    Board b;
    b.reset(3);
    place_all(b, black, {"a2", "b2", "c2"});
    place_all(b, white, {"a1", "b1"});
    EXPECT_EQ(b.place_stone(white, point(b, "c1")), -1);
    EXPECT_EQ(b.stone_count[white], 0);
    EXPECT_EQ(b.prisoners[black], 0);
    EXPECT_EQ(b.prisoners[white], 0);
    const std::vector<int> list = empty_list(b);
    ASSERT_EQ(list.size(), 6u);
    EXPECT_EQ((std::vector<int>(list.end() - 3, list.end())), (std::vector<int>{8, 6, 7}));
    EXPECT_EQ(board_invariant_error(b), "");
}

TEST(BoardPlace, MergeKeepsIdOfLargerString) {
    struct Case {
        std::vector<std::string> stones;
        std::string id_of;  // the point whose former id the joined string keeps
    };
    const Case cases[] = {
        {{"d4", "f4"}, "e4"},              // equal sizes: the new stone's id
        {{"d4", "f4", "g4", "h4"}, "f4"},  // first string met is larger
    };
    for (const Case& c : cases) {
        Board b;
        b.reset(9);
        place_all(b, black, c.stones);
        const int expected = c.id_of == "e4" ? point(b, "e4") : b.string_id[point(b, c.id_of)];
        b.place_stone(black, point(b, "e4"));
        EXPECT_EQ(b.string_id[point(b, "d4")], expected);
        EXPECT_EQ(b.string_id[point(b, "e4")], expected);
        EXPECT_EQ(b.string_size[expected], static_cast<int>(c.stones.size()) + 1);
        EXPECT_EQ(board_invariant_error(b), "");
    }
}

TEST(BoardPlace, SharedLibertiesCountedOnce) {
    // c2 joins b2 and c3, which share the liberty b3.
    Board b;
    b.reset(5);
    place_all(b, black, {"b2", "c3", "c2"});
    EXPECT_EQ(b.libs_at(point(b, "b2")), 7);
    EXPECT_EQ(board_invariant_error(b), "");

    // Capturing the white stone gives one liberty back to each adjacent string.
    Board c = board_from_rows({
        ".....",
        ".....",
        ".XOX.",
        "..X..",
        ".....",
    });
    c.place_stone(black, point(c, "c4"));
    EXPECT_EQ(c.squares[point(c, "c3")], empty_point);
    EXPECT_EQ(c.libs_at(point(c, "b3")), 4);
    EXPECT_EQ(c.libs_at(point(c, "c2")), 4);
    EXPECT_EQ(board_invariant_error(c), "");
}

TEST(BoardPlace, VertexToXy) {
    Board b;
    b.reset(19);
    EXPECT_EQ(b.vertex_to_xy(22), std::make_pair(0, 0));
    EXPECT_EQ(b.vertex_to_xy(418), std::make_pair(18, 18));
    EXPECT_EQ(b.vertex_to_xy(b.vertex_of(3, 15)), std::make_pair(3, 15));
}

// Random games checked move by move against the slow model and the
// invariant checker, with the rule queries compared on every candidate.
class RandomGames : public testing::TestWithParam<int> {};

TEST_P(RandomGames, AgreeWithModel) {
    const int n = GetParam();
    std::mt19937 rng(1234 + n);
    int total_captures = 0, kos = 0, suicides = 0;
    const int games = n <= 3 ? 200 : 6;
    for (int game = 0; game < games; game++) {
        Board b;
        b.reset(n);
        int colour = black;
        for (int move = 0; move < 4 * n * n; move++) {
            if (b.empty_count == 0) break;
            const int v = b.empty_points[rng() % b.empty_count];
            NaiveBoard model(b);

            NaiveBoard after = model;
            const int naive_captured = after.play(colour, v);
            const bool naive_suicide = after.squares[v] != colour;
            ASSERT_EQ(b.is_suicide(v, colour), naive_suicide);
            const bool captures = naive_captured > 0;
            ASSERT_EQ(b.is_self_atari(colour, v), !captures && model.liberties_after(colour, v) <= 1);
            ASSERT_EQ(b.capture_size(colour, v) > 0, captures);
            const auto libs = b.liberties_after_move(colour, v);
            ASSERT_EQ(libs.first, model.liberties_after(colour, v));
            ASSERT_EQ(libs.second, model.liberties_after(1 - colour, v));

            // Skip own eyes and stones that would sit in an enemy eye without
            // capturing; play everything else, suicides included.
            const bool enemy_eye = b.neighbour_counts[v] & eye_mask[1 - colour];
            if (b.is_eye(colour, v) || (enemy_eye && naive_suicide)) {
                colour = 1 - colour;
                continue;
            }
            const int before = b.prisoners[colour];
            const int ko = b.place_stone(colour, v);
            ASSERT_EQ(std::vector<int>(b.squares, b.squares + b.num_vertices), after.squares)
                << "size " << n << " game " << game << " move " << move;
            ASSERT_EQ(b.prisoners[colour] - before, naive_captured);
            if (ko != -1) {
                ASSERT_EQ(naive_captured, 1);
                ASSERT_TRUE(enemy_eye);
                ASSERT_EQ(b.squares[ko], empty_point);
                kos++;
            }
            suicides += naive_suicide;
            ASSERT_EQ(board_invariant_error(b), "") << "size " << n << " move " << move;
            total_captures += naive_captured;
            colour = 1 - colour;
        }
    }
    EXPECT_GT(total_captures, 0);
    if (n >= 3) {
        EXPECT_GT(kos, 0);
        EXPECT_GT(suicides, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, RandomGames, testing::Values(2, 3, 9, 19, 25));
