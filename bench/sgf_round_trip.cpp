// Load, print, load again over every n-th game of the collections named:
// the moves, setup stones, komi and result must come back the same.
//   sgf_round_trip 100 ../shared/data/games/*.sgf
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "board/rng.h"
#include "board/zobrist.h"
#include "playout/final_score.h"
#include "playout/ownership.h"
#include "sgf/sgf_collection.h"
#include "sgf/sgf_commands.h"
#include "sgf/sgf_node.h"
#include "sgf/sgf_writer.h"

namespace {

// The record with its result drawn from a fixed random sequence.
std::string record(const Game& game) {
    // Reseeding on each call gives both printings the same random sequence; without it the
    // playouts behind the result could end differently, and two equal games would print unequal
    // text.
    global_rng().seed(271828);
    OwnershipStats ownership;
    return game_to_sgf(game, [&ownership](const Position& end) { return final_score(end, ownership); });
}

// The length test has to come first, because the loop indexes b.history by the length of a's.
// Hashes are compared position by position, so reaching the same final board by another route
// still counts as a difference.
bool same_game(const Game& a, const Game& b) {
    if (a.history.size() != b.history.size() || a.komi != b.komi || a.handicap != b.handicap) {
        return false;
    }
    for (size_t k = 0; k < a.history.size(); k++) {
        if (a.history[k].hash != b.history[k].hash) return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s every file.sgf...\n", argv[0]);
        return 2;
    }
    // The keys must be in place before the first game is loaded, since same_game compares hashes.
    Rng rng(zobrist_seed);
    init_zobrist_keys(rng);
    const long every = std::atol(argv[1]);
    auto start = std::chrono::steady_clock::now();
    long index = 0, checked = 0, failed = 0;
    for (int i = 2; i < argc; i++) {
        for (const std::string& text : split_sgf_games(argv[i])) {
            // The index runs on across files, so with 100 the games 0, 100 and 200 are checked. It
            // has already advanced past this game, which is why the messages print index - 1.
            if (index++ % every != 0) continue;
            checked++;
            try {
                SgfNode original;
                original.load_string(text);
                Game first = original.state_after_moves(loadsgf_default_moves);
                const std::string printed = record(first);
                SgfNode reread;
                // at(0) throws when the printed text holds no game, and the catch below counts
                // that as a failure.
                reread.load_string(split_sgf_text(printed).at(0));
                Game second = reread.state_after_moves(loadsgf_default_moves);
                // The second printing must equal the first character for character, which also
                // catches a difference in anything the writer prints but same_game leaves out.
                if (!same_game(first, second) || record(second) != printed ||
                    reread.mainline_moves() != original.mainline_moves()) {
                    failed++;
                    std::printf("game %ld differs\n", index - 1);
                }
            } catch (const std::exception& e) {
                failed++;
                std::printf("game %ld: %s\n", index - 1, e.what());
            }
        }
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%ld games checked, %ld differ, %.1f s\n", checked, failed, seconds);
    return failed ? 1 : 0;
}
