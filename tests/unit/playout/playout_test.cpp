#include <gtest/gtest.h>

#include <cstdlib>

#include "board/game.h"
#include "board/rng.h"
#include "playout/ownership.h"
#include "playout/playout.h"
#include "playout/playout_policy.h"
#include "support/board_invariants.h"
#include "test_util.h"

TEST(Playout, EveryPolicyMoveKeepsTheBoardSound) {
    global_rng().seed(99);
    for (int size : {19, 9, 5, 2}) {
        for (int game = 0; game < 20; game++) {
            Position pos;
            pos.init(size, 7.5f);
            while (pos.passes < 2 && pos.move_number < 2 * size * size) {
                play_playout_move(pos, pos.to_move);
                ASSERT_EQ(board_invariant_error(pos), "") << size << " move " << pos.move_number;
                ASSERT_LE(pos.passes, 4);
            }
        }
    }
}

TEST(Playout, PlayoutAfterASmallerBoardsizeIsSound) {
    // Pending captures left by a 19x19 game must not leak into a 5x5 board.
    global_rng().seed(5);
    Game game;
    game.init(19);
    for (int i = 0; i < 300 && game.pending_captures.empty(); i++) {
        play_playout_move(game, game.to_move);
        if (game.passes >= 2) game.clear_board();
    }
    ASSERT_FALSE(game.pending_captures.empty());
    game.init(5);
    for (int i = 0; i < 200; i++) {
        Position copy = game;
        while (copy.passes < 4 && copy.move_number < 50) {
            const int v = play_playout_move(copy, copy.to_move);
            ASSERT_TRUE(v == pass_move || (v > 0 && v < copy.num_vertices));
            ASSERT_EQ(board_invariant_error(copy), "");
        }
    }
}

TEST(Playout, FinishedPositionIsScoredAtOnce) {
    OwnershipStats stats;
    Position pos = position_with(9, 7.5f, {"e5"}, {});
    pos.play_pass();
    pos.play_pass();
    Position two = pos;
    Playout playout;
    playout.run(two, false, true, stats);
    EXPECT_TRUE(playout.valid);
    EXPECT_EQ(two.move_number, pos.move_number);
    EXPECT_FLOAT_EQ(playout.score, 1.0f - 7.5f);
    EXPECT_FLOAT_EQ(playout.normalized_score, (1.0f - 7.5f) / 81.0f);
    EXPECT_TRUE(playout.black_first_moves.none());
    Position four = pos;
    Playout longer;
    longer.run(four, true, false, stats);
    EXPECT_EQ(four.passes, 4);
    EXPECT_GT(four.move_number, pos.move_number);
}

// The limit counts the playout's own moves: a position late in a long
// game is still played out, and no playout passes 2*N*N moves.
TEST(Playout, MoveLimitCountsOnlyThePlayoutsMoves) {
    OwnershipStats stats;
    for (int start : {0, 2 * 81 - 1, 100000}) {
        Position pos;
        pos.init(9, 7.5f);
        pos.move_number = start;
        Playout playout;
        playout.run(pos, true, false, stats);
        EXPECT_GT(pos.move_number, start + 40) << start;
        EXPECT_LE(pos.move_number, start + 2 * 81) << start;
    }
}

TEST(Playout, MercyStopUsesTruncatedKomi) {
    OwnershipStats stats;
    // d = black - 7 - white + 1 with komi 7.5: 19x19 stops at |d| >= 120.
    Position pos;
    pos.init(19, 7.5f);
    EXPECT_EQ(mercy_value(pos), -6);
    for (int x = 0; x < 19 && pos.stone_count[black] < 125; x++) {
        for (int y = 0; y < 19 && pos.stone_count[black] < 125; y += 2) {
            pos.play_move(black, pos.vertex_of(x, y));
        }
    }
    EXPECT_EQ(mercy_value(pos), 119);
    Position below = pos;
    below.to_move = white;
    // One more black stone reaches the margin: the playout stops at once.
    pos.play_move(black, pos.vertex_of(18, 17));
    EXPECT_EQ(mercy_value(pos), 120);
    const int moves = pos.move_number;
    Playout stopped;
    stopped.run(pos, false, true, stats);
    EXPECT_EQ(pos.move_number, moves);
    Playout going;
    going.run(below, false, true, stats);
    EXPECT_GT(below.move_number, moves - 1);
}

TEST(Playout, ScoresByAreaWithKomiAndHandicap) {
    OwnershipStats stats;
    // Black owns a1 by a one-point eye; two handicap stones and komi 0.5.
    Position pos = position_with(5, 0.5f, {"a2", "b1"}, {"e5"});
    pos.handicap = 2;
    pos.play_pass();
    pos.play_pass();
    Playout playout;
    playout.run(pos, false, false, stats);
    EXPECT_FLOAT_EQ(playout.score, 3.0f - 1.0f - 2.5f);
}

TEST(Playout, FirstMoveSetsAreDisjointAndFromTheFirstThirtyMoves) {
    OwnershipStats stats;
    global_rng().seed(1234);
    for (int i = 0; i < 50; i++) {
        Position pos;
        pos.init(9, 7.5f);
        Playout playout;
        playout.run(pos, false, true, stats);
        EXPECT_TRUE((playout.black_first_moves & playout.white_first_moves).none());
        EXPECT_LE(playout.black_first_moves.count() + playout.white_first_moves.count(), 30u);
        EXPECT_GT(playout.black_first_moves.count(), 0u);
    }
}

TEST(McWinRate, CountsJigoAsHalfAndTurnsForWhite) {
    // A finished 2x2 board: four passes already, so every playout scores the
    // same position. Black a1 alone: area 1 (stone) against komi.
    for (float komi : {0.5f, 1.0f, 1.5f}) {
        Position pos;
        pos.init(2, komi);
        pos.play_move(black, vertex_at(pos, "a1"));
        for (int i = 0; i < 4; i++) pos.play_pass();
        float mean = 0.0f;
        OwnershipStats stats;
        const float black_rate = komi < 1.0f ? 1.0f : komi == 1.0f ? 0.5f : 0.0f;
        pos.to_move = black;
        EXPECT_FLOAT_EQ(mc_win_rate(pos, 8, stats, &mean), black_rate);
        EXPECT_FLOAT_EQ(mean, 1.0f - komi);
        pos.to_move = white;
        EXPECT_FLOAT_EQ(mc_win_rate(pos, 8, stats), 1.0f - black_rate);
        EXPECT_EQ(stats.playouts(), 16);
    }
}

TEST(McWinRate, LeavesThePositionUnchanged) {
    OwnershipStats stats;
    Position pos = position_with(9, 7.5f, {"c3", "e5"}, {"g7"});
    const Position before = pos;
    mc_win_rate(pos, 16, stats);
    EXPECT_EQ(pos.move_number, before.move_number);
    EXPECT_EQ(pos.empty_count, before.empty_count);
    EXPECT_EQ(pos.hash, before.hash);
}

TEST(PlayoutBenchmark, LeavesTheGameClearedAndPrintsBothLines) {
    Game game;
    game.init(5);
    game.set_komi(0.5f);
    game.play(black, vertex_at(game, "c3"));
    testing::internal::CaptureStderr();
    playout_benchmark(game);
    const std::string out = testing::internal::GetCapturedStderr();
    EXPECT_NE(out.find("100000 games in "), std::string::npos);
    EXPECT_NE(out.find(" g/s\nAvg Len: "), std::string::npos);
    EXPECT_EQ(game.size, 5);
    EXPECT_EQ(game.move_number, 0);
    EXPECT_EQ(game.stone_count[black] + game.stone_count[white], 0);
    EXPECT_FLOAT_EQ(game.komi, 0.5f);
}
