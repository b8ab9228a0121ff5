// Move prediction of prior tables on held-out games. Positions are prepared
// as the weight trainer's gatherer prepares them (ownership statistics
// cleared, 64 playouts, territory and moyo maps); every legal board point is
// scored by each table with the same features, and the played move's chance
// to rank in the top 1 and top 5 is counted, ties broken at random.
//
// usage: prior_eval [--every N] [--shard K M] GAMES.sgf TABLES.cpp...
//   --every N   one main-line position in N (default 4)
//   --shard K M only the games whose index is K modulo M
// TABLES.cpp are prior table sources in the layout of the compiled-in file.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "board/rng.h"
#include "board/zobrist.h"
#include "playout/move_features.h"
#include "playout/ownership.h"
#include "playout/playout_patterns.h"
#include "playout/prior_maps.h"
#include "playout/prior_weights.h"
#include "training/game_walk.h"
#include "training/top_k.h"

namespace {

// The numbers of the brace-enclosed array bodies of a table source.
std::vector<std::vector<double>> read_arrays(const std::string& path) {
    std::ifstream in(path);
    std::stringstream buffer;
    buffer << in.rdbuf();
    std::string text = buffer.str();
    std::vector<std::vector<double>> arrays;
    std::size_t at = 0;
    while ((at = text.find("= {", at)) != std::string::npos) {
        std::size_t end = text.find("};", at);
        std::string body = text.substr(at + 3, end - at - 3);
        std::vector<double> values;
        std::istringstream lines(body);
        std::string line;
        while (std::getline(lines, line)) {
            line = line.substr(0, line.find("//"));
            const char* p = line.c_str();
            while (*p == ' ') p++;
            if (*p == '\0') continue;
            values.push_back(std::strncmp(p, "0x", 2) == 0 ? static_cast<double>(std::strtol(p, nullptr, 16))
                                                            : std::strtod(p, nullptr));
        }
        arrays.push_back(values);
        at = end;
    }
    return arrays;
}

bool load_tables(const std::string& path, PriorWeights& model) {
    std::vector<std::vector<double>> arrays = read_arrays(path);
    if (arrays.size() != 3 || arrays[0].size() != move_feature_count || arrays[1].size() != arrays[2].size()) {
        return false;
    }
    for (double w : arrays[0]) model.feature_weights.push_back(static_cast<float>(w));
    for (std::size_t j = 0; j < arrays[1].size(); j++) {
        model.set_pattern_weight(static_cast<int64_t>(arrays[1][j]), static_cast<float>(arrays[2][j]));
    }
    return true;
}


}  // namespace

int main(int argc, char** argv) {
    int every = 4, shard = 0, shards = 1, arg = 1;
    for (; arg < argc && argv[arg][0] == '-'; arg++) {
        if (std::strcmp(argv[arg], "--every") == 0 && arg + 1 < argc) {
            every = std::atoi(argv[++arg]);
        } else if (std::strcmp(argv[arg], "--shard") == 0 && arg + 2 < argc) {
            shard = std::atoi(argv[++arg]);
            shards = std::atoi(argv[++arg]);
        } else {
            break;
        }
    }
    if (argc - arg < 2 || every < 1 || shards < 1) {
        std::fprintf(stderr, "usage: %s [--every N] [--shard K M] GAMES.sgf TABLES.cpp...\n", argv[0]);
        return 1;
    }
    Rng rng(zobrist_seed);
    init_zobrist_keys(rng);
    PlayoutPatterns::instance();
    global_rng().seed(777 + shard);

    std::vector<PriorWeights> models(argc - arg - 1);
    for (std::size_t t = 0; t < models.size(); t++) {
        if (!load_tables(argv[arg + 1 + t], models[t])) {
            std::fprintf(stderr, "cannot read tables %s\n", argv[arg + 1 + t]);
            return 1;
        }
    }
    std::vector<double> top1(models.size(), 0.0), top5(models.size(), 0.0);
    long positions = 0, step = 0;
    std::vector<MoveFeatures> candidates;
    OwnershipStats ownership;
    walk_games(argv[arg], shard, shards, [&](const GamePosition& pos, int move) {
        if (step++ % every != 0 || move == pass_move) return;
        const PriorMaps maps = prepare_prior_maps(pos, ownership);
        const std::vector<int32_t>& territory = maps.territory;
        const std::vector<int32_t>& moyo = maps.moyo;
        candidates.clear();
        int played = -1;
        for (int v : pos.legal_moves(pos.to_move)) {
            if (v == pass_move) continue;
            if (v == move) played = static_cast<int>(candidates.size());
            candidates.emplace_back();
            candidates.back().extract(pos, ownership, territory, moyo, v);
        }
        if (played < 0) return;
        positions++;
        std::vector<float> scores(candidates.size());
        for (std::size_t t = 0; t < models.size(); t++) {
            for (std::size_t i = 0; i < candidates.size(); i++) scores[i] = models[t].strength(candidates[i]);
            top1[t] += top_k_chance(scores, scores[played], 1);
            top5[t] += top_k_chance(scores, scores[played], 5);
        }
    });
    std::printf("positions %ld\n", positions);
    for (std::size_t t = 0; t < models.size(); t++) {
        std::printf("%s top-1 %.4f top-5 %.4f\n", argv[arg + 1 + t], top1[t] / positions, top5[t] / positions);
    }
    return 0;
}
