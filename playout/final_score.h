#pragma once

#include <vector>

#include "board/position.h"

class OwnershipStats;

// Stones that survive fewer than half of 256 playouts (four passes, no
// mercy) from pos, indexed by vertex; the playouts feed ownership.
std::vector<bool> dead_stones(const Position& pos, OwnershipStats& ownership);

// Area score from black's side after removing the dead stones, with komi
// and the handicap count.
float final_score(const Position& pos, OwnershipStats& ownership);

// The final score with the calling thread's generator seeded for the call:
// the same each time for the same position (the result a written record
// gives), and the generator's own sequence goes on afterwards.
float seeded_final_score(const Position& position, OwnershipStats& ownership);
