/*
 * Scores each playable empty point from ownership, territory and moyo maps, and hands the list to
 * done before returning.
 */
#include "search/feature_priors.h"

#include <cstdint>
#include <utility>
#include <vector>

#include "playout/prior_weights.h"
#include "playout/territory_maps.h"

void FeaturePriors::score_moves(const Position& pos, bool root, const MovesScored& done) {
    std::vector<int32_t> territory = territory_map(pos, ownership);
    std::vector<int32_t> moyo = moyo_map(pos, ownership);
    ScoredMoveList list;
    list.reserve(pos.empty_count + 1);
    int colour = pos.to_move;
    for (int i = 0; i < pos.empty_count; i++) {
        int v = pos.empty_points[i];
        if (v == pos.ko_vertex || !pos.not_own_eye(v) || pos.is_suicide(v, colour)) continue;
        list.push_back({feature_strength(pos, ownership, territory, moyo, v), v});
    }
    // Below the root the pass keeps score 0 but is still listed, so the list is never empty even
    // when no point qualifies.
    float pass_score = root ? feature_strength(pos, ownership, territory, moyo, pass_move) : 0.0f;
    list.push_back({pass_score, pass_move});
    done(pos, std::move(list));
}
