#include <sstream>
#include <stdexcept>
#include <string>

#include "board/game.h"
#include "book/book_generator.h"
#include "frontend/engine.h"
#include "frontend/gtp.h"
#include "frontend/gtp_handlers.h"
#include "network/neural_net.h"
#include "playout/playout.h"
#include "playout/prior_weights.h"
#include "reader/pn_search.h"
#include "search/prior_sources.h"
#include "search/search_memory.h"
#include "tools/example_collector.h"
#include "tools/tuning_pools.h"
#include "tools/weight_trainer.h"

namespace {

// The file name after the command word; empty when there is none.
std::string file_argument(const std::string& command) {
    std::istringstream in(command);
    std::string word, file_name;
    in >> word >> file_name;
    return file_name;
}

}  // namespace

void gtp_bench(const std::string&, int, Engine& engine) {
    playout_benchmark(engine.game);
}

void gtp_netbench(const std::string&, int id, Engine& engine) {
    NeuralNet::get()->benchmark(engine.game);
    gtp_reply_success(id);
}

void gtp_predict(const std::string&, int id, Engine& engine) {
    NeuralNet::get()->get_scored_moves(engine.game, SymmetryMode::average);
    gtp_reply_success(id);
}

void gtp_bookgen(const std::string& command, int id, Engine&) {
    const std::string file_name = file_argument(command);
    try {
        generate_book(file_name);
    } catch (const std::runtime_error& error) {
        gtp_reply_failure(id, "%s", error.what());
    }
}

void gtp_tune(const std::string& command, int id, Engine& engine) {
    const std::string file_name = file_argument(command);
    try {
        PriorWeights model;
        run_mm_training(model, file_name, engine.search.threads);  // returns only by an error
    } catch (const std::runtime_error& error) {
        gtp_reply_failure(id, "%s", error.what());
    }
}

void gtp_genetune(const std::string&, int id, Engine& engine) {
    TuningPools pools(engine.search.threads);
    pools.load_tuning_positions();
    if (pools.size() == 0) {
        gtp_reply_failure(id, "No tuning positions");
        return;
    }
    pools.genetic_tune([&pools](const std::vector<float>& genes) { return playout_error(pools, genes); });
    gtp_reply_success(id);
}

void gtp_genesplit(const std::string& command, int id, Engine& engine) {
    const std::string file_name = file_argument(command);
    try {
        TuningPools pools;
        // The split's searches share a memory of their own: what they learn
        // about other games must not reach the game's searches.
        SearchMemory memory;
        PriorSources sources(memory);
        auto score = [&engine, &memory, &sources](Game& game) {
            return search_score(game, engine.search, memory, sources.for_search(engine.search, game.size));
        };
        if (!pools.split_games_by_score(file_name, score)) {
            gtp_reply_failure(id, "Cannot write win/ and loss/");
            return;
        }
    } catch (const std::runtime_error& error) {
        gtp_reply_failure(id, "%s", error.what());
        return;
    }
    gtp_reply_success(id);
}

void gtp_pn(const std::string&, int id, Engine& engine) {
    Game& game = engine.game;
    PNSearch reader(game);
    reader.scan_groups();
    gtp_reply_success(id);
}

void gtp_nettune(const std::string& command, int id, Engine&) {
    const std::string file_name = file_argument(command);
    ExampleCollector collector;
    try {
        collector.run_nettune(file_name);
    } catch (const std::runtime_error& error) {
        gtp_reply_failure(id, "%s", error.what());
        return;
    }
    gtp_reply_success(id);
}
