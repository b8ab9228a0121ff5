#include "board/clock.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "board/diag.h"
#include "board/platform.h"

namespace {

int32_t saturate(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

}  // namespace

ClockSample::ClockSample() : ticks(tick_count()) {}

int elapsed_cs(int32_t start, int32_t end) {
    uint32_t diff = static_cast<uint32_t>(end) - static_cast<uint32_t>(start) + 5u;
    return std::abs(static_cast<int32_t>(diff) / 10);
}

int expected_moves(int size) {
    int moves = size * size / 5;
    return moves < 1 ? 1 : moves;
}

Clock::Clock(int size, int main_time_cs, int byo_time_cs, int stones, int periods)
    : main_time(main_time_cs),
      byo_time(byo_time_cs),
      byo_stones(stones),
      byo_periods(periods),
      moves_expected(expected_moves(size)) {
    reset();
}

void Clock::reset() {
    for (int c = 0; c < 2; c++) {
        // Without main time the first block or period starts full.
        remaining[c] = main_time > 0 || unlimited() ? main_time : byo_time;
        stones_left[c] = byo_stones;
        periods_left[c] = byo_periods;
        in_byo[c] = main_time <= 0;
    }
}

int Clock::move_budget(int colour, const TimeSettings& settings) const {
    // 64-bit arithmetic: extreme GTP times and period counts must not wrap.
    const int64_t lag = settings.lag_buffer_cs;
    const int64_t rest = remaining[colour];
    const int64_t moves = moves_expected < 1 ? 1 : moves_expected;
    const int64_t byo = byo_time;
    // What a byo-yomi block or period keeps back: the lag buffer, but at
    // most a quarter of the block, so that a short one is still thought in.
    const int64_t margin = std::min(lag, byo / 4);
    int64_t budget;
    if (byo_time == 0) {
        budget = (rest - lag) / moves;
    } else if (unlimited()) {
        return no_limit_budget;
    } else if (in_byo[colour]) {
        // What is left of the block or period, spread over its stones.
        const int64_t stones = byo_stones != 0 ? std::max(1, stones_left[colour]) : 1;
        budget = (rest - margin) / stones;
    } else if (byo_stones != 0) {
        int64_t per_stone = byo / byo_stones;
        budget = (rest - lag + per_stone) / moves - margin + per_stone;
    } else {
        budget = byo + ((int64_t{periods_left[colour]} - 1) * byo + rest - lag) / moves - margin;
    }
    return static_cast<int>(std::clamp<int64_t>(budget, 0, INT32_MAX));
}

void Clock::stop(int colour) {
    int32_t used = elapsed_cs(static_cast<int32_t>(start[colour].ticks),
                              static_cast<int32_t>(tick_count()));
    remaining[colour] = saturate(int64_t{remaining[colour]} - used);
    if (!in_byo[colour]) {
        if (remaining[colour] <= 0) {
            remaining[colour] = byo_time;
            stones_left[colour] = byo_stones;
            periods_left[colour] = byo_periods;
            in_byo[colour] = true;
        }
        return;
    }
    if (byo_stones != 0) {
        stones_left[colour] -= 1;
    } else if (byo_periods != 0 && used > byo_time && periods_left[colour] > 0) {
        periods_left[colour] -= 1;
    }
    if (byo_stones != 0 && stones_left[colour] <= 0) {
        remaining[colour] = byo_time;
        stones_left[colour] = byo_stones;
    } else if (byo_periods != 0) {
        remaining[colour] = byo_time;
    }
}

// A count of 0 reports main time, as GTP's time_left says.
void Clock::adjust_time(int colour, int time, int count) {
    remaining[colour] = time;
    in_byo[colour] = count != 0;
    stones_left[colour] = byo_stones;
    periods_left[colour] = byo_periods;
    if (count == 0) return;
    if (byo_stones != 0) {
        stones_left[colour] = count;
    } else if (byo_periods != 0) {
        periods_left[colour] = count;
    }
}

void Clock::display() const {
    static const char* const names[2] = {"Black", "White"};
    for (int c = 0; c < 2; c++) {
        int seconds = remaining[c] / 100;
        diag_printf("%s time: %02d:%02d:%02d", names[c], seconds / 3600, (seconds % 3600) / 60,
                    seconds % 60);
        if (in_byo[c]) {
            if (byo_stones != 0) {
                diag_printf(", %d stones left", stones_left[c]);
            } else if (byo_periods != 0) {
                diag_printf(", %d period(s) of %d seconds left", periods_left[c], byo_time / 100);
            }
        }
        diag_printf("\n");
    }
    diag_printf("\n");
}
