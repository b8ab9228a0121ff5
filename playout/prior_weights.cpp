#include "playout/prior_weights.h"

#include "board/diag.h"

PriorWeights* PriorWeights::instance() {
    // Made once, also when several threads ask first at the same time.
    static PriorWeights* const model = [] {
        auto* made = new PriorWeights();
        made->load_builtin();
        return made;
    }();
    return model;
}

void PriorWeights::load_builtin() {
    feature_weights.clear();
    pattern_weights.clear();
    feature_weights.reserve(move_feature_count);
    for (int i = 0; i < move_feature_count; i++) {
        feature_weights.push_back(static_cast<float>(prior_feature_weights[i]));
    }
    for (int j = 0; j < prior_pattern_count; j++) {
        pattern_weights.insert({static_cast<int64_t>(prior_pattern_codes[j]),
                                static_cast<float>(prior_pattern_weights[j])});
    }
    diag_printf("%d feature weights loaded, %d patterns\n", static_cast<int>(feature_weights.size()),
                static_cast<int>(pattern_weights.size()));
}

float PriorWeights::pattern_weight(int64_t code) const {
    auto found = pattern_weights.find(code);
    return found == pattern_weights.end() ? 1.0f : found->second;
}

void PriorWeights::set_pattern_weight(int64_t code, float weight) { pattern_weights[code] = weight; }

float PriorWeights::strength(const MoveFeatures& features) const {
    float s = pattern_weight(static_cast<int64_t>(features.pattern));
    const std::size_t count = feature_weights.size();
    for (std::size_t i = 0; i < count; i++) {
        if (features.has(static_cast<int>(i))) s *= feature_weights[i];
    }
    return s;
}

float feature_strength(const Position& pos, const OwnershipStats& ownership,
                       const std::vector<int32_t>& territory, const std::vector<int32_t>& moyo, int vertex) {
    MoveFeatures features;
    features.extract(pos, ownership, territory, moyo, vertex);
    return PriorWeights::instance()->strength(features);
}
