// Visits per second of a fixed-playout genmove on an empty board, by board
// size and thread count.
//
// usage: search_scaling [playouts_19x19 [playouts_9x9 [repeats]]]

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "board/game.h"
#include "board/platform.h"
#include "board/rng.h"
#include "board/zobrist.h"
#include "frontend/config.h"
#include "playout/playout_patterns.h"
#include "playout/prior_weights.h"
#include "search/transposition_table.h"
#include "search/tree_search.h"

namespace {

// Keeps the search's own report off the terminal.
class QuietStderr {
public:
    QuietStderr() : saved_(dup(2)) {
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 2);
        close(null);
    }
    ~QuietStderr() {
        dup2(saved_, 2);
        close(saved_);
    }

private:
    int saved_;
};

int stored_visits(const GamePosition& pos) {
    const TranspositionEntry& e = transposition_table().entries[TranspositionTable::slot_of(pos.hash)];
    return e.key == pos.hash ? e.visits : 0;
}

// One genmove for black; returns visits per second.
double measure(int size, int threads, int playouts) {
    opt_threads = threads;
    opt_playouts = playouts;
    Game game;
    game.init(size);
    set_side_to_move(game, black);
    int before = stored_visits(game);
    TreeSearch search(game);
    uint32_t t0 = tick_count();
    {
        QuietStderr quiet;
        search.think(black, never_resign_flag);
    }
    uint32_t ms = tick_count() - t0;
    int visits = search.root.visit_count() - before;
    return ms > 0 ? visits * 1000.0 / ms : 0.0;
}

}  // namespace

int main(int argc, char** argv) {
    int playouts_19 = argc > 1 ? std::atoi(argv[1]) : 3000;
    int playouts_9 = argc > 2 ? std::atoi(argv[2]) : 20000;
    int repeats = argc > 3 ? std::atoi(argv[3]) : 3;

    init_config_defaults();
    opt_use_nets = false;
    Rng rng(zobrist_seed);
    init_zobrist_keys(rng);
    {
        QuietStderr quiet;
        PriorWeights::instance();
        PlayoutPatterns::instance();
        transposition_table();
    }

    const int thread_counts[] = {1, 2, 4, 8};
    for (int size : {19, 9}) {
        int playouts = size == 19 ? playouts_19 : playouts_9;
        std::printf("%dx%d, %d playouts on the calling thread, best of %d\n", size, size, playouts, repeats);
        double single = 0.0;
        for (int threads : thread_counts) {
            double best = 0.0;
            for (int r = 0; r < repeats; r++) best = std::max(best, measure(size, threads, playouts));
            if (threads == 1) single = best;
            std::printf("  %d thread%s: %9.0f visits/s  (%.2f x threads x single)\n", threads,
                        threads == 1 ? " " : "s", best, single > 0 ? best / (threads * single) : 0.0);
        }
    }
    return 0;
}
