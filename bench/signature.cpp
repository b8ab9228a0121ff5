// The engine's play signature: fixed-seed, fixed-playout searches on one
// thread over a fixed set of positions. The first line is the feature
// priors' leg (9x9 and 19x19 positions), the second the network's (19x19),
// each the total node count and a hash of the chosen moves. The third line
// is a hash of the network's output for one position and the OpenCL device
// it ran on: another device may round the network's sums otherwise, and
// then the second line differs for that reason alone.
// A change that should not change play must leave the lines as they were;
// tests/data/play_signature.txt holds them (tests/check_signature.py).
//
// usage: signature [playouts]  (the search's own lines go to standard error)

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "board/game.h"
#include "board/rng.h"
#include "board/zobrist.h"
#include "playout/playout_patterns.h"
#include "playout/prior_weights.h"
#include "network/neural_net.h"
#include "network/opencl_engine.h"
#include "search/feature_priors.h"
#include "search/network_priors.h"
#include "search/search_settings.h"
#include "search/tree_search.h"
#include "sgf/sgf_commands.h"

namespace {

struct SignaturePosition {
    int size;
    std::vector<const char*> moves;  // alternating from black
};

const SignaturePosition small_positions[] = {
    {9, {"e5", "c5", "g5", "e3", "e7", "c7", "c3", "g3", "g7"}},
    {9, {"e5", "d3", "c4", "c3", "b3", "d4", "d5", "e4", "f4", "f3", "g3"}},
    {9, {"c3", "g7", "g3", "c7", "e5", "e7", "d6", "f6", "d7", "e8", "d8"}},
    {9, {"d4", "f6", "f4", "d6", "e5", "c5", "c4", "g5", "g4", "e6", "b5", "b6"}},
};

// Moves into the game record that the 19x19 positions are taken at.
const int record_moves[] = {40, 90, 150, 210};

uint64_t mix(uint64_t hash, uint64_t value) {
    hash ^= value + 0x9E3779B97F4A7C15ull + (hash << 6) + (hash >> 2);
    return hash;
}

struct Tally {
    uint64_t nodes = 0;
    uint64_t moves_hash = 0;
};

// A day of main time: the playout limit, not the clock, ends every search.
constexpr int main_time_cs = 24 * 3600 * 100;

void search_once(Game& game, const SearchSettings& settings, SearchMemory& memory, PriorSource& priors,
                 Tally& tally) {
    game.set_time_control(main_time_cs, 0, 0, 0);
    TreeSearch search(game, settings, memory, priors);
    int move = search.think(game.to_move, 0);
    tally.nodes += static_cast<uint64_t>(search.node_count.load());
    tally.moves_hash = mix(tally.moves_hash, static_cast<uint64_t>(move + 2));
}

Game record_position(int moves) {
    Game game;
    game.init(19);
    load_sgf_game(game, std::string(VEXLO_SOURCE_DIR) + "/tests/data/tools/tygem_game.sgf", moves);
    return game;
}

void print_tally(const char* name, const Tally& tally) {
    std::printf("%s %llu %016llx\n", name, static_cast<unsigned long long>(tally.nodes),
                static_cast<unsigned long long>(tally.moves_hash));
}

// The bits of the network's priors, all 8 symmetries averaged, for the first
// record position.
uint64_t network_fingerprint() {
    Game game = record_position(record_moves[0]);
    uint64_t hash = 0;
    for (const ScoredMove& m : NeuralNet::get()->get_scored_moves(game, SymmetryMode::average)) {
        uint32_t bits;
        std::memcpy(&bits, &m.score, sizeof(bits));
        hash = mix(mix(hash, static_cast<uint64_t>(m.vertex)), bits);
    }
    return hash;
}

}  // namespace

int main(int argc, char** argv) {
    SearchSettings settings;
    settings.threads = 1;
    settings.playouts = argc > 1 ? std::atoi(argv[1]) : 1000;
    settings.ponder = false;
    settings.report_interval_cs = std::numeric_limits<int>::max();

    Rng rng(zobrist_seed);
    init_zobrist_keys(rng);
    PriorWeights::instance();
    PlayoutPatterns::instance();
    fix_rng_seed(1);

    Tally features;
    {
        SearchMemory memory;  // shared by every search, as by the moves of one game
        FeaturePriors priors(memory.ownership);
        for (const SignaturePosition& p : small_positions) {
            Game game;
            game.init(p.size);
            for (size_t i = 0; i < p.moves.size(); i++) game.play_text_move(i % 2 == 0 ? "b" : "w", p.moves[i]);
            search_once(game, settings, memory, priors, features);
        }
        for (int moves : record_moves) {
            Game game = record_position(moves);
            search_once(game, settings, memory, priors, features);
        }
    }
    print_tally("signature", features);
    std::fflush(stdout);

    NeuralNet::get();
    fix_rng_seed(1);
    Tally network;
    {
        SearchMemory memory;
        NetworkPriors priors;
        for (int moves : record_moves) {
            Game game = record_position(moves);
            search_once(game, settings, memory, priors, network);
        }
    }
    print_tally("networked signature", network);
    std::printf("network fingerprint %016llx on %s\n", static_cast<unsigned long long>(network_fingerprint()),
                selected_device_name().c_str());
    return 0;
}
