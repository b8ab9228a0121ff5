#pragma once

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "board/position.h"
#include "network/neural_net.h"
#include "network/opencl_engine.h"
#include "network/reference_net.h"

// The engine with the compiled-in weights, started once per test process.
inline OpenCLEngine* started_engine() {
    setenv("POCL_CACHE_DIR", "/tmp/vexlo-pocl-cache", 0);
    NeuralNet::get();
    OpenCLEngine* engine = OpenCLEngine::get();
    engine->init_thread();
    return engine;
}

// The 3 x 361 outputs of one device pass on the calling thread.
inline std::vector<float> device_forward(const std::vector<float>& input) {
    OpenCLEngine* engine = started_engine();
    std::vector<float> output(net_vector_floats, 0.0f);
    engine->forward(input, output);
    output.resize(3 * net_points);
    return output;
}

// Largest error of the device against the reference, relative to the
// reference value or to 1 for values below 1.
inline double worst_error(const std::vector<float>& device, const std::vector<double>& ref) {
    double worst = 0.0;
    for (size_t i = 0; i < ref.size(); i++) {
        worst = std::max(worst, std::abs(device[i] - ref[i]) / std::max(1.0, std::abs(ref[i])));
    }
    return worst;
}

// An input with each input plane set at random points, edges and
// corners included.
inline std::vector<float> random_input(unsigned seed, double density) {
    std::mt19937 rng(seed);
    std::bernoulli_distribution bit(density);
    std::vector<float> input(net_vector_floats, 0.0f);
    for (size_t i = 0; i < input_plane_count * net_points; i++) input[i] = bit(rng) ? 1.0f : 0.0f;
    return input;
}

// Vertex of a point written as "d4" on a 19x19 board.
inline int at(const Position& pos, const std::string& text) {
    int x = text[0] - 'a';
    if (text[0] > 'i') x--;
    return pos.vertex_of(x, std::stoi(text.substr(1)) - 1);
}

// A 19x19 position, komi 7.5, with the stones placed and colour to move.
inline Position position_with(const std::vector<std::string>& blacks, const std::vector<std::string>& whites,
                              int to_move) {
    Position pos;
    pos.init(19, 7.5f);
    for (const std::string& p : blacks) pos.play_stone(black, at(pos, p));
    for (const std::string& p : whites) pos.play_stone(white, at(pos, p));
    pos.to_move = to_move;
    return pos;
}

// Stones on every edge and in every corner, strings of one to many
// liberties, a ko-free middle.
inline Position edge_position() {
    return position_with({"a1", "a19", "t19", "b1", "a2", "k1", "a10", "t10", "k19", "d4", "q16", "e5", "e6"},
                         {"t1", "s1", "t2", "j1", "a11", "t11", "l19", "q4", "d16", "f5", "c3", "b19"}, black);
}

// The network input of a position under symmetry s.
inline std::vector<float> input_of(const Position& pos, int symmetry) {
    InputPlanes planes;
    NeuralNet::gather_input_planes(pos, planes);
    std::vector<float> input(net_vector_floats, 0.0f);
    write_planes(planes, symmetry, input);
    return input;
}
