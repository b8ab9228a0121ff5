#include <gtest/gtest.h>

#include <string>

#include "board/game.h"
#include "frontend/config.h"
#include "frontend/gtp.h"

namespace {

// Runs one line through the dispatcher and returns what it wrote.
std::string run(Game& game, const std::string& line) {
    testing::internal::CaptureStdout();
    dispatch_gtp_line(line, game);
    return testing::internal::GetCapturedStdout();
}

class GtpGameState : public testing::Test {
protected:
    // time_left ponders after its reply; these tests check the game alone.
    void SetUp() override {
        game.init(19);
        opt_ponder = false;
    }
    void TearDown() override { opt_ponder = true; }
    Game game;
};

TEST_F(GtpGameState, FreeHandicapCountFollowsHistory) {
    EXPECT_EQ(run(game, "set_free_handicap d4 q16 k10"), "= d4 k10 q16\n\n");
    EXPECT_EQ(game.handicap, 3);
    ASSERT_EQ(game.history.size(), 4u);
    for (int k = 0; k < 4; k++) EXPECT_EQ(game.history[k].handicap, k) << "entry " << k;

    ASSERT_TRUE(game.undo());
    EXPECT_EQ(game.handicap, 2);
    ASSERT_TRUE(game.forward());
    EXPECT_EQ(game.handicap, 3);
}

TEST_F(GtpGameState, RefusedFreeHandicapPlacesNothing) {
    for (const char* line : {"set_free_handicap d4 d4 q16", "set_free_handicap d4 z99 q16"}) {
        EXPECT_EQ(run(game, line), "? illegal move\n\n") << line;
        EXPECT_EQ(game.handicap, 0) << line;
        EXPECT_EQ(game.history.size(), 1u) << line;
        EXPECT_EQ(game.stones_text(), "") << line;
    }
}

TEST_F(GtpGameState, KomiReachesEveryHistoryEntry) {
    run(game, "play b d4");
    run(game, "play w q16");
    EXPECT_EQ(run(game, "komi 0.5"), "= \n\n");
    for (const GamePosition& entry : game.history) EXPECT_FLOAT_EQ(entry.komi, 0.5f);
    ASSERT_TRUE(game.undo());
    EXPECT_FLOAT_EQ(game.komi, 0.5f);
}

TEST_F(GtpGameState, RefusedCommandsLeaveTheGame) {
    const uint64_t hash = game.hash;
    const int remaining = game.clock.remaining[0];
    const char* lines[] = {
        "boardsize 4294967305", "boardsize x", "komi x", "play b z1", "play b",
        "fixed_handicap 4294967300", "time_settings 21474837 0 0",
        "kgs-time_settings canadian 60 30", "time_left b 21474837 0",
        "time_left red 10 0",
    };
    for (const char* line : lines) {
        std::string reply = run(game, line);
        EXPECT_EQ(reply.substr(0, 2), "? ") << line;
        EXPECT_EQ(game.size, 19) << line;
        EXPECT_EQ(game.hash, hash) << line;
        EXPECT_FLOAT_EQ(game.komi, 7.5f) << line;
        EXPECT_EQ(game.clock.remaining[0], remaining) << line;
        EXPECT_EQ(game.history.size(), 1u) << line;
    }
}

TEST_F(GtpGameState, TimeCommandsSetCentiseconds) {
    run(game, "kgs-time_settings byoyomi 600 30 5");
    EXPECT_EQ(game.clock.main_time, 60000);
    EXPECT_EQ(game.clock.byo_time, 3000);
    EXPECT_EQ(game.clock.byo_stones, 0);
    EXPECT_EQ(game.clock.byo_periods, 5);
    run(game, "time_left w 21474836 2");
    EXPECT_EQ(game.clock.remaining[1], 2147483600);
    EXPECT_EQ(game.clock.periods_left[1], 2);
    EXPECT_TRUE(game.clock.in_byo[1]);
}

}  // namespace
