#pragma once

// Reading a network weights file and writing the self-test windows that
// belong to it; shared by the weight generator and the training tools.
#include <cstdio>
#include <vector>

#include "network/network_weights.h"

// Reads exactly network_weight_total floats; false (with a message) otherwise.
inline bool read_weights_file(const char* path, std::vector<float>& blob) {
    blob.assign(network_weight_total + 1, 0.0f);
    FILE* in = std::fopen(path, "rb");
    bool ok = in && std::fread(blob.data(), sizeof(float), blob.size(), in) == network_weight_total;
    if (in) std::fclose(in);
    if (!ok) std::fprintf(stderr, "%s: not a weights file of %zu floats\n", path, network_weight_total);
    blob.resize(network_weight_total);
    return ok;
}

// Writes the header of the d4 and q4 probabilities on the empty board, give
// or take 0.5%; false (with a message) when it cannot be written.
inline bool write_self_test_windows(const char* path, const char* writer, const std::vector<double>& probs) {
    constexpr double window = 0.005;
    FILE* header = std::fopen(path, "w");
    if (!header) {
        std::fprintf(stderr, "cannot write %s\n", path);
        return false;
    }
    std::fprintf(header,
                 "#pragma once\n\n"
                 "// Written by %s with weights.bin: the probabilities of d4 and q4\n"
                 "// on the empty board that pass the self-test.\n"
                 "constexpr double self_test_d4_low = %.9g;\n"
                 "constexpr double self_test_d4_high = %.9g;\n"
                 "constexpr double self_test_q4_low = %.9g;\n"
                 "constexpr double self_test_q4_high = %.9g;\n",
                 writer, probs[60] * (1.0 - window), probs[60] * (1.0 + window), probs[72] * (1.0 - window),
                 probs[72] * (1.0 + window));
    std::fclose(header);
    std::fprintf(stderr, "d4 %.9g q4 %.9g\n", probs[60], probs[72]);
    return true;
}
