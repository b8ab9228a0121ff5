#pragma once

#include <algorithm>
#include <vector>

// Chance that the played move, scored played, is among the top k of scores,
// ties broken at random.
inline double top_k_chance(const std::vector<float>& scores, float played, int k) {
    int above = 0, tied = 0;
    for (float s : scores) {
        above += s > played;
        tied += s == played;
    }
    return std::clamp(static_cast<double>(k - above) / tied, 0.0, 1.0);
}
