#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "board/game.h"
#include "frontend/engine.h"
#include "frontend/gtp.h"
#include "frontend/gtp_args.h"
#include "frontend/gtp_handlers.h"

void gtp_boardsize(const std::string& command, int id, Engine& engine) {
    Game& game = engine.game;
    std::istringstream in(command);
    std::string word;
    long long size;
    in >> word >> size;
    if (!in) {
        gtp_reply_failure(id, "syntax not understood");
    } else if (size < 2 || size > 25) {
        gtp_reply_failure(id, "unacceptable size");
    } else {
        game.init(static_cast<int>(size));
        engine.memory.transposition.clear();
        gtp_reply_success(id);
    }
}

void gtp_clear_board(const std::string&, int id, Engine& engine) {
    Game& game = engine.game;
    game.clear_board();
    engine.memory.transposition.clear();
    gtp_reply_success(id);
}

void gtp_komi(const std::string& command, int id, Engine& engine) {
    Game& game = engine.game;
    std::istringstream in(command);
    std::string word, text;
    in >> word >> text;
    float komi;
    if (!in || read_komi(text, game.size, komi) != KomiText::fits) {
        gtp_reply_failure(id, "syntax not understood");
        return;
    }
    game.set_komi(komi);
    engine.memory.transposition.clear();
    gtp_reply_success(id);
}

void gtp_play(const std::string& command, int id, Engine& engine) {
    Game& game = engine.game;
    std::istringstream in(command);
    std::string word, colour_word, vertex;
    in >> word >> colour_word >> vertex;
    if (!in) {
        gtp_reply_failure(id, "syntax not understood");
        return;
    }
    if (game.move_limit_reached()) {
        gtp_reply_failure(id, "game too long");
        return;
    }
    int colour;
    bool played;
    if (vertex == "pass" || vertex == "resign") {
        played = parse_gtp_colour(colour_word, colour) && game.play(colour, pass_move);
    } else {
        played = game.play_text_move(colour_word, vertex);
    }
    if (played) {
        gtp_reply_success(id);
    } else {
        gtp_reply_failure(id, "illegal move");
    }
}

void gtp_undo(const std::string&, int id, Engine& engine) {
    Game& game = engine.game;
    if (game.undo()) {
        gtp_reply_success(id);
    } else {
        gtp_reply_failure(id, "cannot undo");
    }
}

void gtp_showboard(const std::string&, int id, Engine& engine) {
    Game& game = engine.game;
    const char* to_move = game.to_move == black ? "Black (X)" : "White (O)";
    gtp_reply_success(id, "\n%s to move    Black prisoners: %d    White prisoners: %d%s", to_move,
                      game.prisoners[black], game.prisoners[white],
                      game.diagram_text(game.last_move).c_str());
    game.display();
    game.clock.display();
}

void gtp_time_settings(const std::string& command, int id, Engine& engine) {
    Game& game = engine.game;
    std::istringstream in(command);
    std::string word;
    int main_time, byo_time, byo_stones;
    in >> word;
    if (!read_gtp_seconds(in, main_time) || !read_gtp_seconds(in, byo_time) ||
        !read_gtp_count(in, byo_stones)) {
        gtp_reply_failure(id, "syntax not understood");
        return;
    }
    game.set_time_control(main_time, byo_time, byo_stones, 0);
    gtp_reply_success(id);
}

namespace {

// Reads the numbers of a kgs-time_settings type; false when the type is
// unknown or a number is missing.
bool read_kgs_time_type(std::istream& in, const std::string& type, int& main_time, int& byo_time,
                        int& byo_stones, int& byo_periods) {
    main_time = byo_time = byo_stones = byo_periods = 0;
    if (type.find("none") != std::string::npos) {
        byo_time = 100;  // GTP's "no time limit": byo-yomi time without stones
        return true;
    }
    if (type.find("absolute") != std::string::npos) {
        return read_gtp_seconds(in, main_time);
    }
    if (type.find("canadian") != std::string::npos) {
        return read_gtp_seconds(in, main_time) && read_gtp_seconds(in, byo_time) &&
               read_gtp_count(in, byo_stones);
    }
    if (type.find("byoyomi") != std::string::npos) {
        return read_gtp_seconds(in, main_time) && read_gtp_seconds(in, byo_time) &&
               read_gtp_count(in, byo_periods);
    }
    return false;
}

}  // namespace

void gtp_kgs_time_settings(const std::string& command, int id, Engine& engine) {
    Game& game = engine.game;
    std::istringstream in(command);
    std::string word, type;
    in >> word >> type;
    int main_time, byo_time, byo_stones, byo_periods;
    if (!in || !read_kgs_time_type(in, type, main_time, byo_time, byo_stones, byo_periods)) {
        gtp_reply_failure(id, "syntax not understood");
        return;
    }
    game.set_time_control(main_time, byo_time, byo_stones, byo_periods);
    gtp_reply_success(id);
}

bool refuse_handicap(int id, const Game& game, int stones, const char* count_failure) {
    if (!game.at_start()) {
        gtp_reply_failure(id, "board not empty");
        return true;
    }
    if (!game.valid_handicap_count(stones)) {
        gtp_reply_failure(id, "%s", count_failure);
        return true;
    }
    return false;
}

bool read_handicap_count(const std::string& command, int id, const Game& game, const char* count_failure,
                         int& stones) {
    std::istringstream in(command);
    std::string word;
    in >> word;
    if (!read_gtp_int(in, stones)) {
        gtp_reply_failure(id, "%s", count_failure);
        return false;
    }
    return !refuse_handicap(id, game, stones, count_failure);
}

void gtp_fixed_handicap(const std::string& command, int id, Engine& engine) {
    Game& game = engine.game;
    int stones;
    if (!read_handicap_count(command, id, game, "Not a valid number of handicap stones", stones)) return;
    if (!game.set_fixed_handicap(stones)) {
        gtp_reply_failure(id, "Not a valid number of handicap stones");
        return;
    }
    gtp_reply_success(id, "%s", game.stones_text().c_str());
}

void gtp_set_free_handicap(const std::string& command, int id, Engine& engine) {
    Game& game = engine.game;
    if (!game.at_start()) {
        gtp_reply_failure(id, "board not empty");
        return;
    }
    std::istringstream in(command);
    std::string word, vertex_word;
    in >> word;
    std::vector<int> vertices;
    while (in >> vertex_word) {
        const int vertex = game.text_to_vertex(vertex_word);
        if (vertex == 0 || std::find(vertices.begin(), vertices.end(), vertex) != vertices.end()) {
            gtp_reply_failure(id, "illegal move");
            return;
        }
        vertices.push_back(vertex);
    }
    if (refuse_handicap(id, game, static_cast<int>(vertices.size()), "illegal move")) return;
    game.set_free_handicap(vertices);
    gtp_reply_success(id, "%s", game.stones_text().c_str());
}

void gtp_kgs_chat(const std::string&, int id, Engine&) {
    gtp_reply_failure(id, "I'm a go bot, not a chat bot.");
}
