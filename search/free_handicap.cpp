#include "search/free_handicap.h"

#include <algorithm>

#include "board/game.h"
#include "search/tree_search.h"

bool place_free_handicap(Game& game, const SearchSettings& settings, SearchMemory& memory, PriorSource& priors, int n) {
    if (!game.at_start() || !game.valid_handicap_count(n)) return false;
    // Counts up to one less than the board's points are accepted, as GTP
    // bounds them; at most half the points get a stone (2x2 3 gives 2, 5x5
    // 24 gives 12), and the reply names the stones placed.
    n = std::min(n, game.size * game.size / 2);

    int fixed = std::min(n, 9);
    int placed = game.set_fixed_handicap(fixed) ? fixed : 0;
    placed += game.place_grid_handicap(n - placed);
    while (placed < n) {
        TreeSearch search(game, settings, memory, priors);
        int move = search.think(black, avoid_pass_flag);
        // A pass or resignation places no stone, and the next search, on the
        // same position, would answer the same. Stop there: playing it as a
        // black pass would cost a search for each missing stone and leave
        // the pass as the position's last move, which white's first search
        // reads as the opponent's pass.
        if (move == pass_move || move == resign_move) break;
        game.play(black, move);
        placed++;
    }

    set_side_to_move(game, placed != 0 ? white : black);
    game.restart_history();
    // The count is the stones on the board, not the number asked for: the
    // score gives white a point per handicap stone, and the reply names
    // only the stones placed, so a controller counts the same.
    game.set_handicap(placed);
    return true;
}
