#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "board/clock.h"
#include "board/game.h"
#include "board/platform.h"

namespace {

// Makes the colour's thinking look as if it started ms milliseconds ago.
void started_ago(Clock& clock, int colour, uint32_t ms) {
    clock.start[colour].ticks = tick_count() - ms;
}

TEST(ElapsedCs, RoundsAndWraps) {
    struct Case {
        int32_t start;
        int32_t end;
        int expected;
    };
    const Case cases[] = {
        {1000, 1000, 0},          {0, 14, 1},          {0, 15, 2},
        {0, 4, 0},                {0, 5, 1},           {100, 86, 0},
        {100, 80, 1},             {0, 123456, 12346},  {INT_MAX, INT_MIN, 0},
        {-10, 20, 3},             {INT_MAX - 9, INT_MIN + 5, 2}, {0, INT_MIN, 214748364},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(elapsed_cs(c.start, c.end), c.expected) << c.start << " -> " << c.end;
    }
    // Unsigned tick values past the 32-bit wrap.
    const uint32_t before_wrap = 0xFFFFFF00u;
    const uint32_t after_wrap = before_wrap + 1000u;
    EXPECT_EQ(elapsed_cs(static_cast<int32_t>(before_wrap), static_cast<int32_t>(after_wrap)),
              100);
}

TEST(Clock, ExpectedMovesIsNeverZero) {
    EXPECT_EQ(expected_moves(2), 1);
    EXPECT_EQ(expected_moves(9), 16);
    EXPECT_EQ(expected_moves(19), 72);

    Game game;
    game.init(2);
    EXPECT_EQ(game.clock.moves_expected, 1);
    EXPECT_EQ(game.clock.move_budget(black, TimeSettings()), 180000 - 100);
    game.set_time_control(6000, 0, 0, 0);
    EXPECT_EQ(game.clock.move_budget(black, TimeSettings()), 6000 - 100);
}

// A byo-yomi block or period keeps back the lag buffer, but at most a quarter
// of its length; absolute time keeps the whole lag buffer.
TEST(Clock, MoveBudgets) {
    struct Case {
        const char* name;
        int main_time, byo_time, stones, periods;
        bool in_byo;
        int remaining;
        int stones_left;
        int expected;
        int lag = 100;
    };
    const Case cases[] = {
        {"absolute", 180000, 0, 25, 0, false, 180000, 25, 2498},
        {"absolute, time overrun", 180000, 0, 25, 0, false, -10000, 25, 0},
        {"no limit", 0, 3000, 0, 0, true, -500, 0, no_limit_budget},
        {"no limit in main time", 100, 200, 0, 0, false, 100, 0, no_limit_budget},
        {"canadian in byo-yomi", 60000, 30000, 25, 0, true, 30000, 25, 1196},
        {"canadian, five stones to go", 60000, 30000, 25, 0, true, 6000, 5, (6000 - 100) / 5},
        {"canadian, stones count 0", 60000, 30000, 25, 0, true, 6000, 0, 6000 - 100},
        {"canadian main time", 60000, 30000, 25, 0, false, 60000, 25, (60000 - 100 + 1200) / 72 - 100 + 1200},
        {"periods in byo-yomi", 60000, 3000, 0, 5, true, 3000, 0, 2900},
        {"periods, one second left", 3000, 3000, 0, 5, true, 100, 0, 0},
        {"periods, part of a period left", 3000, 3000, 0, 5, true, 1000, 0, 900},
        {"periods main time", 60000, 3000, 0, 5, false, 60000, 0, 3000 + (4 * 3000 + 60000 - 100) / 72 - 100},
        {"canadian, time used up", 0, 30000, 25, 0, true, 0, 25, 0},
        {"periods, lag above period", 0, 50, 0, 3, true, 50, 0, 50 - 50 / 4},
        {"absolute, remaining near the int range", 0, 0, 0, 0, false, INT_MIN + 50, 0, 0},
        {"periods, huge period count", INT_MAX, INT_MAX, 0, INT_MAX, false, INT_MAX, 0, INT_MAX},
        {"1 s periods", 0, 100, 0, 3, true, 100, 0, 75},
        {"2 s periods", 0, 200, 0, 3, true, 200, 0, 150},
        {"5 s periods", 0, 500, 0, 3, true, 500, 0, 400},
        {"30 s periods, lag buffer 400", 0, 3000, 0, 5, true, 3000, 0, 2600, 400},
        {"1 s periods, lag buffer 20", 0, 100, 0, 3, true, 100, 0, 80, 20},
        {"2 s periods, lag buffer 400", 0, 200, 0, 3, true, 200, 0, 150, 400},
        {"1 s periods, main time", 6000, 100, 0, 3, false, 6000, 0, 100 + (2 * 100 + 6000 - 100) / 72 - 25},
        {"canadian, 1 stone in 1 s", 0, 100, 1, 0, true, 100, 1, 75},
        {"canadian, 1 stone in 5 s", 0, 500, 1, 0, true, 500, 1, 400},
        {"canadian, 25 stones in 10 s", 0, 1000, 25, 0, true, 1000, 25, (1000 - 100) / 25},
        {"canadian, 1 stone in 2 s, main time", 6000, 200, 1, 0, false, 6000, 1, (6000 - 100 + 200) / 72 - 50 + 200},
        {"absolute, 1 s left", 180000, 0, 25, 0, false, 100, 25, 0},
    };
    for (const Case& c : cases) {
        Clock clock(19, c.main_time, c.byo_time, c.stones, c.periods);
        clock.in_byo[white] = c.in_byo;
        clock.remaining[white] = c.remaining;
        clock.stones_left[white] = c.stones_left;
        TimeSettings settings;
        settings.lag_buffer_cs = c.lag;
        EXPECT_EQ(clock.move_budget(white, settings), c.expected) << c.name;
    }
}

// Without main time the first block or period starts full, whether or not
// time_left has been sent.
TEST(Clock, StartsInAFullPeriodWithoutMainTime) {
    Clock stones(19, 0, 30000, 25, 0);
    EXPECT_TRUE(stones.in_byo[black]);
    EXPECT_EQ(stones.remaining[black], 30000);
    EXPECT_EQ(stones.move_budget(black, TimeSettings()), (30000 - 100) / 25);

    Clock one_stone(19, 0, 300, 1, 0);
    EXPECT_EQ(one_stone.move_budget(white, TimeSettings()), 300 - 75);

    Clock periods(19, 0, 3000, 0, 5);
    EXPECT_TRUE(periods.in_byo[white]);
    EXPECT_EQ(periods.move_budget(white, TimeSettings()), 2900);

    Clock absolute(19, 0, 0, 0, 0);
    EXPECT_EQ(absolute.remaining[black], 0);
    EXPECT_EQ(absolute.move_budget(black, TimeSettings()), 0);
}

// Charges saturate instead of wrapping, and periods never go below 0.
TEST(Clock, ChargesStayInRange) {
    Clock absolute(19, 100, 0, 0, 0);
    absolute.in_byo[black] = true;
    absolute.remaining[black] = INT_MIN + 50;
    started_ago(absolute, black, 100000);
    absolute.stop(black);
    EXPECT_EQ(absolute.remaining[black], INT_MIN);
    EXPECT_EQ(absolute.move_budget(black, TimeSettings()), 0);

    Clock periods(19, 0, 100, 0, 1);
    for (int move = 0; move < 3; move++) {
        started_ago(periods, white, 2000);
        periods.stop(white);
    }
    EXPECT_EQ(periods.periods_left[white], 0);
    EXPECT_EQ(periods.remaining[white], 100);
}

TEST(Clock, MainTimeRunsOutIntoByoYomi) {
    Clock clock(19, 1000, 30000, 25, 0);
    started_ago(clock, black, 4000);
    clock.stop(black);
    EXPECT_GE(clock.remaining[black], 590);
    EXPECT_LE(clock.remaining[black], 600);
    EXPECT_FALSE(clock.in_byo[black]);

    started_ago(clock, black, 9000);
    clock.stop(black);
    EXPECT_TRUE(clock.in_byo[black]);
    EXPECT_EQ(clock.remaining[black], 30000);  // the overrun is not carried
    EXPECT_EQ(clock.stones_left[black], 25);
    EXPECT_FALSE(clock.in_byo[white]);
}

TEST(Clock, CanadianBlockRefills) {
    Clock clock(19, 0, 30000, 25, 0);
    for (int move = 1; move < 25; move++) {
        started_ago(clock, black, 1000);
        clock.stop(black);
        EXPECT_EQ(clock.stones_left[black], 25 - move);
    }
    EXPECT_LT(clock.remaining[black], 30000 - 24 * 100 + 1);
    started_ago(clock, black, 1000);
    clock.stop(black);
    EXPECT_EQ(clock.stones_left[black], 25);
    EXPECT_EQ(clock.remaining[black], 30000);
}

TEST(Clock, PeriodsRefillAndOverrunCostsOne) {
    Clock clock(19, 0, 3000, 0, 5);
    started_ago(clock, white, 10000);
    clock.stop(white);
    EXPECT_EQ(clock.remaining[white], 3000);
    EXPECT_EQ(clock.periods_left[white], 5);

    started_ago(clock, white, 31000);
    clock.stop(white);
    EXPECT_EQ(clock.remaining[white], 3000);
    EXPECT_EQ(clock.periods_left[white], 4);
}

TEST(Clock, AbsoluteTimeAfterFlagHasZeroBudget) {
    Clock clock(19, 100, 0, 0, 0);
    started_ago(clock, black, 2000);
    clock.stop(black);
    EXPECT_TRUE(clock.in_byo[black]);
    EXPECT_EQ(clock.remaining[black], 0);
    started_ago(clock, black, 2000);
    clock.stop(black);
    EXPECT_LT(clock.remaining[black], 0);
    EXPECT_EQ(clock.move_budget(black, TimeSettings()), 0);
}

TEST(Clock, AdjustTime) {
    Clock stones(19, 60000, 30000, 25, 0);
    stones.adjust_time(black, 12000, 0);
    EXPECT_EQ(stones.remaining[black], 12000);
    EXPECT_FALSE(stones.in_byo[black]);
    stones.adjust_time(black, 9000, 7);
    EXPECT_TRUE(stones.in_byo[black]);
    EXPECT_EQ(stones.stones_left[black], 7);
    EXPECT_EQ(stones.move_budget(black, TimeSettings()), (9000 - 100) / 7);

    // A count of 0 reports main time again.
    stones.adjust_time(black, 30000, 0);
    EXPECT_FALSE(stones.in_byo[black]);
    EXPECT_EQ(stones.stones_left[black], 25);

    Clock periods(19, 60000, 3000, 0, 5);
    periods.adjust_time(white, 2500, 3);
    EXPECT_EQ(periods.periods_left[white], 3);
    EXPECT_EQ(periods.stones_left[white], 0);
    EXPECT_EQ(periods.move_budget(white, TimeSettings()), 2400);
    periods.adjust_time(white, 40000, 0);
    EXPECT_FALSE(periods.in_byo[white]);
    EXPECT_EQ(periods.periods_left[white], 5);
    EXPECT_EQ(periods.move_budget(white, TimeSettings()), 3000 + (4 * 3000 + 40000 - 100) / 72 - 100);
}

TEST(Clock, Display) {
    Clock clock(19, 0, 3000, 0, 5);
    clock.remaining[black] = 366100;  // 1:01:01
    clock.in_byo[black] = false;
    clock.remaining[white] = -12345;
    clock.periods_left[white] = 2;
    testing::internal::CaptureStderr();
    clock.display();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Black time: 01:01:01\n"
              "White time: 00:-2:-3, 2 period(s) of 30 seconds left\n\n");

    Clock canadian(19, 0, 30000, 25, 0);
    canadian.stones_left[black] = 12;
    testing::internal::CaptureStderr();
    canadian.display();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Black time: 00:05:00, 12 stones left\n"
              "White time: 00:05:00, 25 stones left\n\n");
}

}  // namespace
