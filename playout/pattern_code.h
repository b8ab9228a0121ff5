#pragma once

#include <cstdint>

#include "board/board.h"

// Raw 3x3 codes: bits 19..16 atari flags of v-W, v-1, v+1, v+W; bits 15..0
// the eight colours around v in extra_dirs order, the first highest.

// The raw code of the points around vertex.
int raw_3x3_code(const Board& board, int vertex);

// Canonical code of the points around vertex with the four atari flags
// given, colours exchanged first when swap_colours.
int canonical_3x3_code(const Board& board, int vertex, int flags, bool swap_colours);

// Smallest code over the 8 symmetries of the square, flags moving with
// their points.
int canonical_3x3(int raw_code);

// The code with black and white exchanged in every colour field.
int swap_3x3_colours(int raw_code);

// The code under symmetry s (0..7, 0 the identity).
int transform_3x3(int raw_code, int symmetry);
