/*
 * Checks how tuning positions are loaded and scored, and how genes reach the playout pattern
 * weights. The scoring tests use a board that black owns entirely, so the result follows from komi
 * alone and the expected errors are exact. Where playouts decide by chance, the global generator
 * is seeded again before each measurement, so that any difference comes from the threads or the
 * genes and not from the draws.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "board/rng.h"
#include "playout/ownership.h"
#include "playout/pattern_groups.h"
#include "playout/playout_patterns.h"
#include "sgf/sgf_node.h"
#include "support/file_text.h"
#include "tools/tuning_pools.h"
#include "unit/tools/tune_test_util.h"

namespace {

// 5x5, black everywhere but the eyes a1 and c1 (23 points of 25 are stones):
// black owns the whole board, so every playout ends 25 - komi for black.
std::string black_board(float komi, const char* to_move) {
    // The eyes are in the bottom row, y = 'e'. Black scores all 25 points, so komi 0.5 leaves him
    // 24.5 ahead and komi 25 makes a jigo.
    std::string text = "(;GM[1]FF[4]SZ[5]KM[" + std::to_string(komi) + "]PL[" + to_move + "]AB";
    for (char x = 'a'; x <= 'e'; x++) {
        for (char y = 'a'; y <= 'e'; y++) {
            if (y == 'e' && (x == 'a' || x == 'c')) continue;
            text += std::string("[") + x + y + "]";
        }
    }
    // The side named in to_move plays [tt], a pass on this board size. That gives the record one
    // move and hands the turn to the other side, so "W" ends with black to move.
    return text + ";" + to_move + "[tt])\n";
}

Position board_position(float komi, const char* to_move) {
    SgfNode node;
    // The opening "(;" is cut off because load_string starts at the root's first property.
    node.load_string(black_board(komi, to_move).substr(2));
    return node.last_mainline_node()->position;
}

// A game of n passes.
std::string passes(int n) {
    std::string text = "(;GM[1]FF[4]SZ[19]";
    for (int i = 0; i < n; i++) text += i % 2 ? ";W[]" : ";B[]";
    return text + ")\n";
}

}  // namespace

TEST(WinShareError, ComparesTheShareOfWinsWithTheTarget) {
    struct Case {
        int won;
        float target, error;
    };
    // The cases fit 4 * (won / 250 - target)^2: a share of 1 against a target of 0 gives 4, and 0
    // or 1 against 0.5 gives 4 * 0.25 = 1.
    const Case cases[] = {{250, 1.0f, 0.0f}, {250, 0.0f, 4.0f}, {125, 0.5f, 0.0f},
                          {0, 0.5f, 1.0f},   {250, 0.5f, 1.0f}, {0, 0.0f, 0.0f}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(win_share_error(c.won, c.target), c.error) << c.won;
}

TEST(PositionError, CountsWinsForTheSideToMoveAndAJigoForNeither) {
    struct Case {
        float komi;
        const char* to_move;
        float target, error;
    };
    // A jigo counted as half a win would give a share of 0.5 and so an error of 0 in the last
    // case; the expected 1 shows that it counts as no win at all.
    const Case cases[] = {
        {0.5f, "W", 1.0f, 0.0f},   // black to move after white's pass: all won
        {0.5f, "W", 0.0f, 4.0f},
        {0.5f, "B", 0.0f, 0.0f},   // white to move: all lost
        {25.0f, "W", 0.0f, 0.0f},  // jigo: lost for black ...
        {25.0f, "B", 0.0f, 0.0f},  // ... and for white
        {25.0f, "B", 0.5f, 1.0f},
    };
    for (const Case& c : cases) {
        const Position pos = board_position(c.komi, c.to_move);
        OwnershipStats stats;
        EXPECT_FLOAT_EQ(TuningPools::position_error(pos, c.target, stats), c.error) << c.komi << c.to_move;
    }
}

TEST(LoadTuningPositions, ReadsNumbersUpTo7000OfEachFolderFirstGameOnly) {
    ScratchDir dir;
    for (const char* folder : {"win", "loss", "draw"}) ASSERT_EQ(mkdir(folder, 0755), 0);
    dir.write("win/1.sgf", black_board(0.5f, "W"));
    dir.write("win/3.sgf", black_board(0.5f, "W") + passes(5));  // a gap, two games
    dir.write("win/7001.sgf", black_board(0.5f, "W"));            // never read
    dir.write("win/2.sgf", "(;GM[1]SZ[9])");                        // root only
    dir.write("loss/7000.sgf", passes(1200));                      // capped at 1000 nodes
    dir.write("loss/5.sgf", "not sgf");
    dir.write("draw/2.sgf", passes(3));
    TuningPools pools;
    testing::internal::CaptureStderr();
    pools.load_tuning_positions();
    // Files 1 and 3 make the two wins: the gap at 7001 is out of range and the record with a root
    // only has no position to offer. Of the losses, the unreadable file is passed over without a
    // message.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Loaded 2 winning, 1 losing positions, 1 drawn\n");
    // Size 5 for both shows that win/3.sgf gave its first game, since the second one is on a 19x19
    // board.
    for (const Position& p : pools.wins) EXPECT_EQ(p.size, 5);
    // The record of 1200 passes is followed to move 1000, so two passes in a row do not end the
    // reading.
    EXPECT_EQ(pools.losses.at(0).move_number, 1000);
    EXPECT_EQ(pools.draws.at(0).move_number, 3);
}

TEST(TuningMse, IsTheMeanOverEveryPositionAndNaNWithoutOne) {
    TuningPools pools;
    // With no positions there is no mean, and NaN keeps that apart from an error of 0, which would
    // look perfect.
    EXPECT_TRUE(std::isnan(pools.tuning_mse()));
    pools.wins = {board_position(0.5f, "W"), board_position(0.5f, "W")};  // error 0 each
    // Black wins every playout, a share of 1 against the target 0.5 for a draw, so the error is 1
    // and the mean is (0 + 0 + 1) / 3.
    pools.draws = {board_position(0.5f, "W")};                             // error 1
    EXPECT_FLOAT_EQ(pools.tuning_mse(), 1.0f / 3.0f);
}

TEST(TuningMse, DoesNotDependOnTheNumberOfThreads) {
    // Middle-game positions, where the playouts decide by chance.
    std::vector<Position> positions;
    SgfNode game;
    // VEXLO_TEST_DATA must be set to the folder with the test games, as a std::string cannot be
    // built from a null pointer.
    game.load_file(std::string(std::getenv("VEXLO_TEST_DATA")) + "/tools/tygem_game.sgf", 0);
    for (int moves = 60; moves <= 150; moves += 10) positions.push_back(game.state_after_moves(moves));
    float errors[2];
    const int threads[2] = {1, 4};
    for (int i = 0; i < 2; i++) {
        TuningPools pools(threads[i]);
        pools.wins = positions;
        pools.losses = positions;
        // Both runs start from the same generator state, so the errors have to be equal to the
        // last bit, not merely close.
        global_rng().seed(4242);
        errors[i] = pools.tuning_mse();
    }
    EXPECT_EQ(errors[0], errors[1]);
    EXPECT_GT(errors[0], 0.0f);
    EXPECT_LT(errors[0], 4.0f);
}

TEST(PatternGroups, GenesScaleTheirGroupsPairsOnly) {
    std::vector<float> genes = neutral_group_factors();
    const PlayoutPatterns plain;
    // Neutral factors must give the same table as no factors at all, or the comparison below would
    // also show differences that no gene caused.
    EXPECT_EQ(PlayoutPatterns(genes).weights[0], plain.weights[0]);

    const int code = playout_pattern_codes[0];
    const int group = pattern_group(code);
    genes[group] = 2.0f;
    const PlayoutPatterns scaled(genes);
    int changed = 0;
    for (int x = 0; x < playout_pattern_space; x++) {
        if (scaled.weights[0][x] != plain.weights[0][x]) {
            changed++;
            // Every weight that differs must be exactly doubled: a gene is a plain factor, with no
            // rescaling of the rest of the table.
            ASSERT_FLOAT_EQ(scaled.weights[0][x], 2.0f * plain.weights[0][x]);
        }
    }
    EXPECT_GT(changed, 0);
    // The same gene has to reach the second table too, not only the one compared above.
    EXPECT_NE(scaled.weights[1], plain.weights[1]);
}

TEST(PatternGroups, OtherGenesGiveOtherPlayoutStatistics) {
    std::vector<Position> positions;
    SgfNode game;
    game.load_file(std::string(std::getenv("VEXLO_TEST_DATA")) + "/tools/tygem_game.sgf", 0);
    for (int moves = 60; moves <= 150; moves += 10) positions.push_back(game.state_after_moves(moves));
    TuningPools pools(2);
    pools.wins = positions;
    pools.losses = positions;
    auto error_with = [&](const std::vector<float>& genes) {
        // Seeding on each call gives every gene set the same draws, so the errors can be compared
        // directly.
        global_rng().seed(4242);
        return playout_error(pools, genes);
    };
    std::vector<float> scaled = neutral_group_factors();
    // Factors of 8 and 1/8 put groups 64 times apart, strong enough for the playouts to come out
    // differently.
    for (size_t g = 0; g < scaled.size(); g++) scaled[g] = g % 3 == 0 ? 8.0f : 0.125f;

    const float neutral = error_with(neutral_group_factors());
    EXPECT_NE(error_with(scaled), neutral);
    // Coming after the scaled genes, this also shows that nothing of them stays behind for the
    // next call.
    EXPECT_EQ(error_with(neutral_group_factors()), neutral);  // the same table, the same draws
}

TEST(PatternGroups, NamedShapesLandInTheirGroups) {
    // Fields from the top-left, row by row: 0 black, 1 white, 2 empty, 3 off.
    auto code = [](const char* fields, int flags) {
        // Each field takes two bits, the first in bits 14 and 15, with the flags above them from
        // bit 16. "21222222" gives 0x9AAA, and with flags 8 the code is 0x89AAA.
        int c = flags << 16;
        for (int i = 0; i < 8; i++) c |= (fields[i] - '0') << (14 - 2 * i);
        return c;
    };
    struct Case {
        const char* fields;
        int flags;
        const char* name;
    };
    // The eight fields leave out the centre, so the second is the point above and the fourth and
    // fifth are the left and right neighbours. Flags 8 name a capture when the stone above is
    // white and a save when it is black.
    const Case cases[] = {
        {"22222222", 0, "centre quiet open"},
        {"20222222", 0, "centre quiet own"},
        {"21222222", 8, "centre capture enemy"},     // the stone above in atari
        {"20222222", 8, "centre save own"},
        {"21202212", 0, "centre quiet cut"},         // white on two sides, black beside
        {"21022222", 0, "centre quiet contact"},     // a hane
        {"33320222", 0, "edge quiet own"},
        {"33331302", 0, "corner quiet contact"},
        {"33311022", 6, "edge capture cut"},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(pattern_group_name(pattern_group(code(c.fields, c.flags))), c.name) << c.fields;
    }
}
