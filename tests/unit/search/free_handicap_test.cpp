#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "search/free_handicap.h"
#include "unit/search/search_fixture.h"

namespace {

struct Placed {
    bool accepted;
    std::string output;
};

Placed place(Game& game, int n) {
    testing::internal::CaptureStderr();
    bool accepted = place_free_handicap(game, n);
    return {accepted, testing::internal::GetCapturedStderr()};
}

void expect_handicap_start(const Game& game, int stones) {
    EXPECT_EQ(game.stone_count[black], stones);
    EXPECT_EQ(game.stone_count[white], 0);
    EXPECT_EQ(game.handicap, stones);
    EXPECT_EQ(game.move_number, 0);
    EXPECT_EQ(game.history.size(), 1u);
    EXPECT_EQ(game.passes, 0);
    EXPECT_EQ(game.to_move, stones > 0 ? white : black);
}

TEST(FreeHandicap, StarPointsGridAndSearches) {
    SearchSettings settings(1, 20);
    struct Case {
        int size;
        int asked;
        int stones;
        bool searched;
    };
    for (Case c : {Case{19, 4, 4, false}, Case{19, 12, 12, false}, Case{13, 12, 12, true},
                   Case{19, 1, 1, false}, Case{9, 1, 1, true}, Case{19, 0, 0, false},
                   Case{7, 30, 24, true}}) {
        Game game = new_game(c.size);
        Placed result = place(game, c.asked);
        EXPECT_TRUE(result.accepted);
        expect_handicap_start(game, c.stones);
        EXPECT_EQ(result.output.find("MC winrate=") != std::string::npos, c.searched)
            << c.size << "x" << c.size << " with " << c.asked;
    }
}

TEST(FreeHandicap, StoneTexts) {
    SearchSettings settings(1, 20);
    Game four = new_game(19);
    place(four, 4);
    EXPECT_EQ(four.stones_text(), "d4 d16 q4 q16");
    Game one = new_game(19);
    place(one, 1);
    EXPECT_EQ(one.stones_text(), "d4");
    Game twelve = new_game(19);
    place(twelve, 12);
    for (const char* grid : {"d7", "d13", "g4"}) {
        EXPECT_EQ(twelve.squares[vertex_at(19, grid)], black) << grid;
    }
}

TEST(FreeHandicap, NegativeCountIsRefused) {
    Game game = new_game(19);
    uint64_t hash = game.hash;
    Placed result = place(game, -3);
    EXPECT_FALSE(result.accepted);
    EXPECT_EQ(game.hash, hash);
    EXPECT_EQ(game.to_move, black);
    EXPECT_EQ(game.handicap, 0);
}

// Every empty point of this 3x3 board is a black eye: the search can only
// pass, no stone is placed and none is counted.
TEST(FreeHandicap, CountsOnlyStonesActuallyPlaced) {
    SearchSettings settings(1, 20);
    Game game = new_game(3);
    for (const char* p : {"a2", "b1", "b3", "c2"}) game.play(black, vertex_at(3, p));
    game.restart_history();
    Placed result = place(game, 2);
    EXPECT_TRUE(result.accepted);
    EXPECT_NE(result.output.find("Pass is the only acceptable move.\n"), std::string::npos);
    EXPECT_EQ(game.stone_count[black], 4);
    EXPECT_EQ(game.handicap, 0);
    EXPECT_EQ(game.passes, 0);
    EXPECT_EQ(game.last_move, vertex_at(3, "c2"));
    EXPECT_EQ(game.to_move, black);
}

}  // namespace
