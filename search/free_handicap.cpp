#include "search/free_handicap.h"

#include <algorithm>

#include "board/game.h"
#include "search/tree_search.h"

bool place_free_handicap(Game& game, const SearchSettings& settings, SearchMemory& memory, int n) {
    if (!game.at_start() || !game.valid_handicap_count(n)) return false;
    n = std::min(n, game.size * game.size / 2);

    int fixed = std::min(n, 9);
    int placed = game.set_fixed_handicap(fixed) ? fixed : 0;
    placed += game.place_grid_handicap(n - placed);
    while (placed < n) {
        TreeSearch search(game, settings, memory);
        int move = search.think(black, avoid_pass_flag);
        // A pass or resignation places no stone, and the next search would
        // answer the same.
        if (move == pass_move || move == resign_move) break;
        game.play(black, move);
        placed++;
    }

    set_side_to_move(game, placed != 0 ? white : black);
    game.restart_history();
    game.set_handicap(placed);
    return true;
}
