#pragma once

#include <cstdint>
#include <vector>

#include "board/board.h"

class OwnershipStats;

// The board without the stones that ownership gives to the other colour
// (black share below 0.2 for black, above 0.8 for white).
Board copy_without_dead(const Board& board, const OwnershipStats& ownership);

// Bouzy maps of that board: 21 erosions for territory, 10 for moyo.
std::vector<int32_t> territory_map(const Board& board, const OwnershipStats& ownership);
std::vector<int32_t> moyo_map(const Board& board, const OwnershipStats& ownership);
