#pragma once

#include "search/feature_priors.h"
#include "search/network_priors.h"
#include "search/search_memory.h"
#include "search/search_settings.h"

// Both prior sources of one game, the feature model over the game's
// ownership statistics, and the rule that picks a search's: the network on
// 19x19 unless the settings turn it off.
struct PriorSources {
    explicit PriorSources(SearchMemory& memory) : features(memory.ownership) {}

    PriorSource& for_search(const SearchSettings& settings, int board_size) {
        if (settings.use_network && board_size == 19) return network;
        return features;
    }

    FeaturePriors features;
    NetworkPriors network;
};
