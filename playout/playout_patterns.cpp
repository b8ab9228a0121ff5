#include "playout/playout_patterns.h"

#include <atomic>
#include <mutex>
#include <unordered_map>

#include "playout/pattern_code.h"
#include "playout/pattern_groups.h"

namespace {
std::atomic<PlayoutPatterns*> current_table{nullptr};
std::once_flag built_in_table;
}  // namespace

PatternPairIndex::PatternPairIndex(const std::vector<int32_t>& codes) {
    std::unordered_map<int, int> places;
    places.reserve(2 * codes.size());
    for (std::size_t i = 0; i < codes.size(); i++) places[codes[i]] = static_cast<int>(i);
    place[0].assign(playout_pattern_space, -1);
    place[1].assign(playout_pattern_space, -1);
    for (int x = 0; x < playout_pattern_space; x++) {
        auto found = places.find(canonical_3x3(x));
        if (found != places.end()) place[0][x] = static_cast<int16_t>(found->second);
    }
    // White to move reads the code with colours exchanged.
    for (int x = 0; x < playout_pattern_space; x++) place[1][x] = place[0][swap_3x3_colours(x)];
}

namespace {

std::vector<int32_t> compiled_in_codes() {
    return std::vector<int32_t>(playout_pattern_codes, playout_pattern_codes + playout_pattern_count);
}

std::vector<float> compiled_in_weights(const std::vector<float>& group_factors) {
    std::vector<float> weights(playout_pattern_count);
    for (int i = 0; i < playout_pattern_count; i++) {
        weights[i] = playout_pattern_weights[i] * group_factors.at(pattern_group(playout_pattern_codes[i]));
    }
    return weights;
}

}  // namespace

PlayoutPatterns::PlayoutPatterns() : PlayoutPatterns(neutral_group_factors()) {}

PlayoutPatterns::PlayoutPatterns(const std::vector<float>& group_factors)
    : PlayoutPatterns(PatternPairIndex(compiled_in_codes()), compiled_in_weights(group_factors)) {}

PlayoutPatterns::PlayoutPatterns(const PatternPairIndex& index, const std::vector<float>& pair_weights) {
    weights[0].resize(playout_pattern_space);
    weights[1].resize(playout_pattern_space);
    assign(index, pair_weights);
}

void PlayoutPatterns::assign(const PatternPairIndex& index, const std::vector<float>& pair_weights) {
    for (int c = 0; c < 2; c++) {
        for (int x = 0; x < playout_pattern_space; x++) {
            const int place = index.place[c][x];
            weights[c][x] = place >= 0 ? pair_weights[place] : 1.0f;
        }
    }
}

PlayoutPatterns* PlayoutPatterns::instance() {
    PlayoutPatterns* table = current_table.load(std::memory_order_acquire);
    if (table != nullptr) return table;
    // The compiled-in table is made once, also when several threads ask first.
    std::call_once(built_in_table, [] {
        PlayoutPatterns* none = nullptr;
        auto* made = new PlayoutPatterns();
        if (!current_table.compare_exchange_strong(none, made)) delete made;
    });
    return current_table.load(std::memory_order_acquire);
}

void install_playout_patterns(PlayoutPatterns* table) {
    delete current_table.exchange(table, std::memory_order_acq_rel);
}
