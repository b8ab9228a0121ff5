#pragma once

#include <vector>

// A candidate move with its prior: network probability or feature strength.
struct ScoredMove {
    float score;
    int vertex;
};

using ScoredMoveList = std::vector<ScoredMove>;
