#pragma once

#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "board/position.h"
#include "playout/move_features.h"

// One training example of the prior weight trainer: the features of every
// candidate move of a position (its legal moves, the pass last) and which of
// them was chosen.
struct TunePosition {
    int32_t played = 0;
    std::vector<MoveFeatures> candidates;
};

// One sampling decision from the process-wide generator: true for 21846 of
// every 65536 draws.
bool sample_draw();

// The example at pos for colour with the target move (-1 for the pass):
// clears ownership, runs 64 playouts, draws both maps into territory and
// moyo, and extracts every legal move. Returns false when the move is not
// among the candidates.
bool build_tune_position(const Position& pos, int colour, int move, TunePosition& example,
                         OwnershipStats& ownership, std::vector<int32_t>& territory,
                         std::vector<int32_t>& moyo);

// Appends the sampled examples of every game of the file, and at the end of
// each game not ended by a pass the two pass examples. Raises "Error opening
// file" when the file cannot be read.
void gather_training_positions(std::list<TunePosition>& positions, std::string file_name);
