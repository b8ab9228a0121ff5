#include <sstream>
#include <string>

#include "board/game.h"
#include "frontend/engine.h"
#include "frontend/gtp.h"
#include "frontend/gtp_args.h"
#include "frontend/gtp_handlers.h"
#include "search/free_handicap.h"
#include "search/search_commands.h"
#include "search/tree_search.h"

namespace {

// The colour word of genmove and kgs-genmove_cleanup; false once the
// failure has been replied.
bool read_move_colour(const std::string& command, int id, int& colour) {
    std::istringstream in(command);
    std::string word, colour_word;
    in >> word >> colour_word;
    if (!in) {
        gtp_reply_failure(id, "syntax not understood");
        return false;
    }
    if (!parse_gtp_colour(colour_word, colour)) {
        gtp_reply_failure(id, "syntax error");
        return false;
    }
    return true;
}

// Past the game's move limit no move can be recorded.
bool refuse_long_game(int id, const Game& game) {
    if (!game.move_limit_reached()) return false;
    gtp_reply_failure(id, "game too long");
    return true;
}

void reply_move(int id, const Game& game, int move) {
    gtp_reply_success(id, "%s", game.move_to_text(move).c_str());
}

}  // namespace

void gtp_genmove(const std::string& command, int id, Engine& engine) {
    Game& game = engine.game;
    int colour;
    if (!read_move_colour(command, id, colour) || refuse_long_game(id, game)) return;
    search_and_play(game, engine.search, engine.memory, engine.priors(), colour, 0,
                    [&](int move) { reply_move(id, game, move); });
    ponder_after_reply(game, engine.search, engine.memory, engine.priors());
}

void gtp_kgs_genmove_cleanup(const std::string& command, int id, Engine& engine) {
    Game& game = engine.game;
    int colour;
    if (!read_move_colour(command, id, colour) || refuse_long_game(id, game)) return;
    clear_pass_count(game);
    search_and_play(game, engine.search, engine.memory, engine.priors(), colour, avoid_pass_flag,
                    [&](int move) { reply_move(id, game, move); });
}

void gtp_time_left(const std::string& command, int id, Engine& engine) {
    Game& game = engine.game;
    std::istringstream in(command);
    std::string word, colour_word;
    int time, stones;
    in >> word >> colour_word;
    if (!in || !read_gtp_seconds(in, time) || !read_gtp_count(in, stones)) {
        gtp_reply_failure(id, "syntax not understood");
        return;
    }
    int colour;
    if (!parse_gtp_colour(colour_word, colour)) {
        gtp_reply_failure(id, "Color in time adjust not understood.");
        return;
    }
    game.clock.adjust_time(colour, time, stones);
    gtp_reply_success(id);
    ponder_after_reply(game, engine.search, engine.memory, engine.priors());
}

void gtp_auto(const std::string&, int, Engine& engine) {
    auto_command(engine.game, engine.search, engine.memory, engine.priors());
}

void gtp_go(const std::string&, int, Engine& engine) {
    go_command(engine.game, engine.search, engine.memory, engine.priors());
}

void gtp_place_free_handicap(const std::string& command, int id, Engine& engine) {
    Game& game = engine.game;
    int stones;
    if (!read_handicap_count(command, id, game, "syntax not understood", stones)) return;
    place_free_handicap(game, engine.search, engine.memory, engine.priors(), stones);
    gtp_reply_success(id, "%s", game.stones_text().c_str());
}
