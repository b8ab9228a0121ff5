// Loads every game of the SGF collections named on the command line as
// loadsgf does (parse, positions, a game after the whole main line) and
// reports the games refused, by message, and the time taken.
//   sgf_walk ../shared/data/games/*.sgf
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "board/rng.h"
#include "board/zobrist.h"
#include "sgf/sgf_collection.h"
#include "sgf/sgf_commands.h"
#include "sgf/sgf_node.h"

int main(int argc, char** argv) {
    Rng rng(zobrist_seed);
    init_zobrist_keys(rng);
    auto start = std::chrono::steady_clock::now();
    long games = 0, moves = 0;
    std::map<std::string, int> refusals;
    for (int i = 1; i < argc; i++) {
        for (const std::string& text : split_sgf_games(argv[i])) {
            games++;
            auto root = std::make_unique<SgfNode>();
            try {
                root->load_string(text);
                moves += root->state_after_moves(loadsgf_default_moves).move_number;
            } catch (const std::runtime_error& e) {
                refusals[e.what()]++;
            }
        }
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%ld games, %ld moves, %.2f s (%.0f us per game)\n", games, moves, seconds,
                games ? 1e6 * seconds / games : 0.0);
    int refused = 0;
    for (const auto& [message, count] : refusals) {
        std::printf("refused %d: %s\n", count, message.c_str());
        refused += count;
    }
    std::printf("%d games refused\n", refused);
    return 0;
}
