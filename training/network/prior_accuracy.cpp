// Move prediction of the feature prior model and of uniform choice on the
// nettune collector's positions of an SGF collection.
//
// usage: prior_accuracy [--max-games N] FILE.sgf
//
// A move's chance to be in the top k counts ties as broken at random.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "board/rng.h"
#include "board/zobrist.h"
#include "playout/ownership.h"
#include "playout/prior_maps.h"
#include "playout/prior_weights.h"
#include "sgf/sgf_collection.h"
#include "tools/example_collector.h"
#include "training/top_k.h"

int main(int argc, char** argv) {
    int max_games = -1;
    int arg = 1;
    if (arg + 1 < argc && std::strcmp(argv[arg], "--max-games") == 0) {
        max_games = std::atoi(argv[arg + 1]);
        arg += 2;
    }
    if (argc - arg != 1) {
        std::fprintf(stderr, "usage: %s [--max-games N] FILE.sgf\n", argv[0]);
        return 1;
    }
    Rng rng(zobrist_seed);
    init_zobrist_keys(rng);

    const std::vector<std::string> games = split_sgf_games(argv[arg]);
    // A negative max_games takes the whole collection; a limit above its size is cut to the size,
    // so games[g] stays in range.
    const size_t count = max_games >= 0 ? std::min(games.size(), static_cast<size_t>(max_games)) : games.size();
    long positions = 0;
    // Index 0 sums the top-1 chances and index 1 the top-5 chances. A tie can add a fraction to a
    // sum, hence doubles rather than hit counts.
    double prior[2] = {0, 0}, uniform[2] = {0, 0};
    OwnershipStats ownership;
    for (size_t g = 0; g < count; g++) {
        walk_example_positions(games[g], [&](const Position& pos, int move, int, int) {
            // This has to come before the scoring loop: feature_strength reads the ownership
            // statistics passed in here together with the two maps made from the same position.
            const PriorMaps maps = prepare_prior_maps(pos, ownership);
            const std::vector<int32_t>& territory = maps.territory;
            const std::vector<int32_t>& moyo = maps.moyo;
            std::vector<float> scores;
            float played = 0.0f;
            for (int v : pos.legal_moves(pos.to_move)) {
                // The pass gets no score, so the played move is ranked among board points only.
                if (v == pass_move) continue;
                scores.push_back(feature_strength(pos, ownership, territory, moyo, v));
                // The played move is kept as a score, not an index, because top_k_chance compares
                // values; its own entry stays in the list too.
                if (v == move) played = scores.back();
            }
            // Equal scores tie all candidates, so the random tie-break gives uniform choice: with
            // 200 points the chance is 1/200 = 0.005 for top 1 and 5/200 = 0.025 for top 5.
            const std::vector<float> flat(scores.size(), 0.0f);
            for (int i = 0; i < 2; i++) {
                const int k = i == 0 ? 1 : 5;
                prior[i] += top_k_chance(scores, played, k);
                uniform[i] += top_k_chance(flat, 0.0f, k);
            }
            positions++;
        });
    }
    std::printf("positions %ld\n", positions);
    std::printf("prior top-1 %.4f top-5 %.4f\n", prior[0] / positions, prior[1] / positions);
    std::printf("uniform top-1 %.4f top-5 %.4f\n", uniform[0] / positions, uniform[1] / positions);
    return 0;
}
