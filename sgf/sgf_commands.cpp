#include "sgf/sgf_commands.h"

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <sys/stat.h>
#include <utility>

#include "board/game.h"
#include "sgf/sgf_node.h"
#include "sgf/sgf_writer.h"

void load_sgf_game(Game& game, const std::string& file_name, int moves) {
    auto root = std::make_unique<SgfNode>();
    root->load_root(file_name, 0);
    Game loaded = root->state_after_moves(moves);
    game = std::move(loaded);
}

void save_sgf_game(const Game& game, const std::string& file_name, const PositionScore& score) {
    std::string text = game_to_sgf(game, score);
    std::FILE* file = std::fopen(file_name.c_str(), "wb");
    if (!file) throw std::runtime_error("cannot write file");
    bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    written = std::fflush(file) == 0 && written;
    written = std::fclose(file) == 0 && written;
    if (!written) {
        struct stat info;
        if (stat(file_name.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
            std::remove(file_name.c_str());
        }
        throw std::runtime_error("cannot write file");
    }
}
