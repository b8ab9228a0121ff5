// The tune command's trainer on a collection, outside the engine: starts the
// tables as the engine does and trains until stopped. r_fparam files go to
// the working directory, progress to standard error.
//
// usage: tune_games [--threads N] FILE.sgf
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "board/rng.h"
#include "board/zobrist.h"
#include "frontend/config.h"
#include "playout/playout_patterns.h"
#include "playout/prior_weights.h"

int main(int argc, char** argv) {
    init_config_defaults();
    int arg = 1;
    if (arg + 1 < argc && std::strcmp(argv[arg], "--threads") == 0) {
        opt_threads = std::atoi(argv[arg + 1]);
        arg += 2;
    }
    if (argc - arg != 1) {
        std::fprintf(stderr, "usage: %s [--threads N] FILE.sgf\n", argv[0]);
        return 1;
    }
    std::setvbuf(stderr, nullptr, _IONBF, 0);
    Rng rng(zobrist_seed);
    init_zobrist_keys(rng);
    PriorWeights::instance();
    PlayoutPatterns::instance();
    try {
        PriorWeights model;
        model.run_mm_training(argv[arg]);
    } catch (const std::runtime_error& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}
