// Runs a weights file on positions of a game, on the OpenCL device and with
// the host reference pass, for comparison with other models.
//
// usage: net_agreement WEIGHTS.bin FILE.sgf COUNT OUT.bin
//
// OUT.bin holds, per position, the example record (example_file.h) and the
// 3 x 361 outputs of the device and then of the reference, as float32.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "board/rng.h"
#include "board/zobrist.h"
#include "network/input_planes.h"
#include "network/opencl_engine.h"
#include "sgf/sgf_collection.h"
#include "network/reference_net.h"
#include "network/weights_file.h"
#include "training/network/example_file.h"

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s WEIGHTS.bin FILE.sgf COUNT OUT.bin\n", argv[0]);
        return 1;
    }
    std::vector<float> blob;
    if (!read_weights_file(argv[1], blob)) return 1;
    Rng rng(zobrist_seed);
    init_zobrist_keys(rng);
    const size_t wanted = static_cast<size_t>(std::atoi(argv[3]));

    std::vector<TrainingExample> examples;
    for (const std::string& game : split_sgf_games(argv[2])) {
        walk_example_positions(game, [&](const Position& pos, int move, int next, int after) {
            examples.push_back(make_training_example(pos, move, next, after));
        });
    }
    if (examples.size() < wanted || wanted == 0) {
        std::fprintf(stderr, "%s: %zu positions, fewer than %zu\n", argv[2], examples.size(), wanted);
        return 1;
    }

    OpenCLEngine* engine = OpenCLEngine::get();
    engine->load_weights(blob.data());
    const std::vector<reference::Layer> layers = reference::layers_of(blob.data());
    engine->init_thread();
    FILE* out = std::fopen(argv[4], "wb");
    if (!out) {
        std::fprintf(stderr, "cannot write %s\n", argv[4]);
        return 1;
    }
    std::vector<unsigned char> record(example_record_bytes);
    for (size_t n = 0; n < wanted; n++) {
        const TrainingExample& example = examples[n * examples.size() / wanted];
        std::vector<float> input(net_vector_floats, 0.0f), output(net_vector_floats, 0.0f);
        write_planes(example.planes, 0, input);
        engine->forward(input, output);
        const std::vector<double> ref = reference::forward(layers, input);
        const std::vector<float> ref_floats(ref.begin(), ref.end());
        pack_example(example, record.data());
        std::fwrite(record.data(), 1, record.size(), out);
        std::fwrite(output.data(), sizeof(float), 3 * net_points, out);
        std::fwrite(ref_floats.data(), sizeof(float), 3 * net_points, out);
    }
    return std::fclose(out) == 0 ? 0 : 1;
}
