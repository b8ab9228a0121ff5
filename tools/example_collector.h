#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "board/position.h"
#include "network/input_planes.h"

// One network training record: moves as y * 19 + x.
struct TrainingExample {
    int32_t move;
    int32_t next_move;
    int32_t move_after_next;
    InputPlanes planes;  // the position before move, for its side to move
};

// Called for each main-line position that makes a record, with the vertices
// of the move played there and of the two main-line moves after it.
using ExampleVisitor =
    std::function<void(const Position& pos, int move, int next_move, int move_after_next)>;

// Walks the main line of one game text (as split from a collection). A load
// error is dropped and the game walked as far as it was read. The walk ends
// on a board not 19x19, a missing move of the side to move, fewer than two
// following moves or a pass among them, and a move that is not legal
// ("Mainline move not found: %d"), or at a move off the board. Passes make no
// record, nor do positions whose following moves the load never reached.
void walk_example_positions(const std::string& game_text, const ExampleVisitor& visit);

TrainingExample make_training_example(const Position& pos, int move, int next_move, int move_after_next);

// One record in this many (rounded down) counts as a testing position.
constexpr size_t testing_share = 10;

// Appends the records of every game of the file, shuffles the list with
// rand() and writes the summary lines, the counts of training and testing
// positions, on standard error with the progress (standard output carries
// GTP replies only). Raises "Error opening file".
void collect_network_examples(std::vector<TrainingExample>& examples, std::string file_name);

// The nettune command's tool.
class ExampleCollector {
public:
    void run_nettune(std::string file_name);
};
