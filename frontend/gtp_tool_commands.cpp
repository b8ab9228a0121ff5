#include <sstream>
#include <stdexcept>
#include <string>

#include "board/game.h"
#include "book/book_generator.h"
#include "frontend/config.h"
#include "frontend/gtp.h"
#include "frontend/gtp_handlers.h"
#include "network/neural_net.h"
#include "playout/playout.h"
#include "playout/prior_weights.h"
#include "reader/pn_search.h"
#include "tools/example_collector.h"
#include "tools/tuning_pools.h"

void gtp_bench(const std::string&, int, Game& game) {
    playout_benchmark(game);
}

void gtp_netbench(const std::string&, int id, Game& game) {
    NeuralNet::get()->benchmark(game);
    gtp_reply_success(id);
}

void gtp_predict(const std::string&, int id, Game& game) {
    NeuralNet::get()->get_scored_moves(game, 2);
    gtp_reply_success(id);
}

void gtp_bookgen(const std::string& command, int id, Game&) {
    std::istringstream in(command);
    std::string word, file_name;
    in >> word >> file_name;
    try {
        generate_book(file_name);
    } catch (const std::runtime_error& error) {
        gtp_reply_failure(id, "%s", error.what());
    }
}

void gtp_tune(const std::string& command, int id, Game&) {
    std::istringstream in(command);
    std::string word, file_name;
    in >> word >> file_name;
    try {
        PriorWeights model;
        model.run_mm_training(file_name);  // returns only by an error
    } catch (const std::runtime_error& error) {
        gtp_reply_failure(id, "%s", error.what());
    }
}

void gtp_genetune(const std::string&, int id, Game&) {
    TuningPools pools(opt_threads);
    pools.load_tuning_positions();
    if (pools.size() == 0) {
        gtp_reply_failure(id, "No tuning positions");
        return;
    }
    pools.genetic_tune([&pools](const std::vector<float>& genes) { return playout_error(pools, genes); });
    gtp_reply_success(id);
}

void gtp_genesplit(const std::string& command, int id, Game&) {
    std::istringstream in(command);
    std::string word, file_name;
    in >> word >> file_name;
    try {
        TuningPools pools;
        if (!pools.split_games_by_score(file_name, search_score)) {
            gtp_reply_failure(id, "Cannot write win/ and loss/");
            return;
        }
    } catch (const std::runtime_error& error) {
        gtp_reply_failure(id, "%s", error.what());
        return;
    }
    gtp_reply_success(id);
}

void gtp_pn(const std::string&, int id, Game& game) {
    PNSearch reader(game);
    reader.scan_groups();
    gtp_reply_success(id);
}

void gtp_nettune(const std::string& command, int id, Game&) {
    std::istringstream in(command);
    std::string word, file_name;
    in >> word >> file_name;
    ExampleCollector collector;
    try {
        collector.run_nettune(file_name);
    } catch (const std::runtime_error& error) {
        gtp_reply_failure(id, "%s", error.what());
        return;
    }
    gtp_reply_success(id);
}
