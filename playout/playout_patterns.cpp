#include "playout/playout_patterns.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <unordered_map>

#include "playout/pattern_code.h"
#include "playout/pattern_groups.h"

namespace {
std::atomic<PlayoutPatterns*> current_table{nullptr};
std::once_flag built_in_table;
}  // namespace

PlayoutPatterns::PlayoutPatterns() : PlayoutPatterns(neutral_group_factors()) {}

PlayoutPatterns::PlayoutPatterns(const std::vector<float>& group_factors) {
    weights[0].assign(playout_pattern_space, 1.0f);
    weights[1].assign(playout_pattern_space, 1.0f);
    std::unordered_map<int, float> pairs;
    pairs.reserve(2 * playout_pattern_count);
    for (int i = 0; i < playout_pattern_count; i++) {
        const int code = playout_pattern_codes[i];
        pairs[code] = playout_pattern_weights[i] * group_factors.at(pattern_group(code));
    }
    for (int x = 0; x < playout_pattern_space; x++) {
        auto found = pairs.find(canonical_3x3(x));
        if (found != pairs.end()) weights[0][x] = found->second;
    }
    // White to move reads the code with colours exchanged.
    for (int x = 0; x < playout_pattern_space; x++) {
        weights[1][x] = weights[0][swap_3x3_colours(x)];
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
