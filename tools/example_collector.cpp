#include "tools/example_collector.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <utility>

#include "board/diag.h"
#include "network/neural_net.h"
#include "sgf/main_line.h"
#include "sgf/sgf_collection.h"
#include "sgf/sgf_node.h"

namespace {

int board_index(const Position& pos, int vertex) {
    std::pair<int, int> xy = pos.vertex_to_xy(vertex);
    return xy.second * 19 + xy.first;
}

struct MainLineMove {
    int vertex;
    bool on_board;  // false on a node the load never reached: a fresh 25x25 board
};

// The moves that SgfNode::mainline_moves lists, up to a move off the board.
std::vector<MainLineMove> main_line_moves(const SgfNode& root) {
    std::vector<MainLineMove> moves;
    int expected = root.position.to_move;
    try {
        walk_main_line(root, [&](const MainLineStep<const SgfNode>& step) {
            const int move = step.next.node_move(expected);
            if (move != 0) moves.push_back({move, step.next.position.size == 19});
            expected = 1 - expected;
            return true;
        });
    } catch (const std::runtime_error&) {
        // the walk ends where the list does
    }
    return moves;
}

void walk_examples(const SgfNode& root, const ExampleVisitor& visit) {
    const std::vector<MainLineMove> moves = main_line_moves(root);
    walk_main_line_moves(root, [&](const GamePosition& pos, int move, int j) {
        if (pos.size != 19) return false;
        if (moves.size() < static_cast<size_t>(j) + 3 || moves[j + 1].vertex == pass_move ||
            moves[j + 2].vertex == pass_move) {
            return false;
        }
        const std::vector<int> legal = pos.legal_moves(pos.to_move);
        if (std::find(legal.begin(), legal.end(), move) == legal.end()) {
            diag_printf("Mainline move not found: %d\n", move);
            return false;
        }
        // After a load error the following moves may lie on nodes never set up.
        if (move != pass_move && moves[j + 1].on_board && moves[j + 2].on_board) {
            visit(pos, move, moves[j + 1].vertex, moves[j + 2].vertex);
        }
        return true;
    });
}

}  // namespace

void walk_example_positions(const std::string& game_text, const ExampleVisitor& visit) {
    std::unique_ptr<SgfNode> root(new SgfNode());
    try {
        root->load_string(game_text);
    } catch (const std::exception&) {
        // walked as far as it was read
    }
    try {
        walk_examples(*root, visit);
    } catch (const std::runtime_error&) {
        // a move off the board ends this game's walk
    }
}

TrainingExample make_training_example(const Position& pos, int move, int next_move, int move_after_next) {
    TrainingExample example;
    example.move = board_index(pos, move);
    example.next_move = board_index(pos, next_move);
    example.move_after_next = board_index(pos, move_after_next);
    NeuralNet::gather_input_planes(pos, example.planes);
    return example;
}

void collect_network_examples(std::vector<TrainingExample>& examples, std::string file_name) {
    const std::vector<std::string> games = split_sgf_games(file_name);
    diag_printf("Total games in file: %d\n", static_cast<int>(games.size()));
    for (size_t g = 1; g <= games.size(); g++) {
        walk_example_positions(games[g - 1], [&](const Position& pos, int move, int next, int after) {
            examples.push_back(make_training_example(pos, move, next, after));
        });
        if (g % 100 == 0) {
            diag_printf("Game %d, %d total positions\n", static_cast<int>(g), static_cast<int>(examples.size()));
        }
    }
    diag_printf("Shuffling training data...");
    for (size_t i = 1; i < examples.size(); i++) {
        size_t k = static_cast<size_t>(std::rand()) % (i + 1);
        std::swap(examples[i], examples[k]);
    }
    const size_t testing = examples.size() / testing_share;
    diag_printf("writing: %d training positions.\n%d testing positions.\n",
                static_cast<int>(examples.size() - testing), static_cast<int>(testing));
    diag_printf("Gathering pass done.\n");
}

void ExampleCollector::run_nettune(std::string file_name) {
    std::vector<TrainingExample> examples;
    collect_network_examples(examples, std::move(file_name));
}
