#pragma once

#include <cstdint>

#include "board/board.h"
#include "board/fixed_list.h"

// Appends the vital point of the small empty region at p when stones of
// colour a enclose it.
void add_nakade_point(const Board& board, int a, int p, FixedList<int32_t, 256>& candidates);
