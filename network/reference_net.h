#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "network/network_weights.h"

// A plain host forward pass of the network in double precision, the judge of
// the device's results.
namespace reference {

constexpr int board = 19;
constexpr int points = 361;

struct Layer {
    LayerShape shape;
    const float* weights;
    const float* biases;
};

// The 14 layers of a blob laid out as the compiled-in weights.
inline std::vector<Layer> layers_of(const float* blob) {
    std::vector<Layer> layers;
    for (int i = 0; i < network_layer_count; i++) {
        LayerShape s = network_layer_shape(i);
        const float* w = blob + network_layer_offset(i);
        layers.push_back({s, w, w + s.weight_count()});
    }
    return layers;
}

// One convolution with bias; ELU when elu is set.
inline std::vector<double> convolve(const Layer& layer, const std::vector<double>& in, bool elu = true) {
    const int fs = layer.shape.filter_size;
    const int ext = fs / 2;
    const int channels = layer.shape.channels;
    std::vector<double> out(static_cast<size_t>(layer.shape.outputs) * points);
    for (int o = 0; o < layer.shape.outputs; o++) {
        double* dst = &out[static_cast<size_t>(o) * points];
        for (int b = 0; b < points; b++) dst[b] = layer.biases[o];
        for (int c = 0; c < channels; c++) {
            const double* src = &in[static_cast<size_t>(c) * points];
            for (int fh = 0; fh < fs; fh++) {
                for (int fw = 0; fw < fs; fw++) {
                    const double w = layer.weights[(static_cast<size_t>(o) * channels + c) * fs * fs + fh * fs + fw];
                    const int dx = fw - ext;
                    const int x_lo = dx < 0 ? -dx : 0;
                    const int x_hi = dx > 0 ? board - dx : board;
                    for (int y = 0; y < board; y++) {
                        const int sy = y + fh - ext;
                        if (sy < 0 || sy >= board) continue;
                        for (int x = x_lo; x < x_hi; x++) dst[y * board + x] += w * src[sy * board + x + dx];
                    }
                }
            }
        }
        if (elu) {
            for (int b = 0; b < points; b++) dst[b] = dst[b] > 0.0 ? dst[b] : std::exp(dst[b]) - 1.0;
        }
    }
    return out;
}

// The whole network on the input planes; returns 3 x 361 outputs.
inline std::vector<double> forward(const std::vector<Layer>& layers, const std::vector<float>& input) {
    std::vector<double> act(input.begin(), input.begin() + input_plane_count * points);
    for (const Layer& layer : layers) act = convolve(layer, act);
    return act;
}

// Softmax of the first 361 values.
inline std::vector<double> softmax(const std::vector<double>& values) {
    double m = values[0];
    for (int i = 1; i < points; i++) m = std::max(m, values[i]);
    std::vector<double> out(points);
    double sum = 0.0;
    for (int i = 0; i < points; i++) sum += out[i] = std::exp(values[i] - m);
    for (double& v : out) v /= sum;
    return out;
}

// The input of the empty board with black to move, komi 7.5: the empty
// plane full, and each point in the own and the opponent's move liberty
// planes of its 2, 3 or 4 liberties.
inline std::vector<float> empty_board_input() {
    std::vector<float> input(input_plane_count * points, 0.0f);
    for (int y = 0; y < board; y++) {
        for (int x = 0; x < board; x++) {
            int edges = (x == 0 || x == board - 1) + (y == 0 || y == board - 1);
            int libs = 4 - edges;
            int b = y * board + x;
            input[empty_plane * points + b] = 1.0f;
            input[(own_move_liberty_planes + libs - 1) * points + b] = 1.0f;
            input[(opponent_move_liberty_planes + libs - 1) * points + b] = 1.0f;
        }
    }
    return input;
}

}  // namespace reference
