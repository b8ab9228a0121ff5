#pragma once

#include <vector>

// The 3x3 filters of a layer transformed for Winograd F(4x4, 3x3): for each
// of the 36 positions xi of a transformed tile, U = G g G^T of the filter g
// of output k and channel c, in blocks of `block` outputs: with k = k0 + kk,
// k0 a multiple of block, at (xi * outputs + k0) * channels + c * block + kk.
// The filters are read in the compiled-in layout,
// (k * channels + c) * 9 + fh * 3 + fw.
std::vector<float> winograd_weights(const float* filters, int channels, int outputs, int block);
