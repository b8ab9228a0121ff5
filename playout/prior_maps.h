#pragma once

#include <cstdint>
#include <vector>

#include "board/position.h"

class OwnershipStats;

// What the feature priors of a position read besides the position: the
// territory and moyo maps over fresh ownership statistics.
struct PriorMaps {
    std::vector<int32_t> territory;
    std::vector<int32_t> moyo;
};

// Prepares pos for its feature priors as a search does before it expands its
// root: clears ownership, runs 64 playouts from pos to refill it, and draws
// both maps. The features of pos then read the same ownership.
PriorMaps prepare_prior_maps(const Position& pos, OwnershipStats& ownership);
