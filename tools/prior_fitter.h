#pragma once

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "playout/move_features.h"

// One weight's change in a step; wins and denominator count the virtual win
// and loss.
struct WeightUpdate {
    double wins;
    double denominator;
    double before;
    double after;
};

// Minorization-maximization fit of the prior model over fixed positions, in
// the team model of move choice: a candidate's strength is its pattern
// weight times the weights of its set feature bits, and the played candidate
// wins against all candidates of its position. Every weight has one virtual
// win and one virtual loss against weight 1.
class PriorFitter {
public:
    // threads only splits the work; results do not depend on it.
    explicit PriorFitter(int threads = 1);

    void reserve(std::size_t positions, std::size_t candidates);
    // Starts a position whose candidate number played (from 0) is the move
    // chosen; its candidates follow.
    void add_position(int played);
    void add_candidate(int32_t pattern, const std::bitset<move_feature_count>& features);

    // Once the positions are in: gives codes[i] the pattern weight i; every
    // other code weighs 1 for good. All weights start at 1.
    void set_codes(const std::vector<int32_t>& codes);

    // An exact step of all pattern weights together.
    void step_patterns();
    // A damped step of all feature weights together, since features
    // overlap: each goes to the geometric mean of its weight and its update.
    void step_features();

    std::size_t position_count() const { return positions.size(); }
    std::size_t candidate_count() const { return features.size(); }
    // Of the played moves, under the weights before the last step.
    double mean_log_likelihood() const { return log_likelihood / positions.size(); }
    // The last step's changes, one per weight of that step.
    const std::vector<WeightUpdate>& updates() const { return last_updates; }

    std::vector<double> pattern_weights;  // per code, then the 1 of the others
    std::vector<double> feature_weights;

private:
    struct Position {
        std::size_t first;  // index of its first candidate
        int count;
        int played;
    };
    // Each candidate's strength, and the log-likelihood of the played moves.
    void measure();
    // The shares of the candidates over the weights of a step, through
    // add_share(candidate, share).
    template <typename AddShare>
    void add_shares(AddShare add_share) const;

    int threads;
    std::vector<Position> positions;
    std::vector<std::bitset<move_feature_count>> features;  // per candidate
    std::vector<int32_t> patterns;  // per candidate: its code, then its weight's index
    std::vector<double> strengths;  // per candidate
    std::vector<double> totals;     // per position
    std::vector<double> pattern_wins, feature_wins;
    double log_likelihood = 0.0;
    std::vector<WeightUpdate> last_updates;
};
