// Writes the placeholder network weights and their self-test windows.
//
// usage: make_network_weights weights.bin self_test_windows.h
//
// The weights are uniform random numbers from a fixed seed. Layer by layer,
// in evaluation order, each layer's weights are scaled so that its sums
// before the bias have a standard deviation of 1 (2 for the output layer) on
// the empty board, which keeps every activation in range. The windows are the
// probabilities of d4 and q4 on the empty board, computed by the host
// reference pass, give or take 0.5%.
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include "network/reference_net.h"
#include "network/weights_file.h"

namespace {

constexpr uint64_t weights_seed = 20261215;

double deviation(const std::vector<double>& v) {
    double sum = 0.0, sq = 0.0;
    for (double x : v) {
        sum += x;
        sq += x * x;
    }
    double mean = sum / v.size();
    return std::sqrt(sq / v.size() - mean * mean);
}

// Uniform in [-1, 1) from the top 53 bits of a draw.
double uniform(std::mt19937_64& rng) {
    return static_cast<double>(rng() >> 11) * (2.0 / 9007199254740992.0) - 1.0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s weights.bin self_test_windows.h\n", argv[0]);
        return 1;
    }
    std::mt19937_64 rng(weights_seed);
    std::vector<float> blob(network_weight_total);
    for (float& v : blob) v = static_cast<float>(uniform(rng));

    std::vector<reference::Layer> layers = reference::layers_of(blob.data());
    std::vector<float> input = reference::empty_board_input();
    std::vector<double> act(input.begin(), input.begin() + input_plane_count * reference::points);
    for (int i = 0; i < network_layer_count; i++) {
        reference::Layer& layer = layers[i];
        float* w = blob.data() + network_layer_offset(i);
        float* b = w + layer.shape.weight_count();
        for (int o = 0; o < layer.shape.outputs; o++) b[o] = static_cast<float>(0.1 * uniform(rng));
        std::vector<float> zero(layer.shape.outputs, 0.0f);
        reference::Layer bare{layer.shape, w, zero.data()};
        double target = i == network_layer_count - 1 ? 2.0 : 1.0;
        double scale = target / deviation(reference::convolve(bare, act, false));
        for (size_t k = 0; k < layer.shape.weight_count(); k++) w[k] = static_cast<float>(w[k] * scale);
        act = reference::convolve(layer, act);
        std::fprintf(stderr, "layer %2d: scale %.6f\n", i + 1, scale);
    }
    std::vector<double> probs = reference::softmax(act);

    FILE* out = std::fopen(argv[1], "wb");
    if (!out || std::fwrite(blob.data(), sizeof(float), blob.size(), out) != blob.size()) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    std::fclose(out);

    if (!write_self_test_windows(argv[2], "make_network_weights", probs)) return 1;
    return 0;
}
