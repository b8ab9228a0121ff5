/*
 * Each 3x3 filter becomes 36 values by a pass over its rows and then one over its columns, in
 * double precision, so that rounding to float happens once, at the store.
 */
#include "network/winograd_weights.h"

#include <cstddef>

namespace {

// G of F(4x4, 3x3) (Lavin and Gray).
constexpr double filter_transform[6][3] = {
    {1.0 / 4, 0.0, 0.0},
    {-1.0 / 6, -1.0 / 6, -1.0 / 6},
    {-1.0 / 6, 1.0 / 6, -1.0 / 6},
    {1.0 / 24, 1.0 / 12, 1.0 / 6},
    {1.0 / 24, -1.0 / 12, 1.0 / 6},
    {0.0, 0.0, 1.0},
};

}  // namespace

std::vector<float> winograd_weights(const float* filters, int channels, int outputs, int block) {
    std::vector<float> transformed(static_cast<size_t>(36) * channels * outputs);
    for (int k = 0; k < outputs; k++) {
        for (int c = 0; c < channels; c++) {
            const float* g = filters + (static_cast<size_t>(k) * channels + c) * 9;
            // gt = g G^T (3 x 6), then G gt (6 x 6).
            double gt[3][6];
            for (int a = 0; a < 3; a++) {
                for (int j = 0; j < 6; j++) {
                    gt[a][j] = 0.0;
                    for (int b = 0; b < 3; b++) gt[a][j] += g[a * 3 + b] * filter_transform[j][b];
                }
            }
            for (int i = 0; i < 6; i++) {
                for (int j = 0; j < 6; j++) {
                    double u = 0.0;
                    for (int a = 0; a < 3; a++) u += filter_transform[i][a] * gt[a][j];
                    // k / block * block rounds k down to the start of its block. With 2 channels,
                    // 8 outputs and blocks of 4, position 1 of output 5 and channel 1 lands at (1
                    // * 8 + 4) * 2 + 1 * 4 + 1 = 29. outputs must be a multiple of block: a
                    // partial last block can run into the next position's values.
                    const size_t at = (static_cast<size_t>(i * 6 + j) * outputs + k / block * block) * channels +
                                      static_cast<size_t>(c) * block + k % block;
                    transformed[at] = static_cast<float>(u);
                }
            }
        }
    }
    return transformed;
}
