// The network cache over a game: the engine plays one colour along a game
// record, a fixed-playout genmove at each of its turns, then ponders on the
// position after the record's move for as long as the genmove took, as
// while the reply is awaited. Prints, per turn and in total, the cache
// lookups and hits of the genmove and of the ponder.
//
// usage: net_cache_game FILE.sgf [playouts [threads [turns [first_move]]]]
// (the search's own lines go to standard error)

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "board/game.h"
#include "board/rng.h"
#include "board/zobrist.h"
#include "playout/playout_patterns.h"
#include "playout/prior_weights.h"
#include "search/network_priors.h"
#include "search/search_memory.h"
#include "search/search_settings.h"
#include "search/tree_search.h"
#include "sgf/sgf_commands.h"

namespace {

struct Tally {
    uint64_t lookups = 0;
    uint64_t hits = 0;

    static Tally between(const EvalCacheCounts& before, const EvalCacheCounts& after) {
        return {after.lookups - before.lookups, after.hits - before.hits};
    }
    void add(const Tally& other) {
        lookups += other.lookups;
        hits += other.hits;
    }
    double percent() const { return lookups > 0 ? 100.0 * hits / lookups : 0.0; }
};

Game record_position(const std::string& file, int moves) {
    Game game;
    game.init(19);
    load_sgf_game(game, file, moves);
    return game;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FILE.sgf [playouts [threads [turns [first_move]]]]\n", argv[0]);
        return 1;
    }
    const std::string file = argv[1];
    SearchSettings settings;
    settings.playouts = argc > 2 ? std::atoi(argv[2]) : 1600;
    settings.threads = argc > 3 ? std::atoi(argv[3]) : 4;
    const int turns = argc > 4 ? std::atoi(argv[4]) : 20;
    const int first = argc > 5 ? std::atoi(argv[5]) : 40;
    settings.ponder = false;

    Rng rng(zobrist_seed);
    init_zobrist_keys(rng);
    PriorWeights::instance();
    PlayoutPatterns::instance();
    EvalCache& cache = network_eval_cache();
    std::printf("%zu entries; %d playouts, %d threads, %d turns from move %d of %s\n", cache.capacity(),
                settings.playouts, settings.threads, turns, first, file.c_str());
    std::printf("  move  genmove lookups  hits     %%  ponder lookups  hits     %%\n");

    SearchMemory memory;  // shared by every search, as by the moves of one game
    NetworkPriors priors;
    Tally genmoves, ponders;
    for (int turn = 0; turn < turns; turn++) {
        const int move = first + 2 * turn;
        Game game = record_position(file, move);
        EvalCacheCounts before = cache.counts();
        TreeSearch search(game, settings, memory, priors);
        const auto t0 = std::chrono::steady_clock::now();
        search.think(game.to_move, never_resign_flag);
        const auto took = std::chrono::steady_clock::now() - t0;
        const Tally genmove = Tally::between(before, cache.counts());

        Game after = record_position(file, move + 1);
        before = cache.counts();
        TreeSearch pondering(after, settings, memory, priors);
        const auto t1 = std::chrono::steady_clock::now();
        pondering.ponder_until([t1, took] { return std::chrono::steady_clock::now() - t1 >= took; });
        const Tally ponder = Tally::between(before, cache.counts());
        genmoves.add(genmove);
        ponders.add(ponder);
        std::printf("  %4d %16llu %5llu %5.1f %15llu %5llu %5.1f\n", move,
                    static_cast<unsigned long long>(genmove.lookups), static_cast<unsigned long long>(genmove.hits),
                    genmove.percent(), static_cast<unsigned long long>(ponder.lookups),
                    static_cast<unsigned long long>(ponder.hits), ponder.percent());
        std::fflush(stdout);
    }
    Tally all = genmoves;
    all.add(ponders);
    std::printf("genmoves %.1f%% of %llu lookups, ponders %.1f%% of %llu, all %.1f%%; %zu entries held\n",
                genmoves.percent(), static_cast<unsigned long long>(genmoves.lookups), ponders.percent(),
                static_cast<unsigned long long>(ponders.lookups), all.percent(), cache.occupied());
    return 0;
}
