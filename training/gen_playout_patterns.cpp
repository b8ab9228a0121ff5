// Fits the 3x3 playout pattern weights to the moves of game records by
// minorization-maximization in the Bradley-Terry model: at each sampled
// position the played move's canonical code wins against the codes of all
// other acceptable moves. The most frequent codes get their own weight,
// every other code shares the weight 1. Writes the table source.
//
// usage: gen_playout_patterns OUT.cpp GAMES.sgf...
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <random>
#include <thread>
#include <unordered_map>
#include <vector>

#include "board/rng.h"
#include "board/zobrist.h"
#include "playout/pattern_code.h"
#include "playout/playout_patterns.h"
#include "training/game_walk.h"
#include "training/playout_table_file.h"

namespace {

constexpr int sample_one_in = 4;
constexpr int iterations = 100;

// One sampled position: counts of every canonical code among the
// candidates, and the played move's code.
struct Sample {
    std::vector<std::pair<int, int>> counts;
    int played;
};

std::vector<int> canonical_table() {
    std::vector<int> table(playout_pattern_space);
    for (int x = 0; x < playout_pattern_space; x++) table[x] = canonical_3x3(x);
    return table;
}

// Moves the policy could weigh for the side to move: empty, not the ko
// point, not an own eye, not suicide.
bool candidate(const Position& pos, int v) {
    const int c = pos.to_move;
    return v != pos.ko_vertex && !pos.is_eye(c, v) && !pos.is_suicide(v, c);
}

int mover_code(const std::vector<int>& canon, const Position& pos, int v) {
    int raw = raw_3x3_code(pos, v);
    if (pos.to_move == white) raw = swap_3x3_colours(raw);
    return canon[raw];
}

void gather(const std::string& file, int seed, const std::vector<int>& canon,
            std::vector<Sample>& out) {
    std::mt19937 sampler(seed);
    std::unordered_map<int, int> counts;
    walk_games(file, 0, 1, [&](const GamePosition& pos, int move) {
        if (move <= 0 || sampler() % sample_one_in != 0) return;
        if (!candidate(pos, move)) return;
        counts.clear();
        for (int i = 0; i < pos.empty_count; i++) {
            const int v = pos.empty_points[i];
            if (candidate(pos, v)) counts[mover_code(canon, pos, v)]++;
        }
        Sample s;
        s.counts.assign(counts.begin(), counts.end());
        s.played = mover_code(canon, pos, move);
        out.push_back(std::move(s));
    });
    std::fprintf(stderr, "%s: %zu positions\n", file.c_str(), out.size());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s OUT.cpp GAMES.sgf...\n", argv[0]);
        return 1;
    }
    Rng rng(zobrist_seed);
    init_zobrist_keys(rng);
    const std::vector<int> canon = canonical_table();

    std::vector<std::vector<Sample>> parts(argc - 2);
    std::vector<std::thread> threads;
    for (int i = 2; i < argc; i++) {
        threads.emplace_back([&, i] { gather(argv[i], i, canon, parts[i - 2]); });
    }
    for (auto& t : threads) t.join();
    std::vector<Sample> samples;
    for (auto& part : parts) {
        for (auto& s : part) samples.push_back(std::move(s));
    }

    // Keep the codes that occur most often among the candidates, at most one
    // atari flag each.
    std::unordered_map<int, long> seen;
    for (const Sample& s : samples) {
        for (auto& entry : s.counts) seen[entry.first] += entry.second;
    }
    std::vector<std::pair<long, int>> ranked;
    for (auto& entry : seen) {
        if (__builtin_popcount(entry.first >> 16) <= 1) ranked.push_back({entry.second, entry.first});
    }
    std::sort(ranked.rbegin(), ranked.rend());
    if (static_cast<int>(ranked.size()) < playout_pattern_count) {
        std::fprintf(stderr, "only %zu distinct codes\n", ranked.size());
        return 1;
    }
    std::unordered_map<int, int> klass;  // code -> index; others share index n
    const int n = playout_pattern_count;
    std::vector<int> codes(n);
    for (int i = 0; i < n; i++) {
        codes[i] = ranked[i].second;
        klass[codes[i]] = i;
    }
    auto class_of = [&](int code) {
        auto found = klass.find(code);
        return found == klass.end() ? n : found->second;
    };

    // Compact the samples onto the classes.
    struct Compact {
        std::vector<std::pair<int, int>> counts;
        int winner;
    };
    std::vector<Compact> compact;
    compact.reserve(samples.size());
    std::vector<double> wins(n + 1, 0.0);
    for (const Sample& s : samples) {
        std::unordered_map<int, int> merged;
        for (auto& entry : s.counts) merged[class_of(entry.first)] += entry.second;
        Compact c;
        c.counts.assign(merged.begin(), merged.end());
        c.winner = class_of(s.played);
        wins[c.winner] += 1.0;
        compact.push_back(std::move(c));
    }
    samples.clear();

    // MM updates with one virtual win and one virtual loss against weight 1.
    std::vector<double> gamma(n + 1, 1.0);
    for (int it = 0; it < iterations; it++) {
        std::vector<double> denominator(n + 1, 0.0);
        double log_likelihood = 0.0;
        for (const Compact& c : compact) {
            double total = 0.0;
            for (auto& entry : c.counts) total += entry.second * gamma[entry.first];
            log_likelihood += std::log(gamma[c.winner] / total);
            for (auto& entry : c.counts) denominator[entry.first] += entry.second / total;
        }
        for (int i = 0; i < n; i++) {
            gamma[i] = (wins[i] + 1.0) / (denominator[i] + 2.0 / (gamma[i] + 1.0));
        }
        std::fprintf(stderr, "iteration %2d: mean log-likelihood %.5f\n", it + 1,
                     log_likelihood / compact.size());
    }

    PlayoutTableFile table;
    std::string command;
    for (int i = 0; i < argc; i++) command += std::string(i ? " " : "") + argv[i];
    table.header = {"Generated by training/generate_tables.sh; do not edit. Command:", "  " + command,
                    std::to_string(compact.size()) + " positions."};
    table.codes = codes;
    table.weights.assign(gamma.begin(), gamma.begin() + n);
    return write_playout_table(argv[1], table) ? 0 : 1;
}
