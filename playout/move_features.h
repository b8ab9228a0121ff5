#pragma once

#include <bitset>
#include <cstdint>
#include <vector>

#include "board/board.h"
#include "board/position.h"

class OwnershipStats;

constexpr int move_feature_count = 110;
constexpr int32_t pass_pattern_code = 0xFFFFFF;

// The model input of one candidate move: the symmetric 24-bit code of the 12
// points around it and 110 yes-or-no features.
struct MoveFeatures {
    // vertex -1 is the pass. Reads ownership and the maps drawn from it;
    // changes nothing.
    void extract(const Position& pos, const OwnershipStats& ownership, const std::vector<int32_t>& territory,
                 const std::vector<int32_t>& moyo, int vertex);
    bool has(int bit) const { return features.test(bit); }

    int32_t pattern = 0;
    std::bitset<move_feature_count> features;
};

// Smallest over the 8 symmetries of the 12 points within distance 2 of v,
// colours exchanged first when swapped.
int canonical_pattern_code(const Board& board, int vertex, bool swapped);

int edge_distance(int size, int x, int y);
