#pragma once

#include "board/position.h"

// Chooses and plays colour's next playout move on pos (without hashing):
// tactical replies to the last move first, then weighted random points.
// Returns the vertex played, pass_move for a pass.
int play_playout_move(Position& pos, int colour);
