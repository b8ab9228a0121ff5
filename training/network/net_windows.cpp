// Writes the self-test windows of a weights file: the probabilities of d4
// and q4 on the empty board from the host reference pass, give or take 0.5%.
//
// usage: net_windows weights.bin self_test_windows.h
#include <cstdio>
#include <vector>

#include "tests/support/reference_net.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s weights.bin self_test_windows.h\n", argv[0]);
        return 1;
    }
    std::vector<float> blob(network_weight_total + 1);
    FILE* in = std::fopen(argv[1], "rb");
    if (!in || std::fread(blob.data(), sizeof(float), blob.size(), in) != network_weight_total) {
        std::fprintf(stderr, "%s: not a weights file of %zu floats\n", argv[1], network_weight_total);
        return 1;
    }
    std::fclose(in);
    const std::vector<double> probs =
        reference::softmax(reference::forward(reference::layers_of(blob.data()), reference::empty_board_input()));
    constexpr double window = 0.005;
    FILE* header = std::fopen(argv[2], "w");
    if (!header) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    std::fprintf(header,
                 "#pragma once\n\n"
                 "// Written by net_windows with weights.bin: the probabilities of d4 and q4\n"
                 "// on the empty board that pass the self-test.\n"
                 "constexpr double self_test_d4_low = %.9g;\n"
                 "constexpr double self_test_d4_high = %.9g;\n"
                 "constexpr double self_test_q4_low = %.9g;\n"
                 "constexpr double self_test_q4_high = %.9g;\n",
                 probs[60] * (1.0 - window), probs[60] * (1.0 + window), probs[72] * (1.0 - window),
                 probs[72] * (1.0 + window));
    std::fclose(header);
    std::fprintf(stderr, "d4 %.9g q4 %.9g\n", probs[60], probs[72]);
    return 0;
}
