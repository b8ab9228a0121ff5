// Writes, for the positions of a game, which empty points the search's root
// keeps as children, for comparison with the model of the obvious-move rule.
//
// usage: root_children FILE.sgf OUT.bin
//
// OUT.bin holds, per position, the example record (example_file.h) and 361
// bytes by board index, 1 where a scored move there becomes a root child.
#include <cstdio>
#include <string>
#include <vector>

#include "board/rng.h"
#include "board/zobrist.h"
#include "search/network_priors.h"
#include "sgf/sgf_collection.h"
#include "training/network/example_file.h"

namespace {

// Whether a scored move at vertex passes the filter of the root's children;
// one point at a time, since the root keeps at most a fixed number of them.
bool kept_as_child(const Position& pos, int vertex) {
    for (const ScoredMove& m : network_candidates(pos, {{1.0f, vertex}})) {
        if (m.vertex == vertex) return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s FILE.sgf OUT.bin\n", argv[0]);
        return 1;
    }
    Rng rng(zobrist_seed);
    init_zobrist_keys(rng);
    FILE* out = std::fopen(argv[2], "wb");
    if (!out) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    std::vector<unsigned char> record(example_record_bytes + 361);
    bool failed = false;
    for (const std::string& game : split_sgf_games(argv[1])) {
        walk_example_positions(game, [&](const Position& pos, int move, int next, int after) {
            pack_example(make_training_example(pos, move, next, after), record.data());
            for (int index = 0; index < 361; index++) {
                const int v = pos.vertex_of(index % 19, index / 19);
                record[example_record_bytes + index] = pos.squares[v] == empty_point && kept_as_child(pos, v);
            }
            failed |= std::fwrite(record.data(), 1, record.size(), out) != record.size();
        });
    }
    return std::fclose(out) == 0 && !failed ? 0 : 1;
}
