#pragma once

#include <vector>

#include "board/position.h"

// Stones that survive fewer than half of 256 playouts (four passes, no
// mercy) from pos, indexed by vertex.
std::vector<bool> dead_stones(const Position& pos);

// Area score from black's side after removing the dead stones, with komi
// and the handicap count.
float final_score(const Position& pos);
