#pragma once

#include <cstdint>

#include "board/position.h"
#include "board/zobrist.h"

// The position hash of the board as it stands, side to move and passes
// included, worked out afresh.
inline uint64_t recomputed_hash(const Position& position) {
    Position copy = position;
    uint64_t hash = copy.compute_hash();
    if (copy.passes > 0) hash ^= zobrist_pass_keys[0] ^ zobrist_pass_keys[copy.passes];
    return hash;
}
