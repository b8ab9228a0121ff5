/*
 * Compares the network run on the OpenCL device with the reference implementation on the same
 * weights and input. Inputs come from seeded random planes or from a position with stones on the
 * edges, and worst_error reduces a comparison to one number with a limit of 1e-3. The last test
 * compares the device only with itself.
 */
#include <gtest/gtest.h>

#include "tests/unit/network/net_fixture.h"

namespace {

// Seeded random weights, scaled by fan-in, laid out as the compiled-in ones.
std::vector<float> random_weights(unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> uniform(-1.0f, 1.0f);
    std::vector<float> blob(network_weight_total);
    for (int i = 0; i < network_layer_count; i++) {
        LayerShape s = network_layer_shape(i);
        // The factor shrinks as more inputs feed an output, which keeps the sums from growing from
        // layer to layer: 16 channels with a 3 x 3 filter give 1.7 / sqrt(144), about 0.14.
        float scale = 1.7f / std::sqrt(static_cast<float>(s.channels * s.filter_size * s.filter_size));
        float* w = blob.data() + network_layer_offset(i);
        for (size_t k = 0; k < s.weight_count(); k++) w[k] = scale * uniform(rng);
        for (int o = 0; o < s.outputs; o++) w[s.weight_count() + o] = 0.2f * uniform(rng);
    }
    return blob;
}

// Runs the engine on other weights for the guard's lifetime.
class SwappedWeights {
public:
    explicit SwappedWeights(const std::vector<float>& blob) : engine_(started_engine()) {
        // The engine is shared by the whole process, so its layers are kept here before
        // load_weights replaces them and put back by the destructor; otherwise later tests would
        // run on the random weights.
        saved_ = std::move(engine_->layers);
        engine_->load_weights(blob.data());
    }
    ~SwappedWeights() { engine_->layers = std::move(saved_); }

private:
    OpenCLEngine* engine_;
    std::vector<ConvLayer> saved_;
};

TEST(ForwardPass, ShippedWeightsMatchReference) {
    const std::vector<reference::Layer> layers = reference::layers_of(network_weights);
    for (unsigned seed : {1u, 5u}) {
        std::vector<float> input = random_input(seed, 0.3);
        EXPECT_LT(worst_error(device_forward(input), reference::forward(layers, input)), 1e-3) << "seed " << seed;
    }
}

TEST(ForwardPass, RandomWeightsMatchReferenceOnEdgesAndCorners) {
    std::vector<float> blob = random_weights(7);
    SwappedWeights swapped(blob);
    std::vector<reference::Layer> layers = reference::layers_of(blob.data());
    std::vector<float> input = input_of(edge_position(), 0);
    EXPECT_LT(worst_error(device_forward(input), reference::forward(layers, input)), 1e-3);
    std::vector<float> dense = random_input(2, 0.6);
    EXPECT_LT(worst_error(device_forward(dense), reference::forward(layers, dense)), 1e-3);
}

// Each symmetry's input through the device, read back onto the board, gives
// what the reference gives for the same input read back the same way.
TEST(ForwardPass, AllSymmetriesReadBackOntoTheBoard) {
    const Position pos = edge_position();
    const std::vector<reference::Layer> layers = reference::layers_of(network_weights);
    for (int s = 0; s < 8; s++) {
        std::vector<float> input = input_of(pos, s);
        std::vector<double> ref = reference::forward(layers, input);
        std::vector<float> dev = device_forward(input);
        std::vector<float> dev_board(net_points), ref_board(net_points);
        for (int i = 0; i < static_cast<int>(net_points); i++) {
            dev_board[i] = read_under_symmetry(dev, s, i);
            // The inverse leads from a board point to the place where symmetry s shows it. Under
            // symmetry 5 board point (13, 2) stands at (2, 5), and the inverse takes (13, 2)
            // there.
            ref_board[i] = static_cast<float>(ref[symmetric_index(inverse_symmetry[s], i / 19, i % 19)]);
        }
        std::vector<double> ref_values(ref_board.begin(), ref_board.end());
        EXPECT_LT(worst_error(dev_board, ref_values), 1e-3) << "symmetry " << s;
    }
}

TEST(ForwardPass, SecondPassOnTheSameThreadGivesTheSameResult) {
    std::vector<float> input = random_input(3, 0.3);
    std::vector<float> first = device_forward(input);
    std::vector<float> other = device_forward(random_input(4, 0.3));
    // The pass in between must differ, or the repeat below would not show that nothing of it
    // remains.
    EXPECT_NE(first, other);
    EXPECT_EQ(first, device_forward(input));
}

}  // namespace
