// The prior model's tables from game records. Sampled positions are set up
// as the weight trainer's gatherer does (64 playouts, then the territory and
// moyo maps); every legal move and the pass is a candidate. The weights are
// fitted by minorization-maximization in the team model of move choice: a
// candidate's strength is its pattern weight times the weights of its set
// feature bits, and the played move wins against all candidates.
//
//   gen_prior_tables count SHARD SHARDS OUT.records GAMES.sgf...
//   gen_prior_tables count-ends SHARD SHARDS OUT.records GAMES.sgf...
//   gen_prior_tables fit [--by-candidates] OUT.cpp IN.records...
//   gen_prior_tables evaluate SHARD SHARDS GAMES.sgf...  (compiled-in tables)
//
// Counting runs one position at a time, so shards run as separate
// processes. fit keeps the codes played most often; with
// --by-candidates, those carried by the most candidates (the tune trainer's
// choice), for comparing the two.
#include <algorithm>
#include <bitset>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "board/rng.h"
#include "board/zobrist.h"
#include "playout/move_features.h"
#include "playout/playout_patterns.h"
#include "playout/prior_maps.h"
#include "playout/prior_weights.h"
#include "playout/ownership.h"
#include "playout/territory_maps.h"
#include "tools/prior_fitter.h"
#include "training/game_walk.h"

namespace {

constexpr int sample_one_in = 60;

// Candidates of one sampled position, with the index of the move played
// (-1 when it is not among them). Leaves the position's playouts in
// ownership.
int candidates_of(const GamePosition& pos, int move, std::vector<MoveFeatures>& out, OwnershipStats& ownership) {
    const PriorMaps maps = prepare_prior_maps(pos, ownership);
    const std::vector<int32_t>& territory = maps.territory;
    const std::vector<int32_t>& moyo = maps.moyo;
    const std::vector<int> legal = pos.legal_moves(pos.to_move);
    out.resize(legal.size());
    int played = -1;
    for (std::size_t i = 0; i < legal.size(); i++) {
        out[i].extract(pos, ownership, territory, moyo, legal[i]);
        if (legal[i] == move) played = static_cast<int>(i);
    }
    return played;
}

template <typename Visit>
void walk_samples(int shard, int shards, int argc, char** argv, int first, Visit visit) {
    global_rng().seed(1000 + shard);
    std::mt19937 sampler(shard);
    std::vector<MoveFeatures> candidates;
    OwnershipStats ownership;
    for (int f = first; f < argc; f++) {
        int positions = 0;
        int games = walk_games(argv[f], shard, shards, [&](const GamePosition& pos, int move) {
            if (sampler() % sample_one_in != 0) return;
            int played = candidates_of(pos, move, candidates, ownership);
            if (played < 0) return;
            visit(candidates, played);
            positions++;
        });
        std::fprintf(stderr, "shard %d: %s: %d games, %d positions\n", shard, argv[f], games,
                     positions);
    }
}

// Binary record of one candidate: pattern code and the 110 feature bits.
struct Record {
    int32_t pattern;
    uint64_t bits[2];
};

Record record_of(const MoveFeatures& f) {
    Record r{f.pattern, {0, 0}};
    for (int b = 0; b < move_feature_count; b++) {
        if (f.has(b)) r.bits[b / 64] |= uint64_t(1) << (b % 64);
    }
    return r;
}

int fail_to_open(const char* path) {
    std::perror(path);
    return 1;
}

// One position: candidate count, played index, then the records.
void write_position(FILE* out, const std::vector<MoveFeatures>& cands, int played) {
    const int32_t header[2] = {static_cast<int32_t>(cands.size()), played};
    std::fwrite(header, sizeof header, 1, out);
    for (const MoveFeatures& f : cands) {
        const Record r = record_of(f);
        std::fwrite(&r, sizeof r, 1, out);
    }
}

// The sampled positions, one after another.
int count(int argc, char** argv) {
    const int shard = std::atoi(argv[2]);
    const int shards = std::atoi(argv[3]);
    FILE* out = std::fopen(argv[4], "wb");
    if (!out) return fail_to_open(argv[4]);
    walk_samples(shard, shards, argc, argv, 5, [&](const std::vector<MoveFeatures>& cands, int played) {
        write_position(out, cands, played);
    });
    std::fclose(out);
    return 0;
}

// The gatherer's end-of-game examples: at the final position of a game that
// does not end in a pass, the pass is the move chosen, once there and once
// after a pass (features of the side then to move, the same maps); each is
// sampled at the rate of the main-line positions.
int count_ends(int argc, char** argv) {
    const int shard = std::atoi(argv[2]);
    const int shards = std::atoi(argv[3]);
    FILE* out = std::fopen(argv[4], "wb");
    if (!out) return fail_to_open(argv[4]);
    global_rng().seed(2000 + shard);
    std::mt19937 sampler(100 + shard);
    std::vector<MoveFeatures> cands;
    OwnershipStats ownership;
    auto write_example = [&](const std::vector<MoveFeatures>& list) {
        if (sampler() % sample_one_in != 0) return;
        write_position(out, list, static_cast<int>(list.size()) - 1);
    };
    for (int f = 5; f < argc; f++) {
        walk_games(argv[f], shard, shards, [](const GamePosition&, int) {},
                   [&](const GamePosition& final_position) {
                       if (final_position.passes != 0) return;
                       candidates_of(final_position, pass_move, cands, ownership);
                       write_example(cands);
                       const std::vector<int32_t> territory = territory_map(final_position, ownership);
                       const std::vector<int32_t> moyo = moyo_map(final_position, ownership);
                       const int passer = final_position.to_move;
                       GamePosition after = final_position;
                       after.play_pass();
                       const std::vector<int> legal = after.legal_moves(passer);
                       cands.resize(legal.size());
                       for (std::size_t i = 0; i < legal.size(); i++) {
                           cands[i].extract(after, ownership, territory, moyo, legal[i]);
                       }
                       write_example(cands);
                   });
        std::fprintf(stderr, "shard %d: %s done\n", shard, argv[f]);
    }
    std::fclose(out);
    return 0;
}

std::bitset<move_feature_count> features_of(const Record& r) {
    return std::bitset<move_feature_count>(r.bits[1]) << 64 | std::bitset<move_feature_count>(r.bits[0]);
}

int fit(int argc, char** argv) {
    const bool by_candidates = std::strcmp(argv[2], "--by-candidates") == 0;
    const int out_arg = by_candidates ? 3 : 2;
    PriorFitter fitter;
    // The pass code and the codes played (or carried) most often get weights.
    std::unordered_map<int, long> code_counts;
    std::vector<Record> records;
    for (int f = out_arg + 1; f < argc; f++) {
        FILE* in = std::fopen(argv[f], "rb");
        if (!in) {
            std::perror(argv[f]);
            return 1;
        }
        int32_t header[2];
        while (std::fread(header, sizeof header, 1, in) == 1) {
            records.resize(header[0]);
            if (std::fread(records.data(), sizeof(Record), header[0], in) != static_cast<std::size_t>(header[0])) {
                return 1;
            }
            fitter.add_position(header[1]);
            for (const Record& r : records) fitter.add_candidate(r.pattern, features_of(r));
            if (by_candidates) {
                for (const Record& r : records) code_counts[r.pattern]++;
            } else {
                code_counts[records[header[1]].pattern]++;
            }
        }
        std::fclose(in);
    }
    std::fprintf(stderr, "%zu positions, %zu candidates\n", fitter.position_count(), fitter.candidate_count());

    std::vector<std::pair<long, int>> ranked;
    for (auto& entry : code_counts) {
        if (entry.first != pass_pattern_code) ranked.push_back({entry.second, entry.first});
    }
    std::sort(ranked.begin(), ranked.end(), [](auto& a, auto& b) {
        return a.first != b.first ? a.first > b.first : a.second < b.second;
    });
    std::vector<int32_t> codes = {pass_pattern_code};
    for (std::size_t i = 0; codes.size() < prior_pattern_count && i < ranked.size(); i++) {
        codes.push_back(ranked[i].second);
    }
    if (codes.size() != prior_pattern_count) {
        std::fprintf(stderr, "only %zu pattern codes\n", codes.size());
        return 1;
    }
    fitter.set_codes(codes);
    const int rounds = 30;
    for (int it = 0; it < 2 * rounds; it++) {
        const bool patterns_turn = it % 2 == 0;
        if (patterns_turn) {
            fitter.step_patterns();
        } else {
            fitter.step_features();
        }
        std::fprintf(stderr, "step %2d (%s): mean log-likelihood %.5f\n", it + 1,
                     patterns_turn ? "patterns" : "features", fitter.mean_log_likelihood());
    }
    const std::vector<double>& feature = fitter.feature_weights;
    const std::vector<double>& pattern = fitter.pattern_weights;

    FILE* out = std::fopen(argv[out_arg], "w");
    if (!out) return 1;
    std::fprintf(out, "// Generated by training/generate_tables.sh; do not edit. Command:\n//  ");
    for (int i = 0; i < argc; i++) std::fprintf(out, " %s", argv[i]);
    std::fprintf(out,
                 "\n// %zu positions.\n"
                 "#include \"playout/prior_weights.h\"\n\n"
                 "const double prior_feature_weights[move_feature_count] = {\n",
                 fitter.position_count());
    for (int b = 0; b < move_feature_count; b++) std::fprintf(out, "    %.6g,  // %d\n", feature[b], b);
    std::fprintf(out, "};\n\nconst int32_t prior_pattern_codes[prior_pattern_count] = {\n");
    for (int code : codes) std::fprintf(out, "    0x%06X,\n", code);
    std::fprintf(out, "};\n\nconst double prior_pattern_weights[prior_pattern_count] = {\n");
    for (std::size_t i = 0; i < codes.size(); i++) std::fprintf(out, "    %.6g,\n", pattern[i]);
    std::fprintf(out, "};\n");
    std::fclose(out);
    return 0;
}

// Top-1 and top-5 hits of the compiled-in model against uniform choice.
int evaluate(int argc, char** argv) {
    const int shard = std::atoi(argv[2]);
    const int shards = std::atoi(argv[3]);
    const PriorWeights& model = *PriorWeights::instance();
    long positions = 0, top1 = 0, top5 = 0;
    double uniform1 = 0.0, uniform5 = 0.0;
    walk_samples(shard, shards, argc, argv, 4, [&](const std::vector<MoveFeatures>& cands, int played) {
        const float mine = model.strength(cands[played]);
        int better = 0, tied = 0;
        for (std::size_t i = 0; i < cands.size(); i++) {
            if (static_cast<int>(i) == played) continue;
            const float s = model.strength(cands[i]);
            better += s > mine;
            tied += s == mine;
        }
        positions++;
        top1 += better == 0 && tied == 0;
        top5 += better + tied < 5;
        uniform1 += 1.0 / cands.size();
        uniform5 += std::min<double>(5.0, cands.size()) / cands.size();
    });
    std::printf("positions %ld top1 %ld top5 %ld uniform1 %.3f uniform5 %.3f\n", positions, top1,
                top5, uniform1, uniform5);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Rng rng(zobrist_seed);
    init_zobrist_keys(rng);
    PlayoutPatterns::instance();
    if (argc >= 6 && std::strcmp(argv[1], "count") == 0) return count(argc, argv);
    if (argc >= 6 && std::strcmp(argv[1], "count-ends") == 0) return count_ends(argc, argv);
    if (argc >= 4 && std::strcmp(argv[1], "fit") == 0) return fit(argc, argv);
    if (argc >= 5 && std::strcmp(argv[1], "evaluate") == 0) return evaluate(argc, argv);
    std::fprintf(stderr,
                 "usage: %s count SHARD SHARDS OUT.records GAMES.sgf...\n"
                 "       %s count-ends SHARD SHARDS OUT.records GAMES.sgf...\n"
                 "       %s fit [--by-candidates] OUT.cpp IN.records...\n"
                 "       %s evaluate SHARD SHARDS GAMES.sgf...\n",
                 argv[0], argv[0], argv[0], argv[0]);
    return 1;
}
