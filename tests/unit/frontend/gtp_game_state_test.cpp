#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "board/game.h"
#include "frontend/engine.h"
#include "frontend/gtp.h"
#include "sgf/sgf_node.h"

namespace {

// Runs one line through the dispatcher and returns what it wrote.
std::string run(Engine& engine, const std::string& line) {
    testing::internal::CaptureStdout();
    dispatch_gtp_line(line, engine);
    return testing::internal::GetCapturedStdout();
}

class GtpGameState : public testing::Test {
protected:
    // time_left ponders after its reply; these tests check the game alone.
    void SetUp() override {
        game.init(19);
        engine.search.ponder = false;
    }
    Engine engine;
    Game& game = engine.game;
};

TEST_F(GtpGameState, FreeHandicapCountFollowsHistory) {
    EXPECT_EQ(run(engine, "set_free_handicap d4 q16 k10"), "= d4 k10 q16\n\n");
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
        EXPECT_EQ(run(engine, line), "? illegal move\n\n") << line;
        EXPECT_EQ(game.handicap, 0) << line;
        EXPECT_EQ(game.history.size(), 1u) << line;
        EXPECT_EQ(game.stones_text(), "") << line;
    }
}

TEST_F(GtpGameState, KomiReachesEveryHistoryEntry) {
    run(engine, "play b d4");
    run(engine, "play w q16");
    EXPECT_EQ(run(engine, "komi 0.5"), "= \n\n");
    for (const GamePosition& entry : game.history) EXPECT_FLOAT_EQ(entry.komi, 0.5f);
    ASSERT_TRUE(game.undo());
    EXPECT_FLOAT_EQ(game.komi, 0.5f);
}

// The komi command and a record's KM read a komi text alike and keep one
// bound, the board's points; only a text without a number differs: komi
// refuses it, KM leaves the komi as it was.
TEST_F(GtpGameState, KomiCommandAndRecordReadKomiAlike) {
    enum Outcome { set, beyond, no_number };
    struct Case {
        const char* text;
        Outcome outcome;
        float komi;
    };
    const Case cases[] = {
        {"6.5", set, 6.5f},     {"-81", set, -81.0f},   {"81", set, 81.0f},       {"+3", set, 3.0f},
        {".5", set, 0.5f},      {"1e1", set, 10.0f},    {"7.5pt", set, 7.5f},     {"0x10", set, 0.0f},
        {"81.5", beyond, 0},    {"-500", beyond, 0},    {"1e38", beyond, 0},      {"1e400", beyond, 0},
        {"-1e400", beyond, 0},  {"inf", beyond, 0},     {"-infinity", beyond, 0}, {"nan", beyond, 0},
        {"abc", no_number, 0},  {"?", no_number, 0},    {"-", no_number, 0},      {".", no_number, 0},
        {"e5", no_number, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        run(engine, "boardsize 9");
        const std::string reply = run(engine, std::string("komi ") + c.text);
        EXPECT_EQ(reply, c.outcome == set ? "= \n\n" : "? syntax not understood\n\n");
        EXPECT_FLOAT_EQ(game.komi, c.outcome == set ? c.komi : 7.5f);

        SgfNode root;
        try {
            root.load_string(std::string("SZ[9]KM[") + c.text + "])");
            EXPECT_NE(c.outcome, beyond);
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(c.outcome, beyond);
            EXPECT_STREQ(e.what(), "SGF komi beyond the board's 81 points");
        }
        if (c.outcome != beyond) {
            EXPECT_FLOAT_EQ(root.position.komi, c.outcome == set ? c.komi : 7.5f);
        }
    }
}

TEST_F(GtpGameState, RefusedCommandsLeaveTheGame) {
    const uint64_t hash = game.hash;
    const int remaining = game.clock.remaining[0];
    const char* lines[] = {
        "boardsize 4294967305", "boardsize x", "komi x", "play b z1", "play b",
        "fixed_handicap 4294967300", "time_settings 21474837 0 0",
        "kgs-time_settings canadian 60 30", "time_left b 21474837 0",
        "time_left red 10 0",
        // Negative times, stones and periods.
        "time_settings -1 0 0", "time_settings 60 -30 5", "time_settings 60 30 -5",
        "kgs-time_settings absolute -60", "kgs-time_settings canadian 60 -30 5",
        "kgs-time_settings canadian 60 30 -5", "kgs-time_settings byoyomi -1 30 3",
        "kgs-time_settings byoyomi 60 30 -3", "time_left b -10 0", "time_left w 10 -1",
    };
    for (const char* line : lines) {
        std::string reply = run(engine, line);
        EXPECT_EQ(reply.substr(0, 2), "? ") << line;
        EXPECT_EQ(game.size, 19) << line;
        EXPECT_EQ(game.hash, hash) << line;
        EXPECT_FLOAT_EQ(game.komi, 7.5f) << line;
        EXPECT_EQ(game.clock.remaining[0], remaining) << line;
        EXPECT_EQ(game.history.size(), 1u) << line;
    }
}

TEST_F(GtpGameState, TimeCommandsSetCentiseconds) {
    run(engine, "kgs-time_settings byoyomi 600 30 5");
    EXPECT_EQ(game.clock.main_time, 60000);
    EXPECT_EQ(game.clock.byo_time, 3000);
    EXPECT_EQ(game.clock.byo_stones, 0);
    EXPECT_EQ(game.clock.byo_periods, 5);
    run(engine, "time_left w 21474836 2");
    EXPECT_EQ(game.clock.remaining[1], 2147483600);
    EXPECT_EQ(game.clock.periods_left[1], 2);
    EXPECT_TRUE(game.clock.in_byo[1]);
}

// The budget of black's next move after each list of time commands.
TEST_F(GtpGameState, TimeCommandsGiveBudgets) {
    struct Case {
        std::vector<std::string> lines;
        int budget;
    };
    const Case cases[] = {
        // No time limit: a fixed budget.
        {{"time_settings 0 1 0"}, no_limit_budget},
        {{"kgs-time_settings canadian 1 2 0"}, no_limit_budget},
        {{"kgs-time_settings byoyomi 0 5 0"}, no_limit_budget},
        {{"kgs-time_settings none"}, no_limit_budget},
        // Byo-yomi without main time, before any time_left.
        {{"time_settings 0 3 1"}, 300 - 300 / 4},
        {{"kgs-time_settings byoyomi 0 30 3"}, 3000 - 100},
        // Byo-yomi after time_left: what is left of the period.
        {{"kgs-time_settings byoyomi 30 5 3", "time_left b 1 1"}, 0},
        {{"kgs-time_settings byoyomi 30 5 3", "time_left b 4 2"}, 300},
        {{"time_settings 0 300 25", "time_left b 60 5"}, (6000 - 100) / 5},
        {{"time_settings 600 30 5", "time_left b 300 0"}, (30000 - 100 + 600) / 72 - 100 + 600},
    };
    for (const Case& c : cases) {
        game.init(19);
        for (const std::string& line : c.lines) EXPECT_EQ(run(engine, line), "= \n\n") << line;
        EXPECT_EQ(game.clock.move_budget(black, TimeSettings()), c.budget) << c.lines.back();
    }
}

}  // namespace
