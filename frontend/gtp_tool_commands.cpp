#include <sstream>
#include <stdexcept>
#include <string>

#include "board/game.h"
#include "book/book_generator.h"
#include "frontend/gtp.h"
#include "frontend/gtp_handlers.h"
#include "network/neural_net.h"
#include "playout/playout.h"
#include "playout/prior_weights.h"
#include "tools/example_collector.h"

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
    gtp_reply_failure(id, "unknown command");
}

void gtp_genesplit(const std::string&, int id, Game&) {
    gtp_reply_failure(id, "unknown command");
}

void gtp_pn(const std::string&, int id, Game&) {
    gtp_reply_failure(id, "unknown command");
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
