// Writes the self-test windows of a weights file: the probabilities of d4
// and q4 on the empty board from the host reference pass, give or take 0.5%.
//
// usage: net_windows weights.bin self_test_windows.h
#include <cstdio>
#include <vector>

#include "network/reference_net.h"
#include "network/weights_file.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s weights.bin self_test_windows.h\n", argv[0]);
        return 1;
    }
    std::vector<float> blob;
    if (!read_weights_file(argv[1], blob)) return 1;
    const std::vector<double> probs =
        reference::softmax(reference::forward(reference::layers_of(blob.data()), reference::empty_board_input()));
    if (!write_self_test_windows(argv[2], "net_windows", probs)) return 1;
    return 0;
}
