#pragma once

#include <cstddef>
#include <cstdint>

#include "network/input_plane_table.h"

// The compiled-in weights: per layer in evaluation order, the weights
// (o * channels + c) * filter_len + fh * filter_size + fw, then the biases.
extern "C" const float network_weights[];
extern "C" const uint64_t network_weights_bytes;

struct LayerShape {
    int channels;
    int outputs;
    int filter_size;

    size_t weight_count() const {
        return static_cast<size_t>(channels) * outputs * filter_size * filter_size;
    }
};

constexpr int network_layer_count = 14;
constexpr size_t network_weight_total = 1851395;

// Shape of layer i (0 the input layer, 13 the output layer).
inline LayerShape network_layer_shape(int i) {
    if (i == 0) return {input_plane_count, 128, 5};
    if (i == network_layer_count - 1) return {128, 3, 3};
    return {128, 128, 3};
}

// Offset of layer i's weights in a blob of that layout; its biases follow.
inline size_t network_layer_offset(int i) {
    size_t offset = 0;
    for (int k = 0; k < i; k++) {
        LayerShape s = network_layer_shape(k);
        offset += s.weight_count() + static_cast<size_t>(s.outputs);
    }
    return offset;
}
