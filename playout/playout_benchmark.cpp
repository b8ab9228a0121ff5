#include <algorithm>
#include <cstdlib>

#include "board/clock.h"
#include "board/diag.h"
#include "board/game.h"
#include "board/platform.h"
#include "playout/playout.h"
#include "playout/playout_policy.h"

void playout_benchmark(Game& game) {
    const int games = 100000;
    const int nn = game.size * game.size;
    const uint32_t t0 = tick_count();
    float length_sum = 0.0f;
    float score_sum = 0.0f;
    for (int g = 0; g < games; g++) {
        do {
            play_playout_move(game, game.to_move);
        } while (game.passes < 2 && game.move_number < 2 * nn &&
                 std::abs(mercy_value(game)) < nn / 3);
        length_sum += static_cast<float>(game.move_number);
        score_sum += game.quick_score(static_cast<float>(game.handicap) + game.komi);
        game.clear_board();
    }
    const uint32_t t1 = tick_count();
    // Under one centisecond the rate is taken over one centisecond.
    const int e = std::max(1, elapsed_cs(static_cast<int32_t>(t0), static_cast<int32_t>(t1)));
    diag_printf("%d games in %5.2f seconds -> %d g/s\n", games, e * 0.01,
                static_cast<int>(100.0 / e * games));
    diag_printf("Avg Len: %5.2f Score: %f\n", static_cast<double>(length_sum * 0.00001f),
                static_cast<double>(score_sum * 0.00001f));
}
