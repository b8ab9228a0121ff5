#include "search/search_commands.h"

#include "board/diag.h"
#include "board/game.h"
#include "search/tree_search.h"

int search_and_play(Game& game, const SearchSettings& settings, SearchMemory& memory, PriorSource& priors,
                    int colour, int flags, const std::function<void(int move)>& reply) {
    TreeSearch search(game, settings, memory, priors);
    int move = search.think(colour, flags);
    game.play(colour, move);
    if (reply) reply(move);
    return move;
}

void clear_pass_count(Game& game) { game.passes = 0; }

void ponder_after_reply(Game& game, const SearchSettings& settings, SearchMemory& memory, PriorSource& priors) {
    if (!settings.ponder || game.last_move == resign_move) return;
    TreeSearch search(game, settings, memory, priors);
    search.ponder();
}

void go_command(Game& game, const SearchSettings& settings, SearchMemory& memory, PriorSource& priors) {
    int move = search_and_play(game, settings, memory, priors, game.to_move, 0);
    diag_printf("%s\n", game.move_to_text(move).c_str());
}

void auto_command(Game& game, const SearchSettings& settings, SearchMemory& memory, PriorSource& priors) {
    do {
        search_and_play(game, settings, memory, priors, game.to_move, 0);
        game.display();
        game.clock.display();
    } while (game.passes < 2 && game.last_move != resign_move && !game.move_limit_reached());
}
