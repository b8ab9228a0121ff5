/*
 * Sorts the games of one SGF file into win and loss folders as tuning positions. Each game is
 * replayed, then taken back in steps from near its end, and the caller's score function rates each
 * position until split_decision settles the game. A win or loss is saved at that position under
 * the game's number, in the folders that the tuning pools load from.
 */
#include <unistd.h>

#include <stdexcept>

#include "board/diag.h"
#include "board/game.h"
#include "playout/final_score.h"
#include "search/tree_search.h"
#include "sgf/sgf_collection.h"
#include "sgf/sgf_commands.h"
#include "sgf/sgf_node.h"
#include "tools/tuning_pools.h"

namespace {

bool folder_writable(const char* folder) { return access(folder, W_OK | X_OK) == 0; }

bool write_game(const std::string& path, const Game& game, OwnershipStats& ownership) {
    const PositionScore score = [&ownership](const Position& end) { return final_score(end, ownership); };
    try {
        save_sgf_game(game, path, score);
        return true;
    } catch (const std::runtime_error&) {
        return false;
    }
}

}  // namespace

SplitDecision split_decision(float s) {
    if (s > 0.66f && s < 0.9f) return SplitDecision::win;
    if (s > 0.1f && s < 0.34f) return SplitDecision::loss;
    if ((s > 0.34f && s < 0.5f) || (s > 0.5f && s < 0.66f)) return SplitDecision::skip;
    return SplitDecision::undecided;
}

bool TuningPools::split_games_by_score(const std::string& file_name, const ScoreSource& score) {
    const int count = count_sgf_games(file_name);
    if (!folder_writable(tuning_folders[0]) || !folder_writable(tuning_folders[1])) {
        diag_printf("genesplit needs the folders %s and %s in the working directory, writable\n",
                    tuning_folders[0], tuning_folders[1]);
        return false;
    }
    diag_printf("Total games in file: %d\n", count);
    OwnershipStats result_ownership;  // of the playouts that score the written records
    for (int g = 1; g <= count; g++) {
        SgfNode tree;
        tree.load_file(file_name, g - 1);
        const int n = tree.mainline_length();
        Game game = tree.state_after_moves(999);
        // Moves the game really reached; a record with missing moves is
        // shorter than its main line.
        const int reached = static_cast<int>(game.history.size()) - 1;
        bool decided = false;
        // The positions 16 moves before the end of the main line, then every
        // 7 moves earlier.
        for (int k = 1; !decided && n - 9 - 7 * k >= 0; k++) {
            // With n = 100 this gives 84, 77 and so on down to 0; a main line under 16 moves gives
            // no position.
            const int m = n - 9 - 7 * k;
            if (m > reached) continue;
            while (game.move_number > m && game.undo()) {
            }
            // The history holds the start and one entry per move, so m + 1 entries end it at move
            // m.
            game.history.resize(m + 1);

            const float s = score(game);
            diag_printf("Score: %f\n", s);
            const SplitDecision decision = split_decision(s);
            if (decision == SplitDecision::undecided) continue;
            // A skip settles the game too, and so does a win or loss whose file cannot be written.
            decided = true;
            if (decision == SplitDecision::skip) {
                diag_printf("Skipping\n");
                continue;
            }
            const int folder = decision == SplitDecision::win ? 0 : 1;
            const std::string path = tuning_file_name(folder, g);
            if (write_game(path, game, result_ownership)) {
                diag_printf(folder == 0 ? "Dumping WIN\n" : "Dumping LOSS\n");
            } else {
                diag_printf("Could not write %s\n", path.c_str());
            }
        }
        diag_printf("GENETIC moving to next game\n");
    }
    return true;
}

float search_score(Game& game, const SearchSettings& settings, SearchMemory& memory,
                   PriorSource& priors) {
    TreeSearch search(game, settings, memory, priors);
    search.think(game.to_move, avoid_pass_flag);
    return search.chosen_win_rate;
}
