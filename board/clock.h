#pragma once

#include <cstdint>

// A millisecond tick sample.
struct ClockSample {
    ClockSample();
    uint32_t ticks;
};

// Centiseconds between two millisecond ticks (32-bit wrap arithmetic).
int elapsed_cs(int32_t start, int32_t end);

// How the clock's budgets are taken.
struct TimeSettings {
    // Safety margin kept back from every budget; from a byo-yomi block or
    // period at most a quarter of it.
    int lag_buffer_cs = 100;
};

// Time settings and each colour's remaining time, in centiseconds. A
// byo-yomi time with neither stones nor periods means no time limit (GTP's
// convention). Settings are never negative.
class Clock {
public:
    Clock(int size, int main_time, int byo_time, int byo_stones, int byo_periods);

    void reset();
    bool unlimited() const { return byo_time != 0 && byo_stones == 0 && byo_periods == 0; }
    int move_budget(int colour, const TimeSettings& settings) const;
    void stop(int colour);
    void adjust_time(int colour, int time, int count);
    void display() const;

    int32_t main_time;
    int32_t byo_time;
    int32_t byo_stones;
    int32_t byo_periods;
    int32_t moves_expected;
    int32_t remaining[2];
    int32_t stones_left[2];
    int32_t periods_left[2];
    bool in_byo[2];
    ClockSample start[2];
};

// The budget of a move when the clock sets no limit: 10 seconds.
constexpr int32_t no_limit_budget = 1000;

// The spread of a game's remaining time: size*size/5, at least 1.
int expected_moves(int size);
