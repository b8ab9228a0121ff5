#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <string>

#include "board/game.h"
#include "frontend/engine.h"
#include "frontend/gtp.h"
#include "frontend/gtp_handlers.h"
#include "playout/final_score.h"
#include "playout/final_status.h"
#include "playout/territory_maps.h"
#include "sgf/sgf_commands.h"
#include "sgf/sgf_writer.h"

void gtp_reply_score(int id, float score) {
    double s = score;
    if (s < -0.1) {
        gtp_reply_success(id, "W+%3.1f", std::fabs(s));
    } else if (s > 0.1) {
        gtp_reply_success(id, "B+%3.1f", s);
    } else {
        gtp_reply_success(id, "0");
    }
}

void gtp_mc_score(const std::string&, int id, Engine& engine) {
    Game& game = engine.game;
    gtp_reply_score(id, game.quick_score(game.komi));
}

void gtp_final_score(const std::string&, int id, Engine& engine) {
    Game& game = engine.game;
    gtp_reply_score(id, final_score(game, engine.memory.ownership));
}

void gtp_final_status_list(const std::string& command, int id, Engine& engine) {
    Game& game = engine.game;
    if (command.find("alive") != std::string::npos) {
        gtp_reply_success(id, "%s", final_status_text(game, StoneStatus::alive, engine.memory.ownership).c_str());
    } else if (command.find("dead") != std::string::npos) {
        gtp_reply_success(id, "%s", final_status_text(game, StoneStatus::dead, engine.memory.ownership).c_str());
    } else if (command.find("seki") != std::string::npos) {
        gtp_reply_success(id, "%s", final_status_text(game, StoneStatus::seki, engine.memory.ownership).c_str());
    } else {
        gtp_reply_success(id);
    }
}

void gtp_influence(const std::string&, int id, Engine& engine) {
    Game& game = engine.game;
    gtp_reply_success(id);
    game.print_influence(territory_map(game, engine.memory.ownership));
}

namespace {

// The moves loadsgf plays for its move-number word: the position is the one
// before that move. No number, or one past any game, loads the whole game;
// false for a number below 1.
bool loadsgf_moves(const std::string& word, int& moves) {
    moves = loadsgf_default_moves;
    if (word.empty()) return true;
    errno = 0;
    char* end;
    long long number = std::strtoll(word.c_str(), &end, 10);
    if (end == word.c_str()) return true;
    if (number < 1) return false;
    if (errno != ERANGE && number <= loadsgf_default_moves) moves = static_cast<int>(number - 1);
    return true;
}

}  // namespace

void gtp_loadsgf(const std::string& command, int id, Engine& engine) {
    Game& game = engine.game;
    std::istringstream in(command);
    std::string word, file_name, number;
    in >> word >> file_name >> number;
    int moves;
    if (!loadsgf_moves(number, moves)) {
        gtp_reply_failure(id, "syntax not understood");
        return;
    }
    try {
        load_sgf_game(game, file_name, moves);
        engine.memory.transposition.clear();
        gtp_reply_success(id);
    } catch (const std::runtime_error& error) {
        gtp_reply_failure(id, "%s", error.what());
    }
}

void gtp_printsgf(const std::string& command, int id, Engine& engine) {
    Game& game = engine.game;
    std::istringstream in(command);
    std::string word, file_name;
    in >> word >> file_name;
    const PositionScore score = [&engine](const Position& end) {
        return final_score(end, engine.memory.ownership);
    };
    if (file_name.empty()) {
        // The record's own last line end is the reply's.
        std::string text = game_to_sgf(game, score);
        text.pop_back();
        gtp_reply_success(id, "%s", text.c_str());
        return;
    }
    try {
        save_sgf_game(game, file_name, score);
        gtp_reply_success(id);
    } catch (const std::runtime_error& error) {
        gtp_reply_failure(id, "%s", error.what());
    }
}
