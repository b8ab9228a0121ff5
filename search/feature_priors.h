#pragma once

#include "search/prior_source.h"

class OwnershipStats;

// Priors from the feature and pattern model over the search's ownership
// statistics: every empty point that is not the ko point, an own eye or
// suicide, and the pass (scored at the root only).
class FeaturePriors : public PriorSource {
public:
    explicit FeaturePriors(const OwnershipStats& ownership) : ownership(ownership) {}
    void expand(TreeNode& node, std::atomic<int>* node_count, const Position& pos, bool root) override;

private:
    const OwnershipStats& ownership;
};
