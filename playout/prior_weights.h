#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "playout/move_features.h"

constexpr int prior_pattern_count = 2608;

extern const double prior_feature_weights[move_feature_count];
extern const int32_t prior_pattern_codes[prior_pattern_count];
extern const double prior_pattern_weights[prior_pattern_count];

// Move-prior model: the product of a pattern weight and the weights of the
// set feature bits.
class PriorWeights {
public:
    PriorWeights() = default;

    // The process-wide model, loaded from the compiled-in tables on first use.
    static PriorWeights* instance();

    void load_builtin();
    float pattern_weight(int64_t code) const;
    void set_pattern_weight(int64_t code, float weight);
    float strength(const MoveFeatures& features) const;

    std::vector<float> feature_weights;
    std::map<int64_t, float> pattern_weights;
};

// Prior of a move (-1 for the pass) under the process-wide model.
float feature_strength(const Position& pos, const OwnershipStats& ownership,
                       const std::vector<int32_t>& territory, const std::vector<int32_t>& moyo, int vertex);
