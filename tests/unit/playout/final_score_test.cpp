#include <gtest/gtest.h>

#include <algorithm>

#include "board/game.h"
#include "playout/final_score.h"
#include "playout/final_status.h"
#include "playout/ownership.h"
#include "test_util.h"

TEST(FinalScore, EmptyBoardIsKomi) {
    Position pos;
    pos.init(19, 7.5f);
    OwnershipStats stats;
    EXPECT_FLOAT_EQ(final_score(pos, stats), -7.5f);
    EXPECT_EQ(stats.playouts(), 256);
}

TEST(FinalScore, DeadStoneInsideEnemyAreaCountsForTheOwner) {
    OwnershipStats stats;
    // Two walls split a 5x5 board; a lone white stone at a1 inside black's
    // side cannot live, however many moves the game has had.
    for (int moves : {0, 2 * 25 - 1, 5000}) {
        Position pos = position_with(5, 0.5f, {"c1", "c2", "c3", "c4", "c5", "b3"},
                                     {"d1", "d2", "d3", "d4", "d5", "a1"});
        pos.move_number = moves;
        EXPECT_TRUE(dead_stones(pos, stats)[vertex_at(pos, "a1")]) << moves;
        EXPECT_FLOAT_EQ(final_score(pos, stats), 15.0f - 10.0f - 0.5f) << moves;
    }
    Position pos = position_with(5, 0.5f, {"c1", "c2", "c3", "c4", "c5", "b3"},
                                 {"d1", "d2", "d3", "d4", "d5", "a1"});
    pos.handicap = 0;
    const Position before = pos;
    const std::vector<bool> dead = dead_stones(pos, stats);
    EXPECT_TRUE(dead[vertex_at(pos, "a1")]);
    EXPECT_FALSE(dead[vertex_at(pos, "c3")]);
    // Columns a-c black (15), d-e white (10), komi 0.5.
    const float score = final_score(pos, stats);
    EXPECT_FLOAT_EQ(score, 15.0f - 10.0f - 0.5f);
    EXPECT_EQ(pos.hash, before.hash);
    EXPECT_EQ(pos.move_number, before.move_number);
    EXPECT_EQ(pos.squares[vertex_at(pos, "a1")], white);
}

TEST(FinalScore, HandicapCountsForWhite) {
    OwnershipStats stats;
    Position pos = position_with(5, 0.5f, {"c1", "c2", "c3", "c4", "c5"}, {"d1", "d2", "d3", "d4", "d5"});
    pos.handicap = 2;
    EXPECT_FLOAT_EQ(final_score(pos, stats), 15.0f - 10.0f - 2.5f);
}

TEST(FinalStatus, ListsEachStringOnceInSortedLines) {
    OwnershipStats stats;
    Game game;
    game.init(19);
    game.play(black, vertex_at(game, "q16"));
    game.play(white, vertex_at(game, "k10"));
    game.play(black, vertex_at(game, "d4"));
    game.play(white, pass_move);
    game.play(black, vertex_at(game, "d5"));
    std::vector<std::string> lines;
    for (StoneStatus status : {StoneStatus::alive, StoneStatus::dead, StoneStatus::seki}) {
        const std::string text = final_status_text(game, status, stats);
        if (text.empty()) continue;
        EXPECT_NE(text.back(), '\n');
        std::vector<std::string> part;
        std::size_t start = 0;
        for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
            part.push_back(text.substr(start, end - start));
        }
        part.push_back(text.substr(start));
        EXPECT_TRUE(std::is_sorted(part.begin(), part.end()));
        lines.insert(lines.end(), part.begin(), part.end());
    }
    std::sort(lines.begin(), lines.end());
    std::vector<std::string> expected = {game.string_text(vertex_at(game, "d4")),
                                         game.string_text(vertex_at(game, "k10")),
                                         game.string_text(vertex_at(game, "q16"))};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(expected[0], game.string_text(vertex_at(game, "d5")));
}
