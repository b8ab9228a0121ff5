// One candidate's tuning error as genetune measures it, with one thread and
// with more: the end positions of the first games of a collection (those the
// splitter would save are near the end too), 250 playouts each.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "board/rng.h"
#include "board/zobrist.h"
#include "playout/playout_patterns.h"
#include "sgf/sgf_collection.h"
#include "sgf/sgf_node.h"
#include "tools/tuning_pools.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: tuning_mse_bench GAMES.sgf [POSITIONS [THREADS]]\n");
        return 1;
    }
    Rng rng(zobrist_seed);
    init_zobrist_keys(rng);
    PlayoutPatterns::instance();
    const int wanted = argc > 2 ? std::atoi(argv[2]) : 200;
    const int most = argc > 3 ? std::atoi(argv[3]) : static_cast<int>(std::thread::hardware_concurrency());

    std::vector<Position> positions;
    const std::vector<std::string> games = split_sgf_games(argv[1]);
    // The limit counts positions, not games: a game that throws while loading adds nothing, and
    // the next one takes its place until the collection runs out.
    for (size_t g = 0; g < games.size() && static_cast<int>(positions.size()) < wanted; g++) {
        try {
            SgfNode node;
            node.load_string(games[g]);
            // Sixteen moves before the end of the main line, so a game of 200 moves gives the
            // position after move 184.
            positions.push_back(node.state_after_moves(node.mainline_length() - 16));
        } catch (const std::exception&) {
        }
    }
    std::printf("%zu positions, %d playouts each\n", positions.size(), playouts_per_tuning_position);
    double one_thread = 0.0;
    // The single thread must run first, because its rate is the divisor of the ratio printed for
    // both runs.
    for (int threads : {1, most}) {
        TuningPools pools(threads);
        pools.wins = positions;
        // Both runs start from the same global seed and the same positions, so that they differ in
        // the number of threads.
        global_rng().seed(1);
        const auto t0 = std::chrono::steady_clock::now();
        const float error = pools.tuning_mse();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        // Playouts in total over elapsed time: 200 positions of 250 playouts in 2 s make 25000
        // playouts/s.
        const double rate = positions.size() * playouts_per_tuning_position / seconds;
        if (threads == 1) one_thread = rate;
        std::printf("%2d threads: error %.6f, %.2f s, %.0f playouts/s (%.2fx)\n", threads, error, seconds, rate,
                    rate / one_thread);
    }
    return 0;
}
