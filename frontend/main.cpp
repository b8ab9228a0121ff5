#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "board/platform.h"
#include "board/rng.h"
#include "board/zobrist.h"
#include "frontend/engine.h"
#include "frontend/gtp.h"
#include "frontend/options.h"
#include "network/neural_net.h"
#include "network/opencl_engine.h"
#include "playout/playout_patterns.h"
#include "playout/prior_weights.h"

namespace {

// Replies and prompts reach the controller as soon as they are written.
void unbuffer_streams() {
    std::cout.setf(std::ios::unitbuf);
    std::cerr.setf(std::ios::unitbuf);
    std::cin.setf(std::ios::unitbuf);
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    std::setvbuf(stderr, nullptr, _IONBF, 0);
}

void show_console_state(const Game& game) {
    game.display();
    game.clock.display();
    write_output("Vexlo: ");
}

}  // namespace

int main(int argc, char** argv) {
    // A controller that closes our output makes writes fail instead, and a
    // failed write ends the engine.
    std::signal(SIGPIPE, SIG_IGN);

    SearchSettings search;
    search.threads = default_search_threads();
    bool gtp_mode = false;
    int status = apply_command_line(argc, argv, search, gtp_mode);
    if (status >= 0) return status;

    unbuffer_streams();
    {
        Rng rng(zobrist_seed);
        init_zobrist_keys(rng);
    }

    // A fixed generator seed for runs that must repeat exactly.
    if (const char* seed = std::getenv("VEXLO_SEED")) fix_rng_seed(static_cast<uint32_t>(std::strtoul(seed, nullptr, 10)));

    PriorWeights::instance();
    PlayoutPatterns::instance();
    // The network's CPU device shares the engine's --threads cores.
    set_network_compute_units(search.threads);
    NeuralNet::get();  // ends the process when OpenCL cannot start

    Engine* engine = new Engine{Game(), search, {}};
    Game& game = engine->game;
    game.init(19);
    if (!NeuralNet::get()->self_test(game)) return 1;

    std::string line;
    for (;;) {
        if (!gtp_mode) show_console_state(game);
        bool cut = false;
        if (!read_input_line(line, &cut)) return 0;
        if (cut) {
            refuse_long_gtp_line(line);
        } else {
            dispatch_gtp_line(line, *engine);
        }
    }
}
