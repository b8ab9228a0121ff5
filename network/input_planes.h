#pragma once

#include <bitset>
#include <vector>

#include "network/input_plane_table.h"

// One bit per point of the 19x19 board, bit y * 19 + x; the planes are
// listed in input_plane_table.h.
using InputPlane = std::bitset<361>;
using InputPlanes = std::vector<InputPlane>;

// The board index that symmetry s (0..7) shows at network grid point (y, x).
int symmetric_index(int symmetry, int y, int x);

// Entry s is the symmetry that undoes s.
extern const int inverse_symmetry[8];

// Writes the planes under symmetry s as 1.0 and 0.0 into the first
// input_plane_count x 361 floats of input.
void write_planes(const InputPlanes& planes, int symmetry, std::vector<float>& input);

// The value of board index i in a 361-point network output computed under
// symmetry s.
inline float read_under_symmetry(const std::vector<float>& values, int symmetry, int index) {
    return values[symmetric_index(inverse_symmetry[symmetry], index / 19, index % 19)];
}
