#pragma once

#include <cstdint>
#include <vector>

#include "board/position.h"

// What the feature priors of a position read besides the position: the
// territory and moyo maps over fresh ownership statistics.
struct PriorMaps {
    std::vector<int32_t> territory;
    std::vector<int32_t> moyo;
};

// Prepares pos for its feature priors as a search does before it expands its
// root: clears OwnershipStats, runs 64 playouts from pos to refill them, and
// draws both maps.
PriorMaps prepare_prior_maps(const Position& pos);
