/*
 * Fits pattern and feature weights so that the played moves become likely among their candidates.
 * Positions and candidates are gathered first, then set_codes turns pattern codes into weight
 * indices and counts the wins, and after that the two kinds of step can alternate. Each step
 * measures all strengths under the current weights, sums the candidates' shares into one
 * denominator per weight and then replaces the weights. Candidates of all positions lie in flat
 * arrays, where a position knows its first index and its count.
 */
#include "tools/prior_fitter.h"

#include <algorithm>
#include <cmath>
#include <thread>
#include <unordered_map>

namespace {

// Runs work(begin, end) over [0, count) split into one range per thread.
template <typename Work>
void split_work(std::size_t count, int threads, Work work) {
    // A further thread is added per 64 items: 100 items with 8 threads give 100 / 64 + 1 = 2
    // parts. No items give one part with an empty range.
    const std::size_t parts = std::max(1, std::min<int>(threads, static_cast<int>(count / 64) + 1));
    if (parts == 1) {
        work(std::size_t{0}, count);
        return;
    }
    std::vector<std::thread> workers;
    for (std::size_t p = 0; p < parts; p++) {
        // Neighbouring ranges share a bound, so nothing is left out or done twice: 100 items in 3
        // parts split at 33 and 66.
        workers.emplace_back(work, count * p / parts, count * (p + 1) / parts);
    }
    for (std::thread& worker : workers) worker.join();
}

// Calls visit(bit) for each set bit, in ascending order.
template <typename Visit>
void for_each_bit(const std::bitset<move_feature_count>& bits, Visit visit) {
    // Both searches return the size of the bitset when no further bit is set, which ends the loop.
    for (std::size_t b = bits._Find_first(); b < move_feature_count; b = bits._Find_next(b)) {
        visit(static_cast<int>(b));
    }
}

}  // namespace

PriorFitter::PriorFitter(int threads) : threads(std::max(1, threads)) {}

void PriorFitter::reserve(std::size_t position_total, std::size_t candidate_total) {
    positions.reserve(position_total);
    features.reserve(candidate_total);
    patterns.reserve(candidate_total);
}

void PriorFitter::add_position(int played) { positions.push_back({features.size(), 0, played}); }

// Belongs to the position added last, so add_position must come first and a position's candidates
// must follow it directly.
void PriorFitter::add_candidate(int32_t pattern, const std::bitset<move_feature_count>& bits) {
    features.push_back(bits);
    patterns.push_back(pattern);
    positions.back().count++;
}

void PriorFitter::set_codes(const std::vector<int32_t>& codes) {
    const int others = static_cast<int>(codes.size());
    std::unordered_map<int32_t, int> index;
    for (int i = 0; i < others; i++) index[codes[i]] = i;
    // Codes are overwritten by indices, so this can run only once per set of candidates. With
    // codes {40, 7}, pattern 7 becomes 1 and pattern 99 becomes 2, the shared index of the others.
    for (int32_t& pattern : patterns) {
        auto found = index.find(pattern);
        pattern = found == index.end() ? others : found->second;
    }
    pattern_weights.assign(others + 1, 1.0);
    feature_weights.assign(move_feature_count, 1.0);
    pattern_wins.assign(others + 1, 0.0);
    feature_wins.assign(move_feature_count, 0.0);
    // Wins depend on the moves played and not on the weights, so one count serves all steps.
    for (const Position& p : positions) {
        const std::size_t k = p.first + p.played;
        pattern_wins[patterns[k]] += 1.0;
        for_each_bit(features[k], [&](int b) { feature_wins[b] += 1.0; });
    }
}

void PriorFitter::measure() {
    strengths.resize(features.size());
    totals.resize(positions.size());
    // Each position writes only its own total and its own candidates' strengths, so the ranges
    // need no lock.
    split_work(positions.size(), threads, [&](std::size_t begin, std::size_t end) {
        for (std::size_t p = begin; p < end; p++) {
            double total = 0.0;
            for (std::size_t k = positions[p].first; k < positions[p].first + positions[p].count; k++) {
                double s = pattern_weights[patterns[k]];
                for_each_bit(features[k], [&](int b) { s *= feature_weights[b]; });
                strengths[k] = s;
                total += s;
            }
            totals[p] = total;
        }
    });
    log_likelihood = 0.0;
    for (std::size_t p = 0; p < positions.size(); p++) {
        log_likelihood += std::log(strengths[positions[p].first + positions[p].played] / totals[p]);
    }
}

// In list order, so that the sums do not depend on the threads.
template <typename AddShare>
void PriorFitter::add_shares(AddShare add_share) const {
    for (std::size_t p = 0; p < positions.size(); p++) {
        for (std::size_t k = positions[p].first; k < positions[p].first + positions[p].count; k++) {
            add_share(k, strengths[k] / totals[p]);
        }
    }
}

void PriorFitter::step_patterns() {
    measure();
    const std::size_t count = pattern_weights.size() - 1;
    std::vector<double> den(count + 1, 0.0);
    // Dividing the share by the weight leaves the part that the rest of the product and the
    // position's total contribute.
    add_shares([&](std::size_t k, double share) { den[patterns[k]] += share / pattern_weights[patterns[k]]; });
    last_updates.clear();
    for (std::size_t i = 0; i < count; i++) {
        const double before = pattern_weights[i];
        // The two virtual games against weight 1 add 1 / (before + 1) each. With 3 wins, a sum of
        // 1 and a weight of 1, the new weight is (3 + 1) / (1 + 1) = 2.
        const double denominator = den[i] + 2.0 / (before + 1.0);
        pattern_weights[i] = (pattern_wins[i] + 1.0) / denominator;
        last_updates.push_back({pattern_wins[i] + 1.0, denominator, before, pattern_weights[i]});
    }
}

void PriorFitter::step_features() {
    measure();
    std::vector<double> den(move_feature_count, 0.0);
    add_shares([&](std::size_t k, double share) {
        for_each_bit(features[k], [&](int b) { den[b] += share / feature_weights[b]; });
    });
    last_updates.clear();
    for (int b = 0; b < move_feature_count; b++) {
        const double before = feature_weights[b];
        const double denominator = den[b] + 2.0 / (before + 1.0);
        const double target = (feature_wins[b] + 1.0) / denominator;
        // A weight of 1 with a target of 4 moves to 2. Features set on the same candidate would
        // otherwise each make the whole correction.
        feature_weights[b] = std::sqrt(before * target);
        last_updates.push_back({feature_wins[b] + 1.0, denominator, before, feature_weights[b]});
    }
}
