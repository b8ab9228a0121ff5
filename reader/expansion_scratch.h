#pragma once

#include <vector>

#include "reader/nested_reader.h"

// Lists that one expansion fills, kept by the reader between expansions.
struct ExpansionScratch {
    std::vector<int> ids;
    std::vector<int> group;
    std::vector<int> near;
    std::vector<int> weak_enemy;
    std::vector<int> weak_friend;
    std::vector<int> candidates;
    std::vector<int> moves;
    NestedReader nested;
};
