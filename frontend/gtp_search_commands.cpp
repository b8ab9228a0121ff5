#include <sstream>
#include <string>

#include "board/game.h"
#include "frontend/gtp.h"
#include "frontend/gtp_args.h"
#include "frontend/gtp_handlers.h"

void gtp_genmove(const std::string&, int id, Game&) {
    gtp_reply_failure(id, "unknown command");
}

void gtp_kgs_genmove_cleanup(const std::string&, int id, Game&) {
    gtp_reply_failure(id, "unknown command");
}

void gtp_time_left(const std::string& command, int id, Game& game) {
    std::istringstream in(command);
    std::string word, colour_word;
    int time, stones;
    in >> word >> colour_word;
    if (!in || !read_gtp_seconds(in, time) || !read_gtp_int(in, stones)) {
        gtp_reply_failure(id, "syntax not understood");
        return;
    }
    int colour;
    if (!parse_gtp_colour(colour_word, colour)) {
        gtp_reply_failure(id, "Color in time adjust not understood.\n");
        return;
    }
    game.clock.adjust_time(colour, time, stones);
    gtp_reply_success(id);
}

void gtp_auto(const std::string&, int id, Game&) {
    gtp_reply_failure(id, "unknown command");
}

void gtp_go(const std::string&, int id, Game&) {
    gtp_reply_failure(id, "unknown command");
}

void gtp_place_free_handicap(const std::string&, int id, Game&) {
    gtp_reply_failure(id, "unknown command");
}
